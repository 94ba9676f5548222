#pragma once

// The painting view as the content controller's movie painter: it stops the view's playback, has the view
// paint a movie through its output controller (the attached movie at the view's export size, any other at
// the working size), cancels that, and reports the writer's progress text.
//
// Rules: the completion comes exactly once for every request, on the main queue: with the painted movie,
// with no movie and cancelled after a cancel, and with no movie when the movie could not be painted, when
// a movie is being painted already (logged) or when the view has gone. Main thread.

#include <memory>
#include <string>

#include "app/editing/GraphicsContentViewController.h"

class CameraGraphicsView;

class PaintingViewVideoAssetPainter : public VideoAssetPainter {
public:
  // The view is not kept alive by the painter.
  explicit PaintingViewVideoAssetPainter(std::weak_ptr<CameraGraphicsView> view);

  void stopVideoAsset() override;
  void processVideoAsset(const std::shared_ptr<VideoAsset>& movie, Completion completion, Progress progress) override;
  void cancelVideoAssetProcessing() override;
  // "Calculating..." before a movie is painted.
  std::string progressDescription() const override;

private:
  std::weak_ptr<CameraGraphicsView> m_view;
};
