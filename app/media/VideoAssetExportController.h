#pragma once

// Re-encodes a movie with an export preset into a QuickTime file in the private temporary folder, with
// the movie's display rotation baked into its frames, and hands the written movie back as a movie asset.
// The painting view uses it to bring a movie to a size it paints well before painting it.
//
// Presets (exportPreset, "Preset1280x720" unless set): "Preset640x480", "Preset960x540", "Preset1280x720",
// "Preset1920x1080" and "Preset3840x2160" fit the upright frames into that box (in the frames' own
// orientation: a portrait movie fits 720 × 1280), never enlarged, each side even; "PresetHighestQuality"
// keeps the upright size. All write H.264; "PresetHEVCHighestQuality" writes HEVC at the upright size.
// The sound of the first audio track is re-encoded with the movie; the timed-metadata track (the last one)
// passes into it unchanged, with its key table and every sample at its own time (a track whose key table
// cannot be read is left out, logged).
//
// Frames: a time-lapse movie keeps every frame as stored, at its own frame rate, with its display
// transform carried over. Any other movie is turned upright by its track's display transform (the eight
// turns and mirrors; another transform is logged and the frames kept as stored), written without a display
// transform at the movie's preview frame rate (VideoAsset::defaultPreviewFramerate, truncated): a source
// frame less than 1 / (rate + 1) seconds after the last written one is left out. Times are the source's
// own, passed on unrounded.
//
// Files: the export goes to the temporary folder followed by "<name>.mov" (the name "Dabwork" unless the
// caller gives another; a name that does not begin with "Dabwork" gets it put in front), made unique
// (QVFileUtility::uniqueFilename: a counter before the extension when the name is in use), reserved and
// marked in use while the export runs. The movie is moved there only when complete. clearExport gives the
// controller's file up; the class-level exports give the previous class-level export's file up first.
//
// Outcome: the completion is called exactly once for every export: with the movie after a complete run,
// with no movie and an error (logged) when there is no movie or video track, the preset is unknown, the
// movie cannot be read, reading fails during the run, or the writer fails; with no movie and cancelled
// after a cancel. Only a success is kept: a finished controller answers every further export request with
// its movie at once; after a failure or a cancel the next request exports again.
//
// Progress: while an export runs, progressBlock gets the share of the movie written (0...1) about ten
// times a second from a timer on the toolkit's clock; the timer stops, and progressBlock is cleared, at
// its first firing after the export has ended.
//
// Threading: main thread only; the writer's delegate calls arrive there, and so do both blocks. The main
// thread keeps its queue turning while an export runs (the event loop or tk::MainQueue::spinUntil).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/media/MediaTime.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetOutputController.h"
#include "app/media/VideoAssetReader.h"
#include "foundation/QVVideoRecorder.h"
#include "platform/toolkit/services/Timer.h"
#include "platform/toolkit/values/Geometry.h"

class VideoAssetExportController : public QV::Foundation::QVVideoRecorderDelegate {
public:
  using ProgressBlock = std::function<void(double progress)>;
  // The same outcome as a painted movie's: the movie, or cancelled, or an error text.
  using Result = VideoAssetOutputResult;
  using CompletionBlock = std::function<void(const Result& result)>;

  static constexpr const char* kDefaultAssetName = "Dabwork";
  static constexpr const char* kDefaultPreset = "Preset1280x720";
  static constexpr double kProgressInterval = 0.1;

  VideoAssetExportController();
  // Abandons an export in progress (no block is called; the partial movie is removed) and releases the
  // reservation of the file (a finished movie stays on disk for whoever holds it).
  ~VideoAssetExportController() override;
  VideoAssetExportController(const VideoAssetExportController&) = delete;
  VideoAssetExportController& operator=(const VideoAssetExportController&) = delete;

  // --- Class-level exports: a fresh controller for each, kept until its completion has run ---
  static void exportAssetWithPreset(const std::shared_ptr<VideoAsset>& asset, const std::string& preset,
                                    CompletionBlock completion, ProgressBlock progress);
  static void exportAssetWithPreset(const std::shared_ptr<VideoAsset>& asset, const std::string& assetName,
                                    const std::string& preset, CompletionBlock completion, ProgressBlock progress);
  // Gives up the file of the last class-level export (deleted once nothing uses it).
  static void clearLastExport();

  // The size a preset writes frames of upright size `size`; nullopt (logged) for an unknown preset.
  static std::optional<tk::Size> exportSize(const std::string& preset, const tk::Size& size);
  // Whether the first video track is stored turned a quarter either way (false without one).
  static bool videoIsPortrait(const VideoAsset& asset);

  // --- One export ---
  bool exportedVideoAvailable() const { return m_exportedVideoAvailable; }
  std::string exportPreset = kDefaultPreset;
  // The export file of the current or last export; empty before the first.
  const std::string& exportedVideoPath() const { return m_exportedVideoPath; }
  ProgressBlock progressBlock;
  // The finished movie; null until an export has succeeded.
  const std::shared_ptr<VideoAsset>& exportedVideo() const { return m_exportedVideo; }

  void exportAsset(const std::shared_ptr<VideoAsset>& asset, CompletionBlock completion, ProgressBlock progress);
  void exportAsset(const std::shared_ptr<VideoAsset>& asset, const std::string& assetName, CompletionBlock completion,
                   ProgressBlock progress);
  // The next writer call ends the export; the completion then reports it cancelled.
  void cancel();
  // Gives the export file up (deleted once nothing uses it) and forgets the finished movie.
  void clearExport();

  bool exporting() const { return m_exporting; }
  double progress() const { return m_progress; }
  // The written frames' size and rate of the current or last export.
  tk::Size outputSize() const { return m_outputSize; }
  int outputFramerate() const { return m_outputFramerate; }

  // --- Writer delegate (main thread) ---
  bool doesHaveAudio() override { return m_reader != nullptr && m_reader->hasAudio(); }
  bool doesHaveMetadata() override { return m_hasMetadata; }
  void getVideoFrame(QV::Foundation::VideoRecorderFrameRequest* request) override;
  void getAudioSample(std::unique_ptr<QV::Foundation::QVAudioSample>* slot) override;
  void getMetadataSample(std::unique_ptr<QV::Foundation::QVMetadataSample>* slot) override;
  void willFinishRecording() override {}
  void didFinishRecording(const std::string& path) override;
  void didFailRecording(const std::string& reason) override;

private:
  void updateProgress(tk::Timer& timer);
  void fail(const std::string& reason);
  void complete(const Result& result);
  void releaseFile();
  // After the reader answered nothing: when it failed, the export ends with its reason.
  void endOnReaderFailure();
  // Turns and scales m_frame into the writer's buffer.
  void draw(QV::Foundation::VideoRecorderFrameRequest* request) const;

  std::shared_ptr<VideoAsset> m_asset;
  std::unique_ptr<VideoAssetReader> m_reader;
  std::unique_ptr<QV::Foundation::QVVideoRecorder> m_videoRecorder;
  VideoAssetReader::Frame m_frame;
  CompletionBlock m_completion;
  tk::TimerPtr m_progressTimer;
  std::string m_exportedVideoPath;
  bool m_pathInUse = false;
  std::shared_ptr<VideoAsset> m_exportedVideo;
  bool m_exportedVideoAvailable = false;
  bool m_exporting = false;
  bool m_cancelled = false;
  bool m_hasMetadata = false;
  std::string m_error;
  // Turn the frames upright (false: as stored, the transform carried over).
  bool m_upright = true;
  QV::Foundation::CAffineTransform m_transform;
  tk::Size m_outputSize{0.0, 0.0};
  int m_outputFramerate = 0;
  std::optional<CMTime> m_lastWrittenTime;
  double m_progress = 0.0;
};
