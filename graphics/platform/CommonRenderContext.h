#pragma once

// The OpenGL context a device draws with, and the storage of its layer's surface.
//
// The device allocates its surface renderbuffer's storage through the context (renderbufferStorage with
// its layer), which sizes it to the layer in pixels and also attaches it to a framebuffer of the context's
// own (the internal presentation framebuffer); presenting asks the layer to show what that framebuffer
// holds. MacRenderContext is the implementation; CommonRenderer names it.
//
// Every OpenGL call of a context runs on the render queue (synchronously; inline when the caller is on it).

#include <cstdint>

namespace QV::Graphics {

class CEGLHeadlessContext;
class CommonRenderLayer;

class CommonRenderContext {
public:
  virtual ~CommonRenderContext() = default;

  // The API the context was made for (2: OpenGL 3.2 core profile).
  virtual int API() const = 0;

  // With a layer: allocates storage sized to the layer in pixels for the renderbuffer bound to
  // GL_RENDERBUFFER now, and attaches that renderbuffer to the context's internal framebuffer (made when
  // missing). With null: deletes the internal framebuffer. The target is GL_RENDERBUFFER. False, with a
  // log line, when no storage could be made or the framebuffer is not complete.
  virtual bool renderbufferStorage(std::uint32_t target, CommonRenderLayer* drawable) = 0;
  // Asks the layer to show the surface; the layer draws on the render queue once the main thread has
  // made the display request (later, when this is called on the render queue).
  virtual bool presentRenderbuffer(std::uint32_t target) = 0;
  // Timed presentation is not offered: these answer false and do nothing.
  virtual bool presentRenderbufferAtTime(std::uint32_t target, double time) = 0;
  virtual bool presentRenderbufferAfterMinimumDuration(std::uint32_t target, double duration) = 0;

  // The OpenGL context itself.
  virtual CEGLHeadlessContext* internalContext() const = 0;
  // The context's internal framebuffer (0: none) and the renderbuffer it made for a default surface.
  virtual std::uint32_t internalPresentationFrameBuffer() const = 0;
  virtual std::uint32_t internalPresentationRenderBuffer() const = 0;

  // Told by the layer that its bounds changed.
  virtual void layerBoundsDidChange() = 0;
  // Told by the layer that it is going: the context forgets it (and presents nothing from then on).
  virtual void layerWillGoAway(CommonRenderLayer* layer) = 0;

protected:
  CommonRenderContext() = default;
  CommonRenderContext(const CommonRenderContext&) = delete;
  CommonRenderContext& operator=(const CommonRenderContext&) = delete;
};

}  // namespace QV::Graphics
