#include "shaders/filter/CShaderProgramsSwingFlowFieldGaussian.h"

#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "math/CMatrix.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsChannelList.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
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

std::string CShaderProgramsSwingFlowFieldGaussian::SwingRotationMatrix(float theta) {
  if (theta == 0.0f) return "mat2(1.0)";
  QV::Math::CMatrix2<float> turn;
  turn.RotateZ(theta);
  CSource text;
  text << "mat2(" << turn.m[0] << ", " << turn.m[1] << ", " << turn.m[2] << ", " << turn.m[3] << ")";
  return text.Text();
}

void CShaderProgramsSwingFlowFieldGaussian::CreateSwingFlowFieldGaussianLICShader(
    IShaderProgram*& slot, const sSwingFlowFieldGaussianLICShader& p) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateSwingFlowFieldGaussianLICShader";
  std::string T;
  std::string swizzle;
  std::string readSwizzle;
  if (!CShaderProgramsChannelList::Read(kName, p.components, T, swizzle, readSwizzle)) return;
  std::vector<float> thetas;
  std::vector<double> weights;
  if (!CShaderProgramsSwingGaussian::SwingAngles(p.swingCount, p.swingAngles, p.swingSigma, thetas, weights)) {
    CLog::Format("%s: a swing of %d intervals is not 0 or more; no program", kName, p.swingCount);
    return;
  }
  const bool gray = swizzle == ".rgb" && p.grayType != EGrayType::None;
  const CSource grayExpression =
      gray ? CShaderProgramsGray::FragmentShaderFunctionGray(p.grayType, p.colorSpace, p.illuminant, "v.rgb")
           : CSource();
  if (gray && (grayExpression.Text().empty() || static_cast<int>(p.grayType) > 4)) {
    CLog::Format("%s: grey type %d has no grey value here; no program", kName, static_cast<int>(p.grayType));
    return;
  }
  // A NaN first angle counts as turned.
  const bool turned = p.swingCount != 0 || !(p.swingAngles.x == 0.0f);
  const CSource filter = p.streamline
                             ? CShaderProgramsStreamlineIntegration::FragmentShaderFunctionStreamlineIntegration(
                                   p.minorEigenvector, p.sigma, p.dimension, p.sigmaFactor, 2, true, 1.0f, turned, T,
                                   readSwizzle, 1.0f, "0", "1")
                             : CShaderProgramsSwingGaussian::FragmentShaderFunctionFlowFieldGaussianNearestFiltering(
                                   T, swizzle, p.sigma, p.dimension, p.sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged

  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, p.maxTextureVaryings, p.precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(p.precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform " << S::PrecisionQualifier(p.samplerPrecision) << " sampler2D img0;\n"
               << "uniform " << (p.fromStructureTensor ? "mediump" : "lowp") << " sampler2D img1;\n"
               << "uniform vec2 uInvTextureDimensions;\nuniform float uExposure;\n"
               << S::ShaderVaryingTextureDefinitionUniform(1, false, p.maxTextureVaryings);
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, p.maxTextureVaryings);
  CSource& pre = f.PreMain();
  if (gray)
    pre << CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(p.grayType, p.colorSpace, p.nonlinearInput,
                                                                       p.extendedRange, p.illuminant);
  if (p.fromStructureTensor) pre << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  if (p.streamline)
    pre << "\n"
        << CShaderProgramsInlineHelpers::FragmentShaderFunctionACos(1) << "\n"
        << ST::FragmentShaderFunctionReadEigenvector(p.minorEigenvector, p.fromStructureTensor, false, "1", "") << "\n"
        << ST::FragmentShaderFunctionReadNextEigenvector(p.minorEigenvector, 2, true, turned, "1");
  else
    pre << "\n"
        << ST::FragmentShaderFunctionReadEigenvector(p.minorEigenvector, p.fromStructureTensor, p.maxNormScaling, "1",
                                                     "");
  pre << "\n" << filter;

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (!p.streamline)
    main << "    vec2 eigenvector = " << (p.minorEigenvector ? "readMinorEigenvector" : "readMajorEigenvector")
         << "(img1, vTexture0);\n"
         << "    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << swizzle << ";\n";
  for (std::size_t k = 0; k < thetas.size(); ++k) {
    main << "    " << (k == 0 ? T + " v = " : std::string("v += "));
    if (p.swingCount > 0) main << weights[k] << " * ";
    const bool plain = !turned || thetas[k] == 0.0f;
    if (p.streamline) {
      main << "streamlineIntegration(img0, img1, vTexture0, uInvTextureDimensions";
      if (turned) main << ", " << SwingRotationMatrix(thetas[k]);
      main << ");\n";
    } else {
      main << "flowFieldGaussian(img0, vTexture0, uInvTextureDimensions, c0, eigenvector";
      if (!plain) main << " * " << SwingRotationMatrix(thetas[k]);
      main << ");\n";
    }
  }
  main << CShaderProgramsSwingGaussian::SwingExposure(gray, grayExpression, T) << "    "
       << CShaderProgramsTables::FragmentShaderOutput() << " = " << p.outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  slot->Uniform1f("uExposure", 1.0f);
}

void CShaderProgramsSwingFlowFieldGaussian::CreateSwingFlowFieldGaussianLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, int dimension, double sigmaFactor, bool minorEigenvector,
    EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
    bool fromStructureTensor, int swingCount, const CVector2<float>& swingAngles, bool streamline,
    const std::vector<int>& components, const std::string& outputExpression, int maxTextureVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision, bool maxNormScaling) {
  CreateSwingFlowFieldGaussianLICShader(
      slot, {swingSigma,  sigma,          dimension,     sigmaFactor,      minorEigenvector,    grayType,
             colorSpace,  nonlinearInput, extendedRange, illuminant,       fromStructureTensor, swingCount,
             swingAngles, streamline,     components,    outputExpression, maxTextureVaryings,  samplerPrecision,
             precision,   maxNormScaling});
}

}  // namespace QV::Shaders
