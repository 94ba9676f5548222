#pragma once

// The painting styles: the style menu, the dispatcher from a style's code to its preset, the dry-brush
// texture and blend mode each style uses, the values a style gives (read without touching the painting),
// and the style-specific adjustments whose defaults come from the current style. Main thread only.
//
// A preset is a callable that sends its values through AdjustmentGraphicsFactory::setAdjustment; presets
// are registered by code. A code with no preset sends nothing, so applying it returns every adjustment
// that is not persistent to its default.

#include <functional>
#include <map>
#include <string>
#include <vector>

class AdjustmentStyleFactory {
public:
  using Preset = std::function<void()>;
  using Values = std::map<std::string, float>;

  // The base style's code; the menu shows its label, which only the menu translates.
  static constexpr const char* kBaseStyleCode = "None";

  AdjustmentStyleFactory() = delete;

  // The menu: the base style's label, then each category's header (beginning with "~") and its codes.
  static const std::vector<std::string>& styleTypes();
  // The name the style lists show for a code: its category and its place there ("Oil 1" for "O1",
  // "Washed 4" for "WX"); the base style's label; a heading (beginning with "~") or a code the menu does
  // not list, as it stands. Codes stay the styles' identity everywhere else.
  static std::string styleDisplayName(const std::string& code);
  // What the style paints like, for its tool tip: its category's description, then what sets the style
  // apart where that is known. Empty for a heading or a code the menu does not list.
  static std::string styleDescription(const std::string& code);
  // Registers (or replaces) the preset of a code.
  static void registerPreset(const std::string& code, Preset preset);
  static bool hasPreset(const std::string& code);

  // The dry-brush texture and blend mode of the code, then the code's preset with every untouched
  // adjustment reset.
  static void setStyle(const std::string& code);
  static std::string dryBrushImageNameForStyle(const std::string& code);
  static unsigned dryBrushBlendModeForStyle(const std::string& code);
  // Hands the code's texture to the painting (only when it differs from the last one handed over).
  static void setDryBrushTextureForStyle(const std::string& code);
  static void setDryBrushBlendModeForStyle(const std::string& code);

  // The style's complete adjustment state (its values and the defaults of every other adjustment that is
  // not persistent), read without sending anything to the painting.
  static Values adjustmentValuesForStyle(const std::string& code);
  // The name's value in that state, or its default when the state has none (a persistent name).
  static double adjustmentValue(const std::string& name, const std::string& code);

  static const std::vector<std::string>& styleSpecificAdjustments();
  static bool isStyleSpecificAdjustment(const std::string& name);
  // The five style-specific adjustments set to the style's values.
  static void setDefaultAdjustmentValuesForStyle(const std::string& code);
  static void setDefaultAdjustmentValue(const std::string& name, const std::string& code);

  // Forgets the texture handed over last (tests).
  static void resetForTesting();

private:
  // The code's preset inside an apply scope.
  static void applyPreset(const std::string& code);
};
