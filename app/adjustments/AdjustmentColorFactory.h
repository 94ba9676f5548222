#pragma once

// The colour presets: the colour list, applying a colour to the painting, and the Color strength that
// scales it. A colour is a preset of the files in resources/presets (PresetLibrary.h, "color" blocks):
// a complete treatment of the painting's recolouring and basic colour stages (ColorTreatment.h), so that
// applying one returns every colour setting it does not give to its starting value; the style's
// adjustments are not touched. Colours made of the photo's own colours (ColorPalette.h) take them from the
// unedited photo's colour analysis when they are applied. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "app/renderer/ColorTreatment.h"
#include "app/utilities/ColorAnalysis.h"
#include "platform/toolkit/values/Image.h"

struct sColorPreset;

class AdjustmentColorFactory {
public:
  // The first colour of the list: the photo's colours as they are.
  static constexpr const char* kNormalColor = "Normal";
  static constexpr double kDefaultStrength = 1.0;

  AdjustmentColorFactory() = delete;

  // "Normal", then each group's heading ("~" and the group) followed by its colours, in the files' order.
  static const std::vector<std::string>& colorTypes();
  static bool hasColor(const std::string& name);
  // The colour as the files give it; null for a name that is no colour.
  static const sColorPreset* colorPreset(const std::string& name);
  // Whether the colour is made of the photo's own colours.
  static bool usesPhoto(const std::string& name);
  // The colour's treatment with the photo colours of the analysis (null: greys in their place); Normal's
  // for a name that is no colour.
  static sColorTreatment treatmentForColor(const std::string& name, const ColorAnalysis* analysis);
  // The analysis the photo colours come from: the unedited photo's, or (before it is in) the current one.
  static ColorAnalysisPtr photoAnalysis();

  // Applies the colour to the painting at the current strength and makes it the current colour; a name
  // that is no colour applies Normal (logged). The painting redraws when its holder asks.
  static void setColor(const std::string& name);
  static const std::string& currentColor();
  // Normal's treatment, keeping the strength: the colour stages back to their starting values.
  static void setAdjustmentDefaults();

  // The Color strength, a unit value (1 at first): how much of the colour the painting takes.
  static double colorStrength();
  static void setColorStrength(double unitStrength);

  // A new photo: its colours are analysed on another thread (the colour-analysis provider of the
  // appearance); the result becomes the unedited photo's analysis, and when the current colour is made of
  // the photo's colours it is applied again and applied() is called (main thread) so the holder redraws.
  // A photo that comes before the analysis of the one before is in replaces it.
  static void analyzePhoto(const tk::ImagePtr& image, std::function<void()> applied);

  // Where treatments go (null: the shared painting view). Tests record them.
  using Target = std::function<void(const sColorTreatment& treatment, double unitStrength, bool strengthOnly)>;
  static void setTarget(Target target);
  // Forgets the current colour, the strength and the target.
  static void resetForTesting();
};
