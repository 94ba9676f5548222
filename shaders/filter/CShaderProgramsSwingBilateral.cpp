#include "shaders/filter/CShaderProgramsSwingBilateral.h"

#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/filter/CShaderProgramsBilateral.h"
#include "shaders/filter/CShaderProgramsSwingGaussian.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;
using S = CShaderProgramsScaffolding;
using R = CShaderProgramsTextureReads;

void CShaderProgramsSwingBilateral::CreateSwingBilateralLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension, double sigmaFactor,
    const CVector2<float>& direction, int swingCount, const CVector2<float>& swingAngles,
    const std::vector<int>& components, const std::string& outputExpression, int maxTextureVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateSwingBilateralLICShader";
  std::string T;
  std::string swizzle;
  std::string readSwizzle;
  R::Components(components, true, false, T, swizzle, readSwizzle);
  if (T.empty()) {
    CLog::Format("%s: the channel list selects no channel 0 to 3; no program", kName);
    return;
  }
  std::vector<float> thetas;
  std::vector<double> weights;
  if (!CShaderProgramsSwingGaussian::SwingAngles(swingCount, swingAngles, swingSigma, thetas, weights)) {
    CLog::Format("%s: a swing of %d intervals is not 0 or more; no program", kName, swingCount);
    return;
  }
  const bool swing = swingCount != 0;
  const CSource filter = CShaderProgramsBilateral::FragmentShaderFunctionFlowFieldBilateral(
      swing, T, readSwizzle, sigma, rangeSigma, dimension, sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged

  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform " << S::PrecisionQualifier(samplerPrecision) << " sampler2D img0;\n"
               << "uniform vec2 uInvTextureDimensions;\nuniform float uExposure;\n"
               << S::ShaderVaryingTextureDefinitionUniform(1, false, maxTextureVaryings);
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, maxTextureVaryings);
  f.PreMain() << "\n" << filter;

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << "    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n";
  const auto call = [&](std::size_t k) {
    const CVector2<float> d = CShaderProgramsSwingGaussian::TurnedDirection(direction, thetas[k]);
    main << "flowFieldBilateral(img0, c0, vTexture0, uInvTextureDimensions, vec2(" << d.x << ", " << d.y << ")";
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
  main << CShaderProgramsSwingGaussian::SwingExposure(false, CSource(), T) << "    "
       << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  slot->Uniform1f("uExposure", 1.0f);
}

}  // namespace QV::Shaders
