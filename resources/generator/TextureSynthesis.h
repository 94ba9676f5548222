#pragma once

// Synthesis of the textures the painting renderer loads by name: brush height fields, random noise,
// turbulence, the dry brush, dispersion, the feature mask and the canvases.
//
// Every texture is deterministic: fixed seeds, integer hashing and floating-point arithmetic limited to
// operations whose results IEEE 754 fixes exactly (no transcendental functions), so that the bytes are the
// same on every machine. Every texture wraps seamlessly left-right and top-bottom: whatever is laid down
// is laid modulo the texture's sides and every noise lattice is periodic with a period that divides them.

#include <string_view>
#include <vector>

#include "foundation/CImage.h"

namespace QV::Resources {

// How one texture file is made.
struct sTextureRecipe {
  std::string_view fileName;  // e.g. "dabwork.png"
  QV::Foundation::CImage (*make)();
  // What the texture is, for tests and logs: brush textures are grey height fields of strokes along x.
  // Canvases are grey density fields: light where the surface lies low (see the canvas section).
  enum class EKind { Brush, RandomNoise, Turbulence, DryBrush, Dispersion, FeatureMask, Canvas } kind;
};

// Every texture the renderer loads, in a fixed order.
const std::vector<sTextureRecipe>& TextureRecipes();

// The texture of a file name of TextureRecipes(); an empty image and a log line for any other name.
QV::Foundation::CImage MakeTexture(std::string_view fileName);

}  // namespace QV::Resources
