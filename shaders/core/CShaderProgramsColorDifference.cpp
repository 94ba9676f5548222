#include "shaders/core/CShaderProgramsColorDifference.h"

#include "foundation/CLog.h"
#include "math/CConstants.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IDevice;
using QV::Math::CConstants;

namespace {

// An angle in degrees as the text writes it: converted in single precision, six significant digits.
float Radians(float degrees) { return degrees * static_cast<float>(CConstants::DegreesToRadians); }

}  // namespace

CSource CShaderProgramsColorDifference::FragmentShaderFunctionHueAngleDifference(EHueAngleType range, bool scaled) {
  CSource text;
  text << "float hueAngleDifference(vec2 normalizedChroma0, vec2 normalizedChroma1"
       << (scaled ? ", float scale)\n{\n" : ")\n{\n") << "    float angle = " << (scaled ? "scale * " : "")
       << "acosine(dot(normalizedChroma0, normalizedChroma1));\n"
          "    float z = normalizedChroma0.x * normalizedChroma1.y - normalizedChroma1.x * normalizedChroma0.y;\n"
          "    if (z > 0.0)\n"
          "        angle = -angle;\n";
  switch (range) {
    case EHueAngleType::Radians:
      text << "    return angle;\n";
      break;
    case EHueAngleType::UnitSigned:
      text << "    return clamp(angle * 0.318309886183791, -1.0, 1.0);\n";
      break;
    default:
      text << "    return clamp(angle * 0.159154943091895 + 0.5, 0.0, 1.0);\n";
      break;
  }
  text << "}\n";
  return text;
}

const CSource& CShaderProgramsColorDifference::FragmentShaderFunctionXXXSaturation() {
  static const CSource src = Text(
      "float xxxSaturation(vec3 xxx)\n"
      "{\n"
      "    float c2 = xxx.y * xxx.y + xxx.z * xxx.z;\n"
      "    if (c2 > 0.0)\n"
      "        return clamp(inversesqrt((c2 + xxx.x * xxx.x) / c2), 0.0, 1.0);\n"
      "    return 0.0;\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsColorDifference::FragmentShaderFunctionXXXChroma() {
  static const CSource src = Text(
      "float xxxChroma(vec3 ipt)\n"
      "{\n"
      "    return sqrt(ipt.y * ipt.y + ipt.z * ipt.z);\n"
      "}\n");
  return src;
}

CSource CShaderProgramsColorDifference::FragmentShaderFunctionXXXToLch() {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("Shader text: xxxoToLch needs a current device for its arctangent; no function written");
    return {};
  }
  CSource text;
  // A neutral has no hue, and the arctangent of (0, 0) has no defined value in GLSL (some drivers give
  // 3 pi / 4, others NaN, which would reach every caller that weighs the hue by the chroma): it gets hue 0.
  // The max keeps a rounded sum from going below 0.
  text << "vec3 xxxoToLch(vec3 xxx)\n{\n"
          "    vec3 lch;\n"
          "    lch.x = xxx.x;\n"
          "    lch.y = sqrt(xxx.y * xxx.y + xxx.z * xxx.z);\n"
          "    lch.z = lch.y > 0.0 ? "
       << device->ShaderATan2Function() << "(xxx.z, xxx.y) : 0.0;\n"
       << "    if (lch.z < 0.0)\n"
          "        lch.z = max(0.0, lch.z + "
       << CConstants::TwoPI << ");\n"
       << "    return lch;\n}\n";
  return text;
}

const CSource& CShaderProgramsColorDifference::FragmentShaderFunctionDeltaEDE2000ChromaScale() {
  // k3 is a logistic stand-in for CIEDE2000's 1 + G: 1.5 at zero chroma, falling to 1 at high chroma.
  static const CSource src = Text(
      "float deltaEDE2000ChromaScale(vec3 lab0, vec3 lab1)\n"
      "{\n"
      "    float meanL = 0.5 * (lab0.x + lab1.x);\n"
      "    float k0 = (meanL - 0.5) * (meanL - 0.5);\n"
      "    float SL = 1.0 + 1.5 * k0 / sqrt(0.002 + k0);\n"
      "    float cSum = length(lab0.yz) + length(lab1.yz);\n"
      "    float k2 = -18.033687591552734375 * cSum + 7.707159996032714844;\n"
      "    float k3 = 1.5 - 0.5 / (1.0 + exp2(k2));\n"
      "    cSum = length(lab0.yz * k3) + length(lab1.yz * k3);\n"
      "    float SC = 1.0 + 2.25 * cSum;\n"
      "    return SL / SC;\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsColorDifference::FragmentShaderFunctionLabToLEAL() {
  static const CSource src = Text(
      "float labToLEAL(vec3 lab)\n"
      "{\n"
      "    const float k1 = 0.1644;\n"
      "    const float k2 = 0.0603;\n"
      "    const float k3 = 0.1307;\n"
      "    const float k4 = 0.0060;\n"
      "    const float PI = 3.141592653589793;\n"
      "    const float halfPI = 1.570796326794897;\n"
      "    const float threeHalvesPI = 4.71238898038469;\n"
      "    vec3 lch = xxxoToLch(lab);\n"
      "    float fBY = k1 * abs(sin(0.5 * (lch.z - PI))) + k2;\n"
      "    float fR = (lch.z >= threeHalvesPI || lch.z <= halfPI) ? k3 * abs(cos(lch.z)) + k4 : 0.0;\n"
      "    return lch.x + (fBY + fR) * lch.y;\n"
      "}\n");
  return src;
}

const CSource& CShaderProgramsColorDifference::ShaderFunctionLABDeltaE1976() {
  static const CSource src = Text(
      "float labDeltaE1976(vec3 referenceLab, vec3 sampleLab)\n"
      "{\n"
      "    return length(referenceLab - sampleLab);\n"
      "}\n");
  return src;
}

CSource CShaderProgramsColorDifference::ShaderFunctionLABDeltaECMCReferenceValues(const IDevice* device) {
  if (device == nullptr) {
    CLog::Line("Shader text: labDeltaECMCReferenceValues needs a device for its parameters; no function written");
    return {};
  }
  CSource text;
  text << "void labDeltaECMCReferenceValues(vec3 referenceLab";
  for (const char* name : {"l", "c", "SL", "C1", "SC", "SH"})
    text << ", " << device->ShaderInOutFunctionDefinition("float", name);
  // The standard's constants are for L*a*b* in its own scale, so the colour is scaled by 100 first.
  text << ")\n{\n"
          "    vec3 R = 100.0 * referenceLab;\n"
          "    SL = R.x < 16.0 ? 0.511 : 0.040975 * R.x / (1.0 + 0.01765 * R.x);\n"
          "    C1 = length(R.yz);\n"
          "    SC = 0.0638 * C1 / (1.0 + 0.0131 * C1) + 0.638;\n"
          "    float C14 = C1 * C1 * C1 * C1;\n"
          "    float F = sqrt(C14 / (C14 + 1900.0));\n"
          "    float H = atan(R.z, R.y);\n"
          "    float H1 = H >= 0.0 ? H : H + "
       << CConstants::TwoPI << ";\n"
       << "    float T = (H1 >= " << Radians(164.0f) << " && H1 <= " << Radians(345.0f) << ")\n"
       << "        ? 0.56 + abs(0.2 * cos(H1 + " << Radians(168.0f) << "))\n"
       << "        : 0.36 + abs(0.4 * cos(H1 + " << Radians(35.0f) << "));\n"
       << "    SH = SC * (F * T + 1.0 - F);\n"
          "}\n";
  return text;
}

CSource CShaderProgramsColorDifference::ShaderFunctionLABDeltaECMC() {
  return Text(
      "float labDeltaECMC(vec3 referenceLab, vec3 sampleLab, float l, float c, float SL, float C1, float SC, "
      "float SH)\n"
      "{\n"
      "    vec3 R = 100.0 * referenceLab;\n"
      "    vec3 S = 100.0 * sampleLab;\n"
      "    vec3 d = R - S;\n"
      "    float C2 = length(S.yz);\n"
      "    float dC = C1 - C2;\n"
      "    float dH = sqrt(max(0.0, d.y * d.y + d.z * d.z - dC * dC));\n"
      "    return 0.01 * length(vec3(d.x / (l * SL), dC / (c * SC), dH / SH));\n"
      "}\n");
}

}  // namespace QV::Shaders
