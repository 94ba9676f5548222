#pragma once

// What the movie fuzz targets share: tiny movies made with the application's real-time movie writer, as
// the application writes them, for their seed corpora.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "foundation/CAffineTransform.h"
#include "foundation/CMovieFile.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVRealTimeVideoRecorder.h"

namespace fuzzseeds {

// Frames of a small gradient, a tenth of a second apart.
class GradientFrames : public QV::Foundation::QVRealTimeVideoRecorderFrame {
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
  bool sampleTime(QV::Foundation::QVRecorderTime* time) override {
    *time = QV::Foundation::QVRecorderTime::Make(m_frame * 60, 600);
    return true;
  }
  int m_frame = 0;
};

// A 16 × 16 movie of two frames with the display transform (or none) and, with sound, a short tone after
// each frame. Empty when it could not be written.
inline std::vector<std::uint8_t> smallMovie(const QV::Foundation::CAffineTransform* transform, bool sound = false) {
  QV::Foundation::QVRealTimeVideoRecorder recorder;
  auto frames = std::make_shared<GradientFrames>();
  if (!recorder.start(16, 16, transform, frames, sound, nullptr)) return {};
  std::vector<float> tone(4410);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 50) % 2 == 0 ? 0.25f : -0.25f;
  for (frames->m_frame = 0; frames->m_frame < 2; ++frames->m_frame) {
    if (!recorder.recordFrame()) return {};
    if (sound) {
      QV::Foundation::QVAudioSampleBuffer buffer;
      buffer.samples = tone.data();
      buffer.frameCount = int(tone.size());
      buffer.presentationTime = QV::Foundation::QVRecorderTime::Make(frames->m_frame * 4410, 44100);
      recorder.recordAudio(buffer);
    }
  }
  recorder.stop();
  std::ifstream in(recorder.filename(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 16 × 16 movie of two frames with a timed-metadata track of two samples (a text and a binary item),
// written by the movie file the writers share. Empty when it could not be written.
inline std::vector<std::uint8_t> smallMovieWithMetadata() {
  const std::string path = QV::Foundation::QVFileUtility::temporaryPath("FuzzMetadataSeed.mov");
  std::vector<std::uint8_t> bytes;
  {
    QV::Foundation::CMovieFile movie("FuzzMovieSeeds");
    const QV::Foundation::CMovieFile::sVideoSettings video{
        .sourceWidth = 16, .sourceHeight = 16, .width = 16, .height = 16, .frameRate = 10, .timeScale = 600};
    GradientFrames frames;
    std::vector<std::uint8_t> pixels(16 * 16 * 4);
    if (!movie.Open(path, nullptr) || !movie.AddVideo(video) || !movie.AddMetadata(600) || !movie.Begin()) return {};
    for (frames.m_frame = 0; frames.m_frame < 2; ++frames.m_frame) {
      frames.sample(pixels.data(), 16 * 4);
      if (!movie.AppendVideo(pixels.data(), 16 * 4, frames.m_frame * 60) ||
          !movie.AppendMetadata({{"mdta/com.example.focus", std::to_string(frames.m_frame)},
                                 {"udta/face", std::string("\0\1", 2), QV::Foundation::QVMetadataItem::kBinary}},
                                frames.m_frame * 60, 60))
        return {};
    }
    if (!movie.Finish()) return {};
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(path.c_str());
  return bytes;
}

}  // namespace fuzzseeds
