#include "shaders/filter/CShaderProgramsSwingFlowFieldBilateral.h"

#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/filter/CShaderProgramsBilateral.h"
#include "shaders/filter/CShaderProgramsSwingBilateral.h"
#include "shaders/filter/CShaderProgramsSwingFlowFieldGaussian.h"
#include "shaders/filter/CShaderProgramsSwingGaussian.h"
#include "shaders/flowfield/CShaderProgramsStreamlineIntegration.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;
using S = CShaderProgramsScaffolding;
using R = CShaderProgramsTextureReads;
using ST = CShaderProgramsStructureTensor;
using SL = CShaderProgramsStreamlineIntegration;

namespace {

struct sFlowSwing {
  const char* name;
  double swingSigma;
  double sigma;
  double rangeSigma;
  int dimension;
  double sigmaFactor;
  bool minorEigenvector;
  bool fromStructureTensor;
  int swingCount;
  CVector2<float> swingAngles;
  bool streamline;
  const std::vector<int>* components;
  bool joint;
  const std::vector<int>* rangeComponents;
  const std::string* outputExpression;
  int maxTextureVaryings;
  EShaderPrecision samplerPrecision;
  EShaderPrecision rangeSamplerPrecision;
  EShaderPrecision precision;
  bool maxNormScaling;
};

// The program, plain (flow field on unit 1) or joint (guide on unit 1, flow field on unit 2).
void FlowFieldSwingBilateral(IShaderProgram*& slot, const sFlowSwing& a) {
  std::string T;
  std::string swizzle;
  std::string readSwizzle;
  R::Components(*a.components, true, false, T, swizzle, readSwizzle);
  std::string TR;
  std::string guideSwizzle;
  std::string guideReadSwizzle;
  if (a.joint) R::Components(*a.rangeComponents, true, false, TR, guideSwizzle, guideReadSwizzle);
  if (T.empty() || (a.joint && TR.empty())) {
    CLog::Format("%s: the channel list selects no channel 0 to 3; no program", a.name);
    return;
  }
  std::vector<float> thetas;
  std::vector<double> weights;
  if (!CShaderProgramsSwingGaussian::SwingAngles(a.swingCount, a.swingAngles, a.swingSigma, thetas, weights)) {
    CLog::Format("%s: a swing of %d intervals is not 0 or more; no program", a.name, a.swingCount);
    return;
  }
  const bool swing = a.swingCount != 0;
  // A NaN first angle counts as turned.
  const bool turned = swing || !(a.swingAngles.x == 0.0f);
  const std::string field = a.joint ? "2" : "1";
  CSource filter;
  if (a.streamline)
    filter = a.joint ? SL::FragmentShaderFunctionJointBilateralStreamlineIntegration(
                           a.minorEigenvector, a.sigma, a.rangeSigma, a.dimension, a.sigmaFactor, 2, true, 1.0f,
                           turned, T, readSwizzle, TR, guideReadSwizzle, 1.0f, "0", "1", field)
                     : SL::FragmentShaderFunctionBilateralStreamlineIntegration(
                           a.minorEigenvector, a.sigma, a.rangeSigma, a.dimension, a.sigmaFactor, 2, true, 1.0f,
                           turned, T, readSwizzle, 1.0f, "0", field);
  else
    filter = a.joint ? CShaderProgramsSwingBilateral::FragmentShaderFunctionFlowFieldJointBilateral(
                           swing, T, readSwizzle, TR, guideReadSwizzle, a.sigma, a.rangeSigma, a.dimension,
                           a.sigmaFactor, "0", "1")
                     : CShaderProgramsBilateral::FragmentShaderFunctionFlowFieldBilateral(
                           swing, T, readSwizzle, a.sigma, a.rangeSigma, a.dimension, a.sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged

  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, a.maxTextureVaryings, a.precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(a.precision, false, false, EShaderDataType::Float, a.name, 0);
  f.Uniforms() << "uniform " << S::PrecisionQualifier(a.samplerPrecision) << " sampler2D img0;\n";
  if (a.joint) f.Uniforms() << "uniform " << S::PrecisionQualifier(a.rangeSamplerPrecision) << " sampler2D img1;\n";
  f.Uniforms() << "uniform " << (a.fromStructureTensor ? "mediump" : "lowp") << " sampler2D img" << field << ";\n"
               << "uniform vec2 uInvTextureDimensions;\nuniform float uExposure;\n"
               << S::ShaderVaryingTextureDefinitionUniform(1, false, a.maxTextureVaryings);
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, a.maxTextureVaryings);
  CSource& pre = f.PreMain();
  if (a.fromStructureTensor) pre << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  if (a.streamline)
    pre << "\n"
        << CShaderProgramsInlineHelpers::FragmentShaderFunctionACos(1) << "\n"
        << ST::FragmentShaderFunctionReadEigenvector(a.minorEigenvector, a.fromStructureTensor, false, field, "")
        << "\n"
        << ST::FragmentShaderFunctionReadNextEigenvector(a.minorEigenvector, 2, true, turned, field);
  else
    pre << "\n"
        << ST::FragmentShaderFunctionReadEigenvector(a.minorEigenvector, a.fromStructureTensor, a.maxNormScaling,
                                                     field, "");
  pre << "\n" << filter;

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (a.streamline) {
    const std::string call = a.joint ? "jointBilateralStreamlineIntegration(img0, img1, img2, "
                                     : "bilateralStreamlineIntegration(img0, img1, ";
    for (std::size_t k = 0; k < thetas.size(); ++k) {
      main << "    " << (k == 0 ? T + " v = " : std::string("v += "));
      if (swing) main << weights[k] << " * ";
      main << call << "vTexture0, uInvTextureDimensions";
      if (turned) main << ", " << CShaderProgramsSwingFlowFieldGaussian::SwingRotationMatrix(thetas[k]);
      main << ");\n";
    }
  } else {
    main << "    vec2 eigenvector = " << (a.minorEigenvector ? "readMinorEigenvector" : "readMajorEigenvector")
         << "(img" << field << ", vTexture0);\n"
         << "    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << (a.joint ? readSwizzle : swizzle)
         << ";\n";
    if (a.joint)
      main << "    " << TR << " c0Range = " << R::TextureCall(1) << "vTexture0)" << guideReadSwizzle << ";\n";
    const auto call = [&](std::size_t k) {
      main << (a.joint ? "flowFieldJointBilateral(img0, img1, c0, c0Range, " : "flowFieldBilateral(img0, c0, ")
           << "vTexture0, uInvTextureDimensions, eigenvector";
      const bool inner = k > 0 && k + 1 < thetas.size();
      if (turned && !(inner && thetas[k] == 0.0f))
        main << " * " << CShaderProgramsSwingFlowFieldGaussian::SwingRotationMatrix(thetas[k]);
      if (swing) main << ", " << weights[k] << ", weight, v";
      main << ");\n";
    };
    if (!swing) {
      main << "    " << T << " v = ";
      call(0);
    } else {
      main << "    " << T << " v = " << (T == "float" ? std::string("0.0") : T + "(0.0)") << ";\n"
           << "    float weight = 0.0;\n";
      for (std::size_t k = 0; k < thetas.size(); ++k) {
        main << "    ";
        call(k);
      }
      main << "    float invWeight = 1.0 / weight;\n    v *= invWeight;\n";
    }
  }
  main << CShaderProgramsSwingGaussian::SwingExposure(false, CSource(), T) << "    "
       << CShaderProgramsTables::FragmentShaderOutput() << " = " << *a.outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, a.name)) return;
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  if (a.joint) slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::LinearTemplate());
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  slot->Uniform1f("uExposure", 1.0f);
}

}  // namespace

void CShaderProgramsSwingFlowFieldBilateral::CreateSwingFlowFieldBilateralLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension, double sigmaFactor,
    bool minorEigenvector, bool fromStructureTensor, int swingCount, const CVector2<float>& swingAngles,
    bool streamline, const std::vector<int>& components, const std::string& outputExpression, int maxTextureVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision, bool maxNormScaling) {
  if (slot != nullptr) return;
  FlowFieldSwingBilateral(slot, {"CreateSwingFlowFieldBilateralLICShader", swingSigma, sigma, rangeSigma, dimension,
                                 sigmaFactor, minorEigenvector, fromStructureTensor, swingCount, swingAngles,
                                 streamline, &components, false, nullptr, &outputExpression, maxTextureVaryings,
                                 samplerPrecision, samplerPrecision, precision, maxNormScaling});
}

void CShaderProgramsSwingFlowFieldBilateral::CreateSwingFlowFieldJointBilateralLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension, double sigmaFactor,
    bool minorEigenvector, bool fromStructureTensor, int swingCount, const CVector2<float>& swingAngles,
    bool streamline, const std::vector<int>& components, const std::vector<int>& rangeComponents,
    const std::string& outputExpression, int maxTextureVaryings, EShaderPrecision samplerPrecision,
    EShaderPrecision rangeSamplerPrecision, EShaderPrecision precision, bool maxNormScaling) {
  if (slot != nullptr) return;
  FlowFieldSwingBilateral(slot, {"CreateSwingFlowFieldJointBilateralLICShader", swingSigma, sigma, rangeSigma,
                                 dimension, sigmaFactor, minorEigenvector, fromStructureTensor, swingCount,
                                 swingAngles, streamline, &components, true, &rangeComponents, &outputExpression,
                                 maxTextureVaryings, samplerPrecision, rangeSamplerPrecision, precision,
                                 maxNormScaling});
}

}  // namespace QV::Shaders
