#pragma once

// The OpenGL layer: the surface of an OpenGL device, off screen.
//
// The layer's own surface is a framebuffer of its context (the device's context), bounds x scale pixels,
// made at the first drawing and remade when that size changes. Presenting the device's surface asks the
// layer to display at once, on the render queue where the device presents (the frame is finished then);
// the drawing runs there:
//   1. make the context current (remembering the one before when the properties hold
//      kCommonGLDrawablePropertyRestoreContext);
//   2. copy the context's internal presentation framebuffer into the layer's framebuffer (a blit of the
//      layer's size in pixels);
//   3. when a presenter is plugged in, read the copy back into a frame;
//   4. post kCommonRenderContextFrameBufferChangedNotification (the drawing changed the framebuffer
//      binding behind the device's back);
//   5. put the remembered context back, and hand the frame to the presenter.
// The layer declines to draw while its context has no internal presentation framebuffer, that is before
// the device's first pass into its surface and after the storage was released.
//
// A presenter is how the frames leave the layer: tests and off-screen rendering take them as they come; a
// window hands them to its main thread and shows them. It runs on the render queue, after the drawing,
// with nothing locked; it must not wait for the main thread.
//
// Ownership: the application owns the layer; it must outlive the device made for it (a layer that goes
// first only makes its context forget it: the device must not begin surface passes any more).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "graphics/gl/CGLContextCheck.h"
#include "graphics/platform/CommonRenderLayer.h"
#include "math/CIVector.h"

namespace QV::Graphics {

// One presented frame: 8-bit RGBA pixels as the device drew them, top row first, rows width x 4 bytes
// apart (ready for an image of the window toolkit).
struct sPresentedFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

class MacRenderLayer final : public CommonRenderLayer {
public:
  using Presenter = std::function<void(std::shared_ptr<const sPresentedFrame> frame)>;

  // An opaque layer of no size, scale 1, without properties, context or presenter.
  MacRenderLayer();
  ~MacRenderLayer() override;

  sLayerRect bounds() const override;
  // A change tells the context (it marks its framebuffer for an update; the device rebuilds its surface
  // only when asked to, RecreatePresentationFramebuffer).
  void setBounds(const sLayerRect& bounds);
  double contentsScale() const override;
  void setContentsScale(double scale);
  bool isOpaque() const override;
  void setOpaque(bool opaque) override;
  CDrawableProperties drawableProperties() const override;
  void setDrawableProperties(const CDrawableProperties& properties) override;

  CommonRenderContext* context() const override;
  // Changing the context first deletes the framebuffer the layer made in the previous one, when that one
  // is current (a context going away makes itself current for this); otherwise the names are forgotten.
  void setContext(CommonRenderContext* context) override;

  void setNeedsDisplay() override;
  // Draws now (synchronously on the render queue) when marked and able to; clears the mark.
  void displayIfNeeded() override;
  bool needsDisplay() const;

  // Whether the layer can draw: its context has an internal presentation framebuffer.
  bool canDrawInContext() const;
  // The drawing described above. Runs on the render queue (synchronously; inline when already there).
  void drawInContext();

  // Replaces the presenter (empty: none; frames are then not read back).
  void setPresenter(Presenter presenter);

  // The layer's own framebuffer (0 before the first drawing) and its size in pixels.
  std::uint32_t layerFrameBuffer() const;
  QV::Math::CIVector2<int> layerFrameBufferSize() const;

private:
  // The layer's framebuffer of the given size, made or remade in the current context; 0 when the size is
  // empty or the framebuffer cannot be completed.
  std::uint32_t PrepareFrameBuffer(const QV::Math::CIVector2<int>& size);
  // Deletes the layer's framebuffer when its context is current, or forgets it.
  void ReleaseFrameBuffer();
  // Reads the bound read framebuffer into a frame, top row first.
  static std::shared_ptr<sPresentedFrame> ReadFrame(const QV::Math::CIVector2<int>& size);

  mutable std::mutex m_mutex;  // guards the properties below, not the drawing
  sLayerRect m_bounds;
  double m_contentsScale = 1.0;
  bool m_opaque = true;
  bool m_needsDisplay = false;
  CDrawableProperties m_commonDrawableProperties;
  CommonRenderContext* m_context = nullptr;
  Presenter m_presenter;

  // Touched only on the render queue.
  std::uint32_t m_layerFrameBuffer = 0;
  std::uint32_t m_layerRenderBuffer = 0;
  // The contexts they were made in (graphics/gl/CGLContextCheck.h).
  CGLObjectOwner m_layerFrameBufferOwner{EGLObjectKind::Framebuffer};
  CGLObjectOwner m_layerRenderBufferOwner{EGLObjectKind::Renderbuffer};
  QV::Math::CIVector2<int> m_layerFrameBufferSize{0, 0};
};

}  // namespace QV::Graphics
