#include "app/media/VideoTrack.h"

#include <cmath>

#include "app/media/VideoFramerates.h"

using QV::Foundation::CAffineTransform;

namespace {

// The eight axis-aligned turns and mirrors of a frame w × h, each with the translation that brings the
// turned frame back into the positive quadrant.
struct UprightCase {
  double a, b, c, d;
  // The translation as multiples of (w, h): tx = txW w + txH h, ty = tyW w + tyH h.
  double txW, txH, tyW, tyH;
};

constexpr UprightCase kUprightCases[] = {
    {1, 0, 0, 1, 0, 0, 0, 0},    // as stored
    {1, 0, 0, -1, 0, 0, 0, 1},   // flipped top to bottom
    {-1, 0, 0, 1, 1, 0, 0, 0},   // mirrored left to right
    {-1, 0, 0, -1, 1, 0, 0, 1},  // half a turn
    {0, -1, 1, 0, 0, 0, 1, 0},   // a quarter turn counter-clockwise
    {0, 1, -1, 0, 0, 1, 0, 0},   // a quarter turn clockwise
    {0, 1, 1, 0, 0, 0, 0, 0},    // mirrored along the diagonal
    {0, -1, -1, 0, 0, 1, 1, 0},  // mirrored along the other diagonal
};

}  // namespace

VideoTrack::VideoTrack(const Facts& facts) : m_facts(facts) {}

std::shared_ptr<VideoTrack> VideoTrack::make(const Facts& facts) { return std::make_shared<VideoTrack>(facts); }

std::uint64_t VideoTrack::mediaSubtypes() {
  const std::uint64_t* subtypes = associatedValue<std::uint64_t>();
  return subtypes != nullptr ? *subtypes : 0;
}

void VideoTrack::setMediaSubtypes(std::uint64_t subtypes) { setAssociatedValue(subtypes); }

bool VideoTrack::hasMediaSubtypes() { return associatedValue<std::uint64_t>() != nullptr; }

bool VideoTrack::isTimelapse() { return hasMediaSubtypes() && (mediaSubtypes() & kMediaSubtypeTimelapse) != 0; }

bool VideoTrack::isHighFramerate() {
  return hasMediaSubtypes() && (mediaSubtypes() & kMediaSubtypeHighFrameRate) != 0;
}

AudioTimePitchAlgorithm VideoTrack::preferredAudioTimePitchAlgorithm() {
  if (!hasMediaSubtypes() || isHighFramerate()) return AudioTimePitchAlgorithm::Varispeed;
  return AudioTimePitchAlgorithm::Spectral;
}

double VideoTrack::defaultPreviewFramerate() { return isTimelapse() ? kTimelapseFramerate : kDefaultFramerate; }

double VideoTrack::defaultOutputFramerate() {
  const double rate = nominalFrameRate();
  return rate >= 1.0 ? rate : defaultPreviewFramerate();
}

tk::Size VideoTrack::normalizedVideoDimensions() const {
  return displayedSize(m_facts.naturalSize, m_facts.preferredTransform);
}

tk::Size VideoTrack::pixelVideoDimensions() const {
  if (m_facts.encodedWidth > 0 && m_facts.encodedHeight > 0)
    return {double(m_facts.encodedWidth), double(m_facts.encodedHeight)};
  return normalizedVideoDimensions();
}

CAffineTransform VideoTrack::preferredTransformWithoutTranslation() const {
  return uprightTransform(m_facts.preferredTransform, m_facts.naturalSize);
}

tk::Size VideoTrack::displayedSize(const tk::Size& naturalSize, const CAffineTransform& t) {
  const double w = naturalSize.width;
  const double h = naturalSize.height;
  return {std::fabs(w * t.a + h * t.c), std::fabs(w * t.b + h * t.d)};
}

CAffineTransform VideoTrack::uprightTransform(const CAffineTransform& transform, const tk::Size& naturalSize) {
  const double w = naturalSize.width;
  const double h = naturalSize.height;
  for (const UprightCase& u : kUprightCases) {
    if (transform.a != u.a || transform.b != u.b || transform.c != u.c || transform.d != u.d) continue;
    CAffineTransform upright = transform;
    upright.tx = u.txW * w + u.txH * h;
    upright.ty = u.tyW * w + u.tyH * h;
    return upright;
  }
  return transform;
}
