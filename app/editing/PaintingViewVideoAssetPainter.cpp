#include "app/editing/PaintingViewVideoAssetPainter.h"

#include <utility>

#include "app/media/VideoAsset.h"
#include "app/renderer/CameraGraphicsView.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

PaintingViewVideoAssetPainter::PaintingViewVideoAssetPainter(std::weak_ptr<CameraGraphicsView> view)
    : m_view(std::move(view)) {}

void PaintingViewVideoAssetPainter::stopVideoAsset() {
  if (auto view = m_view.lock()) view->stopVideoAsset();
}

void PaintingViewVideoAssetPainter::processVideoAsset(const std::shared_ptr<VideoAsset>& movie, Completion completion,
                                                      Progress progress) {
  auto answer = [completion = std::move(completion)](std::shared_ptr<VideoAsset> painted, bool cancelled) {
    if (completion) tk::MainQueue::async([completion, painted, cancelled] { completion(painted, cancelled); });
  };
  std::shared_ptr<CameraGraphicsView> view = m_view.lock();
  if (view == nullptr) {
    CLog::Line("PaintingViewVideoAssetPainter: the painting view has gone; no movie is painted");
    answer(nullptr, false);
    return;
  }
  if (view->processingVideoAsset) {
    CLog::Line("PaintingViewVideoAssetPainter: a movie is being painted already; the new request is answered empty");
    answer(nullptr, false);
    return;
  }
  auto done = [answer](const VideoAssetOutputResult& result) { answer(result.movie, result.cancelled); };
  if (movie != nullptr && view->videoAssetIsEqual(movie))
    view->processVideoAsset(std::move(done), std::move(progress));
  else
    view->processVideoAsset(movie, tk::Size(0.0, 0.0), nullptr, std::move(done), std::move(progress));
}

void PaintingViewVideoAssetPainter::cancelVideoAssetProcessing() {
  if (auto view = m_view.lock()) view->cancelVideoAssetProcessing();
}

std::string PaintingViewVideoAssetPainter::progressDescription() const {
  auto view = m_view.lock();
  VideoAssetOutputController* output = view != nullptr ? view->videoAssetOutputController() : nullptr;
  return output != nullptr ? output->progressDescription() : GraphicsContentViewController::kCalculatingCaption;
}
