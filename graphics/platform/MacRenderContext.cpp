#include "graphics/platform/MacRenderContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/platform/CEGLCurrentBinding.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "graphics/platform/CommonRenderLayer.h"
#include "graphics/platform/CommonRenderThreading.h"

namespace QV::Graphics {

using QV::Foundation::CLog;

namespace {

// Every living context, so that currentContext can tell which one is current. Owns none of them.
std::mutex gRegistryMutex;
std::vector<MacRenderContext*>& Registry() {
  static auto* const registry = new std::vector<MacRenderContext*>;
  return *registry;
}

CommonRenderThreading& Threading() { return CommonRenderThreading::sharedInstance(); }

}  // namespace

template <typename TBlock>
bool MacRenderContext::RunWithContextCurrent(const char* operation, TBlock&& block) {
  bool ran = false;
  Threading().executeBlockAndWaitForCompletion([&] {
    if (m_glContext->IsCurrent()) {
      block();
      ran = true;
      return;
    }
    const CEGLCurrentBinding previous;
    if (!m_glContext->MakeCurrent()) {
      CLog::Format("MacRenderContext::%s: the context cannot be made current on the render queue", operation);
      return;
    }
    block();
    ran = true;
    previous.Restore();
  });
  return ran;
}

std::unique_ptr<MacRenderContext> MacRenderContext::initWithAPI(int api, CommonRenderLayer* layer) {
  if (api != kAPIOpenGL32Core) {
    CLog::Format("MacRenderContext: API %d is not offered on this platform (only API 2, OpenGL 3.2 core)", api);
    return nullptr;
  }
  std::unique_ptr<MacRenderContext> context;
  Threading().executeBlockAndWaitForCompletion([&] {
    std::string error;
    auto glContext = CEGLHeadlessContext::Create(&error);
    if (!glContext) {
      CLog::Format("MacRenderContext: no OpenGL context could be made: %s", error.c_str());
      return;
    }
    context.reset(new MacRenderContext(api, layer, std::move(glContext)));
  });
  if (!context) return nullptr;
  if (layer && DrawablePropertyIsTrue(layer->drawableProperties(), kCommonGLDrawablePropertyCreateDefaultRenderBuffer))
    context->createFrameBufferForLayer(layer);
  return context;
}

MacRenderContext::MacRenderContext(int api, CommonRenderLayer* layer, std::unique_ptr<CEGLHeadlessContext> glContext)
    : m_glContext(std::move(glContext)), m_contextLayer(layer), m_commonAPI(api) {
  {
    std::lock_guard lock(gRegistryMutex);
    Registry().push_back(this);
  }
  if (layer) layer->setContext(this);
}

MacRenderContext::~MacRenderContext() {
  Threading().executeBlockAndWaitForCompletion([this] {
    const CEGLCurrentBinding previous;
    const bool wasCurrent = m_glContext->IsCurrent();
    if (wasCurrent || m_glContext->MakeCurrent()) {
      // The layer deletes what it made in this context while the context is current.
      CommonRenderLayer* layer = m_contextLayer.load();
      if (layer && layer->context() == this) layer->setContext(nullptr);
      const GLuint frameBuffer = m_frameBuffer.exchange(0);
      const GLuint renderBuffer = m_renderBuffer.exchange(0);
      if (frameBuffer && m_frameBufferOwner.UsableHere("deleted", frameBuffer)) glDeleteFramebuffers(1, &frameBuffer);
      if (renderBuffer && m_renderBufferOwner.UsableHere("deleted", renderBuffer))
        glDeleteRenderbuffers(1, &renderBuffer);
      if (wasCurrent)
        CEGLHeadlessContext::ReleaseCurrent();
      else
        previous.Restore();
    } else {
      // Its objects go with the context itself.
      CommonRenderLayer* layer = m_contextLayer.load();
      if (layer && layer->context() == this) layer->setContext(nullptr);
    }
    {
      std::lock_guard lock(gRegistryMutex);
      auto& registry = Registry();
      registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    }
    m_glContext.reset();
  });
}

bool MacRenderContext::setCurrentContext(CommonRenderContext* context) {
  if (context == nullptr) {
    CEGLHeadlessContext::ReleaseCurrent();
    return true;
  }
  CEGLHeadlessContext* glContext = context->internalContext();
  return glContext != nullptr && glContext->MakeCurrent();
}

MacRenderContext* MacRenderContext::currentContext() {
  std::lock_guard lock(gRegistryMutex);
  for (MacRenderContext* context : Registry())
    if (context->m_glContext && context->m_glContext->IsCurrent()) return context;
  return nullptr;
}

bool MacRenderContext::renderbufferStorage(std::uint32_t /*target*/, CommonRenderLayer* drawable) {
  bool made = false;
  RunWithContextCurrent("renderbufferStorage", [&] {
    if (drawable == nullptr) {
      const GLuint frameBuffer = m_frameBuffer.exchange(0);
      if (frameBuffer && m_frameBufferOwner.UsableHere("deleted", frameBuffer)) glDeleteFramebuffers(1, &frameBuffer);
      m_frameBufferOwner.Forget();
      m_frameBufferNeedsUpdate = true;
      made = true;
      return;
    }
    GLint renderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    if (renderbuffer == 0) {
      CLog::Line("MacRenderContext::renderbufferStorage: no renderbuffer is bound to take the storage");
      return;
    }
    const QV::Math::CIVector2<int> size = LayerPixelSize(*drawable);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (size.x < 1 || size.y < 1 || size.x > maxSize || size.y > maxSize) {
      CLog::Format("MacRenderContext::renderbufferStorage: no surface of %d x %d pixels (the largest side is %d)",
                   size.x, size.y, maxSize);
      return;
    }
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    m_frameBufferNeedsUpdate = true;
    GLuint frameBuffer = m_frameBuffer.load();
    if (frameBuffer == 0) {
      glGenFramebuffers(1, &frameBuffer);
      m_frameBufferOwner.Made(frameBuffer);
      m_frameBuffer = frameBuffer;
    }
    if (!m_frameBufferOwner.UsableHere("bound", frameBuffer)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              static_cast<GLuint>(renderbuffer));
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
      made = true;
    else
      CLog::Format("Failed to make complete framebuffer object %x", static_cast<unsigned>(status));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  });
  return made;
}

void MacRenderContext::createFrameBufferForLayer(CommonRenderLayer* layer) {
  if (layer == nullptr) return;
  RunWithContextCurrent("createFrameBufferForLayer", [&] {
    GLuint renderBuffer = m_renderBuffer.load();
    if (renderBuffer == 0) {
      glGenRenderbuffers(1, &renderBuffer);
      m_renderBufferOwner.Made(renderBuffer);
      m_renderBuffer = renderBuffer;
    }
    if (!m_renderBufferOwner.UsableHere("bound", renderBuffer)) return;
    glBindRenderbuffer(GL_RENDERBUFFER, renderBuffer);
    // Makes the internal framebuffer and attaches the renderbuffer; reports an incomplete one itself.
    renderbufferStorage(GL_RENDERBUFFER, layer);
    m_frameBufferWasCreated = true;
  });
}

bool MacRenderContext::presentRenderbuffer(std::uint32_t /*target*/) {
  // The frame is finished when the device presents it: the layer copies it on the render queue at once, in
  // the order frames are presented, and hands it to its presenter (a window shows it on its main thread,
  // the newest one first). Nobody waits: the main thread is never held behind the renders queued there.
  Threading().executeBlock([this] {
    if (!m_frameBufferWasCreated) m_frameBufferNeedsUpdate = false;
    CommonRenderLayer* layer = m_contextLayer.load();
    if (layer == nullptr) return;
    layer->setNeedsDisplay();
    layer->displayIfNeeded();
  });
  return true;
}

void MacRenderContext::layerWillGoAway(CommonRenderLayer* layer) {
  Threading().executeBlockAndWaitForCompletion([this, layer] {
    CommonRenderLayer* expected = layer;
    m_contextLayer.compare_exchange_strong(expected, nullptr);
  });
}

void MacRenderContext::layerBoundsDidChange() {
  // Posted behind the blocks already on the queue (a present under way keeps the flag it clears), and not
  // waited for: the layer's owner may be laying out on the main thread while a painting runs there. The
  // context goes on the render queue too, so it still exists when the block runs.
  Threading().executeBlock([this] { m_frameBufferNeedsUpdate = true; });
}

}  // namespace QV::Graphics
