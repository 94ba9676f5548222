#include "shaders/flowfield/CShaderProgramsStructureTensor.h"

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IDevice;

namespace {

// The opening of a read of sampler img<suffix> on the current device; empty, with a log line, without one
// (the text then fails to compile rather than the generator failing).
std::string TextureCall(const std::string& suffix) {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("CShaderPrograms: no current device for a structure-tensor texture read");
    return {};
  }
  return device->FragmentShaderTextureCall(suffix);
}

std::string OutParameter(const std::string& type, const std::string& name) {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("CShaderPrograms: no current device for a structure-tensor output parameter");
    return {};
  }
  return device->ShaderOutFunctionDefinition(type, name);
}

}  // namespace

CSource CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(bool pack) {
  // The minor eigenvector is written in whichever of its two equivalent forms has the large component
  // r + |d|, so that the normalisation never divides by a small number.
  CSource src;
  src << "vec2 structureTensorToMinorEigenvector(vec3 egf)\n"
      << "{\n"
      << "    vec2 eigenvector = vec2(0.0, 1.0);\n"
      << "    if (egf.x > -egf.y)\n"
      << "    {\n"
      << "        float d = 0.5 * (egf.x - egf.y);\n"
      << "        float ff = egf.z * egf.z;\n"
      << "        float r = sqrt((d * d) + ff);\n"
      << "        if (r > 0.0)\n"
      << "        {\n"
      << "            float n = r + abs(d);\n"
      << "            eigenvector = (step(0.0, d) == 0.0) ? vec2(-n, egf.z) : vec2(-egf.z, n);\n"
      << "            eigenvector *= inversesqrt(ff + (n * n));\n"
      << "        }\n"
      << "    }\n";
  if (pack) src << "    eigenvector = (0.5 * eigenvector) + 0.5;\n";
  src << "    return eigenvector;\n"
      << "}\n";
  return src;
}

CSource CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(bool minor, bool structureTensor,
                                                                              bool normalizeStep,
                                                                              const std::string& imageSuffix,
                                                                              const std::string& name) {
  const std::string functionName =
      !name.empty() ? name : (minor ? std::string("readMinorEigenvector") : std::string("readMajorEigenvector"));
  const std::string read = TextureCall(imageSuffix);
  CSource src;
  src << "vec2 " << functionName << "(sampler2D img" << imageSuffix << ", vec2 coord)\n{\n";
  if (structureTensor) {
    src << "    vec3 egf = " << read << "coord).xyz;\n"
        << "    vec2 eigenvector = structureTensorToMinorEigenvector(egf);\n";
  } else {
    src << "    vec2 eigenvector = " << read << "coord).xy;\n"
        << "    eigenvector = (2.0 * eigenvector) - 1.0;\n";
  }
  if (!minor) src << "    eigenvector = vec2(-eigenvector.y, eigenvector.x);\n";
  if (normalizeStep) {
    src << "    float delta = 1.0 / max(abs(eigenvector.x), abs(eigenvector.y));\n"
        << "    eigenvector *= delta;\n";
  }
  src << "    return eigenvector;\n}\n";
  return src;
}

CSource CShaderProgramsStructureTensor::FragmentShaderFunctionReadNextEigenvector(bool minor, int order, bool cosTheta,
                                                                                  bool matrix,
                                                                                  const std::string& imageSuffix) {
  const std::string kind = minor ? "in" : "aj";
  const bool midpoint = order != 1;
  const std::string turn = matrix ? " * matrixForEigenvector" : "";
  const std::string reader = "readM" + kind + "orEigenvector(img" + imageSuffix + ", ";

  CSource src;
  if (midpoint) src << "\n";
  src << "vec2 readNextM" << kind << "orEigenvector(sampler2D img" << imageSuffix << ", vec2 textureCoordinate";
  if (midpoint) src << ", vec2 invTextureDimensions";
  src << ", vec2 previousEigenvector";
  if (cosTheta) src << ", " << OutParameter("float", "cosTheta");
  if (matrix) src << ", mat2 matrixForEigenvector";
  src << ")\n{\n";

  src << "    vec2 eigenvector = " << reader << "textureCoordinate)" << turn << ";\n";
  if (midpoint) {
    // Midpoint step: read again half a texel step ahead along the first estimate, turned forwards.
    src << "    if (dot(eigenvector, previousEigenvector) < 0.0)\n"
        << "        eigenvector = -eigenvector;\n"
        << "    vec2 rungaKuttaInvTextureDimensions = 0.5 * invTextureDimensions;\n"
        << "    eigenvector = " << reader << "textureCoordinate + (eigenvector * rungaKuttaInvTextureDimensions))"
        << turn << ";\n";
  }
  if (cosTheta) {
    src << "    cosTheta = dot(eigenvector, previousEigenvector);\n"
        << "    if (cosTheta < 0.0)\n"
        << "    {\n"
        << "        cosTheta = -cosTheta;\n"
        << "        eigenvector = -eigenvector;\n"
        << "    }\n";
  } else {
    src << "    if (dot(eigenvector, previousEigenvector) < 0.0)\n"
        << "        eigenvector = -eigenvector;\n";
  }
  src << "    return eigenvector;\n}\n";
  return src;
}

const CSource& CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToEigenvalues() {
  // The smaller eigenvalue is the determinant over the larger one: no cancellation for thin tensors.
  static const CSource src = Text(
      "vec2 structureTensorToEigenvalues(vec3 egf)\n"
      "{\n"
      "    vec2 lambda = vec2(0.0, 0.0);\n"
      "    float b = egf.x + egf.y;\n"
      "    if (b > 0.0)\n"
      "    {\n"
      "        b = 0.5 * b;\n"
      "        float d = 0.5 * (egf.x - egf.y);\n"
      "        float ff = egf.z * egf.z;\n"
      "        float r = sqrt((d * d) + ff);\n"
      "        lambda.x = b + r;\n"
      "        lambda.y = max(0.0, (egf.x * egf.y) - ff) / lambda.x;\n"
      "    }\n"
      "    return lambda;\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorAnisotropy() {
  static const CSource src = Text(
      "float structureTensorAnisotropy(vec3 egf)\n"
      "{\n"
      "    vec2 lambda = structureTensorToEigenvalues(egf);\n"
      "    return max(0.0, (lambda.x - lambda.y) / max(lambda.x + lambda.y, 0.000001));\n"
      "}\n");
  return src;
}

CSource CShaderProgramsStructureTensor::FragmentShaderFunctionPerturbStructureTensor(float strength,
                                                                                     const std::string& imageSuffix) {
  CSource src;
  src << "vec3 perturbStructureTensor(sampler2D img" << imageSuffix << ", vec2 textureCoordinate0, vec3 egf)\n"
      << "{\n"
      << "    vec2 m = structureTensorToMinorEigenvector(egf.xyz);\n"
      << "    float noise = " << TextureCall(imageSuffix) << "textureCoordinate0).a - 0.5;\n"
      << "    m = m + ((" << strength << " * noise) * vec2(-m.y, m.x));\n"
      << "    m = normalize(m);\n"
      << "    vec2 s = sqrt(egf.x + egf.y) * vec2(-m.y, m.x);\n"
      << "    return vec3(s.x * s.x, s.y * s.y, s.x * s.y);\n"
      << "}\n";
  return src;
}

CSource CShaderProgramsStructureTensor::StructureTensorSobelReadFunc(EColorSpace colorSpace,
                                                                     CStructureTensorSobel::ESource source) {
  using ESource = CStructureTensorSobel::ESource;
  CSource src;
  src << (colorSpace == EColorSpace::SRGB ? "rgbTo" : "displayP3To");
  switch (source) {
    case ESource::LAB:
    case ESource::LABDE2000:
    case ESource::LABHK:
    case ESource::LABDE2000AndHK:
      src << "Lab";
      break;
    case ESource::LUV:
      src << "Luv";
      break;
    case ESource::IPT:
      src << "IPT";
      break;
    case ESource::ICtCp:
    case ESource::ICtCpDE:
      src << "ICtCp";
      break;
    default:
      break;  // the component source converts nothing
  }
  return src;
}

float CShaderProgramsStructureTensor::ScaleStructureTensorTauR(float tauR, int a, int b) {
  if (a <= 0 || b <= 0) {
    CLog::Format("CShaderPrograms::ScaleStructureTensorTauR: widths %d and %d must be positive", a, b);
    return tauR;
  }
  const float q = static_cast<float>(a) / static_cast<float>(b);
  return (tauR * q) * q;
}

}  // namespace QV::Shaders
