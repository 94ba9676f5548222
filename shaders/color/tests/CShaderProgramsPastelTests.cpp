#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsPastelTests {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

constexpr int kWidth = 6;
constexpr int kHeight = 3;

Rgba Colour(int x, int y) {
  return {0.1f + 0.15f * x, 0.9f - 0.12f * x, 0.2f + 0.3f * y, 1.0f};
}

class CShaderProgramsPastelPixels : public ProgramPixelTest {};

// Read from img0 or from the target itself: with the initial uniforms every method leaves the colours as
// they are; RGB with its own strength and range follows the model.
TEST_F(CShaderProgramsPastelPixels, InitialUniformsChangeNothingAndRGBFollowsTheModel) {
  ITexture2D* image = Texture8(kWidth, kHeight, Colour);
  for (bool fetch : {false, true})
    for (int method = 1; method <= 3; ++method) {
      SCOPED_TRACE(::testing::Message() << "fetch " << fetch << " method " << method);
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreatePastelShader(program, static_cast<EPastelMethod>(method), fetch, "vec4(c0, 1.0)", 0,
                                          EShaderPrecision::Lowp, EShaderPrecision::Highp);
      ASSERT_NE(Keep(program), nullptr);
      ITexture2D* target = fetch ? Texture8(kWidth, kHeight, Colour) : Blank8(kWidth, kHeight);
      Draw(program, target, {fetch ? nullptr : image}, {}, !fetch);
      std::vector<Rgba> texels = Read(target, false);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(texels[static_cast<std::size_t>(y * kWidth + x)][c], Stored8(Colour(x, y)[c]), 1.5 / 255.0)
                << x << "," << y << " channel " << c;
      if (method != 1) continue;
      program->Uniform1f("uPastelStrength", 0.7f);
      program->Uniform2f("uPastelRGBRange", CVector2<float>(0.2f, 0.9f));
      target = fetch ? Texture8(kWidth, kHeight, Colour) : Blank8(kWidth, kHeight);
      Draw(program, target, {fetch ? nullptr : image}, {}, !fetch);
      texels = Read(target, false);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          for (int c = 0; c < 3; ++c) {
            const double v = Stored8(Colour(x, y)[c]);
            const double pastel = 0.2 + (0.9 - 0.2) * v;
            EXPECT_NEAR(texels[static_cast<std::size_t>(y * kWidth + x)][c], v + 0.7 * (pastel - v), 1.0 / 255.0)
                << x << "," << y;
          }
    }
}

TEST_F(CShaderProgramsPastelPixels, RefusesAMethodWithoutFunction) {
  for (int method : {0, 4, -1}) {
    CLogCapture log;
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreatePastelShader(program, static_cast<EPastelMethod>(method), false, "vec4(c0, 1.0)", 0,
                                        EShaderPrecision::Lowp, EShaderPrecision::Highp);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(log.Count("no program"), 1);
  }
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreatePastelShader(program, EPastelMethod::HSV, false, "vec4(c0, 1.0)", 0, EShaderPrecision::Lowp,
                                      EShaderPrecision::Highp);
  IShaderProgram* const first = Keep(program);
  ASSERT_NE(first, nullptr);
  CShaderPrograms::CreatePastelShader(program, EPastelMethod::RGB, true, "vec4(c0, 0.5)", 0, EShaderPrecision::Lowp,
                                      EShaderPrecision::Highp);
  EXPECT_EQ(program, first);
}

}  // namespace CShaderProgramsPastelTests
}  // namespace QV::Shaders
