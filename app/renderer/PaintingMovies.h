#pragma once

// The painting view's movies: the attached movie and its sizes, the play button over the graphics
// container, playback painted frame by frame, real-time recording of the painting, and painting a whole
// movie into a file (this object is the output controller's painting target).
//
// An attached movie shows its first frame painted, with a play button over the container. The button
// plays the movie: each frame the playing controller hands over goes into the painting, and the view's
// animation renders it; a tap on the container or the movie's end stops it and the first frame comes back.
// Attaching the same movie again keeps playback and only re-places the button; attaching another stops
// playback and makes a new button. A movie that cannot be played (damaged: its frames cannot be read at
// the start or stop being readable on the way) stops as a tap stops it, the button back, and the user is
// told why in one line without the file's path or the libraries' words (the failure block; by default an
// error alert).
//
// The view is reached through PaintingMovieView and the painting controller through its painting queue,
// waiting each time. The flags other code reads on the view (playing, painting into a file, the export
// sizes, whether a movie frame went into the painting, whether a movie is attached) stay the view's; this
// object keeps them through references.
//
// Main thread, but for the frame-set flag, which the render queue reads. abandon() ends every piece of
// work in flight without calling anything back; the view calls it first in its destructor.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/media/MovieFrameSteadier.h"
#include "app/media/VideoAssetController.h"
#include "app/media/VideoAssetOutputController.h"
#include "app/utilities/AppError.h"
#include "foundation/CImage.h"
#include "foundation/QVVideoRecorder.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

namespace tk {
class GestureRecognizer;
class View;
}  // namespace tk
class PaintingQueue;
class PigmoraGraphicsController;
class VideoButtonView;

// What the movies need of the painting view.
class PaintingMovieView {
public:
  virtual ~PaintingMovieView() = default;

  // The queue through which the painting controller is reached.
  virtual PaintingQueue& paintingQueue() = 0;
  // Where the play button, the starting discs and the stopping tap go (null: nowhere yet).
  virtual tk::View* graphicsContainerView() const = 0;
  // Photos show through the view's image view, a movie's frames through its layer.
  virtual bool renderOutputImageViewSupported() const = 0;
  virtual void setUseRenderOutputImageView(bool use) = 0;
  // The view's display link, which renders the painting on each refresh while a movie plays.
  virtual void startAnimation() = 0;
  virtual void stopAnimation() = 0;
  virtual bool isAnimating() const = 0;
  virtual void ensureAdjustmentDefaultsAreInitialized() = 0;
  // Hands a still to the painting and paints it in full (waits).
  virtual void restoreImageWithImage(const tk::ImagePtr& image) = 0;

  // Render queue, inside work of the painting queue:
  // renders the painting and shows it;
  virtual void drawView() = 0;
  // the size in pixels and the orientation code of the frame the painting now holds;
  virtual void setCurrentImage(const tk::Size& size, int orientation) = 0;
  // the view's device is told that its surface may have changed.
  virtual void attachDeviceToNewWindow() = 0;
};

// The view's flags that the movies keep.
struct PaintingMovieFlags {
  bool& playing;
  bool& processing;
  tk::Size& preExportDimensions;
  tk::Size& postExportDimensions;
  // Set on the render queue once a frame of the playing movie went into the painting.
  std::atomic<bool>& frameSet;
  std::atomic<bool>& attached;
};

class PaintingMovies final : public VideoAssetPaintingTarget {
public:
  PaintingMovies(PaintingMovieView& view, const PaintingMovieFlags& flags);
  // Abandons what is in flight.
  ~PaintingMovies() override;
  PaintingMovies(const PaintingMovies&) = delete;
  PaintingMovies& operator=(const PaintingMovies&) = delete;

  // Ends everything at once: a movie being painted into a file is dropped unfinished (its completion is
  // not called), the playing controller lets go of its frame receiver and goes, the play button and the
  // tap leave the container, and nothing queued by this object runs afterwards. The flags are cleared.
  void abandon();

  // The playing controller (this object its frame receiver) and the output controller (this object its
  // painting target), made on first need and kept.
  void initializeControllers();
  VideoAssetController* playingController() const { return m_playing.get(); }
  VideoAssetOutputController* outputController() const { return m_output.get(); }

  // --- The attached movie ---
  // Null detaches. Its sizes before and after the export with the default preset (there is none, so both
  // are the track's natural size).
  void attach(std::shared_ptr<VideoAsset> asset);
  // A path that is no readable movie detaches (logged).
  void attachPath(const std::string& path);
  std::shared_ptr<VideoAsset> attached() const;
  // By the identifier kept when there is one, else the same object.
  bool isAttached(const std::shared_ptr<VideoAsset>& asset) const;
  // Turned when one is portrait and the other landscape, then replaced by post when that has more pixels.
  static tk::Size preExportDimensions(tk::Size pre, const tk::Size& post);
  // The pre-export size with high memory, else the post-export size.
  tk::Size exportOutputSize() const;

  // --- The play button ---
  VideoButtonView* button() const { return m_button.get(); }
  // The pulsing discs from the press of play until a painted frame of the movie is on screen.
  tk::View* startingView() const { return m_startingView.get(); }
  // The tap that stops playback, on the container while playing.
  tk::GestureRecognizer* stoppingTap() const { return m_stoppingTap.get(); }
  // Moves the button into the container above superview, filling its bounds (nothing when either is
  // missing).
  void placeButton(tk::View* superview);
  void setButtonEnabled(bool enabled);
  void setButtonHidden(bool hidden);
  // Takes the starting discs away (a painted frame of the movie is on screen).
  void endStarting();

  // --- Playback ---
  // What a movie that cannot be played is reported to (null: an error alert titled kCannotPlayTitle).
  using FailureBlock = std::function<void(const AppError& error)>;
  static constexpr const char* kCannotPlayTitle = "Cannot Play";
  static constexpr const char* kErrorDomain = "Dabwork.Movie";
  void setFailureBlock(FailureBlock block) { m_failureBlock = std::move(block); }
  // The error told for a movie at path that cannot be played, for the reader's reason.
  static AppError playbackError(const std::string& path, const std::string& reason);
  // Nothing while playing or without a movie (logged).
  void play();
  // Nothing while not playing.
  void stop();
  // A fraction of the movie's length (0...1); nothing while not playing.
  void seek(double fraction);
  // Shows the attached movie's first frame, upright, painted in full.
  void restoreFirstFrame();
  // The playing controller's receiver: a frame outside playback is ignored; one that comes while the
  // painting still has the last one to render is dropped; the others are painted with their still parts
  // steadied (MovieFrameSteadier).
  void paintFrame(const VideoSamplePtr& sample);

  // --- Real-time recording of the painting ---
  void recordSound(const QV::Foundation::QVAudioSample& sample);
  // False without a picture.
  bool beginRealTimeRecording(int orientation);
  // The recorded movie's path (empty when none was recorded).
  std::string finishRealTimeRecording();
  void setRecordingSize(const tk::Size& size);

  // --- Painting a movie into a file ---
  // Ignored while a movie is being painted (logged; the completion is not called). Playback stops first;
  // once the completion has run, the attached movie's first frame is shown again.
  void process(const std::shared_ptr<VideoAsset>& asset, const tk::Size& size,
               const VideoAssetMetadata::Items* metadata, VideoAssetOutputController::CompletionBlock completion,
               VideoAssetOutputController::ProgressBlock progress);
  void cancelProcessing();
  // On the shared horizontal activity view (nothing without one).
  static void reportExportProgress(double progress);

  // The output controller's painting target: each call reaches the painting controller through the queue.
  // Each frame, between the two below:
  bool renderForVideoAssetRecording(const VideoAssetRenderRequest& request) override;
  // Around the run.
  void beginVideoAssetRecording() override;
  void endVideoAssetRecording() override;

private:
  PaintingQueue& queue() const { return m_view.paintingQueue(); }
  // The button into the container, filling its bounds (nothing when either is missing).
  void placeButtonIn(tk::View* container);
  // The output mode saved around a still or a movie frame, back; cached layers become the full painting
  // when the masks are not cached.
  static void restoreOutputMode(PigmoraGraphicsController& controller, int savedMode);
  // A block of this object's that runs only while it has not been abandoned.
  template <typename Block>
  auto whileAlive(Block block) const;
  // Playback ended by itself: stopped, and a reason the controller gives is told.
  void playbackFinished();
  void tellFailure(const std::string& reason);

  PaintingMovieView& m_view;
  PaintingMovieFlags m_flags;
  std::unique_ptr<VideoAssetOutputController> m_output;
  std::shared_ptr<VideoAssetController> m_playing;
  std::shared_ptr<VideoButtonView> m_button;
  std::shared_ptr<tk::View> m_startingView;
  std::shared_ptr<tk::GestureRecognizer> m_stoppingTap;
  // The identifier of the attached movie (null without one); the movie itself is the playing controller's.
  const void* m_identifier = nullptr;
  // Playback's frames, their still parts steadied (render queue, inside work of the painting queue; afresh
  // at each start and seek).
  MovieFrameSteadier m_steadier;
  QV::Foundation::CImage m_steadied;
  // Set until abandon(); the blocks handed out check it.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  FailureBlock m_failureBlock;
};
