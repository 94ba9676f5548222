#include "graphics/gl/CGLContextCheck.h"

#include <epoxy/egl.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace QV::Graphics {

namespace {

enum class ESetting : int { Unread, Off, On };

std::atomic<int> g_setting{static_cast<int>(ESetting::Unread)};

struct sContextRecord {
  unsigned number = 0;
  // The first context of its share group (itself when it shares with none).
  void* group = nullptr;
  std::string thread;
};

struct sRegistry {
  std::mutex mutex;
  std::map<void*, sContextRecord> contexts;
  unsigned made = 0;
  CGLContextCheck::FailureHandler handler;
};

// Never destroyed: contexts and objects may go after the end of main.
sRegistry& Registry() {
  static auto* registry = new sRegistry;
  return *registry;
}

std::string ThreadName() {
  char name[64] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0') return "unnamed";
  return name;
}

bool SettingOn(const char* value) {
  if (value == nullptr) return false;
  for (const char* on : {"1", "on", "true", "yes", "ON", "TRUE", "YES"})
    if (std::strcmp(value, on) == 0) return true;
  return false;
}

}  // namespace

bool CGLContextCheck::Enabled() {
  int setting = g_setting.load(std::memory_order_relaxed);
  if (setting == static_cast<int>(ESetting::Unread)) {
    const int read = static_cast<int>(SettingOn(std::getenv("DABWORK_GL_CONTEXT_CHECK")) ? ESetting::On : ESetting::Off);
    // A SetEnabled that came in between wins.
    g_setting.compare_exchange_strong(setting, read);
    setting = g_setting.load();
  }
  return setting == static_cast<int>(ESetting::On);
}

void CGLContextCheck::SetEnabled(bool enabled) {
  g_setting.store(static_cast<int>(enabled ? ESetting::On : ESetting::Off));
}

CGLContextCheck::FailureHandler CGLContextCheck::SetFailureHandler(FailureHandler handler) {
  sRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  std::swap(registry.handler, handler);
  return handler;
}

bool CGLContextCheck::SharedInShareGroup(EGLObjectKind kind) {
  switch (kind) {
    case EGLObjectKind::Texture:
    case EGLObjectKind::Sampler:
    case EGLObjectKind::Buffer:
    case EGLObjectKind::Renderbuffer:
    case EGLObjectKind::Shader:
    case EGLObjectKind::Program: return true;
    case EGLObjectKind::Framebuffer:
    case EGLObjectKind::VertexArray: return false;
  }
  return false;
}

const char* CGLContextCheck::KindName(EGLObjectKind kind) {
  switch (kind) {
    case EGLObjectKind::Texture: return "texture";
    case EGLObjectKind::Sampler: return "sampler";
    case EGLObjectKind::Buffer: return "buffer";
    case EGLObjectKind::Renderbuffer: return "renderbuffer";
    case EGLObjectKind::Shader: return "shader";
    case EGLObjectKind::Program: return "program";
    case EGLObjectKind::Framebuffer: return "framebuffer";
    case EGLObjectKind::VertexArray: return "vertex array";
  }
  return "object";
}

void CGLContextCheck::ContextMade(void* context, void* sharedWith) {
  if (context == nullptr) return;
  sRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  sContextRecord record;
  record.number = ++registry.made;
  record.group = context;
  if (sharedWith != nullptr) {
    const auto found = registry.contexts.find(sharedWith);
    record.group = found != registry.contexts.end() ? found->second.group : sharedWith;
  }
  record.thread = ThreadName();
  registry.contexts[context] = std::move(record);
}

void CGLContextCheck::ContextGone(void* context) {
  sRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.contexts.erase(context);
  // The other contexts of its share group keep its handle as their group's mark.
}

void* CGLContextCheck::CurrentContext() { return eglGetCurrentContext(); }

bool CGLContextCheck::Compatible(EGLObjectKind kind, void* owner, void* context) {
  if (owner == context) return owner != nullptr;
  if (owner == nullptr || context == nullptr || !SharedInShareGroup(kind)) return false;
  sRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto ownerRecord = registry.contexts.find(owner);
  const auto contextRecord = registry.contexts.find(context);
  void* ownerGroup = ownerRecord != registry.contexts.end() ? ownerRecord->second.group : owner;
  void* contextGroup = contextRecord != registry.contexts.end() ? contextRecord->second.group : context;
  return ownerGroup == contextGroup;
}

std::string CGLContextCheck::Describe(void* context) {
  if (context == nullptr) return "no context";
  char text[256];
  sRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.contexts.find(context);
  if (found == registry.contexts.end()) {
    std::snprintf(text, sizeof text, "context %p (not made by the graphics layer, or destroyed since)", context);
  } else {
    const sContextRecord& record = found->second;
    if (record.group != context) {
      const auto group = registry.contexts.find(record.group);
      const unsigned groupNumber = group != registry.contexts.end() ? group->second.number : 0;
      std::snprintf(text, sizeof text, "context #%u (%p, made on thread '%s', sharing the objects of context #%u)",
                    record.number, context, record.thread.c_str(), groupNumber);
    } else {
      std::snprintf(text, sizeof text, "context #%u (%p, made on thread '%s')", record.number, context,
                    record.thread.c_str());
    }
  }
  return text;
}

void CGLContextCheck::Fail(const std::string& message) {
  FailureHandler handler;
  {
    sRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    handler = registry.handler;
  }
  if (handler) {
    handler(message);
    return;
  }
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

void CGLObjectOwner::Made(std::uint32_t name) {
  if (m_recorded || name == 0 || !CGLContextCheck::Enabled()) return;
  m_context = CGLContextCheck::CurrentContext();
  m_recorded = true;
}

bool CGLObjectOwner::CheckCurrent(const char* operation, std::uint32_t name) const {
  if (!CGLContextCheck::Enabled()) return true;
  void* const current = CGLContextCheck::CurrentContext();
  if (CGLContextCheck::Compatible(m_kind, m_context, current)) return true;
  std::string message = "OpenGL context check: ";
  message += CGLContextCheck::KindName(m_kind);
  message += " " + std::to_string(name) + " " + operation + " on thread '" + ThreadName() + "' in " +
             CGLContextCheck::Describe(current) + ", but it was made in " + CGLContextCheck::Describe(m_context);
  message += CGLContextCheck::SharedInShareGroup(m_kind)
                 ? "; an object of this kind is used only in its context and those sharing its objects"
                 : "; an object of this kind is used only in the one context that made it";
  CGLContextCheck::Fail(message);
  return false;
}

}  // namespace QV::Graphics
