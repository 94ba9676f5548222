#include "shaders/flowfield/CShaderProgramsXDoGThresholding.h"

#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

namespace {

bool Known(EThresholdingFunction type) {
  const auto value = static_cast<std::int32_t>(type);
  return value >= 0 && value <= 8;
}

// The uniforms each three-tone formula reads, in declaration order.
struct sThreeToneUniforms {
  bool edge0 = false;
  bool edge1 = false;
  bool midtone = false;
  bool oneMinusMidtone = false;
};

sThreeToneUniforms ThreeToneUniforms(EThresholdingFunction type) {
  switch (type) {
    case EThresholdingFunction::ThreeTones:
      return {true, true, true, true};
    case EThresholdingFunction::Band:
      return {true, true, false, true};
    case EThresholdingFunction::MidtoneWhite:
      return {false, true, true, true};
    case EThresholdingFunction::StepAtEdge1:
      return {false, true, false, false};
    default:
      return {true, false, false, false};
  }
}

}  // namespace

CSource CShaderProgramsXDoGThresholding::FragmentShaderFunctionXDoGThresholdSmoothstep(const std::string& type) {
  CSource src;
  src << type << " xDoGThresholdSmoothstep(" << type << " x)\n"
      << "{\n"
      << "    return smoothstep(-2.0, 2.0, x);\n"
      << "}\n";
  return src;
}

void CShaderProgramsXDoGThresholding::XDoGCoefficients(EThresholdingFunction type, double p, double phi,
                                                       const std::vector<double>& g1, const std::vector<double>& g2,
                                                       std::vector<double>& weights, double& sum) {
  weights.clear();
  sum = 0.0;
  if (!Known(type)) return;
  if (g2.size() < g1.size()) {
    CLog::Format("CShaderPrograms::XDoGCoefficients: the second kernel has %zu taps, fewer than the first's %zu",
                 g2.size(), g1.size());
    return;
  }
  weights.reserve(g1.size());
  for (std::size_t i = 0; i < g1.size(); ++i) {
    double w = 0.0;
    switch (type) {
      case EThresholdingFunction::SoftThreshold:
      case EThresholdingFunction::NegatedSoft:
        w = (g1[i] * (1.0 + p) - g2[i] * p) * (100.0 * phi);
        break;
      case EThresholdingFunction::HardThreshold:
        w = (g1[i] * (1.0 + p) - g2[i] * p) * 100.0;
        break;
      case EThresholdingFunction::NoThreshold:
        w = (g1[i] - g2[i] * p) * 100.0;
        break;
      default:
        w = g1[i] * (1.0 + p) - g2[i] * p;
        break;  // the three-tone family
    }
    weights.push_back(w);
    sum += w;
  }
}

CSource CShaderProgramsXDoGThresholding::XDoGStr(EThresholdingFunction type, const std::string& e1,
                                                 const std::string& e2, double p, double phi) {
  double a = 0.0;
  double b = 0.0;
  switch (type) {
    case EThresholdingFunction::SoftThreshold:
    case EThresholdingFunction::NegatedSoft:
      a = (1.0 + p) * (100.0 * phi);
      b = (100.0 * phi) * p;
      break;
    case EThresholdingFunction::HardThreshold:
      a = (1.0 + p) * 100.0;
      b = p * 100.0;
      break;
    case EThresholdingFunction::NoThreshold:
      a = 100.0;
      b = p * 100.0;
      break;
    default:
      if (!ThreeTone(type)) return CSource();
      a = 1.0 + p;
      b = p;
      break;
  }
  CSource src;
  src << "((" << a << " * " << e1 << ") - (" << b << " * " << e2 << "));\n";
  return src;
}

bool CShaderProgramsXDoGThresholding::ThreeTone(EThresholdingFunction type) {
  const auto value = static_cast<std::int32_t>(type);
  return value >= 2 && value <= 6;
}

CSource CShaderProgramsXDoGThresholding::CreateThreeToneString(EThresholdingFunction type, float edge0, float edge1,
                                                               float width, float midtone, std::string out,
                                                               std::string in, bool uniforms, bool hardStep) {
  CSource s0;
  CSource s1;
  CSource m;
  CSource oneMinusM;
  if (!hardStep) {
    const float half = width / 2.0f;
    s0 << "smoothstep(" << (edge0 - half) << ", " << (edge0 + half) << ", " << in << ")";
    s1 << "smoothstep(" << (edge1 - half) << ", " << (edge1 + half) << ", " << in << ")";
  } else if (!uniforms) {
    s0 << "step(" << edge0 << ", " << in << ")";
    s1 << "step(" << edge1 << ", " << in << ")";
  } else {
    s0 << "step(uEdge0, " << in << ")";
    s1 << "step(uEdge1, " << in << ")";
  }
  if (hardStep && uniforms) {
    m << "uMidtone";
    oneMinusM << "uOneMMidtone";
  } else {
    m << midtone;
    oneMinusM << (1.0f - midtone);
  }

  CSource src;
  switch (type) {
    case EThresholdingFunction::ThreeTones:
      src << out << " = (" << m << " * " << s0 << ") + (" << oneMinusM << " * " << s1 << ");\n";
      break;
    case EThresholdingFunction::Band:
      src << out << " = 1.0 + (" << oneMinusM << " * (" << s1 << " - " << s0 << "));\n";
      break;
    case EThresholdingFunction::MidtoneWhite:
      src << out << " = " << m << " + (" << oneMinusM << " * " << s1 << ");\n";
      break;
    case EThresholdingFunction::StepAtEdge1:
      src << out << " = " << s1 << ";\n";
      break;
    default:
      src << out << " = " << s0 << ";\n";
      break;
  }
  return src;
}

CSource CShaderProgramsXDoGThresholding::CreateThreeToneUniformsString(EThresholdingFunction type, bool uniforms) {
  CSource src;
  if (!uniforms) return src;
  const sThreeToneUniforms used = ThreeToneUniforms(type);
  if (used.edge0) src << "uniform float uEdge0;\n";
  if (used.edge1) src << "uniform float uEdge1;\n";
  if (used.midtone) src << "uniform float uMidtone;\n";
  if (used.oneMinusMidtone) src << "uniform float uOneMMidtone;\n";
  return src;
}

void CShaderProgramsXDoGThresholding::InitializeThreeToneUniforms(IShaderProgram*& program, EThresholdingFunction type,
                                                                  bool uniforms) {
  SetThreeToneUniforms(program, type, 0.0f, 1.0f, 0.0f, 0.5f, uniforms);
}

void CShaderProgramsXDoGThresholding::SetThreeToneUniforms(IShaderProgram*& program, EThresholdingFunction type,
                                                           float edge0, float edge1, float /*width*/, float midtone,
                                                           bool uniforms) {
  if (program == nullptr || !uniforms) return;
  const sThreeToneUniforms used = ThreeToneUniforms(type);
  if (used.edge0) program->Uniform1f("uEdge0", edge0);
  if (used.edge1) program->Uniform1f("uEdge1", edge1);
  if (used.midtone) program->Uniform1f("uMidtone", midtone);
  if (used.oneMinusMidtone) program->Uniform1f("uOneMMidtone", 1.0f - midtone);
}

CSource CShaderProgramsXDoGThresholding::FloatFlowFieldXDoGThresholdingString(
    const std::string& value, const std::string& type, EThresholdingFunction function, float phi, float epsilon,
    float exponent, bool uniforms, bool hardStep, float edge0, float edge1, float width, float midtone) {
  CSource src;
  switch (function) {
    case EThresholdingFunction::SoftThreshold: {
      const float offset = phi * epsilon;
      src << "    " << type << " T = xDoGThresholdSmoothstep(" << value;
      if (offset != 0.0f) src << " - " << offset;
      src << ");\n";
      src << "    T += T;\n";
      src << "    T = clamp(T, 0.0, 1.0);\n";
      if (exponent != 1.0f) src << "    T = 1.0 - pow(1.0 - T, " << type << "(" << exponent << "));\n";
      break;
    }
    case EThresholdingFunction::HardThreshold:
      src << "    " << type << " T = step(" << epsilon << ", " << value << ");\n";
      break;
    default:
      if (ThreeTone(function)) {
        src << "    "
            << CreateThreeToneString(function, edge0, edge1, width, midtone, type + " T", value, uniforms, hardStep);
        break;
      }
      src << "    " << type << " T = " << value << ";\n";
      if (function == EThresholdingFunction::NegatedSoft) src << "    T = -T;\n";
      break;
  }
  return src;
}

CSource CShaderProgramsXDoGThresholding::FloatFlowFieldXDoGThresholdingString(const std::string& value,
                                                                            const std::string& type,
                                                                            EThresholdingFunction function, float phi,
                                                                            const sXDoGThresholds& t) {
  return FloatFlowFieldXDoGThresholdingString(value, type, function, phi, t.epsilon, t.exponent, t.uniforms,
                                              t.hardStep, t.edge0, t.edge1, t.width, t.midtone);
}

CSource CShaderProgramsXDoGThresholding::FragmentShaderFunctionXDoGSaturation(bool exponent) {
  CSource src;
  if (exponent) {
    src << "float xDoGSaturation(float gray, float saturation, float saturationExponent)\n"
        << "{\n"
        << "    return pow(gray, pow(2.0 - saturation, saturationExponent));\n"
        << "}\n";
  } else {
    src << "float xDoGSaturation(float gray, float saturation)\n"
        << "{\n"
        << "    return pow(gray, 2.0 - saturation);\n"
        << "}\n";
  }
  return src;
}

}  // namespace QV::Shaders
