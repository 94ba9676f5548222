#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "graphics/gl/CShaderProgram.h"
#include "graphics/metal/CMShaderProgram.h"
#include "shaders/core/CRenderPassSteps.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using QV::Graphics::CShaderProgram;
using QV::Graphics::sBlending;

class CRenderPassStepsTest : public QV::Testing::GLTest {};

// Only a program that neither blends nor masks a channel replaces every texel it covers; a pass of any
// other program keeps its clear. The programs of both devices say how they blend, so that a full-screen
// pass on either device does not clear a target it writes whole.
TEST_F(CRenderPassStepsTest, OnlyOpaqueProgramsWithEveryChannelWriteEveryTexel) {
  struct Case {
    const char* name;
    std::function<void(sBlending&)> change;
    bool writesEveryTexel;
  };
  const Case cases[] = {
      {"plain", [](sBlending&) {}, true},
      {"blending", [](sBlending& b) { b.enable = true; }, false},
      {"red masked", [](sBlending& b) { b.colorMask.red = false; }, false},
      {"alpha masked", [](sBlending& b) { b.colorMask.alpha = false; }, false},
      // Blend factors without blending switched on change nothing.
      {"factors only", [](sBlending& b) { b.sourceRGB = QV::Graphics::EBlendFunctionSeparateSource::SrcAlpha; }, true},
  };
  const std::function<std::unique_ptr<QV::Graphics::IShaderProgram>()> devices[] = {
      [] { return std::make_unique<CShaderProgram>(); },
      [] { return std::make_unique<QV::Graphics::CMShaderProgram>(); },
  };
  for (const auto& make : devices) {
    for (const Case& c : cases) {
      const std::unique_ptr<QV::Graphics::IShaderProgram> program = make();
      SCOPED_TRACE(std::string(c.name) + (dynamic_cast<CShaderProgram*>(program.get()) ? " (OpenGL)" : " (second device)"));
      sBlending blending;
      c.change(blending);
      program->Blending(blending);
      EXPECT_EQ(RenderPassSteps::WritesEveryTexel(program.get()), c.writesEveryTexel);
    }
  }
  EXPECT_FALSE(RenderPassSteps::WritesEveryTexel(nullptr));
}

}  // namespace
}  // namespace QV::Shaders
