// The painting view's signature: the setters that hand the stored signature, its colour, aspect ratio and
// placement to the painting controller's stroke renderer.
//
// The stroke renderer's GPU objects belong to the painting's device, so every change runs on the render
// queue, posted in call order behind the render requests made before it; none touches the renderer from
// the main thread, and none waits.

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/StrokeGraphicsController.h"

namespace {

// The painting controller's stroke renderer, or null before the controller exists.
StrokeGraphicsController* Strokes(PigmoraGraphicsController* controller) {
  return controller != nullptr ? controller->StrokeController() : nullptr;
}

}  // namespace

void CameraGraphicsView::setSignatureStrokePoints(const StoredSignature& signature) {
  if (const SegmentList* segments = std::get_if<SegmentList>(&signature)) {
    runOnRenderQueue([this, segments = *segments] {
      if (StrokeGraphicsController* strokes = Strokes(m_graphicsController)) {
        strokes->SetImageEnabled(false);
        strokes->SetPoints(segments);
      }
    });
  } else if (const QV::Foundation::CImage* image = std::get_if<QV::Foundation::CImage>(&signature)) {
    runOnRenderQueue([this, image = *image] {
      if (StrokeGraphicsController* strokes = Strokes(m_graphicsController)) {
        strokes->SetImageEnabled(true);
        strokes->SetImage(image);
      }
    });
  }
}

void CameraGraphicsView::setSignatureStrokeImage(const QV::Foundation::CImage& image) {
  runOnRenderQueue([this, image] {
    if (StrokeGraphicsController* strokes = Strokes(m_graphicsController)) strokes->SetImage(image);
  });
}

void CameraGraphicsView::setSignatureStrokeImageEnabled(bool enabled) {
  runOnRenderQueue([this, enabled] {
    if (StrokeGraphicsController* strokes = Strokes(m_graphicsController)) strokes->SetImageEnabled(enabled);
  });
}

void CameraGraphicsView::setSignatureAspectRatio(float ratio) {
  runOnRenderQueue([this, ratio] {
    if (StrokeGraphicsController* strokes = Strokes(m_graphicsController)) strokes->SetAspectRatio(ratio);
  });
}

void CameraGraphicsView::setSignatureColor(const tk::Color& color) {
  double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
  color.getRed(&r, &g, &b, &a);
  const QV::Math::CVector4<float> rgba{float(r), float(g), float(b), float(a)};
  runOnRenderQueue([this, rgba] {
    if (StrokeGraphicsController* strokes = Strokes(m_graphicsController)) strokes->SetColor(rgba);
  });
}

void CameraGraphicsView::setSignatureStrokeTransform(const QV::Foundation::CAffineTransform& transform) {
  runOnRenderQueue([this, transform] {
    if (StrokeGraphicsController* strokes = Strokes(m_graphicsController)) strokes->SetStrokeTransform(transform);
  });
}
