#include "app/media/VideoSampleReader.h"

#include <cstring>

#include "app/media/VideoAssetReader.h"
#include "app/media/VideoFileReader.h"
#include "foundation/CLog.h"

using QV::Foundation::CImage;
using QV::Foundation::CLog;

// The frames come from the movie reader of the painting and the export, reading the one track alone, red
// first; each is copied into a sample of its own.
struct VideoSampleReader::Decoder {
  std::unique_ptr<VideoAssetReader> reader;
  VideoAssetReader::Frame frame;
};

std::unique_ptr<VideoSampleReader> VideoSampleReader::open(const std::string& path, int videoTrack, CMTime start,
                                                           std::string* error) {
  std::string reason;
  // The facts check refuses empty, truncated, oversized and foreign files before a decoder sees them.
  if (!VideoFileReader::readFacts(path, &reason)) {
    if (error != nullptr) *error = reason;
    return nullptr;
  }
  auto decoder = std::make_unique<Decoder>();
  // The reader logs its own refusal.
  decoder->reader =
      VideoAssetReader::openVideoTrack(path, videoTrack, start, VideoAssetReader::PixelOrder::RedFirst, &reason);
  if (decoder->reader == nullptr) {
    if (error != nullptr) *error = reason;
    return nullptr;
  }
  std::unique_ptr<VideoSampleReader> reader(new VideoSampleReader(path, std::move(decoder)));
  // A movie none of whose frames decodes is refused here rather than played as an empty one.
  reader->decodeMore();
  if (!reader->m_ready.empty()) return reader;
  if (!reader->m_error.empty()) {
    // Logged already, by the reader or by fail.
    if (error != nullptr) *error = reader->m_error;
    return nullptr;
  }
  const std::string line = "Could not read the frames of the movie \"" + path + "\": the movie has no frame that can be decoded";
  CLog::Line(line);
  if (error != nullptr) *error = line;
  return nullptr;
}

VideoSampleReader::VideoSampleReader(std::string path, std::unique_ptr<Decoder> decoder)
    : m_path(std::move(path)), m_decoder(std::move(decoder)) {
  m_timescale = m_decoder->reader->timescale();
}

VideoSampleReader::~VideoSampleReader() = default;

VideoSamplePtr VideoSampleReader::copyNextSample() {
  if (m_status == Status::Cancelled || m_status == Status::Failed) return nullptr;
  if (m_ready.empty()) decodeMore();
  if (m_ready.empty()) return nullptr;
  VideoSamplePtr sample = std::move(m_ready.front());
  m_ready.pop_front();
  return sample;
}

void VideoSampleReader::cancelReading() {
  if (m_status != Status::Reading && m_status != Status::Completed) return;
  m_status = Status::Cancelled;
  m_decoder->reader->cancelReading();
  m_ready.clear();
}

void VideoSampleReader::fail(const std::string& reason) {
  m_status = Status::Failed;
  m_error = "Could not read the frames of the movie \"" + m_path + "\": " + reason;
  m_ready.clear();
  CLog::Line(m_error);
}

void VideoSampleReader::decodeMore() {
  if (!m_ready.empty() || m_status != Status::Reading) return;
  VideoAssetReader& reader = *m_decoder->reader;
  VideoAssetReader::Frame& frame = m_decoder->frame;
  if (!reader.copyNextVideoFrame(frame)) {
    if (reader.failed()) {
      // The reader has logged why.
      m_status = Status::Failed;
      m_error = "Could not read the frames of the movie \"" + m_path + "\": " + reader.error();
    } else {
      m_status = Status::Completed;
    }
    return;
  }
  auto sample = std::make_shared<VideoSample>();
  sample->pixels = CImage(std::uint32_t(frame.width), std::uint32_t(frame.height), CImage::EFormat::RGBA8);
  if (sample->pixels.Empty()) {
    fail("out of memory for a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height));
    return;
  }
  const std::size_t rowBytes = std::size_t(frame.width) * 4;
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(sample->pixels.Row(std::uint32_t(y)), frame.pixels.data() + std::size_t(y) * frame.bytesPerRow, rowBytes);
  sample->pixels.SetColorSpace(QV::Foundation::CColorSpaceName::SRGB);
  sample->presentationTime = frame.time;
  m_ready.push_back(std::move(sample));
}
