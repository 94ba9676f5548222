#pragma once

// The programs that filter along and across the flow field: Gaussian smoothing (global blur, the smoothing
// of the working image, the downsampling smoothing and the per-level smoothing of images and masks), the
// line-integral convolution along the flow, the three-tap blur along the flow, the image perturbation that
// distorts the painting, and the weighted 3 x 3 dilation and erosion, plain and oriented by the flow.
//
// The set owns the slots of these families (Blur to AlphaFlowFieldDilationErosion) and lends them to the
// controller's shader sets, through which the parameter stages retire them and which empties the scale-
// dependent ones when the detail scale changes. It builds them from the parameters only it reads, which it
// holds (Parameters; the adjustment rules store into them) together with the two other stages read from
// there, and from the levels' settings on the controller.
//
// Threading: as the controller's, on the render queue with the painting device current.

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraShaderSets.h"

class PigmoraGraphicsController::SmoothingPrograms : public PigmoraOwnedProgramSlots {
public:
  // The run of families the set owns, in table order.
  static constexpr EProgramSlot kFirstFamily = EProgramSlot::Blur;
  static constexpr EProgramSlot kLastFamily = EProgramSlot::AlphaFlowFieldDilationErosion;

  explicit SmoothingPrograms(PigmoraGraphicsController& controller);
  SmoothingPrograms(const SmoothingPrograms&) = delete;
  SmoothingPrograms& operator=(const SmoothingPrograms&) = delete;

  // The global blur, the working image's and the downsampling smoothing, the per-level smoothing.
  void BuildSmoothing();
  // The line integrals, the blur along the flow of each colour channel and the image perturbation.
  void BuildLineIntegrals();
  // The three-tap blur of one channel (0 r, 1 g, 2 b, 3 a) into program, when it is empty, along the minor
  // eigenvector read from img1: a structure tensor with structureTensor, else a packed direction. Another
  // channel is refused with a log line and leaves program empty.
  void BuildFlowAlignedBlur(QV::Graphics::IShaderProgram*& program, int channel, bool structureTensor);
  // The flow-field, plain and alpha dilation and erosion programs.
  void BuildDilationErosion();
  // The standard deviation of the global and downsampling smoothing for a shader set's scale: 1 at scale 1,
  // else sqrt(scale + 0.16).
  static double SmoothingSigma(double scale);
  // The kernel scale of the downsampling smoothing for "Scaled Input Texture Downsample Index": 0.5 for a
  // whole index, rising towards 2 as the fractional part approaches 1; not a number for a non-finite index.
  static double DownsampleSmoothingScale(float downsampleIndex);

  // The parameters the smoothing programs are built from: the channels the image perturbation moves
  // ("Distort Texture Format"), whether the flow-field dilation and erosion pass the mask through, the
  // global blur's sigma and the downsampling index. The set owns them; the sharpness stage reads the blur
  // sigma (no blur at 0) and the frame's input step the downsampling index from here.
  struct sParameters {
    int distortTextureFormat = 0;
    bool dilationErosionPassThruMask = false;
    // "Blur Sigma".
    float blurSigma = 0.0f;
    // "Scaled Input Texture Downsample Index": the pyramid level the input is reduced to, its fraction
    // widening the downsampling smoothing.
    float downsampleIndex = 0.0f;
  };
  sParameters& Parameters() { return m_parameters; }
  const sParameters& Parameters() const { return m_parameters; }

private:
  PigmoraGraphicsController& m_controller;
  sParameters m_parameters;
};
