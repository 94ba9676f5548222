#include "graphics/platform/CEGLCurrentBinding.h"

#include <epoxy/egl.h>

namespace QV::Graphics {

CEGLCurrentBinding::CEGLCurrentBinding()
    : m_display(eglGetCurrentDisplay()),
      m_draw(eglGetCurrentSurface(EGL_DRAW)),
      m_read(eglGetCurrentSurface(EGL_READ)),
      m_context(eglGetCurrentContext()) {}

bool CEGLCurrentBinding::Restore() const {
  if (m_context == EGL_NO_CONTEXT) {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY) return true;
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
  }
  if (eglGetCurrentContext() == static_cast<EGLContext>(m_context) &&
      eglGetCurrentSurface(EGL_DRAW) == static_cast<EGLSurface>(m_draw) &&
      eglGetCurrentSurface(EGL_READ) == static_cast<EGLSurface>(m_read))
    return true;
  return eglMakeCurrent(static_cast<EGLDisplay>(m_display), static_cast<EGLSurface>(m_draw),
                        static_cast<EGLSurface>(m_read), static_cast<EGLContext>(m_context)) == EGL_TRUE;
}

}  // namespace QV::Graphics
