#pragma once

// The OpenGL context binding of the calling thread (display, surfaces and context), saved so that code
// that must switch to its own context can put back whatever was current before, plain contexts included.

namespace QV::Graphics {

class CEGLCurrentBinding {
public:
  // Saves the binding current on the calling thread.
  CEGLCurrentBinding();

  // Makes the saved binding current again (no context when none was); false when EGL refuses.
  bool Restore() const;
  // Whether a context was current when the binding was saved.
  bool HadContext() const { return m_context != nullptr; }

private:
  void* m_display = nullptr;  // EGLDisplay
  void* m_draw = nullptr;     // EGLSurface
  void* m_read = nullptr;     // EGLSurface
  void* m_context = nullptr;  // EGLContext
};

}  // namespace QV::Graphics
