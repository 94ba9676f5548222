#include "shaders/filter/CShaderProgramsSwingFlowFieldBilateral.h"

#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/CShaderProgramsBilateral.h"
#include "shaders/filter/CShaderProgramsSwingBilateral.h"
#include "shaders/filter/CShaderProgramsSwingFlowFieldGaussian.h"
#include "shaders/filter/CShaderProgramsSwingGaussian.h"
#include "shaders/filter/FlowFilterText.h"
#include "shaders/flowfield/CShaderProgramsStreamlineIntegration.h"

namespace QV::Shaders {

namespace F = FlowFilterText;
using SL = CShaderProgramsStreamlineIntegration;

namespace {

// The program, plain (flow field on unit 1; the guide fields of a are unread) or joint (guide on unit 1, flow
// field on unit 2).
void FlowFieldSwingBilateral(const char* name, IShaderProgram*& slot, const sSwingFlowFieldJointBilateralLICShader& a,
                             bool joint) {
  F::sSwingChannels c;
  if (!F::ReadSwingChannels(name, a, joint, c)) return;
  const bool swing = a.swingCount != 0;
  // A NaN first angle counts as turned.
  const bool turned = swing || !(a.swingAngles.x == 0.0f);
  const std::string field = joint ? "2" : "1";
  CSource filter;
  if (a.streamline)
    filter = joint ? SL::FragmentShaderFunctionJointBilateralStreamlineIntegration(
                         a.minorEigenvector, a.sigma, a.rangeSigma, a.dimension, a.sigmaFactor, 2, true, 1.0f, turned,
                         c.type, c.readSwizzle, c.guide.type, c.guide.readSwizzle, 1.0f, "0", "1", field)
                   : SL::FragmentShaderFunctionBilateralStreamlineIntegration(
                         a.minorEigenvector, a.sigma, a.rangeSigma, a.dimension, a.sigmaFactor, 2, true, 1.0f, turned,
                         c.type, c.readSwizzle, 1.0f, "0", field);
  else
    filter = joint ? CShaderProgramsSwingBilateral::FragmentShaderFunctionFlowFieldJointBilateral(
                         swing, c.type, c.readSwizzle, c.guide.type, c.guide.readSwizzle, a.sigma, a.rangeSigma,
                         a.dimension, a.sigmaFactor, "0", "1")
                   : CShaderProgramsBilateral::FragmentShaderFunctionFlowFieldBilateral(
                         swing, c.type, c.readSwizzle, a.sigma, a.rangeSigma, a.dimension, a.sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged

  CShaderSource vertex;
  CShaderSource fragment;
  CSource samplers = F::BilateralSamplers(a.output.samplerPrecision, a.rangeSamplerPrecision, joint);
  samplers << F::FlowSampler(a.fromStructureTensor, field);
  F::OpenSwingProgram(name, samplers, a.output.maxTextureVaryings, a.output.precision, vertex, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << (a.streamline ? F::StreamlineFlowFunctions(a.minorEigenvector, a.fromStructureTensor, turned, field)
                               : F::ReadFlowFunctions(a.minorEigenvector, a.fromStructureTensor, a.maxNormScaling,
                                                      field))
              << "\n"
              << filter;

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (a.streamline) {
    const std::string call = joint ? "jointBilateralStreamlineIntegration(img0, img1, img2, "
                                     : "bilateralStreamlineIntegration(img0, img1, ";
    F::WriteSwingSum(main, c.type, swing, c.weights, c.thetas.size(), [&](std::size_t k) {
      main << call << "vTexture0, uInvTextureDimensions";
      if (turned) main << ", " << CShaderProgramsSwingFlowFieldGaussian::SwingRotationMatrix(c.thetas[k]);
      main << ");\n";
    });
  } else {
    main << F::EigenvectorLine(a.minorEigenvector, field)
         << F::CentreReads(c, joint ? c.readSwizzle : c.swizzle, joint);
    F::WriteSwingAccumulation(main, c.type, swing, c.thetas.size(), [&](std::size_t k) {
      main << (joint ? "flowFieldJointBilateral(img0, img1, c0, c0Range, " : "flowFieldBilateral(img0, c0, ")
           << "vTexture0, uInvTextureDimensions, eigenvector";
      const bool inner = k > 0 && k + 1 < c.thetas.size();
      if (turned && !(inner && c.thetas[k] == 0.0f))
        main << " * " << CShaderProgramsSwingFlowFieldGaussian::SwingRotationMatrix(c.thetas[k]);
      if (swing) main << ", " << c.weights[k] << ", weight, v";
      main << ");\n";
    });
  }
  main << F::SwingEnd(false, CSource(), c.type, a.output.outputExpression);
  F::StoreSwingProgram(slot, vertex, fragment, name, joint);
}

}  // namespace

void CShaderProgramsSwingFlowFieldBilateral::CreateSwingFlowFieldBilateralLICShader(
    IShaderProgram*& slot, const sSwingFlowFieldBilateralLICShader& p) {
  if (slot != nullptr) return;
  FlowFieldSwingBilateral("CreateSwingFlowFieldBilateralLICShader", slot, {p, {}, p.output.samplerPrecision}, false);
}

void CShaderProgramsSwingFlowFieldBilateral::CreateSwingFlowFieldBilateralLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension, double sigmaFactor,
    bool minorEigenvector, bool fromStructureTensor, int swingCount, const CVector2<float>& swingAngles,
    bool streamline, const std::vector<int>& components, const std::string& outputExpression, int maxTextureVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision, bool maxNormScaling) {
  CreateSwingFlowFieldBilateralLICShader(
      slot, {swingSigma, sigma, rangeSigma, dimension, sigmaFactor, minorEigenvector, fromStructureTensor, swingCount,
             swingAngles, streamline, {components, outputExpression, maxTextureVaryings, samplerPrecision, precision},
             maxNormScaling});
}

void CShaderProgramsSwingFlowFieldBilateral::CreateSwingFlowFieldJointBilateralLICShader(
    IShaderProgram*& slot, const sSwingFlowFieldJointBilateralLICShader& p) {
  if (slot != nullptr) return;
  FlowFieldSwingBilateral("CreateSwingFlowFieldJointBilateralLICShader", slot, p, true);
}

void CShaderProgramsSwingFlowFieldBilateral::CreateSwingFlowFieldJointBilateralLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension, double sigmaFactor,
    bool minorEigenvector, bool fromStructureTensor, int swingCount, const CVector2<float>& swingAngles,
    bool streamline, const std::vector<int>& components, const std::vector<int>& rangeComponents,
    const std::string& outputExpression, int maxTextureVaryings, EShaderPrecision samplerPrecision,
    EShaderPrecision rangeSamplerPrecision, EShaderPrecision precision, bool maxNormScaling) {
  CreateSwingFlowFieldJointBilateralLICShader(
      slot, {{swingSigma, sigma, rangeSigma, dimension, sigmaFactor, minorEigenvector, fromStructureTensor, swingCount,
              swingAngles, streamline, {components, outputExpression, maxTextureVaryings, samplerPrecision, precision},
              maxNormScaling},
             rangeComponents,
             rangeSamplerPrecision});
}

}  // namespace QV::Shaders
