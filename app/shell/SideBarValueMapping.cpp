#include "app/shell/SideBarValueMapping.h"

#include <cmath>
#include <numbers>

#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AppConstants.h"

namespace {
constexpr double kQuarterTurn = std::numbers::pi / 2.0;
constexpr double kEighthTurn = std::numbers::pi / 4.0;
constexpr double kSignatureSize = 160.0 * 0.25;
constexpr double kSignatureMargin = 20.0;
}  // namespace

double SideBarValueMapping::rotationForSliderValue(double value) { return value * kQuarterTurn - kEighthTurn; }

double SideBarValueMapping::sliderValueForRotation(double rotation) { return (rotation + kEighthTurn) / kQuarterTurn; }

double SideBarValueMapping::zoomForSliderValue(double value) { return value * value * value; }

double SideBarValueMapping::sliderValueForZoom(double zoom) { return std::cbrt(zoom); }

SignaturePlacementValues SideBarValueMapping::resetSignaturePlacement(double screenScale) {
  const double size = AppConstants::defaultContentPreviewSize();
  SignaturePlacementValues placement;
  placement.rotation = 0.0;
  placement.scale = screenScale * kSignatureSize / size;
  placement.offset = tk::Point(kSignatureMargin / size, kSignatureMargin / size);
  placement.origin = 0;
  return placement;
}

bool SideBarValueMapping::isSignatureTransformed(const SignaturePlacementValues& placement, double screenScale) {
  const SignaturePlacementValues reset = resetSignaturePlacement(screenScale);
  return placement.rotation != reset.rotation || placement.scale != reset.scale || placement.offset != reset.offset ||
         placement.origin != reset.origin;
}

void SideBarValueMapping::resetSignatureTransform(PigmoraAppSettings& settings, double screenScale) {
  const SignaturePlacementValues reset = resetSignaturePlacement(screenScale);
  settings.setSignaturePlacement({reset.rotation, reset.scale, reset.offset.x, reset.offset.y, reset.origin, true});
}
