#include "app/media/VideoAsset.h"

#include <QTransform>

#include "app/media/VideoFramerates.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::CLog;

namespace {

// The eight turns and mirrors have a, b, c and d each 0 or ±1 with one non-zero entry per row.
bool IsAxisAligned(const CAffineTransform& t) {
  const auto unit = [](double v) { return v == 1.0 || v == -1.0; };
  return (unit(t.a) && unit(t.d) && t.b == 0.0 && t.c == 0.0) || (unit(t.b) && unit(t.c) && t.a == 0.0 && t.d == 0.0);
}

}  // namespace

std::shared_ptr<VideoAsset> VideoAsset::open(const std::string& path, std::string* error) {
  const std::optional<VideoFileReader::Facts> facts = VideoFileReader::readFacts(path, error);
  if (!facts) return nullptr;
  return std::make_shared<VideoAsset>(path, *facts);
}

VideoAsset::VideoAsset(std::string path, const VideoFileReader::Facts& facts)
    : m_path(std::move(path)), m_duration(facts.duration), m_hasAudio(facts.hasAudio) {
  for (const VideoFileReader::TrackFacts& track : facts.videoTracks)
    m_videoTracks.push_back(VideoTrack::make({{track.naturalWidth, track.naturalHeight}, track.preferredTransform,
                                              track.nominalFrameRate, track.encodedWidth, track.encodedHeight}));
}

std::shared_ptr<VideoTrack> VideoAsset::firstVideoTrack() const {
  return m_videoTracks.empty() ? nullptr : m_videoTracks.front();
}

tk::Size VideoAsset::normalizedVideoDimensions() const {
  const auto track = firstVideoTrack();
  return track ? track->normalizedVideoDimensions() : tk::Size();
}

std::uint64_t VideoAsset::mediaSubtypes() const {
  const auto track = firstVideoTrack();
  return track ? track->mediaSubtypes() : 0;
}

void VideoAsset::setMediaSubtypes(std::uint64_t subtypes) {
  if (const auto track = firstVideoTrack()) track->setMediaSubtypes(subtypes);
}

AudioTimePitchAlgorithm VideoAsset::preferredAudioTimePitchAlgorithm() const {
  const auto track = firstVideoTrack();
  return track ? track->preferredAudioTimePitchAlgorithm() : AudioTimePitchAlgorithm::None;
}

double VideoAsset::frameRate() const {
  const auto track = firstVideoTrack();
  return track ? track->nominalFrameRate() : 0.0;
}

bool VideoAsset::isTimelapse() const {
  const auto track = firstVideoTrack();
  return track && track->isTimelapse();
}

bool VideoAsset::isHighFramerate() const {
  const auto track = firstVideoTrack();
  return track && track->isHighFramerate();
}

double VideoAsset::defaultPreviewFramerate() const {
  if (AppConstants::useNativeFramerateForVideo()) return frameRate();
  return isTimelapse() ? kTimelapseFramerate : kDefaultFramerate;
}

double VideoAsset::defaultOutputFramerate() const {
  const double rate = frameRate();
  return rate >= 1.0 ? rate : defaultPreviewFramerate();
}

tk::ImagePtr VideoAsset::imageForVideoAsset() {
  const std::shared_ptr<VideoAsset> self = sharedAs<VideoAsset>();
  if (!self) {
    CLog::Line("A movie picture needs a movie asset held by a shared pointer");
    return nullptr;
  }
  const QV::Foundation::CImage frame = VideoFileReader::firstFrame(m_path);
  if (frame.Empty()) return nullptr;
  QImage pixels = tk::Image::fromCImage(frame)->pixels();
  if (const auto track = firstVideoTrack()) {
    const CAffineTransform& t = track->preferredTransform();
    if (IsAxisAligned(t)) {
      // Qt's transform maps (x, y) to (m11 x + m21 y, m12 x + m22 y) like the movie's, and places the
      // turned picture at the origin; the eight turns and mirrors only move pixels.
      if (t.a != 1.0 || t.d != 1.0)
        pixels = pixels.transformed(QTransform(t.a, t.b, t.c, t.d, 0.0, 0.0));
    } else {
      CLog::Format("The movie \"%s\" has a display transform that is not a turn (%g %g %g %g); its picture is "
                   "shown as stored",
                   m_path.c_str(), t.a, t.b, t.c, t.d);
    }
  }
  tk::ImagePtr image = tk::Image::make(pixels);
  image->setAssociatedValue(self);
  return image;
}

bool VideoAsset::hasAssociatedVideoAsset(tk::Object& object) { return associatedVideoAsset(object) != nullptr; }

std::shared_ptr<VideoAsset> VideoAsset::associatedVideoAsset(tk::Object& object) {
  const std::shared_ptr<VideoAsset>* asset = object.associatedValue<std::shared_ptr<VideoAsset>>();
  return asset != nullptr ? *asset : nullptr;
}
