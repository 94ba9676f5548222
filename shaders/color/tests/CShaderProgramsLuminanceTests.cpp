#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsLuminanceTests {

using namespace ColorReferences;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using Testing::ProgramPixelTest;
using Testing::Rgba;
using Testing::Stored8;

constexpr int kWidth = 6;
constexpr int kHeight = 4;

Rgba Colour(int x, int y) {
  if (x == 0 && y == 0) return {0, 0, 0, 1};
  if (x == 1 && y == 0) return {1, 1, 1, 1};
  return {0.05f + 0.17f * x, 0.95f - 0.2f * y, 0.1f + 0.08f * (x + y), 1.0f};
}

// The gray of the type in double precision, from the stored colour.
double Gray(int type, const Vec3& stored, bool nonlinear, EColorSpace space, EIlluminant illuminant) {
  if (type == 0) {
    const Vec3 encoded = nonlinear ? stored : SRGBEncode(stored);
    return Dot(encoded, {0.299, 0.587, 0.114});
  }
  const Vec3 weights = VectorOf(CShaderPrograms::LuminanceVec3(space, illuminant).Text());
  const double y = std::clamp(Dot(nonlinear ? SRGBDecode(stored) : stored, weights), 0.0, 1.0);
  if (type == 1) return SRGBEncode(y);
  if (type == 2) return y;
  return 1.16 * CIEF(y) - 0.16;
}

class CShaderProgramsLuminancePixels : public ProgramPixelTest {};

TEST_F(CShaderProgramsLuminancePixels, EveryGrayTypeAgainstTheModel) {
  ITexture2D* image = Texture8(kWidth, kHeight, Colour);
  for (int type : {0, 1, 2, 3, 4})
    for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3})
      for (bool nonlinear : {false, true})
        for (bool fetch : {false, true})
          for (bool matrix : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " space " << int(space) << " nonlinear "
                                              << nonlinear << " fetch " << fetch << " matrix " << matrix);
            IShaderProgram* program = nullptr;
            CShaderPrograms::CreateLuminanceShader(program, static_cast<EGrayType>(type), space, nonlinear, false,
                                                   EIlluminant::D65, matrix, fetch, 8, EShaderPrecision::Lowp,
                                                   EShaderPrecision::Highp);
            ASSERT_NE(Keep(program), nullptr);
            ITexture2D* target = fetch ? Texture8(kWidth, kHeight, Colour) : Blank8(kWidth, kHeight);
            Draw(program, target, {fetch ? nullptr : image}, {}, !fetch);
            const std::vector<Rgba> texels = Read(target, false);
            for (int y = 0; y < kHeight; ++y)
              for (int x = 0; x < kWidth; ++x) {
                const Rgba c = Colour(x, y);
                const double v = std::clamp(
                    Gray(type, {Stored8(c[0]), Stored8(c[1]), Stored8(c[2])}, nonlinear, space, EIlluminant::D65),
                    0.0, 1.0);
                for (int k = 0; k < 4; ++k)
                  EXPECT_NEAR(texels[static_cast<std::size_t>(y * kWidth + x)][k], v, 1.0 / 255.0)
                      << x << "," << y << " channel " << k;
              }
          }
}

TEST_F(CShaderProgramsLuminancePixels, RefusesAnUnknownColourSpace) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateLuminanceShader(program, EGrayType::Lightness, static_cast<EColorSpace>(2), true, false,
                                         EIlluminant::D65, false, false, 8, EShaderPrecision::Lowp,
                                         EShaderPrecision::Highp);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(log.Count("no program"), 1);
}

}  // namespace CShaderProgramsLuminanceTests
}  // namespace QV::Shaders
