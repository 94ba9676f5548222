#pragma once

// Paints a whole movie and writes the painted movie to a file. The source's frames are read one by one
// (VideoAssetReader), painted by the painting view straight into the pixel buffer that the pull-model
// movie writer (QVVideoRecorder) lends for each frame, and written with the source's sound (its coded
// packets unchanged where a QuickTime movie holds that coding, else decoded and encoded); in the end the
// written movie is handed back as a movie asset through the completion block.
//
// The painting view makes one controller and keeps it. To paint a movie it sets progressBlock,
// completionBlock, the asset and scaledOutputSize (zero: the working size) and calls startWithMetadata;
// to cancel it calls cancel and clears the asset.
//
// Frames are decoded ahead on a thread of their own (VideoFramePrefetcher, a few frames at most), from the
// start of the run on, while the painting view paints the last one, and their still parts are steadied there
// (MovieFrameSteadier); the writer encodes behind the painting
// on a thread of its own (QVVideoRecorder); the sound is read by a reader of its own on the main thread. A
// source frame that comes less than 1 / (output frame rate + 1) seconds after the last painted one is
// skipped (a 30 frames-a-second source written at 15 paints every other frame); an earlier time is always
// painted, and so is the first frame of a run, whatever its time. Times are the source's own, passed on
// unrounded. When the painting's pipeline has not given a frame out yet, one request paints
// source frames until one comes out; after the source has ended the frames still in the pipeline are
// drained. The source's rotation is not baked in: the written movie carries the source's display
// transform.
//
// Outcome: the completion block is called exactly once for every start: with the movie after a complete
// run, with no movie and cancelled after a cancel, and with no movie and an error text when there is no
// asset, the asset has no video track or cannot be read, reading fails during the run (the partial movie
// is discarded), or the writer fails or does not start. The movie is moved into a unique file
// ".../DabworkPaintedMovie.mov" (numbered when in use) in the private temporary folder, which the
// receiver then owns; the previous run's file is given up when a new run starts.
//
// Timed metadata: the source's timed-metadata track (the last one) passes into the painted movie unchanged,
// with its key table and every sample at its own time. A track whose key table cannot be read is left out
// (logged) and the movie is painted without it; a damaged sample met during the run fails the run as a
// damaged sound packet does.
//
// Threading: main thread only; every writer delegate call arrives there, and so do both blocks.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/media/MediaTime.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetMetadata.h"
#include "app/media/VideoAssetReader.h"
#include "app/media/VideoFramePrefetcher.h"
#include "foundation/CImage.h"
#include "foundation/QVVideoRecorder.h"
#include "platform/toolkit/values/Geometry.h"

// One frame asked of the painting view, by name. The source frame: width × height BGRA pixels (width is the
// row length in pixels, subWidth the frame's width) at pixelsTime, or pixels null to ask for the next frame
// still in the pipeline; the working size outputWidth × outputHeight; the orientations. The result goes into
// buffer (BGRA rows bufferBytesPerRow apart, scaledOutputWidth × scaledOutputHeight), its time into
// *bufferTime.
struct VideoAssetRenderRequest {
  int width = 0;
  int height = 0;
  int subWidth = 0;
  int outputWidth = 0;
  int outputHeight = 0;
  int scaledOutputWidth = 0;
  int scaledOutputHeight = 0;
  int orientation = 0;
  int cameraViewportImageOrientation = 0;
  const void* pixels = nullptr;
  CMTime pixelsTime = CMTime::Invalid();
  std::size_t bufferBytesPerRow = 0;
  void* buffer = nullptr;
  CMTime* bufferTime = nullptr;
};

// What paints the frames: the painting view.
class VideoAssetPaintingTarget {
public:
  virtual ~VideoAssetPaintingTarget() = default;
  // Around a run: the painting switches to painting frames for a writer, and back.
  virtual void beginVideoAssetRecording() = 0;
  virtual void endVideoAssetRecording() = 0;
  // Paints the requested source frame at the working size into the buffer or, with pixels null, gives out
  // the next frame still in the pipeline. Sets *bufferTime to the time of the painted frame written into
  // the buffer (CMTime::Invalid() when none came out) and answers true only when a frame with a new time
  // came out. The buffer is complete on return.
  virtual bool renderForVideoAssetRecording(const VideoAssetRenderRequest& request) = 0;
  // The same with the fields of the request in order.
  bool renderForVideoAssetRecording(int width, int height, int subWidth, int outputWidth, int outputHeight,
                                    int scaledOutputWidth, int scaledOutputHeight, int orientation,
                                    int cameraViewportImageOrientation, const void* pixels, CMTime pixelsTime,
                                    std::size_t bufferBytesPerRow, void* buffer, CMTime* bufferTime) {
    return renderForVideoAssetRecording({width, height, subWidth, outputWidth, outputHeight, scaledOutputWidth,
                                         scaledOutputHeight, orientation, cameraViewportImageOrientation, pixels,
                                         pixelsTime, bufferBytesPerRow, buffer, bufferTime});
  }
};

// The outcome of a run.
struct VideoAssetOutputResult {
  // The painted movie; null when none was made.
  std::shared_ptr<VideoAsset> movie;
  bool cancelled = false;
  // Why no movie was made (empty after success and after a cancel).
  std::string error;
  bool succeeded() const { return movie != nullptr; }
};

class VideoAssetOutputController : public QV::Foundation::QVVideoRecorderDelegate {
public:
  using ProgressBlock = std::function<void(double progress)>;
  using CompletionBlock = std::function<void(const VideoAssetOutputResult& result)>;

  VideoAssetOutputController() = default;
  // Stops a run in progress (no block is called).
  ~VideoAssetOutputController() override;
  VideoAssetOutputController(const VideoAssetOutputController&) = delete;
  VideoAssetOutputController& operator=(const VideoAssetOutputController&) = delete;

  // Not owned; must outlive the runs.
  void setGraphicsView(VideoAssetPaintingTarget* view) { m_graphicsView = view; }
  VideoAssetPaintingTarget* graphicsView() const { return m_graphicsView; }
  ProgressBlock progressBlock;
  CompletionBlock completionBlock;
  void setAsset(std::shared_ptr<VideoAsset> asset) { m_asset = std::move(asset); }
  const std::shared_ptr<VideoAsset>& asset() const { return m_asset; }
  // A movie opened from a path (a path that is no readable movie clears the asset, logged).
  void setAssetURL(const std::string& path);
  // The size of the written frames; zero by zero is replaced at the start by the working size.
  tk::Size scaledOutputSize{0.0, 0.0};
  // The writer's format ("hevc", "prores", anything else H.264); empty: the settings' export format.
  std::string exportFormat;

  void start() { startWithMetadata(nullptr); }
  // The movie-level items of the source (a Live Photo's movie is painted at its pixel size) or null.
  void startWithMetadata(const VideoAssetMetadata::Items* metadata);
  // The next writer call ends the run; the completion then reports it cancelled.
  void cancel() { m_cancelled = true; }
  // Ends everything at once: the writer is abandoned (its partial movie removed), no block is called.
  void stop();

  // --- State of the current or last run ---
  bool active() const { return m_active; }
  bool cancelled() const { return m_cancelled; }
  bool moreVideoTrackSamples() const { return m_moreVideoTrackSamples; }
  bool hasAudioTrack() const { return m_hasAudioTrack; }
  bool hasMetadataTrack() const { return m_hasMetadataTrack; }
  tk::Size videoDimensions() const { return m_videoDimensions; }
  int outputWidth() const { return m_outputWidth; }
  int outputHeight() const { return m_outputHeight; }
  double outputFramerate() const { return m_outputFramerate; }
  const QV::Foundation::CAffineTransform& preferredTransform() const { return m_preferredTransform; }
  QV::Foundation::EImageOrientation imageOrientation() const { return m_imageOrientation; }
  double progress() const { return m_progress; }
  // Stores the progress, starts the clock of the time-left text at the first report, tells progressBlock.
  void setProgress(double progress);
  // "Cancelling...", "Calculating..." (no progress yet), "Finishing..." (under a second left), or the time
  // left as "MM:SS remaining" or "HH:MM:SS remaining", from the toolkit clock.
  std::string progressDescription() const;
  // The text for a time left of seconds (the arithmetic of progressDescription).
  static std::string timeLeftDescription(long long seconds);

  // --- Writer delegate (main thread) ---
  bool doesHaveAudio() override { return m_hasAudioTrack; }
  bool doesHaveMetadata() override { return m_hasMetadataTrack; }
  // The painted frames carry the source's times, in its video track's time base.
  int expectedVideoTimeScale() override { return m_reader != nullptr ? int(m_reader->timescale()) : 0; }
  void getVideoFrame(QV::Foundation::VideoRecorderFrameRequest* request) override;
  void getAudioSample(std::unique_ptr<QV::Foundation::QVAudioSample>* slot) override;
  void getMetadataSample(std::unique_ptr<QV::Foundation::QVMetadataSample>* slot) override;
  void willFinishRecording() override;
  void didFinishRecording(const std::string& path) override;
  void didFailRecording(const std::string& reason) override;

private:
  void finishCancel();
  // After the sound and metadata reader answered nothing: when it failed, the run ends with its reason.
  void endOnReaderFailure();
  // Ends the run with no movie: the reason is logged and reported once.
  void fail(const std::string& reason);
  void complete(const VideoAssetOutputResult& result);
  void endRecordingOnView();
  // Paints the frame in m_frame into the request; answers whether a frame came out.
  bool paint(QV::Foundation::VideoRecorderFrameRequest* request);
  bool flush(QV::Foundation::VideoRecorderFrameRequest* request);

  VideoAssetPaintingTarget* m_graphicsView = nullptr;
  std::shared_ptr<VideoAsset> m_asset;
  // The sound's reader (and the movie's facts); the frames come from m_frames.
  std::unique_ptr<VideoAssetReader> m_reader;
  std::unique_ptr<VideoFramePrefetcher> m_frames;
  std::unique_ptr<QV::Foundation::QVVideoRecorder> m_videoRecorder;
  VideoAssetReader::Frame m_frame;
  tk::Size m_videoDimensions{0.0, 0.0};
  int m_outputWidth = 0;
  int m_outputHeight = 0;
  // The time of the last painted source frame; unset until the run has painted one.
  std::optional<CMTime> m_lastPaintedTime;
  // The time the painting view gave the frame now in the writer's buffer (invalid while none came out).
  CMTime m_bufferTime = CMTime::Invalid();
  bool m_moreVideoTrackSamples = false;
  bool m_active = false;
  bool m_cancelled = false;
  bool m_hasAudioTrack = false;
  bool m_hasMetadataTrack = false;
  bool m_soundPassesThrough = false;
  bool m_recordingOnView = false;
  bool m_reported = true;
  std::string m_error;
  QV::Foundation::CAffineTransform m_preferredTransform;
  QV::Foundation::EImageOrientation m_imageOrientation = QV::Foundation::EImageOrientation::Up;
  double m_outputFramerate = 0.0;
  double m_progress = 0.0;
  std::optional<double> m_startTime;
  // The movie handed out by the last run, given up when the next run starts.
  std::string m_lastMoviePath;
};
