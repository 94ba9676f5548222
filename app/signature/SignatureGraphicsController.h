#pragma once

// The renderer behind a signature pad: it draws the signature's strokes (or its signature image) into an
// offscreen colour texture through a stroke renderer, then shows that texture in the pad's layer or reads
// it back as an image. It owns the texture, two copy programs, a unit quad and the stroke renderer.
//
// One stroke renderer per pad device: the renderer's GPU objects belong to the device it was made on, so
// a second pad never draws with objects the first one deleted. The pen settings outlive the pad all the
// same: when a controller goes it leaves its colour, widths, point size and smoothing behind, and the next
// one made takes them up. (The strokes themselves do not: every new pad starts cleared, and its holder
// gives it the stored points.)
//
// The stroke renderer of a pad draws with minimum width 0.002, maximum width 0.6, point size 0.3, no point
// limit, strokes only (no source under them), line style 1 and draw mode 0.
//
// Rules: every operation runs with the pad's device current (on the render queue, as the pad arranges);
// the device is IDevice::Instance(). Construction without a current device makes nothing on the GPU and
// every render then draws nothing (logged). Not thread-safe.

#include <memory>
#include <optional>

#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "math/CIVector.h"
#include "math/CVector.h"
#include "platform/toolkit/values/Image.h"

class StrokeGraphicsController;

class SignatureGraphicsController {
public:
  static constexpr float kDefaultMinWidth = 0.002f;
  static constexpr float kDefaultMaxWidth = 0.6f;
  static constexpr float kDefaultPointSize = 0.3f;

  // On the current device: the quad and the stroke renderer, with the pen settings the last pad left.
  SignatureGraphicsController();
  // On the current device: deletes the programs, the texture, the quad and the stroke renderer, after
  // leaving the pen settings behind for the next pad.
  virtual ~SignatureGraphicsController();
  SignatureGraphicsController(const SignatureGraphicsController&) = delete;
  SignatureGraphicsController& operator=(const SignatureGraphicsController&) = delete;

  // This pad's stroke renderer; null when no device was current at construction.
  StrokeGraphicsController* StrokeController() const { return m_strokes.get(); }
  // Forgets the settings the last pad left behind (back to the defaults).
  static void ForgetLeftStrokes();

  // The colour the target and the presentation are cleared to; (0, 0, 0, 0) at first.
  void SetClearColor(const QV::Math::CVector4<float>& color) { m_clearColor = color; }
  const QV::Math::CVector4<float>& ClearColor() const { return m_clearColor; }
  // The drawable area in pixels; a width or height below 2 becomes 1. Marks for reconfiguring.
  void SetViewport(int x, int y, int width, int height);
  const QV::Math::CIVector4<int>& Viewport() const { return m_viewport; }
  // The device's presentation framebuffer is made again; marks for reconfiguring.
  void RecreatePresentationFramebuffer();
  // (Re)builds the texture and programs for a render size; the texture stays when its size does.
  void Configure(int width, int height);
  bool IsDirty() const { return m_dirty; }
  QV::Math::CIVector2<int> OutputSize() const { return m_outputSize; }
  const QV::Graphics::ITexture2D* TargetTexture() const { return m_targetTexture; }

  // Renders the signature into the target texture (configuring first when marked) and, when present is
  // set, shows it in the device's presentation framebuffer. False when nothing could be drawn.
  bool Render(bool present = true);
  // The signature on a transparent background at the output size, top row first, straight (not
  // premultiplied) RGBA; null when nothing could be drawn. The clear colour and draw mode are kept.
  tk::ImagePtr DrawToImage();

  // The signature image for image mode, kept so that it outlives the pad; an empty image removes it.
  void SetSignatureImage(const QV::Foundation::CImage& image);
  const std::optional<QV::Foundation::CImage>& SignatureImage() const { return m_signatureImage; }

private:
  void CreatePrograms(QV::Graphics::IDevice* device);

  QV::Math::CVector4<float> m_clearColor{0.0f, 0.0f, 0.0f, 0.0f};
  QV::Math::CIVector4<int> m_viewport{0, 0, 1, 1};
  QV::Math::CIVector2<int> m_configuredSize{0, 0};
  QV::Math::CIVector2<int> m_outputSize{0, 0};
  bool m_dirty = false;
  QV::Graphics::IDevice* m_device = nullptr;
  QV::Graphics::IShaderProgram* m_strokeCopyProgram = nullptr;
  QV::Graphics::IShaderProgram* m_presentationProgram = nullptr;
  QV::Graphics::ITexture2D* m_targetTexture = nullptr;
  const QV::Graphics::ITexture2D* m_lastTexture = nullptr;
  QV::Graphics::IVertexBuffer* m_quadVertices = nullptr;
  QV::Graphics::IVertexArrayObject* m_quad = nullptr;
  std::unique_ptr<StrokeGraphicsController> m_strokes;
  std::optional<QV::Foundation::CImage> m_signatureImage;
};
