#include "shaders/core/CShaderProgramsTonalAdjustments.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "math/CNewtonRaphson.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

namespace {

// An expression that is more than a name (or a member of one) is put in parentheses before it is
// multiplied or negated.
std::string FactorOperand(const std::string& expression) {
  const bool plain = !expression.empty() && std::all_of(expression.begin(), expression.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
  return plain ? expression : "(" + expression + ")";
}

// The weight exponent of a curve width: the weight pow(1 - L, e) (shadows) or pow(L, e) (highlights) falls
// to 0.006 at the width. Single precision, as the text has always carried it.
bool WidthExponent(float width, float& exponent) {
  if (!(width > 0.0f && width <= 1.0f)) return false;
  exponent = -5.115996f / std::log(1.0f - width);
  return Finite(exponent);
}

// "pow(base, e)", or 1.0 for the exponent 0 of the full width (pow(0.0, 0.0) has no value in GLSL).
std::string Weight(const std::string& base, float exponent) {
  if (exponent == 0.0f) return "1.0";
  CSource text;
  text << "pow(" << base << ", " << exponent << ")";
  return text.Text();
}

// The statements of one exponential curve that set k0, k1 and w0, each line with the given indent.
void ShadowsCurve(CSource& text, const std::string& indent, const std::string& L, const std::string& S, float e) {
  text << indent << "float k0 = 1.0 / (1.0 + exp2(-" << L << " * " << S << ".x)) - 0.5;\n"
       << indent << "float k1 = " << S << ".y * k0;\n"
       << indent << "float w0 = " << Weight("1.0 - " + L, e) << ";\n";
}

void HighlightsCurve(CSource& text, const std::string& indent, const std::string& L, const std::string& H, float e) {
  text << indent << "float w = " << H << ".x * " << L << " - " << H << ".x;\n"
       << indent << "float k0 = 1.0 / (1.0 + exp2(-w)) - 0.5;\n"
       << indent << "float k1 = " << H << ".y * k0 + 1.0;\n"
       << indent << "float w0 = " << Weight(L, e) << ";\n";
}

// (1.44269502 t / w, w / (sigmoid(t) - 0.5)). A curve of no strength (t = 0) divides 0 by 0; its limit is
// the identity, which a steepness of 1e-3 reproduces to within about 1e-4.
CVector2<float> ExponentialCurveUniform(float t, float width) {
  if (std::abs(t) < 1.0e-3f) t = t < 0.0f ? -1.0e-3f : 1.0e-3f;
  const double sigmoid = 1.0 / (1.0 + std::exp(-double(t))) - 0.5;
  return CVector2<float>(static_cast<float>(1.44269502 * double(t) / double(width)),
                         static_cast<float>(double(width) / sigmoid));
}

bool ValidCurve(const char* setter, const sShadowsHighlights& curve) {
  if (Finite(curve.strength) && curve.width > 0.0f && curve.width <= 1.0f) return true;
  CLog::Format("%s: strength and width must be finite and the width in (0, 1]; uniform left as it was", setter);
  return false;
}

// The six Yuan texts. L0 and its complement are taken before either change.
CSource YuanText(bool shadows, bool highlights, bool fixedConstants) {
  CSource text;
  text << "float yuanShadowsHighlights(float luminance";
  if (shadows) text << ", float yuanShadowsStrength";
  if (highlights) text << ", float yuanHighlightsStrength";
  text << ")\n{\n"
       << "    float L0 = luminance;\n"
       << "    float L0c = 1.0 - luminance;\n"
       << "    float L = luminance;\n";
  const auto curve = [&text, fixedConstants](const char* strength, const char* base, const char* op) {
    if (fixedConstants) {
      text << "    L " << op << " " << strength << " * " << base << " * exp2(-20.19773057244544 * pow(" << base
           << ", 1.6));\n";
    } else {
      text << "    {\n"
           << "        float k2 = " << strength << " >= 0.0 ? -20.19773057244544 : -72.134752044448;\n"
           << "        float k3 = " << strength << " >= 0.0 ? 1.6 : 4.2;\n"
           << "        L " << op << " " << strength << " * " << base << " * exp2(k2 * pow(" << base << ", k3));\n"
           << "    }\n";
    }
  };
  if (shadows) curve("yuanShadowsStrength", "L0", "+=");
  if (highlights) curve("yuanHighlightsStrength", "L0c", "-=");
  text << "    return clamp(L, 0.0, 1.0);\n}\n";
  return text;
}

void YuanStrength(IShaderProgram*& program, const char* uniform, float strength) {
  if (program == nullptr) return;
  program->Uniform1f(uniform, strength >= 0.0f ? 3.1f * strength : 0.744f * strength);
}

// The shadows term S and the highlights term H of the GPU-image curve, reading (strength, offset) from the
// named vec2.
void GPUImageShadowsTerm(CSource& text, const std::string& so) {
  text << "    float S;\n"
       << "    if (" << so << ".x >= 0.0)\n    {\n"
       << "        float k = pow(max(x, 0.0), 1.0 / (" << so << ".x + 1.0));\n"
       << "        S = clamp(k * (1.0 - 0.76 * k) - x, 0.0, 1.0);\n    }\n"
       << "    else\n    {\n"
       << "        float q = max(1.0 - x - " << so << ".y, 0.0);\n"
       << "        float k = pow(q, 1.0 / (1.0 - " << so << ".x));\n"
       << "        S = clamp(q - k * (1.0 - 0.76 * k), -1.0, 0.0);\n    }\n";
}

void GPUImageHighlightsTerm(CSource& text, const std::string& ho) {
  text << "    float H;\n"
       << "    if (" << ho << ".x <= 0.0)\n    {\n"
       << "        float q = max(1.0 - x, 0.0);\n"
       << "        float k = pow(q, 1.0 / (1.0 - " << ho << ".x));\n"
       << "        H = clamp(q - k * (1.0 - 0.76 * k), -1.0, 0.0);\n    }\n"
       << "    else\n    {\n"
       << "        float q = max(x - " << ho << ".y, 0.0);\n"
       << "        float k = pow(q, 1.0 / (" << ho << ".x + 1.0));\n"
       << "        H = clamp(k * (1.0 - 0.76 * k) - q, 0.0, 1.0);\n    }\n";
}

CSource GPUImageText(bool shadows, bool highlights) {
  CSource text;
  text << "float gpuImageShadowsHighlights(float luminance";
  if (shadows && highlights) {
    text << ", vec2 gpuImageShadowsStrengthAndOffset, vec2 gpuImageHighlightsStrengthAndOffset)\n{\n"
         << "    float x = luminance;\n";
    GPUImageShadowsTerm(text, "gpuImageShadowsStrengthAndOffset");
    GPUImageHighlightsTerm(text, "gpuImageHighlightsStrengthAndOffset");
    text << "    return x + S + H;\n}\n";
  } else if (shadows) {
    text << ")\n{\n    float x = luminance;\n";
    GPUImageShadowsTerm(text, "uGPUImageShadowsStrengthAndOffset");
    text << "    return x + S;\n}\n";
  } else {
    text << ")\n{\n    float x = luminance;\n";
    GPUImageHighlightsTerm(text, "uGPUImageHighlightsStrengthAndOffset");
    text << "    return x + H;\n}\n";
  }
  return text;
}

// The offset a solve found, or the neutral 0 when it found none.
float SolvedOffset(const char* setter, bool converged, float offset) {
  if (converged && Finite(offset)) return offset;
  CLog::Format("%s: no offset found for this strength; offset 0 used", setter);
  return 0.0f;
}

}  // namespace

CSource CShaderProgramsTonalAdjustments::FragmentShaderFunctionSigmoid0(const std::string& exponent) {
  CSource text;
  text << "float sigmoid0(float x)\n{\n"
       << "    float x1 = 2.0 * x - 1.0;\n"
       << "    return 0.5 * sign(x1) * pow(abs(x1), " << exponent << ") + 0.5;\n}\n";
  return text;
}

CSource CShaderProgramsTonalAdjustments::FragmentShaderFunctionSigmoid1(const std::string& exponent) {
  CSource text;
  text << "float sigmoid1(float x)\n{\n"
       << "    return sign(x) * pow(abs(x), " << exponent << ");\n}\n";
  return text;
}

CSource CShaderProgramsTonalAdjustments::FragmentShaderFunctionPastel(EPastelMethod method) {
  CSource text;
  switch (method) {
    case EPastelMethod::RGB:
      text << "vec3 pastel(vec3 c0, float strength, vec2 rgbRange)\n{\n"
           << "    return mix(c0, mix(vec3(rgbRange.x), vec3(rgbRange.y), c0), strength);\n}\n";
      break;
    case EPastelMethod::HSL:
    case EPastelMethod::HSV: {
      const bool hsl = method == EPastelMethod::HSL;
      const std::string space = hsl ? "HSL" : "HSV";
      const std::string second = hsl ? "luminanceRange" : "valueRange";
      text << "vec3 pastel(vec3 c0, float strength, vec2 saturationRange, vec2 " << second << ")\n{\n"
           << "    vec3 c = rgbTo" << space << "(c0);\n"
           << "    float s = mix(saturationRange.x, saturationRange.y, c.y);\n"
           << "    float v = mix(" << second << ".x, " << second << ".y, c.z);\n"
           << "    return " << (hsl ? "hslToRGB" : "hsvToRGB")
           << "(vec3(c.x, mix(c.y, s, c.y > 0.0 ? strength : 0.0), mix(c.z, v, strength)));\n}\n";
      break;
    }
    default:
      break;
  }
  return text;
}

CSource CShaderProgramsTonalAdjustments::FragmentShaderFunctionCallPastel(EPastelMethod method,
                                                                          const std::string& color) {
  const char* uniforms =
      method == EPastelMethod::RGB   ? ", uPastelStrength, uPastelRGBRange)"
      : method == EPastelMethod::HSV ? ", uPastelStrength, uPastelHSVSaturationRange, uPastelHSVValueRange)"
      : method == EPastelMethod::HSL ? ", uPastelStrength, uPastelHSLSaturationRange, uPastelHSLLuminanceRange)"
                                     : nullptr;
  CSource text;
  if (uniforms != nullptr) text << "pastel(" << color << uniforms;
  return text;
}

CSource CShaderProgramsTonalAdjustments::InlineShadowsHighlightsShaderString(
    bool shadows, bool highlights, float shadowsWidth, float highlightsWidth, const std::string& shadowsStrength,
    const std::string& highlightsStrength, const std::string& luminance, const std::string& value,
    const std::string& result) {
  CSource text;
  if (!shadows && !highlights) return text;
  float shadowsExponent = 0.0f;
  float highlightsExponent = 0.0f;
  // A width of 0 is a curve that changes nothing (and whose exponent has no value): it is left out.
  const bool withShadows = shadows && WidthExponent(shadowsWidth, shadowsExponent);
  const bool withHighlights = highlights && WidthExponent(highlightsWidth, highlightsExponent);
  if (shadows != withShadows || highlights != withHighlights)
    CLog::Line("InlineShadowsHighlightsShaderString: a curve width outside (0, 1] gives no curve; left out");

  const std::string L = FactorOperand(luminance);
  std::string newValue;
  if (withShadows && withHighlights) {
    text << "    float k5Shadows;\n    {\n";
    ShadowsCurve(text, "        ", L, FactorOperand(shadowsStrength), shadowsExponent);
    text << "        k5Shadows = w0 * k1 + (1.0 - w0) * " << L << ";\n    }\n"
         << "    float k5Highlights;\n    {\n";
    HighlightsCurve(text, "        ", L, FactorOperand(highlightsStrength), highlightsExponent);
    text << "        k5Highlights = w0 * k1 + (1.0 - w0) * " << L << ";\n    }\n";
    newValue = "k5Shadows + k5Highlights - " + L;
  } else if (withShadows || withHighlights) {
    if (withShadows)
      ShadowsCurve(text, "    ", L, FactorOperand(shadowsStrength), shadowsExponent);
    else
      HighlightsCurve(text, "    ", L, FactorOperand(highlightsStrength), highlightsExponent);
    newValue = "w0 * k1 + (1.0 - w0) * " + L;
  } else {
    // Curves were asked for but none remains: the value stays as it is.
    text << "    " << result << " = " << value << ";\n";
    return text;
  }
  if (value == luminance)
    text << "    " << result << " = " << newValue << ";\n";
  else
    text << "    " << result << " = (" << newValue << ") * (" << value << " / max(" << luminance << ", 0.001));\n";
  return text;
}

CSource CShaderProgramsTonalAdjustments::FragmentShaderFunctionShadowsHighlights(bool shadows, bool highlights,
                                                                                 float shadowsWidth,
                                                                                 float highlightsWidth) {
  CSource text;
  text << "float shadowsHighlights(float luminance";
  if (shadows) text << ", vec2 shadowsStrength";
  if (highlights) text << ", vec2 highlightsStrength";
  text << ")\n{\n"
       << InlineShadowsHighlightsShaderString(shadows, highlights, shadowsWidth, highlightsWidth, "shadowsStrength",
                                              "highlightsStrength", "luminance", "luminance", "luminance")
       << "    return luminance;\n}\n";
  return text;
}

void CShaderProgramsTonalAdjustments::SetShadowsStrengthUniform(IShaderProgram*& program,
                                                                const sShadowsHighlights& curve) {
  if (program == nullptr) return;
  if (!ValidCurve("SetShadowsStrengthUniform", curve)) return;
  program->Uniform2f("uShadowsStrength", ExponentialCurveUniform(curve.strength * 11.7f, curve.width));
}

void CShaderProgramsTonalAdjustments::SetHighlightsStrengthUniform(IShaderProgram*& program,
                                                                   const sShadowsHighlights& curve) {
  if (program == nullptr) return;
  if (!ValidCurve("SetHighlightsStrengthUniform", curve)) return;
  program->Uniform2f("uHighlightsStrength", ExponentialCurveUniform((1.0f - curve.strength) * 11.7f, curve.width));
}

CSource CShaderProgramsTonalAdjustments::FragmentShaderFunctionYuanShadowsHighlights(bool shadows, bool highlights,
                                                                                     bool fixedConstants) {
  // Without shadows the text is the highlights one, whatever the highlights flag says.
  static const CSource texts[2][3] = {
      {YuanText(true, true, false), YuanText(true, false, false), YuanText(false, true, false)},
      {YuanText(true, true, true), YuanText(true, false, true), YuanText(false, true, true)}};
  const int which = shadows ? (highlights ? 0 : 1) : 2;
  return texts[fixedConstants ? 1 : 0][which];
}

void CShaderProgramsTonalAdjustments::SetYuanShadowsStrengthUniform(IShaderProgram*& program, float strength) {
  YuanStrength(program, "uYuanShadowsStrength", strength);
}

void CShaderProgramsTonalAdjustments::SetYuanHighlightsStrengthUniform(IShaderProgram*& program, float strength) {
  YuanStrength(program, "uYuanHighlightsStrength", strength);
}

CSource CShaderProgramsTonalAdjustments::FragmentShaderFunctionGPUImageShadowsHighlights(bool shadows,
                                                                                         bool highlights) {
  static const CSource both = GPUImageText(true, true);
  static const CSource shadowsOnly = GPUImageText(true, false);
  static const CSource highlightsOnly = GPUImageText(false, true);
  return shadows ? (highlights ? both : shadowsOnly) : highlightsOnly;
}

void CShaderProgramsTonalAdjustments::SetGPUImageShadowsStrengthUniform(IShaderProgram*& program, float strength) {
  if (program == nullptr) return;
  if (!Finite(strength)) {
    CLog::Line("SetGPUImageShadowsStrengthUniform: the strength is not a finite number; identity set");
    program->Uniform2f("uGPUImageShadowsStrengthAndOffset", CVector2<float>(0.0f, 0.0f));
    return;
  }
  // The shadows term at x = 0 as a function of the offset o; its root keeps black at black.
  class CTempNewtonRaphson final : public QV::Math::CNewtonRaphson<float> {
  public:
    explicit CTempNewtonRaphson(float p) : m_p(p) {}
    float F(float o) const override {
      const float u = 1.0f - o;
      const float k = std::pow(u, m_p);
      return k * (0.76f * k - 1.0f) + u;
    }
    float FPrime(float o) const override {
      const float u = 1.0f - o;
      const float k = std::pow(u, m_p);
      return (1.0f - 1.52f * k) * m_p * k / u - 1.0f;
    }

  private:
    float m_p;
  };
  float offset = 0.0f;
  if (strength < 0.0f) {
    const CTempNewtonRaphson solver(1.0f / (1.0f - strength));
    float root = 0.0f;
    const bool converged = solver.XIntercept(0.0f, 1.0e-6f, root);
    offset = SolvedOffset("SetGPUImageShadowsStrengthUniform", converged, root);
  }
  program->Uniform2f("uGPUImageShadowsStrengthAndOffset", CVector2<float>(strength, offset));
}

void CShaderProgramsTonalAdjustments::SetGPUImageHighlightsStrengthUniform(IShaderProgram*& program, float strength) {
  if (program == nullptr) return;
  if (!Finite(strength)) {
    CLog::Line("SetGPUImageHighlightsStrengthUniform: the strength is not a finite number; identity set");
    program->Uniform2f("uGPUImageHighlightsStrengthAndOffset", CVector2<float>(0.0f, 0.0f));
    return;
  }
  // The highlights term at the luminance y where it meets white; offset = 1 - y keeps white at white.
  class CTempNewtonRaphson final : public QV::Math::CNewtonRaphson<float> {
  public:
    explicit CTempNewtonRaphson(float p) : m_p(p) {}
    float F(float y) const override {
      const float k = std::pow(y, m_p);
      return k * (1.0f - 0.76f * k) - y;
    }
    float FPrime(float y) const override {
      const float k = std::pow(y, m_p);
      return (1.0f - 1.52f * k) * m_p * k / y - 1.0f;
    }

  private:
    float m_p;
  };
  float offset = 0.0f;
  if (strength > 0.0f) {
    const CTempNewtonRaphson solver(1.0f / (strength + 1.0f));
    float root = 1.0f;
    const bool converged = solver.XIntercept(1.0f, 1.0e-6f, root);
    offset = SolvedOffset("SetGPUImageHighlightsStrengthUniform", converged, 1.0f - root);
  }
  program->Uniform2f("uGPUImageHighlightsStrengthAndOffset", CVector2<float>(strength, offset));
}

CSource CShaderProgramsTonalAdjustments::InlineLevelsShaderString(float black, float mid, float white,
                                                                  const std::string& input, const std::string& result) {
  CSource text;
  if (black == 0.0f && mid == 0.5f && white == 1.0f) return text;
  if (!Finite(black) || !Finite(mid) || !Finite(white)) {
    CLog::Line("InlineLevelsShaderString: a level is not a finite number; no levels written");
    return text;
  }
  const std::string x = FactorOperand(input);
  const float lo = std::min(black, white);
  const float hi = std::max(black, white);
  // A mid point outside its two ends has no meaning; it is held between them.
  const float m = std::clamp(mid, 0.0f, 1.0f);
  const float midPoint = lo + m * (hi - lo);

  const float s0 = 0.5f / (midPoint - lo);
  const float s1 = 0.5f / (hi - midPoint);
  if (hi == lo || (!Finite(s0) && !Finite(s1))) {
    // Both ends at one point: the limit of the ramp is a threshold there.
    text << "    " << result << " = step(" << lo << ", " << input << ");\n";
    return text;
  }
  if (mid == 0.5f && Finite(s0)) {
    const float o = -s0 * lo;
    if (o == 0.0f)
      text << "    " << result << " = clamp(" << s0 << " * " << x << ", 0.0, 1.0);\n";
    else
      text << "    " << result << " = clamp((" << s0 << " * " << x << ") + " << o << ", 0.0, 1.0);\n";
    return text;
  }
  const float o0 = -s0 * lo;
  const auto lower = [&] {
    text << "    float y0 = ";
    if (o0 == 0.0f)
      text << s0 << " * " << x << ";\n";
    else
      text << "(" << s0 << " * " << x << ") + " << o0 << ";\n";
  };
  const auto upper = [&] { text << "    float y1 = (" << s1 << " * " << x << ") + " << (1.0f - hi * s1) << ";\n"; };
  if (!Finite(s0)) {
    // The mid point sits on the black point: the lower line is a jump at black.
    upper();
    text << "    " << result << " = " << x << " < " << lo << " ? 0.0 : clamp(y1, 0.0, 1.0);\n";
  } else if (!Finite(s1)) {
    // The mid point sits on the white point: the upper line is a jump at white.
    lower();
    text << "    " << result << " = " << x << " > " << hi << " ? 1.0 : clamp(y0, 0.0, 1.0);\n";
  } else {
    lower();
    upper();
    text << "    " << result << " = clamp(" << (s0 > s1 ? "min" : "max") << "(y0, y1), 0.0, 1.0);\n";
  }
  return text;
}

CSource CShaderProgramsTonalAdjustments::FragmentShaderFunctionBlackAndWhitePoint(bool, bool, int components) {
  CSource text;
  if (components < 1 || components > 4) {
    CLog::Format("FragmentShaderFunctionBlackAndWhitePoint: %d components; only 1 to 4 exist", components);
    return text;
  }
  const std::string type = components == 1 ? "float" : "vec" + std::to_string(components);
  text << type << " blackAndWhitePoint(" << type << " c0, vec2 mb)\n{\n"
       << "    return clamp((mb.x * c0) + mb.y, 0.0, 1.0);\n}\n";
  return text;
}

void CShaderProgramsTonalAdjustments::SetBlackAndWhitePointUniform(IShaderProgram*& program,
                                                                   const CVector2<float>& blackAndWhite) {
  if (program == nullptr) return;
  if (!Finite(blackAndWhite.x) || !Finite(blackAndWhite.y)) {
    CLog::Line("SetBlackAndWhitePointUniform: a point is not a finite number; uniform left as it was");
    return;
  }
  const float lo = std::min(blackAndWhite.x, blackAndWhite.y);
  const float hi = std::max(blackAndWhite.x, blackAndWhite.y);
  const float scale = 1.0f / (hi - lo);
  if (!Finite(scale)) {
    // Equal points: a threshold, as a ramp 1/1024 wide that reaches 1 at the point.
    program->Uniform2f("uMB", CVector2<float>(1024.0f, 1.0f - 1024.0f * lo));
    return;
  }
  program->Uniform2f("uMB", CVector2<float>(scale, -lo * scale));
}

}  // namespace QV::Shaders
