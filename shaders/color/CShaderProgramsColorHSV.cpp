#include "shaders/color/CShaderProgramsColorHSV.h"

#include "shaders/core/CShaderProgramsToneCurves.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

namespace {

bool KnownMethod(EHSVChangeMethod method) {
  const auto value = static_cast<std::int32_t>(method);
  return value >= 0 && value <= 5;
}

// The method that actually runs in the constant form: a parameter at its neutral value changes nothing.
EHSVChangeMethod EffectiveHue(EHSVChangeMethod method, float hue) {
  return hue == 0.0f ? EHSVChangeMethod::Unchanged : method;
}
EHSVChangeMethod EffectiveChannel(EHSVChangeMethod method, float p) {
  switch (method) {
    case EHSVChangeMethod::Power:
    case EHSVChangeMethod::InversePower:
    case EHSVChangeMethod::Multiply:
      return p == 1.0f ? EHSVChangeMethod::Unchanged : method;
    case EHSVChangeMethod::Add:
      return p == 0.0f ? EHSVChangeMethod::Unchanged : method;
    default:
      return method;
  }
}

// The statement changing component x ("c.g") by the method with the parameter p (a uniform name or a number).
void ChannelLine(CSource& main, const std::string& x, EHSVChangeMethod method, const CSource& p) {
  switch (method) {
    case EHSVChangeMethod::Power:
      main << "    " << x << " = pow(" << x << ", " << p << ");\n";
      break;
    case EHSVChangeMethod::InversePower:
      main << "    " << x << " = 1.0 - pow(1.0 - " << x << ", " << p << ");\n";
      break;
    case EHSVChangeMethod::Add:
      main << "    " << x << " = clamp(" << x << " + " << p << ", 0.0, 1.0);\n";
      break;
    case EHSVChangeMethod::Multiply:
      main << "    " << x << " = clamp(" << x << " * " << p << ", 0.0, 1.0);\n";
      break;
    case EHSVChangeMethod::Set:
      main << "    " << x << " = clamp(" << p << ", 0.0, 1.0);\n";
      break;
    default:
      break;
  }
}

void HueLine(CSource& main, EHSVChangeMethod method, const CSource& p) {
  if (method == EHSVChangeMethod::Add)
    main << "    c.r = fract(c.r + " << p << ");\n";
  else if (method == EHSVChangeMethod::Set)
    main << "    c.r = clamp(" << p << ", 0.0, 1.0);\n";
}

CSource Parameter(bool uniformForm, const char* uniform, float value) {
  CSource text;
  if (uniformForm)
    text << uniform;
  else
    text << value;
  return text;
}

}  // namespace

void CShaderProgramsColorHSV::CreateColorMatrixShader(IShaderProgram*& program, float strength, int varyingLimit,
                                                      EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateColorMatrixShader";

  CShaderSource vertex;
  CShaderSource fragment;
  S::OneTexelStages(kName, "lowp", varyingLimit, precision, vertex, fragment);
  auto& source = *fragment.m_source;
  source.Main() << "\nvoid main()\n{\n"
                << "    vec4 c = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0);\n"
                << CShaderProgramsToneCurves::ColorMatrix("c.rgb", strength) << "    "
                << CShaderProgramsTables::FragmentShaderOutput() << " = c;\n}\n";

  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName);
}

void CShaderProgramsColorHSV::CreateColorHSVShader(
    IShaderProgram*& program, EColorSpace colorSpace, bool nonlinearInput, EIlluminant illuminant, bool uniformForm,
    EHSVChangeMethod hueMethod, float hue, EHSVChangeMethod saturationMethod, float saturation,
    EHSVChangeMethod valueMethod, float value, EVibrancyMethod vibrancyMethod, float vibrancy, EGrayType grayType,
    bool framebufferFetch, int varyingLimit, EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  CreateColorHSVShader(program, {.colorSpace = colorSpace, .nonlinearInput = nonlinearInput, .illuminant = illuminant,
                                 .uniformForm = uniformForm, .hueMethod = hueMethod, .hue = hue,
                                 .saturationMethod = saturationMethod, .saturation = saturation,
                                 .valueMethod = valueMethod, .value = value, .vibrancyMethod = vibrancyMethod,
                                 .vibrancy = vibrancy, .grayType = grayType, .framebufferFetch = framebufferFetch,
                                 .varyingLimit = varyingLimit, .samplerPrecision = samplerPrecision,
                                 .precision = precision});
}

void CShaderProgramsColorHSV::CreateColorHSVShader(IShaderProgram*& program, const sColorHSV& settings) {
  if (program != nullptr) return;
  static const char kName[] = "CreateColorHSVShader";
  if (!KnownMethod(settings.hueMethod) || !KnownMethod(settings.saturationMethod) ||
      !KnownMethod(settings.valueMethod)) {
    CLog::Format("%s: unknown HSV change method; no program", kName);
    return;
  }
  const auto vibrancyValue = static_cast<std::int32_t>(settings.vibrancyMethod);
  if (vibrancyValue < 0 || vibrancyValue > 3) {
    CLog::Format("%s: unknown vibrancy method; no program", kName);
    return;
  }
  const bool keepAlpha = settings.grayType == EGrayType::None;
  const CSource gray =
      CShaderProgramsGray::FragmentShaderFunctionGray(settings.grayType, settings.colorSpace, settings.illuminant, "c");
  if (!keepAlpha && gray.Text().empty()) {
    CLog::Format("%s: gray type %d has no gray for this colour space; no program", kName,
                 static_cast<int>(settings.grayType));
    return;
  }

  EHSVChangeMethod hueEffective = settings.hueMethod;
  EHSVChangeMethod saturationEffective = settings.saturationMethod;
  EHSVChangeMethod valueEffective = settings.valueMethod;
  EVibrancyMethod vibrancyEffective = settings.vibrancyMethod;
  if (!settings.uniformForm) {
    hueEffective = EffectiveHue(settings.hueMethod, settings.hue);
    saturationEffective = EffectiveChannel(settings.saturationMethod, settings.saturation);
    valueEffective = EffectiveChannel(settings.valueMethod, settings.value);
    if (settings.vibrancy == 0.0f) vibrancyEffective = EVibrancyMethod::None;
  }
  const bool anyChange = hueEffective != EHSVChangeMethod::Unchanged ||
                         saturationEffective != EHSVChangeMethod::Unchanged ||
                         valueEffective != EHSVChangeMethod::Unchanged;
  const bool withVibrancy = vibrancyEffective != EVibrancyMethod::None;

  CShaderSource vertex;
  S::VertexShader4(false, false, false, true, settings.varyingLimit, settings.precision, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(settings.precision, settings.framebufferFetch, false,
                                             EShaderDataType::Float, kName, 0);
  if (!settings.framebufferFetch) source.Uniforms() << S::Sampler2DUniform(settings.samplerPrecision, 0);
  if (settings.uniformForm) {
    if (hueEffective == EHSVChangeMethod::Add || hueEffective == EHSVChangeMethod::Set)
      source.Uniforms() << "uniform float uHue;\n";
    if (saturationEffective != EHSVChangeMethod::Unchanged) source.Uniforms() << "uniform float uSaturation;\n";
    if (valueEffective != EHSVChangeMethod::Unchanged) source.Uniforms() << "uniform float uValue;\n";
    if (withVibrancy) source.Uniforms() << "uniform float uVibrancy;\n";
  }
  source.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(1, false, settings.varyingLimit);
  source.In() << S::ShaderVaryingTextureDefinition(1, true, true, settings.varyingLimit);

  CSource& functions = source.PreMain();
  if (anyChange) {
    if (!settings.nonlinearInput)
      functions << "\n"
                << CShaderProgramsGray::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, false) << "\n"
                << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false);
    functions << "\n"
              << CShaderProgramsColorSpace::FragmentShaderFunctionRGBToHSV() << "\n"
              << CShaderProgramsColorSpace::FragmentShaderFunctionHSVToRGB();
  }
  // The grey is taken of the output colour, encoded like the input. The grey functions of linear colours
  // never bring the vec3 decoding curve, so nothing is defined twice.
  if (!keepAlpha)
    functions << CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(
        settings.grayType, settings.colorSpace, settings.nonlinearInput, false, settings.illuminant);
  if (withVibrancy)
    functions << "\n"
              << CShaderProgramsVibrancy::FragmentShaderFunctionVibrancyString(vibrancyEffective, settings.uniformForm,
                                                                               settings.vibrancy);

  const std::string input = R::TargetOrTexture0(settings.framebufferFetch);
  const std::string x = keepAlpha ? "c.rgb" : "c";
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n";
  if (keepAlpha)
    main << "    vec4 c = " << input << ";\n";
  else
    main << "    vec3 c = " << input << ".rgb;\n";
  if (anyChange) {
    // Linear values are encoded before the conversion, so that the HSV changes see the same colour as for
    // encoded input, and decoded after the conversion back.
    if (!settings.nonlinearInput) main << "    " << x << " = linearToNonlinearToneCurve(" << x << ");\n";
    main << "    " << x << " = rgbToHSV(" << x << ");\n";
  }
  HueLine(main, hueEffective, Parameter(settings.uniformForm, "uHue", settings.hue));
  ChannelLine(main, "c.g", saturationEffective, Parameter(settings.uniformForm, "uSaturation", settings.saturation));
  ChannelLine(main, "c.b", valueEffective, Parameter(settings.uniformForm, "uValue", settings.value));
  if (anyChange) {
    main << "    c.rgb = hsvToRGB(c.rgb);\n";
    if (!settings.nonlinearInput) main << "    c.rgb = nonlinearToLinearToneCurve(c.rgb);\n";
  }
  if (withVibrancy) main << "    c.rgb = Vibrancy(c.rgb);\n";
  const std::string& output = CShaderProgramsTables::FragmentShaderOutput();
  if (keepAlpha)
    main << "    " << output << " = c;\n}\n";
  else
    main << "    " << output << " = vec4(c, " << gray << ");\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  if (settings.uniformForm) {
    if (hueEffective == EHSVChangeMethod::Add || hueEffective == EHSVChangeMethod::Set)
      program->Uniform1f("uHue", 0.0f);
    if (saturationEffective != EHSVChangeMethod::Unchanged) program->Uniform1f("uSaturation", 0.0f);
    if (valueEffective != EHSVChangeMethod::Unchanged) program->Uniform1f("uValue", 0.0f);
    if (withVibrancy) program->Uniform1f("uVibrancy", 0.0f);
  }
}

}  // namespace QV::Shaders
