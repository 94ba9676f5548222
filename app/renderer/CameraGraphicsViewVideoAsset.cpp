// The painting view's movies: the attached movie and its sizes, the play button and playback painted frame
// by frame, painting a movie into a file through the output controller, and the hooks with which that
// controller's writer has each frame painted.

#include <cmath>
#include <utility>

#include "app/controls/VideoButtonView.h"
#include "app/media/ImageUtility.h"
#include "app/media/VideoFrameUtility.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/PositioningUtility.h"
#include "app/utilities/TouchViewUtility.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"

void CameraGraphicsView::initializeVideoAssetControllers() {
  if (m_videoAssetController != nullptr) return;
  m_videoAssetController = VideoAssetController::make();
  std::weak_ptr<bool> alive = m_alive;
  m_videoAssetController->setTarget([this, alive](const VideoSamplePtr& sample) {
    if (auto flag = alive.lock(); flag && *flag) setImageForAsset(sample);
  });
  // The movie's sound plays by itself (MovieSound); nothing reaches the painting through this target.
  m_videoAssetController->setAudioTarget([] {});
  m_videoAssetOutputController = std::make_unique<VideoAssetOutputController>();
  m_videoAssetOutputController->setGraphicsView(this);
}

void CameraGraphicsView::exportVideoAsset(const std::shared_ptr<VideoAsset>& asset, const std::string& preset,
                                          VideoAssetExportController::CompletionBlock completion,
                                          VideoAssetExportController::ProgressBlock progress) {
  VideoAssetExportController::exportAssetWithPreset(asset, preset, std::move(completion), std::move(progress));
}

// --- The attached movie ---

std::shared_ptr<VideoAsset> CameraGraphicsView::videoAsset() const {
  return m_videoAssetController != nullptr ? m_videoAssetController->asset() : nullptr;
}

bool CameraGraphicsView::videoAssetIsEqual(const std::shared_ptr<VideoAsset>& asset) const {
  if (asset != nullptr && m_videoAssetIdentifier != nullptr) return asset->assetIdentifier() == m_videoAssetIdentifier;
  return asset == videoAsset();
}

tk::Size CameraGraphicsView::preExportDimensions(tk::Size pre, const tk::Size& post) {
  const bool prePortrait = pre.height > pre.width, postPortrait = post.height > post.width;
  const bool preLandscape = pre.width > pre.height, postLandscape = post.width > post.height;
  if ((prePortrait && postLandscape) || (preLandscape && postPortrait)) pre = tk::Size(pre.height, pre.width);
  if (post.width * post.height > pre.width * pre.height) pre = post;
  return pre;
}

void CameraGraphicsView::setVideoAssetUrl(const std::string& path) {
  std::string error;
  std::shared_ptr<VideoAsset> asset = VideoAsset::open(path, &error);
  if (asset == nullptr) CLog::Line("CameraGraphicsView: no movie is attached: " + error);
  setVideoAsset(std::move(asset));
}

void CameraGraphicsView::setVideoAsset(std::shared_ptr<VideoAsset> asset) {
  if (!videoAssetIsEqual(asset)) {
    initializeVideoAssetControllers();
    m_videoAssetController->setAsset(nullptr);
    stopVideoAsset();
    if (m_videoButtonView != nullptr) m_videoButtonView->removeFromSuperview();
    m_videoButtonView = nullptr;
    VideoAssetExportController::clearLastExport();
    m_videoAssetIdentifier = asset != nullptr ? asset->assetIdentifier() : nullptr;
    videoAssetPreExportDimensions = videoAssetPostExportDimensions = tk::Size(0.0, 0.0);
    m_hasVideoAsset = false;
    if (asset == nullptr) {
      setUseRenderOutputImageView(renderOutputImageViewSupported());
      updateVideoButtonView(superview());
      return;
    }
    const std::shared_ptr<VideoTrack> track = asset->firstVideoTrack();
    const tk::Size pre = track != nullptr ? track->naturalSize() : tk::Size(0.0, 0.0);
    std::shared_ptr<VideoAsset> playing = exportVideoAssetWithDefaultPresetIfApplicable(asset);
    const std::shared_ptr<VideoTrack> playingTrack = playing != nullptr ? playing->firstVideoTrack() : nullptr;
    const tk::Size post = playingTrack != nullptr ? playingTrack->naturalSize() : tk::Size(0.0, 0.0);
    m_hasVideoAsset = playing != nullptr;
    // A movie's frames show through the layer: each render of the painting is presented as it is made.
    setUseRenderOutputImageView(!m_hasVideoAsset);
    m_videoAssetController->setAsset(std::move(playing));
    videoAssetPreExportDimensions = preExportDimensions(pre, post);
    videoAssetPostExportDimensions = post;
  }
  if (asset == nullptr) {
    // Nothing was attached and nothing is: no button.
    updateVideoButtonView(superview());
    return;
  }
  // A new play button over the container, and no faces: a movie's frames are not the picture's.
  tk::View* container = graphicsContainerView();
  if (m_videoButtonView != nullptr) m_videoButtonView->removeFromSuperview();
  m_videoButtonView = VideoButtonView::make(container != nullptr ? container->bounds() : tk::Rect());
  m_videoButtonView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  std::weak_ptr<bool> alive = m_alive;
  m_videoButtonView->setBlock([this, alive] {
    if (auto flag = alive.lock(); flag && *flag) playVideoAsset();
  });
  if (container != nullptr) container->addSubview(m_videoButtonView);
  runOnRenderQueueAndWait([this] {
    if (m_graphicsController != nullptr) m_graphicsController->SetFaceFeatures(nullptr);
  });
  updateVideoButtonView(superview());
}

tk::Size CameraGraphicsView::videoAssetExportOutputSize() const {
  return DeviceUtility::hasHighMemory() ? videoAssetPreExportDimensions : videoAssetPostExportDimensions;
}

// --- The play button ---

tk::View* CameraGraphicsView::graphicsContainerView() const {
  tk::View* parent = superview();
  return parent != nullptr ? parent->superview() : nullptr;
}

void CameraGraphicsView::willMoveToSuperview(tk::View* newSuperview) {
  tk::View::willMoveToSuperview(newSuperview);
  updateVideoButtonView(newSuperview);
}

void CameraGraphicsView::updateVideoButtonView(tk::View* parent) {
  if (parent == nullptr || m_videoButtonView == nullptr) return;
  tk::View* container = parent->superview();
  if (container == nullptr) return;
  m_videoButtonView->setFrame(container->bounds());
  if (m_videoButtonView->superview() != container) container->addSubview(m_videoButtonView);
}

void CameraGraphicsView::enableVideoAssetPlayback() {
  if (m_videoButtonView != nullptr) m_videoButtonView->setUserInteractionEnabled(true);
}

void CameraGraphicsView::disableVideoAssetPlayback() {
  if (m_videoButtonView != nullptr) m_videoButtonView->setUserInteractionEnabled(false);
}

void CameraGraphicsView::showVideoAssetPlayback() {
  if (m_videoButtonView != nullptr) m_videoButtonView->setHidden(false);
}

void CameraGraphicsView::hideVideoAssetPlayback() {
  if (m_videoButtonView != nullptr) m_videoButtonView->setHidden(true);
}

// --- Playback ---

void CameraGraphicsView::playVideoAsset() {
  if (playingVideoAsset) return;
  if (videoAsset() == nullptr) {
    CLog::Line("CameraGraphicsView: no movie to play");
    return;
  }
  playingVideoAsset = true;
  if (m_videoButtonView != nullptr)
    tk::View::animate(0.2, [button = m_videoButtonView] { button->setAlpha(0.0); });
  // The first painted frame takes a while: the press is answered at once by the pulsing discs in the play
  // button's place, until that frame is on screen.
  m_videoAssetFrameSet = false;
  if (tk::View* container = graphicsContainerView(); container != nullptr && m_videoAssetStartingView == nullptr) {
    auto discs = PigmoraHorizontalActivityView::activityView();
    discs->setCenter(tk::Point(container->bounds().midX(), container->bounds().midY()));
    discs->setUserInteractionEnabled(false);
    container->addSubview(discs);
    discs->startAnimating();
    m_videoAssetStartingView = discs;
  }
  std::weak_ptr<bool> alive = m_alive;
  m_videoTapGestureRecognizer = tk::TapGestureRecognizer::make([this, alive](tk::GestureRecognizer& recognizer) {
    if (recognizer.state() != tk::GestureRecognizerState::Recognized) return;
    if (auto flag = alive.lock(); flag && *flag) graphicsViewVideoTapped();
  });
  if (tk::View* container = graphicsContainerView()) container->addGestureRecognizer(m_videoTapGestureRecognizer);
  m_videoAssetController->setFinishedBlock([this, alive](bool) {
    if (auto flag = alive.lock(); flag && *flag) stopVideoAsset();
  });
  startAnimation();
  m_videoAssetController->start();
}

void CameraGraphicsView::stopVideoAsset() {
  if (!playingVideoAsset) return;
  playingVideoAsset = false;
  m_videoAssetController->setFinishedBlock(nullptr);
  if (m_videoTapGestureRecognizer != nullptr) {
    if (tk::View* holder = m_videoTapGestureRecognizer->view())
      holder->removeGestureRecognizer(m_videoTapGestureRecognizer.get());
    m_videoTapGestureRecognizer = nullptr;
  }
  TouchViewUtility::dismissTouchView();
  endVideoAssetStarting();
  m_videoAssetFrameSet = false;
  m_videoAssetController->stop();
  stopAnimation();
  if (m_videoButtonView != nullptr) m_videoButtonView->setAlpha(1.0);
  willStopVideoAsset();
  restoreVideoAssetImage();
}

void CameraGraphicsView::endVideoAssetStarting() {
  if (m_videoAssetStartingView == nullptr) return;
  m_videoAssetStartingView->removeFromSuperview();
  m_videoAssetStartingView = nullptr;
}

void CameraGraphicsView::graphicsViewVideoTapped() { stopVideoAsset(); }

void CameraGraphicsView::seekVideoAsset(double fraction) {
  if (playingVideoAsset && m_videoAssetController != nullptr) m_videoAssetController->seekToRelativeTime(fraction);
}

void CameraGraphicsView::restoreVideoAssetImage() {
  const std::shared_ptr<VideoAsset> asset = videoAsset();
  if (asset == nullptr) return;
  const tk::ImagePtr first = ImageUtility::normalizeOrientation(asset->imageForVideoAsset());
  if (first == nullptr) {
    CLog::Line("CameraGraphicsView: the movie's first frame cannot be shown");
    return;
  }
  int savedMode = PigmoraGraphicsController::kOutputFull;
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController == nullptr) return;
    savedMode = m_graphicsController->OutputMode();
    m_graphicsController->SetOutputMode(PigmoraGraphicsController::kOutputFull);
  });
  restoreImageWithImage(first);
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController != nullptr) restoreOutputMode(*m_graphicsController, savedMode);
  });
}

void CameraGraphicsView::restoreOutputMode(PigmoraGraphicsController& controller, int savedMode) {
  // Cached layers need the cached masks; without them the painting is made in full.
  if (savedMode == PigmoraGraphicsController::kOutputCachedLayers && !controller.CacheMaskTextures())
    savedMode = PigmoraGraphicsController::kOutputFull;
  controller.SetOutputMode(savedMode);
}

void CameraGraphicsView::setImageForAsset(const VideoSamplePtr& sample) {
  if (sample == nullptr) return;
  const bool active = m_videoAssetController != nullptr && m_videoAssetController->isActive();
  const bool animating = m_animating;
  const int imageOrientation =
      m_videoAssetController != nullptr ? static_cast<int>(m_videoAssetController->imageOrientation()) : 0;
  runOnRenderQueueAndWait([&] {
    if (!playingVideoAsset || m_graphicsController == nullptr) return;
    // While the controller paces frames, one that comes before the last was rendered is dropped.
    if (active && m_graphicsController->NeedsUpdate() && m_graphicsController->InputFrame(0).texture != nullptr) return;
    const QV::Foundation::CImage* pixels = &sample->pixels;
    std::shared_ptr<QV::Foundation::CImage> converted;
    if (AppConstants::convertVideoColorspaces() && !pixels->Empty()) {
      converted = VideoFrameUtility::pixelBufferWithDefaultColorSpace(*pixels);
      if (converted != nullptr) pixels = converted.get();
    }
    if (pixels->Empty() || pixels->Format() != QV::Foundation::CImage::EFormat::RGBA8) {
      CLog::Line("CameraGraphicsView: a movie frame without colour pixels is not painted");
    } else {
      const int w = int(pixels->Width()), h = int(pixels->Height());
      const int r = int(pixels->BytesPerRow() / 4);
      const tk::Rect region = PositioningUtility::rectWithSizeHeightCenteredInRectSize(tk::Size(w, h), tk::Size(w, h));
      // The frames are red first in memory (layout 1).
      m_graphicsController->SetImage(sample->presentationTime, r, h, w, h, int(region.origin.x), int(region.origin.y),
                                     w, h, r != w, imageOrientation, 0, 1, pixels->Pixels());
      m_currentImageSize = tk::Size(w, h);
      m_currentImageOrientation = (r < h ? 0 : 2) + (imageOrientation != 0 && imageOrientation != 2 ? 1 : 0);
      m_videoAssetFrameSet = true;
    }
    if (!active && !animating) {
      // Outside playback the frame is shown at once, as it is. When playback is starting (the display link
      // runs already), the link paints it: painting it here too would hold the start up by a whole render.
      const int savedMode = m_graphicsController->OutputMode();
      m_graphicsController->SetOutputMode(PigmoraGraphicsController::kOutputImage);
      drawView();
      restoreOutputMode(*m_graphicsController, savedMode);
    }
  });
}

void CameraGraphicsView::setAudio(const QV::Foundation::QVAudioSample& sample) {
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController == nullptr || sample.frameCount() < 1) return;
    m_graphicsController->RecordAudio(sample.samples.data(), sample.frameCount(), sample.channels, sample.sampleRate,
                                      CMTime::Make(sample.presentationTime.value, sample.presentationTime.timescale));
  });
}

bool CameraGraphicsView::beginVideoRecordingWithOrientation(int orientation) {
  bool started = false;
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController == nullptr || m_graphicsController->InputFrame(0).texture == nullptr) return;
    started = m_graphicsController->StartRealTimeRecording(orientation, true);
  });
  return started;
}

std::string CameraGraphicsView::finishVideoRecording() {
  std::string path;
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController != nullptr) path = m_graphicsController->StopRealTimeRecording();
  });
  return path;
}

void CameraGraphicsView::setVideoOutputSize(const tk::Size& size) {
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController != nullptr) m_graphicsController->SetVideoOutputSize(size.width, size.height);
  });
}

// --- Painting a movie into a file ---

void CameraGraphicsView::processVideoAsset(VideoAssetOutputController::CompletionBlock completion,
                                           VideoAssetOutputController::ProgressBlock progress) {
  processVideoAsset(videoAsset(), videoAssetExportOutputSize(), nullptr, std::move(completion), std::move(progress));
}

void CameraGraphicsView::processVideoAsset(const std::shared_ptr<VideoAsset>& asset, const tk::Size& size,
                                           const VideoAssetMetadata::Items* metadata,
                                           VideoAssetOutputController::CompletionBlock completion,
                                           VideoAssetOutputController::ProgressBlock progress) {
  initializeVideoAssetControllers();
  if (processingVideoAsset) {
    CLog::Line("CameraGraphicsView: a movie is being painted already; the new request is ignored");
    return;
  }
  processingVideoAsset = true;
  VideoAssetOutputController& output = *m_videoAssetOutputController;
  output.progressBlock = std::move(progress);
  std::weak_ptr<bool> alive = m_alive;
  output.completionBlock = [this, alive, completion = std::move(completion)](const VideoAssetOutputResult& result) {
    if (completion) completion(result);
    if (auto flag = alive.lock(); !flag || !*flag) return;
    processingVideoAsset = false;
    m_videoAssetOutputController->setAsset(nullptr);
    // The attached movie's first frame comes back once the run has unwound.
    tk::MainQueue::async([this, alive] {
      if (auto flag = alive.lock(); flag && *flag) restoreVideoAssetImage();
    });
  };
  stopVideoAsset();
  output.setAsset(asset);
  output.scaledOutputSize = tk::Size(std::trunc(size.width), std::trunc(size.height));
  output.startWithMetadata(metadata);
}

void CameraGraphicsView::reportExportProgress(double progress) {
  if (PigmoraHorizontalActivityView* activity = PigmoraHorizontalActivityView::sharedInstance())
    activity->setProgress(progress);
}

void CameraGraphicsView::cancelVideoAssetProcessing() {
  if (!processingVideoAsset || m_videoAssetOutputController == nullptr) return;
  m_videoAssetOutputController->cancel();
  m_videoAssetOutputController->setAsset(nullptr);
  processingVideoAsset = false;
}

void CameraGraphicsView::beginVideoAssetRecording() {
  ensureAdjustmentDefaultsAreInitialized();
  runOnRenderQueueAndWait([this] {
    if (m_graphicsController != nullptr) m_graphicsController->BeginAssetRecording();
  });
  ApplicationUtility::disableIdleTimer();
}

void CameraGraphicsView::endVideoAssetRecording() {
  runOnRenderQueueAndWait([this] {
    if (m_device != nullptr) m_device->AttachedtoNewWindow();
    if (m_graphicsController != nullptr) m_graphicsController->EndAssetRecording();
  });
  ApplicationUtility::enableIdleTimer();
}

bool CameraGraphicsView::renderForVideoAssetRecording(int width, int height, int subWidth, int outputWidth,
                                                      int outputHeight, int scaledOutputWidth, int scaledOutputHeight,
                                                      int orientation, int cameraViewportImageOrientation,
                                                      const void* pixels, CMTime pixelsTime,
                                                      std::size_t bufferBytesPerRow, void* buffer, CMTime* bufferTime) {
  if (bufferTime == nullptr) {
    CLog::Line("CameraGraphicsView: a movie frame was asked for without a time to fill in");
    return false;
  }
  *bufferTime = CMTime::Invalid();
  const tk::Rect region = PositioningUtility::rectWithSizeHeightCenteredInRectSize(
      tk::Size(subWidth, height), tk::Size(width, height));
  bool delivered = false;
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController == nullptr) return;
    if (m_device != nullptr) m_device->AttachedtoNewWindow();
    delivered = m_graphicsController->RenderAssetFrame(
        width, height, subWidth, height, int(region.origin.x), int(region.origin.y), outputWidth, outputHeight,
        scaledOutputWidth, scaledOutputHeight, orientation, cameraViewportImageOrientation, pixels, pixelsTime,
        long(bufferBytesPerRow), buffer, bufferTime);
  });
  return delivered;
}
