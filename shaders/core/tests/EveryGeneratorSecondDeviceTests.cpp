// Every program generator of the library makes a program on the explicit-GPU device (device type 1): its
// GLSL-style sections go through the translator and the shading-language front end, and glslang compiles
// the result. The list is the one the OpenGL walk uses (shaders/testsupport/EveryGenerator.h).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMShaderProgram.h"
#include "graphics/metal/tests/MetalTestDevice.h"
#include "shaders/testsupport/EveryGenerator.h"

namespace QV::Shaders {
namespace {

using QV::Graphics::CMDevice;
using QV::Graphics::CMShaderProgram;
using QV::Graphics::IShaderProgram;

// The second device answers the queries the generators ask as its driver can serve them: framebuffer
// fetch (read from a copy of the colour attachment) and 32-bit floats for every precision, so the
// generators that read the target's colour make their programs on it too.
std::unique_ptr<CMDevice> EveryGeneratorDevice() {
  return std::make_unique<CMDevice>(nullptr, true, CMDevice::EColorFormat::RGBA8, 2,
                                    QV::Graphics::MetalTestSupport::ValidatingOptions());
}

std::string EveryGeneratorLines(const QV::Foundation::CLogCapture& log) {
  std::string text;
  for (const std::string& line : log.Lines()) text += line + "\n";
  return text;
}

bool EveryGeneratorCompiled(const IShaderProgram* program) {
  const auto* compiled = dynamic_cast<const CMShaderProgram*>(program);
  return compiled != nullptr && compiled->VertexFunction() && compiled->FragmentFunction();
}

class EveryGeneratorOnSecondDevice : public ::testing::Test {
protected:
  void SetUp() override {
    device = EveryGeneratorDevice();
    ASSERT_TRUE(device->ShaderFramebufferFetch());
    ASSERT_TRUE(device->Usable()) << "no Vulkan device (mesa-vulkan-drivers provides one)";
    device->Set();
  }
  void TearDown() override {
    if (device) device->Unset();
    device.reset();
  }

  QV::Graphics::MetalTestSupport::CValidationWatch watch;
  std::unique_ptr<CMDevice> device;
};

// Each generator alone: its programs are translated and compiled at once.
TEST_F(EveryGeneratorOnSecondDevice, EveryGeneratorsProgramsCompile) {
  for (const auto& call : QV::Testing::EveryGenerator()) {
    if (call.openGLOnly) continue;
    QV::Foundation::CLogCapture log;
    QV::Testing::CGeneratorSlots slots;
    call.generate(slots);
    ASSERT_FALSE(slots.All().empty()) << call.name;
    for (IShaderProgram* program : slots.All()) {
      EXPECT_TRUE(EveryGeneratorCompiled(program)) << call.name << " made no program that compiles:\n"
                                                   << EveryGeneratorLines(log);
      device->Delete(program);
    }
  }
}

// All of them in one batch, as the renderer makes its programs: one library, and every program gets the
// functions of its own namespace.
TEST_F(EveryGeneratorOnSecondDevice, EveryProgramCompilesInOneBatch) {
  QV::Foundation::CLogCapture log;
  std::vector<QV::Testing::sGeneratorCall> calls = QV::Testing::EveryGenerator();
  std::erase_if(calls, [](const QV::Testing::sGeneratorCall& call) { return call.openGLOnly; });
  std::vector<QV::Testing::CGeneratorSlots> slots(calls.size());
  device->BeginShaderBatch();
  for (std::size_t i = 0; i < calls.size(); ++i) calls[i].generate(slots[i]);
  for (const auto& generated : slots)
    for (const IShaderProgram* program : generated.All()) EXPECT_FALSE(EveryGeneratorCompiled(program));
  device->EndShaderBatch();
  std::vector<std::string> without;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    for (IShaderProgram* program : slots[i].All()) {
      if (!EveryGeneratorCompiled(program)) without.push_back(calls[i].name);
      device->Delete(program);
    }
  }
  EXPECT_TRUE(without.empty()) << without.size() << " programs have no functions after the batch, the first of "
                               << (without.empty() ? std::string() : without.front()) << ":\n"
                               << EveryGeneratorLines(log);
}

}  // namespace
}  // namespace QV::Shaders
