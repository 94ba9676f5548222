#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/NoiseModels.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using namespace Testing;
using namespace NoiseModels;

// ---- Texts

class CShaderProgramsNoiseImagesText : public ProgramTextTest {};

TEST_F(CShaderProgramsNoiseImagesText, SimplexOptions) {
  for (bool remap : {false, true})
    for (bool edge : {false, true}) {
      std::string first;
      for (int unused : {0, 5}) {
        ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                    CShaderPrograms::CreateSimplexNoiseShader(slot, remap, edge, unused, EShaderPrecision::Highp);
                  }),
                  nullptr);
        if (first.empty()) first = Vertex() + Fragment();
        EXPECT_EQ(Vertex() + Fragment(), first);
      }
      const std::string& f = Fragment();
      EXPECT_TRUE(Contains(f, "float snoise(vec2 v)"));
      EXPECT_FALSE(Contains(f, "framebuffer_fetch"));
      EXPECT_EQ(Contains(f, "uniform float uEdge;\n"), edge);
      EXPECT_EQ(Contains(f, "    noise = (0.5 * noise) + 0.5;\n"), remap);
      EXPECT_EQ(Contains(f, "    noise = step(uEdge, noise);\n"), edge);
      EXPECT_TRUE(Contains(f, "    fragColor = vec4(noise);\n}\n")) << f;
      EXPECT_TRUE(Contains(Vertex(), "vTexture0 = (uModelViewProjectionTextureMatrix * temp).xy;"));
    }
}

// Both modulating programs over their switches: each variant builds, c0 exists only with multiply and has
// the type and swizzle of the channel list, img0 only when the colour is not fetched.
TEST_F(CShaderProgramsNoiseImagesText, ModulatingVariantsBuildAndDeclareWhatTheyUse) {
  struct sChannels {
    std::vector<int> list;
    std::string type;
    std::string swizzle;
    std::string asVec4;
  };
  const sChannels channels[] = {{{0, 1, 2, 3}, "vec4", "", "c0"},
                                {{2}, "float", ".b", "vec4(c0)"},
                                {{0, 2}, "vec2", ".rb", "vec4(c0, 0.0, 0.0)"},
                                {{1, 2, 3}, "vec3", ".gba", "vec4(c0, 1.0)"}};
  for (bool dots : {false, true})
    for (bool multiply : {false, true})
      for (bool fetch : {false, true})
        for (const sChannels& c : channels) {
          const std::string output = multiply ? "vec4(noise) + " + c.asVec4 : "vec4(noise, 0.0, 0.0, 1.0)";
          SCOPED_TRACE((dots ? "dots " : "white ") + std::string(multiply ? "multiply " : "") +
                       (fetch ? "fetch " : "") + c.type);
          for (int unused : {0, 3}) {
            IShaderProgram* program = Generate([&](IShaderProgram*& slot) {
              if (dots)
                CShaderPrograms::CreateSparseDotNoiseShader(slot, true, multiply, fetch, c.list, output, unused,
                                                            EShaderPrecision::Mediump, EShaderPrecision::Highp);
              else
                CShaderPrograms::CreateNoiseShader(slot, multiply, fetch, c.list, output, true, unused,
                                                   EShaderPrecision::Mediump, EShaderPrecision::Highp);
            });
            EXPECT_EQ(program != nullptr, !fetch || m_device->ShaderFramebufferFetch());
          }
          const std::string& f = Fragment();
          EXPECT_EQ(Contains(f, "uniform mediump sampler2D img0;\n"), multiply && !fetch);
          EXPECT_EQ(Contains(f, " c0 = "), multiply);
          if (multiply && !fetch) {
            EXPECT_TRUE(Contains(f, "    " + c.type + " c0 = texture(img0, vTexture0)" + c.swizzle + ";\n")) << f;
            EXPECT_TRUE(Contains(f, "    c0 = c0 * noise;\n"));
          }
          if (multiply && fetch) {
            EXPECT_TRUE(Contains(f, "    " + c.type + " c0 = noise * fragColor" + c.swizzle + ";\n"));
          }
          EXPECT_EQ(Contains(f, "#extension GL_EXT_shader_framebuffer_fetch : require\n"), fetch);
          EXPECT_TRUE(Contains(f, "    fragColor = " + output + ";\n}\n"));
          EXPECT_EQ(Contains(f, "float sparseDotNoise2D("), dots);
          EXPECT_EQ(Contains(f, "uniform vec2 uFractionalDotSize;\nuniform float uDotDensity;\n"), dots);
          EXPECT_TRUE(Contains(f, "float rand2D(vec2 co)"));
          // The white-noise threshold; the dot program has none.
          EXPECT_EQ(Contains(f, "uniform float uEdge;\n"), !dots);
        }
}

TEST_F(CShaderProgramsNoiseImagesText, WhiteNoiseWithoutEdgeHasNoThreshold) {
  ASSERT_NE(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateNoiseShader(slot, false, false, {}, "vec4(noise)", false, 0,
                                                 EShaderPrecision::Lowp, EShaderPrecision::Highp);
            }),
            nullptr);
  EXPECT_FALSE(Contains(Fragment(), "uEdge"));
  EXPECT_TRUE(Contains(Fragment(), "    float noise = rand2D(vTexture0);\n    fragColor = vec4(noise);\n"))
      << Fragment();
}

TEST_F(CShaderProgramsNoiseImagesText, RefusedChannelListsAndOutputsLeaveTheSlotEmpty) {
  struct sCase {
    bool multiply;
    std::vector<int> list;
    std::string output;
    EShaderPrecision sampler = EShaderPrecision::Lowp;
    EShaderPrecision precision = EShaderPrecision::Highp;
  };
  const EShaderPrecision beyond = static_cast<EShaderPrecision>(3);
  const sCase refused[] = {{true, {}, "vec4(c0)"},
                           {true, {0, 4}, "vec4(c0)"},
                           {true, {-1}, "vec4(c0)"},
                           {true, {1, 1}, "vec4(c0)"},
                           {true, {0, 1, 2, 3, 0}, "c0"},
                           {false, {0}, ""},
                           {true, {0, 1, 2, 3}, ""},
                           {true, {0}, "vec4(c0)", beyond},
                           {false, {}, "vec4(noise)", EShaderPrecision::Lowp, static_cast<EShaderPrecision>(-1)}};
  for (const sCase& c : refused)
    for (bool dots : {false, true}) {
      CLogCapture log;
      const char* name = dots ? "CreateSparseDotNoiseShader" : "CreateNoiseShader";
      EXPECT_EQ(Generate([&](IShaderProgram*& slot) {
                  if (dots)
                    CShaderPrograms::CreateSparseDotNoiseShader(slot, false, c.multiply, false, c.list, c.output, 0,
                                                                c.sampler, c.precision);
                  else
                    CShaderPrograms::CreateNoiseShader(slot, c.multiply, false, c.list, c.output, false, 0, c.sampler,
                                                       c.precision);
                }),
                nullptr);
      EXPECT_EQ(log.Count(name), 1) << name;
      EXPECT_EQ(log.Lines().size(), 1u);
    }
  {
    CLogCapture log;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) {
                CShaderPrograms::CreateSimplexNoiseShader(slot, true, false, 0, beyond);
              }),
              nullptr);
    EXPECT_EQ(log.Count("CreateSimplexNoiseShader"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  // Without multiply the channel list is not looked at.
  EXPECT_NE(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateNoiseShader(slot, false, false, {7}, "vec4(noise)", false, 0,
                                                 EShaderPrecision::Lowp, EShaderPrecision::Highp);
            }),
            nullptr);
  // A filled slot is kept as it is.
  IShaderProgram* filled = reinterpret_cast<IShaderProgram*>(this);
  const int asked = m_device->ProgramsAsked();
  CShaderPrograms::CreateSimplexNoiseShader(filled, true, true, 0, EShaderPrecision::Highp);
  CShaderPrograms::CreateSparseDotNoiseShader(filled, true, false, false, {}, "vec4(noise)", 0, EShaderPrecision::Lowp,
                                              EShaderPrecision::Highp);
  CShaderPrograms::CreateNoiseShader(filled, false, false, {}, "vec4(noise)", false, 0, EShaderPrecision::Lowp,
                                     EShaderPrecision::Highp);
  EXPECT_EQ(filled, reinterpret_cast<IShaderProgram*>(this));
  EXPECT_EQ(m_device->ProgramsAsked(), asked);
}

// ---- Pixels against the models

class CShaderProgramsNoiseImagesPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 8;

  // The noise domain at the centre of pixel (x, y) for the texture matrix Scale(scale, scale, 1).
  static double Domain(int i, double scale) { return scale * (i + 0.5) / kSize; }
  // The texel of a kSize image that img0 gives there (nearest, clamped): the image is read in the domain.
  static int TexelAt(int i, double scale) {
    return std::clamp(static_cast<int>(std::floor(Domain(i, scale) * kSize)), 0, kSize - 1);
  }

  // Draws into a cleared half-float target (or the given one, kept) and checks every pixel with the model.
  void Expect(IShaderProgram* program, const std::function<Rgba(int x, int y)>& model, double tolerance,
              ITexture2D* target = nullptr, const std::vector<ITexture2D*>& units = {}) {
    ASSERT_NE(program, nullptr);
    const bool clear = target == nullptr;
    if (target == nullptr) target = BlankHalf(kSize, kSize);
    Draw(program, target, units, {}, clear);
    const std::vector<Rgba> result = Read(target, true);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgba want = model(x, y);
        for (int c = 0; c < 4; ++c)
          if (!std::isnan(want[c])) {
            EXPECT_NEAR(result[y * kSize + x][c], want[c], tolerance) << "channel " << c << " at " << x << ", " << y;
          }
      }
  }
};

TEST_F(CShaderProgramsNoiseImagesPixels, SimplexNoiseRawRemappedAndThresholded) {
  const double scale = 5.0;
  const auto noise = [&](int x, int y) { return SNoise(Domain(x, scale), Domain(y, scale)); };
  struct sCase {
    bool remap;
    bool edge;
  };
  int ones = 0;
  for (const sCase& c : {sCase{false, false}, sCase{true, false}, sCase{true, true}, sCase{false, true}}) {
    SCOPED_TRACE(std::string(c.remap ? "remap " : "") + (c.edge ? "edge" : ""));
    IShaderProgram* slot = nullptr;
    CShaderPrograms::CreateSimplexNoiseShader(slot, c.remap, c.edge, 0, EShaderPrecision::Highp);
    Keep(slot);
    ASSERT_NE(slot, nullptr);
    slot->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Scale(scale, scale, 1.0f));
    if (c.edge && !c.remap) slot->Uniform1f("uEdge", 0.25f);
    Expect(
        slot,
        [&](int x, int y) {
          double n = noise(x, y);
          if (c.remap) n = 0.5 * n + 0.5;
          if (c.edge) {
            const double edge = c.remap ? 0.5 : 0.25;  // the initial threshold, or the one set
            // Too near the threshold for single precision to settle: not compared.
            if (std::abs(n - edge) < 2e-3) return Rgba{NAN, NAN, NAN, NAN};
            n = n >= edge ? 1.0 : 0.0;
            ones += static_cast<int>(n);
          }
          const float v = static_cast<float>(n);
          return Rgba{v, v, v, v};
        },
        4e-3);
  }
  // The image holds both sides of the thresholds.
  EXPECT_GT(ones, 0);
  EXPECT_LT(ones, 2 * kSize * kSize);
}

// rand2D magnifies the sine 43758 times; near the origin the device's sine keeps enough digits, so the
// domain is scaled down to there. The remainder is compared on the circle of fract.
TEST_F(CShaderProgramsNoiseImagesPixels, WhiteNoiseAloneThresholdedAndMultiplyingTheImage) {
  const double scale = 1e-4;
  const auto rand = [&](int x, int y) { return Rand2D(Domain(x, scale), Domain(y, scale)); };
  // The domain is so small that img0 gives its first texel everywhere.
  const auto image = [](int x, int y) { return Rgba{0.6f + x / 7.0f, 0.25f, 0.8f + y / 7.0f, (x + y) / 14.0f}; };

  // Plain: the noise, compared modulo 1.
  {
    IShaderProgram* slot = nullptr;
    CShaderPrograms::CreateNoiseShader(slot, false, false, {}, "vec4(noise, 0.0, 0.0, 1.0)", false, 0,
                                       EShaderPrecision::Lowp, EShaderPrecision::Highp);
    ASSERT_NE(Keep(slot), nullptr);
    slot->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Scale(scale, scale, 1.0f));
    ITexture2D* target = BlankHalf(kSize, kSize);
    Draw(slot, target, {});
    const std::vector<Rgba> result = Read(target, true);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double off = std::abs(result[y * kSize + x][0] - rand(x, y));
        EXPECT_LT(std::min(off, 1.0 - off), 2e-3) << x << ", " << y;
      }
  }
  // Thresholded at the initial 0.5, multiplying red and blue of img0.
  IShaderProgram* slot = nullptr;
  CShaderPrograms::CreateNoiseShader(slot, true, false, {0, 2}, "vec4(c0.x, noise, c0.y, 1.0)", true, 0,
                                     EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(slot), nullptr);
  slot->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Scale(scale, scale, 1.0f));
  int ones = 0;
  Expect(slot,
         [&](int x, int y) {
           const double r = rand(x, y);
           if (std::abs(r - 0.5) < 2e-3 || r < 2e-3 || r > 1.0 - 2e-3) return Rgba{NAN, NAN, NAN, NAN};
           const float n = r >= 0.5 ? 1.0f : 0.0f;
           ones += static_cast<int>(n);
           const Rgba c = image(TexelAt(x, scale), TexelAt(y, scale));
           return Rgba{n * static_cast<float>(Stored8(c[0])), n, n * static_cast<float>(Stored8(c[2])), 1.0f};
         },
         2e-3, nullptr, {Texture8(kSize, kSize, image)});
  EXPECT_GT(ones, 0);
  EXPECT_LT(ones, kSize * kSize);
}

TEST_F(CShaderProgramsNoiseImagesPixels, WhiteNoiseMultipliesTheFetchedTarget) {
  if (!m_device->ShaderFramebufferFetch()) GTEST_SKIP() << "the device does not read the framebuffer";
  const double scale = 1e-4;
  const auto target = [](int x, int y) { return Rgba{0.5f, x / 7.0f, 0.75f, y / 7.0f}; };
  IShaderProgram* slot = nullptr;
  CShaderPrograms::CreateNoiseShader(slot, true, true, {3}, "vec4(c0, noise, 0.0, 1.0)", false, 0,
                                     EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(slot), nullptr);
  slot->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Scale(scale, scale, 1.0f));
  ITexture2D* image = Texture8(kSize, kSize, target);
  Draw(slot, image, {}, {}, false);
  const std::vector<Rgba> result = Read(image, false);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Rgba& r = result[y * kSize + x];
      // The written noise (8 bits) times the stored alpha.
      EXPECT_NEAR(r[0], r[1] * Stored8(target(x, y)[3]), 1.5 / 255.0) << x << ", " << y;
      const double n = Rand2D(Domain(x, scale), Domain(y, scale));
      if (n > 2e-3 && n < 1.0 - 2e-3) {
        EXPECT_NEAR(r[1], n, 1.5 / 255.0) << x << ", " << y;
      }
    }
}

// Dots filling their whole cell sit at its centre with radius 0.5 whatever the random numbers say, so
// the image is known exactly: four cells over the target with the matrix Scale(2).
TEST_F(CShaderProgramsNoiseImagesPixels, SparseDotsOfAFullCellAndEmptyCells) {
  const auto full = [&](int x, int y) {
    const double fx = Fract(Domain(x, 2.0)), fy = Fract(Domain(y, 2.0));
    return Smoothstep(0.15, 0.5, std::hypot(fx - 0.5, fy - 0.5));
  };
  const auto image = [](int x, int y) { return Rgba{x / 7.0f, y / 7.0f, 0.5f, 1.0f}; };
  for (bool dotsAreOne : {false, true}) {
    SCOPED_TRACE(dotsAreOne ? "dots of one" : "dots of zero");
    IShaderProgram* slot = nullptr;
    CShaderPrograms::CreateSparseDotNoiseShader(slot, dotsAreOne, true, false, {0, 1, 2, 3}, "c0", 0,
                                                EShaderPrecision::Lowp, EShaderPrecision::Highp);
    ASSERT_NE(Keep(slot), nullptr);
    slot->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Scale(2.0f, 2.0f, 1.0f));
    slot->Uniform2f("uFractionalDotSize", CVector2<float>(1.0f, 1.0f));
    for (float density : {1.0f, 0.0f}) {
      slot->Uniform1f("uDotDensity", density);
      Expect(slot,
             [&](int x, int y) {
               double n = density > 0.0f ? full(x, y) : 1.0;
               if (dotsAreOne) n = 1.0 - n;
               const Rgba c = image(TexelAt(x, 2.0), TexelAt(y, 2.0));
               Rgba want;
               for (int i = 0; i < 4; ++i) want[i] = static_cast<float>(n * Stored8(c[i]));
               return want;
             },
             2e-3, nullptr, {Texture8(kSize, kSize, image)});
    }
  }
}

// With the initial uniforms (sizes 0.25 to 1, density 0.25) the one cell of the identity matrix is either
// empty or holds one dot: every value lies in [0, 1], and the background value fills the corners.
TEST_F(CShaderProgramsNoiseImagesPixels, InitialUniformsGiveOneCellInRange) {
  IShaderProgram* slot = nullptr;
  CShaderPrograms::CreateSparseDotNoiseShader(slot, false, false, false, {}, "vec4(noise)", 0, EShaderPrecision::Lowp,
                                              EShaderPrecision::Highp);
  ASSERT_NE(Keep(slot), nullptr);
  ITexture2D* target = BlankHalf(kSize, kSize);
  Draw(slot, target, {});
  const std::vector<Rgba> result = Read(target, true);
  for (const Rgba& r : result) {
    EXPECT_GE(r[0], 0.0f);
    EXPECT_LE(r[0], 1.0f);
  }
  // A dot of at most the whole cell never reaches the corner pixel's centre (distance above 0.5).
  EXPECT_EQ(result[0][0], 1.0f);
}

}  // namespace
}  // namespace QV::Shaders
