#include "graphics/gl/CRenderbuffer.h"

#include <epoxy/gl.h>

#include "foundation/CLog.h"
#include "graphics/gl/CGLTypes.h"
#include "graphics/platform/CommonRenderContext.h"

namespace QV::Graphics {

using QV::Foundation::CLog;

CRenderbuffer::CRenderbuffer(ERenderbufferInternalFormat format) : m_format(format) {}

CRenderbuffer::~CRenderbuffer() {
  if (m_name != 0 && UsableHere("deleted")) glDeleteRenderbuffers(1, &m_name);
}

void CRenderbuffer::Resize(const QV::Math::CIVector2<int>& size) {
  if (size.x < 1 || size.y < 1) {
    CLog::Format("CRenderbuffer::Resize: no storage of %d x %d", size.x, size.y);
    return;
  }
  if (m_name != 0) {
    // Storage of another context is left as it is rather than made again here.
    if (!UsableHere("deleted to be made again")) return;
    glDeleteRenderbuffers(1, &m_name);
    m_contextOwner.Forget();
  }
  glGenRenderbuffers(1, &m_name);
  m_contextOwner.Made(m_name);
  glBindRenderbuffer(GL_RENDERBUFFER, m_name);
  glRenderbufferStorage(GL_RENDERBUFFER, CGLTypes::RenderbufferInternalFormat(m_format), size.x, size.y);
  m_size = size;
}

CIPhoneColorBufferRenderbuffer::CIPhoneColorBufferRenderbuffer(CommonRenderContext* context) : m_context(context) {}

CIPhoneColorBufferRenderbuffer::~CIPhoneColorBufferRenderbuffer() { Detach(); }

bool CIPhoneColorBufferRenderbuffer::Resize(CommonRenderContext* context, CommonRenderLayer* layer) {
  Detach();
  m_context = context;
  glGenRenderbuffers(1, &m_name);
  m_contextOwner.Made(m_name);
  glBindRenderbuffer(GL_RENDERBUFFER, m_name);
  const bool made = context != nullptr && context->renderbufferStorage(GL_RENDERBUFFER, layer);
  GLint width = 0, height = 0;
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
  m_size.Set(width, height);
  return made;
}

void CIPhoneColorBufferRenderbuffer::Detach() {
  if (m_name == 0) return;
  if (m_context) m_context->renderbufferStorage(GL_RENDERBUFFER, nullptr);
  if (UsableHere("deleted")) glDeleteRenderbuffers(1, &m_name);
  m_contextOwner.Forget();
  m_name = 0;
  m_size.Set(0, 0);
}

void CIPhoneColorBufferRenderbuffer::Bind() const {
  if (m_name != 0 && UsableHere("bound")) glBindRenderbuffer(GL_RENDERBUFFER, m_name);
}

bool CIPhoneColorBufferRenderbuffer::Present(CommonRenderContext* context) const {
  return context != nullptr && context->presentRenderbuffer(GL_RENDERBUFFER);
}

}  // namespace QV::Graphics
