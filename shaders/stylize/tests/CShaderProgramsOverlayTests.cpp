#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace {

using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CMatrix2;
using QV::Math::CMatrix4;
using QV::Math::CVector4;
using namespace Testing;

class CShaderProgramsOverlayText : public ProgramTextTest {};

TEST_F(CShaderProgramsOverlayText, FormsAndTheIgnoredParameters) {
  for (bool tinted : {false, true})
    for (bool tiled : {false, true}) {
      std::string first;
      for (int limit : {1, 8}) {
        for (bool flag : {false, true}) {
          ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                      CShaderPrograms::CreateOverlayShader(slot, flag, tinted, tiled, limit, EShaderPrecision::Highp);
                    }),
                    nullptr);
          // The first flag and the varying limit change nothing.
          if (first.empty()) first = Fragment() + Vertex();
          EXPECT_EQ(Fragment() + Vertex(), first);
        }
      }
      EXPECT_EQ(Contains(Fragment(), "uniform mat2 uTileCenteredMatrix;\n"), tiled);
      EXPECT_EQ(Contains(Fragment(), "uniform vec4 uColor;\n"), tinted);
      EXPECT_TRUE(Contains(Fragment(), tiled ? "texture(img0, texture0)" : "texture(img0, vTexture0)")) << Fragment();
    }
}

class CShaderProgramsOverlayPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 8;
  static Rgba Background(int x, int y) { return {0.2f, 0.4f, x / 7.0f, y / 7.0f}; }
  static Rgba OverlayAt(int x, int y) { return {x / 3.0f, y / 3.0f, 0.5f, static_cast<float>((x + y) % 4) / 3.0f}; }

  IShaderProgram* Make(bool tinted, bool tiled) {
    IShaderProgram* slot = nullptr;
    CShaderPrograms::CreateOverlayShader(slot, false, tinted, tiled, 8, EShaderPrecision::Highp);
    EXPECT_NE(slot, nullptr);
    return Keep(slot);
  }
};

TEST_F(CShaderProgramsOverlayPixels, TintedAndTextureFormsBlendOverTheTargetKeepingItsAlpha) {
  ITexture2D* overlay = Texture8(kSize, kSize, [](int x, int y) { return OverlayAt(x % 4, y % 4); });
  for (bool tinted : {false, true}) {
    ITexture2D* target = Texture8(kSize, kSize, Background);
    IShaderProgram* program = Make(tinted, false);
    ASSERT_NE(program, nullptr);
    const CVector4<float> tint(1.0f, 0.5f, 0.0f, 1.0f);
    if (tinted) program->Uniform4f("uColor", tint);
    Draw(program, target, {overlay}, {}, false);
    const std::vector<Rgba> result = Read(target, false);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgba o = OverlayAt(x % 4, y % 4);
        const Rgba b = Background(x, y);
        const double tintRGB[3] = {tint.x, tint.y, tint.z};
        for (int i = 0; i < 3; ++i) {
          // Tinted: premultiplied a * tint over the target; texture: straight colour by its alpha.
          const double a = tinted ? Stored8(o[0]) : Stored8(o[3]);
          const double source = tinted ? a * tintRGB[i] : a * Stored8(o[i]);
          EXPECT_NEAR(result[y * kSize + x][i], source + (1.0 - a) * Stored8(b[i]), 1.5 / 255.0)
              << (tinted ? "tinted" : "texture") << " at " << x << ", " << y;
        }
        EXPECT_NEAR(result[y * kSize + x][3], Stored8(b[3]), 0.5 / 255.0);
      }
  }
}

TEST_F(CShaderProgramsOverlayPixels, TilesRepeatAndTurnAboutTheirCentres) {
  ITexture2D* overlay = Texture8(4, 4, OverlayAt);
  ITexture2D* target = Blank8(kSize, kSize);
  IShaderProgram* program = Make(false, true);
  ASSERT_NE(program, nullptr);
  // Opaque result whatever the overlay's alpha, to read the overlay's colour directly.
  QV::Graphics::sBlending copy;
  program->Blending(copy);
  // Two tiles per side.
  program->UniformMatrix4f("uTextureMatrix", CMatrix4<float>().Scale(2.0f, 2.0f, 1.0f));
  for (bool turned : {false, true}) {
    // A half turn inside each tile.
    if (turned) program->UniformMatrix2f("uTileCenteredMatrix", CMatrix2<float>(-1.0f, 0.0f, 0.0f, -1.0f));
    Draw(program, target, {overlay});
    const std::vector<Rgba> result = Read(target, false);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // The 8 pixels cover two tiles of the 4-texel overlay, one texel per pixel.
        const int u = turned ? 3 - x % 4 : x % 4;
        const int v = turned ? 3 - y % 4 : y % 4;
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(result[y * kSize + x][i], Stored8(OverlayAt(u, v)[i]), 0.5 / 255.0)
              << (turned ? "turned" : "plain") << " at " << x << ", " << y;
      }
  }
}

}  // namespace
}  // namespace QV::Shaders
