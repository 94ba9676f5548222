// The painting view's signature setters, handed to its signature helper (PaintingSignatureSettings).

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PaintingSignatureSettings.h"

void CameraGraphicsView::setSignatureStrokePoints(const StoredSignature& signature) {
  m_signature->setStrokePoints(signature);
}

void CameraGraphicsView::setSignatureStrokeImage(const QV::Foundation::CImage& image) {
  m_signature->setStrokeImage(image);
}

void CameraGraphicsView::setSignatureStrokeImageEnabled(bool enabled) { m_signature->setStrokeImageEnabled(enabled); }

void CameraGraphicsView::setSignatureAspectRatio(float ratio) { m_signature->setAspectRatio(ratio); }

void CameraGraphicsView::setSignatureColor(const tk::Color& color) { m_signature->setColor(color); }

void CameraGraphicsView::setSignatureStrokeTransform(const QV::Foundation::CAffineTransform& transform) {
  m_signature->setStrokeTransform(transform);
}
