#include "graphics/platform/MacRenderLayer.h"

#include <epoxy/gl.h>

#include <cstring>
#include <optional>

#include "foundation/CLog.h"
#include "foundation/CNotificationCenter.h"
#include "graphics/platform/CEGLCurrentBinding.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "graphics/platform/CommonRenderContext.h"
#include "graphics/platform/CommonRenderThreading.h"

namespace QV::Graphics {

using QV::Foundation::CLog;
using QV::Math::CIVector2;

MacRenderLayer::MacRenderLayer() = default;

MacRenderLayer::~MacRenderLayer() {
  // Its context (and device) should have gone first; if not, the context must not present from it.
  CommonRenderContext* context = this->context();
  if (context) {
    context->layerWillGoAway(this);
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([this] { ReleaseFrameBuffer(); });
  }
}

sLayerRect MacRenderLayer::bounds() const {
  std::lock_guard lock(m_mutex);
  return m_bounds;
}

void MacRenderLayer::setBounds(const sLayerRect& bounds) {
  CommonRenderContext* context = nullptr;
  {
    std::lock_guard lock(m_mutex);
    if (bounds == m_bounds) return;
    m_bounds = bounds;
    context = m_context;
  }
  if (context) context->layerBoundsDidChange();
}

double MacRenderLayer::contentsScale() const {
  std::lock_guard lock(m_mutex);
  return m_contentsScale;
}

void MacRenderLayer::setContentsScale(double scale) {
  std::lock_guard lock(m_mutex);
  m_contentsScale = scale;
}

bool MacRenderLayer::isOpaque() const {
  std::lock_guard lock(m_mutex);
  return m_opaque;
}

void MacRenderLayer::setOpaque(bool opaque) {
  std::lock_guard lock(m_mutex);
  m_opaque = opaque;
}

CDrawableProperties MacRenderLayer::drawableProperties() const {
  std::lock_guard lock(m_mutex);
  return m_commonDrawableProperties;
}

void MacRenderLayer::setDrawableProperties(const CDrawableProperties& properties) {
  std::lock_guard lock(m_mutex);
  m_commonDrawableProperties = properties;
}

CommonRenderContext* MacRenderLayer::context() const {
  std::lock_guard lock(m_mutex);
  return m_context;
}

void MacRenderLayer::setContext(CommonRenderContext* context) {
  {
    std::lock_guard lock(m_mutex);
    if (context == m_context) return;
  }
  // The framebuffer belongs to the previous context.
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([this] { ReleaseFrameBuffer(); });
  std::lock_guard lock(m_mutex);
  m_context = context;
}

void MacRenderLayer::setNeedsDisplay() {
  std::lock_guard lock(m_mutex);
  m_needsDisplay = true;
}

bool MacRenderLayer::needsDisplay() const {
  std::lock_guard lock(m_mutex);
  return m_needsDisplay;
}

void MacRenderLayer::displayIfNeeded() {
  {
    std::lock_guard lock(m_mutex);
    if (!m_needsDisplay) return;
    m_needsDisplay = false;
  }
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([this] {
    if (canDrawInContext()) drawInContext();
  });
}

bool MacRenderLayer::canDrawInContext() const {
  CommonRenderContext* context = this->context();
  return context != nullptr && context->internalPresentationFrameBuffer() != 0;
}

void MacRenderLayer::setPresenter(Presenter presenter) {
  std::lock_guard lock(m_mutex);
  m_presenter = std::move(presenter);
}

std::uint32_t MacRenderLayer::layerFrameBuffer() const { return m_layerFrameBuffer; }

CIVector2<int> MacRenderLayer::layerFrameBufferSize() const { return m_layerFrameBufferSize; }

void MacRenderLayer::drawInContext() {
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([this] {
    CommonRenderContext* context = this->context();
    CEGLHeadlessContext* glContext = context ? context->internalContext() : nullptr;
    if (glContext == nullptr) return;
    const bool restore = drawableProperties().contains(kCommonGLDrawablePropertyRestoreContext);
    std::optional<CEGLCurrentBinding> previous;
    if (restore) previous.emplace();
    if (!glContext->IsCurrent() && !glContext->MakeCurrent()) {
      CLog::Line("MacRenderLayer: the layer's context cannot be made current; nothing drawn");
      return;
    }

    Presenter presenter;
    {
      std::lock_guard lock(m_mutex);
      presenter = m_presenter;
    }
    const CIVector2<int> size = LayerPixelSize(*this);
    const GLuint layerFrameBuffer = PrepareFrameBuffer(size);
    const GLuint contextFrameBuffer = context->internalPresentationFrameBuffer();
    std::shared_ptr<sPresentedFrame> frame;
    if (layerFrameBuffer != 0 && contextFrameBuffer != 0) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, contextFrameBuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, layerFrameBuffer);
      // The copy is clipped by the scissor test, which the device may have left on.
      const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
      if (scissor) glDisable(GL_SCISSOR_TEST);
      if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        if (presenter) {
          glBindFramebuffer(GL_READ_FRAMEBUFFER, layerFrameBuffer);
          frame = ReadFrame(size);
        }
      } else {
        CLog::Line("MacRenderLayer: the context's presentation framebuffer is not complete; nothing drawn");
      }
      if (scissor) glEnable(GL_SCISSOR_TEST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    QV::Foundation::CNotificationCenter::DefaultCenter().Post(kCommonRenderContextFrameBufferChangedNotification,
                                                              nullptr);
    if (previous) previous->Restore();
    if (presenter && frame) presenter(std::move(frame));
  });
}

GLuint MacRenderLayer::PrepareFrameBuffer(const CIVector2<int>& size) {
  if (size.x < 1 || size.y < 1) return 0;
  if (m_layerFrameBuffer != 0 && size == m_layerFrameBufferSize) {
    return m_layerFrameBufferOwner.UsableHere("drawn into", m_layerFrameBuffer) ? m_layerFrameBuffer : 0;
  }
  if (m_layerFrameBuffer == 0) {
    glGenFramebuffers(1, &m_layerFrameBuffer);
    m_layerFrameBufferOwner.Made(m_layerFrameBuffer);
  }
  if (m_layerRenderBuffer == 0) {
    glGenRenderbuffers(1, &m_layerRenderBuffer);
    m_layerRenderBufferOwner.Made(m_layerRenderBuffer);
  }
  if (!m_layerFrameBufferOwner.UsableHere("resized", m_layerFrameBuffer) ||
      !m_layerRenderBufferOwner.UsableHere("resized", m_layerRenderBuffer))
    return 0;
  GLint previousRenderbuffer = 0;
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, m_layerRenderBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_layerFrameBuffer);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_layerRenderBuffer);
  const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    CLog::Format("Failed to make complete framebuffer object %x", static_cast<unsigned>(status));
    m_layerFrameBufferSize = CIVector2<int>(0, 0);
    return 0;
  }
  m_layerFrameBufferSize = size;
  return m_layerFrameBuffer;
}

void MacRenderLayer::ReleaseFrameBuffer() {
  if (m_layerFrameBuffer == 0 && m_layerRenderBuffer == 0) return;
  CommonRenderContext* context = this->context();
  CEGLHeadlessContext* glContext = context ? context->internalContext() : nullptr;
  if (glContext != nullptr && glContext->IsCurrent()) {
    if (m_layerFrameBuffer && m_layerFrameBufferOwner.UsableHere("deleted", m_layerFrameBuffer))
      glDeleteFramebuffers(1, &m_layerFrameBuffer);
    if (m_layerRenderBuffer && m_layerRenderBufferOwner.UsableHere("deleted", m_layerRenderBuffer))
      glDeleteRenderbuffers(1, &m_layerRenderBuffer);
  }
  m_layerFrameBufferOwner.Forget();
  m_layerRenderBufferOwner.Forget();
  m_layerFrameBuffer = 0;
  m_layerRenderBuffer = 0;
  m_layerFrameBufferSize = CIVector2<int>(0, 0);
}

std::shared_ptr<sPresentedFrame> MacRenderLayer::ReadFrame(const CIVector2<int>& size) {
  auto frame = std::make_shared<sPresentedFrame>();
  frame->width = size.x;
  frame->height = size.y;
  const std::size_t rowBytes = static_cast<std::size_t>(size.x) * 4;
  frame->pixels.resize(rowBytes * static_cast<std::size_t>(size.y));
  // The device keeps its own record of the pack alignment: leave it as it was.
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  if (alignment != 4) glPixelStorei(GL_PACK_ALIGNMENT, 4);  // rows of 4-byte pixels need no padding
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, frame->pixels.data());
  if (alignment != 4) glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  // OpenGL gives the bottom row first.
  std::vector<std::uint8_t> row(rowBytes);
  for (int top = 0, bottom = size.y - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = frame->pixels.data() + rowBytes * static_cast<std::size_t>(top);
    std::uint8_t* b = frame->pixels.data() + rowBytes * static_cast<std::size_t>(bottom);
    std::memcpy(row.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, row.data(), rowBytes);
  }
  return frame;
}

}  // namespace QV::Graphics
