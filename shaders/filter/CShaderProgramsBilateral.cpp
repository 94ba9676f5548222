#include "shaders/filter/CShaderProgramsBilateral.h"

#include <cmath>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "math/CFilter.h"
#include "shaders/core/CShaderProgramsChannelList.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Math::CDiscreteGaussianFilter;
using S = CShaderProgramsScaffolding;
using R = CShaderProgramsTextureReads;

namespace {

// The spatial kernel of `dimension` taps, or false after one log line naming the caller when the arguments
// are outside the limits every bilateral program and function shares.
bool SpatialKernel(const char* caller, double sigma, double rangeSigma, int dimension, double sigmaFactor,
                   std::vector<double>& kernel) {
  if (dimension < 1 || dimension % 2 == 0) {
    CLog::Format("%s: %d taps is not a positive odd count; nothing written", caller, dimension);
    return false;
  }
  if (!(sigma >= 0.0) || !(sigmaFactor > 0.0) || !(rangeSigma > 0.0)) {
    CLog::Format("%s: sigma %g, factor %g and range sigma %g are not all usable (sigma 0 or more, the others "
                 "positive); nothing written",
                 caller, sigma, sigmaFactor, rangeSigma);
    return false;
  }
  if (!CDiscreteGaussianFilter::Coefficients1D(sigma, dimension, sigmaFactor, 0, -1.0, true, kernel) ||
      static_cast<int>(kernel.size()) != dimension) {
    CLog::Format("%s: no Gaussian of %d taps for sigma %g; nothing written", caller, dimension, sigma);
    return false;
  }
  return true;
}

// 1 / (2 ln 2 rangeSigma^2): exp2(-d.d times this) is exp(-d.d / (2 rangeSigma^2)).
double InvTwoSigmaRSquared(double rangeSigma) { return 1.0 / (2.0 * 0.693147180559945 * rangeSigma * rangeSigma); }

// The declarations the range weights use.
CSource RangeDeclarations(const std::string& type, double rangeSigma) {
  CSource text;
  text << "    " << type << " difference;\n    float lengthSquared;\n    float weight0;\n    float weight1;\n"
       << "    const float invTwoSigmaRSquared = " << InvTwoSigmaRSquared(rangeSigma) << ";\n";
  return text;
}

// "weight<index> = <w> * exp2(-|sample - centre|^2 invTwoSigmaRSquared);"
CSource RangeWeight(int index, double w, const std::string& sample, const std::string& centre) {
  CSource text;
  text << "    difference = " << sample << " - " << centre << ";\n"
       << "    lengthSquared = dot(difference, difference);\n"
       << "    weight" << index << " = " << w << " * exp2(-lengthSquared * invTwoSigmaRSquared);\n";
  return text;
}

}  // namespace

CSource CShaderProgramsBilateral::FragmentShaderFunctionFlowFieldBilateral(bool accumulate, const std::string& type,
                                                                           const std::string& readSwizzle,
                                                                           double sigma, double rangeSigma,
                                                                           int dimension, double sigmaFactor,
                                                                           const std::string& samplerNumber) {
  static const char kName[] = "flowFieldBilateral";
  std::vector<double> w;
  if (!SpatialKernel(kName, sigma, rangeSigma, dimension, sigmaFactor, w)) return CSource();
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; nothing written", kName);
    return CSource();
  }
  const int h = dimension / 2;
  const auto weight = [&w](int i) { return w[static_cast<std::size_t>(i)]; };
  const std::string read = device->FragmentShaderTextureCall(samplerNumber);

  CSource src;
  src << (accumulate ? std::string("void") : type) << " flowFieldBilateral(sampler2D img" << samplerNumber << ", "
      << type << " c, vec2 textureCoordinate, vec2 invTextureDimensions, vec2 eigenvector";
  if (accumulate)
    src << ", float coefficient, " << device->ShaderInOutFunctionDefinition("float", "totalWeight") << ", "
        << device->ShaderInOutFunctionDefinition(type, "totalWeightedV");
  src << ")\n{\n"
      << "    eigenvector *= invTextureDimensions;\n"
      << "    " << type << " v = c * " << weight(h) << ";\n"
      << "    float weight = " << weight(h) << ";\n"
      << "    vec2 tn = textureCoordinate - eigenvector;\n"
      << "    vec2 tp = textureCoordinate + eigenvector;\n"
      << RangeDeclarations(type, rangeSigma) << "    " << type << " c_0;\n    " << type << " c_1;\n";
  for (int s = 1; s <= h; ++s) {
    src << "    c_0 = " << read << "tn)" << readSwizzle << ";\n"
        << "    c_1 = " << read << "tp)" << readSwizzle << ";\n";
    if (s < h) src << "    tn -= eigenvector;\n    tp += eigenvector;\n";
    src << RangeWeight(0, weight(h - s), "c_0", "c") << RangeWeight(1, weight(h - s), "c_1", "c")
        << "    weight += (weight0 + weight1);\n"
        << "    v += ((c_0 * weight0) + (c_1 * weight1));\n";
  }
  if (accumulate)
    src << "    totalWeight += (coefficient * weight);\n    totalWeightedV += (coefficient * v);\n}\n";
  else
    src << "    v *= 1.0 / weight;\n    return v;\n}\n";
  return src;
}

void CShaderProgramsBilateral::CreateOrientationAlignedBilateralShader(IShaderProgram*& slot,
                                                                       const sOrientationAlignedBilateralShader& p) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateOrientationAlignedBilateralShader";
  std::string T;
  std::string swizzle;
  std::string readSwizzle;
  if (!CShaderProgramsChannelList::Read(kName, p.components, T, swizzle, readSwizzle)) return;
  const CSource filter = FragmentShaderFunctionFlowFieldBilateral(false, T, readSwizzle, p.sigma, p.rangeSigma,
                                                                  p.dimension, p.sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged
  const bool gray = swizzle == ".rgb" && p.grayType != EGrayType::None;
  const CSource grayExpression =
      gray ? CShaderProgramsGray::FragmentShaderFunctionGray(p.grayType, p.colorSpace, p.illuminant, "v.rgb")
           : CSource();
  if (gray && grayExpression.Text().empty()) {
    CLog::Format("%s: grey type %d has no grey value here; no program", kName, static_cast<int>(p.grayType));
    return;
  }

  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, p.maxTextureVaryings, p.precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(p.precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform " << S::PrecisionQualifier(p.samplerPrecision) << " sampler2D img0;\n"
               << "uniform " << (p.fromStructureTensor ? "mediump" : "lowp") << " sampler2D img1;\n"
               << "uniform vec2 uInvTextureDimensions;\n"
               << S::ShaderVaryingTextureDefinitionUniform(1, false, p.maxTextureVaryings);
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, p.maxTextureVaryings);
  CSource& pre = f.PreMain();
  if (gray)
    pre << CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(p.grayType, p.colorSpace, p.nonlinearInput,
                                                                       p.extendedRange, p.illuminant);
  if (p.fromStructureTensor)
    pre << "\n" << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  pre << "\n"
      << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(
             p.minorEigenvector, p.fromStructureTensor, p.maxNormScaling, "1", "")
      << "\n"
      << filter;
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << "    vec2 eigenvector = " << (p.minorEigenvector ? "readMinorEigenvector" : "readMajorEigenvector")
       << "(img1, vTexture0);\n"
       << "    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n"
       << "    " << T << " v = flowFieldBilateral(img0, c0, vTexture0, uInvTextureDimensions, eigenvector);\n";
  if (gray) main << "    float a = " << grayExpression << ";\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << p.outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsBilateral::CreateOrientationAlignedBilateralShader(
    IShaderProgram*& slot, double sigma, float rangeSigma, int dimension, double sigmaFactor, bool minorEigenvector,
    EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
    bool fromStructureTensor, const std::vector<int>& components, const std::string& outputExpression,
    int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision, bool maxNormScaling) {
  CreateOrientationAlignedBilateralShader(
      slot, {sigma, rangeSigma, dimension, sigmaFactor, minorEigenvector, grayType, colorSpace, nonlinearInput,
             extendedRange, illuminant, fromStructureTensor, components, outputExpression, maxTextureVaryings,
             samplerPrecision, precision, maxNormScaling});
}

void CShaderProgramsBilateral::CreateIsotropicBilateralShader(IShaderProgram*& slot, double sigma, float rangeSigma,
                                                              int dimension, double sigmaFactor, bool vertical,
                                                              EGrayType grayType, EColorSpace colorSpace,
                                                              bool nonlinearInput, EIlluminant illuminant,
                                                              int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateIsotropicBilateralShader";
  std::vector<double> w;
  if (!SpatialKernel(kName, sigma, rangeSigma, dimension, sigmaFactor, w)) return;
  const bool gray = grayType != EGrayType::None;
  const CSource grayExpression =
      gray ? CShaderProgramsGray::FragmentShaderFunctionGray(grayType, colorSpace, illuminant, "v") : CSource();
  if (gray && (grayExpression.Text().empty() || static_cast<int>(grayType) > 4)) {
    CLog::Format("%s: grey type %d with colour space %d has no grey value; no program", kName,
                 static_cast<int>(grayType), static_cast<int>(colorSpace));
    return;
  }
  const int h = dimension / 2;
  const auto weight = [&w](int i) { return w[static_cast<std::size_t>(i)]; };

  CShaderSource vertex;
  CShaderSource fragment;
  R::SeparablePassVertexStage(dimension, vertical, maxTextureVaryings, precision, vertex);

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform lowp sampler2D img0;\n"
               << S::ShaderVaryingTextureDefinitionUniform(dimension, false, maxTextureVaryings);
  f.In() << S::ShaderVaryingTextureDefinition(dimension, true, true, maxTextureVaryings);
  // Every function the grey calls, not only rgbToLXX, so that every grey type 0 to 4 compiles.
  if (gray)
    f.PreMain() << CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(grayType, colorSpace, nonlinearInput,
                                                                               false, illuminant);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << "    vec3 c0 = " << R::TextureCall(0) << "vTexture0).rgb;\n"
       << R::FragmentShaderTextureReading(dimension, 0, "c", vertical, "vec3", ".rgb", maxTextureVaryings, "vTexture")
       << "    float weight = " << weight(h) << ";\n"
       << "    vec3 v = " << weight(h) << " * c0;\n"
       << RangeDeclarations("vec3", rangeSigma);
  for (int s = 1; s <= h; ++s) {
    const std::string before = "c" + std::to_string(2 * s - 1);
    const std::string after = "c" + std::to_string(2 * s);
    main << RangeWeight(0, weight(h - s), before, "c0") << RangeWeight(1, weight(h - s), after, "c0")
         << "    weight += (weight0 + weight1);\n"
         << "    v += ((weight0 * " << before << ") + (weight1 * " << after << "));\n";
  }
  main << "    v *= 1.0 / weight;\n";
  const std::string& fragColor = CShaderProgramsTables::FragmentShaderOutput();
  if (gray)
    main << "    float a = " << grayExpression << ";\n    " << fragColor << " = vec4(v, a);\n}\n";
  else
    main << "    " << fragColor << " = vec4(v, 1.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
}

}  // namespace QV::Shaders
