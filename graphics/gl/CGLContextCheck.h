#pragma once

// The context check: every OpenGL object of the device belongs to the context that made it.
//
// An OpenGL name means something only in the context that made it (and, for the kinds OpenGL shares, in
// the contexts of its share group): a texture name of one context bound in another binds some other
// texture of that context, or none, and deleting it there deletes someone else's object. Two painting
// threads (the render queue and the side bar's thumbnails, each with a context of its own) that meet in
// an object of the other's are a fault that shows rarely, as a crash inside the driver. The check makes
// it show every time: each object records the context current when it was made (CGLObjectOwner), and
// every binding, use and deletion compares it with the context current then.
//
// Which objects a share group shares: textures, samplers, buffers, renderbuffers, shaders, programs and
// sync objects. Container objects are never shared, not even within a share group: framebuffers and vertex
// arrays belong to the one context that made them.
//
// The check is off in the program unless DABWORK_GL_CONTEXT_CHECK=1 is in its environment (a setting for
// debugging); every test program turns it on (testsupport/TestMain.cpp). Off, an object records nothing
// and each check is one load of a flag. An object made while the check was off is never checked.
//
// A failure writes one message naming the object, what was done with it, the context it was made in and
// the context current (each by its number, the thread that made it, and the calling thread), and stops
// the program; a test may install a handler instead, and then the operation is not carried out.

#include <cstdint>
#include <functional>
#include <string>

namespace QV::Graphics {

enum class EGLObjectKind : std::uint8_t {
  Texture,
  Sampler,
  Buffer,
  Renderbuffer,
  Shader,
  Program,
  Framebuffer,
  VertexArray,
};

class CGLContextCheck {
public:
  CGLContextCheck() = delete;

  // Whether objects record their context and are checked. The first call reads DABWORK_GL_CONTEXT_CHECK
  // ("1", "on", "true" or "yes": on) unless SetEnabled came first.
  static bool Enabled();
  static void SetEnabled(bool enabled);

  // Called with the message on a failure, on the thread that failed; null (the default) writes the message
  // to the standard error and aborts. Returns the handler it replaces.
  using FailureHandler = std::function<void(const std::string& message)>;
  static FailureHandler SetFailureHandler(FailureHandler handler);

  // Whether objects of the kind are shared by the contexts of a share group.
  static bool SharedInShareGroup(EGLObjectKind kind);
  // "texture", "vertex array", ...
  static const char* KindName(EGLObjectKind kind);

  // Told by the context class: a context was made (sharing the objects of sharedWith, when not null) or is
  // about to be destroyed. Contexts are EGLContext handles. Any thread.
  static void ContextMade(void* context, void* sharedWith);
  static void ContextGone(void* context);

  // The EGLContext current on the calling thread (null: none).
  static void* CurrentContext();
  // Whether an object of the kind made in owner may be used in context.
  static bool Compatible(EGLObjectKind kind, void* owner, void* context);
  // The context for a message: "context #3 (0x..., made on thread 'main')", "no context".
  static std::string Describe(void* context);

  // Hands the message to the failure handler (or aborts without one).
  static void Fail(const std::string& message);
};

// The context of one OpenGL object, recorded when it is made.
class CGLObjectOwner {
public:
  explicit CGLObjectOwner(EGLObjectKind kind) : m_kind(kind) {}

  // The object got its name just now, in the context current: recorded when the check is on and the name is
  // not 0. An owner already recorded keeps its context (a program's shaders and its program share one).
  void Made(std::uint32_t name);
  // Whether the operation ("bound", "deleted", "attached", ...) may act on the object in the context current:
  // true when the check is off, when nothing was recorded, or when the contexts agree; false after a
  // failure that the handler let pass (the caller then leaves the object alone).
  bool UsableHere(const char* operation, std::uint32_t name) const {
    if (!m_recorded) return true;
    return CheckCurrent(operation, name);
  }
  // The object's name is gone (deleted): nothing is recorded any more.
  void Forget() {
    m_recorded = false;
    m_context = nullptr;
  }

  // The recorded context (null: none recorded).
  void* Context() const { return m_context; }
  EGLObjectKind Kind() const { return m_kind; }

private:
  bool CheckCurrent(const char* operation, std::uint32_t name) const;

  EGLObjectKind m_kind;
  bool m_recorded = false;
  void* m_context = nullptr;
};

}  // namespace QV::Graphics
