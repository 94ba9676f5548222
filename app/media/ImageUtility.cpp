#include "app/media/ImageUtility.h"

#include <algorithm>
#include <cmath>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

// x + 0.5 truncated toward zero.
double nearestWhole(double x) { return std::trunc(x + 0.5); }

}  // namespace

tk::Size ImageUtility::resizedImageSizeForImageSize(const tk::Size& size, tk::ContentMode contentMode,
                                                    const tk::Size& bounds) {
  if (contentMode != tk::ContentMode::ScaleAspectFit && contentMode != tk::ContentMode::ScaleAspectFill) {
    CLog::Format("Unsupported content mode: %ld", static_cast<long>(contentMode));
    return {};
  }
  if (!(size.width > 0.0) || !(size.height > 0.0)) return {};

  const double horizontal = bounds.width / size.width;
  const double vertical = bounds.height / size.height;
  const bool fit = contentMode == tk::ContentMode::ScaleAspectFit;
  const double scale = fit ? std::min(horizontal, vertical) : std::max(horizontal, vertical);

  tk::Size result{nearestWhole(size.width * scale), nearestWhole(size.height * scale)};
  if (fit) {
    result.width = std::min(result.width, bounds.width);
    result.height = std::min(result.height, bounds.height);
  }
  return result;
}
