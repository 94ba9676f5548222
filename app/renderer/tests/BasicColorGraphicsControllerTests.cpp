// The basic colour stage and the tone-curve controller behind its lookup texture: construction, the codings
// of the controls, program retirement by the structural switches, what the pass draws against a CPU
// reference, and the tone curves themselves.
//
// The stage's program never reads the destination (its fragment header asks for no framebuffer fetch), so
// the one draw path below is the only one, whatever the device reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/renderer/BasicColorGraphicsController.h"
#include "app/renderer/ToneCurveGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"

struct BasicColorGraphicsControllerTestAccess {
  using S = BasicColorGraphicsController;
  static QV::Graphics::IShaderProgram* Program(const S& s) { return s.m_program; }
  static QV::Graphics::ITexture2D* ToneCurveTexture(const S& s) { return s.m_toneCurveTexture; }
  static bool NeedsRebuild(const S& s) { return s.m_needsRebuild; }
  static bool& Enabled(S& s) { return s.m_enabled; }
  static QV::Graphics::IVertexArrayObject* VertexArray(const S& s) { return s.m_vertexArray; }
  static const double& Contrast(const S& s) { return s.m_contrast; }
  static const double& Brightness(const S& s) { return s.m_brightness; }
  static const double& Saturation(const S& s) { return s.m_saturation; }
  static const double& Vibrance(const S& s) { return s.m_vibrance; }
  static const double& Shadows(const S& s) { return s.m_shadows; }
  static const double& Highlights(const S& s) { return s.m_highlights; }
  static const double& Exposure(const S& s) { return s.m_exposure; }
  static const double& Temperature(const S& s) { return s.m_temperature; }
  static const double& HueShift(const S& s) { return s.m_hueShift; }
};

struct ToneCurveGraphicsControllerTestAccess {
  // A controller as the shared one starts, apart from it.
  static std::unique_ptr<ToneCurveGraphicsController> Fresh() {
    return std::unique_ptr<ToneCurveGraphicsController>(new ToneCurveGraphicsController());
  }
};

namespace BasicColorGraphicsControllerTests {

using QV::Foundation::CColor;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using QV::Math::CVector4;
using renderer_testing::PendingUniform;
using A = BasicColorGraphicsControllerTestAccess;
using Stage = BasicColorGraphicsController;
using Point = ToneCurveGraphicsController::Point;
using Pixel = std::array<int, 4>;

constexpr double kTwoPi = double(6.2831855f);

const std::vector<Point> kIdentity = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}};

void ResetToneCurves() {
  ToneCurveGraphicsController& curves = ToneCurveGraphicsController::sharedInstance();
  curves.setRedControlPoints(kIdentity);
  curves.setGreenControlPoints(kIdentity);
  curves.setBlueControlPoints(kIdentity);
}

::testing::AssertionResult SamePoints(const std::vector<Point>& actual, const std::vector<Point>& expected) {
  bool same = actual.size() == expected.size();
  for (std::size_t i = 0; same && i < actual.size(); ++i)
    same = actual[i].x == expected[i].x && actual[i].y == expected[i].y;
  if (same) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "points";
  for (const Point& p : actual) failure << " (" << p.x << ", " << p.y << ")";
  failure << ", wanted";
  for (const Point& p : expected) failure << " (" << p.x << ", " << p.y << ")";
  return failure;
}

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "rgba(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3] << "), wanted rgba("
             << expected[0] << ", " << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
  return ::testing::AssertionSuccess();
}

int ToByte(double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

// ---- What the pass should draw, computed on the CPU from the settings as unit values.

struct sToneCoordinate {
  void (Stage::*setter)(float);
  float value;
};

struct sSettings {
  double contrast = 0.5, brightness = 0.5, saturation = 0.5, vibrance = 0.5, shadows = 0.5, highlights = 0.5,
         exposure = 0.5, temperature = 0.5, hue = 0.0;
  bool temperatureOn = true, hueOn = false, toneCurveOn = false;
  std::vector<sToneCoordinate> tone = {};
};

void Apply(Stage& stage, const sSettings& s) {
  stage.SetTemperatureEnabled(s.temperatureOn);
  stage.SetHueShiftEnabled(s.hueOn);
  stage.SetToneCurveEnabled(s.toneCurveOn);
  stage.SetContrast(s.contrast);
  stage.SetBrightness(s.brightness);
  stage.SetSaturation(s.saturation);
  stage.SetVibrance(s.vibrance);
  stage.SetShadows(s.shadows);
  stage.SetHighlights(s.highlights);
  stage.SetExposure(s.exposure);
  stage.SetTemperature(s.temperature);
  stage.SetHueShift(s.hue);
  for (const sToneCoordinate& t : s.tone) (stage.*t.setter)(t.value);
}

// The shadows-and-highlights curve of the luminance; so and ho are (strength, offset).
double ShadowsHighlights(double x, CVector2<float> so, CVector2<float> ho) {
  double S, H;
  if (so.x >= 0.0f) {
    const double k = std::pow(std::max(x, 0.0), 1.0 / (so.x + 1.0));
    S = std::clamp(k * (1.0 - 0.76 * k) - x, 0.0, 1.0);
  } else {
    const double q = std::max(1.0 - x - so.y, 0.0), k = std::pow(q, 1.0 / (1.0 - so.x));
    S = std::clamp(q - k * (1.0 - 0.76 * k), -1.0, 0.0);
  }
  if (ho.x <= 0.0f) {
    const double q = std::max(1.0 - x, 0.0), k = std::pow(q, 1.0 / (1.0 - ho.x));
    H = std::clamp(q - k * (1.0 - 0.76 * k), -1.0, 0.0);
  } else {
    const double q = std::max(x - ho.y, 0.0), k = std::pow(q, 1.0 / (ho.x + 1.0));
    H = std::clamp(k * (1.0 - 0.76 * k) - q, 0.0, 1.0);
  }
  return x + S + H;
}

// A linear, clamped read of one channel (0 red, 1 green, 2 blue) of the 256-entry lookup at coordinate u;
// the table's entries are blue, green, red, alpha.
double Lookup(const std::array<std::uint8_t, 1024>& table, int channel, double u) {
  const double s = std::clamp(u, 0.0, 1.0) * 256.0 - 0.5;
  const double f0 = std::floor(s);
  const int i0 = std::clamp(int(f0), 0, 255), i1 = std::clamp(int(f0) + 1, 0, 255);
  const double w = s - f0;
  const int byte = 2 - channel;
  return ((1.0 - w) * table[std::size_t(4 * i0 + byte)] + w * table[std::size_t(4 * i1 + byte)]) / 255.0;
}

using Vec3 = CColor::Vec3;

Pixel Reference(const Pixel& in, const sSettings& s, const std::array<std::uint8_t, 1024>& toneTexels,
                CVector2<float> shadowsSO, CVector2<float> highlightsSO) {
  double c[3] = {in[0] / 255.0, in[1] / 255.0, in[2] / 255.0};
  const double L = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  if (s.toneCurveOn)
    for (int i = 0; i < 3; ++i) c[i] = Lookup(toneTexels, i, c[i]);
  if (s.hueOn) {
    Vec3 yiq;
    CColor::RGBToYIQ(Vec3(float(c[0]), float(c[1]), float(c[2])), yiq);
    const double hue = std::atan2(yiq.z, yiq.y) - s.hue * kTwoPi;
    const double chroma = std::hypot(yiq.y, yiq.z);
    Vec3 rgb;
    CColor::YIQToRGB(Vec3(yiq.x, float(chroma * std::cos(hue)), float(chroma * std::sin(hue))), rgb);
    c[0] = rgb.x, c[1] = rgb.y, c[2] = rgb.z;
  }
  if (s.temperatureOn) {
    Vec3 yiq;
    CColor::RGBToYIQ(Vec3(float(c[0]), float(c[1]), float(c[2])), yiq);
    yiq.z = std::clamp(yiq.z, -0.5226f, 0.5226f);
    Vec3 rgb;
    CColor::YIQToRGB(yiq, rgb);
    const double warm[3] = {0.93, 0.54, 0.0}, rgbs[3] = {rgb.x, rgb.y, rgb.z};
    const double t = 2.0 * s.temperature - 1.0;
    for (int i = 0; i < 3; ++i) {
      const double processed =
          rgbs[i] < 0.5 ? 2.0 * rgbs[i] * warm[i] : 1.0 - 2.0 * (1.0 - rgbs[i]) * (1.0 - warm[i]);
      c[i] = rgbs[i] + (processed - rgbs[i]) * t;
    }
  }
  const double ratio = ShadowsHighlights(L, shadowsSO, highlightsSO) / std::max(L, 0.001);
  for (double& v : c) v = std::clamp(ratio * v, 0.0, 1.0) * std::exp2(4.0 * s.exposure - 2.0);
  const double brightness = s.brightness + 0.5;
  if (brightness <= 1.0) {
    for (double& v : c) v *= brightness;
  } else {
    const double value = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    const double scale = std::pow(value, 1.0 / (2.0 * brightness - 1.0 + 0.001)) / std::max(value, 0.003);
    for (double& v : c) v *= scale;
  }
  const double gray = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  for (double& v : c) v = gray + (v - gray) * (2.0 * s.saturation);
  for (double& v : c) v = 0.5 + (v - 0.5) * (s.contrast + 0.5);
  const double average = (c[0] + c[1] + c[2]) / 3.0;
  const double maxComponent = std::max({c[0], c[1], c[2]});
  const double amount = (maxComponent - average) * (-(2.0 * s.vibrance - 1.0) * 3.0);
  for (double& v : c) v = v + (maxComponent - v) * amount;
  return {ToByte(c[0]), ToByte(c[1]), ToByte(c[2]), in[3]};
}

// 16 colours: primaries, greys, dark and bright mixes, with alphas from 0 to 255.
const std::vector<Pixel> kInput = {
    {255, 0, 0, 255},    {0, 255, 0, 200},     {0, 0, 255, 128},     {255, 255, 255, 255},
    {0, 0, 0, 255},      {128, 128, 128, 64},  {64, 32, 16, 255},    {200, 150, 100, 0},
    {30, 90, 180, 255},  {250, 240, 10, 255},  {12, 200, 160, 37},   {100, 20, 140, 255},
    {180, 180, 40, 255}, {90, 60, 60, 255},    {230, 120, 200, 180}, {20, 20, 30, 255},
};

class BasicColorTest : public renderer_testing::DrawingControllerTest {
protected:
  void SetUp() override {
    DrawingControllerTest::SetUp();
    if (HasFatalFailure()) return;
    ResetToneCurves();
  }
  void TearDown() override {
    ResetToneCurves();
    DrawingControllerTest::TearDown();
  }

  Stage& TheStage() { return *m_controller->BasicColorController(); }



  // Draws kInput (4 x 4) through the stage; the target starts as a pattern the pass must replace.
  std::vector<Pixel> RenderInput(bool* drew = nullptr) {
    ITexture2D* source = Texture(4, 4, kInput);
    ITexture2D* target = Texture(4, 4, std::vector<Pixel>(16, Pixel{7, 77, 177, 17}));
    const bool result = TheStage().Render(m_device, CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f), source, target);
    if (drew != nullptr) *drew = result;
    EXPECT_TRUE(result);
    return Read(target);
  }
};

// ---- Construction

TEST_F(BasicColorTest, ConstructionStartsNeutralAndRegisters) {
  Stage& stage = TheStage();
  EXPECT_EQ(Stage::Instance(), &stage);
  for (double value : {stage.GetContrast(), stage.GetBrightness(), stage.GetSaturation(), stage.GetVibrance(),
                       stage.GetShadows(), stage.GetHighlights(), stage.GetExposure(), stage.GetTemperature()})
    EXPECT_EQ(value, 0.5);
  EXPECT_EQ(stage.GetHueShift(), 0.0);
  // The members in their real ranges.
  EXPECT_EQ(A::Contrast(stage), 1.0);
  EXPECT_EQ(A::Brightness(stage), 1.0);
  EXPECT_EQ(A::Saturation(stage), 1.0);
  EXPECT_EQ(A::Vibrance(stage), 0.0);
  EXPECT_EQ(A::Shadows(stage), 0.0);
  EXPECT_EQ(A::Highlights(stage), 0.0);
  EXPECT_EQ(A::Exposure(stage), 0.0);
  EXPECT_EQ(A::Temperature(stage), 0.0);
  EXPECT_EQ(A::HueShift(stage), 0.0);
  EXPECT_TRUE(stage.TemperatureEnabled());
  EXPECT_FALSE(stage.HueShiftEnabled());
  EXPECT_FALSE(stage.ToneCurveEnabled());
  // The tone-curve middle points start at the centre, not at whatever memory held.
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_EQ(stage.ToneCurveX(channel), 0.5f) << channel;
    EXPECT_EQ(stage.ToneCurveY(channel), 0.5f) << channel;
  }
  EXPECT_EQ(stage.ToneCurveX(3), 0.0f);
  EXPECT_EQ(stage.ToneCurveY(-1), 0.0f);
  EXPECT_EQ(A::Program(stage), nullptr);
  EXPECT_EQ(A::ToneCurveTexture(stage), nullptr);
  EXPECT_FALSE(A::NeedsRebuild(stage));
  EXPECT_TRUE(A::Enabled(stage));
}

TEST_F(BasicColorTest, ANewStageTakesOverTheInstanceAndItsDestructionReleasesWhatItMade) {
  CLogCapture log;
  auto* stage = new Stage(m_quad);
  EXPECT_EQ(Stage::Instance(), stage);
  EXPECT_EQ(A::VertexArray(*stage), m_quad);
  stage->CreateTextures();
  stage->CreateProgram();
  ASSERT_NE(A::Program(*stage), nullptr);
  ASSERT_NE(A::ToneCurveTexture(*stage), nullptr);
  delete stage;
  EXPECT_EQ(Stage::Instance(), nullptr);
  EXPECT_EQ(log.Count("leak"), 0);
}

// ---- Codings

using Setter = void (Stage::*)(double);
using Getter = double (Stage::*)() const;
using Member = const double& (*)(const Stage&);

struct sCoding {
  const char* control;
  Setter set;
  Getter get;
  Member member;
  double unit;
  double encoded;
  const char* uniform;  // a float uniform, or the vec2 whose x is the strength
  bool vec2;
};

TEST_F(BasicColorTest, SettersEncodeGettersDecodeAndUniformsFollow) {
  Stage& stage = TheStage();
  stage.SetHueShiftEnabled(true);
  stage.CreateProgram();
  IShaderProgram* program = A::Program(stage);
  ASSERT_NE(program, nullptr);
  const sCoding codings[] = {
      {"contrast", &Stage::SetContrast, &Stage::GetContrast, A::Contrast, 0.0, 0.5, "uContrast", false},
      {"contrast", &Stage::SetContrast, &Stage::GetContrast, A::Contrast, 1.0, 1.5, "uContrast", false},
      {"saturation", &Stage::SetSaturation, &Stage::GetSaturation, A::Saturation, 0.25, 0.5, "uSaturation", false},
      {"saturation", &Stage::SetSaturation, &Stage::GetSaturation, A::Saturation, 1.0, 2.0, "uSaturation", false},
      {"vibrance", &Stage::SetVibrance, &Stage::GetVibrance, A::Vibrance, 0.0, -1.0, "uVibrance", false},
      {"vibrance", &Stage::SetVibrance, &Stage::GetVibrance, A::Vibrance, 0.75, 0.5, "uVibrance", false},
      {"shadows", &Stage::SetShadows, &Stage::GetShadows, A::Shadows, 0.8, 0.6, "uGPUImageShadowsStrengthAndOffset",
       true},
      {"shadows", &Stage::SetShadows, &Stage::GetShadows, A::Shadows, 0.0, -1.0, "uGPUImageShadowsStrengthAndOffset",
       true},
      {"highlights", &Stage::SetHighlights, &Stage::GetHighlights, A::Highlights, 1.0, 1.0,
       "uGPUImageHighlightsStrengthAndOffset", true},
      {"highlights", &Stage::SetHighlights, &Stage::GetHighlights, A::Highlights, 0.3, -0.4,
       "uGPUImageHighlightsStrengthAndOffset", true},
      {"exposure", &Stage::SetExposure, &Stage::GetExposure, A::Exposure, 0.0, -2.0, "uExposure", false},
      {"exposure", &Stage::SetExposure, &Stage::GetExposure, A::Exposure, 0.75, 1.0, "uExposure", false},
      {"temperature", &Stage::SetTemperature, &Stage::GetTemperature, A::Temperature, 1.0, 1.0, "uTemperature",
       false},
      {"temperature", &Stage::SetTemperature, &Stage::GetTemperature, A::Temperature, 0.1, -0.8, "uTemperature",
       false},
      {"hue", &Stage::SetHueShift, &Stage::GetHueShift, A::HueShift, 0.25, 0.25 * kTwoPi, "uHueShift", false},
      {"hue", &Stage::SetHueShift, &Stage::GetHueShift, A::HueShift, 1.0, kTwoPi, "uHueShift", false},
      // Outside 0..1 a value is stored as encoded, unclamped.
      {"contrast", &Stage::SetContrast, &Stage::GetContrast, A::Contrast, 1.5, 2.0, "uContrast", false},
      {"saturation", &Stage::SetSaturation, &Stage::GetSaturation, A::Saturation, -0.5, -1.0, "uSaturation", false},
  };
  for (const sCoding& c : codings) {
    SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.unit));
    (stage.*c.set)(c.unit);
    EXPECT_NEAR(c.member(stage), c.encoded, 1e-12);
    EXPECT_NEAR((stage.*c.get)(), c.unit, 1e-12);
    if (c.vec2) {
      const auto* value = PendingUniform<CVector2<float>>(program, c.uniform);
      ASSERT_NE(value, nullptr);
      EXPECT_FLOAT_EQ(value->x, float(c.encoded));
    } else {
      const auto* value = PendingUniform<float>(program, c.uniform);
      ASSERT_NE(value, nullptr);
      EXPECT_FLOAT_EQ(*value, float(c.encoded));
    }
  }
  EXPECT_EQ(A::Program(stage), program);
}

TEST_F(BasicColorTest, BrightnessPicksMultiplicationOrAPowerCurve) {
  Stage& stage = TheStage();
  stage.CreateProgram();
  IShaderProgram* program = A::Program(stage);
  ASSERT_NE(program, nullptr);
  struct sCase {
    double unit;
    float exponential;
    float brightness;
  };
  const sCase cases[] = {
      {0.5, 0.0f, 1.0f},
      {1.0, 1.0f, float(1.0 / 2.001)},
      {0.2, 0.0f, 0.7f},
      {0.75, 1.0f, float(1.0 / 1.501)},
      {0.0, 0.0f, 0.5f},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.unit);
    stage.SetBrightness(c.unit);
    EXPECT_NEAR(stage.GetBrightness(), c.unit, 1e-12);
    EXPECT_NEAR(A::Brightness(stage), c.unit + 0.5, 1e-12);
    ASSERT_NE(PendingUniform<float>(program, "uExponentialBrightness"), nullptr);
    EXPECT_EQ(*PendingUniform<float>(program, "uExponentialBrightness"), c.exponential);
    EXPECT_FLOAT_EQ(*PendingUniform<float>(program, "uBrightness"), c.brightness);
  }
}

TEST_F(BasicColorTest, NumbersThatAreNotFiniteAreRefused) {
  Stage& stage = TheStage();
  CLogCapture log;
  stage.SetContrast(std::numeric_limits<double>::quiet_NaN());
  stage.SetBrightness(std::numeric_limits<double>::infinity());
  stage.SetHueShift(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(stage.GetContrast(), 0.5);
  EXPECT_EQ(stage.GetBrightness(), 0.5);
  EXPECT_EQ(stage.GetHueShift(), 0.0);
  EXPECT_EQ(log.Count("not a finite number"), 3);
}

TEST_F(BasicColorTest, ValuesSetBeforeTheProgramExistsReachIt) {
  Stage& stage = TheStage();
  stage.SetHueShiftEnabled(true);
  stage.SetContrast(0.7);
  stage.SetBrightness(0.9);
  stage.SetSaturation(0.3);
  stage.SetVibrance(0.6);
  stage.SetShadows(0.8);
  stage.SetHighlights(0.35);
  stage.SetExposure(0.625);
  stage.SetTemperature(0.9);
  stage.SetHueShift(0.125);
  ASSERT_EQ(A::Program(stage), nullptr);
  stage.CreateProgram();
  IShaderProgram* program = A::Program(stage);
  ASSERT_NE(program, nullptr);
  const std::pair<const char*, float> floats[] = {
      {"uContrast", 1.2f},       {"uExponentialBrightness", 1.0f}, {"uBrightness", float(1.0 / 1.801)},
      {"uSaturation", 0.6f},     {"uVibrance", 0.2f},              {"uExposure", 0.5f},
      {"uTemperature", 0.8f},    {"uHueShift", float(0.125 * kTwoPi)},
  };
  for (const auto& [name, value] : floats) {
    const float* pending = PendingUniform<float>(program, name);
    ASSERT_NE(pending, nullptr) << name;
    EXPECT_FLOAT_EQ(*pending, value) << name;
  }
  EXPECT_FLOAT_EQ(PendingUniform<CVector2<float>>(program, "uGPUImageShadowsStrengthAndOffset")->x, 0.6f);
  EXPECT_FLOAT_EQ(PendingUniform<CVector2<float>>(program, "uGPUImageHighlightsStrengthAndOffset")->x, -0.3f);
  ASSERT_NE(PendingUniform<QV::Math::CMatrix4<float>>(program, "uModelViewProjectionMatrix"), nullptr);
  EXPECT_EQ(*PendingUniform<QV::Math::CMatrix4<float>>(program, "uModelViewProjectionMatrix"),
            m_device->FullScreenQuadModelViewProjectionMatrix());
  // A second call keeps the program it has.
  stage.CreateShaderPrograms();
  EXPECT_EQ(A::Program(stage), program);
}

// ---- Structural switches

struct sSwitch {
  const char* name;
  void (Stage::*set)(bool);
  bool (Stage::*get)() const;
};

const sSwitch kSwitches[] = {
    {"temperature", &Stage::SetTemperatureEnabled, &Stage::TemperatureEnabled},
    {"hue shift", &Stage::SetHueShiftEnabled, &Stage::HueShiftEnabled},
    {"tone curve", &Stage::SetToneCurveEnabled, &Stage::ToneCurveEnabled},
};

TEST_F(BasicColorTest, AStructuralSwitchRetiresTheProgramOnceAndRenderRebuildsIt) {
  Stage& stage = TheStage();
  stage.CreateTextures();
  ITexture2D* source = Texture(4, 4, kInput);
  ITexture2D* target = Texture(4, 4, kInput);
  for (const sSwitch& s : kSwitches) {
    SCOPED_TRACE(s.name);
    stage.CreateProgram();
    ASSERT_NE(A::Program(stage), nullptr);
    const bool flipped = !(stage.*s.get)();
    (stage.*s.set)(flipped);
    EXPECT_EQ((stage.*s.get)(), flipped);
    EXPECT_EQ(A::Program(stage), nullptr);
    EXPECT_TRUE(A::NeedsRebuild(stage));
    ASSERT_TRUE(stage.Render(m_device, CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f), source, target));
    IShaderProgram* rebuilt = A::Program(stage);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_FALSE(A::NeedsRebuild(stage));
    // The same value again changes nothing.
    (stage.*s.set)(flipped);
    EXPECT_EQ(A::Program(stage), rebuilt);
    EXPECT_FALSE(A::NeedsRebuild(stage));
  }
  // A switch without a program only records that one is needed.
  stage.RebuildProgram();
  ASSERT_NE(A::Program(stage), nullptr);
  stage.SetHueShiftEnabled(false);
  EXPECT_EQ(A::Program(stage), nullptr);
  stage.SetHueShiftEnabled(true);
  EXPECT_EQ(A::Program(stage), nullptr);
  EXPECT_TRUE(A::NeedsRebuild(stage));
}

TEST_F(BasicColorTest, UniformsOfSwitchedOffBlocksWaitForTheNextProgram) {
  Stage& stage = TheStage();
  stage.SetTemperatureEnabled(false);
  stage.CreateProgram();
  IShaderProgram* program = A::Program(stage);
  ASSERT_NE(program, nullptr);
  // The temperature block is not compiled in: the value is stored and no uniform exists for it.
  stage.SetTemperature(0.75);
  stage.SetHueShift(0.5);
  EXPECT_EQ(stage.GetTemperature(), 0.75);
  EXPECT_EQ(stage.GetHueShift(), 0.5);
  EXPECT_EQ(PendingUniform<float>(program, "uTemperature"), nullptr);
  EXPECT_EQ(PendingUniform<float>(program, "uHueShift"), nullptr);

  stage.SetTemperatureEnabled(true);
  stage.SetHueShiftEnabled(true);
  ASSERT_EQ(A::Program(stage), nullptr);
  // Set while the program is missing.
  stage.SetContrast(0.25);
  ITexture2D* source = Texture(4, 4, kInput);
  ITexture2D* target = Texture(4, 4, kInput);
  ASSERT_TRUE(stage.Render(m_device, CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f), source, target));
  program = A::Program(stage);
  ASSERT_NE(program, nullptr);
  ASSERT_NE(PendingUniform<float>(program, "uTemperature"), nullptr);
  EXPECT_FLOAT_EQ(*PendingUniform<float>(program, "uTemperature"), 0.5f);
  EXPECT_FLOAT_EQ(*PendingUniform<float>(program, "uHueShift"), float(0.5 * kTwoPi));
  EXPECT_FLOAT_EQ(*PendingUniform<float>(program, "uContrast"), 0.75f);
}

// ---- Render

TEST_F(BasicColorTest, RenderLeavesTheTargetUntouchedWhenItCannotOrMayNotDraw) {
  Stage& stage = TheStage();
  const std::vector<Pixel> pattern(16, Pixel{7, 77, 177, 17});
  ITexture2D* source = Texture(4, 4, kInput);
  ITexture2D* target = Texture(4, 4, pattern);
  const CVector4<float> clear(1.0f, 1.0f, 1.0f, 1.0f);
  CLogCapture log;

  // No program yet: nothing to draw with.
  EXPECT_FALSE(stage.Render(m_device, clear, source, target));
  EXPECT_EQ(log.Count("no program"), 1);

  stage.CreateProgram();
  ASSERT_NE(A::Program(stage), nullptr);
  // Disabled, even with a rebuild pending: false at once, the program left as it is.
  A::Enabled(stage) = false;
  stage.SetHueShiftEnabled(true);
  EXPECT_FALSE(stage.Render(m_device, clear, source, target));
  EXPECT_TRUE(A::NeedsRebuild(stage));
  EXPECT_EQ(A::Program(stage), nullptr);
  A::Enabled(stage) = true;

  // Bad arguments.
  EXPECT_FALSE(stage.Render(nullptr, clear, source, target));
  EXPECT_FALSE(stage.Render(m_device, clear, nullptr, target));
  EXPECT_FALSE(stage.Render(m_device, clear, source, nullptr));
  EXPECT_FALSE(stage.Render(m_device, clear, target, target));
  // The tone curve on before its texture exists.
  stage.SetToneCurveEnabled(true);
  EXPECT_FALSE(stage.Render(m_device, clear, source, target));
  EXPECT_EQ(log.Count("has no texture"), 1);

  const std::vector<Pixel> after = Read(target);
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(Near(after[i], pattern[i], 0)) << i;
}

TEST_F(BasicColorTest, NeutralSettingsGiveTheInputBack) {
  Stage& stage = TheStage();
  stage.CreateProgram();
  const std::vector<Pixel> out = RenderInput();
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(Near(out[i], kInput[i], 1)) << i;
}

struct sPixelCase {
  const char* name;
  sSettings settings;
  int tolerance;
};

TEST_F(BasicColorTest, ThePassMatchesTheCPUReference) {
  const sPixelCase cases[] = {
      {"exposure +1 stop", {.exposure = 0.75}, 2},
      {"exposure -2 stops", {.exposure = 0.0}, 2},
      {"contrast 1.4", {.contrast = 0.9}, 2},
      {"contrast 0.6", {.contrast = 0.1}, 2},
      {"saturation 0.4", {.saturation = 0.2}, 2},
      {"saturation 1.6", {.saturation = 0.8}, 2},
      {"brightness multiplied", {.brightness = 0.2}, 2},
      {"brightness power", {.brightness = 0.9}, 2},
      {"vibrance", {.vibrance = 0.8}, 2},
      {"warm", {.temperature = 1.0}, 2},
      {"half warm", {.temperature = 0.75}, 2},
      // Without its block the temperature has no effect.
      {"temperature off", {.exposure = 0.6, .temperature = 1.0, .temperatureOn = false}, 2},
      {"hue quarter turn", {.hue = 0.25, .hueOn = true}, 2},
      {"hue shift 0.6", {.hue = 0.6, .hueOn = true}, 2},
      {"shadows up, highlights down", {.shadows = 0.8, .highlights = 0.2}, 2},
      {"shadows down, highlights up", {.shadows = 0.3, .highlights = 0.9}, 2},
      {"tone curve",
       {.toneCurveOn = true,
        .tone = {{&Stage::SetRedToneCurveY, 0.8f}, {&Stage::SetGreenToneCurveX, 0.25f},
                 {&Stage::SetBlueToneCurveY, 0.2f}}},
       2},
      {"everything",
       {.contrast = 0.6,
        .brightness = 0.6,
        .saturation = 0.6,
        .vibrance = 0.6,
        .exposure = 0.55,
        .temperature = 0.6,
        .hue = 0.1,
        .hueOn = true,
        .toneCurveOn = true,
        .tone = {{&Stage::SetGreenToneCurveY, 0.7f}}},
       2},
  };
  Stage& stage = TheStage();
  stage.CreateTextures();
  stage.CreateProgram();
  for (const sPixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the neutral stage with identity curves.
    Apply(stage, sSettings{});
    for (const auto set : {&Stage::SetRedToneCurveX, &Stage::SetGreenToneCurveX, &Stage::SetBlueToneCurveX,
                           &Stage::SetRedToneCurveY, &Stage::SetGreenToneCurveY, &Stage::SetBlueToneCurveY})
      (stage.*set)(0.5f);
    ResetToneCurves();
    Apply(stage, c.settings);
    const std::vector<Pixel> out = RenderInput();
    IShaderProgram* program = A::Program(stage);
    ASSERT_NE(program, nullptr);
    const CVector2<float> so = *PendingUniform<CVector2<float>>(program, "uGPUImageShadowsStrengthAndOffset");
    const CVector2<float> ho = *PendingUniform<CVector2<float>>(program, "uGPUImageHighlightsStrengthAndOffset");
    const auto texels = ToneCurveGraphicsController::sharedInstance().toneCurveByteArray();
    int changed = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const Pixel expected = Reference(kInput[i], c.settings, texels, so, ho);
      EXPECT_TRUE(Near(out[i], expected, c.tolerance)) << "texel " << i;
      EXPECT_EQ(out[i][3], kInput[i][3]) << "alpha of texel " << i;
      if (!Near(out[i], kInput[i], 2)) ++changed;
    }
    // The setting did something, so the comparison means something.
    EXPECT_GT(changed, 0);
  }
}

// ---- Tone curve through the stage

struct sCoordinateSetter {
  const char* name;
  void (Stage::*set)(float);
  int channel;
  bool y;
};

const sCoordinateSetter kCoordinateSetters[] = {
    {"red x", &Stage::SetRedToneCurveX, 0, false},   {"green x", &Stage::SetGreenToneCurveX, 1, false},
    {"blue x", &Stage::SetBlueToneCurveX, 2, false}, {"red y", &Stage::SetRedToneCurveY, 0, true},
    {"green y", &Stage::SetGreenToneCurveY, 1, true}, {"blue y", &Stage::SetBlueToneCurveY, 2, true},
};

const std::vector<Point>& ChannelPoints(int channel) {
  const ToneCurveGraphicsController& curves = ToneCurveGraphicsController::sharedInstance();
  return channel == 0 ? curves.redControlPoints()
                      : channel == 1 ? curves.greenControlPoints() : curves.blueControlPoints();
}

TEST_F(BasicColorTest, ToneCurveCoordinatesSendTheChannelsCurve) {
  for (const sCoordinateSetter& s : kCoordinateSetters) {
    SCOPED_TRACE(s.name);
    ResetToneCurves();
    // A fresh stage of its own for each setter, so that every coordinate starts at 0.5.
    Stage stage(m_quad);
    CLogCapture log;
    // Outside [0, 1], not a number, or the stored value: nothing is sent or stored.
    for (float ignored : {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN(), 0.5f}) (stage.*s.set)(ignored);
    for (int channel = 0; channel < 3; ++channel) EXPECT_TRUE(SamePoints(ChannelPoints(channel), kIdentity));
    EXPECT_EQ(s.y ? stage.ToneCurveY(s.channel) : stage.ToneCurveX(s.channel), 0.5f);
    EXPECT_EQ(log.Count("not a finite number"), 1);

    (stage.*s.set)(0.8f);
    EXPECT_EQ(s.y ? stage.ToneCurveY(s.channel) : stage.ToneCurveX(s.channel), 0.8f);
    const Point middle = s.y ? Point(0.5f, 0.8f) : Point(0.8f, 0.5f);
    // The curve ends a quarter below white.
    EXPECT_TRUE(SamePoints(ChannelPoints(s.channel), {{0.0f, 0.0f}, middle, {1.0f, 0.75f}}));
    for (int channel = 0; channel < 3; ++channel)
      if (channel != s.channel) {
        EXPECT_TRUE(SamePoints(ChannelPoints(channel), kIdentity)) << channel;
      }
  }
}

TEST_F(BasicColorTest, TheToneCurveTextureHoldsTheControllersLookup) {
  Stage& stage = TheStage();
  // Before the texture exists an update is dropped.
  const auto identity = ToneCurveGraphicsController::sharedInstance().toneCurveByteArray();
  stage.UpdateToneCurveTexture(identity.data());
  EXPECT_EQ(A::ToneCurveTexture(stage), nullptr);

  stage.CreateTextures();
  ITexture2D* texture = A::ToneCurveTexture(stage);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 256);
  EXPECT_EQ(texture->Height(), 1);
  EXPECT_EQ(texture->PixelFormat(), EPixelFormat::BGRA8);
  stage.CreateTextures();
  EXPECT_EQ(A::ToneCurveTexture(stage), texture);

  // The texture reads back in its own order, blue first, like the table.
  const auto expectTexels = [&](const std::array<std::uint8_t, 1024>& table) {
    const std::vector<Pixel> read = Read(texture);
    for (std::size_t i = 0; i < read.size(); ++i) {
      const Pixel want{table[4 * i], table[4 * i + 1], table[4 * i + 2], table[4 * i + 3]};
      ASSERT_TRUE(Near(read[i], want, 0)) << i;
    }
  };
  expectTexels(identity);
  stage.SetGreenToneCurveY(0.9f);
  const auto changed = ToneCurveGraphicsController::sharedInstance().toneCurveByteArray();
  EXPECT_NE(changed, identity);
  expectTexels(changed);
  // Null bytes change nothing.
  stage.UpdateToneCurveTexture(nullptr);
  expectTexels(changed);
}

// ---- The tone-curve controller

class ToneCurveTest : public ::testing::Test {};

// Entry i of a table as (blue, green, red, alpha).
Pixel Entry(const ToneCurveGraphicsController::Table& table, int i) {
  const std::size_t k = std::size_t(4 * i);
  return {table[k], table[k + 1], table[k + 2], table[k + 3]};
}

TEST_F(ToneCurveTest, StartsWithIdentityCurvesAndTheIdentityTable) {
  EXPECT_EQ(&ToneCurveGraphicsController::sharedInstance(), &ToneCurveGraphicsController::sharedInstance());
  const auto curves = ToneCurveGraphicsControllerTestAccess::Fresh();
  EXPECT_TRUE(SamePoints(curves->redControlPoints(), kIdentity));
  EXPECT_TRUE(SamePoints(curves->greenControlPoints(), kIdentity));
  EXPECT_TRUE(SamePoints(curves->blueControlPoints(), kIdentity));
  for (const std::vector<float>* curve : {&curves->redCurve(), &curves->greenCurve(), &curves->blueCurve()}) {
    ASSERT_EQ(curve->size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) EXPECT_NEAR((*curve)[i], 0.0f, 1e-4f) << i;
  }
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Entry(curves->toneCurveByteArray(), i), (Pixel{i, i, i, 255})) << i;
  // The middle point lies at level 127.5, so level 127 is sampled by both segments and the samples end at
  // level 254.
  const std::vector<Point> samples = ToneCurveGraphicsController::splineCurve({{0, 0}, {127.5f, 127.5f}, {255, 255}});
  ASSERT_EQ(samples.size(), 256u);
  EXPECT_EQ(samples[127].x, 127.0f);
  EXPECT_EQ(samples[128].x, 127.0f);
  EXPECT_EQ(samples[255].x, 254.0f);
}

TEST_F(ToneCurveTest, TheNaturalSplineThroughThePoints) {
  // Through (0, 0), (127.5, 191.25), (255, 255) the middle second derivative is -1/85 and both ends' are 0.
  const std::vector<Point> lifted = {{0, 0}, {127.5f, 191.25f}, {255, 255}};
  const std::vector<double> second = ToneCurveGraphicsController::secondDerivative(lifted);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_DOUBLE_EQ(second[0], 0.0);
  EXPECT_NEAR(second[1], -1.0 / 85.0, 1e-12);
  EXPECT_DOUBLE_EQ(second[2], 0.0);
  EXPECT_TRUE(ToneCurveGraphicsController::secondDerivative({{0, 0}}).empty());

  const std::vector<Point> samples = ToneCurveGraphicsController::splineCurve(lifted);
  ASSERT_EQ(samples.size(), 256u);
  EXPECT_EQ(samples[0].y, 0.0f);
  EXPECT_NEAR(samples[64].y, 107.96857f, 1e-3f);
  // Past the doubled level 127 the sample index runs one ahead of the level.
  EXPECT_EQ(samples[200].x, 199.0f);
  EXPECT_NEAR(samples[200].y, 238.29925f, 1e-3f);

  // The same curve given in 0..1 through the controller: offsets y - x per sample, table bytes truncated,
  // entry 128 taking the offset of the second sample at level 127.
  const auto curves = ToneCurveGraphicsControllerTestAccess::Fresh();
  ASSERT_TRUE(curves->setRGBControlPoints({{0.0f, 0.0f}, {0.5f, 0.75f}, {1.0f, 1.0f}}));
  ASSERT_EQ(curves->redCurve().size(), 256u);
  EXPECT_NEAR(curves->redCurve()[64], 107.96857f - 64.0f, 1e-3f);
  const ToneCurveGraphicsController::Table& table = curves->toneCurveByteArray();
  EXPECT_EQ(Entry(table, 64), (Pixel{107, 107, 107, 255}));
  EXPECT_EQ(Entry(table, 127), (Pixel{190, 190, 190, 255}));
  EXPECT_EQ(Entry(table, 128), (Pixel{191, 191, 191, 255}));
  EXPECT_EQ(Entry(table, 255), (Pixel{255, 255, 255, 255}));

  // Two points: a straight line, 255 samples at levels 0..254 and the end point appended.
  const std::vector<Point> line = ToneCurveGraphicsController::splineCurve({{0, 0}, {255, 255}});
  ASSERT_EQ(line.size(), 256u);
  EXPECT_EQ(line[254].x, 254.0f);
  EXPECT_EQ(line[255].x, 255.0f);
  EXPECT_EQ(line[255].y, 255.0f);
  ASSERT_TRUE(curves->setRGBControlPoints({{0.0f, 0.0f}, {1.0f, 1.0f}}));
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Entry(table, i), (Pixel{i, i, i, 255})) << i;

  // An overshooting curve is limited to 0..255 before the offsets are formed.
  const std::vector<Point> steep = ToneCurveGraphicsController::splineCurve({{0, 0}, {25.5f, 229.5f}, {255, 255}});
  ASSERT_EQ(steep.size(), 256u);
  float highest = 0.0f;
  for (const Point& p : steep) highest = std::max(highest, p.y);
  EXPECT_EQ(highest, 255.0f);
  EXPECT_EQ(steep[40].y, 255.0f);
}

TEST_F(ToneCurveTest, TheTableIsBlueGreenRedAlpha) {
  const auto curves = ToneCurveGraphicsControllerTestAccess::Fresh();
  // Red inverted, green identity, blue a quarter below white at the top.
  ASSERT_TRUE(curves->setRedControlPoints({{0.0f, 1.0f}, {1.0f, 0.0f}}));
  ASSERT_TRUE(curves->setBlueControlPoints({{0.0f, 0.0f}, {1.0f, 0.75f}}));
  const ToneCurveGraphicsController::Table& table = curves->toneCurveByteArray();
  EXPECT_EQ(Entry(table, 0), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(Entry(table, 255), (Pixel{191, 255, 0, 255}));
  EXPECT_EQ(Entry(table, 100), (Pixel{75, 100, 155, 255}));
}

TEST_F(ToneCurveTest, OrderIsFreeAndShortCurvesKeepTheTable) {
  const auto curves = ToneCurveGraphicsControllerTestAccess::Fresh();
  const std::vector<Point> ascending = {{0.0f, 0.0f}, {0.3f, 0.6f}, {1.0f, 1.0f}};
  ASSERT_TRUE(curves->setRedControlPoints({{1.0f, 1.0f}, {0.3f, 0.6f}, {0.0f, 0.0f}}));
  // The points are kept as given; the curve is the one through them in ascending order.
  EXPECT_TRUE(SamePoints(curves->redControlPoints(), {{1.0f, 1.0f}, {0.3f, 0.6f}, {0.0f, 0.0f}}));
  EXPECT_EQ(curves->redCurve(), ToneCurveGraphicsController::getPreparedSplineCurve(ascending));
  // Of points sharing an x the one given last stands.
  EXPECT_EQ(ToneCurveGraphicsController::getPreparedSplineCurve({{0.0f, 0.0f}, {0.0f, 0.4f}, {1.0f, 0.75f}}),
            ToneCurveGraphicsController::getPreparedSplineCurve({{0.0f, 0.4f}, {1.0f, 0.75f}}));
  const ToneCurveGraphicsController::Table before = curves->toneCurveByteArray();

  // One point, no points, or points not spanning 0..1: a short curve, the table stays as it was, even
  // when another channel changes meanwhile.
  struct sShort {
    const char* name;
    std::vector<Point> points;
  };
  const sShort shorts[] = {
      {"none", {}}, {"one", {{0.5f, 0.5f}}}, {"not spanning", {{0.2f, 0.1f}, {0.8f, 0.9f}}}};
  for (const sShort& c : shorts) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(curves->setBlueControlPoints(c.points));
    EXPECT_LT(curves->blueCurve().size(), 256u);
    ASSERT_TRUE(curves->setGreenControlPoints({{0.0f, 0.0f}, {0.5f, 0.2f}, {1.0f, 1.0f}}));
    EXPECT_EQ(curves->toneCurveByteArray(), before);
    ASSERT_TRUE(curves->setGreenControlPoints(kIdentity));
  }
  // With every channel full again the table follows.
  ASSERT_TRUE(curves->setBlueControlPoints(kIdentity));
  ASSERT_TRUE(curves->setGreenControlPoints({{0.0f, 0.0f}, {0.5f, 0.2f}, {1.0f, 1.0f}}));
  EXPECT_LT(Entry(curves->toneCurveByteArray(), 100)[1], Entry(before, 100)[1]);

  // Points outside [0, 1] or not numbers are refused with nothing changed.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const std::vector<Point>& bad : std::vector<std::vector<Point>>{
           {{0.0f, 0.0f}, {1.2f, 1.0f}}, {{0.0f, -0.1f}, {1.0f, 1.0f}}, {{0.0f, 0.0f}, {nan, 0.5f}, {1.0f, 1.0f}}}) {
    CLogCapture log;
    EXPECT_FALSE(curves->setGreenControlPoints(bad));
    EXPECT_FALSE(curves->setRGBControlPoints(bad));
    EXPECT_EQ(log.Count("outside [0, 1]"), 2);
    EXPECT_TRUE(SamePoints(curves->greenControlPoints(), {{0.0f, 0.0f}, {0.5f, 0.2f}, {1.0f, 1.0f}}));
  }
  // Levels that are not strictly increasing give no samples.
  CLogCapture log;
  EXPECT_TRUE(ToneCurveGraphicsController::splineCurve({{0, 0}, {0, 10}, {255, 255}}).empty());
  EXPECT_TRUE(ToneCurveGraphicsController::splineCurve({{0, 0}, {300, 255}}).empty());
  EXPECT_EQ(log.Count("strictly increasing"), 2);
}

TEST_F(BasicColorTest, TheToneCurveControllerFeedsOnlyTheCurrentStage) {
  Stage& stage = TheStage();
  stage.CreateTextures();
  ITexture2D* texture = A::ToneCurveTexture(stage);
  ASSERT_NE(texture, nullptr);
  ToneCurveGraphicsController& curves = ToneCurveGraphicsController::sharedInstance();
  ASSERT_TRUE(curves.setBlueControlPoints({{0.0f, 1.0f}, {1.0f, 0.0f}}));
  // Read back blue first: the inverted blue curve is in the first byte of each texel.
  const std::vector<Pixel> inverted = Read(texture);
  EXPECT_TRUE(Near(inverted[0], Pixel{255, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(inverted[255], Pixel{0, 255, 255, 255}, 0));
  // The pass finds the blue curve in the blue channel: pure blue turns black, red stays.
  stage.SetToneCurveEnabled(true);
  stage.SetTemperatureEnabled(false);
  stage.CreateProgram();
  ITexture2D* source = Texture(2, 1, {Pixel{255, 0, 0, 255}, Pixel{0, 0, 255, 255}});
  ITexture2D* target = Texture(2, 1, {Pixel{9, 9, 9, 9}, Pixel{9, 9, 9, 9}});
  ASSERT_TRUE(stage.Render(m_device, CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f), source, target));
  const std::vector<Pixel> drawn = Read(target);
  EXPECT_TRUE(Near(drawn[0], Pixel{255, 0, 255, 255}, 2));
  EXPECT_TRUE(Near(drawn[1], Pixel{0, 0, 0, 255}, 2));

  // Another stage takes over the instance; once it is gone there is no current stage and the update goes
  // nowhere.
  delete new Stage(m_quad);
  ASSERT_EQ(Stage::Instance(), nullptr);
  ASSERT_TRUE(curves.setBlueControlPoints(kIdentity));
  curves.updateToneCurveTexture();
  const std::vector<Pixel> after = Read(texture);
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_TRUE(Near(after[i], inverted[i], 0)) << i;
}

// The selection thumbnails paint on a thread of their own: a stage made there, and the tone curves set
// there, leave this thread's stage, curves and lookup texture alone.
TEST_F(BasicColorTest, AStageAndCurvesOfAnotherPaintingThreadLeaveThisThreadsAlone) {
  Stage& stage = TheStage();
  stage.CreateTextures();
  ITexture2D* texture = A::ToneCurveTexture(stage);
  ASSERT_NE(texture, nullptr);
  const std::vector<Pixel> identity = Read(texture);
  ToneCurveGraphicsController& curves = ToneCurveGraphicsController::sharedInstance();
  bool tookOverThere = false;
  bool ownCurvesThere = false;
  std::thread([&] {
    Stage other(nullptr);
    tookOverThere = Stage::Instance() == &other;
    ToneCurveGraphicsController& curvesThere = ToneCurveGraphicsController::sharedInstance();
    ownCurvesThere = &curvesThere != &curves;
    curvesThere.setBlueControlPoints({{0.0f, 1.0f}, {1.0f, 0.0f}});
  }).join();
  EXPECT_TRUE(tookOverThere);
  EXPECT_TRUE(ownCurvesThere);
  EXPECT_EQ(Stage::Instance(), &stage);
  EXPECT_TRUE(SamePoints(curves.blueControlPoints(), kIdentity));
  const std::vector<Pixel> after = Read(texture);
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_TRUE(Near(after[i], identity[i], 0)) << i;
}

}  // namespace BasicColorGraphicsControllerTests
