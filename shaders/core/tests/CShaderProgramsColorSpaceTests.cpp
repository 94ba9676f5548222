#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace {

using namespace ColorReferences;
using QV::Foundation::CColor;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;

using MatrixText = const CSource& (*)(EIlluminant);

CColor::EIlluminant Foundation(EIlluminant illuminant) { return illuminant == kD50 ? CColor::D50 : CColor::D65; }

Mat3 FromFoundation(const CColor::Mat3& m) {
  // The foundation's matrices are row by row too (applied as M * v).
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const CColor::Vec3 column(j == 0 ? 1.0f : 0.0f, j == 1 ? 1.0f : 0.0f, j == 2 ? 1.0f : 0.0f);
      const CColor::Vec3 c = m * column;
      r[i][j] = i == 0 ? c.x : i == 1 ? c.y : c.z;
    }
  return r;
}

std::string Decoding() {
  return CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false).Text();
}
std::string Encoding() {
  return CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, false).Text();
}

const Vec3& White(EIlluminant illuminant) {
  static const Vec3 d50{0.964212036, 1.0, 0.825188293};
  static const Vec3 d65{0.95047, 1.0, 1.08883};
  return illuminant == kD50 ? d50 : d65;
}

Mat3 ToXYZ(EColorSpace space, EIlluminant illuminant) {
  return MatrixOf((space == kSRGB ? CShaderPrograms::LinearRGBToXYZMat3(illuminant)
                                  : CShaderPrograms::LinearDisplayP3ToXYZMat3(illuminant))
                      .Text());
}

// ---- Texts

TEST(CShaderProgramsColorSpace, ReferenceWhiteTexts) {
  EXPECT_EQ(CShaderPrograms::XYZReferenceStr(kD65).Text(), "    const vec3 reference = vec3(0.95047, 1.0, 1.08883);\n");
  EXPECT_EQ(CShaderPrograms::InvXYZReferenceStr(kD65).Text(),
            "    const vec3 invReference = vec3(1.0 / 0.95047, 1.0, 1.0 / 1.08883);\n");
  EXPECT_EQ(CShaderPrograms::XYZReferenceStr(kD50).Text(),
            "    const vec3 reference = vec3(0.964212036, 1.0, 0.825188293);\n");
  EXPECT_EQ(CShaderPrograms::XYZReference(kD50), (QV::Math::CVector3<float>(0.964212036f, 1.0f, 0.825188293f)));
  EXPECT_EQ(CShaderPrograms::XYZReference(kD65), (QV::Math::CVector3<float>(0.95047f, 1.0f, 1.08883f)));
}

TEST(CShaderProgramsColorSpace, AnyIlluminantOtherThanD50IsD65) {
  const MatrixText all[] = {&CShaderPrograms::LinearRGBToXYZMat3,
                            &CShaderPrograms::LinearDisplayP3ToXYZMat3,
                            &CShaderPrograms::XYZToLinearRGBMat3,
                            &CShaderPrograms::XYZToLinearDisplayP3Mat3,
                            &CShaderPrograms::LinearRGBToLMSMat3,
                            &CShaderPrograms::LinearDisplayP3ToLMSMat3,
                            &CShaderPrograms::LMSToLinearRGBMat3,
                            &CShaderPrograms::LMSToLinearDisplayP3Mat3,
                            &CShaderPrograms::LinearRGBToLMSForICtCpMat3,
                            &CShaderPrograms::LinearDisplayP3ToLMSForICtCpMat3,
                            &CShaderPrograms::LMSForICtCpToLinearRGBMat3,
                            &CShaderPrograms::LMSForICtCpToLinearDisplayP3Mat3,
                            &CShaderPrograms::XYZReferenceStr,
                            &CShaderPrograms::InvXYZReferenceStr};
  for (MatrixText text : all) {
    EXPECT_NE(text(kD50).Text(), text(kD65).Text());
    for (int other : {2, 7, -1, 1 << 20}) EXPECT_EQ(&text(static_cast<EIlluminant>(other)), &text(kD65));
  }
  EXPECT_EQ(&CShaderPrograms::XYZReference(static_cast<EIlluminant>(-4)), &CShaderPrograms::XYZReference(kD65));
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionXXXToLab(kSRGB, true, static_cast<EIlluminant>(3)).Text(),
            CShaderPrograms::FragmentShaderFunctionXXXToLab(kSRGB, true, kD65).Text());
}

TEST(CShaderProgramsColorSpace, MatrixDeclarationsAsWritten) {
  const std::string d65 = CShaderPrograms::LinearRGBToXYZMat3(kD65).Text();
  EXPECT_EQ(d65.rfind("    const mat3 linearRGBToXYZ = mat3(", 0), 0u) << d65;
  EXPECT_NE(d65.find("0.4124564, 0.3575761, 0.1804375"), std::string::npos);
  EXPECT_NE(d65.find("0.2126729, 0.7151522, 0.0721750"), std::string::npos);
  EXPECT_NE(d65.find("0.0193339, 0.1191920, 0.9503041"), std::string::npos);
  const std::string p3 = CShaderPrograms::LinearDisplayP3ToXYZMat3(kD65).Text();
  EXPECT_NE(p3.find("-0.00000183051452, 0.0451213792, 1.04333997"), std::string::npos) << p3;
  const std::string names[] = {"linearRGBToXYZ",         "linearDisplayP3ToXYZ",
                               "xyzToLinearRGB",         "xyzToLinearDisplayP3",
                               "linearRGBToLMS",         "linearDisplayP3ToLMS",
                               "lmsToLinearRGB",         "lmsToLinearDisplayP3",
                               "linearRGBToLMSForICtCp", "linearDisplayP3ToLMSForICtCp",
                               "lmsForICtCpToLinearRGB", "lmsForICtCpToLinearDisplayP3"};
  const MatrixText texts[] = {
      &CShaderPrograms::LinearRGBToXYZMat3,         &CShaderPrograms::LinearDisplayP3ToXYZMat3,
      &CShaderPrograms::XYZToLinearRGBMat3,         &CShaderPrograms::XYZToLinearDisplayP3Mat3,
      &CShaderPrograms::LinearRGBToLMSMat3,         &CShaderPrograms::LinearDisplayP3ToLMSMat3,
      &CShaderPrograms::LMSToLinearRGBMat3,         &CShaderPrograms::LMSToLinearDisplayP3Mat3,
      &CShaderPrograms::LinearRGBToLMSForICtCpMat3, &CShaderPrograms::LinearDisplayP3ToLMSForICtCpMat3,
      &CShaderPrograms::LMSForICtCpToLinearRGBMat3, &CShaderPrograms::LMSForICtCpToLinearDisplayP3Mat3};
  for (int i = 0; i < 12; ++i)
    for (EIlluminant illuminant : {kD50, kD65})
      EXPECT_EQ(texts[i](illuminant).Text().rfind("    const mat3 " + names[i] + " = mat3(", 0), 0u);
}

// Each matrix into XYZ or LMS and its partner are inverses to the printed precision, the rows into LMS sum
// to 1 (white stays white), and the numbers agree with the foundation's tables.
TEST(CShaderProgramsColorSpace, MatricesAreConsistent) {
  struct sPair {
    MatrixText forward, inverse;
    bool toLMS;
    const CColor::Mat3& (*foundationForward)(CColor::EIlluminant);
    const CColor::Mat3& (*foundationInverse)(CColor::EIlluminant);
  };
  const sPair pairs[] = {
      {&CShaderPrograms::LinearRGBToXYZMat3, &CShaderPrograms::XYZToLinearRGBMat3, false, &CColor::LinearRGBToXYZMatrix,
       &CColor::XYZToLinearRGBMatrix},
      {&CShaderPrograms::LinearDisplayP3ToXYZMat3, &CShaderPrograms::XYZToLinearDisplayP3Mat3, false,
       &CColor::LinearDisplayP3ToXYZMatrix, &CColor::XYZToLinearDisplayP3Matrix},
      {&CShaderPrograms::LinearRGBToLMSMat3, &CShaderPrograms::LMSToLinearRGBMat3, true, &CColor::LinearRGBToLMSMatrix,
       &CColor::LMSToLinearRGBMatrix},
      {&CShaderPrograms::LinearDisplayP3ToLMSMat3, &CShaderPrograms::LMSToLinearDisplayP3Mat3, true,
       &CColor::LinearDisplayP3ToLMSMatrix, &CColor::LMSToLinearDisplayP3Matrix},
      {&CShaderPrograms::LinearRGBToLMSForICtCpMat3, &CShaderPrograms::LMSForICtCpToLinearRGBMat3, true,
       &CColor::LinearRGBToLMSForICtCpMatrix, &CColor::LMSForICtCpToLinearRGBMatrix},
      {&CShaderPrograms::LinearDisplayP3ToLMSForICtCpMat3, &CShaderPrograms::LMSForICtCpToLinearDisplayP3Mat3, true,
       &CColor::LinearDisplayP3ToLMSForICtCpMatrix, &CColor::LMSForICtCpToLinearDisplayP3Matrix},
  };
  for (const sPair& pair : pairs) {
    for (EIlluminant illuminant : {kD50, kD65}) {
      SCOPED_TRACE(pair.forward(illuminant).Text());
      const Mat3 forward = MatrixOf(pair.forward(illuminant).Text());
      const Mat3 inverse = MatrixOf(pair.inverse(illuminant).Text());
      const Mat3 identity = Product(inverse, forward);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(identity[i][j], i == j ? 1.0 : 0.0, 2e-5) << i << "," << j;
      if (pair.toLMS) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(forward[i][0] + forward[i][1] + forward[i][2], 1.0, 4e-4);
      }
      const Mat3 foundationForward = FromFoundation(pair.foundationForward(Foundation(illuminant)));
      const Mat3 foundationInverse = FromFoundation(pair.foundationInverse(Foundation(illuminant)));
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          EXPECT_NEAR(forward[i][j], foundationForward[i][j], 2e-4);
          EXPECT_NEAR(inverse[i][j], foundationInverse[i][j], 1e-3);
        }
    }
  }
}

TEST(CShaderProgramsColorSpace, LuminanceWeightsAreTheSecondRowOfTheXYZMatrix) {
  EXPECT_EQ(CShaderPrograms::LuminanceVec3(kSRGB, kD50).Text(), "vec3(0.222488, 0.716873, 0.0606079)");
  EXPECT_EQ(CShaderPrograms::LuminanceVec3(kSRGB, kD65).Text(), "vec3(0.2126729, 0.7151522, 0.0721750)");
  EXPECT_EQ(CShaderPrograms::LuminanceVec3(kP3, kD50).Text(), "vec3(0.2412, 0.69225, 0.06657)");
  EXPECT_EQ(CShaderPrograms::LuminanceVec3(kP3, kD65).Text(), "vec3(0.229004085, 0.691750228, 0.0792604238)");
  for (EIlluminant illuminant : {kD50, kD65})
    for (EColorSpace space : {kSRGB, kP3}) {
      const std::string weights = CShaderPrograms::LuminanceVec3(space, illuminant).Text();
      const std::string row = weights.substr(5, weights.size() - 6);
      const std::string matrix = (space == kSRGB ? CShaderPrograms::LinearRGBToXYZMat3(illuminant)
                                                 : CShaderPrograms::LinearDisplayP3ToXYZMat3(illuminant))
                                     .Text();
      const std::size_t first = matrix.find(",\n        ");
      EXPECT_EQ(matrix.find(row + ",\n"), first + 10) << matrix;
    }
  // Any colour space other than 0 takes the Display P3 weights.
  EXPECT_EQ(&CShaderPrograms::LuminanceVec3(static_cast<EColorSpace>(5), kD65),
            &CShaderPrograms::LuminanceVec3(kP3, kD65));
}

TEST(CShaderProgramsColorSpace, ConverterHeadersAndDecodingStatements) {
  const std::string lab = CShaderPrograms::FragmentShaderFunctionXXXToLab(kP3, false, kD50).Text();
  EXPECT_EQ(lab.rfind("vec3 displayP3ToLab(vec3 displayP3)", 0), 0u);
  EXPECT_EQ(lab.find("ToneCurve"), std::string::npos);
  EXPECT_NE(lab.find("vec3 xyz = displayP3 * linearDisplayP3ToXYZ;"), std::string::npos);

  struct sCase {
    std::function<CSource(EColorSpace, bool, EIlluminant)> make;
    const char* rgbHeader;
    const char* p3Header;
  };
  const sCase cases[] = {
      {&CShaderPrograms::FragmentShaderFunctionXXXToLab, "vec3 rgbToLab(vec3 rgb)",
       "vec3 displayP3ToLab(vec3 displayP3)"},
      {&CShaderPrograms::FragmentShaderFunctionXXXToLuv, "vec3 rgbToLuv(vec3 rgb)",
       "vec3 displayP3ToLuv(vec3 displayP3)"},
      {&CShaderPrograms::FragmentShaderFunctionXXXToIPT, "vec3 rgbToIPT(vec3 rgb)",
       "vec3 displayP3ToIPT(vec3 displayP3)"},
      {&CShaderPrograms::FragmentShaderFunctionXXXToICtCp, "vec3 rgbToICtCp(vec3 rgb)",
       "vec3 displayP3ToICtCp(vec3 displayP3)"},
      {&CShaderPrograms::FragmentShaderFunctionRGBToLXX, "float rgbToLXX(vec3 rgb)", "float rgbToLXX(vec3 rgb)"},
  };
  for (const sCase& c : cases) {
    const std::string rgb = c.make(kSRGB, true, kD65).Text();
    const std::string p3 = c.make(kP3, true, kD65).Text();
    EXPECT_EQ(rgb.rfind(c.rgbHeader, 0), 0u) << rgb;
    EXPECT_EQ(p3.rfind(c.p3Header, 0), 0u) << p3;
    const bool lxx = std::string(c.p3Header).find("LXX") != std::string::npos;
    EXPECT_NE(rgb.find("    rgb = nonlinearToLinearToneCurve(rgb);\n"), std::string::npos);
    EXPECT_NE(p3.find(lxx ? "    rgb = nonlinearToLinearToneCurve(rgb);\n"
                          : "    displayP3 = nonlinearToLinearToneCurve(displayP3);\n"),
              std::string::npos);
    EXPECT_EQ(c.make(kSRGB, false, kD65).Text().find("ToneCurve"), std::string::npos);
  }
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionIPTToXXX(kP3, false, kD65)
                .Text()
                .rfind("vec3 iptToDisplayP3(vec3 ipt)", 0),
            0u);
  EXPECT_EQ(
      CShaderPrograms::FragmentShaderFunctionIPTToXXX(kSRGB, true, kD65).Text().rfind("vec3 iptToRGB(vec3 ipt)", 0),
      0u);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionIPTToXXX(kSRGB, false, kD65).Text().find("ToneCurve"),
            std::string::npos);
  EXPECT_NE(
      CShaderPrograms::FragmentShaderFunctionIPTToXXX(kSRGB, true, kD65).Text().find("linearToNonlinearToneCurve("),
      std::string::npos);
}

TEST(CShaderProgramsColorSpace, SRGBAndDisplayP3FlagOrder) {
  // rgbToDisplayP3 takes encode first, decode second; displayP3ToRGB the reverse.
  const std::string toP3 = CShaderPrograms::FragmentShaderFunctionRGBToDisplayP3(true, false, kD65).Text();
  EXPECT_NE(toP3.find("displayP3 = linearToNonlinearToneCurve(displayP3);"), std::string::npos) << toP3;
  EXPECT_EQ(toP3.find("nonlinearToLinearToneCurve"), std::string::npos);
  const std::string toRGB = CShaderPrograms::FragmentShaderFunctionDisplayP3ToRGB(true, false, kD65).Text();
  EXPECT_NE(toRGB.find("displayP3 = nonlinearToLinearToneCurve(displayP3);"), std::string::npos) << toRGB;
  EXPECT_EQ(toRGB.find("linearToNonlinearToneCurve"), std::string::npos);
  EXPECT_EQ(toRGB.rfind("vec3 displayP3ToRGB(vec3 displayP3)", 0), 0u);
  EXPECT_EQ(toP3.rfind("vec3 rgbToDisplayP3(vec3 rgb)", 0), 0u);
}

TEST(CShaderProgramsColorSpace, LuvWhitePointComesFromTheFoundationsStoredPairs) {
  const std::string d50 = CShaderPrograms::FragmentShaderFunctionXXXToLuv(kSRGB, false, kD50).Text();
  EXPECT_NE(d50.find("(uPrime - 0.209159)"), std::string::npos) << d50;
  EXPECT_NE(d50.find("(vPrime - 0.488075)"), std::string::npos);
  const std::string d65 = CShaderPrograms::FragmentShaderFunctionXXXToLuv(kP3, false, kD65).Text();
  EXPECT_NE(d65.find("(uPrime - 0.19784)"), std::string::npos) << d65;
  EXPECT_NE(d65.find("(vPrime - 0.468336)"), std::string::npos);
}

// A colour space outside the enumeration gives no text (and says so) instead of reading past a name table.
TEST(CShaderProgramsColorSpace, UnknownColorSpaceGivesEmptyText) {
  using Make = CSource (*)(EColorSpace, bool, EIlluminant);
  const Make makes[] = {
      &CShaderPrograms::FragmentShaderFunctionXXXToLab, &CShaderPrograms::FragmentShaderFunctionXXXToLuv,
      &CShaderPrograms::FragmentShaderFunctionXXXToIPT, &CShaderPrograms::FragmentShaderFunctionXXXToICtCp,
      &CShaderPrograms::FragmentShaderFunctionIPTToXXX};
  for (Make make : makes)
    for (int space : {2, -1, 1 << 30}) {
      CLogCapture log;
      EXPECT_EQ(make(static_cast<EColorSpace>(space), true, kD65).Text(), "");
      EXPECT_EQ(log.Count("colour space"), 1);
    }
}

// ---- On the device

class CShaderProgramsColorSpaceGPU : public QV::Testing::ShaderDeviceTest {};

// Every text, with every option, compiles on the device together with the curves it needs.
TEST_F(CShaderProgramsColorSpaceGPU, EveryTextCompiles) {
  for (EColorSpace space : {kSRGB, kP3})
    for (bool flag : {false, true})
      for (EIlluminant illuminant : {kD50, kD65}) {
        CSource text;
        text << Decoding() << Encoding()
             << CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false)
             << CShaderPrograms::FragmentShaderFunctionXXXToLab(space, flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionXXXToLuv(space, flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionXXXToIPT(space, flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionXXXToICtCp(space, flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionIPTToXXX(space, flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionRGBToLXX(space, flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionLXXToRGBY(flag)
             << CShaderPrograms::FragmentShaderFunctionRGBToYxy(flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionYxyToRGB(flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionDisplayP3ToRGB(flag, !flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionRGBToDisplayP3(flag, !flag, illuminant)
             << CShaderPrograms::FragmentShaderFunctionXYZtoXYZWithModifiedY(illuminant);
        EXPECT_TRUE(QV::Testing::CompilesOnDevice(text.Text())) << int(space) << flag << int(illuminant);
      }
  CSource fixed;
  fixed << CShaderPrograms::FragmentShaderFunctionRGBToHSV() << CShaderPrograms::FragmentShaderFunctionHSVToRGB()
        << CShaderPrograms::FragmentShaderFunctionRGBToHSL() << CShaderPrograms::FragmentShaderFunctionHSLToRGB()
        << CShaderPrograms::FragmentShaderFunctionSRGBToYCbCr() << CShaderPrograms::FragmentShaderFunctionYCbCrToSRGB();
  EXPECT_TRUE(QV::Testing::CompilesOnDevice(fixed.Text()));

  // Every constant declaration, pasted into a function body as the converters do.
  const MatrixText all[] = {&CShaderPrograms::LinearRGBToXYZMat3,
                            &CShaderPrograms::LinearDisplayP3ToXYZMat3,
                            &CShaderPrograms::XYZToLinearRGBMat3,
                            &CShaderPrograms::XYZToLinearDisplayP3Mat3,
                            &CShaderPrograms::LinearRGBToLMSMat3,
                            &CShaderPrograms::LinearDisplayP3ToLMSMat3,
                            &CShaderPrograms::LMSToLinearRGBMat3,
                            &CShaderPrograms::LMSToLinearDisplayP3Mat3,
                            &CShaderPrograms::LinearRGBToLMSForICtCpMat3,
                            &CShaderPrograms::LinearDisplayP3ToLMSForICtCpMat3,
                            &CShaderPrograms::LMSForICtCpToLinearRGBMat3,
                            &CShaderPrograms::LMSForICtCpToLinearDisplayP3Mat3,
                            &CShaderPrograms::XYZReferenceStr,
                            &CShaderPrograms::InvXYZReferenceStr};
  for (EIlluminant illuminant : {kD50, kD65}) {
    CSource text;
    int n = 0;
    for (MatrixText m : all) {
      const std::string declaration = m(illuminant).Text();
      std::istringstream words(declaration);
      std::string qualifier, type, name;
      words >> qualifier >> type >> name;
      const bool isMatrix = declaration.find("mat3") != std::string::npos;
      text << "vec3 use" << n++ << "(vec3 v)\n{\n"
           << declaration << "    return " << (isMatrix ? "v * " : "v + ") << name << ";\n}\n";
    }
    text << "float weights(vec3 v)\n{\n    return dot(v, " << CShaderPrograms::LuminanceVec3(kSRGB, illuminant)
         << ") + dot(v, " << CShaderPrograms::LuminanceVec3(kP3, illuminant) << ");\n}\n";
    EXPECT_TRUE(QV::Testing::CompilesOnDevice(text.Text()));
  }
}

// The GLSL computes what the formulas say, in double precision, with the text's own matrices.
TEST_F(CShaderProgramsColorSpaceGPU, ConvertersAgreeWithDoublePrecisionReferences) {
  const std::vector<Texel> colors = TestColors();
  const Mat3 lmsToIPT{{{0.4, 0.4, 0.2}, {4.455, -4.851, 0.396}, {0.8056, 0.3572, -1.1628}}};
  const Mat3 lmspToICtCp{{{0.5, 0.5, 0.0},
                          {1.61376953125, -3.323486328125, 1.709716796875},
                          {4.378173828125, -4.24560546875, -0.132568359375}}};
  for (EColorSpace space : {kSRGB, kP3})
    for (EIlluminant illuminant : {kD50, kD65})
      for (bool decode : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << "space " << int(space) << " illuminant " << int(illuminant) << " decode " << decode);
        const std::string p = space == kSRGB ? "rgb" : "displayP3";
        const Mat3 toXYZ = ToXYZ(space, illuminant);
        const Vec3 white = White(illuminant);
        auto linear = [decode](const Texel& t) { return decode ? SRGBDecode(In3(t)) : In3(t); };
        GPUEvaluation e;
        e.functions = Decoding() + CShaderPrograms::FragmentShaderFunctionXXXToLab(space, decode, illuminant).Text();
        e.body = "result.xyz = " + p + "ToLab(in0.rgb);";
        EXPECT_TRUE(MatchesReference(
            e, colors,
            [&](const Texel& t, const Texel&) {
              const Vec3 xyz = Apply(toXYZ, linear(t));
              const double fx = CIEF(xyz[0] / white[0]), fy = CIEF(xyz[1] / white[1]), fz = CIEF(xyz[2] / white[2]);
              return Out({1.16 * fy - 0.16, 5.0 * (fx - fy), 2.0 * (fy - fz)});
            },
            2e-5, 3))
            << "Lab";

        const double un = illuminant == kD50 ? 0.209159 : 0.19784;
        const double vn = illuminant == kD50 ? 0.488075 : 0.468336;
        e.functions = Decoding() + CShaderPrograms::FragmentShaderFunctionXXXToLuv(space, decode, illuminant).Text();
        e.body = "result.xyz = " + p + "ToLuv(in0.rgb);";
        EXPECT_TRUE(MatchesReference(
            e, colors,
            [&](const Texel& t, const Texel&) {
              const Vec3 xyz = Apply(toXYZ, linear(t));
              const double d = xyz[0] + 15.0 * xyz[1] + 3.0 * xyz[2];
              if (d == 0.0) return Out({0.0, 0.0, 0.0});
              const double L = 1.16 * CIEF(xyz[1]) - 0.16;
              return Out({L, 13.0 * L * (4.0 * xyz[0] / d - un), 13.0 * L * (9.0 * xyz[1] / d - vn)});
            },
            3e-5, 3))
            << "Luv";

        const Mat3 toLMS = MatrixOf((space == kSRGB ? CShaderPrograms::LinearRGBToLMSMat3(illuminant)
                                                    : CShaderPrograms::LinearDisplayP3ToLMSMat3(illuminant))
                                        .Text());
        e.functions = Decoding() + CShaderPrograms::FragmentShaderFunctionXXXToIPT(space, decode, illuminant).Text();
        e.body = "result.xyz = " + p + "ToIPT(in0.rgb);";
        EXPECT_TRUE(MatchesReference(
            e, colors,
            [&](const Texel& t, const Texel&) {
              const Vec3 lms = Each(Apply(toLMS, linear(t)),
                                    [](double x) { return x < 0 ? -std::pow(-x, 0.43) : std::pow(x, 0.43); });
              return Out(Apply(lmsToIPT, lms));
            },
            2e-5, 3))
            << "IPT";

        const Mat3 toLMSForICtCp =
            MatrixOf((space == kSRGB ? CShaderPrograms::LinearRGBToLMSForICtCpMat3(illuminant)
                                     : CShaderPrograms::LinearDisplayP3ToLMSForICtCpMat3(illuminant))
                         .Text());
        e.functions = Decoding() + CShaderPrograms::FragmentShaderFunctionXXXToICtCp(space, decode, illuminant).Text();
        e.body = "result.xyz = " + p + "ToICtCp(in0.rgb);";
        EXPECT_TRUE(MatchesReference(
            e, colors,
            [&](const Texel& t, const Texel&) {
              const Vec3 lmsp = Each(Apply(toLMSForICtCp, linear(t)), [](double x) {
                const double q = std::pow(std::max(x * 203.0 / 10000.0, 0.0), 1305.0 / 8192.0);
                return std::pow((107.0 + 2413.0 * q) / (128.0 + 2392.0 * q), 2523.0 / 32.0);
              });
              return Out(Apply(lmspToICtCp, lmsp));
            },
            1e-4, 3))
            << "ICtCp";

        const Vec3 weights = VectorOf(CShaderPrograms::LuminanceVec3(space, illuminant).Text());
        e.functions = Decoding() + CShaderPrograms::FragmentShaderFunctionRGBToLXX(space, decode, illuminant).Text();
        e.body = "result.x = rgbToLXX(in0.rgb);";
        EXPECT_TRUE(MatchesReference(
            e, colors, [&](const Texel& t, const Texel&) { return Out(1.16 * CIEF(Dot(linear(t), weights)) - 0.16); },
            2e-5, 1))
            << "LXX";
      }
}

TEST_F(CShaderProgramsColorSpaceGPU, InverseConvertersAgreeWithDoublePrecisionReferences) {
  const std::vector<Texel> colors = TestColors();
  const Mat3 iptToLMS{
      {{1.0, 0.097568944, 0.205226466}, {1.0, -0.113876507, 0.133217171}, {1.0, 0.0326151103, -0.676887274}}};
  const Mat3 lmsToIPT{{{0.4, 0.4, 0.2}, {4.455, -4.851, 0.396}, {0.8056, 0.3572, -1.1628}}};
  for (EIlluminant illuminant : {kD50, kD65})
    for (bool encode : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "illuminant " << int(illuminant) << " encode " << encode);
      auto out = [encode](const Vec3& v) { return encode ? SRGBEncode(v) : v; };
      // IPT inputs: what rgbToIPT gives for the table, so the results stay in gamut.
      for (EColorSpace space : {kSRGB, kP3}) {
        const Mat3 fromLMS = MatrixOf((space == kSRGB ? CShaderPrograms::LMSToLinearRGBMat3(illuminant)
                                                      : CShaderPrograms::LMSToLinearDisplayP3Mat3(illuminant))
                                          .Text());
        const std::string name = space == kSRGB ? "iptToRGB" : "iptToDisplayP3";
        GPUEvaluation e;
        e.functions = Encoding() + CShaderPrograms::FragmentShaderFunctionXXXToIPT(space, false, illuminant).Text() +
                      CShaderPrograms::FragmentShaderFunctionIPTToXXX(space, encode, illuminant).Text();
        e.body = "result.xyz = " + name + "(in0.rgb);";
        const Mat3 toLMS = MatrixOf((space == kSRGB ? CShaderPrograms::LinearRGBToLMSMat3(illuminant)
                                                    : CShaderPrograms::LinearDisplayP3ToLMSMat3(illuminant))
                                        .Text());
        std::vector<Texel> ipts;
        for (const Texel& c : colors) {
          const Vec3 ipt = Apply(lmsToIPT, Each(Apply(toLMS, In3(c)), [](double x) {
                                   return Signed(x, [](double m) { return std::pow(m, 0.43); });
                                 }));
          ipts.push_back({float(ipt[0]), float(ipt[1]), float(ipt[2]), 0.0f});
        }
        EXPECT_TRUE(MatchesReference(
            e, ipts,
            [&](const Texel& t, const Texel&) {
              const Vec3 lms = Each(Apply(iptToLMS, In3(t)),
                                    [](double x) { return x < 0 ? -std::pow(-x, 2.325581) : std::pow(x, 2.325581); });
              return Out(out(Apply(fromLMS, lms)));
            },
            5e-5, 3))
            << name;
        // Round trip through rgbToIPT (same illuminant, no curves) comes back to the colour.
        e.body = "result.xyz = " + name + "(" + (space == kSRGB ? "rgb" : "displayP3") + "ToIPT(in0.rgb));";
        EXPECT_TRUE(MatchesReference(
            e, colors, [&](const Texel& t, const Texel&) { return Out(out(In3(t))); }, 2e-4, 3))
            << name << " round trip";
      }

      const Mat3 fromXYZ = MatrixOf(CShaderPrograms::XYZToLinearRGBMat3(illuminant).Text());
      const Mat3 toXYZ = ToXYZ(kSRGB, illuminant);
      GPUEvaluation e;
      e.functions = Encoding() + Decoding() +
                    CShaderPrograms::FragmentShaderFunctionYxyToRGB(encode, illuminant).Text() +
                    CShaderPrograms::FragmentShaderFunctionRGBToYxy(encode, illuminant).Text();
      e.body = "result.xyz = rgbToYxy(in0.rgb);";
      EXPECT_TRUE(MatchesReference(
          e, colors,
          [&](const Texel& t, const Texel&) {
            const Vec3 xyz = Apply(toXYZ, encode ? SRGBDecode(In3(t)) : In3(t));
            const double total = xyz[0] + xyz[1] + xyz[2];
            const double inverse = total > 0.0 ? 1.0 / total : 0.0;
            return Out({xyz[1], xyz[0] * inverse, xyz[1] * inverse});
          },
          2e-6, 3))
          << "rgbToYxy";
      e.body = "result.xyz = YxyToRGB(rgbToYxy(in0.rgb));";
      EXPECT_TRUE(MatchesReference(
          e, colors, [&](const Texel& t, const Texel&) { return Out(In3(t)); }, 1e-4, 3))
          << "Yxy round trip";
      e.body = "result.xyz = YxyToRGB(in0.rgb);";
      const std::vector<Texel> yxy = {
          {0.5f, 0.3f, 0.4f, 0}, {0.2f, 0.31f, 0.33f, 0}, {0.0f, 0.2f, 0.0f, 0}, {0.1f, 0.6f, 0.35f, 0}};
      EXPECT_TRUE(MatchesReference(
          e, yxy,
          [&](const Texel& t, const Texel&) {
            const double r = t[2] > 0 ? double(t[0]) / t[2] : 0.0;
            return Out(out(Apply(fromXYZ, {t[1] * r, t[0], (1.0 - t[1] - t[2]) * r})));
          },
          5e-5, 3))
          << "YxyToRGB";

      // lxxToRGBY inverts rgbToLXX's lightness function.
      e.functions = CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false).Text() +
                    CShaderPrograms::FragmentShaderFunctionLXXToRGBY(encode).Text();
      e.body = "result.x = lxxToRGBY(in0.x);";
      EXPECT_TRUE(MatchesReference(
          e, Scalars({0.0f, 0.01f, 0.05f, 0.08f, 0.0799f, 0.2f, 0.5f, 0.9f, 1.0f, -0.2f}),
          [&](const Texel& t, const Texel&) {
            const double y = (t[0] + 0.16) / 1.16;
            const double cube = y * y * y;
            const double lin = cube >= 0.008856 ? cube : (y - 16.0 / 116.0) / 7.787;
            return Out(encode ? SRGBEncode(lin) : lin);
          },
          2e-5, 1))
          << "lxxToRGBY";
    }
}

TEST_F(CShaderProgramsColorSpaceGPU, SRGBAndDisplayP3Conversions) {
  const std::vector<Texel> colors = TestColors();
  for (EIlluminant illuminant : {kD50, kD65})
    for (bool decode : {false, true})
      for (bool encode : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << "illuminant " << int(illuminant) << " decode " << decode << " encode " << encode);
        auto clamp01 = [](const Vec3& v) { return Each(v, [](double x) { return std::clamp(x, 0.0, 1.0); }); };
        GPUEvaluation e;
        e.functions = Decoding() + Encoding() +
                      CShaderPrograms::FragmentShaderFunctionDisplayP3ToRGB(decode, encode, illuminant).Text() +
                      CShaderPrograms::FragmentShaderFunctionRGBToDisplayP3(encode, decode, illuminant).Text();
        const Mat3 p3ToRGB =
            Product(MatrixOf(CShaderPrograms::XYZToLinearRGBMat3(illuminant).Text()), ToXYZ(kP3, illuminant));
        const Mat3 rgbToP3 =
            Product(MatrixOf(CShaderPrograms::XYZToLinearDisplayP3Mat3(illuminant).Text()), ToXYZ(kSRGB, illuminant));
        auto convert = [&](const Mat3& m, const Texel& t) {
          Vec3 v = Apply(m, decode ? SRGBDecode(In3(t)) : In3(t));
          // The curve below its threshold is the straight segment, also for negative values.
          if (encode) v = Each(v, [](double x) { return x < 0.0031308 ? 12.92 * x : SRGBEncode(x); });
          return Out(clamp01(v));
        };
        e.body = "result.xyz = displayP3ToRGB(in0.rgb);";
        EXPECT_TRUE(MatchesReference(
            e, colors, [&](const Texel& t, const Texel&) { return convert(p3ToRGB, t); }, 3e-5, 3))
            << "displayP3ToRGB";
        e.body = "result.xyz = rgbToDisplayP3(in0.rgb);";
        EXPECT_TRUE(MatchesReference(
            e, colors, [&](const Texel& t, const Texel&) { return convert(rgbToP3, t); }, 3e-5, 3))
            << "rgbToDisplayP3";
      }
}

TEST_F(CShaderProgramsColorSpaceGPU, ModifiedLuminanceKeepsTheChromaticity) {
  for (EIlluminant illuminant : {kD50, kD65}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionXYZtoXYZWithModifiedY(illuminant).Text();
    e.body = "result.xyz = xyzToXYZWithModifiedY(in0.xyz, in0.w);";
    const std::vector<Texel> inputs = {{0.3f, 0.4f, 0.5f, 0.8f},
                                       {0.9f, 1.0f, 1.1f, 0.25f},
                                       {0.2f, 0.0f, 0.4f, 0.6f},
                                       {0.0f, 0.0f, 0.0f, 0.5f},
                                       {0.1f, 0.05f, 0.0f, 0.0f}};
    const Vec3 white = White(illuminant);
    EXPECT_TRUE(MatchesReference(
        e, inputs,
        [&](const Texel& t, const Texel&) {
          if (t[1] > 0.0f) {
            const double k = double(t[3]) / t[1];
            return Out({k * t[0], t[3], k * t[2]});
          }
          return Out({t[3] * white[0], t[3] * white[1], t[3] * white[2]});
        },
        1e-6, 3));
  }
}

// The fixed converters against the foundation's implementations of the same conversions.
TEST_F(CShaderProgramsColorSpaceGPU, FixedConvertersAgreeWithTheFoundation) {
  const std::vector<Texel> colors = TestColors();
  using Conversion = void (*)(const CColor::Vec3&, CColor::Vec3&);
  struct sCase {
    const CSource& text;
    const char* call;
    Conversion reference;
  };
  const sCase cases[] = {
      {CShaderPrograms::FragmentShaderFunctionRGBToHSV(), "rgbToHSV", &CColor::RGBToHSV},
      {CShaderPrograms::FragmentShaderFunctionHSVToRGB(), "hsvToRGB", &CColor::HSVToRGB},
      {CShaderPrograms::FragmentShaderFunctionRGBToHSL(), "rgbToHSL", &CColor::RGBToHSL},
      {CShaderPrograms::FragmentShaderFunctionHSLToRGB(), "hslToRGB", &CColor::HSLToRGB},
      {CShaderPrograms::FragmentShaderFunctionSRGBToYCbCr(), "rgbToYCbCr", &CColor::SRGBToYCbCr},
      {CShaderPrograms::FragmentShaderFunctionYCbCrToSRGB(), "yCbCrToRGB", &CColor::YCbCrToSRGB},
  };
  for (const sCase& c : cases) {
    GPUEvaluation e;
    e.functions = c.text.Text();
    e.body = std::string("result.xyz = ") + c.call + "(in0.rgb);";
    EXPECT_TRUE(MatchesReference(
        e, colors,
        [&](const Texel& t, const Texel&) {
          CColor::Vec3 out;
          c.reference(CColor::Vec3(t[0], t[1], t[2]), out);
          return Out({out.x, out.y, out.z});
        },
        2e-5, 3))
        << c.call;
  }
  // Greys: hue and saturation 0, value and lightness the grey.
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionRGBToHSV().Text() +
                CShaderPrograms::FragmentShaderFunctionRGBToHSL().Text();
  e.body = "result = vec4(rgbToHSV(in0.rgb).xy, rgbToHSL(in0.rgb).xy);";
  EXPECT_TRUE(MatchesReference(
      e, Scalars({0.0f, 0.2f, 0.5f, 1.0f}), [](const Texel&, const Texel&) { return Expected{}; }, 0.0));
  e.body = "result = vec4(rgbToHSV(in0.rgb).z, rgbToHSL(in0.rgb).z, 0.0, 0.0);";
  EXPECT_TRUE(MatchesReference(
      e, Scalars({0.0f, 0.2f, 0.5f, 1.0f}),
      [](const Texel& t, const Texel&) {
        return Expected{t[0], t[0], 0, 0};
      },
      1e-7, 2));
}

// The converters against the foundation's implementation of the same conversion; the tolerance covers the
// few digits in which the two tables differ (the D50 sRGB matrix above all).
TEST_F(CShaderProgramsColorSpaceGPU, ConvertersAgreeWithTheFoundation) {
  const std::vector<Texel> colors = TestColors();
  for (EIlluminant illuminant : {kD50, kD65}) {
    const CColor::EIlluminant w = Foundation(illuminant);
    struct sCase {
      std::string functions, body;
      std::function<Vec3(const CColor::Vec3&)> reference;
      double tolerance;
    };
    auto v3 = [](const CColor::Vec3& v) { return Vec3{v.x, v.y, v.z}; };
    const std::vector<sCase> cases = {
        {CShaderPrograms::FragmentShaderFunctionXXXToLab(kSRGB, true, illuminant).Text(), "rgbToLab(in0.rgb)",
         [&](const CColor::Vec3& c) {
           CColor::Vec3 o;
           CColor::SRGBToLab(false, false, w, c, o);
           return v3(o);
         },
         2e-3},
        {CShaderPrograms::FragmentShaderFunctionXXXToLab(kP3, true, illuminant).Text(), "displayP3ToLab(in0.rgb)",
         [&](const CColor::Vec3& c) {
           CColor::Vec3 o;
           CColor::DisplayP3ToLab(false, w, c, o);
           return v3(o);
         },
         2e-4},
        {CShaderPrograms::FragmentShaderFunctionXXXToLuv(kSRGB, true, illuminant).Text(), "rgbToLuv(in0.rgb)",
         [&](const CColor::Vec3& c) {
           CColor::Vec3 o;
           CColor::SRGBToLuv(false, false, w, c, o);
           return v3(o);
         },
         2e-3},
        {CShaderPrograms::FragmentShaderFunctionXXXToICtCp(kSRGB, true, illuminant).Text(), "rgbToICtCp(in0.rgb)",
         [&](const CColor::Vec3& c) {
           CColor::Vec3 o;
           CColor::SRGBToICtCp(0.0f, false, false, w, c, o);
           return v3(o);
         },
         2e-4},
        {CShaderPrograms::FragmentShaderFunctionXXXToICtCp(kP3, true, illuminant).Text(), "displayP3ToICtCp(in0.rgb)",
         [&](const CColor::Vec3& c) {
           CColor::Vec3 o;
           CColor::DisplayP3ToICtCp(0.0f, false, false, w, c, o);
           return v3(o);
         },
         2e-4},
        {CShaderPrograms::FragmentShaderFunctionRGBToYxy(true, illuminant).Text(), "rgbToYxy(in0.rgb)",
         [&](const CColor::Vec3& c) {
           CColor::Vec3 l, o;
           CColor::NonlinearToLinearToneCurve(false, false, c, l);
           CColor::LinearRGBToYxy(w, l, o);
           return v3(o);
         },
         2e-4},
        {Encoding() + CShaderPrograms::FragmentShaderFunctionDisplayP3ToRGB(true, true, illuminant).Text(),
         "displayP3ToRGB(in0.rgb)",
         [&](const CColor::Vec3& c) {
           CColor::Vec3 o;
           CColor::DisplayP3ToSRGB(false, false, w, c, o);
           return v3(o);
         },
         2e-3},
        {Encoding() + CShaderPrograms::FragmentShaderFunctionRGBToDisplayP3(true, true, illuminant).Text(),
         "rgbToDisplayP3(in0.rgb)",
         [&](const CColor::Vec3& c) {
           CColor::Vec3 o;
           CColor::SRGBToDisplayP3(false, false, w, c, o);
           return v3(o);
         },
         2e-3},
    };
    for (const sCase& c : cases) {
      GPUEvaluation e;
      e.functions = Decoding() + c.functions;
      e.body = "result.xyz = " + c.body + ";";
      EXPECT_TRUE(MatchesReference(
          e, colors, [&](const Texel& t, const Texel&) { return Out(c.reference(CColor::Vec3(t[0], t[1], t[2]))); },
          c.tolerance, 3))
          << c.body << " illuminant " << int(illuminant);
    }
  }
}

TEST_F(CShaderProgramsColorSpaceGPU, EdgeCases) {
  GPUEvaluation e;
  for (EColorSpace space : {kSRGB, kP3})
    for (EIlluminant illuminant : {kD50, kD65}) {
      // Black has no chromaticity: Luv and Yxy give zeros without dividing by zero.
      e.functions = Decoding() + CShaderPrograms::FragmentShaderFunctionXXXToLuv(space, true, illuminant).Text() +
                    CShaderPrograms::FragmentShaderFunctionRGBToYxy(true, illuminant).Text() +
                    CShaderPrograms::FragmentShaderFunctionRGBToLXX(space, false, illuminant).Text();
      const std::string p = space == kSRGB ? "rgb" : "displayP3";
      e.body = "result.xyz = " + p + "ToLuv(in0.rgb) + rgbToYxy(in0.rgb);";
      EXPECT_TRUE(MatchesReference(
          e, {{0, 0, 0, 0}}, [](const Texel&, const Texel&) { return Expected{}; }, 0.0, 3));
      // Linear white has lightness 1 for every space and white, up to the rounding of the weights.
      e.body = "result.x = rgbToLXX(vec3(1.0));";
      EXPECT_TRUE(MatchesReference(
          e, {{0, 0, 0, 0}}, [](const Texel&, const Texel&) { return Out(1.0); }, 3e-5, 1));
    }
  // y = 0 has no luminance to spread: YxyToRGB of (0, x, 0) is black.
  e.functions = CShaderPrograms::FragmentShaderFunctionYxyToRGB(false, kD65).Text();
  e.body = "result.xyz = YxyToRGB(in0.xyz);";
  EXPECT_TRUE(MatchesReference(
      e, {{0.0f, 0.3f, 0.0f, 0}}, [](const Texel&, const Texel&) { return Expected{}; }, 0.0, 3));

  // Wide-gamut colours have components below zero on the way; they must not become NaN.
  for (EIlluminant illuminant : {kD50, kD65}) {
    e.functions = Decoding() + Encoding() +
                  CShaderPrograms::FragmentShaderFunctionXXXToLab(kP3, true, illuminant).Text() +
                  CShaderPrograms::FragmentShaderFunctionXXXToICtCp(kP3, true, illuminant).Text() +
                  CShaderPrograms::FragmentShaderFunctionDisplayP3ToRGB(true, true, illuminant).Text();
    e.body =
        "vec3 lab = displayP3ToLab(in0.rgb);\n    vec3 ictcp = displayP3ToICtCp(in0.rgb);\n"
        "    vec3 rgb = displayP3ToRGB(in0.rgb);\n"
        "    bool bad = any(isnan(lab)) || any(isnan(ictcp)) || any(isnan(rgb));\n"
        "    result = vec4(bad ? 1.0 : 0.0, rgb);";
    EXPECT_TRUE(MatchesReference(
        e, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}},
        [&](const Texel& t, const Texel&) {
          CColor::Vec3 o;
          CColor::DisplayP3ToSRGB(false, false, Foundation(illuminant), CColor::Vec3(t[0], t[1], t[2]), o);
          return Expected{0.0, o.x, o.y, o.z};
        },
        2e-4));
  }
}

}  // namespace
}  // namespace QV::Shaders
