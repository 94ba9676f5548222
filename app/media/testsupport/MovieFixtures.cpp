#include "app/media/testsupport/MovieFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/media/VideoAssetReader.h"
#include "foundation/CMovieFile.h"
#include "foundation/QVRealTimeVideoRecorder.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::CMovieFile;
using QV::Foundation::CTimedMetadataKeys;
using QV::Foundation::FourCC;
using QV::Foundation::QVMetadataItem;
using QV::Foundation::QVMetadataSample;
using QV::Foundation::QVAudioSample;
using QV::Foundation::QVRealTimeVideoRecorder;
using QV::Foundation::QVRealTimeVideoRecorderFrame;
using QV::Foundation::QVRecorderTime;

namespace dabwork::testing {

const QuadrantColor kQuadrantColors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

namespace {

class QuadrantFrames : public QVRealTimeVideoRecorderFrame {
public:
  QuadrantFrames(int width, int height) : m_width(width), m_height(height) {}

  bool sample(std::uint8_t* buffer, unsigned long bytesPerRow) override {
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        const QuadrantColor& c = kQuadrantColors[(y < m_height / 2 ? 0 : 2) + (x < m_width / 2 ? 0 : 1)];
        std::uint8_t* p = buffer + std::size_t(y) * bytesPerRow + std::size_t(x) * 4;
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
        p[3] = 255;
      }
    return true;
  }
  bool sampleTime(QVRecorderTime* time) override {
    *time = m_time;
    return true;
  }

  QVRecorderTime m_time = QVRecorderTime::Make(0, 600);

private:
  int m_width;
  int m_height;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

bool WriteQuadrantMovie(const std::string& path, int width, int height, int frameCount,
                        const CAffineTransform* transform) {
  // The writer gives its file up when it goes; the movie is copied out first.
  QVRealTimeVideoRecorder recorder;
  auto frames = std::make_shared<QuadrantFrames>(width, height);
  if (!recorder.start(width, height, transform, frames, false, nullptr)) return false;
  for (int i = 0; i < frameCount; ++i) {
    frames->m_time = QVRecorderTime::Make(i * 60, 600);
    if (!recorder.recordFrame()) return false;
  }
  recorder.stop();
  std::error_code error;
  std::filesystem::copy_file(recorder.filename(), path, std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

bool WriteQuadrantMovieWithMetadata(const std::string& path, int width, int height, int frameCount,
                                    const std::vector<QVMetadataSample>& samples) {
  constexpr int kScale = 600;
  CMovieFile movie("MovieFixtures");
  const CMovieFile::sVideoSettings video{.format = "h264", .sourceWidth = width, .sourceHeight = height,
                                         .width = width, .height = height, .frameRate = 10, .timeScale = kScale};
  if (!movie.Open(path, nullptr) || !movie.AddVideo(video) || !movie.AddMetadata(kScale) || !movie.Begin()) return false;
  QuadrantFrames frames(width, height);
  std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
  frames.sample(pixels.data(), std::size_t(width) * 4);
  for (int i = 0; i < frameCount; ++i)
    if (!movie.AppendVideo(pixels.data(), width * 4, std::int64_t(i) * kScale / 10)) return false;
  const QVRecorderTime zero = QVRecorderTime::Make(0, kScale);
  for (const QVMetadataSample& sample : samples)
    if (!movie.AppendMetadata(sample.items, sample.presentationTime.TicksSince(zero, kScale),
                              sample.duration.value > 0 ? sample.duration.TicksSince(zero, kScale) : 0))
      return false;
  return movie.Finish();
}

std::vector<QVMetadataSample> ReadMetadataSamples(const std::string& path) {
  std::vector<QVMetadataSample> samples;
  auto reader = VideoAssetReader::open(path, false);
  if (reader == nullptr || !reader->readTimedMetadata()) return samples;
  reader->leaveVideoTrack();
  QVMetadataSample sample;
  while (reader->copyNextMetadataSample(sample)) samples.push_back(sample);
  return samples;
}

std::vector<QVMetadataSample> FocusMetadataSamples(int count) {
  std::vector<QVMetadataSample> samples;
  for (int i = 0; i < count; ++i) {
    QVMetadataSample sample;
    sample.presentationTime = QVRecorderTime::Make(i * 60, 600);
    sample.duration = QVRecorderTime::Make(i + 1 == count ? 45 : 60, 600);
    sample.items = {{"com.example.focus", "focus value " + std::to_string(i)}};
    if (i % 2 == 1) sample.items.push_back({"udta/face", std::string("\0\1", 2), QVMetadataItem::kBinary});
    samples.push_back(std::move(sample));
  }
  return samples;
}

std::vector<CTimedMetadataKeys::sKey> FocusMetadataKeys() {
  return {{FourCC("mdta"), "com.example.focus", QVMetadataItem::kUTF8}, {FourCC("udta"), "face", QVMetadataItem::kBinary}};
}

std::vector<std::string> DescribeMetadata(const std::vector<QVMetadataSample>& samples) {
  std::vector<std::string> lines;
  for (const QVMetadataSample& sample : samples) {
    const auto seconds = [](const QVRecorderTime& time) {
      char text[32];
      std::snprintf(text, sizeof text, "%.6f", time.Valid() ? double(time.value) / time.timescale : -1.0);
      return std::string(text);
    };
    std::string line = seconds(sample.presentationTime) + " for " + seconds(sample.duration) + ":";
    for (const QVMetadataItem& item : sample.items) {
      line += " " + item.key + " (type " + std::to_string(item.dataType) + ") =";
      for (const char c : item.value) line += " " + std::to_string(int(std::uint8_t(c)));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void ToneTrack::next(int length, std::unique_ptr<QVAudioSample>* slot) {
  if (slot == nullptr || m_at >= length) return;
  auto sample = std::make_unique<QVAudioSample>();
  const int count = std::min(1024, length - m_at);
  for (int i = 0; i < count; ++i)
    sample->samples.push_back(0.25f * float(std::sin(2.0 * M_PI * 440.0 * (m_at + i) / double(kSampleRate))));
  sample->presentationTime = QVRecorderTime::Make(m_at, kSampleRate);
  m_at += count;
  *slot = std::move(sample);
}

namespace {

// What the command writes to its standard output, without the trailing characters given.
std::string CommandOutput(const std::string& command, const char* trailing) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
    pclose(pipe);
  }
  while (!output.empty() && output.back() != '\0' && std::strchr(trailing, output.back()) != nullptr) output.pop_back();
  return output;
}

}  // namespace

std::string Probe(const std::string& path, const std::string& stream, const std::string& entries) {
  return CommandOutput("ffprobe -v error -count_frames -select_streams " + stream + " -show_entries stream=" +
                           entries + " -of csv=p=0 " + Quoted(path) + " 2>/dev/null",
                       "\n,");
}

std::string ProbeFormatTag(const std::string& path, const std::string& tag) {
  return CommandOutput("ffprobe -v error -show_entries format_tags=" + tag + " -of default=noprint_wrappers=1:nokey=1 " +
                           Quoted(path) + " 2>/dev/null",
                       "\n\r");
}

bool RunFfmpeg(const std::vector<std::string>& arguments) {
  std::string command = "ffmpeg -nostdin -loglevel error -y";
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  return std::system(command.c_str()) == 0;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace dabwork::testing
