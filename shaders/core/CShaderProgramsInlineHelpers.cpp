#include "shaders/core/CShaderProgramsInlineHelpers.h"

#include <array>

#include "math/CMatrix.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

namespace {

// An expression as an operand: a plain name or number stays as it is, anything else is put in brackets so
// that "x - a + b" cannot come out of "x - (a + b)".
std::string Operand(const std::string& expression) {
  for (char c : expression) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    if (!plain) return "(" + expression + ")";
  }
  return expression;
}

// The two statements around a ramp already written as "clamp(...)" text.
CSource Smoothstep(const CSource& ramp, const std::string& result) {
  CSource text;
  text << "    float " << result << " = clamp(" << ramp << ", 0.0, 1.0);\n"
       << "    " << result << " *= " << result << " * (3.0 - (2.0 * " << result << "));\n";
  return text;
}

// C0 ... C3 of the arc-cosine polynomials by order (1, 2, 3); unused coefficients are absent.
CSource ACosText(int order) {
  CSource text;
  text << "float acosine(float inX)\n{\n"
          "    const float C0 = 1.5707963267948966;\n";
  switch (order) {
    case 3:
      text << "    const float C1 = -0.21253291899190285;\n"
              "    const float C2 = 0.074773789639484223;\n"
              "    const float C3 = -0.018823635069382449;\n";
      break;
    case 2:
      text << "    const float C1 = -0.20347053865798365;\n"
              "    const float C2 = 0.046887774236182234;\n";
      break;
    default:
      text << "    const float C1 = -0.15658276442180141;\n";
      break;
  }
  text << "    const float PI = 3.141592653589793;\n"
          "    inX = clamp(inX, -1.0, 1.0);\n"
          "    float x = abs(inX);\n";
  switch (order) {
    case 3:
      text << "    float res = (((C3 * x + C2) * x + C1) * x + C0) * sqrt(1.0 - x);\n";
      break;
    case 2:
      text << "    float res = ((C2 * x + C1) * x + C0) * sqrt(1.0 - x);\n";
      break;
    default:
      text << "    float res = (C1 * x + C0) * sqrt(1.0 - x);\n";
      break;
  }
  text << "    return inX >= 0.0 ? res : PI - res;\n}\n";
  return text;
}

CMatrix4<float> SquiggleMatrix(float k, const CMatrix4<float>& shift, const CMatrix4<float>& aspect) {
  CMatrix4<float> toCentre, fromCentre, scale;
  toCentre.Translate(0.5f, 0.5f, 0.0f);
  fromCentre.Translate(-0.5f, -0.5f, 0.0f);
  scale.Scale(k, k, 1.0f);
  return toCentre * shift * scale * aspect * fromCentre;
}

}  // namespace

CSource CShaderProgramsInlineHelpers::InlineSmoothstepString(float edge0, float edge1, const std::string& x,
                                                             const std::string& result) {
  // Folding the edges into one factor and one offset saves the division in the shader.
  CSource ramp;
  if (edge0 != 0.0f) {  // a NaN edge counts as non-zero
    const float a = 1.0f / (edge1 - edge0);
    const float b = edge0 / (edge1 - edge0);
    ramp << "(" << a << " * " << Operand(x) << ") - " << b;
  } else {
    ramp << Operand(x) << " * " << (1.0f / edge1);
  }
  return Smoothstep(ramp, result);
}

CSource CShaderProgramsInlineHelpers::InlineSmoothstepString(const std::string& edge0, float edge1,
                                                             const std::string& x, const std::string& result) {
  const std::string e0 = Operand(edge0);
  CSource ramp;
  if (edge1 != 0.0f)
    ramp << "(" << Operand(x) << " - " << e0 << ") / (" << edge1 << " - " << e0 << ")";
  else
    ramp << "(" << e0 << " - " << Operand(x) << ") / " << e0;
  return Smoothstep(ramp, result);
}

CSource CShaderProgramsInlineHelpers::InlineSmoothstepString(float edge0, const std::string& edge1,
                                                             const std::string& x, const std::string& result) {
  CSource ramp;
  if (edge0 != 0.0f)
    ramp << "(" << Operand(x) << " - " << edge0 << ") / (" << Operand(edge1) << " - " << edge0 << ")";
  else
    ramp << Operand(x) << " / " << Operand(edge1);
  return Smoothstep(ramp, result);
}

CSource CShaderProgramsInlineHelpers::InlineSmoothstepString(const std::string& edge0, const std::string& edge1,
                                                             const std::string& x, const std::string& result) {
  const std::string e0 = Operand(edge0);
  CSource ramp;
  ramp << "(" << Operand(x) << " - " << e0 << ") / (" << Operand(edge1) << " - " << e0 << ")";
  return Smoothstep(ramp, result);
}

CSource CShaderProgramsInlineHelpers::InlineSmoothstepOptimizedString(const std::string& edge0,
                                                                      const std::string& inverseDistance,
                                                                      const std::string& x, const std::string& result) {
  CSource ramp;
  ramp << "(" << Operand(x) << " - " << Operand(edge0) << ") * " << Operand(inverseDistance);
  return Smoothstep(ramp, result);
}

const CSource& CShaderProgramsInlineHelpers::FragmentShaderFunctionACos(int order) {
  // All three orders are built on the first call.
  static const std::array<CSource, 3> texts = {ACosText(1), ACosText(2), ACosText(3)};
  const int index = order == 3 ? 2 : order == 2 ? 1 : 0;
  return texts[static_cast<std::size_t>(index)];
}

const CSource& CShaderProgramsInlineHelpers::FragmentShaderFunctionASin() {
  static const CSource src = Text(
      "float asine(float inX)\n"
      "{\n"
      "    const float halfPI = 1.5707963267948966;\n"
      "    return halfPI - acosine(inX);\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsInlineHelpers::FragmentShaderFunctionATan() {
  static const CSource src = Text(
      "float atangentPositive(float x)\n"
      "{\n"
      "    const float C0 = 1.0;\n"
      "    const float C1 = -0.30189478312144946;\n"
      "    const float C2 = 0.087292946518897740;\n"
      "    const float halfPI = 1.5707963267948966;\n"
      "    float t0 = x < 1.0 ? x : 1.0 / x;\n"
      "    float t1 = t0 * t0;\n"
      "    float poly = ((C2 * t1 + C1) * t1 + C0) * t0;\n"
      "    return x < 1.0 ? poly : halfPI - poly;\n"
      "}\n"
      "\n"
      "float atangent(float x)\n"
      "{\n"
      "    float result = atangentPositive(abs(x));\n"
      "    return x < 0.0 ? -result : result;\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsInlineHelpers::FragmentShaderFunctionRecomputeTextureCoordinateAroundCenterCoordinate() {
  // The halves are chosen by selection, not blended: the half that is not used may divide by zero (a centre
  // at 0), and blending would carry its NaN into the result.
  static const CSource src = Text(
      "vec2 recomputeTextureCoordinateAroundCenterCoordinate(vec2 t, vec2 center)\n"
      "{\n"
      "    t = clamp(t, 0.0, 1.0);\n"
      "    vec2 below = t * (0.5 / center);\n"
      "    vec2 above = 0.5 * (1.0 + (t - center) / (1.0 - center));\n"
      "    return mix(below, above, greaterThanEqual(t, center));\n"
      "}\n");
  return src;
}

void CShaderProgramsInlineHelpers::SetAnisotropicSmoothingEdgesUniform(IShaderProgram*& program,
                                                                       const CVector2<float>& edges) {
  if (program == nullptr) return;
  program->Uniform2f("uEdges", edges.y >= edges.x ? edges : CVector2<float>(edges.y, edges.x));
}

void CShaderProgramsInlineHelpers::SetCommonSquiggleUniforms(IShaderProgram*& program, ESquiggleBasedOn basedOn,
                                                             float scale, float shift, float amplitude,
                                                             float secondScale, float cosineNoiseMix, int width,
                                                             int height) {
  if (program == nullptr) return;
  // The aspect correction divides by both sides; an image without area has no aspect.
  if (width <= 0 || height <= 0) {
    CLog::Format("Squiggle uniforms: image of %d x %d has no area; uniforms left unchanged", width, height);
    return;
  }
  const auto kind = static_cast<std::int32_t>(basedOn);
  const bool alongFlowField =
      basedOn == ESquiggleBasedOn::FlowFieldCosine || basedOn == ESquiggleBasedOn::FlowFieldSawtooth;
  float k = scale;
  if (basedOn == ESquiggleBasedOn::PeriodicRotatingNoise)
    k = scale * 1.25f;
  else if (kind >= 3 && kind <= 6)
    k = scale * 6.0f;

  CMatrix4<float> shiftMatrix;
  if (alongFlowField)
    shiftMatrix.Identity();
  else
    shiftMatrix.Translate(shift, shift, 0.0f);

  CMatrix4<float> aspect;
  if (height > width)
    aspect.Scale(static_cast<float>(width) / static_cast<float>(height), 1.0f, 1.0f);
  else
    aspect.Scale(1.0f, static_cast<float>(height) / static_cast<float>(width), 1.0f);

  program->UniformMatrix4f("uModelViewProjectionTextureMatrix0", SquiggleMatrix(k, shiftMatrix, aspect));
  if (basedOn == ESquiggleBasedOn::CosineProductAndSimplexNoise)
    program->UniformMatrix4f("uModelViewProjectionTextureMatrix1",
                             SquiggleMatrix(k * secondScale, shiftMatrix, aspect));
  program->Uniform1f("uAmplitude", amplitude);
  if (alongFlowField)
    program->Uniform1f("uShift", shift);
  else if (basedOn == ESquiggleBasedOn::CosineProductAndSimplexNoise)
    program->Uniform1f("uCosineNoiseMix", cosineNoiseMix);
}

}  // namespace QV::Shaders
