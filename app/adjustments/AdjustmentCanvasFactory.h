#pragma once

// The canvases: the grounds a painting is laid on. The canvas list ("Auto", then every canvas of the data
// files), the canvas that belongs to each style, and applying a canvas to the painting. Main thread only.
//
// A canvas is a preset of canvas values in resources/presets/*.canvases, read and checked by the style
// presets' reader (CPresetLibrary). Its values are the canvas's own ("Canvas Color Red", "Canvas Color
// Green", "Canvas Color Blue": the ground's colour; "Canvas Density": how strongly the texture shades the
// painting, 0.5 as the texture is drawn; "Canvas Height": how high it stands in the light, 0.5 as drawn;
// "Canvas Shininess": the bare ground's sheen) and the renderer's "Surface Scale" (the texture's scale over
// the picture). Applying a canvas returns every canvas value it does not set to its default; the style's
// and the colour preset's adjustments stay as they are. The texture is the generated file named after the
// canvas: "canvas" + its name without blanks and dashes + ".png" ("Fine Linen" → "canvasFineLinen.png");
// the canvas "None" has none.
//
// resources/presets/style-canvases.table says which canvas "Auto" stands for with each style: a line
// `family Oil "Fine Linen"` gives a whole family of the style menu its canvas, a line
// `style O3 "Coarse Linen"` one style; the base style is named by its code ("style None None").

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/values/Image.h"

class Adjustment1D;
struct sEmbeddedText;

class AdjustmentCanvasFactory {
public:
  using Values = std::map<std::string, float>;

  static constexpr const char* kAutoCanvas = "Auto";
  static constexpr const char* kNoCanvas = "None";

  // Everything a canvas hands to the painting, its defaults filled in.
  struct sCanvasLook {
    std::string name;
    // The generated texture's file name; empty for a canvas without one.
    std::string textureName;
    double red = 1.0, green = 1.0, blue = 1.0;
    // As the painting takes them: 1 as the texture is drawn.
    double densityMultiplier = 1.0, heightMultiplier = 1.0;
    double shininess = 0.0;
    // The renderer adjustments the canvas sets (unit values): "Surface Scale".
    Values adjustments;
  };

  AdjustmentCanvasFactory() = delete;

  // "Auto", then the canvases in the order of their files ("None" first).
  static const std::vector<std::string>& canvasTypes();
  static bool isAutoCanvas(const std::string& name);
  // The canvas "Auto" stands for with the style; "None" for a code the table does not reach.
  static std::string canvasForStyle(const std::string& styleCode);
  // The canvas's texture, colour and values sent to the painting, every canvas value it does not set at its
  // default. "Auto" or an unknown name is refused with a log line and changes nothing.
  static void setCanvas(const std::string& name);
  // What the canvas hands to the painting; nothing for "Auto" or an unknown name.
  static std::optional<sCanvasLook> canvasLook(const std::string& name);
  // The canvas's texture (null for "None"); the painting takes the same grey field as texture and density.
  static tk::ImagePtr textureForCanvas(const sCanvasLook& look);
  // The canvas item's thumbnail: the thumbnail photo painted with the canvas, as the thumbnail cache holds
  // it (a red square while none is made).
  static tk::ImagePtr imageForCanvas(const std::string& name);
  // The name the thumbnail cache keeps a canvas's picture under, apart from styles and colours of the same
  // name ("None" is a style and a canvas).
  static std::string thumbnailKeyForCanvas(const std::string& name);
  // The side bar's "Canvas" strength (the renderer's "Global Surface Strength"), which scales the canvas.
  static std::shared_ptr<Adjustment1D> canvasStrengthAdjustment();

  // The canvas values' names, and whether a name is one a canvas may set (the check of the canvas files).
  static const std::vector<std::string>& canvasValueNames();
  static bool isCanvasValueName(const std::string& name);

  // Reads canvas files and a style table as the built-in ones are read; false with the first error (the
  // file and line) when any is broken, and then nothing of them is used. Tests.
  static bool loadForTesting(const std::vector<sEmbeddedText>& canvasFiles, const sEmbeddedText& table,
                             std::string* error);
  // Back to the built-in canvases.
  static void resetForTesting();
};
