#include "shaders/color/CShaderProgramsColorParameters.h"

#include <vector>

#include "graphics/IDevice.h"
#include "shaders/core/CShaderProgramsColorDifference.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/flowfield/CShaderProgramsXDoGThresholding.h"

namespace QV::Shaders {

using CS = CShaderProgramsColorSpace;
using D = CShaderProgramsColorDifference;
using G = CShaderProgramsGray;

namespace {

struct sUniform {
  const char* name;
  float initial;
};

const std::vector<sUniform> kHue = {{"uHue", 1.0f}, {"uHueInvert", 1.0f}, {"uHueExponent", 1.0f}};
const std::vector<sUniform> kSaturation = {
    {"uSaturation", 1.0f}, {"uSaturationInvert", 1.0f}, {"uSaturationExponent", 1.0f}};
const std::vector<sUniform> kValue = {{"uValue", 1.0f}, {"uValueInvert", 1.0f}, {"uValueExponent", 1.0f}};

// The scaffolding both programs share, up to the functions; the uniforms in declaration order.
bool Begin(const char* name, bool misc, bool withHue, bool withSaturation, bool withValue, EColorSpace colorSpace,
           int varyingLimit, EShaderPrecision samplerPrecision, EShaderPrecision precision, CShaderSource& vertex,
           CShaderSource& fragment, std::vector<sUniform>& uniforms) {
  if (colorSpace != EColorSpace::SRGB && colorSpace != EColorSpace::DisplayP3) {
    CLog::Format("%s: colour space %d does not exist; no program", name, static_cast<int>(colorSpace));
    return false;
  }
  S::VertexShader4(false, false, false, true, varyingLimit, precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, name, 0);
  f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0);
  if (misc) uniforms.push_back({"uInputType", 0.0f});
  if (withHue) {
    uniforms.insert(uniforms.end(), kHue.begin(), kHue.end());
    if (misc) uniforms.push_back({"uHueNormalize", 0.0f});
  }
  if (withSaturation) uniforms.insert(uniforms.end(), kSaturation.begin(), kSaturation.end());
  if (withValue) uniforms.insert(uniforms.end(), kValue.begin(), kValue.end());
  for (const sUniform& u : uniforms) f.Uniforms() << "uniform float " << u.name << ";\n";
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, varyingLimit);
  return true;
}

void Finish(IShaderProgram*& program, const char* name, const CShaderSource& vertex, const CShaderSource& fragment,
            const std::vector<sUniform>& uniforms, const QV::Graphics::sColorMask& colorMask) {
  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, name)) return;
  for (const sUniform& u : uniforms) program->Uniform1f(u.name, u.initial);
  program->ColorMask(colorMask);
}

}  // namespace

void CShaderProgramsColorParameters::CreateIPTParametersShader(IShaderProgram*& program,
                                                               const sColorParameters& settings) {
  if (program != nullptr) return;
  static const char kName[] = "CreateIPTParametersShader";
  CShaderSource vertex, fragment;
  std::vector<sUniform> uniforms;
  if (!Begin(kName, false, settings.withHue, settings.withSaturation, settings.withValue, settings.colorSpace,
             settings.varyingLimit, settings.samplerPrecision, settings.precision, vertex, fragment, uniforms))
    return;
  auto& f = *fragment.m_source;
  CSource& pre = f.PreMain();
  if (settings.nonlinear)
    pre << "\n" << G::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, settings.extendedRange) << "\n";
  pre << CS::FragmentShaderFunctionXXXToIPT(settings.colorSpace, settings.nonlinear, settings.illuminant);
  if (settings.withSaturation) pre << "\n" << D::FragmentShaderFunctionXXXChroma();

  const bool srgb = settings.colorSpace == EColorSpace::SRGB;
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << "    vec3 c0 = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0).rgb;\n"
       << "    vec3 ipt0 = " << (srgb ? "rgbToIPT" : "displayP3ToIPT") << "(c0);\n";
  if (settings.withHue)
    main << "    vec2 hue = vec2(0.0);\n"
         << "    if (uHue == 1.0)\n    {\n"
         << "        hue = pow(abs(ipt0.yz), vec2(uHueExponent));\n"
         << "        hue = 0.5 + (0.5 * sign(ipt0.yz) * hue);\n"
         << "        if (uHueInvert == 1.0)\n"
         << "            hue = 1.0 - hue;\n"
         << "    }\n";
  if (settings.withSaturation)
    main << "    float saturation = 0.0;\n"
         << "    if (uSaturation == 1.0)\n"
         << "        saturation = pow(xxxChroma(ipt0), uSaturationExponent);\n"
         << "    if (uSaturationInvert == 1.0)\n"
         << "        saturation = 1.0 - saturation;\n";
  if (settings.withValue)
    main << "    float value = 0.0;\n"
         << "    if (uValue == 1.0)\n"
         << "        value = pow(ipt0.x, uValueExponent);\n"
         << "    if (uValueInvert == 1.0)\n"
         << "        value = 1.0 - value;\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << settings.output << ";\n}\n";
  Finish(program, kName, vertex, fragment, uniforms, settings.colorMask);
}

void CShaderProgramsColorParameters::CreateIPTParametersShader(
    IShaderProgram*& program, bool withHue, bool withSaturation, bool withValue,
    const QV::Graphics::sColorMask& colorMask, EColorSpace colorSpace, bool nonlinear, bool extendedRange,
    EIlluminant illuminant, const std::string& output, int varyingLimit, EShaderPrecision samplerPrecision,
    EShaderPrecision precision) {
  CreateIPTParametersShader(program, {withHue, withSaturation, withValue, colorMask, colorSpace, nonlinear,
                                      extendedRange, illuminant, output, varyingLimit, samplerPrecision, precision});
}

void CShaderProgramsColorParameters::CreateMiscColorConversionShader(IShaderProgram*& program,
                                                                     const sColorParameters& settings) {
  if (program != nullptr) return;
  static const char kName[] = "CreateMiscColorConversionShader";
  CShaderSource vertex, fragment;
  std::vector<sUniform> uniforms;
  if (!Begin(kName, true, settings.withHue, settings.withSaturation, settings.withValue, settings.colorSpace,
             settings.varyingLimit, settings.samplerPrecision, settings.precision, vertex, fragment, uniforms))
    return;
  auto& f = *fragment.m_source;
  CSource& pre = f.PreMain();
  if (settings.nonlinear)
    pre << "\n" << G::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, settings.extendedRange);
  pre << "\n" << G::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, settings.extendedRange)
      << "\n" << D::FragmentShaderFunctionXXXToLch()
      << "\n" << D::FragmentShaderFunctionLabToLEAL()
      << "\n" << CS::FragmentShaderFunctionXXXToLab(settings.colorSpace, false, settings.illuminant)
      << "\n" << CS::FragmentShaderFunctionXXXToLuv(settings.colorSpace, false, settings.illuminant)
      << "\n" << CS::FragmentShaderFunctionXXXToIPT(settings.colorSpace, false, settings.illuminant)
      << "\n" << CS::FragmentShaderFunctionXXXToICtCp(settings.colorSpace, false, settings.illuminant)
      << "\n" << G::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false)
      << "\n" << G::FragmentShaderFunctionXXXToLinearY(settings.colorSpace, false, settings.illuminant)
      << "\n" << G::FragmentShaderFunctionXXXToNonlinearY(settings.colorSpace, false, settings.illuminant);
  if (settings.withSaturation)
    pre << "\n" << D::FragmentShaderFunctionXXXSaturation() << "\n" << D::FragmentShaderFunctionXXXChroma()
        << "\n" << CShaderProgramsXDoGThresholding::FragmentShaderFunctionXDoGSaturation(true);

  const std::string p = settings.colorSpace == EColorSpace::SRGB ? "rgb" : "displayP3";
  const std::string linearY = p + "ToLinearY(c0Linear)";
  const std::string nonlinearY = p + "ToNonlinearY(c0Linear)";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  const std::string read = CShaderProgramsTextureReads::TextureCall(0) + "vTexture0).rgb";
  if (settings.nonlinear)
    main << "    vec3 c0Nonlinear = " << read << ";\n"
         << "    vec3 c0Linear = nonlinearToLinearToneCurve(c0Nonlinear);\n";
  else
    main << "    vec3 c0Linear = " << read << ";\n";
  main << "    vec3 xxx0 = vec3(0.0);\n";
  // Only the enabled groups that need the opponent space ask for it; with none enabled nothing converts.
  std::vector<std::string> needs;
  if (settings.withHue) needs.push_back("(uHue == 1.0)");
  if (settings.withSaturation) needs.push_back("(uSaturation > 0.0)");
  if (settings.withValue) needs.push_back("(uValue == 3.0)");
  if (!needs.empty()) {
    std::string condition = needs[0];
    for (std::size_t i = 1; i < needs.size(); ++i) condition += " || " + needs[i];
    if (needs.size() > 1) condition = "(" + condition + ")";
    main << "    if " << condition << "\n    {\n"
         << "        if (uInputType == " << 0.0f << ")\n"
         << "            xxx0 = " << p << "ToLab(c0Linear);\n"
         << "        else if (uInputType == " << 1.0f << ")\n"
         << "            xxx0 = " << p << "ToLuv(c0Linear);\n"
         << "        else if (uInputType == " << 2.0f << ")\n"
         << "            xxx0 = " << p << "ToIPT(c0Linear);\n"
         << "        else if (uInputType == " << 3.0f << ")\n"
         << "        {\n"
         << "            xxx0 = " << p << "ToLab(c0Linear);\n"
         << "            xxx0.x = labToLEAL(xxx0);\n"
         << "        }\n"
         << "        else if (uInputType == " << 4.0f << ")\n"
         << "            xxx0 = " << p << "ToICtCp(c0Linear);\n"
         << "    }\n";
  }
  if (settings.withHue)
    main << "    vec2 hue = vec2(0.0);\n"
         << "    if (uHue == 1.0)\n"
         << "        hue = sign(xxx0.yz) * pow(abs(xxx0.yz), vec2(uHueExponent));\n"
         << "    if (uHueInvert == 1.0)\n"
         << "        hue = -hue;\n"
         << "    if (uHueNormalize == 1.0)\n"
         << "        hue = (uInputType == " << 4.0f << ") ? clamp(hue + 0.5, 0.0, 1.0)"
         << " : clamp(0.5 * (hue + 1.0), 0.0, 1.0);\n";
  if (settings.withSaturation)
    main << "    float saturation = 0.0;\n"
         << "    if (uSaturation > 0.0)\n    {\n"
         << "        if (uSaturation == 1.0)\n"
         << "            saturation = pow(xxxChroma(xxx0), uSaturationExponent);\n"
         << "        else if (uSaturation == 2.0)\n"
         << "            saturation = xDoGSaturation(" << nonlinearY << ", xxxSaturation(xxx0), uSaturationExponent);\n"
         << "        else if (uSaturation == 3.0)\n"
         << "            saturation = xDoGSaturation(" << linearY << ", xxxSaturation(xxx0), uSaturationExponent);\n"
         << "    }\n"
         << "    if (uSaturationInvert == 1.0)\n"
         << "        saturation = 1.0 - saturation;\n";
  if (settings.withValue)
    main << "    float value = 0.0;\n"
         << "    if (uValue > 0.0)\n    {\n"
         << "        if (uValue == 1.0)\n"
         << "            value = " << nonlinearY << ";\n"
         << "        else if (uValue == 2.0)\n"
         << "            value = " << linearY << ";\n"
         << "        else if (uValue == 3.0)\n"
         << "            value = xxx0.x;\n"
         << "    }\n"
         << "    if (uValueExponent != 1.0)\n"
         << "        value = pow(value, uValueExponent);\n"
         << "    if (uValueInvert == 1.0)\n"
         << "        value = 1.0 - value;\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << settings.output << ";\n}\n";
  Finish(program, kName, vertex, fragment, uniforms, settings.colorMask);
}

void CShaderProgramsColorParameters::CreateMiscColorConversionShader(
    IShaderProgram*& program, bool withHue, bool withSaturation, bool withValue,
    const QV::Graphics::sColorMask& colorMask, EColorSpace colorSpace, bool nonlinear, bool extendedRange,
    EIlluminant illuminant, const std::string& output, int varyingLimit, EShaderPrecision samplerPrecision,
    EShaderPrecision precision) {
  CreateMiscColorConversionShader(
      program, {withHue, withSaturation, withValue, colorMask, colorSpace, nonlinear, extendedRange, illuminant, output,
                varyingLimit, samplerPrecision, precision});
}

}  // namespace QV::Shaders
