#pragma once

// The OpenGL device's own context, in the shape of the tablet platform's rendering contexts so that the
// device code above it stays the same: made for a layer with an API number, storage for the layer's
// surface, presenting, and the class-wide current context.
//
// On this platform (Linux):
// - The context is a headless EGL context (CEGLHeadlessContext, surfaceless, so no display is needed).
//   Only API 2, the OpenGL 3.2 core profile, is offered; API 1 (legacy) and 3 (4.1 core) are refused.
//   There are no pixel formats: retained backing needs nothing, since the layer's framebuffer keeps its
//   pixels anyway, and the colour format property stays with the layer.
// - Share groups are not offered. The device owns its context and destroys it with itself (instead of a
//   process-wide map keeping every context alive); a registry without ownership answers currentContext.
// - The layer's bounds are observed by the layer telling its context (layerBoundsDidChange).
// - Every OpenGL call runs on the render queue with this context current: when the queue's thread has
//   another context current, it is switched to this one for the call and put back afterwards.
// - Presenting copies the frame into the layer on the render queue at once (the layer draws there and
//   hands the frame to its presenter): no display request goes through the main thread, which therefore
//   never waits behind the renders queued on the render queue to get its frame.
// - The layer of a context should outlive it; a layer that goes first tells its context, which then
//   forgets it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/gl/CGLContextCheck.h"
#include "graphics/platform/CommonRenderContext.h"

namespace QV::Graphics {

class MacRenderContext final : public CommonRenderContext {
public:
  // The one API this platform offers: OpenGL 3.2 core profile.
  static constexpr int kAPIOpenGL32Core = 2;

  // A context for the layer (may be null), made on the render queue. Sets itself as the layer's context
  // and, when the layer's properties ask for a default renderbuffer, makes it. Null, with a log line, for
  // an API other than 2 or when no OpenGL context can be made.
  static std::unique_ptr<MacRenderContext> initWithAPI(int api, CommonRenderLayer* layer);
  // Deletes the internal framebuffer and renderbuffer, clears the layer's context, and destroys the OpenGL
  // context; whatever else was current on the calling thread stays current.
  ~MacRenderContext() override;

  // Makes the context current on the calling thread (null: no context at all); false when refused.
  static bool setCurrentContext(CommonRenderContext* context);
  // The context of this class current on the calling thread, or null (none, or a plain OpenGL context).
  static MacRenderContext* currentContext();

  int API() const override { return m_commonAPI; }
  bool renderbufferStorage(std::uint32_t target, CommonRenderLayer* drawable) override;
  bool presentRenderbuffer(std::uint32_t target) override;
  bool presentRenderbufferAtTime(std::uint32_t, double) override { return false; }
  bool presentRenderbufferAfterMinimumDuration(std::uint32_t, double) override { return false; }
  CEGLHeadlessContext* internalContext() const override { return m_glContext.get(); }
  std::uint32_t internalPresentationFrameBuffer() const override { return m_frameBuffer.load(); }
  std::uint32_t internalPresentationRenderBuffer() const override { return m_renderBuffer.load(); }
  void layerBoundsDidChange() override;
  void layerWillGoAway(CommonRenderLayer* layer) override;

  // Makes a renderbuffer of the context's own with storage for the layer, attached to the internal
  // framebuffer; an incomplete framebuffer is logged.
  void createFrameBufferForLayer(CommonRenderLayer* layer);

  CommonRenderLayer* contextLayer() const { return m_contextLayer.load(); }
  // Set whenever the surface storage or the layer's bounds changed; cleared by presenting when the
  // context made no default renderbuffer.
  bool frameBufferNeedsUpdate() const { return m_frameBufferNeedsUpdate.load(); }
  bool frameBufferWasCreated() const { return m_frameBufferWasCreated.load(); }

  void setDebugLabel(const std::string& label) { m_debugLabel = label; }
  const std::string& debugLabel() const { return m_debugLabel; }
  void setMultiThreaded(bool multiThreaded) { m_multiThreaded = multiThreaded; }
  bool isMultiThreaded() const { return m_multiThreaded; }

private:
  MacRenderContext(int api, CommonRenderLayer* layer, std::unique_ptr<CEGLHeadlessContext> glContext);

  // Runs the block on the render queue with this context current; false (block not run, a log line) when
  // the context cannot be made current there.
  template <typename TBlock>
  bool RunWithContextCurrent(const char* operation, TBlock&& block);

  std::atomic<std::uint32_t> m_frameBuffer = 0;
  std::atomic<std::uint32_t> m_renderBuffer = 0;
  // The contexts the two were made in (this one's; graphics/gl/CGLContextCheck.h). Render queue only.
  CGLObjectOwner m_frameBufferOwner{EGLObjectKind::Framebuffer};
  CGLObjectOwner m_renderBufferOwner{EGLObjectKind::Renderbuffer};
  std::atomic<bool> m_frameBufferWasCreated = false;
  std::atomic<bool> m_frameBufferNeedsUpdate = false;
  bool m_multiThreaded = false;
  std::string m_debugLabel;
  std::unique_ptr<CEGLHeadlessContext> m_glContext;
  std::atomic<CommonRenderLayer*> m_contextLayer = nullptr;  // not owned
  int m_commonAPI = kAPIOpenGL32Core;
};

}  // namespace QV::Graphics
