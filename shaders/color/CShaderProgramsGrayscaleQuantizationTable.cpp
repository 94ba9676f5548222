#include "shaders/color/CShaderProgramsGrayscaleQuantizationTable.h"

#include <string>

#include "graphics/IDevice.h"
#include "shaders/color/CShaderProgramsGrayscaleQuantization.h"
#include "shaders/color/CShaderProgramsInverseColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using G = CShaderProgramsGray;

namespace {

constexpr double kInvTwoPi = 0.15915494309189533577;

char Channel(EGrayscaleQuantizationType type) {
  switch (static_cast<int>(type)) {
    case 1:
      return 'g';
    case 2:
      return 'b';
    case 3:
      return 'a';
    default:
      return 'r';
  }
}

// The table read of the value v in the type's channel.
std::string TableRead(const std::string& v, EGrayscaleQuantizationType type) {
  return R::TextureCall(0) + "vec2(" + v + ", 0.0))." + Channel(type);
}

// The Luv hue angle of luv mapped to [0, 1], the maximum chroma of img2 there at the lightness qc, and the
// chroma limited to it, with luv.x set to qc.
void WriteLuvChromaLimit(CSource& main) {
  main << "    float hueAngle = atan(luv.z, luv.y);\n"
       << "    hueAngle = (hueAngle * " << kInvTwoPi << ") + 0.5;\n"
       << "    float maxChroma = " << R::TextureCall(2) << "vec2(hueAngle, qc)).r;\n"
       << "    float chroma = length(luv.yz);\n"
       << "    luv.x = qc;\n"
       << "    if (chroma > maxChroma)\n"
       << "        luv.yz *= maxChroma / chroma;\n";
}

}  // namespace

void CShaderProgramsGrayscaleQuantizationTable::CreateGrayscaleQuantizationLookupTableShader(
    IShaderProgram*& program, const sGrayscaleQuantizationLookupTable& settings) {
  if (program != nullptr) return;
  static const char kName[] = "CreateGrayscaleQuantizationLookupTableShader";
  if (!settings.levelsUniform && settings.levels < 1) {
    CLog::Format("%s: %d quantization levels; no program", kName, settings.levels);
    return;
  }
  CShaderSource vertex;
  S::VertexShader4(false, false, false, true, settings.varyingLimit, settings.precision, vertex);

  CShaderSource fragment;
  CSource uniforms;
  if (settings.levelsUniform) uniforms << "uniform float uQuantizationLevels;\n";
  if (settings.whitePoint) uniforms << "uniform float uWhitePoint;\n";
  if (settings.blackPoint) uniforms << "uniform float uBlackPoint;\n";
  if (settings.exponent) uniforms << "uniform float uExponent;\n";
  if (settings.toe) uniforms << "uniform float uToe;\n";
  if (settings.shoulder) uniforms << "uniform float uShoulder;\n";
  auto& f = S::OpenFloatFragmentStage(kName, settings.precision, false, uniforms, 1, true, false, settings.varyingLimit,
                                      fragment);
  f.PreMain() << "\n"
              << CShaderProgramsGrayscaleQuantization::FragmentShaderFunctionGrayscaleQuantization(
                     settings.levelsUniform, settings.levels, settings.smooth, settings.rampWidth, settings.offsetRamp);

  const std::string L = settings.levelsUniform ? ", uQuantizationLevels" : "";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float x = vTexture0.x;\n";
  if (settings.blackPoint && settings.whitePoint)
    main << "    x = clamp((x - uBlackPoint) / (uWhitePoint - uBlackPoint), 0.0, 1.0);\n";
  else if (settings.blackPoint)
    main << "    x = clamp((x - uBlackPoint) / (1.0 - uBlackPoint), 0.0, 1.0);\n";
  else if (settings.whitePoint)
    main << "    x = clamp(x / uWhitePoint, 0.0, 1.0);\n";
  if (settings.exponent) main << "    x = pow(x, uExponent);\n";
  if (settings.toe) main << "    float t0 = smoothstep(0.0, uToe, x);\n    float f0 = t0 * x;\n";
  if (settings.shoulder) main << "    float t1 = smoothstep(uShoulder, 1.0, x);\n";
  if (settings.toe && settings.shoulder)
    main << "    float f2 = t1 + (f0 * (1.0 - t1));\n    float qc = grayscaleQuantization(f2" << L << ");\n";
  else if (settings.toe)
    main << "    float qc = grayscaleQuantization(f0" << L << ");\n";
  else if (settings.shoulder)
    main << "    float f1 = t1 + (x * (1.0 - t1));\n    float qc = grayscaleQuantization(f1" << L << ");\n";
  else
    main << "    float qc = grayscaleQuantization(x" << L << ");\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(qc);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  if (settings.levelsUniform) program->Uniform1f("uQuantizationLevels", 1.0f);
  if (settings.blackPoint) program->Uniform1f("uBlackPoint", 0.0f);
  if (settings.whitePoint) program->Uniform1f("uWhitePoint", 1.0f);
  if (settings.exponent) program->Uniform1f("uExponent", 1.0f);
  if (settings.toe) program->Uniform1f("uToe", 0.0f);
  if (settings.shoulder) program->Uniform1f("uShoulder", 1.0f);
}

void CShaderProgramsGrayscaleQuantizationTable::CreateGrayscaleQuantizationLookupTableShader(
    IShaderProgram*& program, bool levelsUniform, int levels, bool smooth, float rampWidth, bool offsetRamp,
    bool blackPoint, bool whitePoint, bool exponent, bool toe, bool shoulder, int varyingLimit,
    EShaderPrecision precision) {
  CreateGrayscaleQuantizationLookupTableShader(
      program, {levelsUniform, levels, smooth, rampWidth, offsetRamp, blackPoint, whitePoint, exponent, toe, shoulder,
                varyingLimit, precision});
}

void CShaderProgramsGrayscaleQuantizationTable::CreateGrayscaleQuantizationUsingLookupTableShader(
    IShaderProgram*& program, const std::vector<int>& components, bool framebufferFetch, EColorSpace space,
    bool nonlinear, bool extendedRange, EIlluminant illuminant, EGrayscaleQuantizationType type, bool opaque,
    int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateGrayscaleQuantizationUsingLookupTableShader";
  const std::vector<int> red = {0}, alpha = {3}, rgb = {0, 1, 2}, rgba = {0, 1, 2, 3};
  if (components != red && components != alpha && components != rgb && components != rgba) {
    CLog::Format("%s: the component list is not one of {0}, {3}, {0, 1, 2}, {0, 1, 2, 3}; no program", kName);
    return;
  }
  const int spaceValue = static_cast<int>(space);
  const bool colour = components == rgb;
  if (colour && spaceValue != 0 && spaceValue != 2 && spaceValue != 3) {
    CLog::Format("%s: quantization space %d is not luma (0), Lab (2) or Luv (3); no program", kName, spaceValue);
    return;
  }
  if (!CShaderProgramsGenerators::FramebufferFetchAvailable(kName, framebufferFetch)) return;
  const bool lab = colour && spaceValue == 2;
  const bool luv = colour && spaceValue == 3;

  CShaderSource vertex;
  S::FetchOrScreenVertexShader(framebufferFetch, varyingLimit, precision, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform lowp sampler2D img0;\n";
  if (!framebufferFetch) f.Uniforms() << "uniform lowp sampler2D img1;\n";
  if (luv) f.Uniforms() << "uniform mediump sampler2D img2;\n";
  if (components == red) f.Uniforms() << "uniform float uBackgroundGray;\n";
  if (!framebufferFetch) {
    f.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(1, false, varyingLimit);
    f.In() << S::ShaderVaryingTextureDefinition(1, true, true, varyingLimit);
  }
  CSource& pre = f.PreMain();
  if ((lab || luv) && nonlinear)
    pre << "\n" << G::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange) << "\n"
        << G::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, extendedRange);
  if (lab)
    pre << "\n" << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToLab(EColorSpace::SRGB, nonlinear, illuminant)
        << "\n" << CShaderProgramsInverseColorSpace::FragmentShaderFunctionLabToXXX(EColorSpace::SRGB, nonlinear,
                                                                                  illuminant);
  if (luv)
    pre << "\n" << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToLuv(EColorSpace::SRGB, nonlinear, illuminant)
        << "\n" << CShaderProgramsInverseColorSpace::FragmentShaderFunctionLuvToRGB(EColorSpace::SRGB, nonlinear,
                                                                                  illuminant);

  const std::string& output = CShaderProgramsTables::FragmentShaderOutput();
  const std::string C = framebufferFetch ? output : "c";
  const char* alphaOut = opaque ? "1.0" : "qc";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (!framebufferFetch) {
    const std::string read = R::TextureCall(1) + "vTexture0)";
    if (components == rgba)
      main << "    vec4 c = " << read << ";\n";
    else if (colour)
      main << "    vec3 c = " << read << ".rgb;\n";
    else
      main << "    float c = " << read << ".a;\n";
  }
  // A pixel of gray 0 has no colour to scale: black, not 0 / 0.
  if (components == rgba) {
    main << "    float qc = " << TableRead(C + ".a", type) << ";\n"
         << "    vec4 c0;\n"
         << "    c0.rgb = ((" << C << ".a > 0.0) ? (qc / " << C << ".a) : 0.0) * " << C << ".rgb;\n"
         << "    c0.a = " << alphaOut << ";\n"
         << "    " << output << " = c0;\n";
  } else if (colour && spaceValue == 0) {
    main << "    float a = dot(" << C << ".rgb, " << G::YUVLuminanceVec3() << ");\n"
         << "    float qc = " << TableRead("a", type) << ";\n"
         << "    vec4 c0;\n"
         << "    c0.rgb = ((a > 0.0) ? (qc / a) : 0.0) * " << C << ".rgb;\n"
         << "    c0.a = " << alphaOut << ";\n"
         << "    " << output << " = c0;\n";
  } else if (lab) {
    main << "    vec3 lab = rgbToLab(" << C << ".rgb);\n"
         << "    float qc = " << TableRead("lab.x", type) << ";\n"
         << "    lab.x = qc;\n"
         << "    " << output << " = vec4(labToRGB(lab), " << alphaOut << ");\n";
  } else if (luv) {
    main << "    vec3 luv = rgbToLuv(" << C << ".rgb);\n"
         << "    float qc = " << TableRead("luv.x", type) << ";\n";
    WriteLuvChromaLimit(main);
    main << "    " << output << " = vec4(luvToRGB(luv), " << alphaOut << ");\n";
  } else {
    main << "    float qc = " << TableRead(framebufferFetch ? output + ".a" : "c", type) << ";\n";
    if (components == red)
      main << "    " << output << " = vec4(qc, uBackgroundGray, 0.0, 0.0);\n";
    else
      main << "    " << output << " = vec4(0.0, 0.0, 0.0, qc);\n";
  }
  main << "}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  if (components == red) program->Uniform1f("uBackgroundGray", 0.0f);
}

void CShaderProgramsGrayscaleQuantizationTable::CreateGrayscaleQuantizationUsingLookupTableShader(
    IShaderProgram*& program, bool hueMap, bool framebufferFetch, EGrayscaleQuantizationType type,
    EColorSpace colorSpace, EIlluminant illuminant, int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateGrayscaleQuantizationUsingLookupTableShader";
  if (colorSpace != EColorSpace::SRGB && colorSpace != EColorSpace::DisplayP3) {
    CLog::Format("%s: colour space %d does not exist; no program", kName, static_cast<int>(colorSpace));
    return;
  }
  if (!CShaderProgramsGenerators::FramebufferFetchAvailable(kName, framebufferFetch)) return;
  const bool decodeTable = static_cast<int>(type) == 3;

  CShaderSource vertex;
  S::FetchOrScreenVertexShader(framebufferFetch, varyingLimit, precision, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform mediump sampler2D img0;\n";
  if (!framebufferFetch) f.Uniforms() << "uniform mediump sampler2D img1;\n";
  if (hueMap) f.Uniforms() << "uniform mediump sampler2D img2;\n";
  if (!framebufferFetch) {
    f.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(1, false, varyingLimit);
    f.In() << S::ShaderVaryingTextureDefinition(1, true, true, varyingLimit);
  }
  // The gray is the nonlinear luminance of the colour space the colour is in.
  CSource& pre = f.PreMain();
  if (decodeTable) pre << "\n" << G::FragmentShaderFunctionNonlinearToLinearToneCurve(1, false, false);
  pre << "\n" << G::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false) << "\n"
      << G::FragmentShaderFunctionXXXToNonlinearY(colorSpace, false, illuminant);
  if (hueMap)
    pre << "\n" << CShaderProgramsInverseColorSpace::FragmentShaderFunctionRGBYToLXX(false) << "\n"
        << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToLuv(EColorSpace::SRGB, false, illuminant) << "\n"
        << CShaderProgramsInverseColorSpace::FragmentShaderFunctionLuvToRGB(EColorSpace::SRGB, false, illuminant);

  const std::string& output = CShaderProgramsTables::FragmentShaderOutput();
  const std::string C = framebufferFetch ? output + ".rgb" : "c";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (!framebufferFetch) main << "    vec3 c = " << R::TextureCall(1) << "vTexture0).rgb;\n";
  main << "    float a = " << G::FragmentShaderFunctionGray(EGrayType::NonlinearLuminance, colorSpace, illuminant, C)
       << ";\n"
       << "    float qc = " << TableRead("a", type) << ";\n";
  if (decodeTable) main << "    qc = nonlinearToLinearToneCurve(qc);\n";
  if (hueMap) {
    main << "    qc = rgbyToLXX(qc);\n"
         << "    vec3 luv = rgbToLuv(" << C << ");\n";
    WriteLuvChromaLimit(main);
    main << "    " << output << " = vec4(luvToRGB(luv), 1.0);\n";
  } else {
    main << "    " << output << " = vec4(qc, 0.0, 0.0, 0.0);\n";
  }
  main << "}\n";
  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName);
}

}  // namespace QV::Shaders
