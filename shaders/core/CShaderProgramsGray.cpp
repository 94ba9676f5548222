#include "shaders/core/CShaderProgramsGray.h"

#include <array>

#include "foundation/CLog.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;

namespace {

// The function forms take every count other than 1, 2 and 3 as 4: an index 0..3 that never leaves a table.
int CountIndex(int n) { return n >= 1 && n <= 3 ? n - 1 : 3; }

const char* TypeName(int countIndex) {
  static const char* const names[4] = {"float", "vec2", "vec3", "vec4"};
  return names[countIndex];
}

// An exponent of the size of the value: scalar for float, a vector otherwise.
std::string Exponent(int countIndex, const char* digits) {
  if (countIndex == 0) return digits;
  return std::string(TypeName(countIndex)) + "(" + digits + ")";
}

// The curves as expressions of x. mix() evaluates both branches, so the power is taken of at least the
// threshold: where the power branch is chosen that changes nothing, and below it the discarded branch no
// longer produces the NaN that pow() gives for a negative base (which mix would carry into the result).
std::string SRGBEncode(int c, const std::string& x) {
  return "mix(12.92 * " + x + ", 1.055 * pow(max(" + x + ", 0.0031308), " + Exponent(c, "0.416667") +
         ") - 0.055, step(0.0031308, " + x + "))";
}

std::string SRGBDecode(int c, const std::string& x) {
  return "mix(" + x + " * 0.0773994, pow((max(" + x + ", 0.04045) + 0.055) * 0.947867, " + Exponent(c, "2.4") +
         "), step(0.04045, " + x + "))";
}

std::string GammaEncode(int c, const std::string& x) { return "pow(" + x + ", " + Exponent(c, "0.454545") + ")"; }

std::string GammaDecode(int c, const std::string& x) { return "pow(" + x + ", " + Exponent(c, "2.2") + ")"; }

std::string Encode709(int c, const std::string& x) {
  return "mix(4.5 * " + x + ", 1.099 * pow(max(" + x + ", 0.018), " + Exponent(c, "0.45") + ") - 0.099, step(0.018, " +
         x + "))";
}

std::string Decode709(int c, const std::string& x) {
  return "mix(" + x + " * 0.2222222, pow((max(" + x + ", 0.081) + 0.099) * 0.9099181, " + Exponent(c, "2.2222222") +
         "), step(0.081, " + x + "))";
}

using CurveText = std::string (*)(int, const std::string&);

// T name(T parameter) returning the curve of the parameter; the extended form works on the magnitude and
// puts the sign back.
CSource CurveFunction(int c, const char* name, const char* parameter, CurveText curve, bool extendedRange) {
  const char* type = TypeName(c);
  CSource text;
  text << type << ' ' << name << '(' << type << ' ' << parameter << ")\n{\n";
  if (extendedRange) {
    text << "    " << type << " signs = sign(" << parameter << ");\n"
         << "    " << parameter << " = abs(" << parameter << ");\n"
         << "    return signs * " << curve(c, parameter) << ";\n";
  } else {
    text << "    return " << curve(c, parameter) << ";\n";
  }
  text << "}\n";
  return text;
}

// All sixteen texts of one direction (count, simple, extended range), built together on first use.
std::array<CSource, 16> BuildCurves(const char* name, const char* parameter, CurveText srgb, CurveText gamma) {
  std::array<CSource, 16> texts;
  for (int c = 0; c < 4; ++c)
    for (int simple = 0; simple < 2; ++simple)
      for (int extended = 0; extended < 2; ++extended)
        texts[static_cast<std::size_t>((c * 2 + simple) * 2 + extended)] =
            CurveFunction(c, name, parameter, simple ? gamma : srgb, extended != 0);
  return texts;
}

std::size_t CurveIndex(int n, bool simple, bool extendedRange) {
  return static_cast<std::size_t>((CountIndex(n) * 2 + (simple ? 1 : 0)) * 2 + (extendedRange ? 1 : 0));
}

CSource Expression(const std::string& text) {
  CSource source;
  source << text;
  return source;
}

bool InlineCount(int n) { return n >= 1 && n <= 4; }

// The luminance functions: header, optional decoding, the weighted sum, then the tail.
CSource LuminanceFunction(EColorSpace colorSpace, bool decode, EIlluminant illuminant, const char* suffix,
                          bool nonlinear, const char* caller) {
  const auto space = static_cast<std::int32_t>(colorSpace);
  if (space != 0 && space != 1) {
    CLog::Format("Shader text: %s has no colour space %d; no function written", caller, static_cast<int>(space));
    return {};
  }
  const char* p = space == 0 ? "rgb" : "displayP3";
  CSource text;
  text << "float " << p << suffix << "(vec3 " << p << ")\n{\n";
  if (decode) text << "    " << p << " = nonlinearToLinearToneCurve(" << p << ");\n";
  text << "    float a = dot(" << p << ", " << CShaderProgramsColorSpace::LuminanceVec3(colorSpace, illuminant)
       << ");\n";
  text << (nonlinear ? "    return linearToNonlinearToneCurve(clamp(a, 0.0, 1.0));\n"
                     : "    return clamp(a, 0.0, 1.0);\n")
       << "}\n";
  return text;
}

bool NeedsDecodingCurve(EGrayType grayType) {
  return grayType == EGrayType::NonlinearLuminance || grayType == EGrayType::LinearLuminance ||
         grayType == EGrayType::Lightness;
}

}  // namespace

const CSource& CShaderProgramsGray::FragmentShaderFunctionLinearToNonlinearToneCurve(int n, bool simple,
                                                                                     bool extendedRange) {
  static const std::array<CSource, 16> texts =
      BuildCurves("linearToNonlinearToneCurve", "linear", &SRGBEncode, &GammaEncode);
  return texts[CurveIndex(n, simple, extendedRange)];
}

const CSource& CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(int n, bool simple,
                                                                                     bool extendedRange) {
  static const std::array<CSource, 16> texts =
      BuildCurves("nonlinearToLinearToneCurve", "nonlinear", &SRGBDecode, &GammaDecode);
  return texts[CurveIndex(n, simple, extendedRange)];
}

CSource CShaderProgramsGray::InlineLinearToNonlinearToneCurve(int n, bool simple, bool /*extendedRange*/,
                                                              const std::string& name) {
  if (!InlineCount(n)) return {};
  return Expression(simple ? GammaEncode(n - 1, name) : SRGBEncode(n - 1, name));
}

CSource CShaderProgramsGray::InlineNonlinearToLinearToneCurve(int n, bool simple, bool /*extendedRange*/,
                                                              const std::string& name) {
  if (!InlineCount(n)) return {};
  return Expression(simple ? GammaDecode(n - 1, name) : SRGBDecode(n - 1, name));
}

const CSource& CShaderProgramsGray::FragmentShaderFunctionLinearToNonlinear709ToneCurve(int n) {
  static const std::array<CSource, 4> texts = [] {
    std::array<CSource, 4> result;
    for (int c = 0; c < 4; ++c)
      result[static_cast<std::size_t>(c)] = CurveFunction(c, "linearToNonlinearToneCurve", "linear", &Encode709, false);
    return result;
  }();
  return texts[static_cast<std::size_t>(CountIndex(n))];
}

const CSource& CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinear709ToneCurve(int n) {
  static const std::array<CSource, 4> texts = [] {
    std::array<CSource, 4> result;
    for (int c = 0; c < 4; ++c)
      result[static_cast<std::size_t>(c)] =
          CurveFunction(c, "nonlinearToLinearToneCurve", "nonlinear", &Decode709, false);
    return result;
  }();
  return texts[static_cast<std::size_t>(CountIndex(n))];
}

CSource CShaderProgramsGray::InlineLinearToNonlinear709ToneCurve(int n, const std::string& name) {
  if (!InlineCount(n)) return {};
  return Expression(Encode709(n - 1, name));
}

CSource CShaderProgramsGray::InlineNonlinearToLinear709ToneCurve(int n, const std::string& name) {
  if (!InlineCount(n)) return {};
  return Expression(Decode709(n - 1, name));
}

CSource CShaderProgramsGray::FragmentShaderFunctionSRGBToNonlinear709ToneCurve(int n) {
  // Only 1 to 4 components have a GLSL type; anything else would write a type that does not exist.
  if (!InlineCount(n)) {
    CLog::Format("Shader text: sRGBToNonlinear709 has no form with %d components", n);
    return {};
  }
  const char* type = TypeName(n - 1);
  CSource text;
  text << type << " sRGBToNonlinear709(" << type << " sRGB)\n{\n"
       << "    " << type << " linear = " << InlineNonlinearToLinearToneCurve(n, false, false, "sRGB") << ";\n"
       << "    return " << InlineLinearToNonlinear709ToneCurve(n, "linear") << ";\n}\n";
  return text;
}

CSource CShaderProgramsGray::FragmentShaderFunctionNonlinear709ToSRGBToneCurve(int n) {
  if (!InlineCount(n)) {
    CLog::Format("Shader text: Nonlinear709ToSRGB has no form with %d components", n);
    return {};
  }
  const char* type = TypeName(n - 1);
  CSource text;
  text << type << " Nonlinear709ToSRGB(" << type << " nonlinear709)\n{\n"
       << "    " << type << " linear = " << InlineNonlinearToLinear709ToneCurve(n, "nonlinear709") << ";\n"
       << "    return " << InlineLinearToNonlinearToneCurve(n, false, false, "linear") << ";\n}\n";
  return text;
}

bool CShaderProgramsGray::NonlinearToLinearToneCurveVec3(bool nonlinearInput, EGrayType grayType) {
  return nonlinearInput && NeedsDecodingCurve(grayType);
}

const CSource& CShaderProgramsGray::YUVLuminanceVec3() {
  static const CSource src = Expression("vec3(0.299, 0.587, 0.114)");
  return src;
}

CSource CShaderProgramsGray::FragmentShaderFunctionXXXToLinearY(EColorSpace colorSpace, bool decode,
                                                                EIlluminant illuminant) {
  return LuminanceFunction(colorSpace, decode, illuminant, "ToLinearY", false, "FragmentShaderFunctionXXXToLinearY");
}

CSource CShaderProgramsGray::FragmentShaderFunctionXXXToNonlinearY(EColorSpace colorSpace, bool decode,
                                                                   EIlluminant illuminant) {
  return LuminanceFunction(colorSpace, decode, illuminant, "ToNonlinearY", true,
                           "FragmentShaderFunctionXXXToNonlinearY");
}

CSource CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(EGrayType grayType, EColorSpace colorSpace,
                                                                    bool nonlinearInput, bool extendedRange,
                                                                    EIlluminant illuminant) {
  CSource text;
  if (NonlinearToLinearToneCurveVec3(nonlinearInput, grayType))
    text << '\n' << FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange);
  switch (grayType) {
    case EGrayType::NonlinearLuminance:
      text << '\n'
           << FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false) << '\n'
           << FragmentShaderFunctionXXXToNonlinearY(colorSpace, nonlinearInput, illuminant);
      break;
    case EGrayType::LinearLuminance:
      text << '\n' << FragmentShaderFunctionXXXToLinearY(colorSpace, nonlinearInput, illuminant);
      break;
    case EGrayType::Lightness:
      text << '\n' << CShaderProgramsColorSpace::FragmentShaderFunctionRGBToLXX(colorSpace, nonlinearInput, illuminant);
      break;
    default:
      break;
  }
  return text;
}

CSource CShaderProgramsGray::FragmentShaderFunctionGray(EGrayType grayType, EColorSpace colorSpace,
                                                        EIlluminant illuminant, const std::string& name) {
  const auto space = static_cast<std::int32_t>(colorSpace);
  const bool knownSpace = space == 0 || space == 1;
  const char* prefix = space == 0 ? "rgb" : "displayP3";
  CSource text;
  switch (grayType) {
    case EGrayType::Luma:
      text << "dot(" << name << ", " << YUVLuminanceVec3() << ")";
      break;
    case EGrayType::NonlinearLuminance:
      if (knownSpace) text << prefix << "ToNonlinearY(" << name << ")";
      break;
    case EGrayType::LinearLuminance:
      if (knownSpace) text << prefix << "ToLinearY(" << name << ")";
      break;
    case EGrayType::WeightedLuminance:
      text << "dot(" << name << ", " << CShaderProgramsColorSpace::LuminanceVec3(colorSpace, illuminant) << ")";
      break;
    case EGrayType::Lightness:
      text << "rgbToLXX(" << name << ")";
      break;
    default:
      break;
  }
  return text;
}

}  // namespace QV::Shaders
