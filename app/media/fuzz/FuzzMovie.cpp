// Fuzz target: movie files through the movie reader (the container's demuxer, the track facts, the
// display matrix, the index check, and the decoding and conversion of the first frame).

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/media/VideoFileReader.h"
#include "app/media/fuzz/FuzzSeeds.h"
#include "foundation/QVRealTimeVideoRecorder.h"
#include "fuzz/FuzzTarget.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::QVRealTimeVideoRecorder;
using QV::Foundation::QVRealTimeVideoRecorderFrame;
using QV::Foundation::QVRecorderTime;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VideoFileReader::readFacts(data, size, nullptr, fuzzseeds::kFuzzPixelCap);
  VideoFileReader::firstFrame(data, size, nullptr, fuzzseeds::kFuzzPixelCap);
  return 0;
}

namespace {

// Frames of a small gradient, a tenth of a second apart.
class GradientFrames : public QVRealTimeVideoRecorderFrame {
public:
  bool sample(std::uint8_t* buffer, unsigned long bytesPerRow) override {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        std::uint8_t* p = buffer + std::size_t(y) * bytesPerRow + std::size_t(x) * 4;
        p[0] = std::uint8_t(x * 16);
        p[1] = std::uint8_t(y * 16);
        p[2] = std::uint8_t(128 + m_frame * 40);
        p[3] = 255;
      }
    return true;
  }
  bool sampleTime(QVRecorderTime* time) override {
    *time = QVRecorderTime::Make(m_frame * 60, 600);
    return true;
  }
  int m_frame = 0;
};

// A 16 × 16 movie of two frames with the display transform, as the application writes movies.
std::vector<std::uint8_t> Movie(const CAffineTransform* transform) {
  QVRealTimeVideoRecorder recorder;
  auto frames = std::make_shared<GradientFrames>();
  if (!recorder.start(16, 16, transform, frames, false, nullptr)) return {};
  for (frames->m_frame = 0; frames->m_frame < 2; ++frames->m_frame)
    if (!recorder.recordFrame()) return {};
  recorder.stop();
  std::ifstream in(recorder.filename(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool WriteFuzzSeeds(const std::string& folder) {
  const CAffineTransform clockwise{0, 1, -1, 0, 16, 0};
  const auto plain = Movie(nullptr);
  const auto turned = Movie(&clockwise);
  return fuzzsupport::writeSeed(folder, "plain.mov", plain) && fuzzsupport::writeSeed(folder, "turned.mov", turned) &&
         fuzzsupport::writeSeed(folder, "truncated.mov", fuzzseeds::firstHalf(plain));
}
