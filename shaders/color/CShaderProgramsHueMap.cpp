#include "shaders/color/CShaderProgramsHueMap.h"

#include <cmath>

#include "graphics/IDevice.h"
#include "shaders/color/HueSpaceText.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

namespace {

constexpr int kLab = 2;
constexpr int kLuv = 3;

// Whether the generator can write a complete program for these arguments; logs why not.
bool Accepted(const char* name, EColorSpace workingSpace, int width, bool centred, bool framebufferFetch) {
  const int space = static_cast<int>(workingSpace);
  if (space != kLab && space != kLuv) {
    CLog::Format("%s: working space %d is neither Lab (2) nor Luv (3); no program", name, space);
    return false;
  }
  if (centred && width < 1) {
    CLog::Format("%s: a hue texture %d texels wide has no texel centres; no program", name, width);
    return false;
  }
  return CShaderProgramsGenerators::FramebufferFetchAvailable(name, framebufferFetch);
}

void WriteOutput(CSource& main, bool opaque) {
  const std::string& output = CShaderProgramsTables::FragmentShaderOutput();
  if (opaque)
    main << "    " << output << " = vec4(c0, 1.0);\n}\n";
  else
    main << "    float a = dot(c0, " << CShaderProgramsGray::YUVLuminanceVec3() << ");\n"
         << "    " << output << " = vec4(c0, a);\n}\n";
}

}  // namespace

CSource CShaderProgramsHueMap::InlineHueAngleTextureCoordinateUShaderString(const std::string& angle, int width,
                                                                            bool centred) {
  constexpr float kTwoPi = 6.28318530717958647692f;
  const float w = static_cast<float>(width);
  const float s = centred ? (w - 2.0f) / (kTwoPi * w) : 1.0f / kTwoPi;
  CSource text;
  text << "(" << angle << " * " << s << ") + 0.5";
  return text;
}

void CShaderProgramsHueMap::CreateHueMapUsingTextureShader(IShaderProgram*& program, bool framebufferFetch,
                                                           EColorSpace workingSpace, bool nonlinear,
                                                           bool extendedRange, EIlluminant illuminant,
                                                           bool keepChroma, int width, bool centred, bool opaque,
                                                           int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateHueMapUsingTextureShader";
  if (!Accepted(kName, workingSpace, width, centred, framebufferFetch)) return;
  const bool lab = static_cast<int>(workingSpace) == kLab;
  const auto U = [&](const std::string& angle) {
    return InlineHueAngleTextureCoordinateUShaderString(angle, width, centred);
  };

  CShaderSource vertex;
  S::VertexShader4(false, false, false, true, varyingLimit, precision, vertex);

  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\nuniform mediump sampler2D img1;\n";
  if (!lab) uniforms << "uniform mediump sampler2D img2;\n";
  auto& f =
      S::OpenFloatFragmentStage(kName, precision, framebufferFetch, uniforms, 1, true, false, varyingLimit, fragment);
  HueSpaceText::WriteConversions(f.PreMain(), lab, HueSpaceText::EOtherSpace::Luv, nonlinear, extendedRange,
                                 illuminant);

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec3 c0 = " << R::TextureCall(0) << "vTexture0).rgb;\n";
  if (lab) {
    main << "    vec3 lab = rgbToLab(c0);\n"
         << "    float hueAngle = atan(lab.z, lab.y);\n"
         << "    hueAngle = " << U("hueAngle") << ";\n"
         << "    vec2 hue = " << R::TextureCall(1) << "vec2(hueAngle, 0.5)).xy;\n"
         << (keepChroma ? "    lab.yz = hue * length(lab.yz);\n" : "    lab.yz = hue;\n")
         << "    c0 = labToRGB(lab);\n";
  } else {
    main << "    vec3 luv = rgbToLuv(c0);\n"
         << "    float hueAngle = atan(luv.z, luv.y);\n"
         << "    hueAngle = " << U("hueAngle") << ";\n"
         << "    vec2 hue = " << R::TextureCall(1) << "vec2(hueAngle, 0.5)).xy;\n"
         << "    hueAngle = atan(hue.y, hue.x);\n"
         << "    hueAngle = " << U("hueAngle") << ";\n"
         << "    float maxChroma = " << R::TextureCall(2) << "vec2(hueAngle, luv.x)).r;\n";
    if (keepChroma)
      main << "    float chroma = length(luv.yz);\n"
           << "    luv.yz = hue * min(chroma, maxChroma);\n";
    else
      main << "    hue *= maxChroma;\n"
           << "    luv.yz = hue;\n";
    main << "    c0 = luvToRGB(luv);\n";
  }
  WriteOutput(main, opaque);
  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName);
}

void CShaderProgramsHueMap::CreateGrayscaleQuantizationAndHueMapUsingTextureShader(
    IShaderProgram*& program, const sGrayscaleQuantizationAndHueMap& settings) {
  if (program != nullptr) return;
  static const char kName[] = "CreateGrayscaleQuantizationAndHueMapUsingTextureShader";
  if (!Accepted(kName, settings.workingSpace, settings.width, settings.centred && settings.hueMap,
                settings.framebufferFetch))
    return;
  const bool lab = static_cast<int>(settings.workingSpace) == kLab;
  const auto U = [&](const std::string& angle) {
    return InlineHueAngleTextureCoordinateUShaderString(angle, settings.width, settings.centred);
  };

  CShaderSource vertex;
  S::VertexShader4(false, false, false, true, settings.varyingLimit, settings.precision, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(settings.precision, settings.framebufferFetch, false, EShaderDataType::Float,
                                        kName, 0);
  const std::string& samplers = S::PrecisionQualifier(settings.samplerPrecision);
  f.Uniforms() << "uniform " << samplers << " sampler2D img0;\n";
  if (!settings.framebufferFetch) f.Uniforms() << "uniform " << samplers << " sampler2D img1;\n";
  if (settings.hueMap) f.Uniforms() << "uniform mediump sampler2D img2;\n";
  if (!lab) f.Uniforms() << "uniform mediump sampler2D img3;\n";
  f.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(1, false, settings.varyingLimit);
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, settings.varyingLimit);
  HueSpaceText::WriteConversions(f.PreMain(), lab, HueSpaceText::EOtherSpace::Luv, settings.nonlinear,
                                 settings.extendedRange, settings.illuminant);

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec3 c0 = " << R::TextureCall(0) << "vTexture0).rgb;\n    float qc = ";
  if (settings.framebufferFetch)
    main << CShaderProgramsTables::FragmentShaderOutput() << ".g;\n";
  else
    main << R::TextureCall(1) << "vTexture0).g;\n";
  if (lab) {
    main << "    vec3 lab = rgbToLab(c0);\n    lab.x = qc;\n";
    if (settings.hueMap)
      main << "    float hueAngle = atan(lab.z, lab.y);\n"
           << "    hueAngle = " << U("hueAngle") << ";\n"
           << "    vec2 hue = " << R::TextureCall(2) << "vec2(hueAngle, 0.5)).xy;\n"
           << (settings.keepChroma ? "    lab.yz = hue * length(lab.yz);\n" : "    lab.yz = hue;\n");
    main << "    c0 = labToRGB(lab);\n";
  } else {
    main << "    vec3 luv = rgbToLuv(c0);\n"
         << "    float hueAngle = atan(luv.z, luv.y);\n"
         << "    hueAngle = " << U("hueAngle") << ";\n";
    if (settings.hueMap)
      main << "    vec2 hue = " << R::TextureCall(2) << "vec2(hueAngle, 0.5)).xy;\n"
           << "    hueAngle = atan(hue.y, hue.x);\n"
           << "    hueAngle = " << U("hueAngle") << ";\n";
    main << "    float maxChroma = " << R::TextureCall(3) << "vec2(hueAngle, qc)).r;\n";
    if (settings.hueMap && settings.keepChroma)
      main << "    float chroma = length(luv.yz);\n"
           << "    luv.x = qc;\n"
           << "    luv.yz = hue * min(chroma, maxChroma);\n";
    else if (settings.hueMap)
      main << "    hue *= maxChroma;\n"
           << "    luv.x = qc;\n"
           << "    luv.yz = hue;\n";
    else
      main << "    float chroma = length(luv.yz);\n"
           << "    luv.x = qc;\n"
           << "    if (chroma > maxChroma)\n"
           << "        luv.yz *= maxChroma / chroma;\n";
    main << "    c0 = luvToRGB(luv);\n";
  }
  WriteOutput(main, settings.opaque);
  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName);
}

void CShaderProgramsHueMap::CreateGrayscaleQuantizationAndHueMapUsingTextureShader(
    IShaderProgram*& program, bool framebufferFetch, EColorSpace, EColorSpace workingSpace, bool nonlinear,
    bool extendedRange, EIlluminant illuminant, bool hueMap, bool keepChroma, int width, bool centred, bool opaque,
    int varyingLimit, EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  CreateGrayscaleQuantizationAndHueMapUsingTextureShader(
      program, {framebufferFetch, workingSpace, nonlinear, extendedRange, illuminant, hueMap, keepChroma, width,
                centred, opaque, varyingLimit, samplerPrecision, precision});
}

}  // namespace QV::Shaders
