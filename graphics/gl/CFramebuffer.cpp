#include "graphics/gl/CFramebuffer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>

#include "foundation/CLog.h"
#include "graphics/gl/CGLTypes.h"
#include "graphics/gl/CRenderbuffer.h"
#include "graphics/gl/CStateCaches.h"
#include "graphics/gl/CTexture2D.h"

namespace QV::Graphics {

using QV::Foundation::CLog;
using QV::Math::CIVector2;
using QV::Math::CVector4;

namespace {

const CTexture2D* AsGL(const ITexture2D* texture) { return static_cast<const CTexture2D*>(texture); }

// The pass writes into the texture in this frame. The frame is bookkeeping of the device kept with the
// texture; textures are handed around as const everywhere else.
void MarkWritten(const ITexture2D* texture, int frame) { const_cast<CTexture2D*>(AsGL(texture))->LastWrittenFrame(frame); }

std::size_t Index(EAttachment attachment) { return static_cast<std::size_t>(attachment); }

bool ValidAttachment(EAttachment attachment) {
  return static_cast<std::uint32_t>(attachment) <= static_cast<std::uint32_t>(EAttachment::Stencil);
}

CFramebufferObject::sModification Detachment(EAttachment attachment, float clearDepth) {
  CFramebufferObject::sModification modification;
  modification.clearDepth = clearDepth;
  modification.attachment = attachment;
  return modification;
}

// Truncation towards zero, saturated at the ends of the integer range (NaN counts as 0): the plain
// conversion is undefined outside the range.
GLint TruncateToInt(float value) {
  if (!(value > -2147483648.0f)) return value < 0.0f ? INT32_MIN : 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  return static_cast<GLint>(value);
}

GLuint TruncateToUnsigned(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 4294967296.0f) return UINT32_MAX;
  return static_cast<GLuint>(value);
}

}  // namespace

// The descriptor ------------------------------------------------------------------------------------------

sInternalRenderPassDescriptor::sInternalRenderPassDescriptor(const sRenderPassDescriptor& descriptor)
    : clearColor(descriptor.clearColor),
      clearColorAttachment(descriptor.clearColorAttachment),
      colorTexture(descriptor.colorTexture),
      clearDepth(descriptor.clearDepth),
      clearDepthAttachment(descriptor.clearDepthAttachment),
      depthTexture(descriptor.depthTexture) {}

CIVector2<int> sInternalRenderPassDescriptor::Dimensions() const {
  if (colorTexture) return CIVector2<int>(colorTexture->Width(), colorTexture->Height());
  if (colorBufferRenderbuffer) return colorBufferRenderbuffer->Size();
  if (colorRenderbuffer) return colorRenderbuffer->Size();
  if (depthTexture) return CIVector2<int>(depthTexture->Width(), depthTexture->Height());
  if (depthRenderbuffer) return depthRenderbuffer->Size();
  return CIVector2<int>(0, 0);
}

// The framebuffer object -------------------------------------------------------------------------------

CFramebufferObject::CFramebufferObject(CFramebuffer* factory) : m_factory(factory) {
  glGenFramebuffers(1, &m_name);
  m_contextOwner.Made(m_name);
}

CFramebufferObject::~CFramebufferObject() {
  Detach(EAttachment::Color0);
  Detach(EAttachment::Depth);
  Detach(EAttachment::Stencil);
  if (m_name != 0 && UsableHere("deleted")) glDeleteFramebuffers(1, &m_name);
}

const CFramebufferObject::sAttachment& CFramebufferObject::Attachment(EAttachment attachment) const {
  return m_attachments[ValidAttachment(attachment) ? Index(attachment) : 0];
}

bool CFramebufferObject::Add(const sRenderPassDescriptor& descriptor, int frame) {
  return Add(sInternalRenderPassDescriptor(descriptor), frame);
}

bool CFramebufferObject::Add(const sInternalRenderPassDescriptor& d, int frame) {
  if (d.colorTexture) {
    Add(EAttachment::Color0, d.colorTexture, d.clearColorAttachment, d.clearColor, 1.0f);
    MarkWritten(d.colorTexture, frame);
  } else if (d.colorBufferRenderbuffer) {
    Add(EAttachment::Color0, d.colorBufferRenderbuffer, d.clearColorAttachment, d.clearColor);
  } else if (d.colorRenderbuffer) {
    Add(EAttachment::Color0, static_cast<const CRenderbuffer*>(d.colorRenderbuffer), d.clearColorAttachment,
        d.clearColor, 1.0f);
  } else {
    // An add still queued from an earlier pass must not attach after all.
    RemoveAdded(EAttachment::Color0);
    if (m_attachments[0].kind != EKind::None) m_modifications.push_back(Detachment(EAttachment::Color0, 1.0f));
  }

  const CVector4<float> noColor(0.0f, 0.0f, 0.0f, 0.0f);
  if (d.depthRenderbuffer) {
    Add(EAttachment::Depth, static_cast<const CRenderbuffer*>(d.depthRenderbuffer), d.clearDepthAttachment, noColor,
        d.clearDepth);
  } else if (d.depthTexture) {
    Add(EAttachment::Depth, d.depthTexture, d.clearDepthAttachment, noColor, d.clearDepth);
    MarkWritten(d.depthTexture, frame);
  } else {
    RemoveAdded(EAttachment::Depth);
    if (m_attachments[1].kind != EKind::None) m_modifications.push_back(Detachment(EAttachment::Depth, 1.0f));
  }
  ApplyModifications();
  return true;
}

void CFramebufferObject::Add(EAttachment attachment, const ITexture2D* texture, bool clear,
                             const CVector4<float>& clearColor, float clearDepth) {
  QueueAdd(attachment, clear, clearColor, clearDepth).texture = texture;
}

void CFramebufferObject::Add(EAttachment attachment, const CRenderbuffer* renderbuffer, bool clear,
                             const CVector4<float>& clearColor, float clearDepth) {
  QueueAdd(attachment, clear, clearColor, clearDepth).renderbuffer = renderbuffer;
}

void CFramebufferObject::Add(EAttachment attachment, const CIPhoneColorBufferRenderbuffer* renderbuffer, bool clear,
                             const CVector4<float>& clearColor) {
  QueueAdd(attachment, clear, clearColor, 1.0f).colorBufferRenderbuffer = renderbuffer;
}

CFramebufferObject::sModification& CFramebufferObject::QueueAdd(EAttachment attachment, bool clear,
                                                                const CVector4<float>& clearColor, float clearDepth) {
  RemoveAdded(attachment);
  sModification modification;
  modification.clearColor = clearColor;
  modification.clearDepth = clearDepth;
  modification.add = true;
  modification.clear = clear;
  modification.attachment = attachment;
  m_modifications.push_back(modification);
  return m_modifications.back();
}

void CFramebufferObject::RemoveAdded(EAttachment attachment) {
  const auto found = std::find_if(m_modifications.begin(), m_modifications.end(), [attachment](const sModification& m) {
    return m.add && m.attachment == attachment;
  });
  if (found != m_modifications.end()) m_modifications.erase(found);
}

bool CFramebufferObject::Remove(const ITexture2D* texture) {
  if (texture == nullptr) return true;
  for (std::size_t index = 0; index < 3; ++index) {
    const sAttachment& attachment = m_attachments[index];
    if (attachment.kind == EKind::Texture && attachment.texture == texture) {
      sModification detach = Detachment(static_cast<EAttachment>(index), 0.0f);
      m_modifications.push_back(detach);
    }
  }
  // A queued add of the texture would attach it after it is gone.
  std::erase_if(m_modifications, [texture](const sModification& m) { return m.add && m.texture == texture; });
  ApplyModifications();
  return true;
}

bool CFramebufferObject::Attached(const ITexture2D* texture) const {
  if (texture == nullptr || texture->Dimensions() != m_dimensions) return false;
  for (const sAttachment& attachment : m_attachments)
    if (attachment.kind == EKind::Texture && attachment.texture == texture) return true;
  return false;
}

bool CFramebufferObject::Bind(bool bound) {
  if (bound == m_bound) return true;
  if (bound && !UsableHere("bound")) return false;
  m_bound = bound;
  if (bound) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_name);
    ApplyModifications();
  }
  return true;
}

void CFramebufferObject::Detach(EAttachment attachment) {
  if (!ValidAttachment(attachment)) return;
  sAttachment& record = m_attachments[Index(attachment)];
  const GLenum point = CGLTypes::Attachment(attachment);
  if (record.kind == EKind::Renderbuffer)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, 0);
  else if (record.kind == EKind::Texture)
    glFramebufferTexture2D(GL_FRAMEBUFFER, point, record.target, 0, 0);
  record.kind = EKind::None;
  record.renderbuffer = nullptr;
  record.texture = nullptr;
  record.colorBufferRenderbuffer = nullptr;
  record.textureName = 0;
}

void CFramebufferObject::ApplyModifications() {
  if (!m_bound || m_modifications.empty()) return;

  CVector4<float> clearColor(0.0f, 0.0f, 0.0f, 0.0f);
  float clearDepth = 1.0f;
  bool colorClear = false;
  bool depthClear = false;
  bool changed = false;
  for (const sModification& m : m_modifications) {
    if (!ValidAttachment(m.attachment)) continue;
    sAttachment& record = m_attachments[Index(m.attachment)];
    const GLenum point = CGLTypes::Attachment(m.attachment);
    if (!m.add) {
      Detach(m.attachment);
      changed = true;
      continue;
    }
    if (m.texture) {
      const CTexture2D* texture = AsGL(m.texture);
      // The name too: a cached texture takes a new name when it is pointed at another buffer.
      if (record.kind != EKind::Texture || record.texture != m.texture || record.textureName != texture->Name()) {
        // A texture first used as this target gets its storage now; the units' bindings stay as they were.
        texture->AllocateDeferredStorage();
        if (!texture->UsableHere("attached to a framebuffer")) continue;
        glFramebufferTexture2D(GL_FRAMEBUFFER, point, texture->Target(), texture->Name(), 0);
        record = sAttachment{EKind::Texture, texture->Target(), nullptr, m.texture, nullptr, texture->Name()};
        changed = true;
      }
    } else if (m.renderbuffer) {
      if (record.kind != EKind::Renderbuffer || record.renderbuffer != m.renderbuffer) {
        if (!m.renderbuffer->UsableHere("attached to a framebuffer")) continue;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, m.renderbuffer->Name());
        record = sAttachment{EKind::Renderbuffer, GL_RENDERBUFFER, m.renderbuffer, nullptr, nullptr, 0};
        changed = true;
      }
    } else if (m.colorBufferRenderbuffer) {
      if (record.kind != EKind::Renderbuffer || record.colorBufferRenderbuffer != m.colorBufferRenderbuffer) {
        if (!m.colorBufferRenderbuffer->UsableHere("attached to a framebuffer")) continue;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  m.colorBufferRenderbuffer->Name());
        record = sAttachment{EKind::Renderbuffer, GL_RENDERBUFFER, nullptr, nullptr, m.colorBufferRenderbuffer, 0};
        changed = true;
      }
    }
    if (m.clear) {
      if (m.attachment == EAttachment::Depth) {
        clearDepth = m.clearDepth;
        depthClear = true;
      } else if (m.attachment == EAttachment::Color0) {
        clearColor = m.clearColor;
        colorClear = true;
      }
    }
  }
  m_modifications.clear();
  SetDimensions();

  if (changed) {
    const bool empty = std::all_of(std::begin(m_attachments), std::end(m_attachments),
                                   [](const sAttachment& a) { return a.kind == EKind::None; });
    if (empty) {
      // Nothing to draw into: not worth a log line, the next pass attaches again.
      m_complete = false;
    } else {
      const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
      m_complete = status == GL_FRAMEBUFFER_COMPLETE;
      if (!m_complete) CLog::Format("Failed to make complete framebuffer object %x", static_cast<unsigned>(status));
    }
  }
  if (!m_complete) return;

  EClearType clearType = EClearType::Float;
  if (m_attachments[0].kind == EKind::Texture && m_attachments[0].texture)
    clearType = AsGL(m_attachments[0].texture)->ClearType();
  if (m_factory) m_factory->Clear(colorClear, clearColor, depthClear, clearDepth, clearType);
}

void CFramebufferObject::SetDimensions() {
  for (const sAttachment& attachment : m_attachments) {
    if (attachment.kind == EKind::None) continue;
    if (attachment.texture) {
      m_dimensions.Set(attachment.texture->Width(), attachment.texture->Height());
      return;
    }
    if (attachment.colorBufferRenderbuffer) {
      m_dimensions = attachment.colorBufferRenderbuffer->Size();
      return;
    }
    if (attachment.renderbuffer) {
      m_dimensions = attachment.renderbuffer->Size();
      return;
    }
  }
}

bool CFramebufferObject::ReadColorBuffer(int x, int y, int width, int height, ETextureFormat format,
                                         EReadPixelsTextureType type, int packAlignment, void* pixels) const {
  if (pixels == nullptr) return false;
  if (format != ETextureFormat::RGBA && format != ETextureFormat::BGRA && m_attachments[0].kind == EKind::None)
    return false;
  if (x < 0 || y < 0 || width < 1 || height < 1) return false;
  if (std::int64_t(x) + width > m_dimensions.x || std::int64_t(y) + height > m_dimensions.y) return false;
  if (!m_complete) return false;
  if (m_factory)
    m_factory->PackAlignment(packAlignment);
  else
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  glReadPixels(x, y, width, height, CGLTypes::TextureFormat(format), CGLTypes::ReadPixelsTextureType(type), pixels);
  return true;
}

// The factory ------------------------------------------------------------------------------------------

CFramebuffer::CFramebuffer(CScissorTest* scissorTest, CDepthTest* depthTest, const sColorMask* colorMask)
    : m_scissorTest(scissorTest), m_depthTest(depthTest), m_colorMask(colorMask) {}

CFramebufferObject* CFramebuffer::CreateFramebufferObject() { return new CFramebufferObject(this); }

CRenderbuffer* CFramebuffer::CreateRenderbuffer(ERenderbufferInternalFormat format) const {
  return new CRenderbuffer(format);
}

CIPhoneColorBufferRenderbuffer* CFramebuffer::CreateIPhoneColorBufferRenderbuffer(CommonRenderContext* context) const {
  return new CIPhoneColorBufferRenderbuffer(context);
}

void CFramebuffer::DeleteFramebufferObject(CFramebufferObject* object) {
  if (object == nullptr) return;
  CFramebufferObject* previous = m_bound != object ? m_bound : nullptr;
  object->ClearModifications();
  Bind(object);  // its destructor's detachments act on the bound framebuffer
  delete object;
  m_bound = nullptr;
  if (previous)
    Bind(previous);
  else
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool CFramebuffer::Bind(CFramebufferObject* object) {
  if (object == m_bound) return true;
  if (object) {
    if (m_bound) m_bound->Bind(false);
    m_bound = object;
    object->Bind(true);
    return true;
  }
  m_bound->Bind(false);
  m_bound = nullptr;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

bool CFramebuffer::ReadColorBuffer(int x, int y, int width, int height, ETextureFormat format,
                                   EReadPixelsTextureType type, int packAlignment, void* pixels) const {
  if (m_bound == nullptr) return false;
  return m_bound->ReadColorBuffer(x, y, width, height, format, type, packAlignment, pixels);
}

void CFramebuffer::PackAlignment(int alignment) const {
  if (alignment == m_packAlignment) return;
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  m_packAlignment = alignment;
}

void CFramebuffer::Clear(bool clearColor, const CVector4<float>& color, bool clearDepth, float depth,
                         EClearType type) const {
  if (!clearColor && !clearDepth) return;

  const bool scissor = m_scissorTest ? m_scissorTest->Enable() : glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  if (scissor) {
    if (m_scissorTest)
      m_scissorTest->Enable(false);
    else
      glDisable(GL_SCISSOR_TEST);
  }

  if (clearColor) {
    // Clears obey the colour mask; the last draw may have left some channels off.
    bool masked = true;
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    if (m_colorMask) {
      masked = !(m_colorMask->red && m_colorMask->green && m_colorMask->blue && m_colorMask->alpha);
      mask[0] = m_colorMask->red, mask[1] = m_colorMask->green, mask[2] = m_colorMask->blue,
      mask[3] = m_colorMask->alpha;
    } else {
      glGetBooleanv(GL_COLOR_WRITEMASK, mask);
      masked = !(mask[0] && mask[1] && mask[2] && mask[3]);
    }
    if (masked) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (type) {
      case EClearType::Signed: {
        const GLint values[4] = {TruncateToInt(color.x), TruncateToInt(color.y), TruncateToInt(color.z),
                                 TruncateToInt(color.w)};
        glClearBufferiv(GL_COLOR, 0, values);
        break;
      }
      case EClearType::Unsigned: {
        const GLuint values[4] = {TruncateToUnsigned(color.x), TruncateToUnsigned(color.y),
                                  TruncateToUnsigned(color.z), TruncateToUnsigned(color.w)};
        glClearBufferuiv(GL_COLOR, 0, values);
        break;
      }
      case EClearType::Float: {
        const GLfloat values[4] = {color.x, color.y, color.z, color.w};
        glClearBufferfv(GL_COLOR, 0, values);
        break;
      }
      default:
        break;
    }
    if (masked) glColorMask(mask[0], mask[1], mask[2], mask[3]);
  }

  if (clearDepth) {
    // Likewise the depth mask.
    const bool depthMask = m_depthTest ? m_depthTest->DepthMask() : [] {
      GLboolean value = GL_TRUE;
      glGetBooleanv(GL_DEPTH_WRITEMASK, &value);
      return value == GL_TRUE;
    }();
    if (!depthMask) glDepthMask(GL_TRUE);
    glClearBufferfv(GL_DEPTH, 0, &depth);
    if (!depthMask) glDepthMask(GL_FALSE);
  }

  if (scissor) {
    if (m_scissorTest)
      m_scissorTest->Enable(true);
    else
      glEnable(GL_SCISSOR_TEST);
  }
}

}  // namespace QV::Graphics
