#include <gtest/gtest.h>

#include <algorithm>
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
using QV::Math::CVector4;
using namespace Testing;

class CShaderProgramsMediaSimulationText : public ProgramTextTest {};

TEST_F(CShaderProgramsMediaSimulationText, ReadsTheTargetAndTheGrain) {
  for (int limit : {1, 8}) {
    IShaderProgram* program = Generate([&](IShaderProgram*& slot) {
      CShaderPrograms::CreateMediaSimulationShader(slot, limit, EShaderPrecision::Highp);
    });
    EXPECT_EQ(program != nullptr, m_device->ShaderFramebufferFetch());
    const std::string& f = Fragment();
    EXPECT_TRUE(Contains(f, "#extension GL_EXT_shader_framebuffer_fetch : require\n"));
    EXPECT_TRUE(Contains(f, "uniform lowp sampler2D img0;\nuniform vec2 uAlphaRange;\nuniform vec4 uColor;\n"));
    EXPECT_TRUE(Contains(f, "    float h = texture(img0, vTexture0).r;\n")) << f;
    EXPECT_TRUE(Contains(Vertex(), "// renderToTexture\n"));
    EXPECT_TRUE(Contains(Vertex(), "vTexture0 = (uModelViewProjectionTextureMatrix * vec4(vaPosition, 0.0, 1.0)).xy;"));
  }
  {
    CLogCapture log;
    EXPECT_EQ(Generate([](IShaderProgram*& slot) {
                CShaderPrograms::CreateMediaSimulationShader(slot, 8, static_cast<EShaderPrecision>(5));
              }),
              nullptr);
    EXPECT_EQ(log.Count("CreateMediaSimulationShader"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  IShaderProgram* filled = reinterpret_cast<IShaderProgram*>(this);
  const int asked = m_device->ProgramsAsked();
  CShaderPrograms::CreateMediaSimulationShader(filled, 8, EShaderPrecision::Highp);
  EXPECT_EQ(filled, reinterpret_cast<IShaderProgram*>(this));
  EXPECT_EQ(m_device->ProgramsAsked(), asked);
}

class CShaderProgramsMediaSimulationPixels : public ProgramPixelTest {
 protected:
  void SetUp() override {
    ProgramPixelTest::SetUp();
    if (HasFatalFailure()) return;
    if (!m_device->ShaderFramebufferFetch()) GTEST_SKIP() << "the device does not read the framebuffer";
    CLogCapture quiet;
    CShaderPrograms::CreateMediaSimulationShader(m_program, 8, EShaderPrecision::Highp);
    ASSERT_NE(Keep(m_program), nullptr);
  }

  // The program in double precision for a stored (premultiplied) colour d and grain h.
  static Rgba Model(const Rgba& d, double h, double lowAlpha, double highAlpha, const Rgba& ground) {
    double a = lowAlpha + (highAlpha - lowAlpha) * d[3];
    a = std::clamp(2.0 * a, 0.0, 1.0) * (1.0 - h) + std::clamp(2.0 * a - 1.0, 0.0, 1.0) * h;
    const double scale = std::min(a / std::max<double>(d[3], 1.0 / 255.0), 1.0);
    Rgba out;
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(d[i] * scale + (1.0 - a) * ground[i]);
    out[3] = static_cast<float>(a);
    return out;
  }

  static Rgba Stored(const Rgba& value) {
    Rgba stored;
    for (int i = 0; i < 4; ++i) stored[i] = static_cast<float>(Stored8(value[i]));
    return stored;
  }

  IShaderProgram* m_program = nullptr;
};

// Columns hold stored alphas, rows grain values; the colour is premultiplied by its alpha.
TEST_F(CShaderProgramsMediaSimulationPixels, CoverageFollowsTheGrainOverTheGround) {
  const float alphas[4] = {0.0f, 0.5f, 1.0f, 0.3f};
  const float grains[4] = {0.0f, 0.5f, 1.0f, 0.25f};
  const auto stored = [&](int x, int y) {
    const float a = alphas[x];
    return Rgba{a * 0.8f, a * (0.2f + 0.2f * y), a * 0.5f, a};
  };
  ITexture2D* grain = Texture8(4, 4, [&](int, int y) { return Rgba{grains[y], 0.9f, 0.9f, 1.0f}; });
  struct sCase {
    bool initial;
    float low;
    float high;
    Rgba ground;
  };
  for (const sCase& c :
       {sCase{true, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}}, sCase{false, 0.2f, 0.9f, {0.1f, 0.5f, 0.9f, 0.0f}}}) {
    SCOPED_TRACE(c.initial ? "initial range and ground" : "range and ground set");
    m_program->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Identity());
    if (!c.initial) {
      m_program->Uniform2f("uAlphaRange", CVector2<float>(c.low, c.high));
      m_program->Uniform4f("uColor", CVector4<float>(c.ground[0], c.ground[1], c.ground[2], c.ground[3]));
    }
    ITexture2D* target = Texture8(4, 4, stored);
    Draw(m_program, target, {grain}, {}, false);
    const std::vector<Rgba> result = Read(target, false);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const Rgba want = Model(Stored(stored(x, y)), Stored8(grains[y]), c.low, c.high, c.ground);
        for (int i = 0; i < 4; ++i)
          EXPECT_NEAR(result[y * 4 + x][i], want[i], 1.5 / 255.0) << "channel " << i << " at " << x << ", " << y;
      }
  }
}

// The worked cases with the initial range: alpha 0 gives the ground with alpha 0; alpha 1 stays fully
// covered whatever the grain; alpha one half is doubled where the grain is 0, gone where it is 1 and kept
// where it is one half.
TEST_F(CShaderProgramsMediaSimulationPixels, WorkedCoverages) {
  struct sCase {
    float alpha;
    float grain;
    double coverage;
  };
  const sCase cases[] = {{0.0f, 0.0f, 0.0}, {0.0f, 1.0f, 0.0}, {1.0f, 0.0f, 1.0}, {1.0f, 1.0f, 1.0},
                         {0.5f, 0.0f, 1.0}, {0.5f, 1.0f, 0.0}, {0.5f, 0.5f, 0.5}};
  const int n = static_cast<int>(std::size(cases));
  m_program->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Identity());
  m_program->Uniform4f("uColor", CVector4<float>(0.2f, 0.4f, 0.6f, 1.0f));
  ITexture2D* grain = Texture8(n, 1, [&](int x, int) { return Rgba{cases[x].grain, 0.0f, 0.0f, 1.0f}; });
  ITexture2D* target = Texture8(n, 1, [&](int x, int) {
    return Rgba{cases[x].alpha, 0.5f * cases[x].alpha, 0.0f, cases[x].alpha};
  });
  Draw(m_program, target, {grain}, {}, false);
  const std::vector<Rgba> result = Read(target, false);
  for (int x = 0; x < n; ++x) {
    const sCase& c = cases[x];
    SCOPED_TRACE("alpha " + std::to_string(c.alpha) + " grain " + std::to_string(c.grain));
    // 8-bit one half is 128/255, a shade over: the doubled coverage moves by about 1/255.
    EXPECT_NEAR(result[x][3], c.coverage, 2.5 / 255.0);
    if (c.alpha == 0.0f) {
      EXPECT_NEAR(result[x][0], 0.2, 0.5 / 255.0);
      EXPECT_NEAR(result[x][1], 0.4, 0.5 / 255.0);
      EXPECT_NEAR(result[x][2], 0.6, 0.5 / 255.0);
    }
    // The stored colour is never amplified: red stays within stored red plus the ground's share.
    EXPECT_LE(result[x][0], c.alpha + (1.0 - result[x][3]) * 0.2 + 1.5 / 255.0);
  }
}

// Until the caller sets it, the grain coordinate is the clip-space position: the left half of the target
// reads the grain's first column (clamped), the right half every other column from the second.
TEST_F(CShaderProgramsMediaSimulationPixels, InitialGrainTransformIsThePositionTransform) {
  constexpr int kSize = 8;
  ITexture2D* grain = Texture8(kSize, 1, [](int x, int) { return Rgba{x / 7.0f, 0.0f, 0.0f, 1.0f}; });
  // Stored alpha one half: the coverage is 1 - h (up to the 8-bit half), so the grain can be read back.
  ITexture2D* target = Texture8(kSize, 1, [](int, int) { return Rgba{0.0f, 0.0f, 0.0f, 0.5f}; });
  Draw(m_program, target, {grain}, {}, false);
  const std::vector<Rgba> result = Read(target, false);
  for (int x = 0; x < kSize; ++x) {
    const double t = 2.0 * (x + 0.5) / kSize - 1.0;
    const int texel = std::clamp(static_cast<int>(std::floor(t * kSize)), 0, kSize - 1);
    const double h = Stored8(texel / 7.0f);
    const double a =
        std::clamp(2.0 * Stored8(0.5f), 0.0, 1.0) * (1.0 - h) + std::clamp(2.0 * Stored8(0.5f) - 1.0, 0.0, 1.0) * h;
    EXPECT_NEAR(result[x][3], a, 1.5 / 255.0) << x;
  }
}

}  // namespace
}  // namespace QV::Shaders
