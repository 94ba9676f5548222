#include "shaders/filter/CShaderProgramsSwingBilateral.h"

#include "graphics/IDevice.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/CShaderProgramsBilateral.h"
#include "shaders/filter/CShaderProgramsSwingGaussian.h"
#include "shaders/filter/FlowFilterText.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;
namespace F = FlowFilterText;

namespace {

// The swing program: joint, with the guide fields of p, when its parameters have them; plain otherwise.
template <class P>
void SwingBilateral(const char* name, IShaderProgram*& slot, const P& p) {
  constexpr bool joint = requires { p.rangeComponents; };
  EShaderPrecision guidePrecision = p.output.samplerPrecision;
  if constexpr (joint) guidePrecision = p.rangeSamplerPrecision;
  F::sSwingChannels c;
  if (!F::ReadSwingChannels(name, p, joint, c)) return;
  const bool swing = p.swingCount != 0;
  const CSource filter =
      joint ? CShaderProgramsSwingBilateral::FragmentShaderFunctionFlowFieldJointBilateral(
                  swing, c.type, c.readSwizzle, c.guide.type, c.guide.readSwizzle, p.sigma, p.rangeSigma, p.dimension,
                  p.sigmaFactor, "0", "1")
            : CShaderProgramsBilateral::FragmentShaderFunctionFlowFieldBilateral(
                  swing, c.type, c.readSwizzle, p.sigma, p.rangeSigma, p.dimension, p.sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged

  CShaderSource vertex;
  CShaderSource fragment;
  F::OpenSwingProgram(name, F::BilateralSamplers(p.output.samplerPrecision, guidePrecision, joint),
                      p.output.maxTextureVaryings, p.output.precision, vertex, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << "\n" << filter;

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n" << F::CentreReads(c, c.readSwizzle, joint);
  F::WriteSwingAccumulation(main, c.type, swing, c.thetas.size(), [&](std::size_t k) {
    const CVector2<float> d = CShaderProgramsSwingGaussian::TurnedDirection(p.direction, c.thetas[k]);
    if (joint)
      main << "flowFieldJointBilateral(img0, img1, c0, c0Range, ";
    else
      main << "flowFieldBilateral(img0, c0, ";
    main << "vTexture0, uInvTextureDimensions, vec2(" << d.x << ", " << d.y << ")";
    if (swing) main << ", " << c.weights[k] << ", weight, v";
    main << ");\n";
  });
  main << F::SwingEnd(false, CSource(), c.type, p.output.outputExpression);
  F::StoreSwingProgram(slot, vertex, fragment, name, joint);
}

}  // namespace

CSource CShaderProgramsSwingBilateral::FragmentShaderFunctionFlowFieldJointBilateral(
    bool accumulate, const std::string& type, const std::string& swizzle, const std::string& guideType,
    const std::string& guideSwizzle, double sigma, double rangeSigma, int dimension, double sigmaFactor,
    const std::string& imageSampler, const std::string& guideSampler) {
  static const char kName[] = "flowFieldJointBilateral";
  std::vector<double> kernel;
  if (!F::BilateralKernel(kName, sigma, rangeSigma, dimension, sigmaFactor, kernel)) return CSource();
  const IDevice* device = F::CurrentDevice(kName);
  if (device == nullptr) return CSource();
  const int h = dimension / 2;
  const auto weight = [&kernel](int i) { return kernel[static_cast<std::size_t>(i)]; };
  const std::string read = device->FragmentShaderTextureCall(imageSampler);
  const std::string guideRead = device->FragmentShaderTextureCall(guideSampler);
  // 1 / (2 ln 2 rangeSigma^2): exp2(-d.d times this) is exp(-d.d / (2 rangeSigma^2)).
  const double q = 1.0 / ((rangeSigma + rangeSigma) * rangeSigma * 0.693147180559945);

  CSource src;
  src << (accumulate ? std::string("void") : type) << " flowFieldJointBilateral(sampler2D img" << imageSampler
      << ", sampler2D img" << guideSampler << ", " << type << " c, " << guideType
      << " cRange, vec2 textureCoordinate, vec2 invTextureDimensions, vec2 eigenvector";
  if (accumulate) src << F::AccumulatorParameters(*device, type);
  src << F::BilateralOpening(type, weight(h)) << F::RangeDeclarations(guideType, q)
      << "    " << guideType << " cRange_0;\n    " << guideType << " cRange_1;\n"
      << "    " << type << " c_0;\n    " << type << " c_1;\n";
  for (int j = 1; j <= h; ++j) {
    src << "    cRange_0 = " << guideRead << "tn)" << guideSwizzle << ";\n"
        << "    cRange_1 = " << guideRead << "tp)" << guideSwizzle << ";\n"
        << "    c_0 = " << read << "tn)" << swizzle << ";\n"
        << "    c_1 = " << read << "tp)" << swizzle << ";\n";
    if (j < h) src << "    tn -= eigenvector;\n    tp += eigenvector;\n";
    src << F::RangeWeight(0, weight(h - j), "cRange_0", "cRange")
        << F::RangeWeight(1, weight(h - j), "cRange_1", "cRange")
        << "    weight += (weight0 + weight1);\n"
        << "    v += ((c_0 * weight0) + (c_1 * weight1));\n";
  }
  if (accumulate)
    src << F::AccumulatorEnd();
  else
    src << "    float invWeight = 1.0 / weight;\n    v *= invWeight;\n    return v;\n}\n";
  return src;
}

void CShaderProgramsSwingBilateral::CreateSwingBilateralLICShader(IShaderProgram*& slot,
                                                                  const sSwingBilateralLICShader& p) {
  if (slot != nullptr) return;
  SwingBilateral("CreateSwingBilateralLICShader", slot, p);
}

void CShaderProgramsSwingBilateral::CreateSwingBilateralLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension, double sigmaFactor,
    const CVector2<float>& direction, int swingCount, const CVector2<float>& swingAngles,
    const std::vector<int>& components, const std::string& outputExpression, int maxTextureVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  CreateSwingBilateralLICShader(
      slot, {swingSigma, sigma, rangeSigma, dimension, sigmaFactor, direction, swingCount, swingAngles,
             {components, outputExpression, maxTextureVaryings, samplerPrecision, precision}});
}

void CShaderProgramsSwingBilateral::CreateSwingJointBilateralLICShader(IShaderProgram*& slot,
                                                                       const sSwingJointBilateralLICShader& p) {
  if (slot != nullptr) return;
  SwingBilateral("CreateSwingJointBilateralLICShader", slot, p);
}

void CShaderProgramsSwingBilateral::CreateSwingJointBilateralLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension, double sigmaFactor,
    const CVector2<float>& direction, int swingCount, const CVector2<float>& swingAngles,
    const std::vector<int>& components, const std::vector<int>& rangeComponents, const std::string& outputExpression,
    int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision rangeSamplerPrecision,
    EShaderPrecision precision) {
  CreateSwingJointBilateralLICShader(
      slot, {{swingSigma, sigma, rangeSigma, dimension, sigmaFactor, direction, swingCount, swingAngles,
              {components, outputExpression, maxTextureVaryings, samplerPrecision, precision}},
             rangeComponents,
             rangeSamplerPrecision});
}

}  // namespace QV::Shaders
