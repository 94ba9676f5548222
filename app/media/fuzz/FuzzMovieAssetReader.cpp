// Fuzz target: movie files through the frame-by-frame movie reader opened on bytes in memory (the
// demuxer, both tracks' decoders, the interleaving queue of packets, the conversion of frames to BGRA and
// of sound to float, the timed-metadata track's key table read from the movie's index and its samples),
// reading every track to its end or to a failure.

#include <string>

#include "app/media/VideoAssetReader.h"
#include "app/media/fuzz/FuzzMovieSeeds.h"
#include "app/media/fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTarget.h"

using QV::Foundation::CAffineTransform;

namespace {

// Enough to reach the end of every seed; a mutated file that claims more is cut off here.
constexpr int kMaximumReads = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto reader = VideoAssetReader::open(data, size, true, &error, fuzzseeds::kFuzzPixelCap);
  if (reader == nullptr) return 0;
  VideoAssetReader::Frame frame;
  QV::Foundation::QVAudioSample sound;
  QV::Foundation::QVMetadataSample metadata;
  bool moreVideo = true, moreSound = reader->hasAudio(), moreMetadata = reader->readTimedMetadata();
  for (int i = 0; i < kMaximumReads && (moreVideo || moreSound || moreMetadata); ++i) {
    if (moreVideo) moreVideo = reader->copyNextVideoFrame(frame);
    if (moreSound) moreSound = reader->copyNextAudioSample(sound);
    if (moreMetadata) moreMetadata = reader->copyNextMetadataSample(metadata);
  }
  reader->cancelReading();
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  const CAffineTransform clockwise{0, 1, -1, 0, 16, 0};
  const auto withSound = fuzzseeds::smallMovie(nullptr, true);
  const auto turned = fuzzseeds::smallMovie(&clockwise);
  return fuzzsupport::writeSeed(folder, "sound.mov", withSound) && fuzzsupport::writeSeed(folder, "turned.mov", turned) &&
         fuzzsupport::writeSeed(folder, "metadata.mov", fuzzseeds::smallMovieWithMetadata()) &&
         fuzzsupport::writeSeed(folder, "truncated.mov", fuzzseeds::firstHalf(withSound));
}
