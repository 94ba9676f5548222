#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using namespace Testing;

class CShaderProgramsGridText : public ProgramTextTest {};

TEST_F(CShaderProgramsGridText, DirectionsChooseTheCutsAndTheIntegerChangesNothing) {
  struct sCase {
    bool horizontal;
    bool vertical;
  };
  for (const sCase& c : {sCase{true, false}, sCase{false, true}, sCase{true, true}}) {
    std::string first;
    for (int unused : {0, 7}) {
      Generate([&](IShaderProgram*& slot) {
        CShaderPrograms::CreateGridShader(slot, c.horizontal, c.vertical, unused, EShaderPrecision::Highp);
      });
      if (first.empty()) first = Vertex() + Fragment();
      EXPECT_EQ(Vertex() + Fragment(), first);
    }
    const std::string& f = Fragment();
    EXPECT_TRUE(Contains(f, "#extension GL_EXT_shader_framebuffer_fetch : require\n"));
    EXPECT_TRUE(Contains(f, "inout vec4 fragColor;\n"));
    EXPECT_EQ(Contains(f, "uniform float uHorizontalInterval;\n"), c.horizontal);
    EXPECT_EQ(Contains(f, "uniform float uVerticalInterval;\n"), c.vertical);
    EXPECT_EQ(Contains(f, "mod(vFragCoord0.x, uHorizontalInterval)"), c.horizontal);
    EXPECT_EQ(Contains(f, "mod(vFragCoord0.y, uVerticalInterval)"), c.vertical);
    // Both cuts stand on two lines, the second indented by eight blanks.
    EXPECT_EQ(Contains(f, "\n        * ((mod(vFragCoord0.y"), c.horizontal && c.vertical) << f;
    EXPECT_TRUE(Contains(f, "    fragColor = vec4(v, 1.0, 0.0, 0.0);\n"));
    EXPECT_TRUE(Contains(Vertex(), "// renderToTexture\n"));
    EXPECT_TRUE(Contains(Vertex(), "out vec2 vTexture0;\nout vec2 vFragCoord0;\n"));
    EXPECT_TRUE(Contains(Vertex(), "uniform vec2 uTextureDimensions;\n"));
  }
}

TEST_F(CShaderProgramsGridText, NoDirectionIsRefusedAndAFilledSlotIsKept) {
  {
    CLogCapture log;
    EXPECT_EQ(Generate([](IShaderProgram*& slot) {
                CShaderPrograms::CreateGridShader(slot, false, false, 0, EShaderPrecision::Highp);
              }),
              nullptr);
    EXPECT_EQ(log.Count("CreateGridShader"), 1);
    EXPECT_EQ(m_device->ProgramsAsked(), 0);
  }
  {
    CLogCapture log;
    EXPECT_EQ(Generate([](IShaderProgram*& slot) {
                CShaderPrograms::CreateGridShader(slot, true, false, 0, static_cast<EShaderPrecision>(3));
              }),
              nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("CreateGridShader"), 1);
  }
  IShaderProgram* filled = reinterpret_cast<IShaderProgram*>(this);
  const int asked = m_device->ProgramsAsked();
  CShaderPrograms::CreateGridShader(filled, true, true, 0, EShaderPrecision::Highp);
  EXPECT_EQ(filled, reinterpret_cast<IShaderProgram*>(this));
  EXPECT_EQ(m_device->ProgramsAsked(), asked);
}

// The target's own colour is read by framebuffer fetch: these run where the device offers it.
class CShaderProgramsGridPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 8;
  static Rgba Image(int x, int y) { return {(x + 1) / 9.0f, y / 7.0f, 0.6f, 0.3f}; }

  IShaderProgram* Make(bool horizontal, bool vertical) {
    IShaderProgram* slot = nullptr;
    CLogCapture quiet;
    CShaderPrograms::CreateGridShader(slot, horizontal, vertical, 0, EShaderPrecision::Highp);
    EXPECT_EQ(slot != nullptr, m_device->ShaderFramebufferFetch());
    return Keep(slot);
  }
};

// Model: the pixel coordinate of the centre of pixel i is scale * (i + 0.5) (the unit coordinate scaled by
// the texture matrix, times the size); the pixel is cut when its remainder by the interval is below 0.5.
TEST_F(CShaderProgramsGridPixels, LinesAreCutWhereTheRemainderIsBelowOneHalf) {
  if (!m_device->ShaderFramebufferFetch()) GTEST_SKIP() << "the device does not read the framebuffer";
  const double scale = 0.9;
  const double intervalX = 2.0;
  const double intervalY = 3.0;
  const auto cut = [&](int i, double interval) {
    const double coordinate = scale * (i + 0.5);
    const double remainder = coordinate - interval * std::floor(coordinate / interval);
    EXPECT_GT(std::abs(remainder - 0.5), 0.01);  // no probe on the edge of a line
    return remainder < 0.5;
  };
  struct sCase {
    bool horizontal;
    bool vertical;
  };
  for (const sCase& c : {sCase{true, false}, sCase{false, true}, sCase{true, true}}) {
    IShaderProgram* program = Make(c.horizontal, c.vertical);
    ASSERT_NE(program, nullptr);
    program->UniformMatrix4f("uModelViewProjectionTextureMatrix",
                             CMatrix4<float>().Scale(static_cast<float>(scale), static_cast<float>(scale), 1.0f));
    program->Uniform2f("uTextureDimensions", CVector2<float>(kSize, kSize));
    if (c.horizontal) program->Uniform1f("uHorizontalInterval", static_cast<float>(intervalX));
    if (c.vertical) program->Uniform1f("uVerticalInterval", static_cast<float>(intervalY));
    ITexture2D* target = Texture8(kSize, kSize, Image);
    Draw(program, target, {}, {}, false);
    const std::vector<Rgba> result = Read(target, false);
    int cuts = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const bool onLine = (c.horizontal && cut(x, intervalX)) || (c.vertical && cut(y, intervalY));
        cuts += onLine ? 1 : 0;
        const Rgba& r = result[y * kSize + x];
        EXPECT_NEAR(r[0], onLine ? 0.0 : Stored8(Image(x, y)[0]), 0.5 / 255.0) << x << ", " << y;
        // Green, blue and alpha are written whatever the target held.
        EXPECT_EQ(r[1], 1.0f);
        EXPECT_EQ(r[2], 0.0f);
        EXPECT_EQ(r[3], 0.0f);
      }
    EXPECT_GT(cuts, 0);
    EXPECT_LT(cuts, kSize * kSize);
  }
}

TEST_F(CShaderProgramsGridPixels, InitialSizeZeroPutsEveryPixelOnALineAndCentresOfWholeIntervalsAreNotCut) {
  if (!m_device->ShaderFramebufferFetch()) GTEST_SKIP() << "the device does not read the framebuffer";
  IShaderProgram* program = Make(true, true);
  ASSERT_NE(program, nullptr);
  program->Uniform1f("uHorizontalInterval", 2.0f);
  program->Uniform1f("uVerticalInterval", 3.0f);
  ITexture2D* target = Texture8(kSize, kSize, Image);
  // uTextureDimensions left at (0, 0): every fragment sits at coordinate (0, 0), on a line.
  Draw(program, target, {}, {}, false);
  for (const Rgba& r : Read(target, false)) EXPECT_EQ(r[0], 0.0f);
  // Pixel centres lie at i + 0.5; a whole-number interval leaves a remainder of at least 0.5: nothing is cut.
  target = Texture8(kSize, kSize, Image);
  program->Uniform2f("uTextureDimensions", CVector2<float>(kSize, kSize));
  Draw(program, target, {}, {}, false);
  const std::vector<Rgba> result = Read(target, false);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      EXPECT_NEAR(result[y * kSize + x][0], Stored8(Image(x, y)[0]), 0.5 / 255.0) << x << ", " << y;
}

}  // namespace
}  // namespace QV::Shaders
