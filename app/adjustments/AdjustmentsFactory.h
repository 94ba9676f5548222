#pragma once

// The adjustments a user drives with the side bar's sliders and the gesture strokes: one shared object
// per control, each bound either to one named renderer adjustment (sent through AdjustmentGraphicsFactory,
// so a test target sees it) or to one of the painting view's single controls (the vignette and the
// edge). Every value is a unit value in [0, 1]. Main thread; reads go to the painting, which answers
// after every set made before them.
//
// The catalogue: the three selection strengths ("Paint", "Color", "Canvas"; Color scales the colour
// preset, AdjustmentColorFactory) and the adjustment types
// "Realism" to "Vignette" (adjustmentTypes ends with "Reset", which is a command, not an adjustment).
// Whether a control's default comes from the selected style is the style factory's word on its renderer
// adjustment (the five style-specific adjustments).

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Adjustment1D;
using Adjustment1DPtr = std::shared_ptr<Adjustment1D>;

class Adjustment1D {
public:
  using Getter = std::function<double()>;
  using Setter = std::function<void(double)>;

  // A control bound to the named renderer adjustment.
  Adjustment1D(std::string title, std::string rendererName);
  // A control over a getter and setter of its own, with a fixed default; actsOnFinish as below.
  Adjustment1D(std::string title, Getter getter, Setter setter, double defaultValue, bool actsOnFinish = false);

  const std::string& title() const { return m_title; }
  // The renderer adjustment's name; empty for a control of its own.
  const std::string& adjustmentName() const { return m_rendererName; }

  double adjustmentValue() const;
  // A value that is not a number is refused (a log line); others are clamped to [0, 1].
  void setAdjustmentValue(double value);
  // The renderer's default of the adjustment (not the style's).
  double adjustmentDefaultValue() const;
  void applyDefaultAdjustmentValue();
  // Whether the style sets this control's default.
  bool isStyleSpecific() const;
  // Whether a change of the control acts only in the painting's finish, so that the painting is redrawn
  // from its cached painting rather than painted again (the renderer's word on its adjustment).
  bool actsOnFinish() const;

private:
  std::string m_title;
  std::string m_rendererName;
  Getter m_getter;
  Setter m_setter;
  double m_defaultValue = 0.0;
  bool m_actsOnFinish = false;
};

class AdjustmentsFactory {
public:
  // The strengths' titles.
  static constexpr const char* kPaintTitle = "Paint";
  static constexpr const char* kColorTitle = "Color";
  static constexpr const char* kCanvasTitle = "Canvas";
  static constexpr const char* kResetTitle = "Reset";

  AdjustmentsFactory() = delete;

  // "Realism" ... "Vignette", then "Reset".
  static const std::vector<std::string>& adjustmentTypes();
  // The shared control of the title (the adjustment types and the three strengths), or null.
  static Adjustment1DPtr adjustmentForAdjustment(const std::string& title);
  static Adjustment1DPtr styleStrengthAdjustment();
  static Adjustment1DPtr colorStrengthAdjustment();
  static Adjustment1DPtr canvasStrengthAdjustment();
  // The side bar's rows in order: the three strengths, then the adjustment types without "Reset".
  static std::vector<Adjustment1DPtr> sideBarAdjustments();
  // Every control back to its renderer default.
  static void setAdjustmentDefaults();
  // A style-specific control's default is the selected style's value; any other control's its own.
  static double defaultValueForStyle(const Adjustment1D& adjustment, const std::string& styleCode);
};
