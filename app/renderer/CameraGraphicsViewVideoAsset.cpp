// The painting view's movies: its operations hand the work to the view's PaintingMovies.

#include <utility>

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PaintingMovies.h"

void CameraGraphicsView::initializeVideoAssetControllers() { m_movies->initializeControllers(); }

VideoAssetController* CameraGraphicsView::videoAssetController() const { return m_movies->playingController(); }

VideoAssetOutputController* CameraGraphicsView::videoAssetOutputController() const {
  return m_movies->outputController();
}

void CameraGraphicsView::exportVideoAsset(const std::shared_ptr<VideoAsset>& asset, const std::string& preset,
                                          VideoAssetExportController::CompletionBlock completion,
                                          VideoAssetExportController::ProgressBlock progress) {
  VideoAssetExportController::exportAssetWithPreset(asset, preset, std::move(completion), std::move(progress));
}

// --- The attached movie ---

std::shared_ptr<VideoAsset> CameraGraphicsView::videoAsset() const { return m_movies->attached(); }

bool CameraGraphicsView::videoAssetIsEqual(const std::shared_ptr<VideoAsset>& asset) const {
  return m_movies->isAttached(asset);
}

tk::Size CameraGraphicsView::preExportDimensions(tk::Size pre, const tk::Size& post) {
  return PaintingMovies::preExportDimensions(pre, post);
}

void CameraGraphicsView::setVideoAssetUrl(const std::string& path) { m_movies->attachPath(path); }

void CameraGraphicsView::setVideoAsset(std::shared_ptr<VideoAsset> asset) { m_movies->attach(std::move(asset)); }

tk::Size CameraGraphicsView::videoAssetExportOutputSize() const { return m_movies->exportOutputSize(); }

// --- The play button ---

tk::View* CameraGraphicsView::graphicsContainerView() const {
  tk::View* parent = superview();
  return parent != nullptr ? parent->superview() : nullptr;
}

void CameraGraphicsView::willMoveToSuperview(tk::View* newSuperview) {
  tk::View::willMoveToSuperview(newSuperview);
  updateVideoButtonView(newSuperview);
}

void CameraGraphicsView::updateVideoButtonView(tk::View* parent) { m_movies->placeButton(parent); }

VideoButtonView* CameraGraphicsView::videoButtonView() const { return m_movies->button(); }

tk::View* CameraGraphicsView::videoAssetStartingView() const { return m_movies->startingView(); }

tk::GestureRecognizer* CameraGraphicsView::videoTapGestureRecognizer() const { return m_movies->stoppingTap(); }

void CameraGraphicsView::enableVideoAssetPlayback() { m_movies->setButtonEnabled(true); }

void CameraGraphicsView::disableVideoAssetPlayback() { m_movies->setButtonEnabled(false); }

void CameraGraphicsView::showVideoAssetPlayback() { m_movies->setButtonHidden(false); }

void CameraGraphicsView::hideVideoAssetPlayback() { m_movies->setButtonHidden(true); }

// --- Playback ---

void CameraGraphicsView::playVideoAsset() { m_movies->play(); }

void CameraGraphicsView::stopVideoAsset() { m_movies->stop(); }

void CameraGraphicsView::endVideoAssetStarting() { m_movies->endStarting(); }

void CameraGraphicsView::graphicsViewVideoTapped() { m_movies->stop(); }

void CameraGraphicsView::seekVideoAsset(double fraction) { m_movies->seek(fraction); }

void CameraGraphicsView::restoreVideoAssetImage() { m_movies->restoreFirstFrame(); }

void CameraGraphicsView::setImageForAsset(const VideoSamplePtr& sample) { m_movies->paintFrame(sample); }

void CameraGraphicsView::setAudio(const QV::Foundation::QVAudioSample& sample) { m_movies->recordSound(sample); }

bool CameraGraphicsView::beginVideoRecordingWithOrientation(int orientation) {
  return m_movies->beginRealTimeRecording(orientation);
}

std::string CameraGraphicsView::finishVideoRecording() { return m_movies->finishRealTimeRecording(); }

void CameraGraphicsView::setVideoOutputSize(const tk::Size& size) { m_movies->setRecordingSize(size); }

// --- Painting a movie into a file ---

void CameraGraphicsView::processVideoAsset(VideoAssetOutputController::CompletionBlock completion,
                                           VideoAssetOutputController::ProgressBlock progress) {
  m_movies->process(videoAsset(), videoAssetExportOutputSize(), nullptr, std::move(completion), std::move(progress));
}

void CameraGraphicsView::processVideoAsset(const std::shared_ptr<VideoAsset>& asset, const tk::Size& size,
                                           const VideoAssetMetadata::Items* metadata,
                                           VideoAssetOutputController::CompletionBlock completion,
                                           VideoAssetOutputController::ProgressBlock progress) {
  m_movies->process(asset, size, metadata, std::move(completion), std::move(progress));
}

void CameraGraphicsView::reportExportProgress(double progress) { PaintingMovies::reportExportProgress(progress); }

void CameraGraphicsView::cancelVideoAssetProcessing() { m_movies->cancelProcessing(); }

void CameraGraphicsView::beginVideoAssetRecording() { m_movies->beginVideoAssetRecording(); }

void CameraGraphicsView::endVideoAssetRecording() { m_movies->endVideoAssetRecording(); }

bool CameraGraphicsView::renderForVideoAssetRecording(const VideoAssetRenderRequest& request) {
  return m_movies->renderForVideoAssetRecording(request);
}
