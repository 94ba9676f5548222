#include "app/renderer/PaintingSignatureSettings.h"

#include "app/renderer/PaintingQueue.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/StrokeGraphicsController.h"

void PaintingSignatureSettings::setStrokePoints(const StoredSignature& signature) {
  if (const SegmentList* segments = std::get_if<SegmentList>(&signature)) {
    m_queue.post([segments = *segments](PigmoraGraphicsController& controller) {
      if (StrokeGraphicsController* strokes = controller.StrokeController()) {
        strokes->SetImageEnabled(false);
        strokes->SetPoints(segments);
      }
    });
  } else if (const QV::Foundation::CImage* image = std::get_if<QV::Foundation::CImage>(&signature)) {
    m_queue.post([image = *image](PigmoraGraphicsController& controller) {
      if (StrokeGraphicsController* strokes = controller.StrokeController()) {
        strokes->SetImageEnabled(true);
        strokes->SetImage(image);
      }
    });
  }
}

void PaintingSignatureSettings::setStrokeImage(const QV::Foundation::CImage& image) {
  m_queue.post([image](PigmoraGraphicsController& controller) {
    if (StrokeGraphicsController* strokes = controller.StrokeController()) strokes->SetImage(image);
  });
}

void PaintingSignatureSettings::setStrokeImageEnabled(bool enabled) {
  m_queue.post([enabled](PigmoraGraphicsController& controller) {
    if (StrokeGraphicsController* strokes = controller.StrokeController()) strokes->SetImageEnabled(enabled);
  });
}

void PaintingSignatureSettings::setAspectRatio(float ratio) {
  m_queue.post([ratio](PigmoraGraphicsController& controller) {
    if (StrokeGraphicsController* strokes = controller.StrokeController()) strokes->SetAspectRatio(ratio);
  });
}

void PaintingSignatureSettings::setColor(const tk::Color& color) {
  double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
  color.getRed(&r, &g, &b, &a);
  const QV::Math::CVector4<float> rgba{float(r), float(g), float(b), float(a)};
  m_queue.post([rgba](PigmoraGraphicsController& controller) {
    if (StrokeGraphicsController* strokes = controller.StrokeController()) strokes->SetColor(rgba);
  });
}

void PaintingSignatureSettings::setStrokeTransform(const QV::Foundation::CAffineTransform& transform) {
  m_queue.post([transform](PigmoraGraphicsController& controller) {
    if (StrokeGraphicsController* strokes = controller.StrokeController()) strokes->SetStrokeTransform(transform);
  });
}
