#pragma once

// A QuickTime movie written by pulling every video frame, audio sample and timed-metadata sample from a
// delegate. The recorder decides when to ask, lends the delegate the pixel buffer to draw the frame into,
// and finishes the file when every stream has run out.
//
// Threading: start, cancel and stop on the main thread. After the first samples (taken on the caller's
// thread inside start) the recorder pulls on its own serial queue; every delegate call from there is run on
// the main thread (CMainQueue::Sync) while the queue waits, so the main thread must keep its queue turning
// (the event loop, MainQueue::spinUntil, or a CDispatchQueue::Sync wait). The main thread never waits on
// the queue except in stop, and that wait serves the queue's delegate calls, so the two cannot deadlock.
// The movie is written behind the pulling, on a thread of its own (CSerialWorker): frames, sound and
// metadata go into it in the order they were pulled, while the delegate is asked for what comes next. At
// most framesInFlight() frames wait for their encoding at once (the pulling waits for room), each in a
// buffer of its own; sound and metadata never wait for a frame's encoding. With no frame in flight every
// sample is written before the next is asked for, and the movie's bytes are the same either way.
// When the delegate knows the time scale of its frames' times before the first frame, the encoder is made
// while that frame is drawn.
// willFinishRecording and the final didFinishRecording or didFailRecording are posted to the main queue.
//
// Files: the movie is written to a partial file beside its unique path and moved onto the path only when
// complete; a movie that failed (a refused append, an encoder or file error, no frame at all) is reported
// through didFailRecording and leaves no file. The path is given up when the recorder is destroyed, so the
// delegate keeps the movie by moving or copying it in didFinishRecording.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CAffineTransform.h"
#include "foundation/CMovieFile.h"
#include "foundation/QVRecorderTime.h"

namespace QV::Foundation {

// The record lent to the delegate for one video frame.
struct VideoRecorderFrameRequest {
  // Written by the delegate: the frame's presentation time.
  QVRecorderTime time = QVRecorderTime::Make(0, 600);
  // Given: the row stride of the pixel buffer.
  std::size_t bytesPerRow = 0;
  // Written by the delegate: true when the call produced a frame (or asks to skip); false ends the video.
  bool delivered = false;
  // Written by the delegate on every call: true appends nothing and keeps the same buffer for the next call.
  bool skip = false;
  // Given: the first byte of the pixel buffer, 32-bit BGRA rows bytesPerRow apart. The recorder has one
  // more than the frames it lets wait for their encoding and lends them in turn, so a buffer holds no
  // earlier frame: the delegate writes every frame whole.
  std::uint8_t* baseAddress = nullptr;
};

// A buffer of audio presented at presentationTime: either frameCount frames of channels interleaved float
// samples at sampleRate, encoded by the writer, or (packetFormat set) one packet of a source's coded sound,
// passed into the movie unchanged, lasting duration (invalid: as the codec says).
struct QVAudioSample {
  std::vector<float> samples;
  int channels = 1;
  int sampleRate = 44100;
  QVRecorderTime presentationTime;
  std::shared_ptr<const QVAudioPacketFormat> packetFormat;
  std::vector<std::uint8_t> packet;
  QVRecorderTime duration = QVRecorderTime::Make(0, 0);
  bool isPacket() const { return packetFormat != nullptr; }
  int frameCount() const { return channels > 0 ? int(samples.size() / std::size_t(channels)) : 0; }
};

// One timed-metadata sample: key and value items valid from presentationTime for duration (invalid: until
// the next sample).
struct QVMetadataSample {
  QVRecorderTime presentationTime;
  QVRecorderTime duration;
  std::vector<QVMetadataItem> items;
};

class QVVideoRecorderDelegate {
public:
  virtual ~QVVideoRecorderDelegate() = default;
  // Asked once, at the start.
  virtual bool doesHaveAudio() = 0;
  virtual bool doesHaveMetadata() = 0;
  // Asked once, at the start: the time scale the frames' times will have (ticks a second), so that the
  // encoder can be made while the first frame is drawn; 0 when it is not known before the first frame. A
  // wrong answer costs only that time: the movie takes the first frame's time scale.
  virtual int expectedVideoTimeScale() { return 0; }
  // Draw the next frame into the request's buffer and set its time and flags.
  virtual void getVideoFrame(VideoRecorderFrameRequest* request) = 0;
  // Store the next sample in the empty slot, or leave it empty at the end of the stream.
  virtual void getAudioSample(std::unique_ptr<QVAudioSample>* slot) = 0;
  virtual void getMetadataSample(std::unique_ptr<QVMetadataSample>* slot) = 0;
  // Every stream has ended; the movie is being finished.
  virtual void willFinishRecording() = 0;
  // The movie is complete at path.
  virtual void didFinishRecording(const std::string& path) = 0;
  // The movie failed; nothing was left on disk.
  virtual void didFailRecording(const std::string& reason) = 0;
};

class QVVideoRecorder {
public:
  using Metadata = std::vector<std::pair<std::string, std::string>>;

  // The delegate is not owned and must outlive the recording (or the recorder). Movies go to the first free
  // variant of path; an empty path means ".../DabworkEdit.mov" in the private temporary folder.
  explicit QVVideoRecorder(QVVideoRecorderDelegate* delegate, std::string path = {});
  // Stops (no delegate call follows), then gives the movie's path up for deletion.
  ~QVVideoRecorder();
  QVVideoRecorder(const QVVideoRecorder&) = delete;
  QVVideoRecorder& operator=(const QVVideoRecorder&) = delete;

  // Sets the movie up ("hevc", "prores", anything else H.264; width x height frames; transform or null is
  // the display transform; metadata or null the movie's key and value items), takes the first frame (and
  // the first audio and metadata samples) on the calling thread, and starts pulling. False, with a log line
  // and nothing left on disk and no delegate call but the ones made, when already writing, without a
  // delegate, for a bad size, when no file or encoder can be made, or when the first frame is not delivered.
  bool startWithFrameRate(int frameRate, double bitRateMultiplier, int width, int height,
                          const CAffineTransform* transform, const Metadata* metadata, const std::string& format);
  // Ends every stream after its next delegate call; the movie is still finished and reported.
  void cancel();
  // Abandons a recording in progress: no delegate call follows, the partial movie is removed. Waits for the
  // queue, serving its delegate calls meanwhile (which then find the recording abandoned). From inside a
  // delegate call it returns at once and the queue ends the recording by itself.
  void stop();

  // How many frames may wait for their encoding while the next is drawn (the next start takes it); 0
  // writes every frame, sound and metadata sample before the next is asked for.
  static constexpr std::size_t kDefaultFramesInFlight = 2;
  void setFramesInFlight(std::size_t frames) { m_framesInFlight = frames; }
  std::size_t framesInFlight() const { return m_framesInFlight; }

  // The movie's path, reserved by the last start; empty before the first start.
  const std::string& filename() const { return m_filename; }
  // From a successful start until the final report is posted (or stop).
  bool isWriting() const;

private:
  struct sShared;
  static void Pull(const std::shared_ptr<sShared>& shared);

  QVVideoRecorderDelegate* m_videoRecorderDelegate;
  std::string m_basePath;
  std::string m_filename;
  std::size_t m_framesInFlight = kDefaultFramesInFlight;
  std::shared_ptr<sShared> m_shared;
};

}  // namespace QV::Foundation
