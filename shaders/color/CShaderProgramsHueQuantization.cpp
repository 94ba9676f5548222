#include "shaders/color/CShaderProgramsHueQuantization.h"

#include <string>

#include "graphics/IDevice.h"
#include "shaders/color/HueSpaceText.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One reader: the space's name in GLSL ("IPT" / "Lab"), its variable and its converters.
void CreateReader(IShaderProgram*& program, const char* name, bool lab, bool inputInSpace, bool nonlinear,
                  bool extendedRange, EIlluminant illuminant, EShaderPrecision precision) {
  if (program != nullptr) return;
  if (!CShaderProgramsGenerators::FramebufferFetchAvailable(name, true)) return;
  CShaderSource vertex;
  S::VertexShader3(precision, true, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, true, false, EShaderDataType::Float, name, 0);
  f.Uniforms() << "uniform mediump sampler2D img0;\n";
  if (!inputInSpace) {
    HueSpaceText::WriteConversions(f.PreMain(), lab, HueSpaceText::EOtherSpace::IPT, nonlinear, extendedRange,
                                   illuminant);
  }
  const std::string& F = CShaderProgramsTables::FragmentShaderOutput();
  const std::string v = lab ? "lab" : "ipt";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  // The angle of the first chroma component over the second, so the table's (sin, cos) lands on them.
  if (inputInSpace)
    main << "    float hueAngle = atan(" << F << ".y, " << F << ".z);\n";
  else
    main << "    vec3 " << v << " = " << (lab ? "rgbToLab(" : "rgbToIPT(") << F << ".rgb);\n"
         << "    float hueAngle = atan(" << v << ".y, " << v << ".z);\n";
  main << "    hueAngle = (hueAngle * " << 1.0 / (2.0 * kPi) << ") + 0.5;\n"
       << "    vec2 hue = " << CShaderProgramsTextureReads::TextureCall(0) << "vec2(hueAngle, 0.5)).xy;\n";
  if (inputInSpace)
    main << "    hue *= length(" << F << ".yz);\n"
         << "    " << F << " = vec4(" << F << ".x, hue, 0.0);\n";
  else
    main << "    hue *= length(" << v << ".yz);\n"
         << "    " << v << ".yz = hue;\n"
         << "    vec3 rgb = " << (lab ? "labToRGB(" : "iptToRGB(") << v << ");\n"
         << "    " << F << " = vec4(rgb, 1.0);\n";
  main << "}\n";
  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, name);
}

}  // namespace

void CShaderProgramsHueQuantization::CreatePTQuantizationLookupTableShader(IShaderProgram*& program, int levels, int,
                                                                          EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreatePTQuantizationLookupTableShader";
  if (levels < 1) {
    CLog::Format("%s: %d hue levels; no program", kName, levels);
    return;
  }
  CShaderSource vertex;
  S::VertexShader3(precision, true, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Main() << "\nvoid main()\n{\n"
           << "    float level = floor((gl_FragCoord.x * " << static_cast<float>(levels) * 0.00390625f << ") + 0.5);\n"
           << "    float theta = (level * " << 2.0 * kPi / levels << ") - " << kPi << ";\n"
           << "    vec2 pt = vec2(sin(theta), cos(theta));\n"
           << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(pt, 0.0, 0.0);\n}\n";
  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName);
}

void CShaderProgramsHueQuantization::CreatePTQuantizationUsingLookupTableShader(IShaderProgram*& program,
                                                                               bool inputInSpace, bool nonlinear,
                                                                               bool extendedRange,
                                                                               EIlluminant illuminant, int,
                                                                               EShaderPrecision precision) {
  CreateReader(program, "CreatePTQuantizationUsingLookupTableShader", false, inputInSpace, nonlinear, extendedRange,
               illuminant, precision);
}

void CShaderProgramsHueQuantization::CreateLabQuantizationUsingLookupTableShader(IShaderProgram*& program,
                                                                                bool inputInSpace, bool nonlinear,
                                                                                bool extendedRange,
                                                                                EIlluminant illuminant, int,
                                                                                EShaderPrecision precision) {
  CreateReader(program, "CreateLabQuantizationUsingLookupTableShader", true, inputInSpace, nonlinear, extendedRange,
               illuminant, precision);
}

CSource CShaderProgramsHueQuantization::ClosestTexCoordFunc(float scale) {
  const float d = 1.0f / scale;
  CSource text;
  text << "vec2 closestTexCoord(vec2 texCoord0, vec2 texCoord1)\n{\n"
       << "    texCoord0 = fract(texCoord0);\n"
       << "    texCoord1 = fract(texCoord1);\n"
       << "    const float d = " << d << ";\n"
       << "    vec2 v[8];\n"
       << "    v[0] = texCoord1 + vec2(-d, d);\n"
       << "    v[1] = texCoord1 + vec2(0.0, d);\n"
       << "    v[2] = texCoord1 + vec2(d, d);\n"
       << "    v[3] = texCoord1 + vec2(-d, 0.0);\n"
       << "    v[4] = texCoord1 + vec2(d, 0.0);\n"
       << "    v[5] = texCoord1 + vec2(-d, -d);\n"
       << "    v[6] = texCoord1 + vec2(0.0, -d);\n"
       << "    v[7] = texCoord1 + vec2(d, -d);\n"
       << "    vec2 best = texCoord1;\n"
       << "    vec2 delta = texCoord1 - texCoord0;\n"
       << "    float bestDistance = dot(delta, delta);\n"
       << "    for (int i = 0; i < 8; ++i)\n"
       << "    {\n"
       << "        delta = v[i] - texCoord0;\n"
       << "        float distance = dot(delta, delta);\n"
       << "        if (distance < bestDistance)\n"
       << "        {\n"
       << "            bestDistance = distance;\n"
       << "            best = v[i];\n"
       << "        }\n"
       << "    }\n"
       << "    return best;\n}\n";
  return text;
}

}  // namespace QV::Shaders
