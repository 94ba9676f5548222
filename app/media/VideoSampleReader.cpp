#include "app/media/VideoSampleReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <limits>

#include "app/media/VideoFileReader.h"
#include "foundation/CLog.h"

using QV::Foundation::CImage;
using QV::Foundation::CLog;

namespace {

// The movie containers read, as VideoFileReader reads them.
constexpr const char* kMovieFormats = "mov,matroska,webm,avi";

std::string LibraryError(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

bool IsVideoTrack(const AVStream* stream) {
  return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

}  // namespace

struct VideoSampleReader::Decoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // The last frame that begins at or before the start, while the frames before the start are passed over.
  AVFrame* held = nullptr;
  bool holding = false;
  SwsContext* scaler = nullptr;
  int streamIndex = -1;
  AVRational timeBase{1, 1};
  // The start in the track's time base, and whether frames before it are still being passed over.
  std::int64_t start = 0;
  bool skipping = false;
  bool flushing = false;
  std::int64_t lastTimestamp = std::numeric_limits<std::int64_t>::min();

  ~Decoder() {
    sws_freeContext(scaler);
    av_frame_free(&held);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  // Empty text when the track is ready to be decoded from the start.
  std::string open(const std::string& path, int videoTrack, CMTime startTime) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kMovieFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int result = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) return "not a movie file (" + LibraryError(result) + ")";
    result = avformat_find_stream_info(format, nullptr);
    if (result < 0) return "the movie's tracks cannot be read (" + LibraryError(result) + ")";
    int seen = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      if (!IsVideoTrack(format->streams[i])) continue;
      if (seen++ == videoTrack) streamIndex = int(i);
    }
    if (streamIndex < 0) return "the movie has no video track " + std::to_string(videoTrack);
    AVStream* stream = format->streams[streamIndex];
    timeBase = stream->time_base;
    if (timeBase.num <= 0 || timeBase.den <= 0) return "the video track has no time base";
    for (unsigned i = 0; i < format->nb_streams; ++i)
      if (int(i) != streamIndex) format->streams[i]->discard = AVDISCARD_ALL;

    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr)
      return std::string("no decoder for the video format ") + avcodec_get_name(stream->codecpar->codec_id);
    codec = avcodec_alloc_context3(decoder);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    held = av_frame_alloc();
    if (codec == nullptr || packet == nullptr || frame == nullptr || held == nullptr) return "out of memory";
    result = avcodec_parameters_to_context(codec, stream->codecpar);
    codec->max_pixels = std::int64_t(VideoFileReader::kMaximumFramePixels) * 2 + 65536;
    if (result >= 0) result = avcodec_open2(codec, decoder, nullptr);
    if (result < 0) return "the video decoder does not open (" + LibraryError(result) + ")";

    if (startTime.IsValid() && startTime.value > 0) {
      start = av_rescale_q(startTime.value, AVRational{1, startTime.timescale}, timeBase);
      skipping = true;
      // Reading from the key frame before the start; where the file cannot seek, from the beginning.
      if (av_seek_frame(format, streamIndex, start, AVSEEK_FLAG_BACKWARD) >= 0) avcodec_flush_buffers(codec);
    }
    return {};
  }

  // The time of the decoded frame in the track's time base; a frame without one follows the last.
  std::int64_t timestampOf(const AVFrame* decoded) {
    std::int64_t timestamp = decoded->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) timestamp = decoded->pts;
    if (timestamp == AV_NOPTS_VALUE)
      timestamp = lastTimestamp == std::numeric_limits<std::int64_t>::min() ? 0 : lastTimestamp + 1;
    lastTimestamp = timestamp;
    return timestamp;
  }

  // Empty text when converted.
  std::string convert(const AVFrame* decoded, std::int64_t timestamp, VideoSamplePtr& sample) {
    const int width = decoded->width;
    const int height = decoded->height;
    if (width <= 0 || height <= 0 || std::uint64_t(width) > CImage::kMaximumSide ||
        std::uint64_t(height) > CImage::kMaximumSide ||
        std::uint64_t(width) * std::uint64_t(height) > VideoFileReader::kMaximumFramePixels)
      return "a frame of " + std::to_string(width) + " x " + std::to_string(height) + " cannot be shown";
    scaler = sws_getCachedContext(scaler, width, height, AVPixelFormat(decoded->format), width, height,
                                  AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return "the frame's pixel format cannot be converted";
    auto out = std::make_shared<VideoSample>();
    out->pixels = CImage(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::RGBA8);
    if (out->pixels.Empty()) return "out of memory";
    std::uint8_t* destination[4] = {out->pixels.Pixels(), nullptr, nullptr, nullptr};
    const int destinationStride[4] = {int(out->pixels.BytesPerRow()), 0, 0, 0};
    if (sws_scale(scaler, decoded->data, decoded->linesize, 0, height, destination, destinationStride) != height)
      return "the frame's pixels cannot be converted";
    out->pixels.SetColorSpace(QV::Foundation::CColorSpaceName::SRGB);
    // The track's own ticks: value × num at scale den (the usual time bases have num 1).
    if (timeBase.den <= std::numeric_limits<std::int32_t>::max() &&
        timestamp <= std::numeric_limits<std::int64_t>::max() / timeBase.num &&
        timestamp >= std::numeric_limits<std::int64_t>::min() / timeBase.num)
      out->presentationTime = CMTime::Make(timestamp * timeBase.num, std::int32_t(timeBase.den));
    else
      out->presentationTime = CMTime::Make(av_rescale_q(timestamp, timeBase, AVRational{1, 90000}), 90000);
    sample = std::move(out);
    return {};
  }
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
  if (videoTrack < 0) reason = "no video track " + std::to_string(videoTrack);
  if (reason.empty()) reason = decoder->open(path, videoTrack, start);
  if (reason.empty()) {
    std::unique_ptr<VideoSampleReader> reader(new VideoSampleReader(path, std::move(decoder)));
    // A movie none of whose frames decodes is refused here rather than played as an empty one.
    reader->decodeMore();
    if (!reader->m_ready.empty()) return reader;
    reason = reader->m_error.empty() ? "the movie has no frame that can be decoded" : reader->m_error;
  }
  const std::string line = "Could not read the frames of the movie \"" + path + "\": " + reason;
  CLog::Line(line);
  if (error != nullptr) *error = line;
  return nullptr;
}

VideoSampleReader::VideoSampleReader(std::string path, std::unique_ptr<Decoder> decoder)
    : m_path(std::move(path)), m_decoder(std::move(decoder)) {
  const AVRational base = m_decoder->timeBase;
  m_timescale = base.den <= std::numeric_limits<std::int32_t>::max() ? std::int32_t(base.den) : 90000;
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
  m_ready.clear();
}

void VideoSampleReader::fail(const std::string& reason) {
  m_status = Status::Failed;
  m_error = "Could not read the frames of the movie \"" + m_path + "\": " + reason;
  m_ready.clear();
  CLog::Line(m_error);
}

void VideoSampleReader::decodeMore() {
  Decoder& d = *m_decoder;
  const auto handOut = [&](const AVFrame* frame, std::int64_t timestamp) {
    VideoSamplePtr sample;
    if (std::string problem = d.convert(frame, timestamp, sample); !problem.empty()) {
      fail(problem);
      return false;
    }
    m_ready.push_back(std::move(sample));
    return true;
  };
  while (m_ready.empty() && m_status == Status::Reading) {
    int result = avcodec_receive_frame(d.codec, d.frame);
    if (result == 0) {
      const std::int64_t timestamp = d.timestampOf(d.frame);
      if (d.skipping && timestamp <= d.start) {
        // Not yet past the start: this frame may be the one that covers it.
        av_frame_unref(d.held);
        av_frame_move_ref(d.held, d.frame);
        d.holding = true;
        continue;
      }
      if (d.skipping) {
        d.skipping = false;
        if (d.holding && !handOut(d.held, d.held->best_effort_timestamp != AV_NOPTS_VALUE ? d.held->best_effort_timestamp
                                                                                        : d.start))
          break;
        av_frame_unref(d.held);
        d.holding = false;
      }
      handOut(d.frame, timestamp);
      av_frame_unref(d.frame);
      continue;
    }
    if (result == AVERROR_EOF) {
      // Every frame began before the start: the last one covers it.
      if (d.holding) {
        d.holding = false;
        d.skipping = false;
        if (!handOut(d.held, d.lastTimestamp)) break;
        av_frame_unref(d.held);
      }
      if (m_ready.empty()) m_status = Status::Completed;
      break;
    }
    if (result != AVERROR(EAGAIN)) {
      fail("a frame cannot be decoded (" + LibraryError(result) + ")");
      break;
    }
    if (d.flushing) {
      m_status = Status::Completed;
      break;
    }
    result = av_read_frame(d.format, d.packet);
    if (result == AVERROR_EOF) {
      d.flushing = true;
      avcodec_send_packet(d.codec, nullptr);
      continue;
    }
    if (result < 0) {
      fail("the movie cannot be read on (" + LibraryError(result) + ")");
      break;
    }
    if (d.packet->stream_index == d.streamIndex) {
      result = avcodec_send_packet(d.codec, d.packet);
      // A damaged packet is passed over; the decoder may find frames in the next ones.
      if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA) {
        av_packet_unref(d.packet);
        fail("the movie's frames cannot be decoded (" + LibraryError(result) + ")");
        break;
      }
    }
    av_packet_unref(d.packet);
  }
}
