#include "app/media/LivePhotoCropContext.h"

#include <atomic>
#include <cmath>
#include <numbers>
#include <utility>

#include "app/media/VideoTrack.h"
#include "foundation/CLog.h"

namespace {

// How close an angle must be to a quarter turn to count as one.
constexpr double kQuarterTurnTolerance = 0.001;

// The one crop routine of the program, set once at start and read by every crop (from any thread).
std::atomic<std::shared_ptr<const LivePhotoCropContext::CropRoutine>> g_cropRoutine;

}  // namespace

tk::Size LivePhotoCropContext::cropRenderSizeForAsset(const VideoAsset& asset) const {
  const std::shared_ptr<VideoTrack> track = asset.firstVideoTrack();
  if (track == nullptr) return tk::Size(0.0, 0.0);
  return cropRenderSizeForDimensions(track->pixelVideoDimensions(), track->normalizedVideoDimensions());
}

tk::Size LivePhotoCropContext::cropRenderSizeForDimensions(const tk::Size& p, const tk::Size& n) const {
  // The pixel size as shown: swapped when the shown shape is portrait while the stored one is not, or the
  // other way round (a square shown size never swaps).
  const bool swap = (n.height > n.width && p.height <= p.width) || (n.width > n.height && p.width <= p.height);
  const tk::Size shown = swap ? tk::Size(p.height, p.width) : p;
  const double w = shown.width * relativeCropRect.size.width;
  const double h = shown.height * relativeCropRect.size.height;
  const bool quarterTurn = std::abs(rotationAngle - std::numbers::pi / 2.0) < kQuarterTurnTolerance ||
                           std::abs(rotationAngle - 3.0 * std::numbers::pi / 2.0) < kQuarterTurnTolerance;
  return quarterTurn ? tk::Size(h, w) : tk::Size(w, h);
}

tk::ImagePtr LivePhotoCropContext::crop(const tk::ImagePtr& image) const {
  if (image == nullptr) return nullptr;
  const std::shared_ptr<const CropRoutine> routine = g_cropRoutine.load();
  if (!routine) {
    QV::Foundation::CLog::Line("LivePhotoCropContext: no crop routine is installed; the frame is not cropped");
    return nullptr;
  }
  return (*routine)(image, relativeCropRect, rotationAngle, rotationOffsetAngle);
}

void LivePhotoCropContext::setCropRoutine(CropRoutine routine) {
  g_cropRoutine.store(routine ? std::make_shared<const CropRoutine>(std::move(routine)) : nullptr);
}

bool LivePhotoCropContext::hasCropRoutine() { return g_cropRoutine.load() != nullptr; }
