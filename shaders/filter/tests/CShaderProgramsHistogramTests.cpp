#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;

// The histogram programs drawn by CRender::Histogram on the real device: one point per pixel of a small
// image into a one-row target, read back and compared with counts made on the CPU.
class CShaderProgramsHistogramTest : public FilterTests::FilterTest {
protected:
  void SetUp() override {
    FilterTest::SetUp();
    if (HasFatalFailure()) return;
    static const float zero = 0.0f;
    m_point = m_device->CreateVertexBuffer(true, 1, sizeof(float), &zero);
    m_points = m_device->CreateVertexArrayObject();
    ASSERT_NE(m_point, nullptr);
    ASSERT_NE(m_points, nullptr);
    ASSERT_TRUE(
        m_points->AddAttribute(m_point, 0, 1, QV::Graphics::EDataType::Float, false, sizeof(float), nullptr, 0));
  }
  void TearDown() override {
    if (m_device) {
      if (m_points != nullptr) m_device->Delete(m_points);
      if (m_point != nullptr) m_device->Delete(m_point);
    }
    FilterTest::TearDown();
  }

  // An RGBA8 image whose pixel i holds value(i) in the given channel (and other values elsewhere).
  ITexture2D* Values(int width, int height, int channel, const std::vector<int>& values) {
    ITexture2D* texture = Texture(width, height, EPixelFormat::RGBA8);
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < values.size(); ++i)
      for (int k = 0; k < 4; ++k)
        data.push_back(static_cast<std::uint8_t>(k == channel ? values[i] : (values[i] * 7 + 31 * k) % 256));
    m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, data.data());
    return texture;
  }

  // Bin of an 8-bit value: nearest to c (bins - 1).
  static int Bin(int value, int bins) { return static_cast<int>(std::floor(value / 255.0 * (bins - 1) + 0.5)); }

  QV::Graphics::IVertexBuffer* m_point = nullptr;
  QV::Graphics::IVertexArrayObject* m_points = nullptr;
};

// The signature pad's configuration: 256 bins into a 32-bit float target. One value covers more pixels
// than a half float can count (2048), so a count that stopped growing would show.
TEST_F(CShaderProgramsHistogramTest, FloatCountsEveryPixelIntoItsBin) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFloatHistogramShader(program, 0, 0, 256, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const int width = 64;
  const int height = 50;
  std::vector<int> values(width * height);
  std::vector<double> expected(256, 0.0);
  for (int i = 0; i < width * height; ++i) {
    values[i] = i < 2600 ? 7 : (i * 37) % 256;
    expected[values[i]] += 1.0;
  }
  ITexture2D* histogram = Texture(256, 1, EPixelFormat::R32F);
  CRender::Histogram(Device(), program, m_points, Values(width, height, 0, values), histogram);
  std::vector<float> counts(256, -1.0f);
  ASSERT_TRUE(m_device->ReadColorBuffer(histogram, 0, 0, 256, 1, counts.data()));
  double total = 0.0;
  for (int bin = 0; bin < 256; ++bin) {
    EXPECT_EQ(counts[bin], expected[bin]) << "bin " << bin;
    total += counts[bin];
  }
  EXPECT_EQ(total, width * height);
  EXPECT_EQ(counts[7], expected[7]);
  EXPECT_GT(expected[7], 2048.0);
}

struct sChannelCase {
  int input;
  int output;
  int bins;
};

void PrintTo(const sChannelCase& c, std::ostream* os) {
  *os << "channel " << c.input << " into " << c.output << ", " << c.bins << " bins";
}

class HistogramChannels : public CShaderProgramsHistogramTest, public ::testing::WithParamInterface<sChannelCase> {};

// Other channels and bin counts into a four-channel half-float target (small counts only): the counts land
// in the output channel and the other channels keep their cleared zeros.
TEST_P(HistogramChannels, CountsLandInTheOutputChannel) {
  const sChannelCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFloatHistogramShader(program, c.input, c.output, c.bins, EShaderPrecision::Lowp,
                                              EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  std::vector<int> values;
  std::vector<int> expected(static_cast<std::size_t>(c.bins), 0);
  for (int i = 0; i < 24 * 5; ++i) {
    const int value = (i * 53 + 11) % 256;
    values.push_back(value);
    ++expected[static_cast<std::size_t>(Bin(value, c.bins))];
  }
  ITexture2D* histogram = Texture(c.bins, 1, EPixelFormat::RGBA16F);
  CRender::Histogram(Device(), program, m_points, Values(24, 5, c.input, values), histogram);
  std::vector<std::uint16_t> halves(static_cast<std::size_t>(4 * c.bins));
  ASSERT_TRUE(m_device->ReadColorBuffer(histogram, 0, 0, c.bins, 1, halves.data()));
  for (int bin = 0; bin < c.bins; ++bin)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(QV::Foundation::CHalf::ToFloat(halves[static_cast<std::size_t>(4 * bin + k)]),
                k == c.output ? static_cast<float>(expected[static_cast<std::size_t>(bin)]) : 0.0f)
          << "bin " << bin << " channel " << k;
}

INSTANTIATE_TEST_SUITE_P(Filter, HistogramChannels,
                         ::testing::Values(sChannelCase{1, 3, 16}, sChannelCase{2, 1, 7}, sChannelCase{3, 2, 1},
                                           sChannelCase{0, 0, 256}));

TEST_F(CShaderProgramsHistogramTest, ValuesOutsideTheRangeAreNotCounted) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFloatHistogramShader(program, 0, 0, 256, EShaderPrecision::Highp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  // Half a bin is 1/512: -0.01 and 1.01 fall outside, 0 and 1 inside.
  const float values[] = {-0.01f, 0.0f, 1.0f, 1.01f};
  std::vector<std::uint16_t> data;
  for (float v : values)
    for (int k = 0; k < 4; ++k) data.push_back(QV::Foundation::CHalf::FromFloat(v));
  ITexture2D* input = Texture(4, 1, EPixelFormat::RGBA16F);
  m_device->Texture()->SetTexture2D(input, 0, 0, 4, 1, 0, 2, data.data());
  ITexture2D* histogram = Texture(256, 1, EPixelFormat::R32F);
  CRender::Histogram(Device(), program, m_points, input, histogram);
  std::vector<float> counts(256);
  ASSERT_TRUE(m_device->ReadColorBuffer(histogram, 0, 0, 256, 1, counts.data()));
  double total = 0.0;
  for (float count : counts) total += count;
  EXPECT_EQ(total, 2.0);
  EXPECT_EQ(counts[0], 1.0f);
  EXPECT_EQ(counts[255], 1.0f);
}

// The integer variant counts by reading the framebuffer; its target is a 32-bit integer texture, which the
// pass must clear with the integer clear (whatever the target held before).
TEST_F(CShaderProgramsHistogramTest, IntegerCountsIntoAnIntegerTarget) {
  IShaderProgram* program = nullptr;
  CLogCapture log;
  CShaderPrograms::CreateHistogramShader(program, 1, 0, 16, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_NE(FragmentText().find("inout ivec4 fragColor;\n"), std::string::npos);
  EXPECT_NE(FragmentText().find("    fragColor.r += 1;\n"), std::string::npos);
  if (!Device()->ShaderFramebufferFetch()) {
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(log.Count("cannot read the framebuffer"), 1);
    GTEST_SKIP() << "the device has no framebuffer fetch";
  }
  ASSERT_NE(Keep(program), nullptr);
  std::vector<int> values;
  std::vector<int> expected(16, 0);
  for (int i = 0; i < 40 * 30; ++i) {
    const int value = i < 900 ? 200 : (i * 13) % 256;
    values.push_back(value);
    ++expected[static_cast<std::size_t>(Bin(value, 16))];
  }
  ITexture2D* histogram = Texture(16, 1, EPixelFormat::R32I);
  const std::vector<std::int32_t> garbage(16, 12345);
  m_device->Texture()->SetTexture2D(histogram, 0, 0, 16, 1, 0, 4, garbage.data());
  CRender::Histogram(Device(), program, m_points, Values(40, 30, 1, values), histogram);
  std::vector<std::int32_t> counts(16, -1);
  ASSERT_TRUE(m_device->ReadColorBuffer(histogram, 0, 0, 16, 1, counts.data()));
  for (int bin = 0; bin < 16; ++bin) EXPECT_EQ(counts[static_cast<std::size_t>(bin)], expected[bin]) << "bin " << bin;
}

TEST_F(CShaderProgramsHistogramTest, VertexTextPlacesValuesOnBinCentres) {
  for (int bins : {256, 1}) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFloatHistogramShader(program, 2, 0, bins, EShaderPrecision::Lowp, EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    const float b = static_cast<float>(bins);
    EXPECT_NE(VertexText().find("    float c0 = texelFetch(img0, ivec2(gl_InstanceID % uTextureDimensionX, "
                                "gl_InstanceID / uTextureDimensionX), 0).b;\n"),
              std::string::npos)
        << VertexText();
    EXPECT_NE(VertexText().find("    float xPos = c0 * " + CSource::FormatFloat((b - 1.0f) / b) + " + " +
                                CSource::FormatFloat(0.5f / b) + ";\n"),
              std::string::npos)
        << VertexText();
    EXPECT_NE(VertexText().find("in float vaPosition;"), std::string::npos);
    EXPECT_NE(FragmentText().find("    fragColor.r = 1.0;\n"), std::string::npos);
  }
  EXPECT_NE(VertexText().find("c0 * 0.0 + 0.5;"), std::string::npos);
}

TEST_F(CShaderProgramsHistogramTest, FloatProgramBlendsOnlyIntoTheOutputChannel) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFloatHistogramShader(program, 0, 2, 8, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const QV::Graphics::sBlending* blending = BlendingOf(program);
  ASSERT_NE(blending, nullptr);
  QV::Graphics::sBlending expected;
  expected.colorMask = QV::Graphics::sColorMask{false, false, true, false};
  expected.destinationRGB = QV::Graphics::EBlendFunctionSeparateDestination::One;
  expected.destinationAlpha = QV::Graphics::EBlendFunctionSeparateDestination::One;
  expected.enable = true;
  EXPECT_TRUE(*blending == expected);
  const int* width = UniformValue<int>(program, "uTextureDimensionX");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(*width, 0);
}

TEST_F(CShaderProgramsHistogramTest, UnusableChannelsAndBinCountsAreRefused) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFloatHistogramShader(program, 4, 0, 256, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  CShaderPrograms::CreateFloatHistogramShader(program, 0, -1, 256, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  CShaderPrograms::CreateHistogramShader(program, 0, 0, 0, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(log.Count("no program"), 3);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsHistogramTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFloatHistogramShader(program, 0, 0, 256, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform1i("uTextureDimensionX", 9);
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateFloatHistogramShader(slot, 1, 1, 16, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  CShaderPrograms::CreateHistogramShader(slot, 1, 1, 16, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(*UniformValue<int>(program, "uTextureDimensionX"), 9);
}

}  // namespace
}  // namespace QV::Shaders
