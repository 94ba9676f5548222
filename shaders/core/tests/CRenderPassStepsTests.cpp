#include <gtest/gtest.h>

#include <functional>

#include "graphics/gl/CShaderProgram.h"
#include "shaders/core/CRenderPassSteps.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using QV::Graphics::CShaderProgram;
using QV::Graphics::sBlending;

class CRenderPassStepsTest : public QV::Testing::GLTest {};

// Only a program that neither blends nor masks a channel replaces every texel it covers; a pass of any
// other program, or of one that does not say how it blends, keeps its clear.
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CShaderProgram program;
    sBlending blending;
    c.change(blending);
    program.Blending(blending);
    EXPECT_EQ(RenderPassSteps::WritesEveryTexel(&program), c.writesEveryTexel);
  }
  EXPECT_FALSE(RenderPassSteps::WritesEveryTexel(nullptr));
  CoreTests::Events events;
  CoreTests::CRecordingProgram other("other", events);
  EXPECT_FALSE(RenderPassSteps::WritesEveryTexel(&other));
}

}  // namespace
}  // namespace QV::Shaders
