// The painting view's movies: the attached movie and its sizes, the play button and playback painted frame
// by frame, painting a movie into a file through the output controller, and the hooks with which that
// controller's writer has each frame painted.

#include "app/renderer/PaintingMovies.h"

#include <cmath>
#include <utility>

#include "app/controls/VideoButtonView.h"
#include "app/media/ImageUtility.h"
#include "app/media/VideoAssetExportController.h"
#include "app/media/VideoFrameUtility.h"
#include "app/renderer/PaintingQueue.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/PositioningUtility.h"
#include "app/utilities/TouchViewUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"

using QV::Foundation::CLog;

template <typename Block>
auto PaintingMovies::whileAlive(Block block) const {
  return [alive = std::weak_ptr<bool>(m_alive), block = std::move(block)](auto&&... arguments) {
    if (auto flag = alive.lock(); flag && *flag) block(std::forward<decltype(arguments)>(arguments)...);
  };
}

PaintingMovies::PaintingMovies(PaintingMovieView& view, const PaintingMovieFlags& flags)
    : m_view(view), m_flags(flags) {}

PaintingMovies::~PaintingMovies() { abandon(); }

void PaintingMovies::abandon() {
  *m_alive = false;
  // A movie being painted is dropped while the painting controller still exists.
  m_output.reset();
  if (m_playing != nullptr) {
    m_playing->setFinishedBlock(nullptr);
    m_playing->setTarget(nullptr);
    m_playing.reset();
  }
  if (m_button != nullptr) m_button->removeFromSuperview();
  if (m_stoppingTap != nullptr && m_stoppingTap->view() != nullptr)
    m_stoppingTap->view()->removeGestureRecognizer(m_stoppingTap.get());
  m_flags.playing = false;
  m_flags.processing = false;
}

void PaintingMovies::initializeControllers() {
  if (m_playing != nullptr) return;
  m_playing = VideoAssetController::make();
  m_playing->setTarget(whileAlive([this](const VideoSamplePtr& sample) { paintFrame(sample); }));
  // The movie's sound plays by itself (MovieSound); nothing reaches the painting through this target.
  m_playing->setAudioTarget([] {});
  m_output = std::make_unique<VideoAssetOutputController>();
  m_output->setGraphicsView(this);
}

// --- The attached movie ---

std::shared_ptr<VideoAsset> PaintingMovies::attached() const {
  return m_playing != nullptr ? m_playing->asset() : nullptr;
}

bool PaintingMovies::isAttached(const std::shared_ptr<VideoAsset>& asset) const {
  if (asset != nullptr && m_identifier != nullptr) return asset->assetIdentifier() == m_identifier;
  return asset == attached();
}

tk::Size PaintingMovies::preExportDimensions(tk::Size pre, const tk::Size& post) {
  const bool prePortrait = pre.height > pre.width, postPortrait = post.height > post.width;
  const bool preLandscape = pre.width > pre.height, postLandscape = post.width > post.height;
  if ((prePortrait && postLandscape) || (preLandscape && postPortrait)) pre = tk::Size(pre.height, pre.width);
  if (post.width * post.height > pre.width * pre.height) pre = post;
  return pre;
}

void PaintingMovies::attachPath(const std::string& path) {
  std::string error;
  std::shared_ptr<VideoAsset> asset = VideoAsset::open(path, &error);
  if (asset == nullptr) CLog::Line("CameraGraphicsView: no movie is attached: " + error);
  attach(std::move(asset));
}

void PaintingMovies::attach(std::shared_ptr<VideoAsset> asset) {
  if (!isAttached(asset)) {
    initializeControllers();
    m_playing->setAsset(nullptr);
    stop();
    if (m_button != nullptr) m_button->removeFromSuperview();
    m_button = nullptr;
    VideoAssetExportController::clearLastExport();
    m_identifier = asset != nullptr ? asset->assetIdentifier() : nullptr;
    m_flags.preExportDimensions = m_flags.postExportDimensions = tk::Size(0.0, 0.0);
    m_flags.attached = false;
    if (asset == nullptr) {
      m_view.setUseRenderOutputImageView(m_view.renderOutputImageViewSupported());
      placeButtonIn(m_view.graphicsContainerView());
      return;
    }
    // There is no default export preset: the movie plays as it is, and both sizes are its track's.
    const std::shared_ptr<VideoTrack> track = asset->firstVideoTrack();
    const tk::Size size = track != nullptr ? track->naturalSize() : tk::Size(0.0, 0.0);
    m_flags.attached = true;
    // A movie's frames show through the layer: each render of the painting is presented as it is made.
    m_view.setUseRenderOutputImageView(false);
    m_playing->setAsset(asset);
    m_flags.preExportDimensions = preExportDimensions(size, size);
    m_flags.postExportDimensions = size;
  }
  if (asset == nullptr) {
    // Nothing was attached and nothing is: no button.
    placeButtonIn(m_view.graphicsContainerView());
    return;
  }
  // A new play button over the container, and no faces: a movie's frames are not the picture's.
  tk::View* container = m_view.graphicsContainerView();
  if (m_button != nullptr) m_button->removeFromSuperview();
  m_button = VideoButtonView::make(container != nullptr ? container->bounds() : tk::Rect());
  m_button->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_button->setBlock(whileAlive([this] { play(); }));
  if (container != nullptr) container->addSubview(m_button);
  queue().runAndWait([](PigmoraGraphicsController& controller) { controller.SetFaceFeatures(nullptr); });
  placeButtonIn(m_view.graphicsContainerView());
}

tk::Size PaintingMovies::exportOutputSize() const {
  return DeviceUtility::hasHighMemory() ? m_flags.preExportDimensions : m_flags.postExportDimensions;
}

// --- The play button ---

void PaintingMovies::placeButton(tk::View* superview) {
  if (superview != nullptr) placeButtonIn(superview->superview());
}

void PaintingMovies::placeButtonIn(tk::View* container) {
  if (container == nullptr || m_button == nullptr) return;
  m_button->setFrame(container->bounds());
  if (m_button->superview() != container) container->addSubview(m_button);
}

void PaintingMovies::setButtonEnabled(bool enabled) {
  if (m_button != nullptr) m_button->setUserInteractionEnabled(enabled);
}

void PaintingMovies::setButtonHidden(bool hidden) {
  if (m_button != nullptr) m_button->setHidden(hidden);
}

void PaintingMovies::endStarting() {
  if (m_startingView == nullptr) return;
  m_startingView->removeFromSuperview();
  m_startingView = nullptr;
}

// --- Playback ---

void PaintingMovies::play() {
  if (m_flags.playing) return;
  if (attached() == nullptr) {
    CLog::Line("CameraGraphicsView: no movie to play");
    return;
  }
  m_flags.playing = true;
  if (m_button != nullptr) tk::View::animate(0.2, [button = m_button] { button->setAlpha(0.0); });
  // The first painted frame takes a while: the press is answered at once by the pulsing discs in the play
  // button's place, until that frame is on screen.
  m_flags.frameSet = false;
  tk::View* container = m_view.graphicsContainerView();
  if (container != nullptr && m_startingView == nullptr) {
    auto discs = PigmoraHorizontalActivityView::activityView();
    discs->setCenter(tk::Point(container->bounds().midX(), container->bounds().midY()));
    discs->setUserInteractionEnabled(false);
    container->addSubview(discs);
    discs->startAnimating();
    m_startingView = discs;
  }
  m_stoppingTap = tk::TapGestureRecognizer::make(whileAlive([this](tk::GestureRecognizer& recognizer) {
    if (recognizer.state() == tk::GestureRecognizerState::Recognized) stop();
  }));
  if (container != nullptr) container->addGestureRecognizer(m_stoppingTap);
  m_playing->setFinishedBlock(whileAlive([this](bool) { playbackFinished(); }));
  m_view.startAnimation();
  m_steadier.reset();
  m_playing->start();
  // A movie whose frames cannot be read from the start does not play: the button comes back at once.
  if (!m_playing->isActive()) playbackFinished();
}

void PaintingMovies::playbackFinished() {
  const std::string reason = m_playing != nullptr ? m_playing->failure() : std::string();
  stop();
  if (!reason.empty()) tellFailure(reason);
}

AppError PaintingMovies::playbackError(const std::string& path, const std::string& reason) {
  return ErrorUtility::fileError(kErrorDomain, 1, path, "cannot be played.", reason);
}

void PaintingMovies::tellFailure(const std::string& reason) {
  const std::shared_ptr<VideoAsset> asset = attached();
  const AppError error = playbackError(asset != nullptr ? asset->path() : std::string(), reason);
  CLog::Line("CameraGraphicsView: the movie stopped: " + reason);
  if (m_failureBlock) {
    m_failureBlock(error);
  } else {
    ErrorUtility::sharedInstance().showAlertForError(&error, kCannotPlayTitle);
  }
}

void PaintingMovies::stop() {
  if (!m_flags.playing) return;
  m_flags.playing = false;
  m_playing->setFinishedBlock(nullptr);
  if (m_stoppingTap != nullptr) {
    if (tk::View* holder = m_stoppingTap->view()) holder->removeGestureRecognizer(m_stoppingTap.get());
    m_stoppingTap = nullptr;
  }
  TouchViewUtility::dismissTouchView();
  endStarting();
  m_flags.frameSet = false;
  m_playing->stop();
  m_view.stopAnimation();
  if (m_button != nullptr) m_button->setAlpha(1.0);
  restoreFirstFrame();
}

void PaintingMovies::seek(double fraction) {
  if (!m_flags.playing || m_playing == nullptr) return;
  m_steadier.reset();
  m_playing->seekToRelativeTime(fraction);
}

void PaintingMovies::restoreFirstFrame() {
  const std::shared_ptr<VideoAsset> asset = attached();
  if (asset == nullptr) return;
  const tk::ImagePtr first = ImageUtility::normalizeOrientation(asset->imageForVideoAsset());
  if (first == nullptr) {
    CLog::Line("CameraGraphicsView: the movie's first frame cannot be shown");
    return;
  }
  int savedMode = PigmoraGraphicsController::kOutputFull;
  queue().runAndWait([&](PigmoraGraphicsController& controller) {
    savedMode = controller.OutputMode();
    controller.SetOutputMode(PigmoraGraphicsController::kOutputFull);
  });
  m_view.restoreImageWithImage(first);
  queue().runAndWait([&](PigmoraGraphicsController& controller) { restoreOutputMode(controller, savedMode); });
}

void PaintingMovies::restoreOutputMode(PigmoraGraphicsController& controller, int savedMode) {
  // Cached layers need the cached masks; without them the painting is made in full.
  if (savedMode == PigmoraGraphicsController::kOutputCachedLayers && !controller.CacheMaskTextures())
    savedMode = PigmoraGraphicsController::kOutputFull;
  controller.SetOutputMode(savedMode);
}

void PaintingMovies::paintFrame(const VideoSamplePtr& sample) {
  if (sample == nullptr) return;
  const bool active = m_playing != nullptr && m_playing->isActive();
  const bool animating = m_view.isAnimating();
  const int imageOrientation = m_playing != nullptr ? static_cast<int>(m_playing->imageOrientation()) : 0;
  queue().runAndWait([&](PigmoraGraphicsController& controller) {
    if (!m_flags.playing) return;
    // While the controller paces frames, one that comes before the last was rendered is dropped.
    if (active && controller.NeedsUpdate() && controller.InputFrame(0).texture != nullptr) return;
    const QV::Foundation::CImage* pixels = &sample->pixels;
    std::shared_ptr<QV::Foundation::CImage> converted;
    if (AppConstants::convertVideoColorspaces() && !pixels->Empty()) {
      converted = VideoFrameUtility::pixelBufferWithDefaultColorSpace(*pixels);
      if (converted != nullptr) pixels = converted.get();
    }
    if (pixels->Empty() || pixels->Format() != QV::Foundation::CImage::EFormat::RGBA8) {
      CLog::Line("CameraGraphicsView: a movie frame without colour pixels is not painted");
    } else {
      // Painted with its still parts steadied, as a painted movie's frames are.
      m_steadied = *pixels;
      m_steadier.steady(m_steadied.Pixels(), int(m_steadied.Width()), int(m_steadied.Height()),
                        m_steadied.BytesPerRow());
      pixels = &m_steadied;
      const int w = int(pixels->Width()), h = int(pixels->Height());
      const int r = int(pixels->BytesPerRow() / 4);
      const tk::Rect region = PositioningUtility::rectWithSizeHeightCenteredInRectSize(tk::Size(w, h), tk::Size(w, h));
      // The frames are red first in memory (layout 1).
      controller.SetImage(sample->presentationTime, r, h, w, h, int(region.origin.x), int(region.origin.y), w, h,
                          r != w, imageOrientation, 0, 1, pixels->Pixels());
      m_view.setCurrentImage(tk::Size(w, h),
                             (r < h ? 0 : 2) + (imageOrientation != 0 && imageOrientation != 2 ? 1 : 0));
      m_flags.frameSet = true;
    }
    if (!active && !animating) {
      // Outside playback the frame is shown at once, as it is. When playback is starting (the display link
      // runs already), the link paints it: painting it here too would hold the start up by a whole render.
      const int savedMode = controller.OutputMode();
      controller.SetOutputMode(PigmoraGraphicsController::kOutputImage);
      m_view.drawView();
      restoreOutputMode(controller, savedMode);
    }
  });
}

// --- Real-time recording of the painting ---

void PaintingMovies::recordSound(const QV::Foundation::QVAudioSample& sample) {
  queue().runAndWait([&](PigmoraGraphicsController& controller) {
    if (sample.frameCount() < 1) return;
    controller.RecordAudio(sample.samples.data(), sample.frameCount(), sample.channels, sample.sampleRate,
                           CMTime::Make(sample.presentationTime.value, sample.presentationTime.timescale));
  });
}

bool PaintingMovies::beginRealTimeRecording(int orientation) {
  bool started = false;
  queue().runAndWait([&](PigmoraGraphicsController& controller) {
    if (controller.InputFrame(0).texture == nullptr) return;
    started = controller.StartRealTimeRecording(orientation, true);
  });
  return started;
}

std::string PaintingMovies::finishRealTimeRecording() {
  std::string path;
  queue().runAndWait([&](PigmoraGraphicsController& controller) { path = controller.StopRealTimeRecording(); });
  return path;
}

void PaintingMovies::setRecordingSize(const tk::Size& size) {
  queue().runAndWait(
      [&](PigmoraGraphicsController& controller) { controller.SetVideoOutputSize(size.width, size.height); });
}

// --- Painting a movie into a file ---

void PaintingMovies::process(const std::shared_ptr<VideoAsset>& asset, const tk::Size& size,
                             const VideoAssetMetadata::Items* metadata,
                             VideoAssetOutputController::CompletionBlock completion,
                             VideoAssetOutputController::ProgressBlock progress) {
  initializeControllers();
  if (m_flags.processing) {
    CLog::Line("CameraGraphicsView: a movie is being painted already; the new request is ignored");
    return;
  }
  m_flags.processing = true;
  VideoAssetOutputController& output = *m_output;
  output.progressBlock = std::move(progress);
  std::weak_ptr<bool> alive = m_alive;
  output.completionBlock = [this, alive, completion = std::move(completion)](const VideoAssetOutputResult& result) {
    if (completion) completion(result);
    if (auto flag = alive.lock(); !flag || !*flag) return;
    m_flags.processing = false;
    m_output->setAsset(nullptr);
    // The attached movie's first frame comes back once the run has unwound.
    tk::MainQueue::async(whileAlive([this] { restoreFirstFrame(); }));
  };
  stop();
  output.setAsset(asset);
  output.scaledOutputSize = tk::Size(std::trunc(size.width), std::trunc(size.height));
  output.startWithMetadata(metadata);
}

void PaintingMovies::cancelProcessing() {
  if (!m_flags.processing || m_output == nullptr) return;
  m_output->cancel();
  m_output->setAsset(nullptr);
  m_flags.processing = false;
}

void PaintingMovies::reportExportProgress(double progress) {
  if (PigmoraHorizontalActivityView* activity = PigmoraHorizontalActivityView::sharedInstance())
    activity->setProgress(progress);
}

void PaintingMovies::beginVideoAssetRecording() {
  m_view.ensureAdjustmentDefaultsAreInitialized();
  queue().runAndWait([](PigmoraGraphicsController& controller) { controller.BeginAssetRecording(); });
  ApplicationUtility::disableIdleTimer();
}

void PaintingMovies::endVideoAssetRecording() {
  queue().runAndWait([this](PigmoraGraphicsController& controller) {
    m_view.attachDeviceToNewWindow();
    controller.EndAssetRecording();
  });
  ApplicationUtility::enableIdleTimer();
}

bool PaintingMovies::renderForVideoAssetRecording(const VideoAssetRenderRequest& request) {
  if (request.bufferTime == nullptr) {
    CLog::Line("CameraGraphicsView: a movie frame was asked for without a time to fill in");
    return false;
  }
  *request.bufferTime = CMTime::Invalid();
  const tk::Rect region = PositioningUtility::rectWithSizeHeightCenteredInRectSize(
      tk::Size(request.subWidth, request.height), tk::Size(request.width, request.height));
  bool delivered = false;
  queue().runAndWait([&](PigmoraGraphicsController& controller) {
    m_view.attachDeviceToNewWindow();
    delivered = controller.RenderAssetFrame(
        request.width, request.height, request.subWidth, request.height, int(region.origin.x), int(region.origin.y),
        request.outputWidth, request.outputHeight, request.scaledOutputWidth, request.scaledOutputHeight,
        request.orientation, request.cameraViewportImageOrientation, request.pixels, request.pixelsTime,
        long(request.bufferBytesPerRow), request.buffer, request.bufferTime);
  });
  return delivered;
}
