#pragma once

// The painting view's signature: hands the stored signature, its colour, aspect ratio and placement to the
// painting controller's stroke renderer.
//
// The stroke renderer's GPU objects belong to the painting's device, so every change is posted to the
// painting queue, behind the render requests made before it; none touches the renderer from the caller's
// thread, and none waits or redraws (the holder asks for a draw). A drawn list switches the signature to
// strokes, an image to image mode; no signature changes nothing.

#include "app/signature/SignatureStrokes.h"
#include "foundation/CAffineTransform.h"
#include "foundation/CImage.h"
#include "platform/toolkit/values/Color.h"

class PaintingQueue;

class PaintingSignatureSettings {
public:
  explicit PaintingSignatureSettings(PaintingQueue& queue) : m_queue(queue) {}

  void setStrokePoints(const StoredSignature& signature);
  // A grey image; an empty one removes it.
  void setStrokeImage(const QV::Foundation::CImage& image);
  void setStrokeImageEnabled(bool enabled);
  // Width over height of the signature's drawing area.
  void setAspectRatio(float ratio);
  void setColor(const tk::Color& color);
  // Where the signature's unit square lies on the painting's (both y up).
  void setStrokeTransform(const QV::Foundation::CAffineTransform& transform);

private:
  PaintingQueue& m_queue;
};
