// Every program generator of the library makes a program on the OpenGL device: the walk over the list that
// the other devices' tests share (shaders/testsupport/EveryGenerator.h).

#include <gtest/gtest.h>

#include <string>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "shaders/testsupport/EveryGenerator.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace {

std::string EveryGeneratorLog(const QV::Foundation::CLogCapture& log) {
  std::string text;
  for (const std::string& line : log.Lines()) text += line + "\n";
  return text;
}

class EveryGeneratorOnOpenGL : public QV::Testing::ShaderDeviceTest {};

TEST_F(EveryGeneratorOnOpenGL, EveryGeneratorMakesItsPrograms) {
  const bool fetch = Device()->ShaderFramebufferFetch();
  int walked = 0;
  for (const auto& call : QV::Testing::EveryGenerator()) {
    if (call.framebufferFetch && !fetch) continue;
    QV::Foundation::CLogCapture log;
    QV::Testing::CGeneratorSlots slots;
    call.generate(slots);
    ASSERT_FALSE(slots.All().empty()) << call.name;
    for (QV::Graphics::IShaderProgram* program : slots.All()) {
      EXPECT_NE(program, nullptr) << call.name << " made no program:\n" << EveryGeneratorLog(log);
      if (program != nullptr) Device()->Delete(program);
    }
    ++walked;
  }
  EXPECT_GT(walked, 100);
}

}  // namespace
}  // namespace QV::Shaders
