#include "shaders/filter/CShaderProgramsSwingFlowFieldGaussian.h"

#include "math/CMatrix.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/CShaderProgramsSwingGaussian.h"
#include "shaders/filter/FlowFilterText.h"
#include "shaders/flowfield/CShaderProgramsStreamlineIntegration.h"

namespace QV::Shaders {

namespace F = FlowFilterText;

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
  F::sSwingColour c;
  if (!F::ReadSwingColour(kName, p, c)) return;
  // A NaN first angle counts as turned.
  const bool turned = p.swingCount != 0 || !(p.swingAngles.x == 0.0f);
  const CSource filter = p.streamline
                             ? CShaderProgramsStreamlineIntegration::FragmentShaderFunctionStreamlineIntegration(
                                   p.minorEigenvector, p.sigma, p.dimension, p.sigmaFactor, 2, true, 1.0f, turned,
                                   c.type, c.readSwizzle, 1.0f, "0", "1")
                             : CShaderProgramsSwingGaussian::FragmentShaderFunctionFlowFieldGaussianNearestFiltering(
                                   c.type, c.swizzle, p.sigma, p.dimension, p.sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged

  CShaderSource vertex;
  CShaderSource fragment;
  CSource samplers;
  samplers << S::Sampler2DUniform(p.output.samplerPrecision, 0) << F::FlowSampler(p.fromStructureTensor, "1");
  F::OpenSwingProgram(kName, samplers, p.output.maxTextureVaryings, p.output.precision, vertex, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << c.gray.functions
              << (p.streamline ? F::StreamlineFlowFunctions(p.minorEigenvector, p.fromStructureTensor, turned, "1")
                               : F::ReadFlowFunctions(p.minorEigenvector, p.fromStructureTensor, p.maxNormScaling, "1"))
              << "\n"
              << filter;

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (!p.streamline)
    main << F::EigenvectorLine(p.minorEigenvector, "1") << "    " << c.type << " c0 = " << R::TextureCall(0)
         << "vTexture0)" << c.swizzle << ";\n";
  F::WriteSwingSum(main, c.type, p.swingCount > 0, c.weights, c.thetas.size(), [&](std::size_t k) {
    if (p.streamline) {
      main << "streamlineIntegration(img0, img1, vTexture0, uInvTextureDimensions";
      if (turned) main << ", " << SwingRotationMatrix(c.thetas[k]);
    } else {
      main << "flowFieldGaussian(img0, vTexture0, uInvTextureDimensions, c0, eigenvector";
      if (turned && c.thetas[k] != 0.0f) main << " * " << SwingRotationMatrix(c.thetas[k]);
    }
    main << ");\n";
  });
  main << F::SwingEnd(c.gray.used, c.gray.expression, c.type, p.output.outputExpression);
  F::StoreSwingProgram(slot, vertex, fragment, kName, false);
}

void CShaderProgramsSwingFlowFieldGaussian::CreateSwingFlowFieldGaussianLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, int dimension, double sigmaFactor, bool minorEigenvector,
    EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
    bool fromStructureTensor, int swingCount, const CVector2<float>& swingAngles, bool streamline,
    const std::vector<int>& components, const std::string& outputExpression, int maxTextureVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision, bool maxNormScaling) {
  CreateSwingFlowFieldGaussianLICShader(
      slot, {swingSigma, sigma, dimension, sigmaFactor, minorEigenvector,
             {grayType, colorSpace, nonlinearInput, extendedRange, illuminant}, fromStructureTensor, swingCount,
             swingAngles, streamline, {components, outputExpression, maxTextureVaryings, samplerPrecision, precision},
             maxNormScaling});
}

}  // namespace QV::Shaders
