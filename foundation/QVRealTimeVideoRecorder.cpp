#include "foundation/QVRealTimeVideoRecorder.h"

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

namespace QV::Foundation {

namespace {

// The video encoder's time base: fine enough that frame times of any usual time scale keep their order.
constexpr int kVideoTimeScale = 90000;
constexpr int kAudioSampleRate = 44100;
constexpr std::int64_t kAudioBitRate = 128000;

// FFmpeg reports its own errors on standard error; its progress and statistics stay quiet.
void QuietLibraryLog() {
  static const bool quiet = [] {
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    return true;
  }();
  (void)quiet;
}

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// Time t relative to start, in ticks of a time base of 1/timeScale, rounded to the nearest tick.
std::int64_t Ticks(const QVRecorderTime& t, const QVRecorderTime& start, int timeScale) {
  const __int128 numerator = (__int128(t.value) * start.timescale - __int128(start.value) * t.timescale) * timeScale;
  const __int128 denominator = __int128(t.timescale) * start.timescale;
  const __int128 half = denominator / 2;
  const __int128 rounded = numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
  if (rounded > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (rounded < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(rounded);
}

}  // namespace

int QVRecorderTime::Compare(const QVRecorderTime& other) const {
  if (!Valid() || !other.Valid()) return Valid() == other.Valid() ? 0 : (Valid() ? 1 : -1);
  const __int128 left = __int128(value) * other.timescale;
  const __int128 right = __int128(other.value) * timescale;
  return left < right ? -1 : (left > right ? 1 : 0);
}

bool QVRealTimeVideoRecorderFrame::sample(std::uint8_t*, unsigned long) { return false; }

bool QVRealTimeVideoRecorderFrame::sampleTime(QVRecorderTime* time) {
  if (time != nullptr) *time = QVRecorderTime::Make(0, 60);
  return false;
}

QVRecorderTime QVRealTimeVideoRecorderFrame::startTime() { return QVRecorderTime::Sentinel(); }

// The FFmpeg side of one movie being written.
struct QVRealTimeVideoRecorder::sWriter {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* videoFrame = nullptr;
  AVFrame* audioFrame = nullptr;
  AVPacket* packet = nullptr;
  SwrContext* resampler = nullptr;
  AVAudioFifo* fifo = nullptr;
  int resamplerRate = 0;
  int resamplerChannels = 0;
  std::int64_t audioNextPts = std::numeric_limits<std::int64_t>::min();
  std::int64_t lastVideoPts = std::numeric_limits<std::int64_t>::min();
  // The time between the last two frames (a thirtieth of a second at first): the duration the movie gives
  // a frame whose successor is not known yet, the last one among them.
  std::int64_t videoFrameInterval = kVideoTimeScale / 30;
  bool headerWritten = false;
  bool failed = false;
  // The source frames: width x height BGRA rows of stride bytes.
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> pixels;
  // The part of the source frame that fills the output (its aspect ratio).
  int cropX = 0;
  int cropY = 0;
  int cropWidth = 0;
  int cropHeight = 0;
  std::string partialPath;

  ~sWriter() {
    sws_freeContext(scaler);
    swr_free(&resampler);
    if (fifo != nullptr) av_audio_fifo_free(fifo);
    av_frame_free(&videoFrame);
    av_frame_free(&audioFrame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format != nullptr) {
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends frame (null: flush) to the encoder and writes every packet it gives back.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) {
      CLog::Format("QVRealTimeVideoRecorder: the encoder refused a frame (%s)", ErrorText(result).c_str());
      return false;
    }
    for (;;) {
      result = avcodec_receive_packet(codec, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) {
        CLog::Format("QVRealTimeVideoRecorder: encoding failed (%s)", ErrorText(result).c_str());
        return false;
      }
      if (codec == video && packet->duration <= 0) packet->duration = videoFrameInterval;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      result = av_interleaved_write_frame(format, packet);
      if (result < 0) {
        CLog::Format("QVRealTimeVideoRecorder: the movie could not be written (%s)", ErrorText(result).c_str());
        return false;
      }
    }
  }

  // Encodes whole encoder frames from the audio queue (and, when flushing, the rest).
  bool DrainAudio(bool flush) {
    const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
    while (av_audio_fifo_size(fifo) >= frameSize || (flush && av_audio_fifo_size(fifo) > 0)) {
      const int count = std::min(frameSize, av_audio_fifo_size(fifo));
      av_frame_unref(audioFrame);
      audioFrame->nb_samples = count;
      audioFrame->format = audio->sample_fmt;
      audioFrame->sample_rate = audio->sample_rate;
      if (av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout) < 0 ||
          av_frame_get_buffer(audioFrame, 0) < 0)
        return false;
      if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(audioFrame->data), count) != count) return false;
      audioFrame->pts = audioNextPts;
      audioNextPts += count;
      if (!Encode(audio, audioStream, audioFrame)) return false;
    }
    return true;
  }
};

QVRealTimeVideoRecorder::QVRealTimeVideoRecorder() { initialize({}); }

QVRealTimeVideoRecorder::QVRealTimeVideoRecorder(const std::string& path) { initialize(path); }

QVRealTimeVideoRecorder::~QVRealTimeVideoRecorder() {
  stop();
  QVFileUtility::markUniqueFilenameForDelete(m_filename);
}

void QVRealTimeVideoRecorder::initialize(const std::string& path) {
  m_startTime = QVRecorderTime::Sentinel();
  m_lastTime = QVRecorderTime::Sentinel();
  m_started = false;
  m_basePath = path;
  // No path is held until a start reserves one: giving up a path this recorder never reserved would delete
  // a file that belongs to another recorder (or another running copy of the program).
  m_filename.clear();
  m_assetWriter.reset();
}

std::pair<int, int> QVRealTimeVideoRecorder::OutputSize(int width, int height, sSize preferred) {
  if (preferred.width == 0.0 && preferred.height == 0.0) return {width, height};
  const bool keep = (width > height && preferred.width > preferred.height) ||
                    (height > width && preferred.height > preferred.width);
  return keep ? std::pair<int, int>{int(preferred.width), int(preferred.height)}
              : std::pair<int, int>{int(preferred.height), int(preferred.width)};
}

std::int64_t QVRealTimeVideoRecorder::AverageBitRate(int width, int height, int frameRate, double multiplier) {
  return std::int64_t(double(std::int64_t(width) * frameRate * height) * multiplier * 0.61728395061728 + 0.5);
}

bool QVRealTimeVideoRecorder::start(int width, int height, const CAffineTransform* transform,
                                    std::shared_ptr<QVRealTimeVideoRecorderFrame> frameSource, bool audio,
                                    const Metadata* metadata) {
  return startWithFrameRate(-1, 1.0, width, height, transform, std::move(frameSource), audio, metadata, {});
}

bool QVRealTimeVideoRecorder::startWithFrameRate(int frameRate, double bitRateMultiplier, int width, int height,
                                                 const CAffineTransform* transform,
                                                 std::shared_ptr<QVRealTimeVideoRecorderFrame> frameSource,
                                                 bool audio, const Metadata* metadata, const std::string& format) {
  if (m_assetWriter != nullptr) return false;
  QuietLibraryLog();
  if (frameSource == nullptr || width < 2 || height < 2 || width > 16384 || height > 16384) {
    CLog::Format("QVRealTimeVideoRecorder: refused to record %d x %d frames%s", width, height,
                 frameSource == nullptr ? " without a frame source" : "");
    return false;
  }
  auto [outputWidth, outputHeight] = OutputSize(width, height, _preferredOutputSize);
  // 4:2:0 and 4:2:2 pictures have whole chroma samples only at even sizes.
  outputWidth &= ~1;
  outputHeight &= ~1;
  if (outputWidth < 2 || outputHeight < 2 || outputWidth > 16384 || outputHeight > 16384) {
    CLog::Format("QVRealTimeVideoRecorder: refused an output size of %d x %d", outputWidth, outputHeight);
    return false;
  }

  QVFileUtility::markUniqueFilenameForDelete(m_filename);
  const std::string base = m_basePath.empty() ? QVFileUtility::temporaryPath("Edit.mov") : m_basePath;
  m_filename = QVFileUtility::uniqueFilename(base);
  if (m_filename.empty()) {
    CLog::Format("QVRealTimeVideoRecorder: no movie file can be made for \"%s\"", base.c_str());
    return false;
  }
  auto writer = std::make_unique<sWriter>();
  writer->partialPath = QVFileUtility::uniqueFilename(m_filename + ".partial");
  if (writer->partialPath.empty()) {
    CLog::Format("QVRealTimeVideoRecorder: no partial file can be made beside \"%s\"", m_filename.c_str());
    QVFileUtility::markUniqueFilenameForDelete(m_filename);
    return false;
  }
  QVFileUtility::markUniqueFilename(writer->partialPath, true);
  m_assetWriter = std::move(writer);
  sWriter& w = *m_assetWriter;

  auto fail = [&](const char* what, int error) {
    if (error != 0)
      CLog::Format("QVRealTimeVideoRecorder: %s (%s)", what, ErrorText(error).c_str());
    else
      CLog::Format("QVRealTimeVideoRecorder: %s", what);
    stop();
    return false;
  };

  const AVOutputFormat* container = av_guess_format("mov", nullptr, nullptr);
  int result = avformat_alloc_output_context2(&w.format, container, nullptr, w.partialPath.c_str());
  if (result < 0 || w.format == nullptr) return fail("no QuickTime writer", result);
  if (metadata != nullptr)
    for (const auto& [key, value] : *metadata) av_dict_set(&w.format->metadata, key.c_str(), value.c_str(), 0);

  // Video.
  const AVCodec* codec = nullptr;
  AVPixelFormat pixelFormat = AV_PIX_FMT_YUV420P;
  const bool prores = format == "prores";
  if (format == "hevc") {
    codec = avcodec_find_encoder_by_name("libx265");
    if (codec == nullptr) codec = avcodec_find_encoder(AV_CODEC_ID_HEVC);
  } else if (prores) {
    codec = avcodec_find_encoder_by_name("prores_ks");
    pixelFormat = AV_PIX_FMT_YUV422P10LE;
  } else {
    codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
  }
  if (codec == nullptr) return fail("no encoder for the movie's video format", 0);
  w.videoStream = avformat_new_stream(w.format, nullptr);
  w.video = avcodec_alloc_context3(codec);
  if (w.videoStream == nullptr || w.video == nullptr) return fail("no video track", AVERROR(ENOMEM));
  w.video->width = outputWidth;
  w.video->height = outputHeight;
  w.video->pix_fmt = pixelFormat;
  w.video->time_base = AVRational{1, kVideoTimeScale};
  w.video->sample_aspect_ratio = AVRational{1, 1};
  if (frameRate != -1 && bitRateMultiplier > 0.0 && !prores) {
    w.video->bit_rate = AverageBitRate(width, height, frameRate, bitRateMultiplier);
    w.video->gop_size = frameRate;
  }
  if (std::strcmp(codec->name, "libx264") == 0 || std::strcmp(codec->name, "libx265") == 0) {
    // Frames arrive in real time: encode each as it comes, without waiting for later ones.
    av_opt_set(w.video->priv_data, "preset", "veryfast", 0);
    av_opt_set(w.video->priv_data, "tune", "zerolatency", 0);
  }
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  result = avcodec_open2(w.video, codec, nullptr);
  if (result < 0) return fail("the video encoder did not open", result);
  result = avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
  if (result < 0) return fail("the video track could not be described", result);
  w.videoStream->time_base = w.video->time_base;
  if (transform != nullptr) {
    // The display matrix in the movie's own fixed-point form (16.16, the last column 2.30).
    const auto fixed = [](double v) { return std::int32_t(std::lround(v * 65536.0)); };
    const std::int32_t matrix[9] = {fixed(transform->a), fixed(transform->b), 0,
                                    fixed(transform->c), fixed(transform->d), 0,
                                    fixed(transform->tx), fixed(transform->ty), 1 << 30};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::uint8_t* data = av_stream_new_side_data(w.videoStream, AV_PKT_DATA_DISPLAYMATRIX, sizeof matrix);
#pragma GCC diagnostic pop
    if (data == nullptr) return fail("the display transform could not be set", AVERROR(ENOMEM));
    std::memcpy(data, matrix, sizeof matrix);
  }

  // The source frames and their conversion: the part of the frame with the output's aspect ratio is scaled
  // to fill the output.
  w.width = width;
  w.height = height;
  w.stride = (width * 4 + 63) & ~63;
  w.pixels.assign(std::size_t(w.stride) * std::size_t(height), 0);
  const double sourceAspect = double(width) / double(height);
  const double outputAspect = double(outputWidth) / double(outputHeight);
  w.cropWidth = width;
  w.cropHeight = height;
  if (sourceAspect > outputAspect)
    w.cropWidth = std::max(1, int(std::lround(double(height) * outputAspect)));
  else if (sourceAspect < outputAspect)
    w.cropHeight = std::max(1, int(std::lround(double(width) / outputAspect)));
  w.cropX = (width - w.cropWidth) / 2;
  w.cropY = (height - w.cropHeight) / 2;
  w.scaler = sws_getContext(w.cropWidth, w.cropHeight, AV_PIX_FMT_BGRA, outputWidth, outputHeight, pixelFormat,
                            SWS_BICUBIC, nullptr, nullptr, nullptr);
  w.videoFrame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (w.scaler == nullptr || w.videoFrame == nullptr || w.packet == nullptr)
    return fail("no frame conversion", AVERROR(ENOMEM));
  w.videoFrame->format = pixelFormat;
  w.videoFrame->width = outputWidth;
  w.videoFrame->height = outputHeight;
  result = av_frame_get_buffer(w.videoFrame, 0);
  if (result < 0) return fail("no frame buffer", result);

  // Audio: AAC, mono, 44.1 kHz, 128 kbit/s.
  if (audio) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (aac == nullptr) return fail("no AAC encoder", 0);
    w.audioStream = avformat_new_stream(w.format, nullptr);
    w.audio = avcodec_alloc_context3(aac);
    w.audioFrame = av_frame_alloc();
    if (w.audioStream == nullptr || w.audio == nullptr || w.audioFrame == nullptr)
      return fail("no audio track", AVERROR(ENOMEM));
    w.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    w.audio->sample_rate = kAudioSampleRate;
    w.audio->bit_rate = kAudioBitRate;
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&w.audio->ch_layout, &mono);
    w.audio->time_base = AVRational{1, kAudioSampleRate};
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    result = avcodec_open2(w.audio, aac, nullptr);
    if (result < 0) return fail("the audio encoder did not open", result);
    result = avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
    if (result < 0) return fail("the audio track could not be described", result);
    w.audioStream->time_base = w.audio->time_base;
    w.fifo = av_audio_fifo_alloc(w.audio->sample_fmt, 1, 4096);
    if (w.fifo == nullptr) return fail("no audio queue", AVERROR(ENOMEM));
  }

  result = avio_open(&w.format->pb, w.partialPath.c_str(), AVIO_FLAG_WRITE);
  if (result < 0) return fail("the movie file could not be opened", result);
  result = avformat_write_header(w.format, nullptr);
  if (result < 0) return fail("the movie could not be begun", result);
  w.headerWritten = true;

  m_videoRecorderFrame = std::move(frameSource);
  m_started = true;
  return true;
}

bool QVRealTimeVideoRecorder::readyForAnotherFrame() const {
  return m_assetWriter != nullptr && m_assetWriter->headerWritten && !m_assetWriter->failed;
}

bool QVRealTimeVideoRecorder::readyForMoreAudio() const {
  return readyForAnotherFrame() && m_assetWriter->audio != nullptr;
}

bool QVRealTimeVideoRecorder::recordFrame() {
  if (!m_started || !readyForAnotherFrame() || m_videoRecorderFrame == nullptr) return false;
  QVRecorderTime t;
  if (!m_videoRecorderFrame->sampleTime(&t)) return false;
  if (!t.Valid()) {
    CLog::Format("QVRealTimeVideoRecorder: a frame without a valid time (time scale %d) is not recorded",
                 int(t.timescale));
    return false;
  }
  if (m_startTime == QVRecorderTime::Sentinel()) m_startTime = t;
  sWriter& w = *m_assetWriter;
  if (!m_videoRecorderFrame->sample(w.pixels.data(), static_cast<unsigned long>(w.stride))) return false;
  // A movie holds one frame per instant: a frame that is not after the last one is dropped.
  if (w.lastVideoPts != std::numeric_limits<std::int64_t>::min() && t.Compare(m_lastTime) <= 0) return true;
  return appendVideo(t);
}

bool QVRealTimeVideoRecorder::appendVideo(const QVRecorderTime& t) {
  sWriter& w = *m_assetWriter;
  const std::int64_t pts = Ticks(t, m_startTime, kVideoTimeScale);
  // Times closer together than the encoder's tick, or before the start, cannot be told apart in the movie.
  if (pts < 0 || pts <= w.lastVideoPts) return true;
  m_lastTime = t;
  if (av_frame_make_writable(w.videoFrame) < 0) return false;
  const std::uint8_t* source[4] = {w.pixels.data() + std::size_t(w.cropY) * std::size_t(w.stride) +
                                       std::size_t(w.cropX) * 4u,
                                   nullptr, nullptr, nullptr};
  const int strides[4] = {w.stride, 0, 0, 0};
  sws_scale(w.scaler, source, strides, 0, w.cropHeight, w.videoFrame->data, w.videoFrame->linesize);
  w.videoFrame->pts = pts;
  if (w.lastVideoPts != std::numeric_limits<std::int64_t>::min()) w.videoFrameInterval = pts - w.lastVideoPts;
  w.lastVideoPts = pts;
  if (!w.Encode(w.video, w.videoStream, w.videoFrame)) {
    w.failed = true;
    return false;
  }
  return true;
}

bool QVRealTimeVideoRecorder::recordAudio(const QVAudioSampleBuffer& buffer) {
  if (!m_started || !readyForMoreAudio()) return false;
  if (m_startTime == QVRecorderTime::Sentinel() && m_videoRecorderFrame != nullptr) {
    const QVRecorderTime start = m_videoRecorderFrame->startTime();
    if (!(start == QVRecorderTime::Sentinel()) && start.Valid()) m_startTime = start;
  }
  if (m_startTime == QVRecorderTime::Sentinel()) return false;
  if (!buffer.presentationTime.Valid() || buffer.presentationTime.Compare(m_startTime) < 0) return false;
  if (buffer.samples == nullptr || buffer.frameCount <= 0 || buffer.channels < 1 || buffer.channels > 8 ||
      buffer.sampleRate < 1000 || buffer.sampleRate > 384000) {
    CLog::Format("QVRealTimeVideoRecorder: refused audio of %d frames, %d channels at %d Hz", buffer.frameCount,
                 buffer.channels, buffer.sampleRate);
    return false;
  }
  sWriter& w = *m_assetWriter;
  if (w.resampler == nullptr || w.resamplerRate != buffer.sampleRate || w.resamplerChannels != buffer.channels) {
    swr_free(&w.resampler);
    AVChannelLayout input;
    av_channel_layout_default(&input, buffer.channels);
    const int result = swr_alloc_set_opts2(&w.resampler, &w.audio->ch_layout, w.audio->sample_fmt,
                                           w.audio->sample_rate, &input, AV_SAMPLE_FMT_FLT, buffer.sampleRate, 0,
                                           nullptr);
    av_channel_layout_uninit(&input);
    if (result < 0 || w.resampler == nullptr || swr_init(w.resampler) < 0) {
      CLog::Line("QVRealTimeVideoRecorder: the audio cannot be converted");
      swr_free(&w.resampler);
      return false;
    }
    w.resamplerRate = buffer.sampleRate;
    w.resamplerChannels = buffer.channels;
  }
  if (w.audioNextPts == std::numeric_limits<std::int64_t>::min())
    w.audioNextPts = Ticks(buffer.presentationTime, m_startTime, kAudioSampleRate);
  const int capacity = swr_get_out_samples(w.resampler, buffer.frameCount);
  if (capacity < 0) return false;
  std::vector<float> converted(std::size_t(capacity) + 16);
  std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(converted.data())};
  const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(buffer.samples)};
  const int count = swr_convert(w.resampler, out, capacity + 16, in, buffer.frameCount);
  if (count < 0) return false;
  if (count > 0 && av_audio_fifo_write(w.fifo, reinterpret_cast<void**>(out), count) != count) return false;
  if (!w.DrainAudio(false)) {
    w.failed = true;
    return false;
  }
  return true;
}

void QVRealTimeVideoRecorder::stop() {
  if (m_assetWriter != nullptr) {
    sWriter& w = *m_assetWriter;
    bool complete = w.headerWritten && !w.failed;
    if (complete) {
      if (w.audio != nullptr) complete = w.DrainAudio(true) && w.Encode(w.audio, w.audioStream, nullptr);
      complete = w.Encode(w.video, w.videoStream, nullptr) && complete;
      const int result = av_write_trailer(w.format);
      if (result < 0) {
        CLog::Format("QVRealTimeVideoRecorder: the movie could not be finished (%s)", ErrorText(result).c_str());
        complete = false;
      }
    }
    if (w.format != nullptr && w.format->pb != nullptr) {
      if (avio_closep(&w.format->pb) < 0) complete = false;
    }
    if (complete && w.lastVideoPts == std::numeric_limits<std::int64_t>::min()) {
      CLog::Line("QVRealTimeVideoRecorder: the recording holds no frame; no movie was written");
      complete = false;
    }
    if (complete && std::rename(w.partialPath.c_str(), m_filename.c_str()) != 0) {
      CLog::Format("QVRealTimeVideoRecorder: the movie could not be moved to \"%s\"", m_filename.c_str());
      complete = false;
    }
    if (!w.partialPath.empty()) {
      QVFileUtility::markUniqueFilename(w.partialPath, false);
      QVFileUtility::markUniqueFilenameForDelete(w.partialPath);
    }
    // Without a finished movie the reserved path is given up, so nothing is left behind.
    if (!complete) QVFileUtility::markUniqueFilenameForDelete(m_filename);
  }
  clear();
}

void QVRealTimeVideoRecorder::clear() {
  m_startTime = QVRecorderTime::Sentinel();
  m_lastTime = QVRecorderTime::Sentinel();
  m_started = false;
  m_assetWriter.reset();
  m_videoRecorderFrame.reset();
}

}  // namespace QV::Foundation
