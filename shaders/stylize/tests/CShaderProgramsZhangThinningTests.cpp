#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsZhangThinningTests {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

constexpr int kWidth = 12;
constexpr int kHeight = 10;
using Mask = std::vector<int>;  // 1 foreground, 0 background, row by row from the bottom

// A thick L, a 3-pixel-wide bar and a lone pixel.
Mask Drawing() {
  Mask m(kWidth * kHeight, 0);
  auto set = [&m](int x, int y) { m[static_cast<std::size_t>(y * kWidth + x)] = 1; };
  for (int y = 1; y <= 8; ++y)
    for (int x = 1; x <= 3; ++x) set(x, y);
  for (int x = 4; x <= 7; ++x)
    for (int y = 1; y <= 3; ++y) set(x, y);
  for (int y = 5; y <= 8; ++y)
    for (int x = 7; x <= 9; ++x) set(x, y);
  set(10, 1);
  return m;
}

// One sub-iteration in the CPU, reads clamped to the edge as the programs' sampling does.
Mask SubIteration(const Mask& m, int sub) {
  auto at = [&m](int x, int y) {
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    return m[static_cast<std::size_t>(y * kWidth + x)];
  };
  Mask out = m;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int p[10] = {0,           at(x, y),         at(x, y + 1),     at(x + 1, y + 1), at(x + 1, y),
                         at(x + 1, y - 1), at(x, y - 1), at(x - 1, y - 1), at(x - 1, y),     at(x - 1, y + 1)};
      int b = 0;
      for (int i = 2; i <= 9; ++i) b += p[i];
      int a = 0;
      for (int i = 2; i <= 9; ++i) a += (p[i] == 0 && p[i == 9 ? 2 : i + 1] == 1) ? 1 : 0;
      const bool c = sub == 0 ? p[2] * p[4] * p[6] == 0 : p[2] * p[4] * p[8] == 0;
      const bool d = sub == 0 ? p[4] * p[6] * p[8] == 0 : p[2] * p[6] * p[8] == 0;
      if (b >= 2 && b <= 6 && a == 1 && c && d) out[static_cast<std::size_t>(y * kWidth + x)] = 0;
    }
  return out;
}

class CShaderProgramsZhangThinningPixels : public ProgramPixelTest {};

// Three iterations through the driver, both forms, both polarities, against the model after each.
TEST_F(CShaderProgramsZhangThinningPixels, ThinsAsTheModel) {
  for (bool compact : {false, true})
    for (bool bright : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "compact " << compact << " bright " << bright);
      IShaderProgram* program = nullptr;
      (compact ? CShaderPrograms::CreateZhangLineThinningShader
               : CShaderPrograms::CreateReferenceZhangLineThinningShader)(
          program, {1}, "vec4(v, v, v, 1.0)", bright, 9, EShaderPrecision::Lowp, EShaderPrecision::Highp);
      ASSERT_NE(Keep(program), nullptr);
      Mask model = Drawing();
      // The compact form thresholds: its foreground and background need not be exactly 1 and 0.
      const float on = compact ? 0.8f : 1.0f, off = compact ? 0.2f : 0.0f;
      ITexture2D* texture = Texture8(kWidth, kHeight, [&](int x, int y) {
        const bool foreground = model[static_cast<std::size_t>(y * kWidth + x)] == 1;
        const float v = foreground == bright ? on : off;
        return Rgba{0.0f, v, 0.0f, 1.0f};
      });
      ITexture2D* scratch = Blank8(kWidth, kHeight);
      for (int iteration = 0; iteration < 3; ++iteration) {
        CRender::ZhangLineThinning(m_device.get(), m_quad, program, texture,
                                   CVector2<float>(1.0f / kWidth, 1.0f / kHeight), scratch);
        model = SubIteration(SubIteration(model, 0), 1);
        const std::vector<Rgba> texels = Read(texture, false);
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            const bool foreground = model[static_cast<std::size_t>(y * kWidth + x)] == 1;
            // Kept pixels come back as thresholded values from the second pass on.
            const float expected = foreground == bright ? 1.0f : 0.0f;
            EXPECT_EQ(texels[static_cast<std::size_t>(y * kWidth + x)][0], expected)
                << "iteration " << iteration << " at " << x << "," << y;
          }
      }
      // The drawing is thinned: no 2 by 2 block of foreground remains.
      for (int y = 0; y + 1 < kHeight; ++y)
        for (int x = 0; x + 1 < kWidth; ++x) {
          auto f = [&](int u, int v) { return model[static_cast<std::size_t>(v * kWidth + u)]; };
          EXPECT_FALSE(f(x, y) && f(x + 1, y) && f(x, y + 1) && f(x + 1, y + 1)) << x << "," << y;
        }
    }
}

TEST_F(CShaderProgramsZhangThinningPixels, Refusals) {
  struct sBad {
    std::vector<int> components;
    int varyings;
  };
  const sBad bad[] = {{{0}, 8}, {{}, 9}, {{0, 1}, 9}, {{4}, 12}};
  for (auto make : {&CShaderPrograms::CreateZhangLineThinningShader,
                    &CShaderPrograms::CreateReferenceZhangLineThinningShader})
    for (const sBad& b : bad) {
      CLogCapture log;
      IShaderProgram* program = nullptr;
      make(program, b.components, "vec4(v)", true, b.varyings, EShaderPrecision::Highp, EShaderPrecision::Highp);
      EXPECT_EQ(program, nullptr) << b.varyings;
      EXPECT_EQ(log.Count("no program"), 1) << b.varyings;
    }
}

}  // namespace CShaderProgramsZhangThinningTests
}  // namespace QV::Shaders
