#include "shaders/filter/CShaderProgramsMultiSobel.h"

#include "shaders/core/CShaderProgramsColorDifference.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

namespace {

constexpr int kNeighbours = 8;

// One family's uniforms, block and first values.
struct sFamily {
  bool generated;
  const char* name;  // "Hue", "Saturation", "Value"
};

}  // namespace

const char* const CShaderProgramsMultiSobel::kEightNeighbourOffsets[8] = {
    " + uInvTextureDimensions",
    " + vec2(uInvTextureDimensions.x, -uInvTextureDimensions.y)",
    " + vec2(-uInvTextureDimensions.x, uInvTextureDimensions.y)",
    " - uInvTextureDimensions",
    " + vec2(uInvTextureDimensions.x, 0.0)",
    " - vec2(uInvTextureDimensions.x, 0.0)",
    " + vec2(0.0, uInvTextureDimensions.y)",
    " - vec2(0.0, uInvTextureDimensions.y)"};

void CShaderProgramsMultiSobel::VertexShaderEightNeighbours(EShaderPrecision precision, int maxTextureVaryings,
                                                            bool withCentre, CShaderSource& vertex) {
  CShaderProgramsTapsVertex::NeighbourhoodOpening(
      precision, S::ShaderVaryingTextureDefinition(kNeighbours + (withCentre ? 1 : 0), true, false, maxTextureVaryings),
      vertex);
  auto& source = *vertex.m_source;
  source.Main() << "    vec2 textureCenter = (0.5 * gl_Position.xy) + 0.5;\n"
                << CShaderProgramsTapsVertex::Coordinates("textureCenter", kEightNeighbourOffsets)
                << (withCentre ? "    vTexture8 = textureCenter;\n" : "") << "}\n";
}

CSource CShaderProgramsMultiSobel::FragmentShaderSobelGradient(const std::string& name, const std::string& prefix,
                                                               const std::string& suffix) {
  const auto q = [&](int i) { return prefix + std::to_string(i) + suffix; };
  CSource text;
  // Right column minus left column, upper row minus lower row; corner weight 0.183, edge weight 0.634.
  text << "vec2 " << name << " = vec2((0.183 * (" << q(0) << " + " << q(1) << " - " << q(2) << " - " << q(3)
       << ")) + (0.634 * (" << q(4) << " - " << q(5) << ")), (0.183 * (" << q(2) << " + " << q(0) << " - " << q(3)
       << " - " << q(1) << ")) + (0.634 * (" << q(6) << " - " << q(7) << ")));\n";
  return text;
}

void CShaderProgramsMultiSobel::CreateMultiSobelShader(IShaderProgram*& program, const sMultiSobelShader& p) {
  if (program != nullptr) return;
  static const char kName[] = "CreateMultiSobelShader";
  if (p.maxTextureVaryings < kNeighbours) {
    CLog::Format("%s: %d varyings are too few for the %d neighbour coordinates; no program", kName,
                 p.maxTextureVaryings, kNeighbours);
    return;
  }
  const CSource toIPT = CShaderProgramsColorSpace::FragmentShaderFunctionXXXToIPT(p.colorSpace, p.decode, p.illuminant);
  if (toIPT.Text().empty()) {
    CLog::Format("%s: colour space %d has no IPT conversion; no program", kName, static_cast<int>(p.colorSpace));
    return;
  }
  const std::string conversion = p.colorSpace == EColorSpace::SRGB ? "rgbToIPT" : "displayP3ToIPT";
  const sFamily families[] = {{p.hue, "Hue"}, {p.saturation, "Saturation"}, {p.value, "Value"}};

  CShaderSource vertex;
  CShaderSource fragment;
  VertexShaderEightNeighbours(p.precision, p.maxTextureVaryings, false, vertex);

  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(p.precision, false, false, EShaderDataType::Float, kName, 0);
  source.Uniforms() << S::Sampler2DUniform(p.samplerPrecision, 0);
  for (const sFamily& family : families)
    if (family.generated)
      source.Uniforms() << "uniform float u" << family.name << ";\nuniform float u" << family.name
                        << "Invert;\nuniform float u" << family.name << "Exponent;\n";
  source.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(kNeighbours, false, p.maxTextureVaryings);
  source.In() << S::ShaderVaryingTextureDefinition(kNeighbours, true, true, p.maxTextureVaryings);

  if (p.decode)
    source.PreMain() << "\n"
                     << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, p.extendedRange)
                     << "\n";
  source.PreMain() << toIPT;
  if (p.saturation) source.PreMain() << "\n" << CShaderProgramsColorDifference::FragmentShaderFunctionXXXChroma();

  const std::string call = CShaderProgramsTextureReads::TextureCall(0);
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n";
  for (int i = 0; i < kNeighbours; ++i) {
    const bool rgba = i == 0 && p.firstSampleRGBA;
    main << "    " << (rgba ? "vec4" : "vec3") << " c" << i << " = " << call << "vTexture" << i << ")"
         << (rgba ? ".rgba" : ".rgb") << ";\n";
  }
  for (int i = 0; i < kNeighbours; ++i)
    main << "    vec3 ipt" << i << " = " << conversion << "(c" << i << (i == 0 && p.firstSampleRGBA ? ".rgb" : "")
         << ");\n";
  if (p.hue) {
    main << "    vec2 hueMag = vec2(0.0);\n    if (uHue == 1.0)\n    {\n        "
         << FragmentShaderSobelGradient("huePS", "ipt", ".y") << "        "
         << FragmentShaderSobelGradient("hueTS", "ipt", ".z")
         << "        hueMag = clamp(pow(0.5 * vec2(length(huePS), length(hueTS)), vec2(uHueExponent, "
            "uHueExponent)), 0.0, 1.0);\n"
            "        if (uHueInvert == 1.0) hueMag = 1.0 - hueMag;\n    }\n";
  }
  if (p.saturation) {
    for (int i = 0; i < kNeighbours; ++i) main << "    float saturation" << i << " = xxxChroma(ipt" << i << ");\n";
    main << "    float saturationMag = 0.0;\n    if (uSaturation == 1.0)\n    {\n        "
         << FragmentShaderSobelGradient("saturationS", "saturation", "")
         << "        saturationMag = clamp(pow(length(saturationS), uSaturationExponent), 0.0, 1.0);\n"
            "        if (uSaturationInvert == 1.0) saturationMag = 1.0 - saturationMag;\n    }\n";
  }
  if (p.value) {
    main << "    float valueMag = 0.0;\n    if (uValue == 1.0)\n    {\n        "
         << FragmentShaderSobelGradient("valueS", "ipt", ".x")
         << "        valueMag = clamp(pow(length(valueS), uValueExponent), 0.0, 1.0);\n"
            "        if (uValueInvert == 1.0) valueMag = 1.0 - valueMag;\n    }\n";
  }
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << p.outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
  for (const sFamily& family : families) {
    if (!family.generated) continue;
    const std::string name = std::string("u") + family.name;
    program->Uniform1f(name, 1.0f);
    program->Uniform1f(name + "Invert", 1.0f);
    program->Uniform1f(name + "Exponent", 1.0f);
  }
  QV::Graphics::sBlending blending;
  blending.colorMask = p.colorMask;
  blending.enable = false;
  program->Blending(blending);
}

void CShaderProgramsMultiSobel::CreateMultiSobelShader(IShaderProgram*& program, bool hue, bool saturation, bool value,
                                                       bool firstSampleRGBA, const QV::Graphics::sColorMask& colorMask,
                                                       EColorSpace colorSpace, bool decode, bool extendedRange,
                                                       EIlluminant illuminant, const std::string& outputExpression,
                                                       int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                                       EShaderPrecision precision) {
  CreateMultiSobelShader(
      program, {hue, saturation, value, firstSampleRGBA, colorMask, colorSpace, decode, extendedRange, illuminant,
                outputExpression, maxTextureVaryings, samplerPrecision, precision});
}

}  // namespace QV::Shaders
