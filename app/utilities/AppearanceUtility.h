#pragma once

// The colour arithmetic the appearance, the colour presets, the recolouring stage's palette ordering and
// the screens share: component readers in RGB, HSB and HSL, constructors from bytes, hex text and HSL,
// blends and shifts, darkness, distinctness and contrast tests, harmonies and small palettes. A class of
// class methods without state; colours are values, and every operation returns a new colour or array.
// Any thread (the shared random generator is per thread).
//
// Colour models: a tk::Color is stored as RGB, as monochrome (a white value and an alpha, read as red =
// green = blue = white) or as a pattern image. A pattern colour has no components: the readers give it as
// opaque black and answer false. A dynamic colour is read in its variant for the current traits.
//
// tk::Color is a value and cannot be nil, so the answers that a missing colour would give (no contrast,
// not black or white) have no counterpart here.
//
// Components are not clamped when read or derived (extended-range colours keep their values); only the
// byte and hex forms limit each component to 0...255.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"

class AppearanceUtility {
public:
  AppearanceUtility() = delete;

  using Colors = std::vector<tk::Color>;
  // The random source of the random palettes: 32-bit values. Tests pass one with a fixed seed.
  using RandomGenerator = std::mt19937;

  // --- Component readers ---
  // Every out pointer may be null.

  // RGB: the four components; monochrome: white, white, white, alpha; both answer true. A pattern colour
  // gives 0, 0, 0, 1 and answers false.
  static bool getR(const tk::Color& color, double* red, double* green, double* blue, double* alpha);
  // Each component of getR × 255, truncated (limited to 0...255); answers what getR answers.
  static bool getRedByte(const tk::Color& color, uint8_t* red, uint8_t* green, uint8_t* blue,
                         uint8_t* alpha);
  // Hue, saturation, brightness and alpha (HSB). A monochrome colour is read through getHue (HSL: hue
  // and saturation 0, its white as brightness), any other through the toolkit's HSB reader. A pattern
  // colour leaves the out values alone and answers false.
  static bool getH(const tk::Color& color, double* hue, double* saturation, double* brightness,
                   double* alpha);
  // Hue, saturation, lightness and alpha (HSL) from getR. Always answers true (a pattern colour is
  // black).
  static bool getHue(const tk::Color& color, double* hue, double* saturation, double* lightness,
                     double* alpha);
  // The HSL arithmetic of getHue on plain components, for callers that hold numbers, not colours.
  static void getHue(double red, double green, double blue, double* hue, double* saturation,
                     double* lightness);

  // Single components, each usable directly as a sort key of sortColors (kept without overloads for
  // that). colorHue, colorSaturation and colorBrightness come from getH and are 0 where it writes
  // nothing.
  static double colorHue(const tk::Color& color);
  static double colorSaturation(const tk::Color& color);
  static double colorBrightness(const tk::Color& color);
  // 0.2126 R + 0.7152 G + 0.0722 B on the stored components (not linearised).
  static double colorLuminance(const tk::Color& color);

  // --- Constructors ---

  // Red, green and blue / 255; the alpha as given.
  static tk::Color colorWithRedByte(int red, int green, int blue, double alpha);
  // Skips one leading "#" (and then leading white space and an optional "0x"), reads a hexadecimal
  // number v and answers the opaque colour ((v >> 16) & 255, (v >> 8) & 255, v & 255) / 255. Short forms
  // are not expanded ("fff" is 0x000fff). Text without hexadecimal digits gives opaque black, a number
  // beyond 32 bits reads as 0xffffffff, and text after the digits is ignored; each is logged.
  static tk::Color colorWithHexString(std::string_view text);
  // "#RRGGBB" of the components × 255, truncated; alpha is not part of it. A pattern colour gives
  // "#FFFFFF".
  static std::string hexString(const tk::Color& color);
  // HSL to an RGB colour. A hue outside 0...1 is moved in by one turn per channel.
  static tk::Color colorWithHue(double hue, double saturation, double lightness, double alpha);
  // An RGB colour with the four components of getR (a pattern becomes opaque black).
  static tk::Color colorWithColor(const tk::Color& color);
  static tk::Color colorWithColor(const tk::Color& color, double alpha);
  // Resolves to dark for the dark interface style and to light otherwise.
  static tk::Color dynamicColorWithLightModeColor(const tk::Color& light, const tk::Color& dark);

  // --- Derived colours ---

  // color × (1 − f) + other × f per RGB component, f limited to 0...1 (a factor that is not a number
  // counts as 0); always opaque.
  static tk::Color blendWithColor(const tk::Color& color, const tk::Color& other, double factor);
  static tk::Color blendWithColor(const tk::Color& color, const tk::Color& other);
  // Each HSB component whose offset is not 0 becomes component + offset limited to 0...1 (hue too: it is
  // limited, not turned around the circle); alpha is kept. All offsets 0 answer the colour itself.
  static tk::Color adjustColorWithHueOffset(const tk::Color& color, double hueOffset, double saturationOffset,
                                            double brightnessOffset);
  // The colour itself when its saturation or brightness already meets the bound, else the HSB colour with
  // that component set to the bound.
  static tk::Color colorWithMinimumSaturation(const tk::Color& color, double minimumSaturation);
  static tk::Color colorWithMaximumSaturation(const tk::Color& color, double maximumSaturation);
  static tk::Color colorWithMinimumBrightness(const tk::Color& color, double minimumBrightness);
  static tk::Color colorWithMaximumBrightness(const tk::Color& color, double maximumBrightness);
  // Brightness raised to the minimum, saturation lowered to the maximum; the colour itself when neither
  // changes.
  static tk::Color colorWithMinimumBrightness(const tk::Color& color, double minimumBrightness,
                                              double maximumSaturation);
  // Brightness lowered to the maximum, saturation lowered to the maximum; the colour itself when neither
  // changes.
  static tk::Color colorWithMaximumBrightness(const tk::Color& color, double maximumBrightness,
                                              double maximumSaturation);
  // Brightness raised to the minimum and then lowered to the maximum, saturation lowered to the maximum;
  // the colour itself when nothing changes.
  static tk::Color colorWithMinimumBrightness(const tk::Color& color, double minimumBrightness,
                                              double maximumBrightness, double maximumSaturation);

  // --- Tests ---

  // Toolkit equality, monochrome colours first rebuilt as RGB (so white 1 equals RGB 1, 1, 1).
  static bool isEqualToColor(const tk::Color& color, const tk::Color& other);
  // colorLuminance < 0.5.
  static bool isDarkColor(const tk::Color& color);
  static bool isLightColor(const tk::Color& color);
  // Red, green and blue all above 0.91 or all below 0.09.
  static bool isBlackOrWhite(const tk::Color& color);
  // Distinct when some component (alpha included) differs by more than 0.25, unless both colours are
  // nearly grey (green and blue each within 0.03 of red).
  static bool isDistinctFromColor(const tk::Color& color, const tk::Color& other);
  // (L1 + 0.05) / (L2 + 0.05) of the larger and the smaller colorLuminance: 1 to 21.
  static double contrastForColor(const tk::Color& color, const tk::Color& other);
  // contrastForColor > 1.6.
  static bool isContrastingColor(const tk::Color& color, const tk::Color& other);

  // --- Harmonies ---
  // Each array starts with the colour itself, resolved for the current traits.

  // From RGB (r, g, b, a): (b, r, g, a), (g, b, r, a).
  static Colors triadColors(const tk::Color& color);
  // (b, r, b, a), (b, g, r, a), (r, b, r, a).
  static Colors tetradColors(const tk::Color& color);
  // One colour: the HSL hue turned by 180 degrees (whole degrees), saturation, lightness and alpha kept.
  static tk::Color complimentaryColor(const tk::Color& color);
  // With H the HSB hue in whole degrees: hues H + 72 and H + 72 + 144 (modulo 360), saturation,
  // brightness and alpha kept.
  static Colors splitComplementColors(const tk::Color& color);
  // count colours: the colour, then count − 1 hues stepping by 360 / slices whole degrees from a start
  // that centres the run on the colour's hue. Needs count ≥ 1 and slices ≥ 1: otherwise logged and the
  // colour alone.
  static Colors analogousColors(const tk::Color& color, int count);
  static Colors analogousColors(const tk::Color& color, int count, int slices);
  // count colours: the colour, then count − 1 brightnesses stepping by 80 (in hundredths, modulo 100).
  static Colors monochromaticColors(const tk::Color& color, int count);
  // count colours: the colour, then count − 1 saturations stepping by 20 (in hundredths, modulo 100).
  static Colors shadedColors(const tk::Color& color, int count);

  // --- Palettes ---

  // The colours themselves when there are at least minimumCount; otherwise, when minimumCount ≥ 2 and
  // there is a colour, padded to minimumCount with monochromaticColors of the last colour.
  static Colors colorPalette(const Colors& colors, int minimumCount);
  // count colours, each component (random & 127) + int(brightnessFactor × 127) in bytes (limited to
  // 0...255); opaque. The default brightness factor is 0.9.
  static Colors pastelColors(int count, RandomGenerator& random);
  static Colors pastelColors(int count, double brightnessFactor, RandomGenerator& random);
  static Colors pastelColors(int count);
  static Colors pastelColors(int count, double brightnessFactor);
  // Uniform in [minimum, maximum): minimum + (maximum − minimum) × r / 2^32 for one 32-bit draw r.
  static double randomNumber(double minimum, double maximum, RandomGenerator& random);
  static double randomNumber(double minimum, double maximum);
  // count opaque HSB colours; per colour three draws: hue in [0, 1), then saturation and brightness
  // between their bounds (by default 0 and 1).
  static Colors randomColors(int count, RandomGenerator& random);
  static Colors randomColors(int count, double minimumSaturation, double maximumSaturation,
                             double minimumBrightness, double maximumBrightness, RandomGenerator& random);
  static Colors randomColors(int count);
  static Colors randomColors(int count, double minimumSaturation, double maximumSaturation,
                             double minimumBrightness, double maximumBrightness);
  // The generator the overloads without one use: one per thread, seeded once from the platform's
  // entropy source.
  static RandomGenerator& sharedRandomGenerator();

  // The image fitted into 16 × 16 points (aspect fit, smooth scaling, upright, drawn over black), one
  // opaque colour per point, row by row from the top. A null or empty image gives no colours (logged).
  static Colors colorPaletteFromImage(const tk::ImagePtr& image);
  // blendWithColor of each colour, in order (factor 0.5 by default).
  static Colors blendColors(const Colors& colors, const tk::Color& color, double factor);
  static Colors blendColors(const Colors& colors, const tk::Color& color);
  // adjustColorWithHueOffset of each colour, in order.
  static Colors adjustColors(const Colors& colors, double hueOffset, double saturationOffset,
                             double brightnessOffset);
  // Sorts in place by key, ascending or descending. Colours with equal keys keep their order; keys that
  // are not numbers go last.
  using SortKey = std::function<double(const tk::Color&)>;
  static void sortColors(Colors& colors, bool ascending, const SortKey& key);
};
