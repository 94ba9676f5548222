#pragma once

// Every program generator of the shader library, each called with arguments its callers use, for the tests
// that make every program on a device. A generator that can read the target's colour appears once without
// and once with framebuffer fetch; the second entry says so, so a walk on a device without it can leave it
// out. Generators that fill several slots are one entry.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "graphics/IShaderProgram.h"

namespace QV::Testing {

// The slots one entry fills. Slots stay where they are while more are added, so a generator can be handed
// several at once.
class CGeneratorSlots {
public:
  QV::Graphics::IShaderProgram*& Next() { return m_slots.emplace_back(nullptr); }
  const std::deque<QV::Graphics::IShaderProgram*>& All() const { return m_slots; }

private:
  std::deque<QV::Graphics::IShaderProgram*> m_slots;
};

struct sGeneratorCall {
  std::string name;
  std::function<void(CGeneratorSlots&)> generate;
  bool framebufferFetch = false;
  // The program's text is GLSL whatever the device (it reads its texture through GLSL's own functions, not
  // the device's hooks), so only the OpenGL device can make it.
  bool openGLOnly = false;
};

// The entries in the order of the library's groups. Call each with the device current; it writes through
// the device's shader-text hooks.
std::vector<sGeneratorCall> EveryGenerator();

}  // namespace QV::Testing
