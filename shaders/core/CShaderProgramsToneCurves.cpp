#include "shaders/core/CShaderProgramsToneCurves.h"

#include <cmath>

#include "graphics/IDevice.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;
using Vector2 = QV::Math::CVector2<float>;

namespace {

// Break points closer than one 8-bit step to the ends leave no room for a toe or a shoulder.
constexpr float kLowestStep = 0.00392156886f;  // 1/255
constexpr float kHighestStep = 0.996078432f;   // 254/255

// The converters and matrices exist for sRGB and Display P3; every value other than sRGB is Display P3 here.
bool IsSRGB(EColorSpace colorSpace) { return colorSpace == EColorSpace::SRGB; }
EColorSpace Normalised(EColorSpace colorSpace) {
  return IsSRGB(colorSpace) ? EColorSpace::SRGB : EColorSpace::DisplayP3;
}

const char* ColorCorrectionName(EColorCorrectionMethod method) {
  switch (method) {
    case EColorCorrectionMethod::Kestrin:
      return "colorCorrectionMethodKestrin";
    case EColorCorrectionMethod::Power:
      return "colorCorrectionMethodPower";
    case EColorCorrectionMethod::ConstantLuminance:
      return "colorCorrectionMethodConstanLuminance";
    case EColorCorrectionMethod::LabScaled:
      return "colorCorrectionMethodLab0";
    case EColorCorrectionMethod::LabReplaced:
      return "colorCorrectionMethodLab1";
    case EColorCorrectionMethod::Reinhard:
      return "colorCorrectionMethodReinhard";
    case EColorCorrectionMethod::Drago:
      return "colorCorrectionMethodDrago";
    default:
      return nullptr;
  }
}

}  // namespace

CSource CShaderProgramsToneCurves::FragmentShaderFunctionToneCurveModifiedHable(float a, float b, float c, float d,
                                                                                float normal) {
  CSource text;
  text << "float toneCurveModifiedHable(float x)\n{\n"
       << "    const float a = " << a << ";\n"
       << "    const float b = " << b << ";\n"
       << "    const float c = " << c << ";\n"
       << "    const float d = " << d << ";\n"
       << "    const float normal = " << normal << ";\n"
       << "    return (x * (a * x + b)) / ((x * (a * x + c) + d) * normal);\n}\n";
  return text;
}

CSource CShaderProgramsToneCurves::FragmentShaderFunctionToneCurveInsomniacGames(
    bool uniformForm, const QV::Math::CVector4<float>* toeCoefficients,
    const QV::Math::CVector4<float>* shoulderCoefficients, float cutoff) {
  CSource text;
  text << "float toneCurveInsomniacGames(float x)\n{\n";
  if (uniformForm) {
    text << "    vec4 q = x < uCutoff ? uToeCoefficients : uShoulderCoefficients;\n";
  } else {
    if (toeCoefficients == nullptr || shoulderCoefficients == nullptr) {
      CLog::Line("FragmentShaderFunctionToneCurveInsomniacGames: coefficients missing for the constant form");
      return {};
    }
    const auto vec4 = [&text](const QV::Math::CVector4<float>& v) {
      text << "vec4(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ");\n";
    };
    text << "    const vec4 toeCoefficients = ";
    vec4(*toeCoefficients);
    text << "    const vec4 shoulderCoefficients = ";
    vec4(*shoulderCoefficients);
    text << "    vec4 q = x < " << cutoff << " ? toeCoefficients : shoulderCoefficients;\n";
  }
  text << "    vec2 f = vec2(q.x * x + q.z, q.y * x + q.w);\n"
       << "    return f.x / f.y;\n}\n";
  return text;
}

void CShaderProgramsToneCurves::KestrinToneCurveFromContrast(float contrast, Vector2& A, Vector2& B, Vector2& exponents,
                                                             Vector2& coefficients, Vector2& line) {
  KestrinToneCurveWithParameters(Vector2(0.0f, (1.0f - contrast) / 2.0f), Vector2(1.0f, (1.0f + contrast) / 2.0f), A, B,
                                 exponents, coefficients, line);
}

void CShaderProgramsToneCurves::KestrinToneCurveFromContrast(float contrast, float toeStrength, float shoulderStrength,
                                                             Vector2& A, Vector2& B, Vector2& exponents,
                                                             Vector2& coefficients, Vector2& line) {
  const float g = contrast - 1.0f;
  KestrinToneCurveWithParameters(Vector2(0.0f, (1.0f - (toeStrength * g + 1.0f)) / 2.0f),
                                 Vector2(1.0f, (shoulderStrength * g + 2.0f) / 2.0f), A, B, exponents, coefficients,
                                 line);
}

void CShaderProgramsToneCurves::KestrinToneCurveFromContrast(const Vector2& contrasts, Vector2& A, Vector2& B,
                                                             Vector2& exponents, Vector2& coefficients, Vector2& line) {
  KestrinToneCurveWithParameters(Vector2(0.0f, (1.0f - contrasts.x) / 2.0f), Vector2(1.0f, (contrasts.y + 1.0f) / 2.0f),
                                 A, B, exponents, coefficients, line);
}

void CShaderProgramsToneCurves::KestrinToneCurveWithParameters(const Vector2& p0, const Vector2& p1, Vector2& A,
                                                               Vector2& B, Vector2& exponents, Vector2& coefficients,
                                                               Vector2& line) {
  const float s = (p1.y - p0.y) / (p1.x - p0.x);
  if (!Finite(s)) {
    // Both points on one vertical: no line to follow. The curve collapses onto their middle.
    CLog::Line("KestrinToneCurveWithParameters: the two points give no slope; the curve is flat");
    const Vector2 middle((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
    A = middle;
    B = middle;
  } else {
    const float i = p0.y - p0.x * s;
    if (s == 0.0f) {
      // A flat line never leaves the square through its bottom or top edge; both break points meet where
      // the general construction tends to, (i, i).
      A = Vector2(i, i);
      B = Vector2(i, i);
    } else {
      Vector2 u(1.0f, s);
      u.Normalize();
      const float x0 = -i / s;
      A = x0 >= 0.0f ? Vector2(x0, 0.0f) + u * x0 : Vector2(0.0f, i) + u * i;
      const float x1 = (1.0f - i) / s;
      if (x1 <= 1.0f) {
        B = Vector2(x1, 1.0f) - u * (1.0f - x1);
      } else {
        const float y1 = s + i;
        B = Vector2(1.0f, y1) - u * (1.0f - y1);
      }
    }
  }
  KestrinToneCurve(A, B, exponents, coefficients, line);
}

void CShaderProgramsToneCurves::KestrinToneCurve(const Vector2& A, const Vector2& B, Vector2& exponents,
                                                 Vector2& coefficients, Vector2& line) {
  float s = (B.y - A.y) / (B.x - A.x);
  float i = A.y - s * A.x;
  if (!Finite(s) || !Finite(i)) {
    // A and B share their x (a contrast of 0 puts both at one point): the line is flat.
    s = 0.0f;
    i = (A.y + B.y) * 0.5f;
  }
  line = Vector2(s, i);

  float e0 = 1.0f;
  float k0 = 1.0f;
  if (A.y > kLowestStep) {
    e0 = s * A.x / A.y;
    k0 = A.y / std::pow(A.x, e0);
    if (!Finite(e0) || !Finite(k0)) {
      e0 = 1.0f;
      k0 = 1.0f;
    }
  }
  float e1 = 1.0f;
  float k1 = 1.0f;
  if (B.y < kHighestStep) {
    const double e = (1.0 - double(B.x)) * double(s) / (1.0 - double(B.y));
    const double k = (1.0 - double(B.y)) / std::pow(1.0 - double(B.x), e);
    e1 = static_cast<float>(e);
    k1 = static_cast<float>(k);
    if (!Finite(e1) || !Finite(k1)) {
      e1 = 1.0f;
      k1 = 1.0f;
    }
  }
  exponents = Vector2(e0, e1);
  coefficients = Vector2(k0, k1);
}

CSource CShaderProgramsToneCurves::FragmentShaderFunctionToneCurveKestrin(const Vector2& A, const Vector2& B,
                                                                          const Vector2& exponents,
                                                                          const Vector2& coefficients,
                                                                          const Vector2& line) {
  const bool toe = A.x > kLowestStep;
  const bool shoulder = B.x < kHighestStep;
  CSource text;
  text << "float toneCurveKestrin(float x)\n{\n";
  if (!toe && !shoulder) {
    text << "    return clamp(x, 0.0, 1.0);\n}\n";
    return text;
  }
  // The bases stay above 0: GLSL leaves pow(0.0, 0.0) undefined, and the flat curve of contrast 0 has
  // exponents 0 (its pieces are constants).
  CSource toePiece;
  toePiece << "clamp(" << coefficients.x << " * pow(max(x, 1.0e-30), " << exponents.x << "), 0.0, 1.0)";
  CSource linePiece;
  linePiece << "clamp((" << line.x << " * x) + (" << line.y << "), 0.0, 1.0)";
  CSource shoulderPiece;
  shoulderPiece << "clamp(1.0 - " << coefficients.y << " * pow(max(1.0 - x, 1.0e-30), " << exponents.y
                << "), 0.0, 1.0)";
  if (toe) text << "    if (x < " << A.x << ")\n        return " << toePiece << ";\n";
  if (shoulder) {
    text << "    if (x < " << B.x << ")\n        return " << linePiece << ";\n"
         << "    return " << shoulderPiece << ";\n}\n";
  } else {
    text << "    return " << linePiece << ";\n}\n";
  }
  return text;
}

const CSource& CShaderProgramsToneCurves::FragmentShaderFunctionToneCurveKestrinAsParameters() {
  static const CSource text = Text(
      "float toneCurveKestrin(float x, vec2 toneCurveKestrinLineRange, vec2 toneCurveKestrinToe, "
      "vec2 toneCurveKestrinLine, vec2 toneCurveKestrinShoulder)\n{\n"
      "    if (x < toneCurveKestrinLineRange.x)\n"
      "        return clamp(toneCurveKestrinToe.x * pow(max(x, 1.0e-30), toneCurveKestrinToe.y), 0.0, 1.0);\n"
      "    if (x < toneCurveKestrinLineRange.y)\n"
      "        return clamp((toneCurveKestrinLine.x * x) + toneCurveKestrinLine.y, 0.0, 1.0);\n"
      "    return clamp(1.0 - toneCurveKestrinShoulder.x * pow(max(1.0 - x, 1.0e-30), toneCurveKestrinShoulder.y), "
      "0.0, 1.0);\n}\n");
  return text;
}

void CShaderProgramsToneCurves::SetToneCurveKestrinUniforms(IShaderProgram*& program, float contrast, float toeStrength,
                                                            float shoulderStrength) {
  if (program == nullptr) return;
  if (!Finite(contrast) || !Finite(toeStrength) || !Finite(shoulderStrength)) {
    CLog::Line("SetToneCurveKestrinUniforms: a strength is not a finite number; uniforms left as they were");
    return;
  }
  Vector2 A, B, exponents, coefficients, line;
  KestrinToneCurveFromContrast(contrast, toeStrength, shoulderStrength, A, B, exponents, coefficients, line);
  program->Uniform2f("uToneCurveKestrinLineRange", Vector2(A.x, B.x));
  program->Uniform2f("uToneCurveKestrinToe", Vector2(coefficients.x, exponents.x));
  program->Uniform2f("uToneCurveKestrinLine", line);
  program->Uniform2f("uToneCurveKestrinShoulder", Vector2(coefficients.y, exponents.y));
}

CSource CShaderProgramsToneCurves::FragmentShaderFunctionColorCorrectionMethodPouli(
    bool exponentParameter, EPouliSaturationBasedOnLuminance saturationBasedOnLuminance, EColorSpace colorSpace,
    bool decode, EIlluminant illuminant) {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("FragmentShaderFunctionColorCorrectionMethodPouli: no device is current");
    return {};
  }
  const int mode = static_cast<int>(saturationBasedOnLuminance);
  if (mode < 0 || mode > 3) {
    CLog::Format("FragmentShaderFunctionColorCorrectionMethodPouli: saturation mode %d does not exist", mode);
    return {};
  }
  const EColorSpace space = Normalised(colorSpace);
  const std::string toIPT = IsSRGB(space) ? "rgbToIPT" : "displayP3ToIPT";
  const std::string fromIPT = IsSRGB(space) ? "iptToRGB" : "iptToDisplayP3";

  CSource text;
  text << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToIPT(space, decode, illuminant) << "\n"
       << CShaderProgramsColorSpace::FragmentShaderFunctionIPTToXXX(space, decode, illuminant) << "\n"
       << "vec3 colorCorrectionMethodPouli(vec3 rgbOriginal, vec3 rgbTMO";
  if (mode != 0) text << ", vec2 pouliSaturationBasedOnLuminance";
  if (exponentParameter) text << ", float pouliSaturationExponent";
  if (mode == 1) text << ", float luminance";
  text << ")\n{\n"
       << "    if (rgbTMO.x + rgbTMO.y + rgbTMO.z == 0.0)\n"
       << "        return rgbTMO;\n"
       << "    vec3 iptTMO = " << toIPT << "(rgbTMO);\n"
       << "    vec3 iptOriginal = " << toIPT << "(rgbOriginal);\n";
  switch (mode) {
    case 1:
      if (decode) text << "    luminance = nonlinearToLinearToneCurve(luminance);\n";
      text << "    luminance = pow(max(luminance, 0.0), 0.43);\n"
           << "    float a = pow(1.0 - clamp(luminance, 0.0, 1.0), pouliSaturationBasedOnLuminance.x);\n"
           << "    float E = mix(1.0, pouliSaturationBasedOnLuminance.y, a);\n";
      break;
    case 2:
      text << "    float deltaI = max(0.0, iptTMO.x - iptOriginal.x);\n"
           << "    float a = pow(1.0 - clamp(deltaI, 0.0, 1.0), pouliSaturationBasedOnLuminance.x);\n"
           << "    float E = mix(pouliSaturationBasedOnLuminance.y, 1.0, a);\n";
      break;
    case 3:
      // A Gaussian of the gain with deviation sbl.x, scaled to 1 at no gain and 0 at a gain of 1.
      text << "    float k0 = -0.72134752044448 / (pouliSaturationBasedOnLuminance.x * "
              "pouliSaturationBasedOnLuminance.x);\n"
           << "    float k1 = exp2(k0);\n"
           << "    float deltaI = max(0.0, iptTMO.x - iptOriginal.x);\n"
           << "    float k2 = exp2(k0 * deltaI * deltaI);\n"
           << "    float a = (k2 - k1) / (1.0 - k1);\n"
           << "    float E = mix(pouliSaturationBasedOnLuminance.y, 1.0, a);\n";
      break;
    default:
      break;
  }
  // r * cTMO' is written without dividing by cTMO': a grey tone-mapped colour has no chroma to divide by,
  // and a black original (intensity and chroma 0) has no saturation to carry over.
  text << "    float cTMO = sqrt(iptTMO.y * iptTMO.y + iptTMO.z * iptTMO.z);\n"
       << "    float cOriginal = sqrt(iptOriginal.y * iptOriginal.y + iptOriginal.z * iptOriginal.z);\n"
       << "    float hOriginal = " << device->ShaderATan2Function() << "(iptOriginal.y, iptOriginal.z);\n"
       << "    cTMO = cTMO * iptOriginal.x / iptTMO.x;\n"
       << "    float saturationOriginal = cOriginal * inversesqrt(max(cOriginal * cOriginal + iptOriginal.x * "
          "iptOriginal.x, 1.0e-20));\n"
       << "    float rcTMO = saturationOriginal * sqrt(cTMO * cTMO + iptTMO.x * iptTMO.x);\n";
  if (exponentParameter && mode != 0)
    text << "    float Cc = pow(rcTMO, pouliSaturationExponent * E);\n";
  else if (exponentParameter)
    text << "    float Cc = pow(rcTMO, pouliSaturationExponent);\n";
  else
    text << "    float Cc = rcTMO;\n";
  text << "    return " << fromIPT << "(vec3(iptTMO.x, sin(hOriginal) * Cc, cos(hOriginal) * Cc));\n}\n";
  return text;
}

CSource CShaderProgramsToneCurves::FragmentShaderFunctionColorCorrectionMethod(EColorCorrectionMethod method,
                                                                               bool pouliExponentParameter,
                                                                               bool cieForm, EColorSpace colorSpace,
                                                                               bool decode, EIlluminant illuminant) {
  const EColorSpace space = Normalised(colorSpace);
  const bool sRGB = IsSRGB(space);
  if (method == EColorCorrectionMethod::Pouli)
    return FragmentShaderFunctionColorCorrectionMethodPouli(
        pouliExponentParameter, EPouliSaturationBasedOnLuminance::None, space, decode, illuminant);
  CSource text;
  if (method == EColorCorrectionMethod::XYZ) {
    text << "vec3 colorCorrectionMethodXYZ(vec3 Mo, float Lt)\n{\n"
         << "    Lt = clamp(Lt, 0.0, 1.0);\n";
    if (decode)
      text << "    Mo = nonlinearToLinearToneCurve(Mo);\n"
           << "    Lt = nonlinearToLinearToneCurve(Lt);\n";
    text << (sRGB ? CShaderProgramsColorSpace::LinearRGBToXYZMat3(illuminant)
                  : CShaderProgramsColorSpace::LinearDisplayP3ToXYZMat3(illuminant))
         << "    vec3 XYZ = Mo * " << (sRGB ? "linearRGBToXYZ" : "linearDisplayP3ToXYZ") << ";\n"
         << "    XYZ = xyzToXYZWithModifiedY(XYZ, Lt);\n"
         << (sRGB ? CShaderProgramsColorSpace::XYZToLinearRGBMat3(illuminant)
                  : CShaderProgramsColorSpace::XYZToLinearDisplayP3Mat3(illuminant))
         << "    vec3 c = XYZ * " << (sRGB ? "xyzToLinearRGB" : "xyzToLinearDisplayP3") << ";\n";
    if (decode) text << "    c = linearToNonlinearToneCurve(c);\n";
    text << "    return c;\n}\n";
    return text;
  }
  const char* name = ColorCorrectionName(method);
  if (name == nullptr) return {};

  text << "vec3 " << name << "(vec3 Mo, float Lo, float Lt)\n{\n";
  const std::string P = cieForm ? "p" : "uColorCorrectionStrength";
  if (cieForm)
    text << "    float p = (uColorCorrectionStrength * pow(Lo, uColorCorrectionCIE.x)) + uColorCorrectionCIE.y;\n";
  text << "    float Lc = clamp(Lt, 0.0, 1.0);\n"
       << "    float LoBounded = max(Lo, 0.001);\n";
  const std::string toLab = sRGB ? "rgbToLab" : "displayP3ToLab";
  const std::string fromLab = sRGB ? "labToRGB" : "labToDisplayP3";
  switch (method) {
    case EColorCorrectionMethod::Kestrin:
      text << "    float k = pow(Lc / LoBounded, " << P << ");\n"
           << "    return k * Mo;\n";
      break;
    case EColorCorrectionMethod::Power:
      text << "    return pow(Mo / LoBounded, vec3(" << P << ")) * Lc;\n";
      break;
    case EColorCorrectionMethod::ConstantLuminance:
      text << "    return ((Mo / LoBounded - 1.0) * " << P << " + 1.0) * Lc;\n";
      break;
    case EColorCorrectionMethod::LabScaled:
      text << "    vec3 lab = " << toLab << "(Mo);\n"
           << "    float k = pow(Lc / LoBounded, " << P << ");\n"
           << "    lab.x = clamp(k * lab.x, 0.0, 1.0);\n"
           << "    return " << fromLab << "(lab);\n";
      break;
    case EColorCorrectionMethod::LabReplaced:
      text << "    vec3 lab = " << toLab << "(Mo);\n"
           << "    lab.x = clamp(pow(Lc, " << P << "), 0.0, 1.0);\n"
           << "    return " << fromLab << "(lab);\n";
      break;
    case EColorCorrectionMethod::Reinhard:
      // The ratio is bounded below so that a black result (Lt = 0) does not divide by zero.
      text << "    float k0 = max(Lc / LoBounded, 0.001);\n"
           << "    float k1 = k0 - 1.0;\n"
           << "    float k2 = k1 * " << P << " + 1.0;\n"
           << "    float k3 = k1 * k2 / k0;\n"
           << "    return Mo * k3 + Mo;\n";
      break;
    case EColorCorrectionMethod::Drago:
      text << "    float k0 = max(Lc / LoBounded, 0.001);\n"
           << "    float Ld = log2(k0) / log2(" << P << " + 1.0);\n"
           << "    return Mo * Ld + Mo;\n";
      break;
    default:
      return {};
  }
  text << "}\n";
  return text;
}

bool CShaderProgramsToneCurves::ColorCorrectionAsUniform(EColorCorrectionMethod method) {
  const int value = static_cast<int>(method);
  return value >= 0 && value <= 8 && value != 3;
}

CSource CShaderProgramsToneCurves::FragmentShaderFunctionWhiteBalance(EColorSpace colorSpace, bool transfer, bool,
                                                                      EIlluminant illuminant) {
  const bool sRGB = IsSRGB(colorSpace);
  CSource text;
  text << "vec3 whiteBalance(vec3 c0, mat4 chromaticAdaptation, float whiteBalanceStrength)\n{\n";
  if (transfer) text << "    c0 = nonlinearToLinearToneCurve(c0);\n";
  text << (sRGB ? CShaderProgramsColorSpace::LinearRGBToXYZMat3(illuminant)
                : CShaderProgramsColorSpace::LinearDisplayP3ToXYZMat3(illuminant))
       << "    vec3 xyz = c0 * " << (sRGB ? "linearRGBToXYZ" : "linearDisplayP3ToXYZ") << ";\n"
       << "    xyz = (chromaticAdaptation * vec4(xyz, 1.0)).xyz;\n"
       << (sRGB ? CShaderProgramsColorSpace::XYZToLinearRGBMat3(illuminant)
                : CShaderProgramsColorSpace::XYZToLinearDisplayP3Mat3(illuminant))
       << "    vec3 c1 = xyz * " << (sRGB ? "xyzToLinearRGB" : "xyzToLinearDisplayP3") << ";\n";
  // With the transfer curve the blend is made in linear light and encoded once: blending the decoded input
  // with the encoded result would mix two encodings.
  if (transfer)
    text << "    return linearToNonlinearToneCurve(mix(c0, c1, whiteBalanceStrength));\n}\n";
  else
    text << "    return mix(c0, c1, whiteBalanceStrength);\n}\n";
  return text;
}

CSource CShaderProgramsToneCurves::ColorMatrix(const std::string& variable, float strength) {
  const float r = (1.0f - strength) * 0.299f;
  const float g = (1.0f - strength) * 0.587f;
  const float b = (1.0f - strength) * 0.114f;
  const float dr = r + strength;
  const float dg = g + strength;
  const float db = b + strength;
  const std::string indent(4 + variable.size() + 8, ' ');  // under the first dot(
  CSource text;
  text << "    " << variable << " = vec3(dot(" << variable << ", vec3(" << dr << ", " << g << ", " << b << ")),\n"
       << indent << "dot(" << variable << ", vec3(" << r << ", " << dg << ", " << b << ")),\n"
       << indent << "dot(" << variable << ", vec3(" << r << ", " << g << ", " << db << ")));\n";
  return text;
}

}  // namespace QV::Shaders
