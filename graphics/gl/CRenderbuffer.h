#pragma once

// Renderbuffers of the OpenGL device: ordinary storage (CRenderbuffer), and the colour storage of the
// device's surface (CIPhoneColorBufferRenderbuffer), which belongs to the layer and is allocated through
// the render context, sized to the layer in pixels.
//
// Made by the framebuffer factory (CFramebuffer); the caller owns them and destroys them with delete, with
// the device's context current.

#include <cstdint>

#include "graphics/QVGTypes.h"
#include "graphics/gl/CGLContextCheck.h"
#include "math/CIVector.h"

namespace QV::Graphics {

class CommonRenderContext;
class CommonRenderLayer;

class CRenderbuffer {
public:
  // No OpenGL name yet.
  explicit CRenderbuffer(ERenderbufferInternalFormat format);
  // Deletes the name, when there is one.
  virtual ~CRenderbuffer();
  CRenderbuffer(const CRenderbuffer&) = delete;
  CRenderbuffer& operator=(const CRenderbuffer&) = delete;

  // New storage of that size under a new name, left bound to GL_RENDERBUFFER. A side below 1 is refused
  // with a log line and changes nothing, as is a renderbuffer of another context when the context check
  // lets its failure pass.
  void Resize(const QV::Math::CIVector2<int>& size);

  std::uint32_t Name() const { return m_name; }
  // Whether the operation may act on the renderbuffer in the context current now (CGLContextCheck.h).
  bool UsableHere(const char* operation) const { return m_contextOwner.UsableHere(operation, m_name); }
  ERenderbufferInternalFormat Format() const { return m_format; }
  const QV::Math::CIVector2<int>& Size() const { return m_size; }

private:
  std::uint32_t m_name = 0;
  CGLObjectOwner m_contextOwner{EGLObjectKind::Renderbuffer};
  ERenderbufferInternalFormat m_format;
  QV::Math::CIVector2<int> m_size{0, 0};
};

class CIPhoneColorBufferRenderbuffer {
public:
  // No OpenGL name yet. The context is not owned.
  explicit CIPhoneColorBufferRenderbuffer(CommonRenderContext* context);
  // Detach().
  virtual ~CIPhoneColorBufferRenderbuffer();
  CIPhoneColorBufferRenderbuffer(const CIPhoneColorBufferRenderbuffer&) = delete;
  CIPhoneColorBufferRenderbuffer& operator=(const CIPhoneColorBufferRenderbuffer&) = delete;

  // Detaches, makes a new name and has the context allocate its storage for the layer; the size is read
  // back from OpenGL (0 x 0 when the context could not allocate it). Answers the context's answer.
  bool Resize(CommonRenderContext* context, CommonRenderLayer* layer);
  // Releases the storage through the context (which drops its internal framebuffer) and deletes the name.
  void Detach();
  // Binds to GL_RENDERBUFFER, when there is a name.
  void Bind() const;
  // Asks the context to present.
  bool Present(CommonRenderContext* context) const;

  std::uint32_t Name() const { return m_name; }
  // Whether the operation may act on the renderbuffer in the context current now (CGLContextCheck.h).
  bool UsableHere(const char* operation) const { return m_contextOwner.UsableHere(operation, m_name); }
  const QV::Math::CIVector2<int>& Size() const { return m_size; }
  CommonRenderContext* Context() const { return m_context; }

private:
  CommonRenderContext* m_context;
  std::uint32_t m_name = 0;
  CGLObjectOwner m_contextOwner{EGLObjectKind::Renderbuffer};
  QV::Math::CIVector2<int> m_size{0, 0};
};

}  // namespace QV::Graphics
