#include "foundation/QVVideoRecorder.h"

#include <exception>
#include <functional>
#include <future>
#include <utility>

#include "foundation/CDispatchQueue.h"
#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CMovieFile.h"
#include "foundation/CSerialWorker.h"
#include "foundation/QVFileUtility.h"

namespace QV::Foundation {

namespace {

// The time scale the video track takes when the first frame's is unusable.
constexpr int kFallbackTimeScale = 90000;

double Seconds(const QVRecorderTime& t) { return t.Valid() ? double(t.value) / double(t.timescale) : 0.0; }

// The video track's time scale for frames whose times have the given one.
int RecorderVideoTimeScale(std::int64_t timescale) {
  return timescale > 0 && timescale <= 1000000 ? int(timescale) : kFallbackTimeScale;
}

// A duration in ticks of timeScale; 0 (as the codec says, or until the next sample) for an invalid or empty one.
std::int64_t RecorderDurationTicks(const QVRecorderTime& duration, int timeScale) {
  if (!duration.Valid() || duration.value <= 0) return 0;
  return duration.TicksSince(QVRecorderTime::Make(0, duration.timescale), timeScale);
}

// Whether an audio sample carries sound at a valid time.
bool RecorderUsableAudio(const QVAudioSample& sample) {
  return sample.presentationTime.Valid() && (sample.isPacket() ? !sample.packet.empty() : sample.frameCount() > 0);
}

// Writes one audio sample into the movie: a packet of coded sound passes through unchanged, float samples are
// encoded. A movie without a sound track (its first sample never came) drops it. False, with the reason, when
// the movie refuses it.
bool RecorderAppendAudio(CMovieFile& movie, const QVAudioSample& sample, const QVRecorderTime& start,
                         std::string& failure) {
  if (!movie.HasAudio() || (!sample.isPacket() && sample.frameCount() <= 0)) return true;
  if (sample.isPacket() != movie.PassesAudioThrough() ||
      (sample.isPacket() && !(*sample.packetFormat == movie.AudioPacketFormat()))) {
    failure = "the sound changes its coding";
    return false;
  }
  const int rate = movie.AudioSampleRate();
  const std::int64_t pts = sample.presentationTime.TicksSince(start, rate);
  const bool written =
      sample.isPacket()
          ? movie.AppendAudioPacket(sample.packet.data(), sample.packet.size(), pts,
                                    RecorderDurationTicks(sample.duration, rate))
          : movie.AppendAudio(sample.samples.data(), sample.frameCount(), sample.channels, sample.sampleRate, pts);
  if (!written) failure = "audio could not be written";
  return written;
}

// Writes one timed-metadata sample into the movie. False, with the reason, when it has no valid time or the
// movie refuses it.
bool RecorderAppendMetadata(CMovieFile& movie, const QVMetadataSample& sample, const QVRecorderTime& start,
                            std::string& failure) {
  if (!sample.presentationTime.Valid()) {
    failure = "a timed-metadata sample has no valid time";
    return false;
  }
  const int scale = movie.MetadataTimeScale();
  if (!movie.AppendMetadata(sample.items, sample.presentationTime.TicksSince(start, scale),
                            RecorderDurationTicks(sample.duration, scale))) {
    failure = "timed metadata could not be written";
    return false;
  }
  return true;
}

}  // namespace

// What the recorder and its queue share. The queue's blocks hold it, so it outlives a recorder destroyed
// while its queue still runs.
struct QVVideoRecorder::sShared {
  QVVideoRecorderDelegate* delegate = nullptr;
  std::string path;
  std::unique_ptr<CMovieFile> movie;
  std::unique_ptr<CDispatchQueue> queue;
  // Writes the movie behind the pulling; made at the start, used only by the queue from then on.
  std::unique_ptr<CSerialWorker> writer;
  // Set on the main thread, read on the queue.
  std::atomic<bool> cancel{false};
  std::atomic<bool> abandoned{false};
  // Set on the queue: every stream has ended and the movie is being finished.
  std::atomic<bool> finishing{false};
  std::atomic<bool> writing{false};
  // Main thread only: a delegate call made for the queue is running.
  bool inDelegateCall = false;

  // The queue's own state.
  QVRecorderTime sessionStart;
  int timeScale = kFallbackTimeScale;
  // The frame buffers, one more than the frames in flight: buffers[lent] is the one the delegate draws into.
  std::vector<std::vector<std::uint8_t>> buffers;
  std::size_t lent = 0;
  VideoRecorderFrameRequest request;
  bool videoRunning = false;
  bool audioRunning = false;
  bool metadataRunning = false;
  double videoSeconds = 0.0;
  double audioSeconds = 0.0;
  double metadataSeconds = 0.0;
  std::string failure;

  // Runs a delegate call on the main thread and waits for it. False when the recording was abandoned (the
  // call is then not made) or the call threw.
  bool CallOnMain(const std::function<void(QVVideoRecorderDelegate*)>& call) {
    bool called = false;
    try {
      CMainQueue::Shared().Sync([&] {
        if (abandoned) return;
        inDelegateCall = true;
        try {
          call(delegate);
        } catch (...) {
          inDelegateCall = false;
          throw;
        }
        inDelegateCall = false;
        called = true;
      });
    } catch (const std::exception& e) {
      failure = std::string("the delegate failed: ") + e.what();
      return false;
    } catch (...) {
      failure = "the delegate failed";
      return false;
    }
    return called && !abandoned;
  }

  // Posts a report to the main thread; it is dropped when the recording has been abandoned by then.
  static void Post(const std::shared_ptr<sShared>& shared, std::function<void(QVVideoRecorderDelegate*)> call) {
    CMainQueue::Shared().Async([shared, call = std::move(call)] {
      if (!shared->abandoned) call(shared->delegate);
    });
  }
};

QVVideoRecorder::QVVideoRecorder(QVVideoRecorderDelegate* delegate, std::string path)
    : m_videoRecorderDelegate(delegate), m_basePath(std::move(path)) {}

QVVideoRecorder::~QVVideoRecorder() {
  if (m_shared != nullptr) {
    m_shared->abandoned = true;
    stop();
  }
  QVFileUtility::markUniqueFilenameForDelete(m_filename);
}

bool QVVideoRecorder::isWriting() const { return m_shared != nullptr && m_shared->writing; }

void QVVideoRecorder::cancel() {
  if (m_shared != nullptr) m_shared->cancel = true;
}

void QVVideoRecorder::stop() {
  if (m_shared == nullptr) return;
  std::shared_ptr<sShared> shared = std::move(m_shared);
  // A movie whose streams have all ended is left to finish; one still being pulled is abandoned.
  if (!shared->finishing) shared->abandoned = true;
  if (shared->abandoned) shared->writing = false;
  // Inside a delegate call the queue waits for this very call: it sees the flag when the call returns.
  if (shared->inDelegateCall || shared->queue == nullptr) return;
  // Serves the queue's delegate calls while waiting, so the queue can reach its end.
  shared->queue->Sync([] {});
}

bool QVVideoRecorder::startWithFrameRate(int frameRate, double bitRateMultiplier, int width, int height,
                                         const CAffineTransform* transform, const Metadata* metadata,
                                         const std::string& format) {
  if (isWriting()) return false;
  if (m_videoRecorderDelegate == nullptr || width < 2 || height < 2 || width > 16384 || height > 16384) {
    CLog::Format("QVVideoRecorder: refused to record %d x %d frames%s", width, height,
                 m_videoRecorderDelegate == nullptr ? " without a delegate" : "");
    return false;
  }
  stop();
  QVVideoRecorderDelegate* delegate = m_videoRecorderDelegate;

  QVFileUtility::markUniqueFilenameForDelete(m_filename);
  const bool hasAudio = delegate->doesHaveAudio();
  const bool hasMetadata = delegate->doesHaveMetadata();
  const std::string base = m_basePath.empty() ? QVFileUtility::temporaryPath("Edit.mov") : m_basePath;
  m_filename = QVFileUtility::uniqueFilename(base);
  if (m_filename.empty()) {
    CLog::Format("QVVideoRecorder: no movie file can be made for \"%s\"", base.c_str());
    return false;
  }
  auto shared = std::make_shared<sShared>();
  sShared& s = *shared;
  s.delegate = delegate;
  s.path = m_filename;
  s.movie = std::make_unique<CMovieFile>("QVVideoRecorder");
  const auto giveUp = [&] {
    s.movie->Discard();
    QVFileUtility::markUniqueFilenameForDelete(m_filename);
    return false;
  };
  if (!s.movie->Open(m_filename, metadata)) return giveUp();
  CMovieFile::sVideoSettings video{.format = format, .sourceWidth = width, .sourceHeight = height,
                                   .width = width, .height = height, .frameRate = frameRate,
                                   .bitRateMultiplier = bitRateMultiplier, .timeScale = kFallbackTimeScale,
                                   .transform = transform};
  // The encoder's start-up (its tables, threads and look-ahead) runs while the first frame is drawn when the
  // delegate names the frames' time scale beforehand.
  const int expectedTimeScale = delegate->expectedVideoTimeScale();
  std::future<bool> encoderMade;
  if (expectedTimeScale > 0) {
    video.timeScale = RecorderVideoTimeScale(expectedTimeScale);
    encoderMade = std::async(std::launch::async, [movie = s.movie.get(), video] { return movie->AddVideo(video); });
  }

  // The first frame, audio and metadata samples, on the calling thread.
  const std::size_t stride = (std::size_t(width) * 4 + 63) & ~std::size_t(63);
  s.buffers.assign(m_framesInFlight + 1, {});
  s.buffers[0].assign(stride * std::size_t(height), 0);
  s.lent = 0;
  s.request = VideoRecorderFrameRequest{};
  s.request.bytesPerRow = stride;
  s.request.baseAddress = s.buffers[0].data();
  delegate->getVideoFrame(&s.request);
  // (Had the call thrown, the future would wait for the encoder's start-up as it goes.)
  const bool encoderReady = encoderMade.valid() && encoderMade.get();
  if (!s.request.delivered) {
    CLog::Line("QVVideoRecorder: the first frame was not delivered; nothing recorded");
    return giveUp();
  }
  std::unique_ptr<QVAudioSample> firstAudio;
  std::unique_ptr<QVMetadataSample> firstMetadata;
  if (hasAudio) delegate->getAudioSample(&firstAudio);
  if (hasMetadata) delegate->getMetadataSample(&firstMetadata);
  if (firstAudio != nullptr && !RecorderUsableAudio(*firstAudio)) {
    CLog::Line("QVVideoRecorder: the first audio sample is empty or has no valid time; the movie has no sound");
    firstAudio.reset();
  }

  const QVRecorderTime videoTime = s.request.time;
  if (!videoTime.Valid()) {
    CLog::Format("QVVideoRecorder: the first frame has no valid time (time scale %d)", int(videoTime.timescale));
    return giveUp();
  }
  // The movie starts at the earliest of the first samples.
  s.sessionStart = videoTime;
  // Coded sound may begin before time zero with samples its decoder drops (an AAC encoder's priming): those
  // stay before the movie's start, which the movie's edit list skips, instead of delaying the picture.
  if (firstAudio != nullptr) {
    QVRecorderTime audioStart = firstAudio->presentationTime;
    if (firstAudio->isPacket() && audioStart.value < 0) audioStart = QVRecorderTime::Make(0, audioStart.timescale);
    if (audioStart.Compare(s.sessionStart) < 0) s.sessionStart = audioStart;
  }
  if (firstMetadata != nullptr && firstMetadata->presentationTime.Valid() &&
      firstMetadata->presentationTime.Compare(s.sessionStart) < 0)
    s.sessionStart = firstMetadata->presentationTime;
  // Frame times keep the source's time base.
  s.timeScale = RecorderVideoTimeScale(videoTime.timescale);
  if (expectedTimeScale > 0) {
    if (!encoderReady) return giveUp();
    if (video.timeScale != s.timeScale) {
      // The encoder was made for another time scale: the movie starts again with the frame's own.
      CLog::Format("QVVideoRecorder: the frames' time scale is %d, not the %d expected; the encoder is made again",
                   s.timeScale, video.timeScale);
      s.movie->Discard();
      s.movie = std::make_unique<CMovieFile>("QVVideoRecorder");
      if (!s.movie->Open(m_filename, metadata)) return giveUp();
      video.timeScale = s.timeScale;
      if (!s.movie->AddVideo(video)) return giveUp();
    }
  } else {
    video.timeScale = s.timeScale;
    if (!s.movie->AddVideo(video)) return giveUp();
  }
  if (firstAudio != nullptr && !(firstAudio->isPacket() ? s.movie->AddAudioPassthrough(*firstAudio->packetFormat)
                                                        : s.movie->AddAudio(firstAudio->sampleRate, firstAudio->channels)))
    return giveUp();
  // Metadata times keep the source's time base.
  const int metadataScale = firstMetadata != nullptr && firstMetadata->presentationTime.Valid() &&
                                    firstMetadata->presentationTime.timescale <= 1000000
                                ? int(firstMetadata->presentationTime.timescale)
                                : s.timeScale;
  if (hasMetadata && !s.movie->AddMetadata(metadataScale)) return giveUp();
  if (!s.movie->Begin()) return giveUp();
  if (!s.request.skip &&
      !s.movie->AppendVideo(s.buffers[0].data(), int(stride), videoTime.TicksSince(s.sessionStart, s.timeScale)))
    return giveUp();
  std::string why;
  if ((firstAudio != nullptr && !RecorderAppendAudio(*s.movie, *firstAudio, s.sessionStart, why)) ||
      (firstMetadata != nullptr && !RecorderAppendMetadata(*s.movie, *firstMetadata, s.sessionStart, why))) {
    CLog::Format("QVVideoRecorder: %s; nothing recorded", why.c_str());
    return giveUp();
  }

  s.videoRunning = true;
  s.audioRunning = hasAudio;
  s.metadataRunning = hasMetadata;
  s.videoSeconds = Seconds(videoTime);
  s.audioSeconds = firstAudio != nullptr ? Seconds(firstAudio->presentationTime) : Seconds(s.sessionStart);
  s.metadataSeconds = firstMetadata != nullptr ? Seconds(firstMetadata->presentationTime) : Seconds(s.sessionStart);
  s.writing = true;
  s.writer = std::make_unique<CSerialWorker>("movieWriter", m_framesInFlight);
  s.queue = std::make_unique<CDispatchQueue>("com.quorvane.videoRecorder");
  m_shared = shared;
  s.queue->Async([shared] { Pull(shared); });
  return true;
}

// The pulling, on the queue: the stream furthest behind in time is asked next, so the movie's tracks stay
// interleaved; each ends when the delegate has no more, on cancel, or when the movie fails. What is pulled
// goes to the writer in that order and is written behind the pulling.
void QVVideoRecorder::Pull(const std::shared_ptr<sShared>& shared) {
  sShared& s = *shared;
  CSerialWorker& writer = *s.writer;
  CMovieFile* const movie = s.movie.get();
  const QVRecorderTime sessionStart = s.sessionStart;
  bool failed = false;
  // A sample the writer could not take: the writer failed on an earlier one, whose reason is the movie's.
  const auto writerFailed = [&] {
    if (!writer.Failed()) return false;
    if (s.failure.empty()) s.failure = writer.Failure();
    failed = true;
    return true;
  };
  while (!s.abandoned && !failed && (s.videoRunning || s.audioRunning || s.metadataRunning)) {
    if (writerFailed()) break;
    const bool video =
        s.videoRunning && (!s.audioRunning || s.videoSeconds <= s.audioSeconds) &&
        (!s.metadataRunning || s.videoSeconds <= s.metadataSeconds);
    const bool audio = !video && s.audioRunning && (!s.metadataRunning || s.audioSeconds <= s.metadataSeconds);
    if (video) {
      VideoRecorderFrameRequest& request = s.request;
      if (s.buffers[s.lent].size() != s.buffers[0].size()) s.buffers[s.lent].assign(s.buffers[0].size(), 0);
      request.baseAddress = s.buffers[s.lent].data();
      request.delivered = false;
      if (!s.CallOnMain([&request](QVVideoRecorderDelegate* d) { d->getVideoFrame(&request); })) {
        failed = !s.failure.empty();
        break;
      }
      if (s.cancel || !request.delivered) {
        s.videoRunning = false;
        continue;
      }
      if (!request.time.Valid()) {
        s.failure = "a frame has no valid time";
        failed = true;
        break;
      }
      s.videoSeconds = Seconds(request.time);
      if (!request.skip) {
        const bool taken = writer.Push(
            [movie, pixels = request.baseAddress, stride = int(request.bytesPerRow),
             ticks = request.time.TicksSince(sessionStart, s.timeScale)](std::string& failure) {
              if (movie->AppendVideo(pixels, stride, ticks)) return true;
              failure = "a frame could not be written";
              return false;
            },
            true);
        if (!taken && writerFailed()) break;
        // The next frame goes into the next buffer, which no frame in flight holds.
        s.lent = (s.lent + 1) % s.buffers.size();
      }
    } else if (audio) {
      std::unique_ptr<QVAudioSample> sample;
      if (!s.CallOnMain([&sample](QVVideoRecorderDelegate* d) { d->getAudioSample(&sample); })) {
        failed = !s.failure.empty();
        break;
      }
      if (s.cancel || sample == nullptr) {
        s.audioRunning = false;
        continue;
      }
      if (!sample->presentationTime.Valid()) {
        s.failure = "an audio sample has no valid time";
        failed = true;
        break;
      }
      s.audioSeconds = Seconds(sample->presentationTime);
      std::shared_ptr<const QVAudioSample> taken(std::move(sample));
      if (!writer.Push([movie, taken, sessionStart](std::string& failure) {
            return RecorderAppendAudio(*movie, *taken, sessionStart, failure);
          },
                       false) &&
          writerFailed())
        break;
    } else {
      std::unique_ptr<QVMetadataSample> sample;
      if (!s.CallOnMain([&sample](QVVideoRecorderDelegate* d) { d->getMetadataSample(&sample); })) {
        failed = !s.failure.empty();
        break;
      }
      if (s.cancel || sample == nullptr) {
        s.metadataRunning = false;
        continue;
      }
      s.metadataSeconds = Seconds(sample->presentationTime);
      std::shared_ptr<const QVMetadataSample> taken(std::move(sample));
      if (!writer.Push([movie, taken, sessionStart](std::string& failure) {
            return RecorderAppendMetadata(*movie, *taken, sessionStart, failure);
          },
                       false) &&
          writerFailed())
        break;
    }
  }
  // Everything taken is written before the movie is finished; a movie given up waits only for the sample
  // being written.
  if (s.abandoned || failed) {
    writer.Cancel();
  } else if (!writer.Drain()) {
    writerFailed();
  }
  if (s.abandoned) {
    s.movie->Discard();
    s.writing = false;
    return;
  }
  s.finishing = true;
  sShared::Post(shared, [](QVVideoRecorderDelegate* d) { d->willFinishRecording(); });
  const bool complete = !failed && s.movie->Finish();
  if (!complete) {
    s.movie->Discard();
    if (s.failure.empty()) s.failure = "the movie could not be finished";
    CLog::Format("QVVideoRecorder: %s; the movie is given up", s.failure.c_str());
    QVFileUtility::markUniqueFilenameForDelete(s.path);
  }
  s.writing = false;
  if (complete)
    sShared::Post(shared, [path = s.path](QVVideoRecorderDelegate* d) { d->didFinishRecording(path); });
  else
    sShared::Post(shared, [reason = s.failure](QVVideoRecorderDelegate* d) { d->didFailRecording(reason); });
}

}  // namespace QV::Foundation
