#include "shaders/filter/CShaderProgramsBilateral.h"

#include <cmath>

#include "graphics/IDevice.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/filter/FlowFilterText.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;
namespace F = FlowFilterText;

namespace {

// 1 / (2 ln 2 rangeSigma^2): exp2(-d.d times this) is exp(-d.d / (2 rangeSigma^2)).
double InvTwoSigmaRSquared(double rangeSigma) { return 1.0 / (2.0 * 0.693147180559945 * rangeSigma * rangeSigma); }

}  // namespace

CSource CShaderProgramsBilateral::FragmentShaderFunctionFlowFieldBilateral(bool accumulate, const std::string& type,
                                                                           const std::string& readSwizzle,
                                                                           double sigma, double rangeSigma,
                                                                           int dimension, double sigmaFactor,
                                                                           const std::string& samplerNumber) {
  static const char kName[] = "flowFieldBilateral";
  std::vector<double> w;
  if (!F::BilateralKernel(kName, sigma, rangeSigma, dimension, sigmaFactor, w)) return CSource();
  const IDevice* device = F::CurrentDevice(kName);
  if (device == nullptr) return CSource();
  const int h = dimension / 2;
  const auto weight = [&w](int i) { return w[static_cast<std::size_t>(i)]; };
  const std::string read = device->FragmentShaderTextureCall(samplerNumber);

  CSource src;
  src << (accumulate ? std::string("void") : type) << " flowFieldBilateral(sampler2D img" << samplerNumber << ", "
      << type << " c, vec2 textureCoordinate, vec2 invTextureDimensions, vec2 eigenvector";
  if (accumulate) src << F::AccumulatorParameters(*device, type);
  src << F::BilateralOpening(type, weight(h)) << F::RangeDeclarations(type, InvTwoSigmaRSquared(rangeSigma))
      << "    " << type << " c_0;\n    " << type << " c_1;\n";
  for (int s = 1; s <= h; ++s) {
    src << "    c_0 = " << read << "tn)" << readSwizzle << ";\n"
        << "    c_1 = " << read << "tp)" << readSwizzle << ";\n";
    if (s < h) src << "    tn -= eigenvector;\n    tp += eigenvector;\n";
    src << F::RangeWeight(0, weight(h - s), "c_0", "c") << F::RangeWeight(1, weight(h - s), "c_1", "c")
        << "    weight += (weight0 + weight1);\n"
        << "    v += ((c_0 * weight0) + (c_1 * weight1));\n";
  }
  if (accumulate)
    src << F::AccumulatorEnd();
  else
    src << "    v *= 1.0 / weight;\n    return v;\n}\n";
  return src;
}

void CShaderProgramsBilateral::CreateOrientationAlignedBilateralShader(IShaderProgram*& slot,
                                                                       const sOrientationAlignedBilateralShader& p) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateOrientationAlignedBilateralShader";
  CShaderProgramsTextureReads::sChannelStrings strings;
  if (!CShaderProgramsTextureReads::ChannelStrings(kName, p.output.components, strings)) return;
  const auto& [T, swizzle, readSwizzle] = strings;
  const CSource filter = FragmentShaderFunctionFlowFieldBilateral(false, T, readSwizzle, p.sigma, p.rangeSigma,
                                                                  p.dimension, p.sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged
  F::sGrayAlpha gray;
  if (!F::GrayAlpha(kName, swizzle, p.gray, false,
                    gray))
    return;

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << S::Sampler2DUniform(p.output.samplerPrecision, 0) << F::FlowSampler(p.fromStructureTensor, "1")
           << "uniform vec2 uInvTextureDimensions;\n";
  OneCoordinatePass::Open(kName, uniforms, false, p.output.maxTextureVaryings, p.output.precision, vertex, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << gray.functions
              << F::ReadFlowFunctions(p.minorEigenvector, p.fromStructureTensor, p.maxNormScaling, "1") << "\n"
              << filter;
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << F::EigenvectorLine(p.minorEigenvector, "1")
       << "    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n"
       << "    " << T << " v = flowFieldBilateral(img0, c0, vTexture0, uInvTextureDimensions, eigenvector);\n";
  if (gray.used) main << "    float a = " << gray.expression << ";\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << p.output.outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsBilateral::CreateOrientationAlignedBilateralShader(
    IShaderProgram*& slot, double sigma, float rangeSigma, int dimension, double sigmaFactor, bool minorEigenvector,
    EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
    bool fromStructureTensor, const std::vector<int>& components, const std::string& outputExpression,
    int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision, bool maxNormScaling) {
  CreateOrientationAlignedBilateralShader(
      slot, {sigma, rangeSigma, dimension, sigmaFactor, minorEigenvector,
             {grayType, colorSpace, nonlinearInput, extendedRange, illuminant}, fromStructureTensor,
             {components, outputExpression, maxTextureVaryings, samplerPrecision, precision}, maxNormScaling});
}

void CShaderProgramsBilateral::CreateIsotropicBilateralShader(IShaderProgram*& slot, double sigma, float rangeSigma,
                                                              int dimension, double sigmaFactor, bool vertical,
                                                              EGrayType grayType, EColorSpace colorSpace,
                                                              bool nonlinearInput, EIlluminant illuminant,
                                                              int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateIsotropicBilateralShader";
  std::vector<double> w;
  if (!F::BilateralKernel(kName, sigma, rangeSigma, dimension, sigmaFactor, w)) return;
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

  auto& f = S::OpenFloatFragmentStage(kName, precision, false, "uniform lowp sampler2D img0;\n", dimension, true, false,
                                      maxTextureVaryings, fragment);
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
       << F::RangeDeclarations("vec3", InvTwoSigmaRSquared(rangeSigma));
  for (int s = 1; s <= h; ++s) {
    const std::string before = "c" + std::to_string(2 * s - 1);
    const std::string after = "c" + std::to_string(2 * s);
    main << F::RangeWeight(0, weight(h - s), before, "c0") << F::RangeWeight(1, weight(h - s), after, "c0")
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
