#include "graphics/gl/CStateCaches.h"

#include <epoxy/gl.h>

#include "graphics/gl/CGLTypes.h"

namespace QV::Graphics {

namespace {

void Switch(GLenum capability, bool enable) {
  if (enable)
    glEnable(capability);
  else
    glDisable(capability);
}

}  // namespace

void CCulling::CullFace(ECullFace mode) {
  switch (mode) {
    case ECullFace::None:
      if (m_enabled) {
        glDisable(GL_CULL_FACE);
        m_enabled = false;
      }
      break;
    case ECullFace::Back:
    case ECullFace::Front:
      if (!m_enabled) {
        glEnable(GL_CULL_FACE);
        m_enabled = true;
      }
      // The recorded mode is None after a switch off, so the face is given again on the way back.
      if (m_mode != mode) glCullFace(mode == ECullFace::Back ? GL_BACK : GL_FRONT);
      break;
    default:
      break;
  }
  m_mode = mode;
}

void CDepthTest::Enable(bool enable) {
  if (enable == m_enabled) return;
  Switch(GL_DEPTH_TEST, enable);
  m_enabled = enable;
}

void CDepthTest::DepthMask(bool mask) {
  if (mask == m_depthMask) return;
  glDepthMask(mask ? GL_TRUE : GL_FALSE);
  m_depthMask = mask;
}

void CDepthTest::DepthFunction(EDepthFunction function) {
  if (function == m_function) return;
  glDepthFunc(CGLTypes::DepthFunction(function));
  m_function = function;
}

void CBlending::Enable(bool enable) {
  if (enable == m_enabled) return;
  Switch(GL_BLEND, enable);
  m_enabled = enable;
}

void CBlending::BlendFunctionSeparate(EBlendFunctionSeparateSource sourceRGB,
                                      EBlendFunctionSeparateDestination destinationRGB,
                                      EBlendFunctionSeparateSource sourceAlpha,
                                      EBlendFunctionSeparateDestination destinationAlpha) {
  if (sourceRGB == m_sourceRGB && destinationRGB == m_destinationRGB && sourceAlpha == m_sourceAlpha &&
      destinationAlpha == m_destinationAlpha)
    return;
  glBlendFuncSeparate(CGLTypes::BlendFunctionSeparateSource(sourceRGB),
                      CGLTypes::BlendFunctionSeparateDestination(destinationRGB),
                      CGLTypes::BlendFunctionSeparateSource(sourceAlpha),
                      CGLTypes::BlendFunctionSeparateDestination(destinationAlpha));
  m_sourceRGB = sourceRGB;
  m_destinationRGB = destinationRGB;
  m_sourceAlpha = sourceAlpha;
  m_destinationAlpha = destinationAlpha;
}

void CBlending::BlendEquationSeparate(EBlendEquationSeparate rgb, EBlendEquationSeparate alpha) {
  if (rgb == m_equationRGB && alpha == m_equationAlpha) return;
  glBlendEquationSeparate(CGLTypes::BlendEquationSeparate(rgb), CGLTypes::BlendEquationSeparate(alpha));
  m_equationRGB = rgb;
  m_equationAlpha = alpha;
}

void CScissorTest::Enable(bool enable) {
  if (enable == m_enabled) return;
  Switch(GL_SCISSOR_TEST, enable);
  m_enabled = enable;
}

void CScissorTest::Rect(const QV::Math::CIVector4<int>& rect) {
  if (rect == m_rect) return;
  glScissor(rect.x, rect.y, rect.z, rect.w);
  m_rect = rect;
}

void CViewport::Viewport(const QV::Math::CIVector4<int>& viewport) {
  if (viewport == m_viewport) return;
  glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
  m_viewport = viewport;
}

void CViewport::Initialize() { GetViewportFromGL(m_viewport); }

void CViewport::GetViewportFromGL(QV::Math::CIVector4<int>& out) const {
  GLint values[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, values);
  out.Set(values[0], values[1], values[2], values[3]);
}

}  // namespace QV::Graphics
