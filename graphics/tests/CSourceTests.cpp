#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "testsupport/CommaLocale.h"

namespace QV::Graphics {
namespace {

using QV::Foundation::CLogCapture;

struct FloatCase {
  float value;
  const char* text;
};

const FloatCase kFloatCases[] = {
    {1.0f, "1.0"},
    {0.0f, "0.0"},
    {-0.0f, "-0.0"},
    {-3.0f, "-3.0"},
    {0.5f, "0.5"},
    {0.1f, "0.1"},
    {1.0f / 3.0f, "0.333333"},
    {0.183f, "0.183"},
    {1.0f / 255.0f, "0.00392157"},
    {2.5e-05f, "2.5e-05"},
    {1e-07f, "1e-07"},
    {0.0001f, "0.0001"},
    {100000.0f, "100000.0"},
    {1000000.0f, "1e+06"},
    {1234567.0f, "1.23457e+06"},
    {3.14159265f, "3.14159"},
    {2.0000001f, "2.0"},
    {123456.7f, "123457.0"},
    {999999.6f, "1e+06"},
    {-1.5e-20f, "-1.5e-20"},
    {3.4028235e38f, "3.40282e+38"},
    {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
};

TEST(CSource, FormatFloatWritesAFloatingPointLiteral) {
  for (const FloatCase& c : kFloatCases) {
    EXPECT_EQ(CSource::FormatFloat(c.value), c.text) << "value " << c.value;
    EXPECT_EQ(CSource(c.value).Text(), c.text);
    CSource appended;
    appended << c.value;
    EXPECT_EQ(appended.Text(), c.text);
    EXPECT_TRUE(appended.IsValid());
  }
}

// What a fresh classic-locale stream writes, plus ".0" when that reads as an integer: the rule the GPU
// side and the shader caches were built with.
std::string StreamReference(float value) {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << value;
  std::string text = stream.str();
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

TEST(CSource, FormatFloatAgreesWithTheClassicStreamOnRandomFloats) {
  std::mt19937 random(20240611u);
  int compared = 0;
  while (compared < 20000) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(CSource::FormatFloat(value), StreamReference(value)) << std::bit_cast<std::uint32_t>(value);
    ++compared;
  }
  // Short decimal values, where rounding to six digits and the choice of notation matter most.
  std::uniform_int_distribution<int> digits(-9999999, 9999999);
  std::uniform_int_distribution<int> exponent(-12, 12);
  for (int i = 0; i < 20000; ++i) {
    const float value = static_cast<float>(digits(random) * std::pow(10.0, exponent(random)));
    ASSERT_EQ(CSource::FormatFloat(value), StreamReference(value)) << value;
  }
}

TEST(CSource, DoublesAreRoundedToFloatFirst) {
  EXPECT_EQ(CSource(0.1).Text(), "0.1");
  EXPECT_EQ(CSource(1e-300).Text(), "0.0");
  EXPECT_EQ(CSource(2.0000000001).Text(), "2.0");
  CSource source;
  source << 1e-300 << ' ' << 3.14159265358979;
  EXPECT_EQ(source.Text(), "0.0 3.14159");
  EXPECT_TRUE(source.IsValid());
}

TEST(CSource, IntegersAreDecimalWithoutAPoint) {
  EXPECT_EQ(CSource(7).Text(), "7");
  EXPECT_EQ(CSource(0).Text(), "0");
  EXPECT_EQ(CSource(-42).Text(), "-42");
  EXPECT_EQ(CSource(std::numeric_limits<int>::min()).Text(), "-2147483648");
  EXPECT_EQ(CSource(std::numeric_limits<int>::max()).Text(), "2147483647");
  CSource source(7);
  source << 7.0f;
  EXPECT_EQ(source.Text(), "77.0");
}

TEST(CSource, AppendsChainInOrder) {
  CSource source;
  const std::string name = "uAmount";
  source << "uniform float " << name << ';' << '\n'
         << "float k = " << 2 << " * " << 0.25f << " + " << 1.0 << ";\n";
  EXPECT_EQ(source.Text(), "uniform float uAmount;\nfloat k = 2 * 0.25 + 1.0;\n");
  source << static_cast<const char*>(nullptr);
  EXPECT_EQ(source.Text(), "uniform float uAmount;\nfloat k = 2 * 0.25 + 1.0;\n");

  CSource whole;
  whole << "x";
  whole << CSource(1) << whole;
  EXPECT_EQ(whole.Text(), "x1x1");
  CSource copy = whole;
  EXPECT_EQ(copy.Text(), whole.Text());
}

TEST(CSource, NonFiniteNumbersMakeTheBuilderInvalidAndLogOnce) {
  CLogCapture log;
  CSource source;
  source << "float a = " << std::numeric_limits<float>::infinity() << ";\n";
  source << "float b = " << -std::numeric_limits<double>::infinity() << ";\n";
  source << "float c = " << std::numeric_limits<float>::quiet_NaN() << ";\n";
  // The text still holds a word no GLSL compiler accepts, so it can never draw with a wrong constant.
  EXPECT_EQ(source.Text(), "float a = inf.0;\nfloat b = -inf.0;\nfloat c = nan.0;\n");
  EXPECT_FALSE(source.IsValid());
  EXPECT_EQ(log.Count("non-finite number written as inf.0"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);

  // A double too large for a float becomes infinite when it is rounded.
  EXPECT_FALSE(CSource(1e300).IsValid());
  EXPECT_EQ(CSource(1e300).Text(), "inf.0");

  // Validity travels with copies and with appended builders.
  CSource copy = source;
  EXPECT_FALSE(copy.IsValid());
  CSource outer;
  outer << "void main() {\n";
  outer << source;
  EXPECT_FALSE(outer.IsValid());
  CSource fine(1.0f);
  EXPECT_TRUE(fine.IsValid());
}

TEST(CSource, FormatFloatLogsANonFiniteValue) {
  CLogCapture log;
  EXPECT_EQ(CSource::FormatFloat(std::numeric_limits<float>::quiet_NaN()), "nan.0");
  EXPECT_EQ(CSource::FormatFloat(-std::numeric_limits<float>::infinity()), "-inf.0");
  EXPECT_EQ(log.Count("non-finite number"), 2);
  EXPECT_EQ(CSource::FormatFloat(2.0f), "2.0");
  EXPECT_EQ(log.Count("non-finite number"), 2);
}

// A process whose C and C++ locales use a decimal comma (as a desktop session may set them) must still
// write GLSL numbers with a point.
TEST(CSource, NumbersIgnoreADecimalCommaLocale) {
  std::string reason;
  const std::string name = QV::Testing::CommaLocaleName(&reason);
  ASSERT_FALSE(name.empty()) << reason;
  const std::locale comma(name.c_str());
  ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr);
  const std::locale previous = std::locale::global(comma);
  CSource source(0.5f);
  source << ' ' << 1234.5 << ' ' << 2.5e-05f << ' ' << 1234567;
  const std::string formatted = CSource::FormatFloat(-0.25f);
  std::ostringstream probe;
  probe << 0.5;
  const std::string probeText = probe.str();
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  ASSERT_EQ(probeText, "0,5") << "the locale did not take effect";
  EXPECT_EQ(source.Text(), "0.5 1234.5 2.5e-05 1234567");
  EXPECT_EQ(formatted, "-0.25");
}

TEST(CSource, FormatFillsTextArguments) {
  EXPECT_EQ(CSource::Format("vec4 %s = texture(img0, vTexture0);", "color"),
            "vec4 color = texture(img0, vTexture0);");
  const std::string name = "uScale";
  EXPECT_EQ(CSource::Format("[%s][%s]", name.c_str(), ""), "[uScale][]");
  EXPECT_EQ(CSource::Format(nullptr, "x"), "");
  // A width that snprintf cannot represent makes it fail; the format comes through a variable so that
  // the compiler does not reject it first.
  const char* volatile badWidth = "%2147483648s";
  EXPECT_EQ(CSource::Format(badWidth, "a"), "");
}

}  // namespace
}  // namespace QV::Graphics
