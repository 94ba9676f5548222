#include "foundation/CMovieFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVMovieLibraries.h"

namespace QV::Foundation {

namespace {

constexpr std::int64_t kAudioBitRatePerChannel = 128000;
constexpr std::int64_t kNoPts = std::numeric_limits<std::int64_t>::min();

// FFmpeg reports its own errors on standard error; its progress and statistics stay quiet.
void QuietLibraryLog() {
  static const bool quiet = [] {
    if (MovieLibraries().av_log_get_level() > AV_LOG_ERROR) MovieLibraries().av_log_set_level(AV_LOG_ERROR);
    return true;
  }();
  (void)quiet;
}

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  MovieLibraries().av_strerror(error, text, sizeof text);
  return text;
}

}  // namespace

struct CMovieFile::sState {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  // The passed-through sound (audio stays null then).
  bool audioPassthrough = false;
  QVAudioPacketFormat audioFormat;
  std::int64_t lastAudioPacketPts = kNoPts;
  // The timed-metadata track and the keys its samples use.
  AVStream* metadataStream = nullptr;
  CTimedMetadataKeys metadataKeys;
  std::int64_t lastMetadataPts = kNoPts;
  std::int64_t metadataSamples = 0;
  SwsContext* scaler = nullptr;
  AVFrame* videoFrame = nullptr;
  AVFrame* audioFrame = nullptr;
  AVPacket* packet = nullptr;
  SwrContext* resampler = nullptr;
  AVAudioFifo* fifo = nullptr;
  int resamplerRate = 0;
  int resamplerChannels = 0;
  std::int64_t audioNextPts = kNoPts;
  std::int64_t lastVideoPts = kNoPts;
  std::int64_t videoFrames = 0;
  // The time between the last two frames (a thirtieth of a second at first): the duration the movie gives
  // a frame whose successor is not known yet, the last one among them.
  std::int64_t videoFrameInterval = 0;
  bool begun = false;
  bool failed = false;
  bool closed = false;
  int sourceWidth = 0;
  int sourceHeight = 0;
  // The part of the source frame that fills the output (its aspect ratio).
  int cropX = 0;
  int cropY = 0;
  int cropWidth = 0;
  int cropHeight = 0;
  std::string path;
  // The movie is written into a new file beside its path, which takes the path's place once the movie is
  // complete and flushed to the disk; a movie given up leaves nothing behind.
  std::unique_ptr<QVAtomicFile> file;
  std::string partialPath;

  ~sState() {
    MovieLibraries().sws_freeContext(scaler);
    MovieLibraries().swr_free(&resampler);
    if (fifo != nullptr) MovieLibraries().av_audio_fifo_free(fifo);
    MovieLibraries().av_frame_free(&videoFrame);
    MovieLibraries().av_frame_free(&audioFrame);
    MovieLibraries().av_packet_free(&packet);
    MovieLibraries().avcodec_free_context(&video);
    MovieLibraries().avcodec_free_context(&audio);
    if (format != nullptr) {
      if (format->pb != nullptr) MovieLibraries().avio_closep(&format->pb);
      MovieLibraries().avformat_free_context(format);
    }
  }
};

std::int64_t CMovieFile::AverageBitRate(int width, int height, int frameRate, double multiplier) {
  const double rate = double(std::int64_t(width) * frameRate * height) * multiplier * 0.61728395061728 + 0.5;
  if (!(rate >= double(kMinBitRate))) return kMinBitRate;
  if (rate >= double(kMaxBitRate)) return kMaxBitRate;
  return std::int64_t(rate);
}

CMovieFile::CMovieFile(std::string owner) : m_owner(std::move(owner)), m_state(std::make_unique<sState>()) {
  QuietLibraryLog();
}

CMovieFile::~CMovieFile() { Close(false); }

bool CMovieFile::Fail(const char* what, int error) {
  if (error != 0)
    CLog::Format("%s: %s (%s)", m_owner.c_str(), what, ErrorText(error).c_str());
  else
    CLog::Format("%s: %s", m_owner.c_str(), what);
  m_state->failed = true;
  return false;
}

bool CMovieFile::Begun() const { return m_state->begun; }
bool CMovieFile::Failed() const { return m_state->failed; }
bool CMovieFile::HasAudio() const { return m_state->audio != nullptr || m_state->audioPassthrough; }
bool CMovieFile::PassesAudioThrough() const { return m_state->audioPassthrough; }
const QVAudioPacketFormat& CMovieFile::AudioPacketFormat() const { return m_state->audioFormat; }
int CMovieFile::AudioSampleRate() const {
  if (m_state->audioPassthrough) return m_state->audioFormat.sampleRate;
  return m_state->audio != nullptr ? m_state->audio->sample_rate : 0;
}
bool CMovieFile::HasMetadata() const { return m_state->metadataStream != nullptr; }
int CMovieFile::MetadataTimeScale() const {
  return m_state->metadataStream != nullptr ? m_state->metadataStream->time_base.den : 0;
}
std::int64_t CMovieFile::MetadataSampleCount() const { return m_state->metadataSamples; }
std::int64_t CMovieFile::VideoFrameCount() const { return m_state->videoFrames; }
std::int64_t CMovieFile::LastVideoPts() const { return m_state->lastVideoPts; }

bool CMovieFile::Open(const std::string& path, const Metadata* metadata) {
  sState& s = *m_state;
  if (s.format != nullptr || s.closed) return Fail("a movie file opens once", 0);
  if (path.empty()) return Fail("no path for the movie", 0);
  s.path = path;
  s.file = std::make_unique<QVAtomicFile>(path);
  if (!s.file->isOpen()) {
    CLog::Format("%s: %s", m_owner.c_str(), s.file->error().c_str());
    return Fail("no partial file can be made beside the movie", 0);
  }
  s.partialPath = s.file->partialPath();
  const AVOutputFormat* container = MovieLibraries().av_guess_format("mov", nullptr, nullptr);
  const int result =
      MovieLibraries().avformat_alloc_output_context2(&s.format, container, nullptr, s.partialPath.c_str());
  if (result < 0 || s.format == nullptr) return Fail("no QuickTime writer", result);
  if (metadata != nullptr)
    for (const auto& [key, value] : *metadata)
      MovieLibraries().av_dict_set(&s.format->metadata, key.c_str(), value.c_str(), 0);
  s.packet = MovieLibraries().av_packet_alloc();
  if (s.packet == nullptr) return Fail("no packet", AVERROR(ENOMEM));
  return true;
}

bool CMovieFile::AddVideo(const sVideoSettings& settings) {
  sState& s = *m_state;
  if (s.format == nullptr || s.begun || s.video != nullptr || s.failed) return Fail("a video track cannot be added now", 0);
  const int width = settings.width & ~1, height = settings.height & ~1;
  if (settings.sourceWidth < 2 || settings.sourceHeight < 2 || settings.sourceWidth > 16384 ||
      settings.sourceHeight > 16384 || width < 2 || height < 2 || width > 16384 || height > 16384 ||
      settings.timeScale <= 0) {
    CLog::Format("%s: refused %d x %d frames encoded at %d x %d, time scale %d", m_owner.c_str(), settings.sourceWidth,
                 settings.sourceHeight, settings.width, settings.height, settings.timeScale);
    return Fail("no video track", 0);
  }
  const AVCodec* codec = nullptr;
  AVPixelFormat pixelFormat = AV_PIX_FMT_YUV420P;
  const bool prores = settings.format == "prores";
  if (settings.format == "hevc") {
    codec = MovieLibraries().avcodec_find_encoder_by_name("libx265");
    if (codec == nullptr) codec = MovieLibraries().avcodec_find_encoder(AV_CODEC_ID_HEVC);
  } else if (prores) {
    codec = MovieLibraries().avcodec_find_encoder_by_name("prores_ks");
    pixelFormat = AV_PIX_FMT_YUV422P10LE;
  } else {
    codec = MovieLibraries().avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) codec = MovieLibraries().avcodec_find_encoder(AV_CODEC_ID_H264);
  }
  if (codec == nullptr) return Fail("no encoder for the movie's video format", 0);
  s.videoStream = MovieLibraries().avformat_new_stream(s.format, nullptr);
  s.video = MovieLibraries().avcodec_alloc_context3(codec);
  if (s.videoStream == nullptr || s.video == nullptr) return Fail("no video track", AVERROR(ENOMEM));
  AVCodecContext& v = *s.video;
  v.width = width;
  v.height = height;
  v.pix_fmt = pixelFormat;
  v.time_base = AVRational{1, settings.timeScale};
  v.sample_aspect_ratio = AVRational{1, 1};
  // sRGB pictures: the BT.709 primaries with the sRGB transfer curve, BT.709 luma and chroma in video range.
  v.color_primaries = AVCOL_PRI_BT709;
  v.color_trc = AVCOL_TRC_IEC61966_2_1;
  v.colorspace = AVCOL_SPC_BT709;
  v.color_range = AVCOL_RANGE_MPEG;
  if (settings.frameRate > 0) v.framerate = AVRational{settings.frameRate, 1};
  if (settings.frameRate != -1 && settings.bitRateMultiplier > 0.0 && !prores) {
    v.bit_rate = AverageBitRate(settings.sourceWidth, settings.sourceHeight, settings.frameRate,
                                settings.bitRateMultiplier);
    if (settings.frameRate > 0) v.gop_size = settings.frameRate;
  }
  const bool x26x = std::strcmp(codec->name, "libx264") == 0 || std::strcmp(codec->name, "libx265") == 0;
  if (x26x) {
    MovieLibraries().av_opt_set(v.priv_data, "preset", "veryfast", 0);
    // Frames produced live are encoded as they come, without waiting for later ones.
    if (settings.realTime) MovieLibraries().av_opt_set(v.priv_data, "tune", "zerolatency", 0);
    if (std::strcmp(codec->name, "libx265") == 0)
      MovieLibraries().av_opt_set(v.priv_data, "x265-params", "log-level=error", 0);
  }
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) v.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result = MovieLibraries().avcodec_open2(s.video, codec, nullptr);
  if (result < 0) return Fail("the video encoder did not open", result);
  result = MovieLibraries().avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
  if (result < 0) return Fail("the video track could not be described", result);
  s.videoStream->time_base = v.time_base;
  if (settings.frameRate > 0) s.videoStream->avg_frame_rate = AVRational{settings.frameRate, 1};
  s.videoFrameInterval = std::max<std::int64_t>(1, settings.timeScale / 30);
  if (settings.transform != nullptr) {
    const CAffineTransform& t = *settings.transform;
    // The display matrix in the movie's own fixed-point form (16.16, the last column 2.30).
    const auto fixed = [](double value) { return std::int32_t(std::lround(value * 65536.0)); };
    const std::int32_t matrix[9] = {fixed(t.a), fixed(t.b), 0, fixed(t.c), fixed(t.d), 0, fixed(t.tx), fixed(t.ty),
                                    1 << 30};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::uint8_t* data =
        MovieLibraries().av_stream_new_side_data(s.videoStream, AV_PKT_DATA_DISPLAYMATRIX, sizeof matrix);
#pragma GCC diagnostic pop
    if (data == nullptr) return Fail("the display transform could not be set", AVERROR(ENOMEM));
    std::memcpy(data, matrix, sizeof matrix);
  }

  s.sourceWidth = settings.sourceWidth;
  s.sourceHeight = settings.sourceHeight;
  const double sourceAspect = double(s.sourceWidth) / double(s.sourceHeight);
  const double outputAspect = double(width) / double(height);
  s.cropWidth = s.sourceWidth;
  s.cropHeight = s.sourceHeight;
  if (sourceAspect > outputAspect)
    s.cropWidth = std::max(1, int(std::lround(double(s.sourceHeight) * outputAspect)));
  else if (sourceAspect < outputAspect)
    s.cropHeight = std::max(1, int(std::lround(double(s.sourceWidth) / outputAspect)));
  s.cropX = (s.sourceWidth - s.cropWidth) / 2;
  s.cropY = (s.sourceHeight - s.cropHeight) / 2;
  s.scaler = MovieLibraries().sws_getContext(s.cropWidth, s.cropHeight, AV_PIX_FMT_BGRA, width, height, pixelFormat,
                                             SWS_BICUBIC, nullptr, nullptr, nullptr);
  s.videoFrame = MovieLibraries().av_frame_alloc();
  if (s.scaler == nullptr || s.videoFrame == nullptr) return Fail("no frame conversion", AVERROR(ENOMEM));
  // Full-range RGB in, BT.709 video-range YUV out, as the track is tagged.
  const int* bt709 = MovieLibraries().sws_getCoefficients(SWS_CS_ITU709);
  MovieLibraries().sws_setColorspaceDetails(s.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  s.videoFrame->format = pixelFormat;
  s.videoFrame->width = width;
  s.videoFrame->height = height;
  s.videoFrame->color_primaries = v.color_primaries;
  s.videoFrame->color_trc = v.color_trc;
  s.videoFrame->colorspace = v.colorspace;
  s.videoFrame->color_range = v.color_range;
  result = MovieLibraries().av_frame_get_buffer(s.videoFrame, 0);
  if (result < 0) return Fail("no frame buffer", result);
  return true;
}

bool CMovieFile::AddAudio(int sampleRate, int channels) {
  sState& s = *m_state;
  if (s.format == nullptr || s.begun || HasAudio() || s.failed) return Fail("an audio track cannot be added now", 0);
  if (sampleRate < 8000 || sampleRate > 96000 || channels < 1 || channels > 8) {
    CLog::Format("%s: refused an audio track of %d channels at %d Hz", m_owner.c_str(), channels, sampleRate);
    return Fail("no audio track", 0);
  }
  const AVCodec* aac = MovieLibraries().avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (aac == nullptr) return Fail("no AAC encoder", 0);
  s.audioStream = MovieLibraries().avformat_new_stream(s.format, nullptr);
  s.audio = MovieLibraries().avcodec_alloc_context3(aac);
  s.audioFrame = MovieLibraries().av_frame_alloc();
  if (s.audioStream == nullptr || s.audio == nullptr || s.audioFrame == nullptr)
    return Fail("no audio track", AVERROR(ENOMEM));
  s.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  s.audio->sample_rate = sampleRate;
  s.audio->bit_rate = kAudioBitRatePerChannel * channels;
  MovieLibraries().av_channel_layout_default(&s.audio->ch_layout, channels);
  s.audio->time_base = AVRational{1, sampleRate};
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result = MovieLibraries().avcodec_open2(s.audio, aac, nullptr);
  if (result < 0) return Fail("the audio encoder did not open", result);
  result = MovieLibraries().avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
  if (result < 0) return Fail("the audio track could not be described", result);
  s.audioStream->time_base = s.audio->time_base;
  s.fifo = MovieLibraries().av_audio_fifo_alloc(s.audio->sample_fmt, channels, 4096);
  if (s.fifo == nullptr) return Fail("no audio queue", AVERROR(ENOMEM));
  return true;
}

bool CMovieFile::CanKeepAudio(const std::string& codec) {
  const AVCodecDescriptor* descriptor = MovieLibraries().avcodec_descriptor_get_by_name(codec.c_str());
  if (descriptor == nullptr || descriptor->type != AVMEDIA_TYPE_AUDIO) return false;
  const AVOutputFormat* container = MovieLibraries().av_guess_format("mov", nullptr, nullptr);
  return container != nullptr &&
         MovieLibraries().avformat_query_codec(container, descriptor->id, FF_COMPLIANCE_NORMAL) == 1;
}

bool CMovieFile::AddAudioPassthrough(const QVAudioPacketFormat& format) {
  sState& s = *m_state;
  if (s.format == nullptr || s.begun || HasAudio() || s.failed) return Fail("an audio track cannot be added now", 0);
  if (!CanKeepAudio(format.codec)) {
    CLog::Format("%s: a QuickTime movie cannot hold sound coded as \"%s\" unchanged", m_owner.c_str(),
                 format.codec.c_str());
    return Fail("no audio track", 0);
  }
  if (format.sampleRate < 1000 || format.sampleRate > 384000 || format.channels < 1 || format.channels > 64 ||
      format.frameSize < 0 || format.blockAlign < 0 || format.bitsPerCodedSample < 0 || format.bitRate < 0 ||
      format.extradata.size() > (1u << 20)) {
    CLog::Format("%s: refused passing through sound of %d channels at %d Hz", m_owner.c_str(), format.channels,
                 format.sampleRate);
    return Fail("no audio track", 0);
  }
  s.audioStream = MovieLibraries().avformat_new_stream(s.format, nullptr);
  if (s.audioStream == nullptr) return Fail("no audio track", AVERROR(ENOMEM));
  AVCodecParameters& p = *s.audioStream->codecpar;
  p.codec_type = AVMEDIA_TYPE_AUDIO;
  p.codec_id = MovieLibraries().avcodec_descriptor_get_by_name(format.codec.c_str())->id;
  p.codec_tag = 0;
  p.sample_rate = format.sampleRate;
  MovieLibraries().av_channel_layout_default(&p.ch_layout, format.channels);
  p.frame_size = format.frameSize;
  p.block_align = format.blockAlign;
  p.bits_per_coded_sample = format.bitsPerCodedSample;
  p.bit_rate = format.bitRate;
  if (!format.extradata.empty()) {
    p.extradata =
        static_cast<std::uint8_t*>(MovieLibraries().av_mallocz(format.extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (p.extradata == nullptr) return Fail("no audio track", AVERROR(ENOMEM));
    std::memcpy(p.extradata, format.extradata.data(), format.extradata.size());
    p.extradata_size = int(format.extradata.size());
  }
  s.audioStream->time_base = AVRational{1, format.sampleRate};
  s.audioPassthrough = true;
  s.audioFormat = format;
  return true;
}

bool CMovieFile::AddMetadata(int timeScale) {
  sState& s = *m_state;
  if (s.format == nullptr || s.begun || s.metadataStream != nullptr || s.failed)
    return Fail("a timed-metadata track cannot be added now", 0);
  if (timeScale <= 0 || timeScale > 1000000) {
    CLog::Format("%s: refused a timed-metadata track of time scale %d", m_owner.c_str(), timeScale);
    return Fail("no timed-metadata track", 0);
  }
  s.metadataStream = MovieLibraries().avformat_new_stream(s.format, nullptr);
  if (s.metadataStream == nullptr) return Fail("no timed-metadata track", AVERROR(ENOMEM));
  // Written as a data track of the one kind the FFmpeg writer knows; its description is replaced at the end.
  s.metadataStream->codecpar->codec_type = AVMEDIA_TYPE_DATA;
  s.metadataStream->codecpar->codec_id = AV_CODEC_ID_BIN_DATA;
  s.metadataStream->codecpar->codec_tag = MKTAG('g', 'p', 'm', 'd');
  s.metadataStream->time_base = AVRational{1, timeScale};
  return true;
}

bool CMovieFile::Begin() {
  sState& s = *m_state;
  if (s.format == nullptr || s.video == nullptr || s.begun || s.failed) return Fail("the movie cannot begin", 0);
  int result = MovieLibraries().avio_open(&s.format->pb, s.partialPath.c_str(), AVIO_FLAG_WRITE);
  if (result < 0) return Fail("the movie file could not be opened", result);
  result = MovieLibraries().avformat_write_header(s.format, nullptr);
  if (result < 0) return Fail("the movie could not be begun", result);
  s.begun = true;
  return true;
}

namespace {

// Sends frame (null: flush) to the encoder and writes every packet it gives back.
int EncodeAndWrite(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVFrame* frame, AVPacket* packet,
                   std::int64_t fallbackDuration) {
  int result = MovieLibraries().avcodec_send_frame(codec, frame);
  if (result < 0) return result;
  for (;;) {
    result = MovieLibraries().avcodec_receive_packet(codec, packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
    if (result < 0) return result;
    if (fallbackDuration > 0 && packet->duration <= 0) packet->duration = fallbackDuration;
    MovieLibraries().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    result = MovieLibraries().av_interleaved_write_frame(format, packet);
    if (result < 0) return result;
  }
}

}  // namespace

bool CMovieFile::AppendVideo(const std::uint8_t* bgra, int stride, std::int64_t pts) {
  sState& s = *m_state;
  if (!s.begun || s.failed || s.closed) return Fail("a frame came when the movie takes none", 0);
  if (bgra == nullptr || stride < s.sourceWidth * 4) return Fail("a frame without pixels", 0);
  if (pts < 0 || (s.lastVideoPts != kNoPts && pts <= s.lastVideoPts)) {
    CLog::Format("%s: frame time %lld is not after the last one (%lld)", m_owner.c_str(), (long long)pts,
                 (long long)s.lastVideoPts);
    return Fail("frames must come in time order", 0);
  }
  int result = MovieLibraries().av_frame_make_writable(s.videoFrame);
  if (result < 0) return Fail("no frame buffer", result);
  const std::uint8_t* source[4] = {
      bgra + std::size_t(s.cropY) * std::size_t(stride) + std::size_t(s.cropX) * 4u, nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  MovieLibraries().sws_scale(s.scaler, source, strides, 0, s.cropHeight, s.videoFrame->data, s.videoFrame->linesize);
  s.videoFrame->pts = pts;
  if (s.lastVideoPts != kNoPts) s.videoFrameInterval = pts - s.lastVideoPts;
  s.lastVideoPts = pts;
  result = EncodeAndWrite(s.format, s.video, s.videoStream, s.videoFrame, s.packet, s.videoFrameInterval);
  if (result < 0) return Fail("a frame could not be encoded or written", result);
  ++s.videoFrames;
  return true;
}

bool CMovieFile::AppendAudio(const float* samples, int frames, int channels, int sampleRate, std::int64_t firstPts) {
  sState& s = *m_state;
  if (!s.begun || s.failed || s.closed || s.audio == nullptr) return Fail("audio came when the movie takes none", 0);
  if (samples == nullptr || frames <= 0 || channels < 1 || channels > 8 || sampleRate < 1000 || sampleRate > 384000) {
    CLog::Format("%s: refused audio of %d frames, %d channels at %d Hz", m_owner.c_str(), frames, channels,
                 sampleRate);
    return false;
  }
  if (s.resampler == nullptr || s.resamplerRate != sampleRate || s.resamplerChannels != channels) {
    MovieLibraries().swr_free(&s.resampler);
    AVChannelLayout input;
    MovieLibraries().av_channel_layout_default(&input, channels);
    const int result =
        MovieLibraries().swr_alloc_set_opts2(&s.resampler, &s.audio->ch_layout, s.audio->sample_fmt,
                                             s.audio->sample_rate, &input, AV_SAMPLE_FMT_FLT, sampleRate, 0, nullptr);
    MovieLibraries().av_channel_layout_uninit(&input);
    if (result < 0 || s.resampler == nullptr || MovieLibraries().swr_init(s.resampler) < 0) {
      MovieLibraries().swr_free(&s.resampler);
      CLog::Format("%s: audio of %d channels at %d Hz cannot be converted", m_owner.c_str(), channels, sampleRate);
      return false;
    }
    s.resamplerRate = sampleRate;
    s.resamplerChannels = channels;
  }
  if (s.audioNextPts == kNoPts) s.audioNextPts = std::max<std::int64_t>(0, firstPts);
  const int capacity = MovieLibraries().swr_get_out_samples(s.resampler, frames);
  if (capacity < 0) return false;
  const int outChannels = s.audio->ch_layout.nb_channels;
  std::vector<std::vector<float>> planes(std::size_t(outChannels), std::vector<float>(std::size_t(capacity) + 16));
  std::vector<std::uint8_t*> out;
  for (auto& plane : planes) out.push_back(reinterpret_cast<std::uint8_t*>(plane.data()));
  const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
  const int count = MovieLibraries().swr_convert(s.resampler, out.data(), capacity + 16, in, frames);
  if (count < 0) return Fail("the audio could not be converted", count);
  if (count > 0 && MovieLibraries().av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(out.data()), count) != count)
    return Fail("the audio could not be queued", AVERROR(ENOMEM));
  const int frameSize = s.audio->frame_size > 0 ? s.audio->frame_size : 1024;
  while (MovieLibraries().av_audio_fifo_size(s.fifo) >= frameSize) {
    MovieLibraries().av_frame_unref(s.audioFrame);
    s.audioFrame->nb_samples = frameSize;
    s.audioFrame->format = s.audio->sample_fmt;
    s.audioFrame->sample_rate = s.audio->sample_rate;
    if (MovieLibraries().av_channel_layout_copy(&s.audioFrame->ch_layout, &s.audio->ch_layout) < 0 ||
        MovieLibraries().av_frame_get_buffer(s.audioFrame, 0) < 0)
      return Fail("no audio frame", AVERROR(ENOMEM));
    if (MovieLibraries().av_audio_fifo_read(s.fifo, reinterpret_cast<void**>(s.audioFrame->data), frameSize) !=
        frameSize)
      return Fail("the audio queue could not be read", 0);
    s.audioFrame->pts = s.audioNextPts;
    s.audioNextPts += frameSize;
    const int result = EncodeAndWrite(s.format, s.audio, s.audioStream, s.audioFrame, s.packet, 0);
    if (result < 0) return Fail("audio could not be encoded or written", result);
  }
  return true;
}

namespace {

// Writes one packet of bytes to the stream at pts (its time base), lasting duration.
int WritePassedPacket(AVFormatContext* format, AVPacket* packet, AVStream* stream, const std::uint8_t* data,
                      std::size_t size, std::int64_t pts, std::int64_t duration) {
  MovieLibraries().av_packet_unref(packet);
  int result = MovieLibraries().av_new_packet(packet, int(size));
  if (result < 0) return result;
  if (size > 0) std::memcpy(packet->data, data, size);
  packet->pts = pts;
  packet->dts = pts;
  packet->duration = std::max<std::int64_t>(0, duration);
  packet->flags |= AV_PKT_FLAG_KEY;
  packet->stream_index = stream->index;
  return MovieLibraries().av_interleaved_write_frame(format, packet);
}

}  // namespace

bool CMovieFile::AppendAudioPacket(const std::uint8_t* data, std::size_t size, std::int64_t pts,
                                   std::int64_t duration) {
  sState& s = *m_state;
  if (!s.begun || s.failed || s.closed || !s.audioPassthrough) return Fail("a sound packet came when the movie takes none", 0);
  if (data == nullptr || size == 0 || size > (64u << 20)) return Fail("a sound packet without bytes", 0);
  // Packets before the start (the priming of the codec) go into the movie behind its edit list.
  if (s.lastAudioPacketPts != kNoPts && pts <= s.lastAudioPacketPts) {
    CLog::Format("%s: sound packet time %lld is not after the last one (%lld)", m_owner.c_str(), (long long)pts,
                 (long long)s.lastAudioPacketPts);
    return Fail("sound packets must come in time order", 0);
  }
  s.lastAudioPacketPts = pts;
  const int result = WritePassedPacket(s.format, s.packet, s.audioStream, data, size, pts, duration);
  if (result < 0) return Fail("a sound packet could not be written", result);
  return true;
}

bool CMovieFile::AppendMetadata(const std::vector<QVMetadataItem>& items, std::int64_t pts, std::int64_t duration) {
  sState& s = *m_state;
  if (!s.begun || s.failed || s.closed || s.metadataStream == nullptr)
    return Fail("a timed-metadata sample came when the movie takes none", 0);
  if (pts < 0 || (s.lastMetadataPts != kNoPts && pts <= s.lastMetadataPts)) {
    CLog::Format("%s: timed-metadata time %lld is not after the last one (%lld)", m_owner.c_str(), (long long)pts,
                 (long long)s.lastMetadataPts);
    return Fail("timed-metadata samples must come in time order", 0);
  }
  std::vector<std::uint8_t> bytes;
  if (!CMovieAtoms::MetadataSample(items, s.metadataKeys, bytes) || bytes.size() > (64u << 20))
    return Fail("a timed-metadata sample has a key that cannot be listed or is too large", 0);
  s.lastMetadataPts = pts;
  const int result = WritePassedPacket(s.format, s.packet, s.metadataStream, bytes.data(), bytes.size(), pts, duration);
  if (result < 0) return Fail("a timed-metadata sample could not be written", result);
  ++s.metadataSamples;
  return true;
}

bool CMovieFile::Finish() {
  sState& s = *m_state;
  if (s.closed) return Fail("the movie was already finished", 0);
  bool complete = s.begun && !s.failed;
  if (complete && s.audio != nullptr) {
    // The rest of the queued audio, then the encoder's own.
    const int rest = MovieLibraries().av_audio_fifo_size(s.fifo);
    if (rest > 0) {
      MovieLibraries().av_frame_unref(s.audioFrame);
      s.audioFrame->nb_samples = rest;
      s.audioFrame->format = s.audio->sample_fmt;
      s.audioFrame->sample_rate = s.audio->sample_rate;
      complete =
          MovieLibraries().av_channel_layout_copy(&s.audioFrame->ch_layout, &s.audio->ch_layout) >= 0 &&
          MovieLibraries().av_frame_get_buffer(s.audioFrame, 0) >= 0 &&
          MovieLibraries().av_audio_fifo_read(s.fifo, reinterpret_cast<void**>(s.audioFrame->data), rest) == rest;
      if (complete) {
        s.audioFrame->pts = s.audioNextPts;
        s.audioNextPts += rest;
        complete = EncodeAndWrite(s.format, s.audio, s.audioStream, s.audioFrame, s.packet, 0) >= 0;
      }
    }
    const int result = complete ? EncodeAndWrite(s.format, s.audio, s.audioStream, nullptr, s.packet, 0) : 0;
    if (result < 0 || !complete) complete = Fail("the audio could not be finished", result);
  }
  if (complete) {
    const int result = EncodeAndWrite(s.format, s.video, s.videoStream, nullptr, s.packet, s.videoFrameInterval);
    if (result < 0) complete = Fail("the video could not be finished", result);
  }
  if (complete && s.videoFrames == 0) complete = Fail("the movie holds no frame; no movie was written", 0);
  if (complete) {
    const int result = MovieLibraries().av_write_trailer(s.format);
    if (result < 0) complete = Fail("the movie could not be finished", result);
  }
  if (s.format != nullptr && s.format->pb != nullptr) {
    const int result = MovieLibraries().avio_closep(&s.format->pb);
    if (result < 0 && complete) complete = Fail("the movie file could not be closed", result);
  }
  // The data track becomes the timed-metadata track: its description is replaced in the finished file.
  if (complete && s.metadataSamples > 0) {
    std::string why;
    if (!s.file->finish()) {
      why = s.file->error();
    } else if (!CMovieAtoms::ReplaceSampleEntryInFile(s.partialPath, FourCC("gpmd"),
                                                      CMovieAtoms::MetadataSampleEntry(s.metadataKeys), &why)) {
      why = "the timed-metadata track could not be described: " + why;
    }
    if (!why.empty()) {
      CLog::Format("%s: %s", m_owner.c_str(), why.c_str());
      complete = Fail("the movie could not be finished", 0);
    }
  }
  if (complete && !s.file->commit()) {
    CLog::Format("%s: the movie could not be moved to \"%s\": %s", m_owner.c_str(), s.path.c_str(),
                 s.file->error().c_str());
    complete = false;
    s.failed = true;
  }
  Close(complete);
  return complete;
}

void CMovieFile::Discard() { Close(false); }

void CMovieFile::Close(bool keep) {
  sState& s = *m_state;
  if (s.closed) return;
  s.closed = true;
  if (!keep) s.failed = true;
  if (s.format != nullptr && s.format->pb != nullptr) MovieLibraries().avio_closep(&s.format->pb);
  // After the move nothing is left to give up; otherwise this removes the partial movie.
  s.file.reset();
}

}  // namespace QV::Foundation
