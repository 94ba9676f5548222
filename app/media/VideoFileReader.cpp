#include "app/media/VideoFileReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/CLog.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::CImage;
using QV::Foundation::CLog;

namespace {

// A movie whose first frame has not come after this many packets of its track is taken as broken.
constexpr int kMaximumPacketsForFirstFrame = 512;
constexpr int kMemoryReadBufferSize = 4096;
// The movie containers read (the demuxers' names): QuickTime and MPEG-4, Matroska and WebM, AVI. Pictures
// and raw streams that FFmpeg could also open as one-frame "movies" are refused, and so are the dozens of
// rarer demuxers, which keeps the code that outside bytes reach small.
constexpr const char* kMovieFormats = "mov,matroska,webm,avi";

// FFmpeg reports its own errors on standard error; warnings about damaged input stay quiet.
void QuietLibraryLog() {
  static const bool quiet = [] {
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    return true;
  }();
  (void)quiet;
}

std::string LibraryError(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// Bytes in memory seen by the demuxer as a seekable file.
struct MemorySource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;

  static int Read(void* opaque, std::uint8_t* buffer, int count) {
    auto* source = static_cast<MemorySource*>(opaque);
    const std::size_t left = source->size - source->position;
    if (left == 0) return AVERROR_EOF;
    const std::size_t n = std::min(left, std::size_t(std::max(count, 0)));
    std::memcpy(buffer, source->data + source->position, n);
    source->position += n;
    return int(n);
  }

  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<MemorySource*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) return std::int64_t(source->size);
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = std::int64_t(source->position); break;
      case SEEK_END: base = std::int64_t(source->size); break;
      default: return AVERROR(EINVAL);
    }
    if (offset > std::int64_t(source->size) || offset < -base) return AVERROR(EINVAL);
    const std::int64_t target = base + offset;
    if (target < 0 || target > std::int64_t(source->size)) return AVERROR(EINVAL);
    source->position = std::size_t(target);
    return target;
  }
};

// One opened movie: the demuxer, and for bytes in memory the reading context it reads through.
class Movie {
public:
  Movie() = default;
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;
  ~Movie() {
    avformat_close_input(&m_format);
    if (m_io != nullptr) {
      av_freep(&m_io->buffer);
      avio_context_free(&m_io);
    }
  }

  // Empty text when opened, else the reason.
  std::string open(const std::string& path) {
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    if (code || !std::filesystem::exists(status)) return "no such file";
    if (!std::filesystem::is_regular_file(status)) return "not a file";
    const auto size = std::filesystem::file_size(path, code);
    if (code) return "the file cannot be read";
    if (size == 0) return "the file is empty";
    // The library would take "name:..." for a protocol; an explicit file address keeps it a file.
    return openWith(("file:" + path).c_str());
  }

  std::string open(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0) return "the movie is empty";
    m_source = {data, size, 0};
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kMemoryReadBufferSize));
    if (buffer == nullptr) return "out of memory";
    m_io = avio_alloc_context(buffer, kMemoryReadBufferSize, 0, &m_source, &MemorySource::Read, nullptr,
                              &MemorySource::Seek);
    if (m_io == nullptr) {
      av_free(buffer);
      return "out of memory";
    }
    m_format = avformat_alloc_context();
    if (m_format == nullptr) return "out of memory";
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return openWith(nullptr);
  }

  AVFormatContext* format() const { return m_format; }

private:
  std::string openWith(const char* path) {
    QuietLibraryLog();
    if (m_format == nullptr) m_format = avformat_alloc_context();
    if (m_format == nullptr) return "out of memory";
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kMovieFormats, 0);
    // A path is a local file, never a network address or another of the library's protocols.
    if (path != nullptr) av_dict_set(&options, "protocol_whitelist", "file", 0);
    int result = avformat_open_input(&m_format, path, nullptr, &options);
    av_dict_free(&options);
    // A failed open frees the context (not a custom reading context).
    if (result < 0) return "not a movie file (" + LibraryError(result) + ")";
    result = avformat_find_stream_info(m_format, nullptr);
    if (result < 0) return "the movie's tracks cannot be read (" + LibraryError(result) + ")";
    return {};
  }

  MemorySource m_source;
  AVIOContext* m_io = nullptr;
  AVFormatContext* m_format = nullptr;
};

bool IsVideoTrack(const AVStream* stream) {
  return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

// Empty text when a frame of width × height may be made.
std::string CheckFrameSize(int width, int height, std::uint64_t cap) {
  if (width <= 0 || height <= 0) return "the video track has no frame size";
  if (std::uint64_t(width) > CImage::kMaximumSide || std::uint64_t(height) > CImage::kMaximumSide ||
      std::uint64_t(width) * std::uint64_t(height) > cap)
    return "the frame size " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
  return {};
}

CAffineTransform DisplayTransform(const AVStream* stream) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  size_t size = 0;
  const std::uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
#pragma GCC diagnostic pop
  if (data == nullptr || size < 9 * sizeof(std::int32_t)) return CAffineTransform::Identity();
  // The movie's fixed-point form (16.16), rows (a, b, u), (c, d, v), (tx, ty, w).
  std::int32_t matrix[9];
  std::memcpy(matrix, data, sizeof matrix);
  const auto value = [](std::int32_t v) { return double(v) / 65536.0; };
  return {value(matrix[0]), value(matrix[1]), value(matrix[3]), value(matrix[4]), value(matrix[6]), value(matrix[7])};
}

double FrameRate(const AVStream* stream) {
  for (const AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
    if (rate.num > 0 && rate.den > 0) return av_q2d(rate);
  return 0.0;
}

// Empty text when every sample the container's index names lies inside the file; a movie cut short
// (a copy or a download that stopped) still has its whole index at the start but not its samples.
std::string CheckIndexedSamples(AVFormatContext* format) {
  const std::int64_t fileSize = format->pb != nullptr ? avio_size(format->pb) : -1;
  if (fileSize <= 0) return {};
  std::int64_t end = 0;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    AVStream* stream = format->streams[i];
    const int count = avformat_index_get_entries_count(stream);
    for (int n = count - 1; n >= 0 && n >= count - 16; --n)
      if (const AVIndexEntry* entry = avformat_index_get_entry(stream, n))
        end = std::max(end, entry->pos + std::int64_t(entry->size));
  }
  if (end <= fileSize) return {};
  return "the file is cut short (" + std::to_string(fileSize) + " bytes of " + std::to_string(end) + ")";
}

std::uint64_t Cap(std::uint64_t requested) { return std::min(requested, VideoFileReader::kMaximumFramePixels); }

std::optional<VideoFileReader::Facts> ReadFacts(Movie& movie, std::string* reason, std::uint64_t cap) {
  AVFormatContext* format = movie.format();
  if (std::string problem = CheckIndexedSamples(format); !problem.empty()) {
    *reason = problem;
    return std::nullopt;
  }
  // The demuxer accepts a movie whose track list was cut off as one without tracks.
  if (format->nb_streams == 0) {
    *reason = "the file has no tracks (it is cut short or damaged)";
    return std::nullopt;
  }
  VideoFileReader::Facts facts;
  if (format->duration > 0) facts.duration = double(format->duration) / AV_TIME_BASE;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) facts.hasAudio = true;
    if (!IsVideoTrack(stream)) continue;
    const int width = stream->codecpar->width;
    const int height = stream->codecpar->height;
    if (std::string problem = CheckFrameSize(width, height, cap); !problem.empty()) {
      *reason = problem;
      return std::nullopt;
    }
    VideoFileReader::TrackFacts track;
    track.encodedWidth = width;
    track.encodedHeight = height;
    double naturalWidth = width;
    const AVRational aspect = stream->sample_aspect_ratio.num > 0 ? stream->sample_aspect_ratio
                                                                   : stream->codecpar->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0) naturalWidth = width * av_q2d(aspect);
    track.naturalWidth = naturalWidth;
    track.naturalHeight = height;
    track.preferredTransform = DisplayTransform(stream);
    track.nominalFrameRate = FrameRate(stream);
    facts.videoTracks.push_back(track);
  }
  return facts;
}

// Decodes the first frame of the first video track into RGBA bytes.
CImage DecodeFirstFrame(Movie& movie, std::string* reason, std::uint64_t cap) {
  AVFormatContext* format = movie.format();
  if (std::string problem = CheckIndexedSamples(format); !problem.empty()) {
    *reason = problem;
    return {};
  }
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0 || !IsVideoTrack(format->streams[index])) {
    *reason = "the movie has no video track";
    return {};
  }
  const AVStream* stream = format->streams[index];
  if (std::string problem = CheckFrameSize(stream->codecpar->width, stream->codecpar->height, cap);
      !problem.empty()) {
    *reason = problem;
    return {};
  }
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) {
    *reason = std::string("no decoder for the video format ") + avcodec_get_name(stream->codecpar->codec_id);
    return {};
  }

  struct Decoding {
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    ~Decoding() {
      sws_freeContext(scaler);
      av_frame_free(&frame);
      av_packet_free(&packet);
      avcodec_free_context(&context);
    }
  } d;
  d.context = avcodec_alloc_context3(codec);
  d.packet = av_packet_alloc();
  d.frame = av_frame_alloc();
  if (d.context == nullptr || d.packet == nullptr || d.frame == nullptr) {
    *reason = "out of memory";
    return {};
  }
  int result = avcodec_parameters_to_context(d.context, stream->codecpar);
  // One thread: the first frame comes out of the first packets, without frame-threading delay.
  d.context->thread_count = 1;
  // The decoder refuses pictures far beyond the cap itself, whatever sizes the packets claim (with room
  // for the padding to whole blocks that decoders add to small frames); the frame is checked exactly
  // below.
  d.context->max_pixels = std::int64_t(cap) * 2 + 65536;
  if (result >= 0) result = avcodec_open2(d.context, codec, nullptr);
  if (result < 0) {
    *reason = "the video decoder does not open (" + LibraryError(result) + ")";
    return {};
  }

  bool decoded = false;
  bool flushing = false;
  int packets = 0;
  while (!decoded) {
    result = avcodec_receive_frame(d.context, d.frame);
    if (result == 0) {
      decoded = true;
      break;
    }
    if (result == AVERROR_EOF) break;
    if (result != AVERROR(EAGAIN)) {
      *reason = "the first frame cannot be decoded (" + LibraryError(result) + ")";
      return {};
    }
    if (flushing) break;
    // Feed the next packet of the track; the end of the file flushes the decoder.
    result = av_read_frame(format, d.packet);
    if (result < 0) {
      flushing = true;
      avcodec_send_packet(d.context, nullptr);
      continue;
    }
    if (d.packet->stream_index == index) {
      if (++packets > kMaximumPacketsForFirstFrame) {
        av_packet_unref(d.packet);
        break;
      }
      // A damaged packet is skipped; the decoder may still find a frame in the next ones.
      result = avcodec_send_packet(d.context, d.packet);
      if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA) {
        av_packet_unref(d.packet);
        *reason = "the movie's frames cannot be decoded (" + LibraryError(result) + ")";
        return {};
      }
    }
    av_packet_unref(d.packet);
  }
  if (!decoded) {
    *reason = "the movie has no frame that can be decoded";
    return {};
  }

  const AVFrame* frame = d.frame;
  if (std::string problem = CheckFrameSize(frame->width, frame->height, cap); !problem.empty()) {
    *reason = problem;
    return {};
  }
  d.scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height,
                            AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (d.scaler == nullptr) {
    *reason = "the frame's pixel format cannot be converted";
    return {};
  }
  CImage image(std::uint32_t(frame->width), std::uint32_t(frame->height), CImage::EFormat::RGBA8);
  if (image.Empty()) {
    *reason = "out of memory";
    return {};
  }
  std::uint8_t* destination[4] = {image.Pixels(), nullptr, nullptr, nullptr};
  const int destinationStride[4] = {int(image.BytesPerRow()), 0, 0, 0};
  if (sws_scale(d.scaler, frame->data, frame->linesize, 0, frame->height, destination, destinationStride) !=
      frame->height) {
    *reason = "the frame's pixels cannot be converted";
    return {};
  }
  image.SetColorSpace(QV::Foundation::CColorSpaceName::SRGB);
  return image;
}

void Report(const std::string& what, const std::string& source, const std::string& reason, std::string* error) {
  const std::string line = what + " " + source + ": " + reason;
  CLog::Line(line);
  if (error != nullptr) *error = line;
}

std::string MemoryName(std::size_t size) { return "from " + std::to_string(size) + " bytes in memory"; }

}  // namespace

std::optional<VideoFileReader::Facts> VideoFileReader::readFacts(const std::string& path, std::string* error,
                                                                 std::uint64_t maximumPixelCount) {
  Movie movie;
  std::string reason = movie.open(path);
  std::optional<Facts> facts;
  if (reason.empty()) facts = ReadFacts(movie, &reason, Cap(maximumPixelCount));
  if (!facts) Report("Could not read the movie", "\"" + path + "\"", reason, error);
  return facts;
}

std::optional<VideoFileReader::Facts> VideoFileReader::readFacts(const std::uint8_t* data, std::size_t size,
                                                                 std::string* error, std::uint64_t maximumPixelCount) {
  Movie movie;
  std::string reason = movie.open(data, size);
  std::optional<Facts> facts;
  if (reason.empty()) facts = ReadFacts(movie, &reason, Cap(maximumPixelCount));
  if (!facts) Report("Could not read the movie", MemoryName(size), reason, error);
  return facts;
}

CImage VideoFileReader::firstFrame(const std::string& path, std::string* error, std::uint64_t maximumPixelCount) {
  Movie movie;
  std::string reason = movie.open(path);
  CImage image;
  if (reason.empty()) image = DecodeFirstFrame(movie, &reason, Cap(maximumPixelCount));
  if (image.Empty()) Report("Could not read the first frame of the movie", "\"" + path + "\"", reason, error);
  return image;
}

CImage VideoFileReader::firstFrame(const std::uint8_t* data, std::size_t size, std::string* error,
                                  std::uint64_t maximumPixelCount) {
  Movie movie;
  std::string reason = movie.open(data, size);
  CImage image;
  if (reason.empty()) image = DecodeFirstFrame(movie, &reason, Cap(maximumPixelCount));
  if (image.Empty()) Report("Could not read the first frame of the movie", MemoryName(size), reason, error);
  return image;
}
