#pragma once

// A headless OpenGL 3.2 core profile context on EGL's surfaceless platform.
//
// This is the one place where the graphics layer meets the windowing system: the OpenGL device draws
// into framebuffer objects of this context, so neither the application nor the tests need a display.
// A context is current on at most one thread at a time; MakeCurrent() binds it to the calling thread.

#include <memory>
#include <string>

namespace QV::Graphics {

class CEGLHeadlessContext {
public:
  // Creates a context, or returns null and puts the reason into error (when given). With sharedWith, the
  // new context shares that context's textures, samplers, buffers, renderbuffers, shaders and programs
  // (its share group); framebuffers and vertex arrays are never shared. The context check
  // (graphics/gl/CGLContextCheck.h) learns of every context made here and of its share group.
  static std::unique_ptr<CEGLHeadlessContext> Create(std::string* error = nullptr,
                                                     const CEGLHeadlessContext* sharedWith = nullptr);
  // Opens the process's display (the driver loaded and started, the longest part of a first context)
  // without making a context, so that a thread can do it while another prepares what the first context
  // will draw. Any thread, any number of times; Create waits for one under way. False when the display
  // cannot be had (the reason into error, when given), as Create will then fail.
  static bool PrepareDisplay(std::string* error = nullptr);

  ~CEGLHeadlessContext();
  CEGLHeadlessContext(const CEGLHeadlessContext&) = delete;
  CEGLHeadlessContext& operator=(const CEGLHeadlessContext&) = delete;

  // Makes the context current on the calling thread; false when EGL refuses.
  bool MakeCurrent();
  // Releases whatever context is current on the calling thread.
  static void ReleaseCurrent();
  // True when this context is the one current on the calling thread.
  bool IsCurrent() const;
  // The EGLContext handle.
  void* Handle() const { return m_context; }

  // The GL_RENDERER and GL_VERSION strings, read when the context was made.
  const std::string& Renderer() const { return m_renderer; }
  const std::string& Version() const { return m_version; }

private:
  CEGLHeadlessContext() = default;

  void* m_display = nullptr;  // EGLDisplay
  void* m_context = nullptr;  // EGLContext
  std::string m_renderer;
  std::string m_version;
};

}  // namespace QV::Graphics
