#include "app/media/VideoAssetReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>

#include "app/media/MovieDemuxer.h"
#include "foundation/CLog.h"
#include "foundation/CMovieAtoms.h"
#include "foundation/QVMovieLibraries.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::CLog;
using QV::Foundation::CMovieAtoms;
using QV::Foundation::QVMetadataItem;
using QV::Foundation::QVMetadataSample;
using QV::Foundation::MovieLibraries;
using QV::Foundation::QVAudioSample;
using QV::Foundation::QVRecorderTime;

struct VideoAssetReader::sState {
  // One decoded track: its stream, its decoder and the packets read for it and not yet decoded.
  struct Track {
    int index = -1;
    AVCodecContext* decoder = nullptr;
    std::deque<AVPacket*> queue;
    bool flushed = false;
    bool ended = false;

    ~Track() {
      for (AVPacket* packet : queue) MovieLibraries().av_packet_free(&packet);
      MovieLibraries().avcodec_free_context(&decoder);
    }
    bool active() const { return index >= 0 && !ended; }
  };

  MovieDemuxer demuxer;
  // Where the movie's bytes are, for what is read of its boxes beside the demuxer: a path, or bytes in memory.
  std::string path;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  Track video;
  Track audio;
  // The timed-metadata track (its packets are not decoded) and the key table its samples name.
  Track metadata;
  QV::Foundation::CTimedMetadataKeys metadataKeys;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  int width = 0;
  int height = 0;
  std::uint64_t cap = 0;
  CAffineTransform transform;
  double frameRate = 0.0;
  double duration = 0.0;
  AVRational videoTimeBase{1, 1};
  std::int64_t lastVideoTicks = std::numeric_limits<std::int64_t>::min();
  // Which video track is read: -1 the movie's main one, else the number among its video tracks.
  int wantedVideoTrack = -1;
  AVPixelFormat outputFormat = AV_PIX_FMT_BGRA;
  // Reading from a start: the start in the track's ticks and whether frames before it are still passed
  // over; the last of those (the one that covers the start) is held, and the first frame after the start
  // waits while the held one is handed out.
  std::int64_t startTicks = 0;
  bool skipping = false;
  AVFrame* held = nullptr;
  std::int64_t heldTicks = 0;
  bool holding = false;
  AVFrame* waiting = nullptr;
  std::int64_t waitingTicks = 0;
  bool hasWaiting = false;
  int outputChannels = 0;
  int sampleRate = 0;
  // The sound's coding as its packets pass through, made at the first packet.
  std::shared_ptr<const QV::Foundation::QVAudioPacketFormat> packetFormat;
  bool cancelled = false;
  std::string error;

  ~sState() {
    MovieLibraries().swr_free(&resampler);
    MovieLibraries().sws_freeContext(scaler);
    MovieLibraries().av_frame_free(&waiting);
    MovieLibraries().av_frame_free(&held);
    MovieLibraries().av_frame_free(&frame);
    MovieLibraries().av_packet_free(&packet);
  }

  bool failed() const { return !error.empty(); }
  bool fail(const std::string& reason) {
    if (error.empty()) {
      error = reason;
      CLog::Line("VideoAssetReader: " + reason + "; reading stops");
    }
    video.ended = audio.ended = metadata.ended = true;
    return false;
  }

  // The next packet of the track (owned by the caller), or null at the end of the file or on failure.
  AVPacket* nextPacket(Track& track) {
    if (!track.queue.empty()) {
      AVPacket* queued = track.queue.front();
      track.queue.pop_front();
      return queued;
    }
    for (;;) {
      const int result = MovieLibraries().av_read_frame(demuxer.format(), packet);
      if (result == AVERROR_EOF) return nullptr;
      if (result < 0) {
        fail("the movie's packets cannot be read (" + MovieDemuxer::libraryError(result) + ")");
        return nullptr;
      }
      if (packet->stream_index == track.index) {
        AVPacket* taken = MovieLibraries().av_packet_clone(packet);
        MovieLibraries().av_packet_unref(packet);
        if (taken == nullptr) fail("out of memory");
        return taken;
      }
      // A packet of another track being read waits until that track asks for it.
      for (Track* other : {&video, &audio, &metadata}) {
        if (other == &track || packet->stream_index != other->index || !other->active()) continue;
        if (other->queue.size() >= kMaximumQueuedPackets) {
          MovieLibraries().av_packet_unref(packet);
          fail("the movie's tracks lie too far apart to be read together");
          return nullptr;
        }
        AVPacket* kept = MovieLibraries().av_packet_clone(packet);
        if (kept == nullptr) {
          MovieLibraries().av_packet_unref(packet);
          fail("out of memory");
          return nullptr;
        }
        other->queue.push_back(kept);
      }
      MovieLibraries().av_packet_unref(packet);
    }
  }

  // A packet passed on as it is coded, with its presentation time and duration in the track's time base.
  struct PacketFree {
    void operator()(AVPacket* packet) const { MovieLibraries().av_packet_free(&packet); }
  };
  struct TimedPacket {
    std::unique_ptr<AVPacket, PacketFree> packet;
    QVRecorderTime time;
    QVRecorderTime duration;
  };
  // The next packet of the track that has a time (its pts, else its dts): packets without one, and empty
  // ones unless keepEmpty, are passed over. No packet at the end of the track or on failure (a time base or
  // a time out of range, named after what).
  TimedPacket nextTimedPacket(Track& track, AVRational base, bool keepEmpty, const std::string& what) {
    TimedPacket timed;
    if (base.num <= 0 || base.den <= 0) {
      fail("the " + what + "s have no time base");
      return timed;
    }
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max() / base.num;
    for (;;) {
      timed.packet.reset(nextPacket(track));
      if (timed.packet == nullptr) {
        track.ended = true;
        return timed;
      }
      const AVPacket& packet = *timed.packet;
      const std::int64_t pts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
      if (pts == AV_NOPTS_VALUE || (!keepEmpty && packet.size <= 0)) continue;
      if (std::abs(pts) > limit || packet.duration < 0 || packet.duration > limit) {
        timed.packet.reset();
        fail("a " + what + "'s time is out of range");
        return timed;
      }
      timed.time = QVRecorderTime::Make(pts * base.num, base.den);
      timed.duration = QVRecorderTime::Make(packet.duration * base.num, base.den);
      return timed;
    }
  }

  // The presentation time of the decoded frame in the track's ticks; a frame without one follows the last by
  // one tick.
  std::int64_t ticksOf(const AVFrame* decoded) {
    std::int64_t ticks = decoded->best_effort_timestamp;
    if (ticks == AV_NOPTS_VALUE)
      ticks = lastVideoTicks == std::numeric_limits<std::int64_t>::min() ? 0 : lastVideoTicks + 1;
    lastVideoTicks = ticks;
    return ticks;
  }

  // The next video frame to hand out, in frame, with its ticks: true, or false at the end or on failure.
  // Frames before the start are passed over, the one that covers it coming first.
  bool nextVideoFrame(std::int64_t& ticks) {
    if (cancelled || failed()) return false;
    if (hasWaiting) {
      hasWaiting = false;
      MovieLibraries().av_frame_move_ref(frame, waiting);
      ticks = waitingTicks;
      return true;
    }
    for (;;) {
      const int got = nextFrame(video, "frames");
      if (got < 0) return false;
      if (got == 0) {
        // Every frame began before the start: the last one covers it.
        if (!holding || cancelled) return false;
        holding = skipping = false;
        MovieLibraries().av_frame_move_ref(frame, held);
        ticks = heldTicks;
        return true;
      }
      ticks = ticksOf(frame);
      if (!skipping) return true;
      if (ticks <= startTicks) {
        MovieLibraries().av_frame_unref(held);
        MovieLibraries().av_frame_move_ref(held, frame);
        heldTicks = ticks;
        holding = true;
        continue;
      }
      skipping = false;
      if (!holding) return true;
      holding = false;
      MovieLibraries().av_frame_move_ref(waiting, frame);
      waitingTicks = ticks;
      hasWaiting = true;
      MovieLibraries().av_frame_move_ref(frame, held);
      ticks = heldTicks;
      return true;
    }
  }

  // The next decoded frame of the track in frame: 1, 0 at the end, -1 on failure.
  int nextFrame(Track& track, const char* what) {
    if (!track.active() || cancelled) return failed() ? -1 : 0;
    for (;;) {
      int result = MovieLibraries().avcodec_receive_frame(track.decoder, frame);
      if (result == 0) return 1;
      if (result == AVERROR_EOF || (result == AVERROR(EAGAIN) && track.flushed)) {
        track.ended = true;
        return 0;
      }
      if (result != AVERROR(EAGAIN)) {
        fail(std::string("the movie's ") + what + " cannot be decoded (" + MovieDemuxer::libraryError(result) + ")");
        return -1;
      }
      AVPacket* next = nextPacket(track);
      if (failed()) return -1;
      if (next == nullptr) {
        MovieLibraries().avcodec_send_packet(track.decoder, nullptr);
        track.flushed = true;
        continue;
      }
      result = MovieLibraries().avcodec_send_packet(track.decoder, next);
      MovieLibraries().av_packet_free(&next);
      if (result < 0 && result != AVERROR(EAGAIN)) {
        fail(std::string("the movie's ") + what + " cannot be decoded (" + MovieDemuxer::libraryError(result) + ")");
        return -1;
      }
    }
  }
};

VideoAssetReader::VideoAssetReader(std::unique_ptr<sState> state) : m_state(std::move(state)) {}
VideoAssetReader::~VideoAssetReader() = default;

namespace {

// Sets the reader's tracks up on an opened demuxer; empty text when it can read.
template <typename State>
std::string Prepare(State& s, bool readSound, std::uint64_t cap) {
  AVFormatContext* format = s.demuxer.format();
  if (std::string problem = MovieDemuxer::checkIndexedSamples(format); !problem.empty()) return problem;
  int videoIndex = -1;
  if (s.wantedVideoTrack >= 0) {
    int seen = 0;
    for (unsigned i = 0; i < format->nb_streams && videoIndex < 0; ++i)
      if (MovieDemuxer::isVideoTrack(format->streams[i]) && seen++ == s.wantedVideoTrack) videoIndex = int(i);
    if (videoIndex < 0) return "the movie has no video track " + std::to_string(s.wantedVideoTrack);
  } else {
    videoIndex = MovieLibraries().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  }
  if (videoIndex < 0 || !MovieDemuxer::isVideoTrack(format->streams[videoIndex])) return "the movie has no video track";
  const AVStream* stream = format->streams[videoIndex];
  s.width = stream->codecpar->width;
  s.height = stream->codecpar->height;
  if (std::string problem = MovieDemuxer::checkFrameSize(s.width, s.height, cap); !problem.empty()) return problem;
  if (stream->time_base.num <= 0 || stream->time_base.den <= 0) return "the video track has no time base";
  if (std::string problem = MovieDemuxer::openDecoder(stream, cap, 0, &s.video.decoder); !problem.empty())
    return "video: " + problem;
  s.video.index = videoIndex;
  s.videoTimeBase = stream->time_base;
  s.transform = MovieDemuxer::displayTransform(stream);
  s.frameRate = MovieDemuxer::frameRate(stream);
  if (format->duration > 0) s.duration = double(format->duration) / AV_TIME_BASE;

  if (readSound) {
    const int audioIndex = MovieLibraries().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    if (audioIndex >= 0) {
      const AVStream* sound = format->streams[audioIndex];
      AVCodecContext* decoder = nullptr;
      const std::string problem = MovieDemuxer::openDecoder(sound, 0, 0, &decoder);
      const int channels = decoder != nullptr ? decoder->ch_layout.nb_channels : 0;
      if (problem.empty() && channels > 0 && decoder->sample_rate > 0) {
        s.audio.index = audioIndex;
        s.audio.decoder = decoder;
        s.outputChannels = std::min(channels, 2);
        s.sampleRate = decoder->sample_rate;
      } else {
        // The picture is still painted; the sound is left out.
        CLog::Line("VideoAssetReader: the movie's sound cannot be decoded (" +
                   (problem.empty() ? std::string("no channels or rate") : problem) + "); it is left out");
        MovieLibraries().avcodec_free_context(&decoder);
      }
    }
  }
  if (!readSound) {
    // Packets of the other streams are not even read.
    for (unsigned i = 0; i < format->nb_streams; ++i)
      if (int(i) != videoIndex) format->streams[i]->discard = AVDISCARD_ALL;
  }
  s.packet = MovieLibraries().av_packet_alloc();
  s.frame = MovieLibraries().av_frame_alloc();
  s.held = MovieLibraries().av_frame_alloc();
  s.waiting = MovieLibraries().av_frame_alloc();
  if (s.packet == nullptr || s.frame == nullptr || s.held == nullptr || s.waiting == nullptr) return "out of memory";
  return {};
}

template <typename Opener>
std::unique_ptr<VideoAssetReader::sState> OpenState(const Opener& opener, const std::string& source, bool readSound,
                                                    std::string* error, std::uint64_t cap, int videoTrack = -1) {
  auto state = std::make_unique<VideoAssetReader::sState>();
  state->cap = std::min(cap, VideoFileReader::kMaximumFramePixels);
  state->wantedVideoTrack = videoTrack;
  std::string reason = opener(state->demuxer);
  if (reason.empty()) reason = Prepare(*state, readSound, state->cap);
  if (reason.empty()) return state;
  const std::string line = "Could not read the movie " + source + ": " + reason;
  CLog::Line(line);
  if (error != nullptr) *error = line;
  return nullptr;
}

}  // namespace

std::unique_ptr<VideoAssetReader> VideoAssetReader::open(const std::string& path, bool readSound, std::string* error,
                                                         std::uint64_t maximumPixelCount) {
  auto state = OpenState([&](MovieDemuxer& demuxer) { return demuxer.open(path); }, "\"" + path + "\"", readSound,
                         error, maximumPixelCount);
  if (state == nullptr) return nullptr;
  state->path = path;
  return std::unique_ptr<VideoAssetReader>(new VideoAssetReader(std::move(state)));
}

std::unique_ptr<VideoAssetReader> VideoAssetReader::open(const std::uint8_t* data, std::size_t size, bool readSound,
                                                         std::string* error, std::uint64_t maximumPixelCount) {
  auto state = OpenState([&](MovieDemuxer& demuxer) { return demuxer.open(data, size); },
                         "from " + std::to_string(size) + " bytes in memory", readSound, error, maximumPixelCount);
  if (state == nullptr) return nullptr;
  state->data = data;
  state->size = size;
  return std::unique_ptr<VideoAssetReader>(new VideoAssetReader(std::move(state)));
}

std::unique_ptr<VideoAssetReader> VideoAssetReader::openVideoTrack(const std::string& path, int videoTrack,
                                                                   CMTime start, PixelOrder order, std::string* error) {
  const std::string source = "\"" + path + "\"";
  if (videoTrack < 0) {
    const std::string line = "Could not read the movie " + source + ": there is no video track " +
                             std::to_string(videoTrack);
    CLog::Line(line);
    if (error != nullptr) *error = line;
    return nullptr;
  }
  auto state = OpenState([&](MovieDemuxer& demuxer) { return demuxer.open(path); }, source, false, error,
                         VideoFileReader::kMaximumFramePixels, videoTrack);
  if (state == nullptr) return nullptr;
  sState& s = *state;
  s.outputFormat = order == PixelOrder::RedFirst ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA;
  if (start.IsValid() && start.value > 0 && start.timescale > 0) {
    s.startTicks = MovieLibraries().av_rescale_q(start.value, AVRational{1, start.timescale}, s.videoTimeBase);
    s.skipping = true;
    // From the key frame before the start; where the file cannot seek, from the beginning.
    if (MovieLibraries().av_seek_frame(s.demuxer.format(), s.video.index, s.startTicks, AVSEEK_FLAG_BACKWARD) >= 0)
      MovieLibraries().avcodec_flush_buffers(s.video.decoder);
  }
  return std::unique_ptr<VideoAssetReader>(new VideoAssetReader(std::move(state)));
}

int VideoAssetReader::width() const { return m_state->width; }
int VideoAssetReader::height() const { return m_state->height; }
const CAffineTransform& VideoAssetReader::preferredTransform() const { return m_state->transform; }
double VideoAssetReader::nominalFrameRate() const { return m_state->frameRate; }
double VideoAssetReader::duration() const { return m_state->duration; }
std::int32_t VideoAssetReader::timescale() const { return m_state->videoTimeBase.den; }
bool VideoAssetReader::hasAudio() const { return m_state->audio.index >= 0; }
bool VideoAssetReader::failed() const { return m_state->failed(); }
const std::string& VideoAssetReader::error() const { return m_state->error; }

void VideoAssetReader::cancelReading() {
  m_state->cancelled = true;
  m_state->video.ended = m_state->audio.ended = m_state->metadata.ended = true;
}

void VideoAssetReader::leaveVideoTrack() {
  sState& s = *m_state;
  s.video.ended = true;
  for (AVPacket* packet : s.video.queue) MovieLibraries().av_packet_free(&packet);
  s.video.queue.clear();
  if (s.video.index >= 0) s.demuxer.format()->streams[s.video.index]->discard = AVDISCARD_ALL;
}

bool VideoAssetReader::copyNextVideoFrame(Frame& out) {
  sState& s = *m_state;
  std::int64_t ticks = 0;
  if (!s.nextVideoFrame(ticks)) return false;
  AVFrame* frame = s.frame;
  struct Unref {
    AVFrame* frame;
    ~Unref() { MovieLibraries().av_frame_unref(frame); }
  } unref{frame};
  if (std::string problem = MovieDemuxer::checkFrameSize(frame->width, frame->height, s.cap); !problem.empty())
    return s.fail(problem);
  // Every frame is given at the track's size, whatever size a later frame claims.
  s.scaler =
      MovieLibraries().sws_getCachedContext(s.scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                            s.width, s.height, s.outputFormat, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (s.scaler == nullptr) return s.fail("a frame's pixel format cannot be converted");
  // The frame's own matrix and range (the application's movies are BT.709; older ones BT.601).
  const int matrix = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
  const int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
  int* inverse = nullptr;
  int* table = nullptr;
  int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
  if (MovieLibraries().sws_getColorspaceDetails(s.scaler, &inverse, &sourceRange, &table, &destinationRange,
                                                &brightness, &contrast, &saturation) >= 0)
    MovieLibraries().sws_setColorspaceDetails(s.scaler, MovieLibraries().sws_getCoefficients(matrix), fullRange, table,
                                              1, brightness, contrast, saturation);
  out.width = s.width;
  out.height = s.height;
  out.bytesPerRow = std::size_t(s.width) * 4;
  out.pixels.resize(out.bytesPerRow * std::size_t(s.height));
  std::uint8_t* destination[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
  const int stride[4] = {int(out.bytesPerRow), 0, 0, 0};
  if (MovieLibraries().sws_scale(s.scaler, frame->data, frame->linesize, 0, frame->height, destination, stride) !=
      s.height)
    return s.fail("a frame's pixels cannot be converted");
  const AVRational base = s.videoTimeBase;
  // value / timescale seconds with value = ticks × num: exact, in the track's own scale.
  if (base.num != 1 && std::abs(ticks) > std::numeric_limits<std::int64_t>::max() / base.num)
    return s.fail("a frame's time is out of range");
  out.time = CMTime::Make(ticks * base.num, base.den);
  return true;
}

bool VideoAssetReader::soundPassesThrough() const {
  const sState& s = *m_state;
  if (s.audio.index < 0) return false;
  const AVCodecParameters* p = s.demuxer.format()->streams[s.audio.index]->codecpar;
  return QV::Foundation::CMovieFile::CanKeepAudio(MovieLibraries().avcodec_get_name(p->codec_id));
}

bool VideoAssetReader::copyNextAudioPacket(QVAudioSample& out) {
  sState& s = *m_state;
  if (s.audio.index < 0 || !s.audio.active() || s.cancelled || s.failed()) return false;
  const AVStream* stream = s.demuxer.format()->streams[s.audio.index];
  if (s.packetFormat == nullptr) {
    const AVCodecParameters& p = *stream->codecpar;
    auto coded = std::make_shared<QV::Foundation::QVAudioPacketFormat>();
    coded->codec = MovieLibraries().avcodec_get_name(p.codec_id);
    coded->sampleRate = p.sample_rate;
    coded->channels = p.ch_layout.nb_channels;
    coded->frameSize = p.frame_size;
    coded->blockAlign = p.block_align;
    coded->bitsPerCodedSample = p.bits_per_coded_sample;
    coded->bitRate = p.bit_rate;
    if (p.extradata != nullptr && p.extradata_size > 0) coded->extradata.assign(p.extradata, p.extradata + p.extradata_size);
    s.packetFormat = std::move(coded);
  }
  const sState::TimedPacket packet = s.nextTimedPacket(s.audio, stream->time_base, false, "sound packet");
  if (packet.packet == nullptr) return false;
  out.samples.clear();
  out.channels = s.packetFormat->channels;
  out.sampleRate = s.packetFormat->sampleRate;
  out.packetFormat = s.packetFormat;
  out.packet.assign(packet.packet->data, packet.packet->data + packet.packet->size);
  out.presentationTime = packet.time;
  out.duration = packet.duration;
  return true;
}

bool VideoAssetReader::copyNextAudioSample(QVAudioSample& out) {
  sState& s = *m_state;
  for (;;) {
    const int got = s.nextFrame(s.audio, "sound");
    if (got <= 0) return false;
    AVFrame* frame = s.frame;
    struct Unref {
      AVFrame* frame;
      ~Unref() { MovieLibraries().av_frame_unref(frame); }
    } unref{frame};
    if (frame->nb_samples <= 0) continue;
    if (frame->sample_rate != s.sampleRate || frame->ch_layout.nb_channels <= 0)
      return s.fail("the sound changes its rate or loses its channels");
    if (s.resampler == nullptr) {
      AVChannelLayout layout;
      MovieLibraries().av_channel_layout_default(&layout, s.outputChannels);
      const int result = MovieLibraries().swr_alloc_set_opts2(&s.resampler, &layout, AV_SAMPLE_FMT_FLT, s.sampleRate,
                                                              &frame->ch_layout, AVSampleFormat(frame->format),
                                                              frame->sample_rate, 0, nullptr);
      MovieLibraries().av_channel_layout_uninit(&layout);
      if (result < 0 || MovieLibraries().swr_init(s.resampler) < 0)
        return s.fail("the sound cannot be converted to float samples");
    }
    out.channels = s.outputChannels;
    out.sampleRate = s.sampleRate;
    out.samples.resize(std::size_t(frame->nb_samples) * std::size_t(s.outputChannels));
    auto* destination = reinterpret_cast<std::uint8_t*>(out.samples.data());
    const int converted = MovieLibraries().swr_convert(
        s.resampler, &destination, frame->nb_samples,
        const_cast<const std::uint8_t**>(reinterpret_cast<std::uint8_t**>(frame->extended_data)), frame->nb_samples);
    if (converted < 0) return s.fail("the sound cannot be converted to float samples");
    out.samples.resize(std::size_t(converted) * std::size_t(s.outputChannels));
    const AVRational base = s.demuxer.format()->streams[s.audio.index]->time_base;
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = 0;
    out.presentationTime =
        QVRecorderTime::Make(MovieLibraries().av_rescale_q(pts, base, AVRational{1, s.sampleRate}), s.sampleRate);
    if (converted == 0) continue;
    return true;
  }
}

bool VideoAssetReader::readTimedMetadata(std::string* error) {
  sState& s = *m_state;
  if (error != nullptr) error->clear();
  if (s.metadata.index >= 0) return true;
  AVFormatContext* format = s.demuxer.format();
  // The last timed-metadata track is the one read.
  int index = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* p = format->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_DATA && p->codec_tag == MKTAG('m', 'e', 'b', 'x')) index = int(i);
  }
  if (index < 0) return false;
  // FFmpeg passes over the key table in the track's sample description: it is read from the movie's index.
  std::string why;
  std::vector<std::uint8_t> moov, entry;
  QV::Foundation::CTimedMetadataKeys keys;
  const bool read = (s.data != nullptr ? CMovieAtoms::ReadMovieBox(s.data, s.size, moov, &why)
                                       : CMovieAtoms::ReadMovieBox(s.path, moov, &why)) &&
                    CMovieAtoms::TrackSampleEntry(moov.data(), moov.size(), std::uint32_t(format->streams[index]->id),
                                                  entry, &why) &&
                    CMovieAtoms::ReadMetadataSampleEntry(entry.data(), entry.size(), keys, &why);
  if (!read) {
    const std::string line = "the movie's timed-metadata track has no readable key table (" + why + "); it is left out";
    CLog::Line("VideoAssetReader: " + line);
    if (error != nullptr) *error = line;
    return false;
  }
  s.metadataKeys = std::move(keys);
  s.metadata.index = index;
  format->streams[index]->discard = AVDISCARD_DEFAULT;
  return true;
}

bool VideoAssetReader::hasMetadata() const { return m_state->metadata.index >= 0; }

const QV::Foundation::CTimedMetadataKeys& VideoAssetReader::metadataKeys() const { return m_state->metadataKeys; }

bool VideoAssetReader::copyNextMetadataSample(QVMetadataSample& out) {
  sState& s = *m_state;
  if (s.metadata.index < 0 || !s.metadata.active() || s.cancelled || s.failed()) return false;
  const AVStream* stream = s.demuxer.format()->streams[s.metadata.index];
  // An empty sample (no item holds from its time on) is passed over: the movie writer cannot write one.
  const sState::TimedPacket packet = s.nextTimedPacket(s.metadata, stream->time_base, false, "timed-metadata sample");
  if (packet.packet == nullptr) return false;
  std::vector<QVMetadataItem> items;
  std::string why;
  if (!CMovieAtoms::ReadMetadataSample(packet.packet->data, std::size_t(std::max(packet.packet->size, 0)), s.metadataKeys,
                                       items, &why))
    return s.fail("a timed-metadata sample is damaged (" + why + ")");
  out.items = std::move(items);
  out.presentationTime = packet.time;
  out.duration = packet.duration;
  return true;
}
