#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"
#include "shaders/stylize/tests/SubTileModel.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using QV::Math::CVector4;
using namespace Testing;

struct DryBrush {
  EDryBrushBlendMode mode = EDryBrushBlendMode::Multiply;
  float subTiles = 2.0f;
  bool useAlpha = false;
  bool keepAlpha = false;
  ESubTilesScaleMethod scale = ESubTilesScaleMethod::None;
  int orientation = 1;
  bool centerScale = false;
  ESubTilesAlphaMethod alpha = ESubTilesAlphaMethod::MaxNorm;
  float exponent = 1.0f;
  int limit = 8;
  bool half = true;

  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreateDryDabworkShader(slot, mode, subTiles, useAlpha, keepAlpha, scale, orientation, centerScale,
                                            alpha, exponent, limit, EShaderPrecision::Highp, half);
  }
};

// ---- Texts and refusals

class CShaderProgramsDryBrushText : public ProgramTextTest {};

TEST_F(CShaderProgramsDryBrushText, EveryModeAndVariantCompiles) {
  for (int mode = 0; mode <= 4; ++mode) {
    for (int variant = 0; variant < 3; ++variant) {
      for (int method = 0; method < 4; ++method) {
        DryBrush d;
        d.mode = static_cast<EDryBrushBlendMode>(mode);
        d.useAlpha = variant > 0;
        d.keepAlpha = variant > 1;
        d.scale = static_cast<ESubTilesScaleMethod>(method);
        d.alpha = static_cast<ESubTilesAlphaMethod>((method + mode) % 4);
        d.orientation = method % 2;
        d.centerScale = variant == 1;
        d.half = method < 2;
        d.subTiles = method == 0 ? 1.0f : 3.0f;
        d.exponent = variant == 2 ? 2.0f : 1.0f;
        EXPECT_NE(Make(d), nullptr) << "mode " << mode << " variant " << variant << " method " << method << "\n"
                                    << Fragment();
      }
    }
  }
}

TEST_F(CShaderProgramsDryBrushText, DeclarationsFollowTheMode) {
  struct Case {
    EDryBrushBlendMode mode;
    bool constantColor;
    bool secondImage;
    const char* brush;
  };
  const Case cases[] = {
      {EDryBrushBlendMode::Multiply, true, false, "    brush *= uStrength;\n"},
      {EDryBrushBlendMode::InverseStrength, true, false, "    brush = 1.0 - (uStrength * (1.0 - brush));\n"},
      {EDryBrushBlendMode::Inverse, true, false, "    brush = (uStrength * (1.0 - brush));\n"},
      {EDryBrushBlendMode::SecondImage, false, true, "    c.rgb = (brush * c.rgb) + ((1.0 - brush) * s);\n"},
      {EDryBrushBlendMode::ColorBurn, false, false, "    vec3 brush = texture(img1, flowFieldAlignedTexCoord0).rgb;\n"},
  };
  for (const Case& c : cases) {
    DryBrush d;
    d.mode = c.mode;
    d.exponent = 2.0f;
    ASSERT_NE(Make(d), nullptr);
    const std::string& f = Fragment();
    EXPECT_EQ(Contains(f, "uniform vec4 uConstantColor;\n"), c.constantColor) << f;
    EXPECT_EQ(Contains(f, "uniform lowp sampler2D img3;\n"), c.secondImage) << f;
    EXPECT_TRUE(Contains(f, c.brush)) << f;
    // The colour-burn mode ignores the exponent.
    EXPECT_EQ(Contains(f, "    alpha = pow(alpha, 2.0);\n"), c.mode != EDryBrushBlendMode::ColorBurn) << f;
    EXPECT_TRUE(Contains(f, "    vec2 minorEigenvector = readMinorEigenvector(img0, vTexture0);\n"));
    EXPECT_TRUE(Contains(Vertex(), "    vTexture1 = (uDabworkScale * vTexture0) + uDabworkTranslate;\n")) << Vertex();
  }
}

TEST_F(CShaderProgramsDryBrushText, OutputsOfTheAlphaVariants) {
  struct Case {
    bool useAlpha;
    bool keepAlpha;
    const char* output;
  };
  const Case cases[] = {{false, false, "    fragColor = vec4(c, 1.0);\n"},
                        {false, true, "    fragColor = vec4(c, 1.0);\n"},
                        {true, false, "    fragColor = vec4(c.rgb, brush * c.a);\n"},
                        {true, true, "    fragColor = vec4(c.rgb, c.a);\n"}};
  for (const Case& c : cases) {
    DryBrush d;
    d.useAlpha = c.useAlpha;
    d.keepAlpha = c.keepAlpha;
    d.centerScale = true;
    ASSERT_NE(Make(d), nullptr);
    EXPECT_TRUE(Contains(Fragment(), c.output)) << Fragment();
    EXPECT_TRUE(Contains(Fragment(), c.useAlpha ? "    vec4 c = texture(img2, vTexture0);\n"
                                                : "    vec3 c = texture(img2, vTexture0).rgb;\n"));
  }
  EXPECT_TRUE(Contains(Vertex(), "    vec2 translateToCenter = vec2(0.5) - (0.5 * uDabworkScale);\n"));
  EXPECT_TRUE(
      Contains(Vertex(), "    vTexture1 = (uDabworkScale * vTexture0) + translateToCenter + uDabworkTranslate;\n"));
}

TEST_F(CShaderProgramsDryBrushText, InvalidParametersAreRefused) {
  struct Case {
    const char* what;
    DryBrush d;
  };
  std::vector<Case> cases(6);
  cases[0] = {"mode", {}};
  cases[0].d.mode = static_cast<EDryBrushBlendMode>(5);
  cases[1] = {"limit", {}};
  cases[1].d.limit = 1;
  cases[2] = {"no sub-tiles", {}};
  cases[2].d.subTiles = 0.0f;
  cases[3] = {"NaN sub-tiles", {}};
  cases[3].d.subTiles = std::numeric_limits<float>::quiet_NaN();
  cases[4] = {"scale method", {}};
  cases[4].d.scale = static_cast<ESubTilesScaleMethod>(4);
  cases[5] = {"alpha method", {}};
  cases[5].d.alpha = static_cast<ESubTilesAlphaMethod>(-1);
  for (const Case& c : cases) {
    CLogCapture log;
    const int asked = m_device->ProgramsAsked();
    EXPECT_EQ(Make(c.d), nullptr) << c.what;
    EXPECT_EQ(m_device->ProgramsAsked(), asked) << c.what;
    EXPECT_EQ(log.Count("CreateDryDabworkShader"), 1) << c.what;
  }

  // A filled slot is left as it is.
  ExpectFilledSlotKept(DryBrush());
}

// ---- On the device

class CShaderProgramsDryBrushPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 16;
};

TEST_F(CShaderProgramsDryBrushPixels, StrokesFollowTheFlowField) {
  // Flow along x in the left half, along y in the right half.
  ITexture2D* tensor = SplitFlowTensor(kSize);
  ITexture2D* strokes = StripedStrokes();
  ITexture2D* white = Texture8(kSize, kSize, [](int, int) { return Rgba{1, 1, 1, 1}; });
  ITexture2D* output = Blank8(kSize, kSize);

  // One sub-tile over the image; the neighbours sample whole periods away, so the stroke stands alone.
  DryBrush d;
  d.subTiles = 1.0f;
  IShaderProgram* program = Make(d);
  ASSERT_NE(program, nullptr);
  // Towards black: the output is the stroke weight itself.
  program->Uniform4f("uConstantColor", CVector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
  Draw(program, output, {tensor, strokes, white}, {NearestClamp(), Sampling(false, true), NearestClamp()});
  const std::vector<Rgba> result = Read(output, false);

  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float expected = SplitFlowStripe(x, y, kSize);
      EXPECT_NEAR(result[y * kSize + x][0], expected, 1.0 / 255.0) << x << ", " << y;
    }
  }
  // So every row of the left half is one colour and every column of the right half too, and both vary
  // across the flow.
  EXPECT_NE(result[0][0], result[2 * kSize][0]);
  EXPECT_NE(result[kSize - 1][0], result[kSize - 3][0]);
}

// The whole program against the model: flows at varied angles, two sub-tiles, every mode.
TEST_F(CShaderProgramsDryBrushPixels, MatchesTheModelInEveryMode) {
  const auto flowAt = [](int x, int y) {
    const double angle = 0.45 + 0.035 * x + 0.02 * y;  // 26 to 64 degrees, and mirrored below
    const double sx = (x + y) % 3 == 0 ? -1.0 : 1.0;
    return TensorForFlow(static_cast<float>(sx * std::cos(angle)), static_cast<float>(std::sin(angle)));
  };
  const auto strokeAt = [](int x, int y) {
    return Rgba{0.2f + 0.1f * static_cast<float>((3 * x + 5 * y) % 8), 0.25f + 0.09f * static_cast<float>((x * y) % 8),
                0.3f + 0.08f * static_cast<float>((x + 2 * y) % 8), 1.0f};
  };
  const auto imageAt = [](int x, int y) {
    return Rgba{static_cast<float>(x) / 15.0f, static_cast<float>(y) / 15.0f, 0.5f, 0.25f + 0.05f * (x % 4)};
  };
  const auto secondAt = [](int x, int y) { return Rgba{0.9f, 0.1f * (y % 10), 0.05f * (x % 20), 1.0f}; };
  ITexture2D* tensor = TextureHalf(kSize, kSize, flowAt);
  ITexture2D* strokes = Texture8(8, 8, strokeAt);
  ITexture2D* image = Texture8(kSize, kSize, imageAt);
  ITexture2D* second = Texture8(kSize, kSize, secondAt);
  ITexture2D* output = Blank8(kSize, kSize);

  RepeatingTexture strokeModel{8, 8, {}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Rgba v = strokeAt(x, y);
      strokeModel.texels.push_back({Stored8(v[0]), Stored8(v[1]), Stored8(v[2]), 1.0});
    }
  const auto stored = [](float v) { return Stored8(v); };

  struct Case {
    EDryBrushBlendMode mode;
    ESubTilesScaleMethod scale;
    ESubTilesAlphaMethod alpha;
    int orientation;
    bool half;
    float exponent;
    float strength;
    bool useAlpha;
    bool keepAlpha;
  };
  const Case cases[] = {
      {EDryBrushBlendMode::Multiply, ESubTilesScaleMethod::None, ESubTilesAlphaMethod::MaxNorm, 1, true, 1.0f, 1.5f,
       false, false},
      {EDryBrushBlendMode::InverseStrength, ESubTilesScaleMethod::SumOfComponents, ESubTilesAlphaMethod::Distances, 0,
       false, 2.0f, 0.7f, true, false},
      {EDryBrushBlendMode::Inverse, ESubTilesScaleMethod::MinimumComponent, ESubTilesAlphaMethod::HalfMaxNorm, 1, false,
       1.0f, 0.6f, true, true},
      {EDryBrushBlendMode::SecondImage, ESubTilesScaleMethod::SubTilesOverMinimumComponent,
       ESubTilesAlphaMethod::DirectDistances, 0, true, 0.5f, 1.0f, false, false},
      {EDryBrushBlendMode::ColorBurn, ESubTilesScaleMethod::SumOfComponents, ESubTilesAlphaMethod::MaxNorm, 1, true,
       3.0f, 1.2f, true, true},
      // Strength 0: mode 1 passes the image, mode 2 gives the constant colour.
      {EDryBrushBlendMode::InverseStrength, ESubTilesScaleMethod::None, ESubTilesAlphaMethod::MaxNorm, 1, true, 1.0f,
       0.0f, false, false},
      {EDryBrushBlendMode::Inverse, ESubTilesScaleMethod::None, ESubTilesAlphaMethod::MaxNorm, 1, true, 1.0f, 0.0f,
       false, false},
  };
  const CVector4<float> constant(0.1f, 0.4f, 0.7f, 1.0f);
  for (const Case& c : cases) {
    DryBrush d;
    d.mode = c.mode;
    d.scale = c.scale;
    d.alpha = c.alpha;
    d.orientation = c.orientation;
    d.half = c.half;
    d.exponent = c.exponent;
    d.useAlpha = c.useAlpha;
    d.keepAlpha = c.keepAlpha;
    IShaderProgram* program = Make(d);
    ASSERT_NE(program, nullptr);
    program->Uniform1f("uStrength", c.strength);
    program->Uniform4f("uConstantColor", constant);
    Draw(program, output, {tensor, strokes, image, second},
         {NearestClamp(), Sampling(false, true), NearestClamp(), NearestClamp()});
    const std::vector<Rgba> result = Read(output, false);

    const bool burn = c.mode == EDryBrushBlendMode::ColorBurn;
    const SubTileModel model{2.0, c.scale, c.orientation, c.half, c.alpha, burn ? 1.0 : c.exponent};
    int compared = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const Rgba t = flowAt(x, y);
        const Vec2 flow =
            MinorEigenvector(HalfValue(HalfBits(t[0])), HalfValue(HalfBits(t[1])), HalfValue(HalfBits(t[2])));
        const SubTilePoint p = model.At({(x + 0.5) / kSize, (y + 0.5) / kSize}, flow);
        if (strokeModel.NearEdge(p.coordinate0, 0.02) || strokeModel.NearEdge(p.coordinate1, 0.02)) continue;
        ++compared;
        const auto& s0 = strokeModel.At(p.coordinate0);
        const auto& s1 = strokeModel.At(p.coordinate1);
        const Rgba im = imageAt(x, y);
        const Rgba sec = secondAt(x, y);
        double out[4] = {stored(im[0]), stored(im[1]), stored(im[2]), c.useAlpha ? stored(im[3]) : 1.0};
        double weight = 0.0;
        if (!burn) {
          double b = (1.0 - p.alpha) * s0[0] + p.alpha * 0.5 * (s0[0] + s1[0]);
          if (c.mode == EDryBrushBlendMode::Multiply) b = c.strength * b;
          if (c.mode == EDryBrushBlendMode::Inverse) b = c.strength * (1.0 - b);
          if (c.mode == EDryBrushBlendMode::InverseStrength || c.mode == EDryBrushBlendMode::SecondImage)
            b = 1.0 - c.strength * (1.0 - b);
          b = std::clamp(b, 0.0, 1.0);
          const double toward[3] = {c.mode == EDryBrushBlendMode::SecondImage ? stored(sec[0]) : constant.x,
                                    c.mode == EDryBrushBlendMode::SecondImage ? stored(sec[1]) : constant.y,
                                    c.mode == EDryBrushBlendMode::SecondImage ? stored(sec[2]) : constant.z};
          for (int i = 0; i < 3; ++i) out[i] = b * out[i] + (1.0 - b) * toward[i];
          weight = b;
        } else {
          double b[3];
          for (int i = 0; i < 3; ++i) b[i] = c.strength * ((1.0 - p.alpha) * s0[i] + p.alpha * 0.5 * (s0[i] + s1[i]));
          for (int i = 0; i < 3; ++i) out[i] = std::max(1.0 - (1.0 - out[i]) / b[i], 0.0);
          weight = b[0];
        }
        if (c.useAlpha && !c.keepAlpha) out[3] = weight * out[3];
        for (int i = 0; i < 4; ++i)
          EXPECT_NEAR(result[y * kSize + x][i], std::clamp(out[i], 0.0, 1.0), 2.5 / 255.0)
              << "mode " << static_cast<int>(c.mode) << " at " << x << ", " << y << " channel " << i;
      }
    }
    EXPECT_GT(compared, kSize * kSize / 2) << "too few pixels away from texel edges";
  }
}

TEST_F(CShaderProgramsDryBrushPixels, FlowAlongAnAxisStaysFinite) {
  // Scale methods 2 and 3 divide by the smaller flow component, zero here.
  ITexture2D* tensor = TextureHalf(
      kSize, kSize, [](int x, int y) { return (x + y) % 2 == 0 ? TensorForFlow(1, 0) : TensorForFlow(0, 1); });
  ITexture2D* strokes = Texture8(8, 8, [](int x, int y) { return Rgba{(x + y) % 2 ? 0.9f : 0.3f, 0, 0, 1}; });
  ITexture2D* image = Texture8(kSize, kSize, [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1.0f}; });
  ITexture2D* output = BlankHalf(kSize, kSize);
  for (ESubTilesScaleMethod scale :
       {ESubTilesScaleMethod::MinimumComponent, ESubTilesScaleMethod::SubTilesOverMinimumComponent}) {
    DryBrush d;
    d.scale = scale;
    d.useAlpha = true;
    IShaderProgram* program = Make(d);
    ASSERT_NE(program, nullptr);
    Draw(program, output, {tensor, strokes, image}, {NearestClamp(), Sampling(false, true), NearestClamp()});
    for (const Rgba& texel : Read(output, true))
      for (float v : texel) {
        EXPECT_TRUE(std::isfinite(v)) << static_cast<int>(scale);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
      }
  }
}

}  // namespace
}  // namespace QV::Shaders
