#include "shaders/color/CShaderProgramsGrayscaleQuantization.h"

#include "shaders/core/CShaderProgramsToneCurves.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

namespace {

// 255 is how callers say "no constant level count".
int MappedLevels(int levels) { return levels == 255 ? -1 : levels; }

}  // namespace

CSource CShaderProgramsGrayscaleQuantization::FragmentShaderFunctionGrayscaleQuantization(bool levelsUniform,
                                                                                          int levels, bool smooth,
                                                                                          float rampWidth,
                                                                                          bool offsetRamp) {
  const bool ramp = smooth && offsetRamp && rampWidth > 0.0f;
  const char* constant = levelsUniform ? "    float " : "    const float ";
  CSource text;
  if (levelsUniform) {
    text << "float grayscaleQuantization(float a, float quantizationLevels)\n{\n"
         << constant << "nbins = quantizationLevels;\n"
         << constant << "invNBins = 1.0 / nbins;\n";
  } else {
    const float n = static_cast<float>(levels);
    text << "float grayscaleQuantization(float a)\n{\n"
         << constant << "nbins = " << n << ";\n"
         << constant << "invNBins = " << 1.0f / n << ";\n";
  }
  if (!smooth || (offsetRamp && !ramp)) {
    text << "    float qc = floor((a * nbins) + 0.5) * invNBins;\n";
  } else if (ramp) {
    text << constant << "offset = " << rampWidth << " * invNBins;\n"
         << "    float qn = floor(((a + offset) * nbins) + 0.5) * invNBins;\n"
         << "    float base = qn - ((0.5 * invNBins) + offset);\n"
         << "    float qs = clamp(1.0 - ((a - base) / (2.0 * offset)), 0.0, 1.0);\n"
         << "    float qc = qn - (qs * invNBins);\n";
  } else {
    text << "    float qn = floor((a * nbins) + 0.5) * invNBins;\n"
         << "    const float minLinear = -2.0;\n"
         << "    const float maxLinear = 2.0;\n"
         << "    float qs = (100.0 * 0.7) * (a - qn);\n"
         << "    qs = (qs - minLinear) / (maxLinear - minLinear);\n"
         << "    qs = clamp(qs, 0.0, 1.0) - 0.5;\n"
         << "    float qc = qn + (qs * invNBins);\n";
  }
  text << "    return qc;\n}\n";
  return text;
}

void CShaderProgramsGrayscaleQuantization::CreateGrayscaleQuantizationShader(
    IShaderProgram*& program, bool luminanceTexture, bool levelsUniform, int levels, bool smooth, float rampWidth,
    bool offsetRamp, float saturation, EGrayType grayType, EColorSpace colorSpace, EIlluminant illuminant,
    int varyingLimit, EShaderPrecision precision) {
  CreateGrayscaleQuantizationShader(
      program, {.luminanceTexture = luminanceTexture, .levelsUniform = levelsUniform, .levels = levels,
                .smooth = smooth, .rampWidth = rampWidth, .offsetRamp = offsetRamp, .saturation = saturation,
                .grayType = grayType, .colorSpace = colorSpace, .illuminant = illuminant,
                .varyingLimit = varyingLimit, .precision = precision});
}

void CShaderProgramsGrayscaleQuantization::CreateGrayscaleQuantizationShader(IShaderProgram*& program,
                                                                             const sGrayscaleQuantization& settings) {
  if (program != nullptr) return;
  static const char kName[] = "CreateGrayscaleQuantizationShader";
  const bool opaque = settings.grayType == EGrayType::None;
  const CSource gray = CShaderProgramsGray::FragmentShaderFunctionGray(settings.grayType, settings.colorSpace,
                                                                       settings.illuminant, "theColor");
  if (!opaque && gray.Text().empty()) {
    CLog::Format("%s: gray type %d has no gray for this colour space; no program", kName,
                 static_cast<int>(settings.grayType));
    return;
  }
  const int n = MappedLevels(settings.levels);
  const bool quantize = settings.levelsUniform || n > 0;

  CShaderSource vertex;
  S::VertexShader4(false, false, false, true, settings.varyingLimit, settings.precision, vertex);

  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n";
  if (settings.luminanceTexture) uniforms << "uniform lowp sampler2D img1;\n";
  if (settings.levelsUniform) uniforms << "uniform float uQuantizationLevels;\n";
  auto& source = S::OpenFloatFragmentStage(kName, settings.precision, false, uniforms, 1, true, false,
                                           settings.varyingLimit, fragment);
  if (quantize)
    source.PreMain() << "\n"
                     << FragmentShaderFunctionGrayscaleQuantization(settings.levelsUniform, n, settings.smooth,
                                                                    settings.rampWidth, settings.offsetRamp);
  // The image holds encoded colours; each gray type brings the functions it calls, once.
  if (!opaque)
    source.PreMain() << CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(
        settings.grayType, settings.colorSpace, true, false, settings.illuminant);

  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    vec4 color = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0);\n";
  if (settings.luminanceTexture)
    main << "    float luminance = " << CShaderProgramsTextureReads::TextureCall(1) << "vTexture0).a;\n";
  if (quantize) {
    main << "    float qc = grayscaleQuantization(color.a" << (settings.levelsUniform ? ", uQuantizationLevels" : "")
         << ");\n"
         // A pixel of gray 0 has no colour to scale (and qc is 0 there): black, not 0 / 0.
         << "    float scale = (color.a > 0.0) ? (qc / color.a) : 0.0;\n";
    if (settings.saturation == 1.0f) {
      main << "    vec3 theColor = " << (settings.luminanceTexture ? "(scale * luminance)" : "scale")
           << " * color.rgb;\n";
    } else {
      main << "    vec3 theColor = scale * color.rgb;\n"
           << CShaderProgramsToneCurves::ColorMatrix("theColor", settings.saturation);
      if (settings.luminanceTexture) main << "    theColor = luminance * theColor;\n";
    }
  } else {
    main << "    vec3 theColor = " << (settings.luminanceTexture ? "luminance * color.rgb" : "color.rgb") << ";\n";
  }
  const std::string& output = CShaderProgramsTables::FragmentShaderOutput();
  if (opaque)
    main << "    " << output << " = vec4(theColor, 1.0);\n}\n";
  else
    main << "    float a = " << gray << ";\n"
         << "    " << output << " = vec4(theColor, a);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  if (settings.levelsUniform) program->Uniform1f("uQuantizationLevels", 1.0f);
}

}  // namespace QV::Shaders
