#pragma once

// The colour and transparency programs: the global colour (saturation, brightness, vibrancy), the colour
// of each level, the programs of the two colour-adjustment stages and the transparency submasks.
//
// The set owns the slots of these families (GlobalColor to SubmaskAlpha) and lends them to the controller's
// shader sets, through which the parameter stages retire them. It builds them from the parameters it holds
// (Parameters; the adjustment rules store into them), and from the levels' colours on the controller.
//
// Threading: as the controller's, on the render queue with the painting device current.

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraShaderSets.h"

class PigmoraGraphicsController::ColorPrograms : public PigmoraOwnedProgramSlots {
public:
  // The run of families the set owns, in table order.
  static constexpr EProgramSlot kFirstFamily = EProgramSlot::GlobalColor;
  static constexpr EProgramSlot kLastFamily = EProgramSlot::SubmaskAlpha;

  explicit ColorPrograms(PigmoraGraphicsController& controller);
  ColorPrograms(const ColorPrograms&) = delete;
  ColorPrograms& operator=(const ColorPrograms&) = delete;

  // The global colour program and the level colour programs, with the levels' hue, saturation and value.
  void BuildHSV();
  // The programs of the two colour-adjustment stages, for the working size (the view's before an image).
  void BuildAdjustments();
  // The submask programs of the transparency mask.
  void BuildSubmasks();
  // The submask program into program, when it is empty, that multiplies the target's alpha by the product
  // of its inputs: img0's alpha (alphaFirst) or red, times the red of img1 and img2 for two and three
  // inputs. Only colour mask alpha is written. Another input count than 1 to 3 is refused (logged).
  void BuildSubmask(QV::Graphics::IShaderProgram*& program, int inputs, bool alphaFirst);
  // The power the exponential global colour program raises saturation or value to for "Global Saturation"
  // or "Global Brightness": the reciprocal, and 999.99994 (the largest float below 1000) below 0.001.
  static float GlobalColorExponent(float divisor);

  // The parameters of the global colour program, which the colour stage alone reads (it skips the pass when
  // they change nothing), and of the colour-cast program, which the controller builds into the store's own
  // slot from here.
  struct sParameters {
    bool globalExponentialSaturation = false;
    float globalSaturation = 1.2f;
    float globalBrightness = 1.0f;
    float globalVibrancy = 0.0f;
    // "Purple Cutoff" and "Purple Mix".
    float purpleCutoff = 0.05f;
    float purpleMix = 0.1f;
  };
  sParameters& Parameters() { return m_parameters; }
  const sParameters& Parameters() const { return m_parameters; }

private:
  PigmoraGraphicsController& m_controller;
  sParameters m_parameters;
};
