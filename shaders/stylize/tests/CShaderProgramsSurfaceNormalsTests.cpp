#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using QV::Math::CVector4;
using namespace Testing;

struct NormalMap {
  bool diagonals = false;
  ENormalMapBy by = ENormalMapBy::None;
  int limit = 8;
  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreateFiniteDifferenceHeightToNormalMapShader(slot, diagonals, by, limit, EShaderPrecision::Highp,
                                                                   EShaderPrecision::Highp);
  }
};

struct Pencil {
  ENormalMapBy by = ENormalMapBy::None;
  std::vector<int> process = {0, 1, 2};
  std::vector<int> data = {3};
  std::string output = "vec4(v, c0.a)";
  bool fetch = false;
  bool linearize = false;
  bool flow = false;
  bool tensor = false;
  int limit = 8;
  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreatePencilSurfaceShader(slot, by, process, data, output, fetch, linearize, flow, tensor, limit,
                                               EShaderPrecision::Highp);
  }
};

using Vec3 = std::array<double, 3>;
Vec3 Normalized(const Vec3& v) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / length, v[1] / length, v[2] / length};
}

// ---- Texts and refusals

class CShaderProgramsSurfaceNormalsText : public ProgramTextTest {};

TEST_F(CShaderProgramsSurfaceNormalsText, EveryNormalMapVariantCompiles) {
  for (bool diagonals : {false, true})
    for (int by = 0; by <= 3; ++by) {
      NormalMap n;
      n.diagonals = diagonals;
      n.by = static_cast<ENormalMapBy>(by);
      EXPECT_NE(Make(n), nullptr) << diagonals << " " << by << "\n" << Fragment();
    }
}

TEST_F(CShaderProgramsSurfaceNormalsText, NormalMapLines) {
  NormalMap n;
  n.diagonals = true;
  n.by = ENormalMapBy::Roughness;
  ASSERT_NE(Make(n), nullptr);
  EXPECT_TRUE(Contains(Vertex(), "    vTexture0 = vaPosition + vec2(-uInvTextureDimensions.x, 0.0);\n"));
  EXPECT_TRUE(
      Contains(Vertex(), "    vTexture4 = vaPosition + vec2(-uInvTextureDimensions.x, uInvTextureDimensions.y);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float h3c = texture(img0, vTexture7).r;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    vec3 n = normalize(vec3(h0 - h1, h3 - h2, 2.0));\n"));
  EXPECT_TRUE(Contains(Fragment(), "    vec3 nc = normalize(m * vec3(h0c - h1c, h3c - h2c, 2.82843));\n"));
  EXPECT_TRUE(Contains(Fragment(), "uniform float uRoughness;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    n = normalize(vec3(n.xy * uRoughness, n.z));\n"));
  EXPECT_TRUE(Contains(Fragment(), "    fragColor = vec4(n, 0.0);\n}\n"));

  n.diagonals = false;
  n.by = ENormalMapBy::Smoothness;
  n.limit = 4;
  ASSERT_NE(Make(n), nullptr);
  EXPECT_FALSE(Contains(Fragment(), "vTexture4"));
  EXPECT_FALSE(Contains(Fragment(), "nc"));
  EXPECT_TRUE(Contains(Fragment(), "    n = normalize(vec3(n.xy, n.z * uSmoothness));\n"));
}

TEST_F(CShaderProgramsSurfaceNormalsText, EveryPencilVariantCompiles) {
  for (int variant = 0; variant < 16; ++variant)
    for (int by = 0; by <= 2; ++by) {
      Pencil p;
      p.by = static_cast<ENormalMapBy>(by);
      p.linearize = variant & 1;
      p.flow = variant & 2;
      p.tensor = variant & 4;
      if (variant & 8) {
        p.data.clear();
        p.output = "vec4(v, 1.0)";
        p.limit = 2;
      }
      EXPECT_NE(Make(p), nullptr) << variant << " " << by << "\n" << Fragment();
    }
}

TEST_F(CShaderProgramsSurfaceNormalsText, PencilLines) {
  Pencil p;
  p.linearize = true;
  p.flow = true;
  p.tensor = true;
  ASSERT_NE(Make(p), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    vec4 c0 = texture(img0, vTexture1);\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    c0.rgb = nonlinearToLinearToneCurve(c0.rgb);\n"));
  EXPECT_TRUE(Contains(Fragment(), "uniform mediump sampler2D img2;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    vec2 eigenvector = readMinorEigenvector(img2, vTexture0);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float y = rgbToLinearY(c0.rgb);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    vec3 v = mix(vec3(1.0), c0.rgb, a);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    v = linearToNonlinearToneCurve(v);\n    fragColor = vec4(v, c0.a);\n}\n"));
  EXPECT_TRUE(Contains(Vertex(), "uModelViewProjectionTextureMatrix"));

  p = Pencil();
  p.data.clear();
  p.output = "vec4(v, 1.0)";
  p.flow = true;
  ASSERT_NE(Make(p), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    vec3 c0 = texture(img0, vTexture1).rgb;\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "uniform lowp sampler2D img2;\n"));
  EXPECT_FALSE(Contains(Fragment(), "structureTensorToMinorEigenvector"));
  EXPECT_TRUE(Contains(Fragment(), "    vec3 v = mix(vec3(1.0), c0, a);\n"));

  // Framebuffer fetch reads the target instead of img0 (the test device may lack the extension).
  p = Pencil();
  p.fetch = true;
  Make(p);
  EXPECT_TRUE(Contains(Fragment(), "#extension GL_EXT_shader_framebuffer_fetch : require\n"));
  EXPECT_FALSE(Contains(Fragment(), "img0"));
  EXPECT_TRUE(Contains(Fragment(), "    vec4 c0 = fragColor;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    const vec2 eigenvector = vec2(0.707107, 0.707107);\n"));
}

TEST_F(CShaderProgramsSurfaceNormalsText, InvalidParametersAreRefused) {
  struct Case {
    const char* what;
    const char* generator;
    std::function<void(IShaderProgram*&)> create;
  };
  const auto pencil = [](auto change) {
    Pencil p;
    change(p);
    return [p](IShaderProgram*& slot) { p.Create(slot); };
  };
  const auto normals = [](bool diagonals, int limit) {
    NormalMap n;
    n.diagonals = diagonals;
    n.limit = limit;
    return [n](IShaderProgram*& slot) { n.Create(slot); };
  };
  const std::vector<Case> cases = {
      {"normal map limit 3", "CreateFiniteDifferenceHeightToNormalMapShader", normals(false, 3)},
      {"diagonals limit 7", "CreateFiniteDifferenceHeightToNormalMapShader", normals(true, 7)},
      {"two processed channels", "CreatePencilSurfaceShader", pencil([](Pencil& p) { p.process = {0, 1}; })},
      {"alpha processed", "CreatePencilSurfaceShader", pencil([](Pencil& p) { p.process = {0, 1, 2, 3}; })},
      {"channel twice", "CreatePencilSurfaceShader", pencil([](Pencil& p) { p.process = {0, 1, 2, 2}; })},
      {"carried channel 5", "CreatePencilSurfaceShader", pencil([](Pencil& p) { p.data = {5}; })},
      {"pencil limit 1", "CreatePencilSurfaceShader", pencil([](Pencil& p) { p.limit = 1; })},
      {"empty output", "CreatePencilSurfaceShader", pencil([](Pencil& p) { p.output = ""; })},
      {"output not a vec4", "CreatePencilSurfaceShader", pencil([](Pencil& p) { p.output = "v"; })},
  };
  for (const Case& c : cases) {
    CLogCapture log;
    EXPECT_EQ(Generate(c.create), nullptr) << c.what;
    EXPECT_EQ(log.Count(c.generator), 1) << c.what;
  }

  // A filled slot is left as it is.
  IShaderProgram* slot =
      Generate([](IShaderProgram*& s) { CShaderPrograms::CreateLitSphereShader(s, 0, EShaderPrecision::Highp); });
  ASSERT_NE(slot, nullptr);
  IShaderProgram* same = slot;
  const int asked = m_device->ProgramsAsked();
  CShaderPrograms::CreateLitSphereShader(same, 0, EShaderPrecision::Highp);
  NormalMap().Create(same);
  Pencil().Create(same);
  EXPECT_EQ(same, slot);
  EXPECT_EQ(m_device->ProgramsAsked(), asked);
}

// ---- On the device

class CShaderProgramsSurfaceNormalsPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 12;

  // The normal map of the heights, read back from a half-float target.
  std::vector<Rgba> Normals(const NormalMap& n, ITexture2D* heights, float roughness = 1.0f, float smoothness = 1.0f) {
    IShaderProgram* program = Make(n);
    if (program == nullptr) return {};
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    if (n.by == ENormalMapBy::Roughness) program->Uniform1f("uRoughness", roughness);
    if (n.by == ENormalMapBy::Smoothness) program->Uniform1f("uSmoothness", smoothness);
    ITexture2D* output = BlankHalf(kSize, kSize);
    Draw(program, output, {heights});
    return Read(output, true);
  }
};

void ExpectNormal(const Rgba& got, const Vec3& expected, const std::string& where) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 2e-3) << where << " component " << i;
  EXPECT_EQ(got[3], 0.0f) << where;
}

TEST_F(CShaderProgramsSurfaceNormalsPixels, PlanarHeightsGiveTheirNormal) {
  struct Case {
    const char* what;
    double ax, ay;  // height rise per texel along x and y
  };
  const Case cases[] = {{"flat", 0.0, 0.0}, {"ramp to the right", 1.0, 0.0}, {"tilted plane", -0.5, 0.25}};
  for (const Case& c : cases) {
    ITexture2D* heights = TextureHalf(kSize, kSize, [&](int x, int y) {
      return Rgba{static_cast<float>(1.0 + c.ax * x + c.ay * y), 0, 0, 1};
    });
    // Left minus right and up minus down over two texels: (-2 ax, 2 ay, 2).
    const Vec3 expected = Normalized({-2.0 * c.ax, 2.0 * c.ay, 2.0});
    for (bool diagonals : {false, true}) {
      NormalMap n;
      n.diagonals = diagonals;
      const std::vector<Rgba> result = Normals(n, heights);
      ASSERT_EQ(result.size(), static_cast<std::size_t>(kSize * kSize));
      // The border clamps its outer taps; the plane holds inside.
      for (int y = 1; y < kSize - 1; ++y)
        for (int x = 1; x < kSize - 1; ++x)
          ExpectNormal(result[y * kSize + x], expected,
                       std::string(c.what) + (diagonals ? " diagonals" : "") + " at " + std::to_string(x) + ", " +
                           std::to_string(y));
    }
  }
}

TEST_F(CShaderProgramsSurfaceNormalsPixels, RoughnessAndSmoothnessReshapeTheNormal) {
  ITexture2D* heights = TextureHalf(kSize, kSize, [](int x, int y) {
    return Rgba{static_cast<float>(0.3 * x - 0.2 * y), 0, 0, 1};
  });
  const Vec3 plain = Normalized({-0.6, -0.4, 2.0});
  struct Case {
    ENormalMapBy by;
    float value;
    Vec3 expected;
  };
  const Case cases[] = {
      {ENormalMapBy::Roughness, 1.0f, plain},
      {ENormalMapBy::Roughness, 0.0f, {0.0, 0.0, 1.0}},
      {ENormalMapBy::Roughness, 3.0f, Normalized({3.0 * plain[0], 3.0 * plain[1], plain[2]})},
      {ENormalMapBy::Smoothness, 1.0f, plain},
      {ENormalMapBy::Smoothness, 2.0f, Normalized({plain[0], plain[1], 2.0 * plain[2]})},
  };
  for (const Case& c : cases) {
    NormalMap n;
    n.by = c.by;
    const std::vector<Rgba> result = Normals(n, heights, c.value, c.value);
    ASSERT_FALSE(result.empty());
    ExpectNormal(result[5 * kSize + 6], c.expected,
                 std::to_string(static_cast<int>(c.by)) + " " + std::to_string(c.value));
  }
}

// Uneven heights against the model, with the diagonal differences turned by 45 degrees and averaged in.
TEST_F(CShaderProgramsSurfaceNormalsPixels, UnevenHeightsMatchTheModel) {
  const auto heightAt = [](int x, int y) {
    const int cx = std::clamp(x, 0, kSize - 1);
    const int cy = std::clamp(y, 0, kSize - 1);
    return 0.05 * ((7 * cx + 3 * cy * cy) % 11);
  };
  ITexture2D* heights =
      TextureHalf(kSize, kSize, [&](int x, int y) { return Rgba{static_cast<float>(heightAt(x, y)), 0, 0, 1}; });
  const auto h = [&](int x, int y) {
    return static_cast<double>(HalfValue(HalfBits(static_cast<float>(heightAt(x, y)))));
  };
  for (bool diagonals : {false, true}) {
    NormalMap n;
    n.diagonals = diagonals;
    const std::vector<Rgba> result = Normals(n, heights);
    ASSERT_FALSE(result.empty());
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        Vec3 normal = Normalized({h(x - 1, y) - h(x + 1, y), h(x, y + 1) - h(x, y - 1), 2.0});
        if (diagonals) {
          const double dx = h(x - 1, y + 1) - h(x + 1, y - 1);
          const double dy = h(x + 1, y + 1) - h(x - 1, y - 1);
          const double s = std::sqrt(0.5);
          const Vec3 nc = Normalized({s * dx - s * dy, s * dx + s * dy, 2.0 * std::sqrt(2.0)});
          normal = Normalized({normal[0] + nc[0], normal[1] + nc[1], normal[2] + nc[2]});
        }
        ExpectNormal(result[y * kSize + x], normal,
                     (diagonals ? "diagonals at " : "at ") + std::to_string(x) + ", " + std::to_string(y));
      }
    }
  }
}

// The pencil against the model: normals facing every way, colours light and dark, with and without lift.
TEST_F(CShaderProgramsSurfaceNormalsPixels, PencilSkipsTheGrainFacingAgainstTheDirection) {
  const auto normalAt = [](int x, int y) {
    const double angle = 0.6 * x + 1.3 * y;
    const double tilt = 0.15 * ((x + 2 * y) % 7);
    const Vec3 n = Normalized({tilt * std::cos(angle), tilt * std::sin(angle), 1.0 - 0.5 * tilt});
    return Rgba{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]), 0.0f};
  };
  const auto imageAt = [](int x, int y) {
    return Rgba{0.08f * x, 0.07f * y, 0.9f - 0.05f * x, 0.3f + 0.05f * (y % 5)};
  };
  // The packed minor eigenvector of the flow: red and green hold 0.5 v + 0.5.
  const auto flowAt = [](int x, int) {
    const double angle = 0.3 * x;
    return Rgba{static_cast<float>(0.5 * std::cos(angle) + 0.5), static_cast<float>(0.5 * std::sin(angle) + 0.5), 0, 1};
  };
  ITexture2D* normals = TextureHalf(kSize, kSize, normalAt);
  ITexture2D* image = Texture8(kSize, kSize, imageAt);
  ITexture2D* flow = Texture8(kSize, kSize, flowAt);
  ITexture2D* output = BlankHalf(kSize, kSize);

  struct Case {
    bool flow;
    bool linearize;
    float offset, scale;
  };
  const Case cases[] = {{false, false, 0.5f, 0.0f}, {true, false, 0.5f, 0.0f}, {false, false, 0.4f, 2.0f},
                        {true, true, 0.6f, 1.5f}};
  for (const Case& c : cases) {
    Pencil p;
    p.flow = c.flow;
    p.linearize = c.linearize;
    IShaderProgram* program = Make(p);
    ASSERT_NE(program, nullptr);
    if (c.scale != 0.0f)
      program->Uniform2f("uNormalOffsetAndScaleByLuminance", CVector2<float>(c.offset, c.scale));
    Draw(program, output, {image, normals, c.flow ? flow : nullptr});
    const std::vector<Rgba> result = Read(output, true);
    int white = 0;
    int kept = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const Rgba stored = normalAt(x, y);
        Vec3 n = Normalized({HalfValue(HalfBits(stored[0])), HalfValue(HalfBits(stored[1])),
                             HalfValue(HalfBits(stored[2]))});
        const Rgba im = imageAt(x, y);
        Vec3 colour = {Stored8(im[0]), Stored8(im[1]), Stored8(im[2])};
        if (c.linearize) colour = ColorReferences::SRGBDecode(colour);
        const double luminance =
            std::clamp(0.2126729 * colour[0] + 0.7151522 * colour[1] + 0.0721750 * colour[2], 0.0, 1.0);
        n[2] = std::max(n[2] + c.scale * (c.offset - luminance), 0.0);
        n = Normalized(n);
        double ex = 0.707107, ey = 0.707107;
        if (c.flow) {
          const Rgba f = flowAt(x, y);
          ex = 2.0 * Stored8(f[0]) - 1.0;
          ey = 2.0 * Stored8(f[1]) - 1.0;
        }
        const double a = 1.0 + std::clamp(n[0] * ex + n[1] * ey, -1.0, 0.0);
        Vec3 v;
        for (int i = 0; i < 3; ++i) v[i] = (1.0 - a) + a * colour[i];
        if (c.linearize) v = ColorReferences::SRGBEncode(v);
        white += a < 0.9;
        kept += a == 1.0;
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(result[y * kSize + x][i], v[i], 4e-3)
              << "flow " << c.flow << " scale " << c.scale << " at " << x << ", " << y << " channel " << i;
        EXPECT_NEAR(result[y * kSize + x][3], Stored8(im[3]), 2e-3);
      }
    }
    // Both sides occur: grain skipped toward white and colour kept.
    EXPECT_GT(white, 5);
    EXPECT_GT(kept, 5);
  }
}

TEST_F(CShaderProgramsSurfaceNormalsPixels, PencilExtremes) {
  // Along the diagonal the colour stays; fully against it (dot -1) the pencil leaves white paper.
  const float s = static_cast<float>(std::sqrt(0.5));
  ITexture2D* normals =
      TextureHalf(2, 1, [&](int x, int) { return x == 0 ? Rgba{s, s, 0.0f, 0.0f} : Rgba{-s, -s, 0.0f, 0.0f}; });
  ITexture2D* image = Texture8(2, 1, [](int, int) { return Rgba{0.2f, 0.4f, 0.6f, 1.0f}; });
  ITexture2D* output = Blank8(2, 1);
  IShaderProgram* program = Make(Pencil());
  ASSERT_NE(program, nullptr);
  Draw(program, output, {image, normals});
  const std::vector<Rgba> result = Read(output, false);
  EXPECT_NEAR(result[0][0], Stored8(0.2f), 1e-3);
  EXPECT_NEAR(result[0][1], Stored8(0.4f), 1e-3);
  EXPECT_NEAR(result[0][2], Stored8(0.6f), 1e-3);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(result[1][i], 1.0, 1e-3) << i;
}

TEST_F(CShaderProgramsSurfaceNormalsPixels, LitSphereOverTheTarget) {
  const int size = 16;
  const Rgba under{0.2f, 0.4f, 0.6f, 0.8f};
  IShaderProgram* program = Keep([] {
    IShaderProgram* slot = nullptr;
    CShaderPrograms::CreateLitSphereShader(slot, 0, EShaderPrecision::Highp);
    return slot;
  }());
  ASSERT_NE(program, nullptr);
  for (const Vec3& light : {Vec3{0.0, 0.0, 1.0}, Normalized({0.6, -0.3, 0.5})}) {
    ITexture2D* target = Texture8(size, size, [&](int, int) { return under; });
    program->Uniform4f("uLightDirection", CVector4<float>(static_cast<float>(light[0]), static_cast<float>(light[1]),
                                                          static_cast<float>(light[2]), 0.0f));
    Draw(program, target, {}, {}, false);
    const std::vector<Rgba> result = Read(target, false);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const double px = 2.0 * (x + 0.5) / size - 1.0;
        const double py = 2.0 * (y + 0.5) / size - 1.0;
        const double r2 = px * px + py * py;
        const Rgba& got = result[y * size + x];
        if (r2 < 1.0) {
          const double z = std::sqrt(1.0 - r2);
          const double c = std::clamp(light[0] * px + light[1] * py + light[2] * z, 0.0, 1.0);
          for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c, 1.5 / 255.0) << x << ", " << y;
          EXPECT_EQ(got[3], 1.0f);
        } else {
          // Outside the disc the colour stays and the alpha takes the sphere's 0.
          for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], Stored8(under[i]), 1e-3) << x << ", " << y;
          EXPECT_EQ(got[3], 0.0f) << x << ", " << y;
        }
      }
    }
  }
  // With the light from the viewer the middle is brightest and the corners keep the colour under them.
  ITexture2D* target = Texture8(size, size, [&](int, int) { return under; });
  program->Uniform4f("uLightDirection", CVector4<float>(0.0f, 0.0f, 1.0f, 0.0f));
  Draw(program, target, {}, {}, false);
  const std::vector<Rgba> result = Read(target, false);
  EXPECT_GT(result[8 * size + 8][0], 0.99f);
  EXPECT_LT(result[8 * size + 0][0], 0.5f);
}

}  // namespace
}  // namespace QV::Shaders
