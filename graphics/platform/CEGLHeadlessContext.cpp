#include "graphics/platform/CEGLHeadlessContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <mutex>

#include "graphics/gl/CGLContextCheck.h"

namespace QV::Graphics {

namespace {

std::string EGLErrorText(const char* what) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s failed (EGL error 0x%x)", what, static_cast<unsigned>(eglGetError()));
  return buffer;
}

// One display for the process: EGL counts initialisations per display, and terminating it while another
// context still lives would pull the rug from under that context.
EGLDisplay SurfacelessDisplay(std::string& error) {
  static std::once_flag once;
  static EGLDisplay display = EGL_NO_DISPLAY;
  static std::string failure;
  std::call_once(once, [] {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
      failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); install Mesa's EGL driver";
      return;
    }
    EGLDisplay candidate = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (candidate == EGL_NO_DISPLAY) {
      failure = EGLErrorText("eglGetPlatformDisplayEXT(surfaceless)");
      return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(candidate, &major, &minor)) {
      failure = EGLErrorText("eglInitialize");
      return;
    }
    display = candidate;
  });
  error = failure;
  return display;
}

}  // namespace

bool CEGLHeadlessContext::PrepareDisplay(std::string* error) {
  std::string reason;
  const bool opened = SurfacelessDisplay(reason) != EGL_NO_DISPLAY;
  if (!opened && error) *error = std::move(reason);
  return opened;
}

std::unique_ptr<CEGLHeadlessContext> CEGLHeadlessContext::Create(std::string* error,
                                                                 const CEGLHeadlessContext* sharedWith) {
  std::string reason;
  auto fail = [&](std::string text) -> std::unique_ptr<CEGLHeadlessContext> {
    if (error) *error = std::move(text);
    return nullptr;
  };

  EGLDisplay display = SurfacelessDisplay(reason);
  if (display == EGL_NO_DISPLAY) return fail(reason);

  if (!eglBindAPI(EGL_OPENGL_API)) return fail(EGLErrorText("eglBindAPI(OpenGL)"));

  const EGLint configAttributes[] = {
      EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
      EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
      EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
      EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  // A config is only a hint for surfaceless contexts; fall back to none when the driver offers no match.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
    if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context") &&
        !epoxy_has_egl_extension(display, "EGL_MESA_configless_context"))
      return fail("EGL offers no OpenGL config and no configless contexts");
    config = EGL_NO_CONFIG_KHR;
  }

  const EGLint contextAttributes[] = {
      EGL_CONTEXT_MAJOR_VERSION, 3,
      EGL_CONTEXT_MINOR_VERSION, 2,
      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
      EGL_NONE};
  EGLContext shared = sharedWith != nullptr ? static_cast<EGLContext>(sharedWith->m_context) : EGL_NO_CONTEXT;
  EGLContext context = eglCreateContext(display, config, shared, contextAttributes);
  if (context == EGL_NO_CONTEXT) return fail(EGLErrorText("eglCreateContext(OpenGL 3.2 core)"));
  CGLContextCheck::ContextMade(context, shared);

  std::unique_ptr<CEGLHeadlessContext> result(new CEGLHeadlessContext);
  result->m_display = display;
  result->m_context = context;

  // Read the strings once, leaving the thread's binding as it was.
  EGLContext previousContext = eglGetCurrentContext();
  EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
  EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
  if (!result->MakeCurrent()) return fail(EGLErrorText("eglMakeCurrent(surfaceless)"));
  if (const GLubyte* text = glGetString(GL_RENDERER)) result->m_renderer = reinterpret_cast<const char*>(text);
  if (const GLubyte* text = glGetString(GL_VERSION)) result->m_version = reinterpret_cast<const char*>(text);
  if (epoxy_gl_version() < 32) return fail("the OpenGL context is older than 3.2: " + result->m_version);
  eglMakeCurrent(display, previousDraw, previousRead, previousContext);
  return result;
}

CEGLHeadlessContext::~CEGLHeadlessContext() {
  if (m_context) {
    if (IsCurrent()) ReleaseCurrent();
    CGLContextCheck::ContextGone(m_context);
    eglDestroyContext(static_cast<EGLDisplay>(m_display), static_cast<EGLContext>(m_context));
  }
}

bool CEGLHeadlessContext::MakeCurrent() {
  return eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(m_context)) == EGL_TRUE;
}

void CEGLHeadlessContext::ReleaseCurrent() {
  EGLDisplay display = eglGetCurrentDisplay();
  if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool CEGLHeadlessContext::IsCurrent() const {
  return m_context != nullptr && eglGetCurrentContext() == static_cast<EGLContext>(m_context);
}

}  // namespace QV::Graphics
