#pragma once

// What a colour preset gives the painting's two colour stages: the recolouring stage (palette or lookup
// table, blend, sepia, grey, luminance bands, or the normal treatment that keeps the colours) and the
// basic colour stage (contrast, brightness, saturation, vibrance, shadows, highlights, exposure,
// temperature, hue). A treatment is complete: applying one returns every setting it does not name to the
// stage's own starting value, so one colour never leaves traces in the next. The default treatment is the
// normal one: the photo's colours as they are.
//
// The Color strength u (a unit value, 1 at first) scales the treatment: the recolouring stage mixes its
// result with its input by 0.4 + 0.6 u (in the normal treatment a lower strength lowers the saturation),
// and each basic setting moves from neutral by the same share.
//
// The apply functions run on the render queue with the stages' device current.

#include <vector>

#include "platform/toolkit/values/Color.h"

class BasicColorGraphicsController;
class ColorGraphicsController;

struct sColorTreatment {
  // --- The recolouring stage ---
  // Whether it draws at all (off: the basic stage alone colours the painting).
  bool recolor = true;
  // Keep the colours; the strength only lowers their saturation.
  bool normal = true;
  // Map each pixel through the palette (or the lookup table made of it) by the source and the blend.
  bool useColorTexture = false;
  int gradientSource = 0;  // ColorGraphicsController::kSourceLuminance ... kSourceLookupTable
  int blendMode = 6;       // 7 replace, 8 soft light, else bits 1 lightness, 2 hue, 4 saturation
  bool hsv = false;
  bool sepia = false;
  bool grayscale = false;
  bool simplified = false;
  int simplificationLevel = 5;
  std::vector<tk::Color> palette;
  int sortOrder = 0;  // 0 ascending, 1 descending, 2 as given
  bool interpolate = true;

  // --- The basic colour stage: unit values, 0.5 changes nothing ---
  double contrast = 0.5;
  double brightness = 0.5;
  double saturation = 0.5;
  double vibrance = 0.5;
  double shadows = 0.5;
  double highlights = 0.5;
  double exposure = 0.5;
  double temperature = 0.5;
  // A turn of the hue circle (0 none, 0.5 half way round).
  double hueShift = 0.0;

  bool operator==(const sColorTreatment&) const = default;
};

// The share a unit strength gives: 0.4 + 0.6 u, the recolouring stage's own mix.
double ColorTreatmentShare(double unitStrength);

// Gives both stages the whole treatment at the strength (palettes and lookup tables are built again).
// Either stage may be null.
void ApplyColorTreatment(const sColorTreatment& treatment, double unitStrength, ColorGraphicsController* color,
                         BasicColorGraphicsController* basic);
// Only what the strength changes: the recolouring stage's mix and the basic settings; the palette stays.
void ApplyColorTreatmentStrength(const sColorTreatment& treatment, double unitStrength,
                                 ColorGraphicsController* color, BasicColorGraphicsController* basic);
