#include "app/media/MovieDemuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/CImage.h"
#include "foundation/QVMovieLibraries.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::CImage;
using QV::Foundation::MovieLibraries;

namespace {

constexpr int kMemoryReadBufferSize = 4096;
// The movie containers read (the demuxers' names): QuickTime and MPEG-4, Matroska and WebM, AVI. Pictures
// and raw streams that FFmpeg could also open as one-frame "movies" are refused, and so are the dozens of
// rarer demuxers, which keeps the code that outside bytes reach small.
constexpr const char* kMovieFormats = "mov,matroska,webm,avi";

}  // namespace

MovieDemuxer::~MovieDemuxer() {
  // A demuxer that never opened a movie leaves the libraries unopened.
  if (m_format != nullptr) MovieLibraries().avformat_close_input(&m_format);
  if (m_io != nullptr) {
    MovieLibraries().av_freep(&m_io->buffer);
    MovieLibraries().avio_context_free(&m_io);
  }
}

std::string MovieDemuxer::open(const std::string& path) {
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

std::string MovieDemuxer::open(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size == 0) return "the movie is empty";
  m_source = {data, size, 0};
  auto* buffer = static_cast<std::uint8_t*>(MovieLibraries().av_malloc(kMemoryReadBufferSize));
  if (buffer == nullptr) return "out of memory";
  m_io = MovieLibraries().avio_alloc_context(buffer, kMemoryReadBufferSize, 0, &m_source, &MemorySource::Read, nullptr,
                                             &MemorySource::Seek);
  if (m_io == nullptr) {
    MovieLibraries().av_free(buffer);
    return "out of memory";
  }
  m_format = MovieLibraries().avformat_alloc_context();
  if (m_format == nullptr) return "out of memory";
  m_format->pb = m_io;
  m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
  return openWith(nullptr);
}

std::string MovieDemuxer::openWith(const char* path) {
  quietLibraryLog();
  if (m_format == nullptr) m_format = MovieLibraries().avformat_alloc_context();
  if (m_format == nullptr) return "out of memory";
  AVDictionary* options = nullptr;
  MovieLibraries().av_dict_set(&options, "format_whitelist", kMovieFormats, 0);
  // A path is a local file, never a network address or another of the library's protocols.
  if (path != nullptr) MovieLibraries().av_dict_set(&options, "protocol_whitelist", "file", 0);
  int result = MovieLibraries().avformat_open_input(&m_format, path, nullptr, &options);
  MovieLibraries().av_dict_free(&options);
  // A failed open frees the context (not a custom reading context).
  if (result < 0) return "not a movie file (" + libraryError(result) + ")";
  result = MovieLibraries().avformat_find_stream_info(m_format, nullptr);
  if (result < 0) return "the movie's tracks cannot be read (" + libraryError(result) + ")";
  return {};
}

int MovieDemuxer::MemorySource::Read(void* opaque, std::uint8_t* buffer, int count) {
  auto* source = static_cast<MemorySource*>(opaque);
  const std::size_t left = source->size - source->position;
  if (left == 0) return AVERROR_EOF;
  const std::size_t n = std::min(left, std::size_t(std::max(count, 0)));
  std::memcpy(buffer, source->data + source->position, n);
  source->position += n;
  return int(n);
}

std::int64_t MovieDemuxer::MemorySource::Seek(void* opaque, std::int64_t offset, int whence) {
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

// FFmpeg reports its own errors on standard error; warnings about damaged input stay quiet.
void MovieDemuxer::quietLibraryLog() {
  static const bool quiet = [] {
    if (MovieLibraries().av_log_get_level() > AV_LOG_ERROR) MovieLibraries().av_log_set_level(AV_LOG_ERROR);
    return true;
  }();
  (void)quiet;
}

std::string MovieDemuxer::libraryError(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  MovieLibraries().av_strerror(error, text, sizeof text);
  return text;
}

bool MovieDemuxer::isVideoTrack(const AVStream* stream) {
  return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

std::string MovieDemuxer::checkFrameSize(int width, int height, std::uint64_t cap) {
  if (width <= 0 || height <= 0) return "the video track has no frame size";
  if (std::uint64_t(width) > CImage::kMaximumSide || std::uint64_t(height) > CImage::kMaximumSide ||
      std::uint64_t(width) * std::uint64_t(height) > cap)
    return "the frame size " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
  return {};
}

CAffineTransform MovieDemuxer::displayTransform(const AVStream* stream) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  size_t size = 0;
  const std::uint8_t* data = MovieLibraries().av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
#pragma GCC diagnostic pop
  if (data == nullptr || size < 9 * sizeof(std::int32_t)) return CAffineTransform::Identity();
  // The movie's fixed-point form (16.16), rows (a, b, u), (c, d, v), (tx, ty, w).
  std::int32_t matrix[9];
  std::memcpy(matrix, data, sizeof matrix);
  const auto value = [](std::int32_t v) { return double(v) / 65536.0; };
  return {value(matrix[0]), value(matrix[1]), value(matrix[3]), value(matrix[4]), value(matrix[6]), value(matrix[7])};
}

double MovieDemuxer::frameRate(const AVStream* stream) {
  for (const AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
    if (rate.num > 0 && rate.den > 0) return av_q2d(rate);
  return 0.0;
}

std::string MovieDemuxer::checkIndexedSamples(AVFormatContext* format) {
  const std::int64_t fileSize = format->pb != nullptr ? MovieLibraries().avio_size(format->pb) : -1;
  if (fileSize <= 0) return {};
  std::int64_t end = 0;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    AVStream* stream = format->streams[i];
    const int count = MovieLibraries().avformat_index_get_entries_count(stream);
    for (int n = count - 1; n >= 0 && n >= count - 16; --n)
      if (const AVIndexEntry* entry = MovieLibraries().avformat_index_get_entry(stream, n))
        end = std::max(end, entry->pos + std::int64_t(entry->size));
  }
  if (end <= fileSize) return {};
  return "the file is cut short (" + std::to_string(fileSize) + " bytes of " + std::to_string(end) + ")";
}

std::string MovieDemuxer::openDecoder(const AVStream* stream, std::uint64_t cap, int threads,
                                      AVCodecContext** decoder) {
  const AVCodec* codec = MovieLibraries().avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr)
    return std::string("no decoder for the format ") + MovieLibraries().avcodec_get_name(stream->codecpar->codec_id);
  *decoder = MovieLibraries().avcodec_alloc_context3(codec);
  if (*decoder == nullptr) return "out of memory";
  int result = MovieLibraries().avcodec_parameters_to_context(*decoder, stream->codecpar);
  (*decoder)->pkt_timebase = stream->time_base;
  if (threads > 0) (*decoder)->thread_count = threads;
  // With room for the padding to whole blocks that decoders add to small frames.
  if (cap > 0) (*decoder)->max_pixels = std::int64_t(cap) * 2 + 65536;
  if (result >= 0) result = MovieLibraries().avcodec_open2(*decoder, codec, nullptr);
  if (result < 0) return "the decoder does not open (" + libraryError(result) + ")";
  return {};
}
