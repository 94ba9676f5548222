// The painting view's movies: the attached movie and its sizes, painting a movie into a file through the
// output controller, and the hooks with which that controller's writer has each frame painted.

#include <cmath>
#include <utility>

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "platform/toolkit/MainQueue.h"

using QV::Foundation::CLog;

void CameraGraphicsView::initializeVideoAssetControllers() {
  if (m_videoAssetOutputController != nullptr) return;
  m_videoAssetOutputController = std::make_unique<VideoAssetOutputController>();
  m_videoAssetOutputController->setGraphicsView(this);
}

void CameraGraphicsView::exportVideoAsset(const std::shared_ptr<VideoAsset>& asset, const std::string& preset,
                                          VideoAssetExportController::CompletionBlock completion,
                                          VideoAssetExportController::ProgressBlock progress) {
  VideoAssetExportController::exportAssetWithPreset(asset, preset, std::move(completion), std::move(progress));
}

void CameraGraphicsView::setVideoAsset(std::shared_ptr<VideoAsset> asset) {
  if (asset == m_videoAsset) return;
  initializeVideoAssetControllers();
  m_videoAsset = std::move(asset);
  videoAssetPreExportDimensions = videoAssetPostExportDimensions = tk::Size(0.0, 0.0);
  if (m_videoAsset == nullptr) return;
  const std::shared_ptr<VideoTrack> track = m_videoAsset->firstVideoTrack();
  if (track == nullptr) return;
  // Without a default export preset the movie is not exported: both sizes are its own.
  tk::Size pre = track->naturalSize();
  const tk::Size post = track->naturalSize();
  const bool prePortrait = pre.height > pre.width, postPortrait = post.height > post.width;
  const bool preLandscape = pre.width > pre.height, postLandscape = post.width > post.height;
  if ((prePortrait && postLandscape) || (preLandscape && postPortrait)) pre = tk::Size(pre.height, pre.width);
  if (post.width * post.height > pre.width * pre.height) pre = post;
  videoAssetPreExportDimensions = pre;
  videoAssetPostExportDimensions = post;
}

tk::Size CameraGraphicsView::videoAssetExportOutputSize() const {
  return DeviceUtility::hasHighMemory() ? videoAssetPreExportDimensions : videoAssetPostExportDimensions;
}

void CameraGraphicsView::processVideoAsset(VideoAssetOutputController::CompletionBlock completion,
                                           VideoAssetOutputController::ProgressBlock progress) {
  processVideoAsset(m_videoAsset, videoAssetExportOutputSize(), nullptr, std::move(completion), std::move(progress));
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
      if (auto flag = alive.lock(); !flag || !*flag) return;
      if (m_videoAsset == nullptr) return;
      if (tk::ImagePtr image = m_videoAsset->imageForVideoAsset()) restoreImageWithImage(image);
    });
  };
  output.setAsset(asset);
  output.scaledOutputSize = tk::Size(std::trunc(size.width), std::trunc(size.height));
  output.startWithMetadata(metadata);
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
