#include "shaders/filter/FlowFilterText.h"

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/filter/CShaderProgramsSwingGaussian.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"

namespace QV::Shaders::FlowFilterText {

using QV::Graphics::IDevice;
using ST = CShaderProgramsStructureTensor;

const IDevice* CurrentDevice(const char* caller) {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) CLog::Format("%s: no device is current on this thread; nothing written", caller);
  return device;
}

bool BilateralKernel(const char* caller, double sigma, double rangeSigma, int dimension, double sigmaFactor,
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
  if (!QV::Math::CDiscreteGaussianFilter::Coefficients1D(sigma, dimension, sigmaFactor, 0, -1.0, true, kernel) ||
      static_cast<int>(kernel.size()) != dimension) {
    CLog::Format("%s: no Gaussian of %d taps for sigma %g; nothing written", caller, dimension, sigma);
    return false;
  }
  return true;
}

CSource RangeDeclarations(const std::string& type, double invTwoSigmaRSquared) {
  CSource text;
  text << "    " << type << " difference;\n    float lengthSquared;\n    float weight0;\n    float weight1;\n"
       << "    const float invTwoSigmaRSquared = " << invTwoSigmaRSquared << ";\n";
  return text;
}

CSource RangeWeight(int index, double w, const std::string& sample, const std::string& centre) {
  CSource text;
  text << "    difference = " << sample << " - " << centre << ";\n"
       << "    lengthSquared = dot(difference, difference);\n"
       << "    weight" << index << " = " << w << " * exp2(-lengthSquared * invTwoSigmaRSquared);\n";
  return text;
}

CSource AccumulatorParameters(const IDevice& device, const std::string& type) {
  CSource text;
  text << ", float coefficient, " << device.ShaderInOutFunctionDefinition("float", "totalWeight") << ", "
       << device.ShaderInOutFunctionDefinition(type, "totalWeightedV");
  return text;
}

CSource BilateralOpening(const std::string& type, double centreWeight) {
  CSource text;
  text << ")\n{\n"
       << "    eigenvector *= invTextureDimensions;\n"
       << "    " << type << " v = c * " << centreWeight << ";\n"
       << "    float weight = " << centreWeight << ";\n"
       << "    vec2 tn = textureCoordinate - eigenvector;\n"
       << "    vec2 tp = textureCoordinate + eigenvector;\n";
  return text;
}

CSource AccumulatorEnd() {
  CSource text;
  text << "    totalWeight += (coefficient * weight);\n    totalWeightedV += (coefficient * v);\n}\n";
  return text;
}

CSource FlowSampler(bool fromStructureTensor, const std::string& unit) {
  CSource text;
  text << "uniform " << (fromStructureTensor ? "mediump" : "lowp") << " sampler2D img" << unit << ";\n";
  return text;
}

namespace {

CSource TensorFunction(bool fromStructureTensor) {
  CSource text;
  if (fromStructureTensor) text << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  return text;
}

}  // namespace

CSource ReadFlowFunctions(bool minorEigenvector, bool fromStructureTensor, bool maxNormScaling,
                          const std::string& unit) {
  CSource text = TensorFunction(fromStructureTensor);
  text << "\n"
       << ST::FragmentShaderFunctionReadEigenvector(minorEigenvector, fromStructureTensor, maxNormScaling, unit, "");
  return text;
}

CSource StreamlineFlowFunctions(bool minorEigenvector, bool fromStructureTensor, bool turned,
                                const std::string& unit) {
  CSource text = TensorFunction(fromStructureTensor);
  text << "\n"
       << CShaderProgramsInlineHelpers::FragmentShaderFunctionACos(1) << "\n"
       << ST::FragmentShaderFunctionReadEigenvector(minorEigenvector, fromStructureTensor, false, unit, "") << "\n"
       << ST::FragmentShaderFunctionReadNextEigenvector(minorEigenvector, 2, true, turned, unit);
  return text;
}

std::string EigenvectorLine(bool minorEigenvector, const std::string& unit) {
  return std::string("    vec2 eigenvector = ") + (minorEigenvector ? "readMinorEigenvector" : "readMajorEigenvector") +
         "(img" + unit + ", vTexture0);\n";
}

bool GrayAlpha(const char* generator, const std::string& swizzle, const sGrayConversion& conversion,
               bool firstFiveOnly, sGrayAlpha& gray) {
  const sGrayConversion& c = conversion;
  gray = sGrayAlpha();
  if (swizzle != ".rgb" || c.grayType == EGrayType::None) return true;
  gray.used = true;
  gray.expression = CShaderProgramsGray::FragmentShaderFunctionGray(c.grayType, c.colorSpace, c.illuminant, "v.rgb");
  if (gray.expression.Text().empty() || (firstFiveOnly && static_cast<int>(c.grayType) > 4)) {
    CLog::Format("%s: grey type %d has no grey value here; no program", generator, static_cast<int>(c.grayType));
    return false;
  }
  gray.functions = CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(c.grayType, c.colorSpace,
                                                                               c.nonlinearInput, c.extendedRange,
                                                                               c.illuminant);
  return true;
}

bool SwingAngles(const char* generator, int count, const QV::Math::CVector2<float>& angles, double swingSigma,
                 std::vector<float>& thetas, std::vector<double>& weights) {
  if (CShaderProgramsSwingGaussian::SwingAngles(count, angles, swingSigma, thetas, weights)) return true;
  CLog::Format("%s: a swing of %d intervals is not 0 or more; no program", generator, count);
  return false;
}

void WriteSwingSum(CSource& main, const std::string& type, bool weighted, const std::vector<double>& weights,
                   std::size_t count, const std::function<void(std::size_t)>& call) {
  for (std::size_t k = 0; k < count; ++k) {
    main << "    " << (k == 0 ? type + " v = " : std::string("v += "));
    if (weighted) main << weights[k] << " * ";
    call(k);
  }
}

void WriteSwingAccumulation(CSource& main, const std::string& type, bool swing, std::size_t count,
                            const std::function<void(std::size_t)>& call) {
  if (!swing) {
    main << "    " << type << " v = ";
    call(0);
    return;
  }
  main << "    " << type << " v = " << (type == "float" ? std::string("0.0") : type + "(0.0)") << ";\n"
       << "    float weight = 0.0;\n";
  for (std::size_t k = 0; k < count; ++k) {
    main << "    ";
    call(k);
  }
  main << "    float invWeight = 1.0 / weight;\n    v *= invWeight;\n";
}

CSource BilateralSamplers(EShaderPrecision imagePrecision, EShaderPrecision guidePrecision, bool joint) {
  CSource text;
  text << S::Sampler2DUniform(imagePrecision, 0);
  if (joint) text << S::Sampler2DUniform(guidePrecision, 1);
  return text;
}

CSource CentreReads(const sSwingChannels& channels, const std::string& swizzle, bool joint) {
  CSource text;
  text << "    " << channels.type << " c0 = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0)" << swizzle
       << ";\n";
  if (joint)
    text << "    " << channels.guide.type << " c0Range = " << CShaderProgramsTextureReads::TextureCall(1) << "vTexture0)"
         << channels.guide.readSwizzle << ";\n";
  return text;
}

void OpenSwingProgram(const char* generator, const CSource& samplers, int maxTextureVaryings,
                      EShaderPrecision precision, CShaderSource& vertex, CShaderSource& fragment) {
  CSource uniforms = samplers;
  uniforms << "uniform vec2 uInvTextureDimensions;\nuniform float uExposure;\n";
  OneCoordinatePass::Open(generator, uniforms, false, maxTextureVaryings, precision, vertex, fragment);
}

CSource SwingEnd(bool gray, const CSource& grayExpression, const std::string& type,
                 const std::string& outputExpression) {
  CSource text;
  text << CShaderProgramsSwingGaussian::SwingExposure(gray, grayExpression, type) << "    "
       << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";
  return text;
}

bool StoreSwingProgram(IShaderProgram*& slot, const CShaderSource& vertex, const CShaderSource& fragment,
                       const char* generator, bool guide) {
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, generator)) return false;
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  if (guide) slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::LinearTemplate());
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
  slot->Uniform1f("uExposure", 1.0f);
  return true;
}

}  // namespace QV::Shaders::FlowFilterText
