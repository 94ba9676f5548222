#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/color/IImageResourceLoader.h"
#include "shaders/color/tests/ColorTestSupport.h"

namespace QV::Shaders {
namespace QVColorAdjustmentsProgramTests {

using C = CColorAdjustments;
using ColorTests::ColorDeviceTest;
using ColorTests::sAttachedStage;
using QV::Foundation::CLogCapture;
using QV::Math::CIVector2;
using QV::Math::CIVector4;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The generator's arguments other than the stage.
struct sArguments {
  bool framebufferFetch = false;
  EColorSpace colorSpace = EColorSpace::SRGB;
  EIlluminant illuminant = EIlluminant::D65;
  int varyingLimit = 8;
  EShaderPrecision img0 = EShaderPrecision::Lowp;
  EShaderPrecision img1 = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

class QVColorAdjustmentsProgramTest : public ColorDeviceTest {
protected:
  void Generate(sAttachedStage& attached, const sArguments& a = {}) {
    attached.stage.CreateColorAdjustmentShader(a.framebufferFetch, CIVector2<int>(4, 4), CIVector4<int>(0, 0, 4, 4),
                                               a.colorSpace, a.illuminant, a.varyingLimit, a.img0, a.img1,
                                               a.precision);
  }
  const std::string& Fragment() const { return m_device->fragmentText; }
  const std::string& Vertex() const { return m_device->vertexText; }
};

TEST_F(QVColorAdjustmentsProgramTest, NeutralStagesHaveNoProgram) {
  for (int variant = 0; variant < 4; ++variant) {
    auto& a = NewStage();
    if (variant == 1) a.stage.GrayscaleAtEndEnable = true;
    if (variant == 2) a.stage.PouliCCSaturationExponent = 1.3f;
    if (variant == 3) a.stage.EffectStrength = 0.9999995f;
    Generate(a);
    EXPECT_EQ(a.slot.program, nullptr) << variant;
  }
  EXPECT_EQ(m_device->programsAsked, 0);
  // Unattached: nothing at all.
  C loose;
  loose.Exposure = 1.0f;
  loose.CreateColorAdjustmentShader(false, CIVector2<int>(1, 1), CIVector4<int>(0, 0, 1, 1), EColorSpace::SRGB,
                                    EIlluminant::D65, 8, EShaderPrecision::Lowp, EShaderPrecision::Lowp,
                                    EShaderPrecision::Highp);
  EXPECT_EQ(m_device->programsAsked, 0);
}

TEST_F(QVColorAdjustmentsProgramTest, OnlyWhatIsInUse) {
  auto& a = NewStage();
  a.stage.Temperature = 0.3f;
  Generate(a);
  ASSERT_NE(a.slot.program, nullptr);
  const std::string& f = Fragment();
  EXPECT_NE(f.find("uniform lowp sampler2D img0;\n"), std::string::npos);
  EXPECT_NE(f.find("uniform float uTemperature;\n"), std::string::npos);
  EXPECT_NE(f.find("    const vec2 warmingFilter85 = 2.0 * vec2(0.925490, 0.5411);\n"), std::string::npos);
  EXPECT_NE(f.find("    c0 = caTemperature(c0, uTemperature);\n"), std::string::npos);
  EXPECT_NE(f.find("    fragColor = vec4(c0, a);\n"), std::string::npos);
  for (const char* absent : {"img1", "img2", "nonlinearToLinearToneCurve", "NonlinearY", "rgbToHSV", "caVignette",
                             "uExposure", "clamp(c0, 0.0, 1.0)"})
    EXPECT_EQ(f.find(absent), std::string::npos) << absent;
  EXPECT_NE(Vertex().find("vTexture0 = (0.5 * gl_Position.xy) + 0.5;"), std::string::npos);
  EXPECT_EQ(Vertex().rfind("// renderToTexture", 0), 0u);
}

TEST_F(QVColorAdjustmentsProgramTest, LiteralStatements) {
  auto& a = NewStage();
  a.stage.Exposure = 1.0f;
  a.stage.ColorContrastStrength = 1.2f;
  a.stage.VibrancyStrength = 0.3f;
  a.stage.LuminanceContrastStrength = 0.8f;
  a.stage.YuanShadowsStrength = 0.5f;
  a.stage.VignetteEnable = true;
  Generate(a, sArguments{false, EColorSpace::DisplayP3, EIlluminant::D50, 8, EShaderPrecision::Mediump,
                         EShaderPrecision::Lowp, EShaderPrecision::Highp});
  ASSERT_NE(a.slot.program, nullptr);
  const std::string& f = Fragment();
  for (const char* line :
       {"    c0 = clamp(c0, 0.0, 1.0);\n", "    float gray = displayP3ToNonlinearY(c0);\n",
        "    gray = yuanShadowsHighlights(gray, uYuanShadowsStrength);\n",
        "    gray = clamp(gray * exp2(uExposure), 0.0, 1.0);\n",
        "    gray = mix(0.5, gray, uLuminanceContrastStrength);\n", "    c0 = caColorModifiedWithGray(c0, gray);\n",
        "    c0 = clamp(mix(vec3(0.5, 0.5, 0.5), c0, uColorContrastStrength), 0.0, 1.0);\n",
        "    float vibranceAmount = (maxComponent - average) * (-vibrancyStrength * 3.0);\n",
        "    float d = distance(vignetteTransform.xy + (textureCoordinate * vignetteTransform.zw), vec2(0.5));\n",
        "    c0 = caVignette(c0, vTexture0, uVignetteRange, uVignetteTransform, uVignetteColor);\n",
        "uniform vec2 uVignetteRange;\nuniform vec4 uVignetteTransform;\nuniform vec4 uVignetteColor;\n"})
    EXPECT_EQ(Count(f, line), 1u) << line;
}

TEST_F(QVColorAdjustmentsProgramTest, GrayscaleEarlyOrLate) {
  for (bool atEnd : {false, true}) {
    auto& a = NewStage();
    a.stage.GrayscaleEnable = true;
    a.stage.GrayscaleAtEndEnable = atEnd;
    a.stage.ToneMap = C::EToneMap::Portra;
    a.stage.PouliColorCorrectionEnable = true;
    a.stage.VignetteEnable = true;
    Generate(a);
    ASSERT_NE(a.slot.program, nullptr) << atEnd;
    const std::string& f = Fragment();
    const std::size_t grayscale = f.find("    c0 = caGrayscale(c0);\n");
    ASSERT_NE(grayscale, std::string::npos);
    EXPECT_EQ(Count(f, "    c0 = caGrayscale(c0);\n"), 1u);
    const std::size_t toneMap = f.find("    c0 = caToneMap(c0, uToneMapStrength);\n");
    const std::size_t pouli = f.find("    c0 = colorCorrectionMethodPouli(cOriginal, c0);\n");
    const std::size_t vignette = f.find("    c0 = caVignette(");
    ASSERT_NE(toneMap, std::string::npos);
    ASSERT_NE(pouli, std::string::npos);
    if (atEnd) {
      EXPECT_GT(grayscale, pouli);
      EXPECT_LT(grayscale, vignette);
    } else {
      EXPECT_LT(grayscale, toneMap);
    }
  }
}

// The three looks that read the luminance bring it and both curves it needs, on their own.
TEST_F(QVColorAdjustmentsProgramTest, LooksThatReadTheLuminance) {
  for (C::EToneMap look : {C::EToneMap::Gotham, C::EToneMap::Inkwell, C::EToneMap::Willow}) {
    auto& a = NewStage();
    a.stage.ToneMap = look;
    Generate(a);
    ASSERT_NE(a.slot.program, nullptr) << static_cast<int>(look);
    const std::string& f = Fragment();
    EXPECT_EQ(Count(f, "float rgbToNonlinearY(vec3"), 1u);
    EXPECT_EQ(Count(f, "float linearToNonlinearToneCurve(float"), 1u);
    EXPECT_EQ(Count(f, "vec3 nonlinearToLinearToneCurve(vec3"), 1u);
    EXPECT_EQ(Count(f, "uniform lowp sampler2D img2;"), 1u);
    EXPECT_TRUE(a.stage.UseImg2());
  }
}

// The photo filter's function goes into the program with the statement that calls it.
TEST_F(QVColorAdjustmentsProgramTest, PhotoFilterFunctionIsEmitted) {
  auto& a = NewStage();
  a.stage.PhotoFilterEnable = true;
  Generate(a);
  ASSERT_NE(a.slot.program, nullptr);
  EXPECT_EQ(Count(Fragment(), "vec3 caPhotoFilter(vec3 c0, float photoFilterStrength, vec3 photoFilterColor)"), 1u);
  EXPECT_EQ(Count(Fragment(), "caPhotoFilter(c0, uPhotoFilterStrength, uPhotoFilterColor.rgb);"), 1u);
}

TEST_F(QVColorAdjustmentsProgramTest, TransparentVignetteWritesAlphaOnly) {
  auto& a = NewStage();
  a.stage.VignetteEnable = true;
  a.stage.VignetteTransparentEnable = true;
  Generate(a);
  ASSERT_NE(a.slot.program, nullptr);
  EXPECT_EQ(Fragment().find("uVignetteColor"), std::string::npos);
  EXPECT_EQ(Count(Fragment(), "    a = caVignette(a, vTexture0, uVignetteRange, uVignetteTransform);\n"), 1u);
}

TEST_F(QVColorAdjustmentsProgramTest, FramebufferFetchReadsNoImage) {
  auto& a = NewStage();
  a.stage.Temperature = 0.3f;
  CLogCapture log;  // the device may not offer framebuffer fetch; the text is what is checked here
  Generate(a, sArguments{true});
  const std::string& f = Fragment();
  EXPECT_NE(f.find("#extension GL_EXT_shader_framebuffer_fetch : require"), std::string::npos);
  EXPECT_NE(f.find("    vec3 c0 = fragColor.rgb;\n"), std::string::npos);
  EXPECT_EQ(f.find("img0"), std::string::npos);
  EXPECT_EQ(f.find("vTexture0"), std::string::npos);
  EXPECT_EQ(Vertex().find("vTexture0"), std::string::npos);
  Retire(a);
  // With the vignette the coordinate is back, but still no img0.
  a.stage.VignetteEnable = true;
  Generate(a, sArguments{true});
  EXPECT_NE(Fragment().find("vTexture0"), std::string::npos);
  EXPECT_EQ(Fragment().find("img0"), std::string::npos);
}

TEST_F(QVColorAdjustmentsProgramTest, AnExistingProgramOnlyGetsItsUniforms) {
  auto& a = NewStage();
  a.stage.Exposure = 1.0f;
  Generate(a);
  ASSERT_NE(a.slot.program, nullptr);
  QV::Graphics::IShaderProgram* program = a.slot.program;
  a.stage.Exposure = -1.0f;
  a.stage.VignetteEnable = true;  // not compiled in; only the owner's retirement would change that
  Generate(a);
  EXPECT_EQ(a.slot.program, program);
  EXPECT_EQ(m_device->programsAsked, 1);
}

// A look whose image is missing is left out rather than read as black.
TEST_F(QVColorAdjustmentsProgramTest, AMissingLookIsLeftOut) {
  struct CEmpty final : IImageResourceLoader {
    QV::Foundation::CImage Image(std::string_view) override { return {}; }
  } empty;
  CImageResources::Loader(&empty);
  CLogCapture log;
  auto& alone = NewStage();
  alone.stage.ToneMap = C::EToneMap::Sparks;
  Generate(alone);
  EXPECT_EQ(alone.slot.program, nullptr);
  EXPECT_EQ(m_device->programsAsked, 0);
  EXPECT_GE(log.Count("the look is off"), 1);

  auto& withExposure = NewStage();
  withExposure.stage.ToneMap = C::EToneMap::Sparks;
  withExposure.stage.Exposure = 0.5f;
  Generate(withExposure);
  ASSERT_NE(withExposure.slot.program, nullptr);
  EXPECT_EQ(Fragment().find("img2"), std::string::npos);
  EXPECT_EQ(Fragment().find("caToneMap"), std::string::npos);
  EXPECT_FALSE(withExposure.stage.UseImg2());
}

// ---- Every combination of options compiles ---------------------------------------------------------------

// One option of the program and its values; level 0 is the default. counts: a level other than 0 puts a
// feature into the program by itself.
struct sFactor {
  const char* name;
  int levels;
  bool counts;
  std::function<void(C&, sArguments&, int)> apply;
};

std::vector<sFactor> Factors(bool framebufferFetch) {
  using E = C::EToneMap;
  std::vector<sFactor> factors = {
      {"colour space", 2, false, [](C&, sArguments& a, int l) { a.colorSpace = static_cast<EColorSpace>(l); }},
      {"illuminant", 2, false, [](C&, sArguments& a, int l) { a.illuminant = static_cast<EIlluminant>(1 - l); }},
      {"img0 precision", 3, false, [](C&, sArguments& a, int l) { a.img0 = static_cast<EShaderPrecision>(l); }},
      {"img1 precision", 3, false, [](C&, sArguments& a, int l) { a.img1 = static_cast<EShaderPrecision>(l); }},
      {"precision", 3, false, [](C&, sArguments& a, int l) { a.precision = static_cast<EShaderPrecision>(2 - l); }},
      {"varying limit", 2, false, [](C&, sArguments& a, int l) { a.varyingLimit = l == 0 ? 8 : 1; }},
      {"vignette", 2, true, [](C& c, sArguments&, int l) { c.VignetteEnable = l == 1; }},
      {"transparent", 2, false, [](C& c, sArguments&, int l) { c.VignetteTransparentEnable = l == 1; }},
      {"linear blending", 2, false, [](C& c, sArguments&, int l) { c.VignetteNonlinearBlendingEnable = l == 0; }},
      {"photo filter", 2, true, [](C& c, sArguments&, int l) { c.PhotoFilterEnable = l == 1; }},
      {"split", 2, true, [](C& c, sArguments&, int l) { c.SplitEnable = l == 1; }},
      {"shadows", 2, true, [](C& c, sArguments&, int l) { c.Shadows.strength = l == 1 ? 0.3f : 0.0f; }},
      {"highlights", 2, true, [](C& c, sArguments&, int l) { c.Highlights.strength = l == 1 ? 0.6f : 1.0f; }},
      {"black point", 2, true, [](C& c, sArguments&, int l) { c.BlackAndWhitePoint.x = l == 1 ? 0.1f : 0.0f; }},
      {"white point", 2, true, [](C& c, sArguments&, int l) { c.BlackAndWhitePoint.y = l == 1 ? 0.9f : 1.0f; }},
      {"tone map", 5, true,
       [](C& c, sArguments&, int l) {
         const E looks[] = {E::None, E::Gotham, E::Inkwell, E::Willow, E::Kelvin};
         c.ToneMap = looks[l];
       }},
      {"tone curve", 2, true, [](C& c, sArguments&, int l) { c.ToneCurveKestrinStrength = l == 1 ? 1.3f : 1.0f; }},
      {"Pouli", 2, true, [](C& c, sArguments&, int l) { c.PouliColorCorrectionEnable = l == 1; }},
      {"Pouli exponent", 2, false,
       [](C& c, sArguments&, int l) { c.PouliCCSaturationExponent = l == 1 ? 1.2f : 1.0f; }},
      {"grayscale", 2, true, [](C& c, sArguments&, int l) { c.GrayscaleEnable = l == 1; }},
      {"grayscale at end", 2, false, [](C& c, sArguments&, int l) { c.GrayscaleAtEndEnable = l == 1; }},
      {"pastel", 4, true, [](C& c, sArguments&, int l) { c.Pastel.Method = static_cast<EPastelMethod>(l); }},
      {"temperature", 2, true, [](C& c, sArguments&, int l) { c.Temperature = l == 1 ? -0.4f : 0.0f; }},
      {"exposure", 2, true, [](C& c, sArguments&, int l) { c.Exposure = l == 1 ? 0.5f : 0.0f; }},
      {"exponential brightness", 3, true,
       [](C& c, sArguments&, int l) { c.ExponentialBrightnessStrength = l == 0 ? 1.0f : l == 1 ? 0.7f : 1.3f; }},
      {"saturation", 2, true, [](C& c, sArguments&, int l) { c.SaturationStrength = l == 1 ? 1.4f : 1.0f; }},
      {"exponential saturation", 2, true,
       [](C& c, sArguments&, int l) { c.ExponentialSaturationStrength = l == 1 ? 0.6f : 1.0f; }},
      {"colour contrast", 2, true, [](C& c, sArguments&, int l) { c.ColorContrastStrength = l == 1 ? 1.2f : 1.0f; }},
      {"luminance contrast", 2, true,
       [](C& c, sArguments&, int l) { c.LuminanceContrastStrength = l == 1 ? 0.8f : 1.0f; }},
      {"vibrancy", 2, true, [](C& c, sArguments&, int l) { c.VibrancyStrength = l == 1 ? 0.4f : 0.0f; }},
      {"effect", 2, true, [](C& c, sArguments&, int l) { c.EffectStrength = l == 1 ? 0.7f : 1.0f; }},
      {"Yuan shadows", 3, true,
       [](C& c, sArguments&, int l) { c.YuanShadowsStrength = l == 0 ? 0.0f : l == 1 ? 0.5f : -0.5f; }},
      {"Yuan highlights", 3, true,
       [](C& c, sArguments&, int l) { c.YuanHighlightsStrength = l == 0 ? 0.0f : l == 1 ? 0.5f : -0.5f; }},
      {"hue offset", 2, true, [](C& c, sArguments&, int l) { c.HSVHueOffset = l == 1 ? 0.25f : 0.0f; }},
  };
  if (framebufferFetch)
    factors.push_back({"framebuffer fetch", 2, false, [](C&, sArguments& a, int l) { a.framebufferFetch = l == 1; }});
  return factors;
}

// Rows of levels in which every pair of levels of every two factors occurs at least once, built greedily:
// each row takes, factor by factor, the level that covers most pairs not yet covered (ties broken by a
// fixed-seed generator, so the rows are always the same).
std::vector<std::vector<int>> PairwiseRows(const std::vector<sFactor>& factors) {
  const std::size_t n = factors.size();
  // covered[i][j][a * levels_j + b]
  std::vector<std::vector<std::vector<bool>>> covered(n, std::vector<std::vector<bool>>(n));
  std::size_t missing = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      covered[i][j].assign(static_cast<std::size_t>(factors[i].levels * factors[j].levels), false);
      missing += covered[i][j].size();
    }
  std::mt19937 random(20240611u);
  std::vector<std::vector<int>> rows;
  while (missing > 0) {
    std::vector<int> row(n, -1);
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t k : order) {
      int best = 0;
      int bestGain = -1;
      const int start = static_cast<int>(random() % static_cast<unsigned>(factors[k].levels));
      for (int step = 0; step < factors[k].levels; ++step) {
        const int level = (start + step) % factors[k].levels;
        int gain = 0;
        for (std::size_t other = 0; other < n; ++other) {
          if (other == k || row[other] < 0) continue;
          const std::size_t i = std::min(k, other);
          const std::size_t j = std::max(k, other);
          const int li = i == k ? level : row[i];
          const int lj = j == k ? level : row[j];
          if (!covered[i][j][static_cast<std::size_t>(li * factors[j].levels + lj)]) ++gain;
        }
        if (gain > bestGain) {
          bestGain = gain;
          best = level;
        }
      }
      row[k] = best;
    }
    std::size_t gained = 0;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) {
        std::vector<bool>& cells = covered[i][j];
        const auto index = static_cast<std::size_t>(row[i] * factors[j].levels + row[j]);
        if (!cells[index]) {
          cells[index] = true;
          ++gained;
        }
      }
    missing -= gained;
    rows.push_back(row);
    if (rows.size() > 500) break;  // never reached; keeps a mistake from looping
  }
  return rows;
}

TEST_F(QVColorAdjustmentsProgramTest, EveryPairOfOptionsCompiles) {
  // Framebuffer fetch joins the sweep only where the device offers it; its text is checked above.
  bool fetch = false;
  {
    CLogCapture quiet;
    auto& probe = NewStage();
    probe.stage.Temperature = 0.2f;
    Generate(probe, sArguments{true});
    fetch = probe.slot.program != nullptr;
  }
  const std::vector<sFactor> factors = Factors(fetch);
  const std::vector<std::vector<int>> rows = PairwiseRows(factors);
  ASSERT_LE(rows.size(), 500u);
  // All on, and all at their highest levels, besides the pairs.
  std::vector<std::vector<int>> all = rows;
  all.push_back(std::vector<int>(factors.size(), 1));
  std::vector<int> highest;
  for (const sFactor& factor : factors) highest.push_back(factor.levels - 1);
  all.push_back(highest);

  for (const std::vector<int>& row : all) {
    auto& a = NewStage();
    sArguments arguments;
    bool feature = false;
    std::string description;
    for (std::size_t k = 0; k < factors.size(); ++k) {
      factors[k].apply(a.stage, arguments, row[k]);
      feature = feature || (factors[k].counts && row[k] != 0);
      if (row[k] != 0) description += std::string(factors[k].name) + "=" + std::to_string(row[k]) + " ";
    }
    if (a.stage.Pastel.Method != EPastelMethod::None) a.stage.Pastel.Strength = 0.5f;
    CLogCapture log;
    Generate(a, arguments);
    if (!feature) {
      EXPECT_EQ(a.slot.program, nullptr) << description;
      continue;
    }
    EXPECT_NE(a.slot.program, nullptr) << description << "\n" << (log.Lines().empty() ? "" : log.Lines().front());
    Retire(a);
    a.stage.ToneMapTexture(nullptr);
  }
  RecordProperty("configurations", static_cast<int>(all.size()));
}

}  // namespace QVColorAdjustmentsProgramTests
}  // namespace QV::Shaders
