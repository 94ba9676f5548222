#include "app/media/VideoFileReader.h"

#include "app/media/MovieDemuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/CLog.h"
#include "foundation/QVMovieLibraries.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::CImage;
using QV::Foundation::CLog;
using QV::Foundation::MovieLibraries;

namespace {

// A movie whose first frame has not come after this many packets of its track is taken as broken.
constexpr int kMaximumPacketsForFirstFrame = 512;


std::uint64_t Cap(std::uint64_t requested) { return std::min(requested, VideoFileReader::kMaximumFramePixels); }

std::optional<VideoFileReader::Facts> ReadFacts(MovieDemuxer& movie, std::string* reason, std::uint64_t cap) {
  AVFormatContext* format = movie.format();
  if (std::string problem = MovieDemuxer::checkIndexedSamples(format); !problem.empty()) {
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
    if (!MovieDemuxer::isVideoTrack(stream)) continue;
    const int width = stream->codecpar->width;
    const int height = stream->codecpar->height;
    if (std::string problem = MovieDemuxer::checkFrameSize(width, height, cap); !problem.empty()) {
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
    track.preferredTransform = MovieDemuxer::displayTransform(stream);
    track.nominalFrameRate = MovieDemuxer::frameRate(stream);
    facts.videoTracks.push_back(track);
  }
  return facts;
}

// Decodes the first frame of the first video track into RGBA bytes.
CImage DecodeFirstFrame(MovieDemuxer& movie, std::string* reason, std::uint64_t cap) {
  AVFormatContext* format = movie.format();
  if (std::string problem = MovieDemuxer::checkIndexedSamples(format); !problem.empty()) {
    *reason = problem;
    return {};
  }
  const int index = MovieLibraries().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0 || !MovieDemuxer::isVideoTrack(format->streams[index])) {
    *reason = "the movie has no video track";
    return {};
  }
  const AVStream* stream = format->streams[index];
  if (std::string problem = MovieDemuxer::checkFrameSize(stream->codecpar->width, stream->codecpar->height, cap);
      !problem.empty()) {
    *reason = problem;
    return {};
  }

  struct Decoding {
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    ~Decoding() {
      MovieLibraries().sws_freeContext(scaler);
      MovieLibraries().av_frame_free(&frame);
      MovieLibraries().av_packet_free(&packet);
      MovieLibraries().avcodec_free_context(&context);
    }
  } d;
  d.packet = MovieLibraries().av_packet_alloc();
  d.frame = MovieLibraries().av_frame_alloc();
  if (d.packet == nullptr || d.frame == nullptr) {
    *reason = "out of memory";
    return {};
  }
  // One thread: the first frame comes out of the first packets, without frame-threading delay. The frame
  // is checked against the cap exactly below.
  if (std::string problem = MovieDemuxer::openDecoder(stream, cap, 1, &d.context); !problem.empty()) {
    *reason = problem;
    return {};
  }

  bool decoded = false;
  bool flushing = false;
  int packets = 0;
  while (!decoded) {
    int result = MovieLibraries().avcodec_receive_frame(d.context, d.frame);
    if (result == 0) {
      decoded = true;
      break;
    }
    if (result == AVERROR_EOF) break;
    if (result != AVERROR(EAGAIN)) {
      *reason = "the first frame cannot be decoded (" + MovieDemuxer::libraryError(result) + ")";
      return {};
    }
    if (flushing) break;
    // Feed the next packet of the track; the end of the file flushes the decoder.
    result = MovieLibraries().av_read_frame(format, d.packet);
    if (result < 0) {
      flushing = true;
      MovieLibraries().avcodec_send_packet(d.context, nullptr);
      continue;
    }
    if (d.packet->stream_index == index) {
      if (++packets > kMaximumPacketsForFirstFrame) {
        MovieLibraries().av_packet_unref(d.packet);
        break;
      }
      // A damaged packet is skipped; the decoder may still find a frame in the next ones.
      result = MovieLibraries().avcodec_send_packet(d.context, d.packet);
      if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA) {
        MovieLibraries().av_packet_unref(d.packet);
        *reason = "the movie's frames cannot be decoded (" + MovieDemuxer::libraryError(result) + ")";
        return {};
      }
    }
    MovieLibraries().av_packet_unref(d.packet);
  }
  if (!decoded) {
    *reason = "the movie has no frame that can be decoded";
    return {};
  }

  const AVFrame* frame = d.frame;
  if (std::string problem = MovieDemuxer::checkFrameSize(frame->width, frame->height, cap); !problem.empty()) {
    *reason = problem;
    return {};
  }
  d.scaler = MovieLibraries().sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                             frame->height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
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
  if (MovieLibraries().sws_scale(d.scaler, frame->data, frame->linesize, 0, frame->height, destination,
                                 destinationStride) != frame->height) {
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
  MovieDemuxer movie;
  std::string reason = movie.open(path);
  std::optional<Facts> facts;
  if (reason.empty()) facts = ReadFacts(movie, &reason, Cap(maximumPixelCount));
  if (!facts) Report("Could not read the movie", "\"" + path + "\"", reason, error);
  return facts;
}

std::optional<VideoFileReader::Facts> VideoFileReader::readFacts(const std::uint8_t* data, std::size_t size,
                                                                 std::string* error, std::uint64_t maximumPixelCount) {
  MovieDemuxer movie;
  std::string reason = movie.open(data, size);
  std::optional<Facts> facts;
  if (reason.empty()) facts = ReadFacts(movie, &reason, Cap(maximumPixelCount));
  if (!facts) Report("Could not read the movie", MemoryName(size), reason, error);
  return facts;
}

CImage VideoFileReader::firstFrame(const std::string& path, std::string* error, std::uint64_t maximumPixelCount) {
  MovieDemuxer movie;
  std::string reason = movie.open(path);
  CImage image;
  if (reason.empty()) image = DecodeFirstFrame(movie, &reason, Cap(maximumPixelCount));
  if (image.Empty()) Report("Could not read the first frame of the movie", "\"" + path + "\"", reason, error);
  return image;
}

CImage VideoFileReader::firstFrame(const std::uint8_t* data, std::size_t size, std::string* error,
                                  std::uint64_t maximumPixelCount) {
  MovieDemuxer movie;
  std::string reason = movie.open(data, size);
  CImage image;
  if (reason.empty()) image = DecodeFirstFrame(movie, &reason, Cap(maximumPixelCount));
  if (image.Empty()) Report("Could not read the first frame of the movie", MemoryName(size), reason, error);
  return image;
}
