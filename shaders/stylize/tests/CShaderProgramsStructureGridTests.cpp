#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsStructureGridTests {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::sColorMask;
using QV::Math::CVector2;
using namespace Testing;

IShaderProgram* MakeGrid(IShaderProgram*& slot, int n, bool minor, bool fromTensor, int component,
                         const std::string& output, int limit = 8) {
  CShaderPrograms::CreateStructureGridShader(slot, n, minor, fromTensor, component, output, sColorMask{}, limit,
                                             EShaderPrecision::Highp, EShaderPrecision::Highp, false);
  return slot;
}

// ---- Texts

class CShaderProgramsStructureGridText : public ProgramTextTest {};

TEST_F(CShaderProgramsStructureGridText, RowAveragesTwoNPlusOneSamples) {
  struct sCase {
    int n;
    const char* factor;
    int reads;
  };
  for (const sCase& c : {sCase{0, "    return 1.0 * w;\n", 1}, sCase{1, "    return 0.333333 * w;\n", 3},
                         sCase{2, "    return 0.2 * w;\n", 5}}) {
    const std::string text = CShaderPrograms::FragmentShaderFunctionStructureGridRow(".g", c.n).Text();
    EXPECT_EQ(text.rfind("float structureGridRow(vec2 vTexture, vec2 eigenvector)\n{\n", 0), 0u);
    EXPECT_TRUE(Contains(text, c.factor)) << text;
    int reads = 0;
    for (std::size_t at = text.find("texture(img0, "); at != std::string::npos;
         at = text.find("texture(img0, ", at + 1))
      ++reads;
    EXPECT_EQ(reads, c.reads) << text;
    EXPECT_TRUE(Contains(text, "    float w = texture(img0, vTexture).g;\n"));
  }
}

TEST_F(CShaderProgramsStructureGridText, GridReadsAlongTheFlowAndWritesItsNumbers) {
  const std::string second = CShaderPrograms::FragmentShaderFunctionStructureGrid("ignored", true, 2, 4, "1").Text();
  EXPECT_EQ(second.rfind("float structureGrid(vec2 eigenvector, vec2 invTextureDimensions)\n{\n", 0), 0u);
  EXPECT_TRUE(Contains(second, "    float w[9];\n"));
  EXPECT_TRUE(Contains(second, "    w[4] = structureGridRow(vTexture0, "));
  EXPECT_TRUE(Contains(second, "readNextMinorEigenvector(img1, tn, invTextureDimensions, negativeEigenvector);"));
  EXPECT_TRUE(Contains(second, "for (float x0 = 0.0; x0 < 4.0; x0 += 0.125)")) << second;
  EXPECT_TRUE(Contains(second, "for (int i = 0; i < 9; ++i)"));
  EXPECT_TRUE(Contains(second, "    w[0] = ") && Contains(second, "    w[8] = "));
  EXPECT_EQ(second, CShaderPrograms::FragmentShaderFunctionStructureGrid("", true, 2, 4, "1").Text());

  const std::string first = CShaderPrograms::FragmentShaderFunctionStructureGrid("", false, 1, 1, "3").Text();
  EXPECT_TRUE(Contains(first, "readNextMajorEigenvector(img3, tp, positiveEigenvector);")) << first;
  EXPECT_FALSE(Contains(first, "tn, invTextureDimensions,"));
}

TEST_F(CShaderProgramsStructureGridText, EveryFormBuilds) {
  for (int n : {1, 2, 4})
    for (bool minor : {false, true})
      for (bool fromTensor : {false, true})
        for (int component : {0, 3}) {
          SCOPED_TRACE("n " + std::to_string(n) + (minor ? " minor" : " major") + (fromTensor ? " tensor" : ""));
          std::string first;
          for (bool unused : {false, true}) {
            ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                        CShaderPrograms::CreateStructureGridShader(
                            slot, n, minor, fromTensor, component, "vec4(t, eigenvector, 1.0)", sColorMask{}, 8,
                            EShaderPrecision::Lowp, EShaderPrecision::Highp, unused);
                      }),
                      nullptr);
            if (first.empty()) first = Fragment();
            EXPECT_EQ(Fragment(), first);
          }
          const std::string& f = Fragment();
          EXPECT_TRUE(Contains(f, fromTensor ? "uniform mediump sampler2D img1;\n" : "uniform lowp sampler2D img1;\n"));
          EXPECT_TRUE(Contains(f, "uniform lowp sampler2D img0;\n"));
          EXPECT_EQ(Contains(f, "vec2 structureTensorToMinorEigenvector(vec3 egf)"), fromTensor);
          EXPECT_TRUE(Contains(f, std::string("    vec2 eigenvector = ") +
                                      (minor ? "readMinorEigenvector" : "readMajorEigenvector") +
                                      "(img1, vTexture0);\n"));
          EXPECT_TRUE(Contains(f, component == 0 ? "vTexture).r;\n" : "vTexture).a;\n"));
          EXPECT_TRUE(Contains(f, "    fragColor = vec4(t, eigenvector, 1.0);\n}\n"));
        }
}

TEST_F(CShaderProgramsStructureGridText, RefusalsLeaveTheSlotEmpty) {
  struct sCase {
    int n;
    int component;
    std::string output;
    EShaderPrecision sampler = EShaderPrecision::Highp;
  };
  const int tooLong = CShaderPrograms::kMaxStructureGridPeriod + 1;
  for (const sCase& c : {sCase{0, 0, "vec4(t)"}, sCase{-2, 0, "vec4(t)"}, sCase{tooLong, 0, "vec4(t)"},
                         sCase{1 << 30, 0, "vec4(t)"}, sCase{1, 4, "vec4(t)"}, sCase{1, -1, "vec4(t)"}, sCase{1, 0, ""},
                         sCase{1, 0, "vec4(t)", static_cast<EShaderPrecision>(3)}}) {
    CLogCapture log;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) {
                CShaderPrograms::CreateStructureGridShader(slot, c.n, true, true, c.component, c.output, sColorMask{},
                                                           8, c.sampler, EShaderPrecision::Highp, false);
              }),
              nullptr);
    EXPECT_EQ(log.Count("CreateStructureGridShader"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(m_device->ProgramsAsked(), 0);
  }
  // The longest period still builds.
  EXPECT_NE(Generate([](IShaderProgram*& slot) {
              MakeGrid(slot, CShaderPrograms::kMaxStructureGridPeriod, false, false, 1, "vec4(t)");
            }),
            nullptr);
  // The text writers refuse what they cannot write.
  for (int n : {-1, tooLong}) {
    CLogCapture log;
    EXPECT_TRUE(CShaderPrograms::FragmentShaderFunctionStructureGridRow(".r", n).Text().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  for (int n : {0, tooLong}) {
    CLogCapture log;
    EXPECT_TRUE(CShaderPrograms::FragmentShaderFunctionStructureGrid("", true, 2, n, "1").Text().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  IShaderProgram* filled = reinterpret_cast<IShaderProgram*>(this);
  const int asked = m_device->ProgramsAsked();
  MakeGrid(filled, 2, true, true, 0, "vec4(t)");
  EXPECT_EQ(filled, reinterpret_cast<IShaderProgram*>(this));
  EXPECT_EQ(m_device->ProgramsAsked(), asked);
}

// ---- Pixels against the model

constexpr int kSize = 8;

// The program in double precision over textures sampled nearest and clamped. Returns t, and whether another
// start phase fits within a hair of the best (then single precision may choose either).
struct sGridModel {
  int n = 1;
  bool minor = true;
  bool fromTensor = true;
  int component = 0;
  double inv = 1.0 / kSize;
  std::function<Rgba(int x, int y)> values;  // as stored
  std::function<Rgba(int x, int y)> flow;    // as stored

  using V = std::array<double, 2>;

  static int Texel(double u) { return std::clamp(static_cast<int>(std::floor(u * kSize)), 0, kSize - 1); }
  double Value(V c) const { return values(Texel(c[0]), Texel(c[1]))[component]; }

  V Read(V c) const {
    const Rgba s = flow(Texel(c[0]), Texel(c[1]));
    V e{0.0, 1.0};
    if (fromTensor) {
      const double E = s[0], G = s[1], F = s[2];
      if (E > -G) {
        const double d = 0.5 * (E - G);
        const double r = std::sqrt(d * d + F * F);
        if (r > 0.0) {
          const double m = r + std::abs(d);
          e = d < 0.0 ? V{-m, F} : V{-F, m};
          const double length = std::sqrt(F * F + m * m);
          e = {e[0] / length, e[1] / length};
        }
      }
    } else {
      e = {2.0 * s[0] - 1.0, 2.0 * s[1] - 1.0};
    }
    if (!minor) e = {-e[1], e[0]};
    return e;
  }
  static double Dot(V a, V b) { return a[0] * b[0] + a[1] * b[1]; }
  V Next(V c, V previous) const {
    V e = Read(c);
    if (Dot(e, previous) < 0.0) e = {-e[0], -e[1]};
    e = Read({c[0] + e[0] * 0.5 * inv, c[1] + e[1] * 0.5 * inv});
    if (Dot(e, previous) < 0.0) e = {-e[0], -e[1]};
    return e;
  }
  double Row(V c, V e) const {
    const V step{-e[1] * inv, e[0] * inv};
    double w = 0.0;
    for (int k = -n; k <= n; ++k) w += Value({c[0] + k * step[0], c[1] + k * step[1]});
    return w / (2 * n + 1);
  }

  double T(int x, int y, bool& ambiguous) const {
    const V c{(x + 0.5) / kSize, (y + 0.5) / kSize};
    const V e = Read(c);
    std::vector<double> w(2 * n + 1);
    w[n] = Row(c, e);
    V ne{-e[0], -e[1]}, pe = e;
    V tn{c[0] + ne[0] * inv, c[1] + ne[1] * inv}, tp{c[0] + pe[0] * inv, c[1] + pe[1] * inv};
    ne = Next(tn, ne);
    pe = Next(tp, pe);
    for (int k = 1; k <= n; ++k) {
      w[n - k] = Row(tn, ne);
      w[n + k] = Row(tp, pe);
      if (k < n) {
        tn = {tn[0] + ne[0] * inv, tn[1] + ne[1] * inv};
        tp = {tp[0] + pe[0] * inv, tp[1] + pe[1] * inv};
        ne = Next(tn, ne);
        pe = Next(tp, pe);
      }
    }
    double best = 128.0, t = 0.0;
    std::vector<double> errors;
    for (double x0 = 0.0; x0 < n; x0 += 0.125) {
      double error = 0.0;
      for (int i = 0; i <= 2 * n; ++i) {
        const double difference = w[i] - 0.5 * std::fmod(x0 + i, n) / 255.0;
        error += difference * difference;
      }
      errors.push_back(error);
      if (best > error) {
        best = error;
        t = 0.5 * std::fmod(x0 + n, n) / 255.0;
      }
    }
    ambiguous = false;
    for (double error : errors)
      if (error != best && std::abs(error - best) < 1e-9) ambiguous = true;
    if (std::abs(best - 128.0) < 1e-6) ambiguous = true;
    return t;
  }
};

class CShaderProgramsStructureGridPixels : public ProgramPixelTest {
 protected:
  // Draws the program over the values and the flow into a half-float target holding (255 t, eigenvector, 1).
  std::vector<Rgba> Run(const sGridModel& m, bool setStep = true) {
    IShaderProgram* slot = nullptr;
    MakeGrid(slot, m.n, m.minor, m.fromTensor, m.component, "vec4(t * 255.0, eigenvector, 1.0)");
    Keep(slot);
    EXPECT_NE(slot, nullptr);
    if (slot == nullptr) return {};
    if (setStep) slot->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    ITexture2D* values = TextureHalf(kSize, kSize, m.values);
    ITexture2D* flow = m.fromTensor ? TextureHalf(kSize, kSize, m.flow) : Texture8(kSize, kSize, m.flow);
    ITexture2D* target = BlankHalf(kSize, kSize);
    Draw(slot, target, {values, flow});
    return Read(target, true);
  }

  // Pixels where two phases fit equally well are left out; at least minimum pixels are compared.
  void ExpectModel(const sGridModel& m, const std::vector<Rgba>& result, int minimum = kSize * kSize / 2 + 1) {
    ASSERT_EQ(result.size(), static_cast<std::size_t>(kSize * kSize));
    int compared = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        bool ambiguous = false;
        const double t = m.T(x, y, ambiguous);
        if (ambiguous) continue;
        ++compared;
        EXPECT_NEAR(result[y * kSize + x][0], 255.0 * t, 2e-3) << x << ", " << y;
      }
    EXPECT_GE(compared, minimum);
  }
};

// Half-float values near the sawtooth's scale: a stored value as the texture gives it back.
float Half(float value) { return HalfValue(HalfBits(value)); }

// A value image whose channel is a sawtooth of period n along one axis (falling or rising), the other
// channels unrelated.
std::function<Rgba(int, int)> Sawtooth(int n, int component, bool alongX, bool falling, double phase) {
  return [=](int x, int y) {
    const int i = alongX ? x : y;
    const double s = falling ? phase - i : phase + i;
    const double m = s - n * std::floor(s / n);
    Rgba texel{0.7f, 0.1f, 0.9f, 0.4f};
    texel[component] = Half(static_cast<float>(0.5 * m / 255.0));
    return texel;
  };
}

std::function<Rgba(int, int)> UniformFlow(bool fromTensor, float fx, float fy) {
  return [=](int, int) {
    if (fromTensor) {
      Rgba t = TensorForFlow(fx, fy);
      for (float& v : t) v = Half(v);
      return t;
    }
    Rgba packed{0.5f * fx + 0.5f, 0.5f * fy + 0.5f, 0.0f, 1.0f};
    for (float& v : packed) v = static_cast<float>(Stored8(v));
    return packed;
  };
}

// The worked case: a profile equal to the sawtooth of start phase x0 fits it exactly, and t = 0.5 x0 / 255.
// The tensor of a flow along x has the minor eigenvector (-1, 0), so the profile runs towards -x and a
// sawtooth falling along +x rises along it.
TEST_F(CShaderProgramsStructureGridPixels, AnExactSawtoothGivesItsPhase) {
  for (int n : {1, 2, 3}) {
    SCOPED_TRACE("n " + std::to_string(n));
    const double phase = 0.25;
    sGridModel m;
    m.n = n;
    m.component = 1;
    m.values = Sawtooth(n, 1, true, true, phase);
    m.flow = UniformFlow(true, 1.0f, 0.0f);
    const std::vector<Rgba> result = Run(m);
    ASSERT_FALSE(result.empty());
    for (int y = 0; y < kSize; ++y)
      for (int x = n; x < kSize - n; ++x) {
        const double s = phase - x;
        const double x0 = s - n * std::floor(s / n);
        EXPECT_NEAR(result[y * kSize + x][0], 0.5 * x0, 2e-3) << x << ", " << y;
        // The flow read at the pixel.
        EXPECT_NEAR(result[y * kSize + x][1], -1.0, 1e-3);
        EXPECT_NEAR(result[y * kSize + x][2], 0.0, 1e-3);
      }
    ExpectModel(m, result);
  }
}

// Flows along either axis, read from a tensor or a packed vector, followed by the minor or the major
// direction; the values rise or fall along the followed direction, so the fit sees sawtooths and their
// mirror images. Every pixel, border rows clamped, against the model.
TEST_F(CShaderProgramsStructureGridPixels, FlowsAndDirectionsAgainstTheModel) {
  struct sCase {
    int n;
    bool minor;
    bool fromTensor;
    bool flowAlongX;
    bool falling;
    int component;
  };
  const sCase cases[] = {
      {2, true, true, false, false, 0}, {2, false, true, true, true, 3},    {1, true, false, true, false, 2},
      {2, true, false, false, true, 0}, {3, false, false, false, false, 1}, {2, false, true, false, true, 2},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + (c.minor ? " minor" : " major") + (c.fromTensor ? " tensor" : " packed") +
                 (c.flowAlongX ? " flow x" : " flow y") + (c.falling ? " falling" : " rising"));
    sGridModel m;
    m.n = c.n;
    m.minor = c.minor;
    m.fromTensor = c.fromTensor;
    m.component = c.component;
    // The followed direction: the flow for minor, across it for major.
    const bool followX = c.flowAlongX == c.minor;
    m.values = Sawtooth(c.n, c.component, followX, c.falling, 0.5);
    m.flow = UniformFlow(c.fromTensor, c.flowAlongX ? 1.0f : 0.0f, c.flowAlongX ? 0.0f : 1.0f);
    ExpectModel(m, Run(m));
  }
}

// Too far from any sawtooth (every error at least 128) leaves t at 0; with the step left at (0, 0) every
// sample is the pixel itself and t is the best phase for that constant.
TEST_F(CShaderProgramsStructureGridPixels, NoFitAndNoStep) {
  sGridModel far;
  far.n = 2;
  far.values = [](int, int) { return Rgba{100.0f, 0.0f, 0.0f, 0.0f}; };
  far.flow = UniformFlow(true, 0.0f, 1.0f);
  for (const Rgba& r : Run(far)) EXPECT_EQ(r[0], 0.0f);

  sGridModel flat;
  flat.n = 2;
  flat.inv = 0.0;
  flat.values = Sawtooth(2, 0, true, false, 0.0);
  flat.flow = UniformFlow(true, 1.0f, 0.0f);
  const std::vector<Rgba> result = Run(flat, false);
  // The pixels holding 0.5/255 fit two phases equally (0.625 and 1.375 for n = 2): only those holding 0 are
  // sure, and they fit phase 0.
  ExpectModel(flat, result, kSize * kSize / 2);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; x += 2) EXPECT_EQ(result[y * kSize + x][0], 0.0f) << x << ", " << y;
}

}  // namespace CShaderProgramsStructureGridTests
}  // namespace QV::Shaders
