#include "shaders/filter/CShaderProgramsGuided.h"

#include <algorithm>
#include <cmath>

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "math/CMatrix.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsColorDifference.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/filter/FilterHelpers.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;

namespace {

std::string ChannelSwizzle(int component) { return std::string(".") + kRgba[component]; }

// An input program: the full-screen vertex stage with vTexture0, the given samplers, functions and main
// body (which assigns fragColor), compiled into the slot.
void StoreInputProgram(IShaderProgram*& slot, const char* name, const std::string& samplers, const CSource& functions,
                       const CSource& body, int maxTextureVaryings, EShaderPrecision precision) {
  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << samplers;
  OneCoordinatePass::Open(name, uniforms, false, maxTextureVaryings, precision, vertex, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << functions;
  f.Main() << "\nvoid main()\n{\n" << body << "}\n";
  CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, name);
}

// The kernel and the layout of the coordinates of an averaging pass.
struct sMeanKernel {
  std::vector<double> weights;
  std::vector<double> offsets;
  int s = 0;
  bool hasCentre = false;
  int m = 0;  // coordinates, the centre included even when it is not read

  bool Build(const char* name, EGuidedMean meanKind, bool sizeFromSigma, double sigma, int dimension, double scale) {
    if (!CShaderProgramsGuided::GuidedShaderCoefficientsAndOffsets(meanKind, sizeFromSigma, sigma, dimension, scale,
                                                                   weights, offsets)) {
      CLog::Format("%s: no mean kernel; no program", name);
      return false;
    }
    s = static_cast<int>(weights.size());
    hasCentre = s % 2 == 1;
    m = hasCentre ? s : s + 1;
    return true;
  }

  // "<type> <name> = (w * c0) + (w * (c1 + c2)) + ...;" over the reads c0 ... c(m-1).
  CSource Sum(const std::string& type, const std::string& name) const {
    CSource text;
    text << "    " << type << " " << name << " = ";
    FoldedKernelSum(text, weights, hasCentre ? "c0" : "");
    text << ";\n";
    return text;
  }
};

// The vertex stage of an averaging pass: the centre (a varying or a local), the coordinates of the folded
// reads along the pass.
void AveragingVertexStage(CShaderSource& vertex, const sMeanKernel& kernel, bool verticalPass, bool varyingCentre,
                          int limit, EShaderPrecision precision) {
  CShaderProgramsTapsVertex::WithOffsets(precision, kernel.m, varyingCentre, kernel.offsets, verticalPass, limit,
                                         vertex);
}

// The reads c0 (when the kernel has a centre) ... c(m-1) of img0 of an averaging pass.
CSource AveragingReads(const sMeanKernel& kernel, bool verticalPass, const std::string& type,
                       const std::string& swizzle, int limit) {
  CSource text;
  if (kernel.hasCentre) text << "    " << type << " c0 = " << R::TextureCall(0) << "vTexture0)" << swizzle << ";\n";
  text << R::FragmentShaderTextureReading(kernel.m, kernel.offsets, 0, "c", verticalPass, type, swizzle, limit,
                                          "vTexture");
  return text;
}

// The averaging pass of the coefficient programs, ending with the given lines.
void StoreCoefficientProgram(IShaderProgram*& slot, const char* name, const sMeanKernel& kernel, bool verticalPass,
                             const std::string& type, const std::string& swizzle, const CSource& ending,
                             EShaderPrecision samplerPrecision, int maxTextureVaryings, EShaderPrecision precision) {
  const bool varyingCentre = kernel.hasCentre || kernel.m > maxTextureVaryings;
  CShaderSource vertex;
  CShaderSource fragment;
  AveragingVertexStage(vertex, kernel, verticalPass, varyingCentre, maxTextureVaryings, precision);
  CSource uniforms;
  uniforms << S::Sampler2DUniform(samplerPrecision, 0);
  if (!verticalPass) uniforms << "uniform float uEpsilon;\n";
  auto& f = S::OpenFloatFragmentStage(name, precision, false, uniforms, kernel.m, varyingCentre, false,
                                      maxTextureVaryings, fragment);
  f.Main() << "\nvoid main()\n{\n"
           << AveragingReads(kernel, verticalPass, type, swizzle, maxTextureVaryings)
           << kernel.Sum(type, "meanAndCorr") << ending << "}\n";
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, name)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  if (!verticalPass) slot->Uniform1f("uEpsilon", 0.0f);
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
}

std::string Output(const std::string& expression) {
  return "    " + CShaderProgramsTables::FragmentShaderOutput() + " = " + expression + ";\n";
}

// The input program of the joint filter: the guide I on unit guideUnit (0 or 1), the input p on the other.
void StoreJointInputProgram(IShaderProgram*& slot, const char* name, bool nonlinearInput, int guideUnit,
                            int guideComponent, int inputComponent, EShaderPrecision guidePrecision,
                            EShaderPrecision inputPrecision, int maxTextureVaryings, EShaderPrecision precision) {
  if (!IsChannel(guideComponent) || !IsChannel(inputComponent)) {
    CLog::Format("%s: channels %d and %d are not both one of 0 to 3; no program", name, guideComponent,
                 inputComponent);
    return;
  }
  const int inputUnit = 1 - guideUnit;
  CSource functions;
  if (nonlinearInput)
    functions << "\n" << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(1, false, false);
  CSource body;
  const std::string guideRead = "    float I = " + R::TextureCall(guideUnit) + "vTexture0)" +
                                ChannelSwizzle(guideComponent) + ";\n";
  const std::string inputRead = "    float p = " + R::TextureCall(inputUnit) + "vTexture0)" +
                                ChannelSwizzle(inputComponent) + ";\n";
  body << (guideUnit == 0 ? guideRead + inputRead : inputRead + guideRead);
  if (nonlinearInput) body << "    I = nonlinearToLinearToneCurve(I);\n    p = nonlinearToLinearToneCurve(p);\n";
  body << Output("vec4(I, p, I * I, I * p)");
  const std::string samplers = guideUnit == 0
                                   ? S::Sampler2DUniform(guidePrecision, 0) + S::Sampler2DUniform(inputPrecision, 1)
                                   : S::Sampler2DUniform(inputPrecision, 0) + S::Sampler2DUniform(guidePrecision, 1);
  StoreInputProgram(slot, name, samplers, functions, body, maxTextureVaryings, precision);
}

}  // namespace

int CShaderProgramsGuided::GuidedShaderDimension(double radius) {
  if (!(radius > 0.0)) return 1;
  const double bound = 1073741824.0;  // 2^30
  const double twice = std::ceil(std::min(2.0 * radius, bound));
  return static_cast<int>(twice) | 1;
}

bool CShaderProgramsGuided::GuidedShaderCoefficientsAndOffsets(EGuidedMean meanKind, bool sizeFromSigma, double sigma,
                                                               int dimension, double scale,
                                                               std::vector<double>& foldWeights,
                                                               std::vector<double>& foldOffsets) {
  foldWeights.clear();
  foldOffsets.clear();
  static const char kName[] = "Guided filter mean";
  if (!(scale > 0.0) || !std::isfinite(scale)) {
    CLog::Format("%s: scale %g is not positive and finite; no kernel", kName, scale);
    return false;
  }
  if (meanKind == EGuidedMean::Box) {
    const double width = dimension * scale;
    if (dimension < 1 || !std::isfinite(width) || width > 65536.0) {
      CLog::Format("%s: a box of %d taps at scale %g has no usable width; no kernel", kName, dimension, scale);
      return false;
    }
    CDiscreteGaussianFilter::LinearFilteringCoefficientsByInfiniteStandardDeviation1D(dimension, scale, true,
                                                                                       foldWeights, foldOffsets);
  } else {
    if (!(sigma > 0.0) || !std::isfinite(sigma * scale) || sigma * scale > 10000.0) {
      CLog::Format("%s: sigma %g at scale %g is no usable Gaussian; no kernel", kName, sigma, scale);
      return false;
    }
    if (sizeFromSigma) {
      CDiscreteGaussianFilter::LinearFilteringCoefficients1D(sigma, scale, 3, -1.0, true, foldWeights, foldOffsets);
    } else {
      if (dimension < 1 || dimension % 2 == 0) {
        CLog::Format("%s: a Gaussian of %d taps is not a positive odd count; no kernel", kName, dimension);
        return false;
      }
      CDiscreteGaussianFilter::LinearFilteringCoefficients1D(sigma, dimension, scale, 3, -1.0, true, foldWeights,
                                                             foldOffsets);
    }
  }
  if (foldWeights.size() < 2 || foldWeights.size() != foldOffsets.size()) {
    CLog::Format("%s: the kernel could not be built; no kernel", kName);
    foldWeights.clear();
    foldOffsets.clear();
    return false;
  }
  return true;
}

void CShaderProgramsGuided::CreateGuidedInputShader(IShaderProgram*& slot, bool nonlinearInput,
                                                    const std::vector<int>& components,
                                                    EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                                    EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGuidedInputShader";
  const std::vector<int> channels = R::SortComponents(components, false);
  if (channels.empty() || channels.size() > 2) {
    CLog::Format("%s: %zu channels 0 to 3 listed, the packed input holds one or two; no program", kName,
                 channels.size());
    return;
  }
  const auto [T, swizzle, readSwizzle] = R::ChannelStrings(channels);
  const int count = static_cast<int>(channels.size());
  CSource functions;
  if (nonlinearInput)
    functions << "\n" << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(count, false, false);
  CSource body;
  body << "    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n";
  if (nonlinearInput) body << "    c0 = nonlinearToLinearToneCurve(c0);\n";
  body << Output(count == 1 ? "vec4(c0, c0 * c0, 0.0, 0.0)" : "vec4(c0, c0 * c0)");
  StoreInputProgram(slot, kName, S::Sampler2DUniform(samplerPrecision, 0), functions, body, maxTextureVaryings,
                    precision);
}

void CShaderProgramsGuided::CreateGuidedInputShader(IShaderProgram*& slot, EGrayType grayType, EColorSpace colorSpace,
                                                    bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
                                                    EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                                    EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGuidedInputShader";
  const CSource gray = CShaderProgramsGray::FragmentShaderFunctionGray(grayType, colorSpace, illuminant, "c0");
  if (gray.Text().empty() || static_cast<int>(grayType) < 0 || static_cast<int>(grayType) > 4) {
    CLog::Format("%s: grey type %d with colour space %d gives no grey value; no program", kName,
                 static_cast<int>(grayType), static_cast<int>(colorSpace));
    return;
  }
  const CSource functions = CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(
      grayType, colorSpace, nonlinearInput, extendedRange, illuminant);
  CSource body;
  body << "    vec3 c0 = " << R::TextureCall(0) << "vTexture0).rgb;\n"
       << "    float g = " << gray << ";\n"
       << Output("vec4(g, g * g, 0.0, 0.0)");
  StoreInputProgram(slot, kName, S::Sampler2DUniform(samplerPrecision, 0), functions, body, maxTextureVaryings,
                    precision);
}

void CShaderProgramsGuided::CreateGuidedSaturationInputShader(IShaderProgram*& slot, EColorSpace colorSpace,
                                                              bool nonlinearInput, bool extendedRange,
                                                              EIlluminant illuminant,
                                                              EShaderPrecision samplerPrecision,
                                                              int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGuidedSaturationInputShader";
  if (colorSpace != EColorSpace::SRGB && colorSpace != EColorSpace::DisplayP3) {
    CLog::Format("%s: colour space %d is neither sRGB nor Display P3; no program", kName,
                 static_cast<int>(colorSpace));
    return;
  }
  CSource functions;
  if (nonlinearInput)
    functions << "\n" << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange);
  functions << "\n"
            << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToIPT(colorSpace, nonlinearInput, illuminant)
            << "\n"
            << CShaderProgramsColorDifference::FragmentShaderFunctionXXXSaturation();
  CSource body;
  body << "    vec3 c0 = " << R::TextureCall(0) << "vTexture0).rgb;\n"
       << "    vec3 ipt = " << (colorSpace == EColorSpace::SRGB ? "rgbToIPT" : "displayP3ToIPT") << "(c0.rgb);\n"
       << "    float saturation = xxxSaturation(ipt);\n"
       << Output("vec4(saturation, saturation * saturation, 0.0, 0.0)");
  StoreInputProgram(slot, kName, S::Sampler2DUniform(samplerPrecision, 0), functions, body, maxTextureVaryings,
                    precision);
}

void CShaderProgramsGuided::CreateGuidedJointInputShader(IShaderProgram*& slot, bool nonlinearInput, int component,
                                                         EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                                         EShaderPrecision precision) {
  if (slot != nullptr) return;
  StoreJointInputProgram(slot, "CreateGuidedJointInputShader", nonlinearInput, 1, component, component,
                         samplerPrecision, samplerPrecision, maxTextureVaryings, precision);
}

void CShaderProgramsGuided::CreateJointGuidedInputShader(IShaderProgram*& slot, bool nonlinearInput,
                                                         int guideComponent, int inputComponent,
                                                         EShaderPrecision guidePrecision,
                                                         EShaderPrecision inputPrecision, int maxTextureVaryings,
                                                         EShaderPrecision precision) {
  if (slot != nullptr) return;
  StoreJointInputProgram(slot, "CreateJointGuidedInputShader", nonlinearInput, 0, guideComponent, inputComponent,
                         guidePrecision, inputPrecision, maxTextureVaryings, precision);
}

void CShaderProgramsGuided::CreateGuidedCoefficientsShader(IShaderProgram*& slot, EGuidedMean meanKind,
                                                           bool sizeFromSigma, double sigma, int dimension,
                                                           double scale, bool verticalPass,
                                                           const std::vector<int>& components,
                                                           EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                                           EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGuidedCoefficientsShader";
  if (components.empty() || components.size() > 2) {
    CLog::Format("%s: %zu values listed, the packed input holds one or two; no program", kName, components.size());
    return;
  }
  sMeanKernel kernel;
  if (!kernel.Build(kName, meanKind, sizeFromSigma, sigma, dimension, scale)) return;
  const bool one = components.size() == 1;
  CSource ending;
  if (verticalPass) {
    ending << Output(one ? "vec4(meanAndCorr, 0.0, 0.0)" : "meanAndCorr");
  } else if (one) {
    ending << "    float variance = max(meanAndCorr.g - (meanAndCorr.r * meanAndCorr.r), 0.0);\n"
           << "    float a = variance / (variance + uEpsilon);\n"
           << "    float b = meanAndCorr.r * (1.0 - a);\n"
           << Output("vec4(a, b, 0.0, 0.0)");
  } else {
    ending << "    vec2 variance = max(meanAndCorr.ba - (meanAndCorr.rg * meanAndCorr.rg), 0.0);\n"
           << "    vec2 a = variance / (variance + uEpsilon);\n"
           << "    vec2 b = meanAndCorr.rg * (1.0 - a);\n"
           << Output("vec4(a, b)");
  }
  StoreCoefficientProgram(slot, kName, kernel, verticalPass, one ? "vec2" : "vec4", one ? ".rg" : "", ending,
                          samplerPrecision, maxTextureVaryings, precision);
}

void CShaderProgramsGuided::CreateGuidedJointCoefficientsShader(IShaderProgram*& slot, EGuidedMean meanKind,
                                                                bool sizeFromSigma, double sigma, int dimension,
                                                                double scale, bool verticalPass,
                                                                EShaderPrecision samplerPrecision,
                                                                int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGuidedJointCoefficientsShader";
  sMeanKernel kernel;
  if (!kernel.Build(kName, meanKind, sizeFromSigma, sigma, dimension, scale)) return;
  CSource ending;
  if (verticalPass) {
    ending << Output("meanAndCorr");
  } else {
    ending << "    float variance = max(meanAndCorr.b - (meanAndCorr.r * meanAndCorr.r), 0.0);\n"
           << "    float covariance = max(meanAndCorr.a - (meanAndCorr.r * meanAndCorr.g), 0.0);\n"
           << "    float a = covariance / (variance + uEpsilon);\n"
           << "    float b = meanAndCorr.g - (a * meanAndCorr.r);\n"
           << Output("vec4(a, b, 0.0, 0.0)");
  }
  StoreCoefficientProgram(slot, kName, kernel, verticalPass, "vec4", "", ending, samplerPrecision, maxTextureVaryings,
                          precision);
}

void CShaderProgramsGuided::CreateGuidedShader(IShaderProgram*& slot, const sGuidedShader& p) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGuidedShader";
  const std::vector<int> data = R::SortComponents(p.dataComponents, false);
  if (data.empty() || data.size() > 2) {
    CLog::Format("%s: %zu guide channels 0 to 3 to filter, the coefficients hold one or two; no program", kName,
                 data.size());
    return;
  }
  const bool apply = !p.verticalPass && !p.coefficientsOnly;
  const bool fetch = apply && p.framebufferFetch;
  const bool luminance = apply && p.basedOnLuminance;
  if (luminance && !IsChannel(p.luminanceComponent)) {
    CLog::Format("%s: luminance channel %d is not one of 0 to 3; no program", kName, p.luminanceComponent);
    return;
  }
  if (!CShaderProgramsGenerators::FramebufferFetchAvailable(kName, fetch)) return;
  sMeanKernel kernel;
  if (!kernel.Build(kName, p.meanKind, p.sizeFromSigma, p.sigma, p.dimension, p.scale)) return;

  const bool horizontalMatrix = p.textureMatrix && !p.verticalPass;
  const int limit = horizontalMatrix ? p.maxTextureVaryings - 2 : p.maxTextureVaryings;
  const bool varyingCentre = kernel.hasCentre || kernel.m > limit ||
                             (apply && ((!p.framebufferFetch && !p.textureMatrix) || p.basedOnLuminance));
  const std::string centre = varyingCentre ? "vTexture0" : "textureCenter";

  CShaderSource vertex;
  CShaderSource fragment;
  std::string uniforms;
  if (p.textureMatrix) {
    uniforms += "uniform mat4 uModelViewProjectionTextureMatrix;\n";
    if (!p.verticalPass) uniforms += "uniform mat4 uIModelViewProjectionTextureMatrix;\n";
  }
  auto& v = OpenQuadVertexStage(p.precision, uniforms + "uniform float uInvTextureDimension;\n", vertex);
  v.Out() << S::ShaderVaryingTextureDefinition(kernel.m, varyingCentre, false, limit);
  if (horizontalMatrix) v.Out() << CShaderProgramsTables::VertexShaderOutputQualifier() << " vec2 vTextureI;\n";
  CSource& vm = v.Main();
  vm << kMainStart
     << "    " << (varyingCentre ? "" : "vec2 ") << centre << " = ";
  if (p.textureMatrix) {
    vm << "(uModelViewProjectionTextureMatrix * ((0.5 * gl_Position) + 0.5)).xy;\n";
    if (!p.verticalPass)
      vm << "    vTextureI = (uIModelViewProjectionTextureMatrix * ((0.5 * gl_Position) + 0.5)).xy;\n";
  } else {
    vm << "(0.5 * gl_Position.xy) + 0.5;\n";
  }
  vm << R::VertexShaderVaryingTextureSet(kernel.m, kernel.offsets, p.verticalPass, centre, limit, "vTexture") << "}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(p.precision, fetch, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << S::Sampler2DUniform(p.coefficientPrecision, 0);
  if (!p.verticalPass) {
    f.Uniforms() << "uniform float uStrength;\n";
    if (apply && !p.framebufferFetch) f.Uniforms() << S::Sampler2DUniform(p.guidePrecision, 1);
    if (luminance)
      f.Uniforms() << S::Sampler2DUniform(p.luminancePrecision, 2)
                   << "uniform vec2 uBasedOnLuminanceEdges;\nuniform float uBasedOnLuminanceStrength;\n";
  }
  f.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(kernel.m, false, limit);
  f.In() << S::ShaderVaryingTextureDefinition(kernel.m, varyingCentre, true, limit);
  if (horizontalMatrix) f.In() << CShaderProgramsTables::FragmentShaderInputQualifier() << " vec2 vTextureI;\n";

  const bool one = data.size() == 1;
  const std::string T = one ? "vec2" : "vec4";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << AveragingReads(kernel, p.verticalPass, T, one ? ".rg" : "", limit) << kernel.Sum(T, "v");
  if (!apply) {
    main << Output(one ? "vec4(v, 0.0, 0.0)" : "v");
  } else {
    std::string G, dataSwizzle, R0, processType, processSwizzle, processPart, X;
    R::TypicalComponentStrings(p.dataComponents, p.processComponents, G, dataSwizzle, R0, processType, processSwizzle,
                               processPart, X);
    if (fetch)
      main << "    " << G << " I = " << CShaderProgramsTables::FragmentShaderInputOutput() << R0 << ";\n";
    else
      main << "    " << G << " I = " << R::TextureCall(1) << (p.textureMatrix ? "vTextureI" : "vTexture0") << ")" << R0
           << ";\n";
    main << "    " << G << " IOriginal = I;\n";
    if (luminance)
      main << "    float luminance = " << R::TextureCall(2) << "vTexture0)" << ChannelSwizzle(p.luminanceComponent)
           << ";\n";
    const std::string IX = "I" + X;
    const std::string OX = "IOriginal" + X;
    for (int i = 0; i < p.iterations; ++i)
      main << "    " << IX << " = " << (one ? "(v.r * " : "(v.rg * ") << IX << ") + " << (one ? "v.g" : "v.ba")
           << ";\n";
    if (luminance) {
      main << "    float k0 = smoothstep(uBasedOnLuminanceEdges.x, uBasedOnLuminanceEdges.y, luminance);\n"
           << "    float a = mix(1.0, k0, uBasedOnLuminanceStrength);\n";
      if (p.luminanceWeightsFiltered)
        main << "    " << IX << " = mix(" << OX << ", " << IX << ", a);\n";
      else
        main << "    " << IX << " = mix(" << IX << ", " << OX << ", a);\n";
    }
    main << "    " << IX << " = mix(" << OX << ", " << IX << ", uStrength);\n" << Output(p.outputExpression);
  }
  main << "}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  if (!p.verticalPass) slot->Uniform1f("uStrength", 1.0f);
  if (p.textureMatrix) {
    slot->UniformMatrix4f("uModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
    if (!p.verticalPass)
      slot->UniformMatrix4f("uIModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
  }
  if (luminance) {
    slot->Uniform2f("uBasedOnLuminanceEdges", QV::Math::CVector2<float>(0.0f, 1.0f));
    slot->Uniform1f("uBasedOnLuminanceStrength", 1.0f);
  }
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
}

void CShaderProgramsGuided::CreateGuidedShader(
    IShaderProgram*& slot, EGuidedMean meanKind, bool sizeFromSigma, double sigma, int dimension, double scale,
    bool verticalPass, bool coefficientsOnly, bool framebufferFetch, int iterations, bool basedOnLuminance,
    bool luminanceWeightsFiltered, int luminanceComponent, bool textureMatrix, const std::vector<int>& dataComponents,
    const std::vector<int>& processComponents, const std::string& outputExpression,
    EShaderPrecision coefficientPrecision, EShaderPrecision guidePrecision, EShaderPrecision luminancePrecision,
    int maxTextureVaryings, EShaderPrecision precision) {
  CreateGuidedShader(slot, {meanKind,
                            sizeFromSigma,
                            sigma,
                            dimension,
                            scale,
                            verticalPass,
                            coefficientsOnly,
                            framebufferFetch,
                            iterations,
                            basedOnLuminance,
                            luminanceWeightsFiltered,
                            luminanceComponent,
                            textureMatrix,
                            dataComponents,
                            processComponents,
                            outputExpression,
                            coefficientPrecision,
                            guidePrecision,
                            luminancePrecision,
                            maxTextureVaryings,
                            precision});
}

}  // namespace QV::Shaders
