#include "graphics/platform/CommonRenderLayer.h"

#include <limits>

namespace QV::Graphics {

bool DrawablePropertyIsTrue(const CDrawableProperties& properties, std::string_view key) {
  const auto found = properties.find(key);
  if (found == properties.end()) return false;
  const bool* value = std::get_if<bool>(&found->second);
  return value != nullptr && *value;
}

namespace {

int PixelCount(double points, float scale) {
  const double pixels = points * static_cast<double>(scale);
  if (!(pixels >= 1.0)) return 0;  // also NaN
  if (pixels >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(pixels);
}

}  // namespace

QV::Math::CIVector2<int> LayerPixelSize(const CommonRenderLayer& layer) {
  const sLayerRect bounds = layer.bounds();
  const float scale = static_cast<float>(layer.contentsScale());
  return QV::Math::CIVector2<int>(PixelCount(bounds.width, scale), PixelCount(bounds.height, scale));
}

}  // namespace QV::Graphics
