#include "shaders/core/CShaderProgramsColorSpace.h"

#include <array>
#include <string>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

using QV::Foundation::CColor;
using QV::Foundation::CLog;
using QV::Graphics::CSource;

namespace {

// Row 0 of every two-row table is D50, row 1 D65; any illuminant other than D50 reads row 1.
int Row(EIlluminant illuminant) { return illuminant == EIlluminant::D50 ? 0 : 1; }

// The numbers of one matrix for D50 and for D65, written row by row exactly as the text carries them.
struct sMatrixDigits {
  const char* name;
  const char* rows[2][3];
};

// clang-format off
constexpr sMatrixDigits kLinearRGBToXYZ{"linearRGBToXYZ", {
    {"0.436066, 0.385147, 0.143066", "0.222488, 0.716873, 0.0606079", "0.013916, 0.0970764, 0.714096"},
    {"0.4124564, 0.3575761, 0.1804375", "0.2126729, 0.7151522, 0.0721750", "0.0193339, 0.1191920, 0.9503041"}}};
constexpr sMatrixDigits kLinearDisplayP3ToXYZ{"linearDisplayP3ToXYZ", {
    {"0.51512, 0.29198, 0.1571", "0.2412, 0.69225, 0.06657", "-0.00105, 0.04189, 0.78407"},
    {"0.486615062, 0.265708417, 0.198117048", "0.229004085, 0.691750228, 0.0792604238",
     "-0.00000183051452, 0.0451213792, 1.04333997"}}};
constexpr sMatrixDigits kXYZToLinearRGB{"xyzToLinearRGB", {
    {"3.13410711, -1.61739004, -0.490630835", "-0.978784084, 1.91627824, 0.0334536768",
     "0.0719827786, -0.228985742, 1.40538538"},
    {"3.2404542, -1.5371385, -0.4985314", "-0.9692660, 1.8760108, 0.0415560", "0.0556434, -0.2040259, 1.0572252"}}};
constexpr sMatrixDigits kXYZToLinearDisplayP3{"xyzToLinearDisplayP3", {
    {"2.40399837, -0.98990643, -0.397630423", "-0.842259705, 1.79884613, 0.0160315037",
     "0.0482182167, -0.0974314287, 1.27400708"},
    {"2.49336123, -0.931458771, -0.402696669", "-0.829538881, 1.76270282, 0.0236099642",
     "0.035879489, -0.0762333348, 0.957438468"}}};
constexpr sMatrixDigits kLinearRGBToLMS{"linearRGBToLMS", {
    {"0.3222091197967529, 0.6364599466323853, 0.0413410402834415",
     "0.1637260019779205, 0.7642844319343567, 0.0719897598028183",
     "0.0168832186609507, 0.1176724806427956, 0.8654444217681885"},
    {"0.3140001296997070, 0.6395123004913330, 0.0464975982904434",
     "0.1553786695003510, 0.7579167485237122, 0.0867047160863876",
     "0.0177565831691027, 0.1094679534435272, 0.8727754354476929"}}};
constexpr sMatrixDigits kLinearDisplayP3ToLMS{"linearDisplayP3ToLMS", {
    {"0.3670820295810699, 0.5875501036643982, 0.0454075522720814",
     "0.1669891774654388, 0.7539694309234619, 0.0790559649467468",
     "-0.0012724034022540, 0.0507628396153450, 0.9501461386680603"},
    {"0.3567989468574524, 0.5921702384948730, 0.0510692968964577",
     "0.1567440629005432, 0.7480502724647522, 0.0952125415205956",
     "-0.0000016811756041, 0.0414402410387993, 0.9582211375236511"}}};
constexpr sMatrixDigits kLMSToLinearRGB{"lmsToLinearRGB", {
    {"5.3854784965515137, -4.5028319358825684, 0.1172998324036598",
     "-1.1586270332336426, 2.2941226959228516, -0.1354847401380539",
     "0.0524751096963882, -0.2240858376026154, 1.1716090440750122"},
    {"5.4719543457031250, -4.6416010856628418, 0.1695922464132309",
     "-1.1252009868621826, 2.2930684089660645, -0.1678560972213745",
     "0.0298017971217632, -0.1931729167699814, 1.1633731126785278"}}};
constexpr sMatrixDigits kLMSToLinearDisplayP3{"lmsToLinearDisplayP3", {
    {"4.2240996360778809, -3.2966146469116211, 0.0724215060472488",
     "-0.9414204359054565, 2.0684983730316162, -0.1271167993545532",
     "0.0559534430503845, -0.1149256303906441, 1.0593581199645996"},
    {"4.3011493682861328, -3.4109449386596680, 0.1096908226609230",
     "-0.9062387347221375, 2.0628831386566162, -0.1566771715879440",
     "0.0391996912658215, -0.0892207399010658, 1.0503765344619751"}}};
constexpr sMatrixDigits kLinearRGBToLMSForICtCp{"linearRGBToLMSForICtCp", {
    {"0.3036567568778992, 0.6208214759826660, 0.0755311250686646",
     "0.1641916185617447, 0.7333070039749146, 0.1025020033121109",
     "0.0349699668586254, 0.1642884612083435, 0.8007420897483826"},
    {"0.2958055138587952, 0.6230466961860657, 0.0811569988727570",
     "0.1562186479568481, 0.7272426486015320, 0.1165392547845840",
     "0.0351112112402916, 0.1566076874732971, 0.8082815408706665"}}};
constexpr sMatrixDigits kLinearDisplayP3ToLMSForICtCp{"linearDisplayP3ToLMSForICtCp", {
    {"0.3443441390991211, 0.5727353692054749, 0.0829430297017097",
     "0.1682624220848083, 0.7191843986511230, 0.1125536337494850",
     "0.0201922375708818, 0.1003625988960266, 0.8791130185127258"},
    {"0.3345247209072113, 0.5763762593269348, 0.0891211032867432",
     "0.1584764271974564, 0.7135506868362427, 0.1279671490192413",
     "0.0205401740968227, 0.0917338430881500, 0.8874147534370422"}}};
constexpr sMatrixDigits kLMSForICtCpToLinearRGB{"lmsForICtCpToLinearRGB", {
    {"6.0744104385375977, -5.1623072624206543, 0.0878432393074036",
     "-1.3620766401290894, 2.5615029335021973, -0.1994150429964066",
     "0.0141762904822826, -0.3000959753990173, 1.2859194278717041"},
    {"6.1726789474487305, -5.3199987411499023, 0.1472662538290024",
     "-1.3240934610366821, 2.5603046417236328, -0.2362005710601807",
     "-0.0115888752043247, -0.2649731934070587, 1.2765604257583618"}}};
constexpr sMatrixDigits kLMSForICtCpToLinearDisplayP3{"lmsForICtCpToLinearDisplayP3", {
    {"4.7546620368957520, -3.7916018962860107, 0.0368468053638935",
     "-1.1152487993240356, 2.3051133155822754, -0.1899036318063736",
     "0.0181114189326763, -0.1760719418525696, 1.1583436727523804"},
    {"4.8422203063964844, -3.9215235710144043, 0.0791987851262093",
     "-1.0752695798873901, 2.2987322807312012, -0.2234952598810196",
     "-0.0009256526827812, -0.1468574404716492, 1.1481388807296753"}}};
// clang-format on

CSource MatrixDeclaration(const char* name, const char* const (&rows)[3]) {
  CSource text;
  text << "    const mat3 " << name << " = mat3(\n        " << rows[0] << ",\n        " << rows[1] << ",\n        "
       << rows[2] << ");\n";
  return text;
}

std::array<CSource, 2> BuildMatrices(const sMatrixDigits& digits) {
  return {MatrixDeclaration(digits.name, digits.rows[0]), MatrixDeclaration(digits.name, digits.rows[1])};
}

// Both illuminant variants are built on the first call; the argument only picks one.
#define QV_MATRIX_ACCESSOR(Function, digits)                                   \
  const CSource& CShaderProgramsColorSpace::Function(EIlluminant illuminant) { \
    static const std::array<CSource, 2> texts = BuildMatrices(digits);         \
    return texts[static_cast<std::size_t>(Row(illuminant))];                   \
  }

// The stored reference whites, as text and as values.
constexpr const char* kReferenceDigits[2][3] = {{"0.964212036", "1.0", "0.825188293"}, {"0.95047", "1.0", "1.08883"}};

// The names that follow the colour space: the function prefix and parameter ("rgb" / "displayP3"), the
// capitalised form in matrix names ("RGB" / "DisplayP3") and the space's matrices.
struct sSpace {
  const char* prefix;
  const char* capitalised;
  const CSource& (*toXYZ)(EIlluminant);
  const CSource& (*toLMS)(EIlluminant);
  const CSource& (*fromLMS)(EIlluminant);
  const CSource& (*toLMSForICtCp)(EIlluminant);
};

// Null, with a log line, for a value that is neither sRGB nor Display P3: no name table is read past its
// end and the caller gets empty text, which no program mistakes for a function.
const sSpace* Space(EColorSpace colorSpace, const char* function) {
  static const sSpace spaces[2] = {
      {"rgb", "RGB", &CShaderProgramsColorSpace::LinearRGBToXYZMat3, &CShaderProgramsColorSpace::LinearRGBToLMSMat3,
       &CShaderProgramsColorSpace::LMSToLinearRGBMat3, &CShaderProgramsColorSpace::LinearRGBToLMSForICtCpMat3},
      {"displayP3", "DisplayP3", &CShaderProgramsColorSpace::LinearDisplayP3ToXYZMat3,
       &CShaderProgramsColorSpace::LinearDisplayP3ToLMSMat3, &CShaderProgramsColorSpace::LMSToLinearDisplayP3Mat3,
       &CShaderProgramsColorSpace::LinearDisplayP3ToLMSForICtCpMat3}};
  const auto index = static_cast<std::int32_t>(colorSpace);
  if (index == 0 || index == 1) return &spaces[index];
  CLog::Format("Shader text: %s has no colour space %d; no function written", function, static_cast<int>(index));
  return nullptr;
}

// The header of a vec3 converter of one vec3 parameter and, when asked, the statement that decodes it.
CSource ConverterStart(const std::string& name, const std::string& parameter, bool decode) {
  CSource text;
  text << "vec3 " << name << "(vec3 " << parameter << ")\n{\n";
  if (decode) text << "    " << parameter << " = nonlinearToLinearToneCurve(" << parameter << ");\n";
  return text;
}

}  // namespace

QV_MATRIX_ACCESSOR(LinearRGBToXYZMat3, kLinearRGBToXYZ)
QV_MATRIX_ACCESSOR(LinearDisplayP3ToXYZMat3, kLinearDisplayP3ToXYZ)
QV_MATRIX_ACCESSOR(XYZToLinearRGBMat3, kXYZToLinearRGB)
QV_MATRIX_ACCESSOR(XYZToLinearDisplayP3Mat3, kXYZToLinearDisplayP3)
QV_MATRIX_ACCESSOR(LinearRGBToLMSMat3, kLinearRGBToLMS)
QV_MATRIX_ACCESSOR(LinearDisplayP3ToLMSMat3, kLinearDisplayP3ToLMS)
QV_MATRIX_ACCESSOR(LMSToLinearRGBMat3, kLMSToLinearRGB)
QV_MATRIX_ACCESSOR(LMSToLinearDisplayP3Mat3, kLMSToLinearDisplayP3)
QV_MATRIX_ACCESSOR(LinearRGBToLMSForICtCpMat3, kLinearRGBToLMSForICtCp)
QV_MATRIX_ACCESSOR(LinearDisplayP3ToLMSForICtCpMat3, kLinearDisplayP3ToLMSForICtCp)
QV_MATRIX_ACCESSOR(LMSForICtCpToLinearRGBMat3, kLMSForICtCpToLinearRGB)
QV_MATRIX_ACCESSOR(LMSForICtCpToLinearDisplayP3Mat3, kLMSForICtCpToLinearDisplayP3)

#undef QV_MATRIX_ACCESSOR

const CSource& CShaderProgramsColorSpace::XYZReferenceStr(EIlluminant illuminant) {
  static const std::array<CSource, 2> texts = [] {
    std::array<CSource, 2> result;
    for (int row = 0; row < 2; ++row) {
      const auto& d = kReferenceDigits[row];
      result[static_cast<std::size_t>(row)] << "    const vec3 reference = vec3(" << d[0] << ", " << d[1] << ", "
                                            << d[2] << ");\n";
    }
    return result;
  }();
  return texts[static_cast<std::size_t>(Row(illuminant))];
}

const CSource& CShaderProgramsColorSpace::InvXYZReferenceStr(EIlluminant illuminant) {
  static const std::array<CSource, 2> texts = [] {
    std::array<CSource, 2> result;
    for (int row = 0; row < 2; ++row) {
      const auto& d = kReferenceDigits[row];
      result[static_cast<std::size_t>(row)] << "    const vec3 invReference = vec3(1.0 / " << d[0] << ", " << d[1]
                                            << ", 1.0 / " << d[2] << ");\n";
    }
    return result;
  }();
  return texts[static_cast<std::size_t>(Row(illuminant))];
}

const QV::Math::CVector3<float>& CShaderProgramsColorSpace::XYZReference(EIlluminant illuminant) {
  static const QV::Math::CVector3<float> whites[2] = {{0.964212036f, 1.0f, 0.825188293f}, {0.95047f, 1.0f, 1.08883f}};
  return whites[Row(illuminant)];
}

const CSource& CShaderProgramsColorSpace::LuminanceVec3(EColorSpace colorSpace, EIlluminant illuminant) {
  // The second written row of the space's XYZ matrix, digit for digit.
  static const std::array<CSource, 4> texts = [] {
    std::array<CSource, 4> result;
    const sMatrixDigits* matrices[2] = {&kLinearRGBToXYZ, &kLinearDisplayP3ToXYZ};
    for (int space = 0; space < 2; ++space)
      for (int row = 0; row < 2; ++row)
        result[static_cast<std::size_t>(2 * space + row)] << "vec3(" << matrices[space]->rows[row][1] << ")";
    return result;
  }();
  const int space = colorSpace == EColorSpace::SRGB ? 0 : 1;
  return texts[static_cast<std::size_t>(2 * space + Row(illuminant))];
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionXXXToLab(EColorSpace colorSpace, bool decode,
                                                                  EIlluminant illuminant) {
  const sSpace* space = Space(colorSpace, "FragmentShaderFunctionXXXToLab");
  if (space == nullptr) return {};
  const std::string p = space->prefix;
  CSource text = ConverterStart(p + "ToLab", p, decode);
  // The power is taken of at least the threshold: mix() evaluates both branches, and the cube root of a
  // negative component (a wide-gamut colour) would turn the whole result into NaN.
  text << space->toXYZ(illuminant) << "    vec3 xyz = " << p << " * linear" << space->capitalised << "ToXYZ;\n"
       << InvXYZReferenceStr(illuminant)
       << "    vec3 t = xyz * invReference;\n"
          "    const float k1 = 1.0 / 3.0;\n"
          "    vec3 f = mix(7.787 * t + 16.0 / 116.0, pow(max(t, vec3(0.008856)), vec3(k1)), "
          "step(vec3(0.008856), t));\n"
          "    return vec3(1.16 * f.y - 0.16, 5.0 * (f.x - f.y), 2.0 * (f.y - f.z));\n"
          "}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionXXXToLuv(EColorSpace colorSpace, bool decode,
                                                                  EIlluminant illuminant) {
  const sSpace* space = Space(colorSpace, "FragmentShaderFunctionXXXToLuv");
  if (space == nullptr) return {};
  const std::string p = space->prefix;
  // The white's u'v' are the foundation's stored pairs, written with the text's number format.
  CColor::Vec2 white(0.0f, 0.0f);
  CColor::ReferenceUV(false, illuminant == EIlluminant::D50 ? CColor::D50 : CColor::D65, white);
  CSource text = ConverterStart(p + "ToLuv", p, decode);
  text << space->toXYZ(illuminant) << "    vec3 xyz = " << p << " * linear" << space->capitalised << "ToXYZ;\n"
       << "    float d = xyz.x + 15.0 * xyz.y + 3.0 * xyz.z;\n"
          "    if (d == 0.0)\n"
          "        return vec3(0.0);\n"
          "    float uPrime = 4.0 * xyz.x / d;\n"
          "    float vPrime = 9.0 * xyz.y / d;\n"
          "    float f = mix(7.787 * xyz.y + 0.137931, pow(max(xyz.y, 0.008856), 0.333333), step(0.008856, xyz.y));\n"
          "    float L = 1.16 * f - 0.16;\n"
          "    return vec3(L, 13.0 * L * (uPrime - "
       << white.x << "), 13.0 * L * (vPrime - " << white.y << "));\n}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionXXXToIPT(EColorSpace colorSpace, bool decode,
                                                                  EIlluminant illuminant) {
  const sSpace* space = Space(colorSpace, "FragmentShaderFunctionXXXToIPT");
  if (space == nullptr) return {};
  const std::string p = space->prefix;
  CSource text = ConverterStart(p + "ToIPT", p, decode);
  text << space->toLMS(illuminant) << "    vec3 lms = " << p << " * linear" << space->capitalised << "ToLMS;\n"
       << "    lms = sign(lms) * pow(abs(lms), vec3(0.43));\n"
          "    const mat3 lmsToIPT = mat3(\n"
          "        0.4, 0.4, 0.2,\n"
          "        4.455, -4.851, 0.396,\n"
          "        0.8056, 0.3572, -1.1628);\n"
          "    return lms * lmsToIPT;\n"
          "}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionXXXToICtCp(EColorSpace colorSpace, bool decode,
                                                                    EIlluminant illuminant) {
  const sSpace* space = Space(colorSpace, "FragmentShaderFunctionXXXToICtCp");
  if (space == nullptr) return {};
  const std::string p = space->prefix;
  CSource text = ConverterStart(p + "ToICtCp", p, decode);
  // PQ has no value for negative light; a component below zero is taken as black instead of NaN.
  text << space->toLMSForICtCp(illuminant) << "    vec3 lms = " << p << " * linear" << space->capitalised
       << "ToLMSForICtCp;\n"
       << "    const float m1 = 1305.0 / 8192.0;\n"
          "    const float m2 = 2523.0 / 32.0;\n"
          "    const float c1 = 107.0;\n"
          "    const float c2 = 2413.0;\n"
          "    const float c3 = 2392.0;\n"
          "    const float k0 = 203.0 / 10000.0;\n"
          "    vec3 p = pow(max(lms * k0, vec3(0.0)), vec3(m1));\n"
          "    vec3 lmsp = pow((c1 + c2 * p) / (128.0 + c3 * p), vec3(m2));\n"
          "    const mat3 lmspToICtCp = mat3(\n"
          "        0.5, 0.5, 0.0,\n"
          "        1.6137695312500000, -3.3234863281250000, 1.7097167968750000,\n"
          "        4.3781738281250000, -4.2456054687500000, -0.1325683593750000);\n"
          "    return lmsp * lmspToICtCp;\n"
          "}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionIPTToXXX(EColorSpace colorSpace, bool encode,
                                                                  EIlluminant illuminant) {
  const sSpace* space = Space(colorSpace, "FragmentShaderFunctionIPTToXXX");
  if (space == nullptr) return {};
  const std::string c = space->capitalised;
  CSource text;
  text << "vec3 iptTo" << c << "(vec3 ipt)\n{\n"
       << "    const mat3 iptToLMS = mat3(\n"
          "        1.0, 0.097568944, 0.205226466,\n"
          "        1.0, -0.113876507, 0.133217171,\n"
          "        1.0, 0.0326151103, -0.676887274);\n"
          "    vec3 lmsp = ipt * iptToLMS;\n"
          "    vec3 lms = sign(lmsp) * pow(abs(lmsp), vec3(2.325581));\n"
       << space->fromLMS(illuminant);
  if (encode)
    text << "    return linearToNonlinearToneCurve(lms * lmsToLinear" << c << ");\n}\n";
  else
    text << "    return lms * lmsToLinear" << c << ";\n}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionRGBToLXX(EColorSpace colorSpace, bool decode,
                                                                  EIlluminant illuminant) {
  CSource text;
  text << "float rgbToLXX(vec3 rgb)\n{\n";
  if (decode) text << "    rgb = nonlinearToLinearToneCurve(rgb);\n";
  text << "    float y = dot(rgb, " << LuminanceVec3(colorSpace, illuminant) << ");\n"
       << "    float f = mix(7.787 * y + 0.137931, pow(max(y, 0.008856), 0.333333), step(0.008856, y));\n"
          "    return 1.16 * f - 0.16;\n"
          "}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionLXXToRGBY(bool encode) {
  CSource text;
  // The cube is written as a product: pow() of a negative base has no value in GLSL.
  text << "float lxxToRGBY(float l)\n{\n"
          "    float y = (l + 0.16) * 0.86206896551724;\n"
          "    float k0 = y * y * y;\n"
          "    float linear = mix((y - 0.137931) * 0.128419, k0, step(0.008856, k0));\n";
  text << (encode ? "    return linearToNonlinearToneCurve(linear);\n" : "    return linear;\n") << "}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionRGBToYxy(bool decode, EIlluminant illuminant) {
  CSource text = ConverterStart("rgbToYxy", "rgb", decode);
  text << LinearRGBToXYZMat3(illuminant)
       << "    vec3 xyz = rgb * linearRGBToXYZ;\n"
          "    float total = xyz.x + xyz.y + xyz.z;\n"
          "    float inverse = total > 0.0 ? 1.0 / total : 0.0;\n"
          "    return vec3(xyz.y, xyz.x * inverse, xyz.y * inverse);\n"
          "}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionYxyToRGB(bool encode, EIlluminant illuminant) {
  CSource text;
  text << "vec3 YxyToRGB(vec3 Yxy)\n{\n"
          "    float r = Yxy.z > 0.0 ? Yxy.x / Yxy.z : 0.0;\n"
          "    vec3 xyz = vec3(Yxy.y * r, Yxy.x, (1.0 - Yxy.y - Yxy.z) * r);\n"
       << XYZToLinearRGBMat3(illuminant)
       << (encode ? "    return linearToNonlinearToneCurve(xyz * xyzToLinearRGB);\n"
                  : "    return xyz * xyzToLinearRGB;\n")
       << "}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionDisplayP3ToRGB(bool decode, bool encode,
                                                                        EIlluminant illuminant) {
  CSource text = ConverterStart("displayP3ToRGB", "displayP3", decode);
  text << LinearDisplayP3ToXYZMat3(illuminant) << "    vec3 xyz = displayP3 * linearDisplayP3ToXYZ;\n"
       << XYZToLinearRGBMat3(illuminant) << "    vec3 rgb = xyz * xyzToLinearRGB;\n";
  if (encode) text << "    rgb = linearToNonlinearToneCurve(rgb);\n";
  text << "    return clamp(rgb, 0.0, 1.0);\n}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionRGBToDisplayP3(bool encode, bool decode,
                                                                        EIlluminant illuminant) {
  CSource text = ConverterStart("rgbToDisplayP3", "rgb", decode);
  text << LinearRGBToXYZMat3(illuminant) << "    vec3 xyz = rgb * linearRGBToXYZ;\n"
       << XYZToLinearDisplayP3Mat3(illuminant) << "    vec3 displayP3 = xyz * xyzToLinearDisplayP3;\n";
  if (encode) text << "    displayP3 = linearToNonlinearToneCurve(displayP3);\n";
  text << "    return clamp(displayP3, 0.0, 1.0);\n}\n";
  return text;
}

CSource CShaderProgramsColorSpace::FragmentShaderFunctionXYZtoXYZWithModifiedY(EIlluminant illuminant) {
  CSource text;
  text << "vec3 xyzToXYZWithModifiedY(vec3 xyz, float modifiedY)\n{\n"
          "    if (xyz.y > 0.0)\n"
          "    {\n"
          "        float k = modifiedY / xyz.y;\n"
          "        return vec3(k * xyz.x, modifiedY, k * xyz.z);\n"
          "    }\n"
       << XYZReferenceStr(illuminant) << "    return modifiedY * reference;\n}\n";
  return text;
}

const CSource& CShaderProgramsColorSpace::FragmentShaderFunctionRGBToHSV() {
  static const CSource src = Text(
      "vec3 rgbToHSV(vec3 rgb)\n"
      "{\n"
      "    const vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);\n"
      "    const float e = 1.0e-10;\n"
      "    vec4 p = rgb.b > rgb.g ? vec4(rgb.b, rgb.g, K.w, K.z) : vec4(rgb.g, rgb.b, K.x, K.y);\n"
      "    vec4 q = p.x > rgb.r ? vec4(p.x, p.y, p.w, rgb.r) : vec4(rgb.r, p.y, p.z, p.x);\n"
      "    float d = q.x - min(q.w, q.y);\n"
      "    return clamp(vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x), 0.0, 1.0);\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsColorSpace::FragmentShaderFunctionHSVToRGB() {
  static const CSource src = Text(
      "vec3 hsvToRGB(vec3 hsv)\n"
      "{\n"
      "    const vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);\n"
      "    vec3 p = abs(fract(hsv.xxx + K.xyz) * 6.0 - K.www);\n"
      "    return clamp(hsv.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), hsv.y), 0.0, 1.0);\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsColorSpace::FragmentShaderFunctionRGBToHSL() {
  static const CSource src = Text(
      "vec3 rgbToHSL(vec3 rgb)\n"
      "{\n"
      "    vec3 hsl = vec3(0.0);\n"
      "    float minimum = min(min(rgb.r, rgb.g), rgb.b);\n"
      "    float maximum = max(max(rgb.r, rgb.g), rgb.b);\n"
      "    hsl.z = 0.5 * (minimum + maximum);\n"
      "    if (maximum > minimum)\n"
      "    {\n"
      "        float delta = maximum - minimum;\n"
      "        hsl.y = delta / (1.0 - abs(minimum + maximum - 1.0));\n"
      "        float sextant;\n"
      "        if (rgb.r == maximum)\n"
      "            sextant = (rgb.g - rgb.b) / delta;\n"
      "        else if (rgb.g == maximum)\n"
      "            sextant = 2.0 + (rgb.b - rgb.r) / delta;\n"
      "        else\n"
      "            sextant = 4.0 + (rgb.r - rgb.g) / delta;\n"
      "        if (sextant < 0.0)\n"
      "            sextant += 6.0;\n"
      "        const float k = 1.0 / 6.0;\n"
      "        hsl.x = sextant * k;\n"
      "    }\n"
      "    return clamp(hsl, 0.0, 1.0);\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsColorSpace::FragmentShaderFunctionHSLToRGB() {
  static const CSource src = Text(
      "vec3 hslToRGB(vec3 hsl)\n"
      "{\n"
      "    vec3 t = clamp(abs(mod(6.0 * hsl.x + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);\n"
      "    return clamp(hsl.z + (t - 0.5) * (hsl.y * (1.0 - abs(2.0 * hsl.z - 1.0))), 0.0, 1.0);\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsColorSpace::FragmentShaderFunctionSRGBToYCbCr() {
  static const CSource src = Text(
      "vec3 rgbToYCbCr(vec3 rgb)\n"
      "{\n"
      "    const mat3 rgbToYCbCr = mat3(\n"
      "        0.299, 0.587, 0.114,\n"
      "        -0.169, -0.331, 0.5,\n"
      "        0.5, -0.419, -0.081);\n"
      "    return rgb * rgbToYCbCr;\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsColorSpace::FragmentShaderFunctionYCbCrToSRGB() {
  static const CSource src = Text(
      "vec3 yCbCrToRGB(vec3 YCbCr)\n"
      "{\n"
      "    const mat3 yCbCrToRGB = mat3(\n"
      "        1.0, 0.0, 1.402,\n"
      "        1.0, -0.344, -0.714,\n"
      "        1.0, 1.772, 0.0);\n"
      "    return YCbCr * yCbCrToRGB;\n"
      "}\n");
  return src;
}

}  // namespace QV::Shaders
