#pragma once

// A QuickTime movie written while its frames are being produced. The owner pushes each frame
// (recordFrame) and each buffer of audio samples (recordAudio) as they happen; the recorder asks its frame
// source for the pixels (32-bit BGRA rows) and the time of the frame. Video is H.264 (or HEVC or ProRes
// 422 when asked), audio AAC, mono, 44.1 kHz, 128 kbit/s.
//
// The movie is written to a partial file beside its final path and moved onto the final path (an atomic
// rename) only when stop has finished it, so the final path never holds a half-written movie. A start that
// fails removes what it made.
//
// Threading: no lock. recordFrame, recordAudio and stop are called by the owner, which orders them; the
// frame source is called on the caller's thread from within recordFrame.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CAffineTransform.h"
#include "foundation/QVRecorderTime.h"

namespace QV::Foundation {

// A buffer of audio samples: frameCount frames of channels interleaved 32-bit float samples at sampleRate,
// the first presented at presentationTime.
struct QVAudioSampleBuffer {
  const float* samples = nullptr;
  int frameCount = 0;
  int channels = 1;
  int sampleRate = 44100;
  QVRecorderTime presentationTime;
};

// The source of the recorder's frames. The base answers no frame; a subclass fills the buffer and writes
// the frame's time.
class QVRealTimeVideoRecorderFrame {
public:
  virtual ~QVRealTimeVideoRecorderFrame() = default;
  // Writes one frame of the recording's width x height 32-bit BGRA pixels into buffer, rows bytesPerRow
  // apart; true when written. The base writes nothing and answers false.
  virtual bool sample(std::uint8_t* buffer, unsigned long bytesPerRow);
  // Writes the frame's presentation time; true when written. The base writes time zero and answers false.
  virtual bool sampleTime(QVRecorderTime* time);
  // The recording's start time (audio that arrives before the first frame starts the movie there). The base
  // answers the sentinel -1/60 s.
  virtual QVRecorderTime startTime();
};

class QVRealTimeVideoRecorder {
public:
  struct sSize {
    double width = 0.0;
    double height = 0.0;
  };
  // Key and value pairs written as the movie's metadata.
  using Metadata = std::vector<std::pair<std::string, std::string>>;

  // Movies go to the private temporary folder as ".../DabworkEdit.mov" (the first free variant of it).
  QVRealTimeVideoRecorder();
  // Movies go to the first free variant of path; an empty path means the temporary folder as above.
  explicit QVRealTimeVideoRecorder(const std::string& path);
  // Stops, then gives the movie's path up for deletion.
  ~QVRealTimeVideoRecorder();
  QVRealTimeVideoRecorder(const QVRealTimeVideoRecorder&) = delete;
  QVRealTimeVideoRecorder& operator=(const QVRealTimeVideoRecorder&) = delete;

  // Starts an H.264 movie of width x height frames from frameSource; transform (or null) is the video
  // track's display transform; audio adds an AAC track. False (logged, nothing left behind) when already
  // writing, for a bad size or source, when no file can be made or when no encoder opens.
  bool start(int width, int height, const CAffineTransform* transform,
             std::shared_ptr<QVRealTimeVideoRecorderFrame> frameSource, bool audio, const Metadata* metadata);
  // The full form: frameRate -1 for no bit-rate settings; format "hevc", "prores" or anything else for
  // H.264.
  bool startWithFrameRate(int frameRate, double bitRateMultiplier, int width, int height,
                          const CAffineTransform* transform, std::shared_ptr<QVRealTimeVideoRecorderFrame> frameSource,
                          bool audio, const Metadata* metadata, const std::string& format);

  bool readyForAnotherFrame() const;
  bool readyForMoreAudio() const;
  // Pulls one frame from the frame source and appends it. True when appended, and also when the frame's
  // time is not after the last appended frame's (the frame is dropped then). False when not started, or
  // when the source gives no time or no pixels, or the encoder fails.
  bool recordFrame();
  // Appends audio samples; false when not started, without an audio track, before the movie's start, for
  // samples earlier than the start, or for a buffer that cannot be converted.
  bool recordAudio(const QVAudioSampleBuffer& buffer);
  // Finishes the movie and moves it onto filename(); a recorder that is not writing does nothing.
  void stop();

  // The movie's path, reserved by the last start; empty before the first start.
  const std::string& filename() const { return m_filename; }
  bool started() const { return m_started; }
  void setStarted(bool started) { m_started = started; }
  sSize preferredOutputSize() const { return _preferredOutputSize; }
  void setPreferredOutputSize(sSize size) { _preferredOutputSize = size; }

  // The size frames of width x height are written at for a preferred size (zero: none): the preferred size
  // turned to the frames' orientation, square frames taking it turned.
  static std::pair<int, int> OutputSize(int width, int height, sSize preferred);
  // The average bit rate asked for with a frame rate and multiplier.
  static std::int64_t AverageBitRate(int width, int height, int frameRate, double multiplier);

private:
  struct sWriter;

  void initialize(const std::string& path);
  // Appends the pixels of buffer at time t (relative times are taken from the session start).
  bool appendVideo(const QVRecorderTime& t);
  void clear();

  QVRecorderTime m_startTime = QVRecorderTime::Sentinel();
  QVRecorderTime m_lastTime = QVRecorderTime::Sentinel();
  bool m_started = false;
  std::string m_filename;
  std::string m_basePath;
  std::shared_ptr<QVRealTimeVideoRecorderFrame> m_videoRecorderFrame;
  std::unique_ptr<sWriter> m_assetWriter;
  sSize _preferredOutputSize;
};

}  // namespace QV::Foundation
