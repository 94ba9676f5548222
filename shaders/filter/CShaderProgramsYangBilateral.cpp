#include "shaders/filter/CShaderProgramsYangBilateral.h"

#include <cmath>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

namespace {

bool ValidChannel(const char* name, int channel) {
  if (channel >= 0 && channel <= 3) return true;
  CLog::Format("%s: channel %d is not 0 to 3; no program", name, channel);
  return false;
}

}  // namespace

void CShaderProgramsYangBilateral::CreateYangJShader(IShaderProgram*& slot, double sigma, float rangeSigma,
                                                     EBilateralSpatialFilterShape spatialShape,
                                                     EBilateralRangeFilterShape rangeShape, int dimension,
                                                     double sigmaFactor, int channel,
                                                     const std::string& outputExpression, bool vertical,
                                                     int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateYangJShader";
  if (!ValidChannel(kName, channel)) return;
  if (dimension != -1 && (dimension < 1 || dimension % 2 == 0)) {
    CLog::Format("%s: dimension %d is neither odd nor -1; no program", kName, dimension);
    return;
  }
  if (!(rangeSigma > 0.0f) || !std::isfinite(rangeSigma)) {
    CLog::Format("%s: range sigma %g is not positive; no program", kName, static_cast<double>(rangeSigma));
    return;
  }
  if (maxTextureVaryings < 2) {
    CLog::Format("%s: %d texture varyings, 2 needed; no program", kName, maxTextureVaryings);
    return;
  }
  const QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kName);
    return;
  }
  const int D = dimension == -1 ? QV::Math::CDiscreteGaussianFilter::Dimension(sigma, sigmaFactor, 3) : dimension;
  const int r = D / 2;
  const int E = maxTextureVaryings & ~1;
  const int L = std::min(D, E);
  const int P = (L % 2 == 1) ? L : L - 1;
  const bool gaussian = spatialShape == EBilateralSpatialFilterShape::Gaussian;
  std::vector<double> g;
  if (gaussian && (!QV::Math::CDiscreteGaussianFilter::Coefficients1D(sigma, D, sigmaFactor, 0, -1.0, true, g) ||
                   static_cast<int>(g.size()) != D)) {
    CLog::Format("%s: no Gaussian of %d taps for sigma %g; no program", kName, D, sigma);
    return;
  }
  CSource range;
  if (rangeShape == EBilateralRangeFilterShape::Gaussian) {
    const double s = 1.0 / (2.0 * static_cast<double>(rangeSigma) * static_cast<double>(rangeSigma) * std::log(2.0));
    range << "exp2(-dot(difference, difference) * " << s << ")";
  } else {
    const float width = static_cast<float>(QV::Math::CDiscreteTentFilter::DimensionFromGaussianFilter(rangeSigma, 1.0));
    range << "max(0.0, 1.0 - abs(difference * " << 1.0f / (0.5f * width) << "))";
  }

  CShaderSource vertex;
  CShaderSource fragment;
  R::SeparablePassVertexStage(D, vertical, E, precision, vertex);

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform mediump sampler2D img0;\nuniform float uK;\n";
  if (D > E) f.Uniforms() << "uniform float uInvTextureDimension;\n";
  f.In() << S::ShaderVaryingTextureDefinition(D, true, true, E);
  f.PreMain() << "\nvoid bilateralFilter(float c, float k, " << (gaussian ? "float gaussianCoefficient, " : "")
              << device->ShaderInOutFunctionDefinition("float", "totalWeight") << ", "
              << device->ShaderInOutFunctionDefinition("float", "v") << ")\n{\n"
              << "    float difference = c - k;\n"
              << "    float weight = " << (gaussian ? "gaussianCoefficient * " : "") << range << ";\n"
              << "    totalWeight += weight;\n    v += weight * c;\n}\n";

  static const char* const kSwizzles[4] = {".r", ".g", ".b", ".a"};
  const std::string swizzle = kSwizzles[channel];
  const std::string read = R::TextureCall(0);
  const auto call = [&](const std::string& at, int distance) {
    CSource line;
    line << "    bilateralFilter(" << read << at << ")" << swizzle << ", uK, ";
    if (gaussian) line << g[static_cast<std::size_t>(r - distance)] << ", ";
    line << "totalWeight, v);\n";
    return line;
  };
  const std::string axis = vertical ? "y" : "x";
  const auto along = [&](const std::string& k) { return vertical ? "vec2(0.0, " + k + ")" : "vec2(" + k + ", 0.0)"; };
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float c0 = " << read << "vTexture0)" << swizzle << ";\n"
       << "    float totalWeight = 0.0;\n    float v = float(0.0);\n";
  main << "    bilateralFilter(c0, uK, ";
  if (gaussian) main << g[static_cast<std::size_t>(r)] << ", ";
  main << "totalWeight, v);\n";
  for (int i = 1; i < P; i += 2) {
    const int distance = (i + 1) / 2;
    main << call("vTexture" + std::to_string(i), distance) << call("vTexture" + std::to_string(i + 1), distance);
  }
  if (D > E) {
    int distance = (P + 1) / 2;
    main << call("vTexture" + std::to_string(P), distance) << "    float k = vTexture0." << axis << " - vTexture" << P
         << "." << axis << ";\n"
         << call("vTexture0 + " + along("k"), distance);
    for (int read = E + 1; read < D; read += 2) {
      ++distance;
      main << "    k += uInvTextureDimension;\n"
           << call("vTexture0 + " + along("-k"), distance) << call("vTexture0 + " + along("k"), distance);
    }
  }
  main << "    if (totalWeight > 0.0)\n    {\n        float invTotalWeight = 1.0 / totalWeight;\n"
       << "        v *= invTotalWeight;\n    }\n    else\n    {\n        v = c0;\n    }\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uK", 0.0f);
  slot->Uniform1f("uInvTextureDimension", 0.0f);
}

void CShaderProgramsYangBilateral::CreateYangCombineJShader(IShaderProgram*& slot, int channel,
                                                            const std::string& outputExpression, int /*unused*/,
                                                            EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateYangCombineJShader";
  if (!ValidChannel(kName, channel)) return;
  static const char* const kSwizzles[4] = {".r", ".g", ".b", ".a"};
  const std::string swizzle = kSwizzles[channel];
  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader5(precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform mediump sampler2D img0;\nuniform mediump sampler2D img1;\nuniform mediump sampler2D img2;\n"
               << "uniform vec2 uK;\n";
  f.In() << CShaderProgramsTables::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  f.Main() << "\nvoid main()\n{\n"
           << "    float c0 = " << R::TextureCall(0) << "vTexture0)" << swizzle << ";\n"
           << "    float j0 = " << R::TextureCall(1) << "vTexture0)" << swizzle << ";\n"
           << "    float j1 = " << R::TextureCall(2) << "vTexture0)" << swizzle << ";\n"
           << "    float a = (c0 - uK.x) * uK.y;\n"
           << "    float v = mix(j0, j1, a);\n"
           << "    a = ((0.0 <= a) && (a <= 1.0)) ? 1.0 : 0.0;\n"
           << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->UniformMatrix4f("uModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
  slot->Uniform2f("uK", QV::Math::CVector2<float>(0.0f, 1.0f));
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
  slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::LinearTemplate());
  slot->RequiredSamplerTextureTemplate("img2", CRenderBasicPasses::LinearTemplate());
  using Source = QV::Graphics::EBlendFunctionSeparateSource;
  using Destination = QV::Graphics::EBlendFunctionSeparateDestination;
  auto blending =
      QV::Graphics::sBlending::Added(Source::SrcAlpha, Destination::OneMinusSrcAlpha, Source::One, Destination::One);
  blending.colorMask.Set({0}, true);
  slot->Blending(blending);
}

void CShaderProgramsYangBilateral::CreateYangBilateralShaders(IShaderProgram*& verticalSlot,
                                                              IShaderProgram*& horizontalSlot,
                                                              IShaderProgram*& combineSlot,
                                                              const sYangBilateralShaders& p) {
  CreateYangJShader(verticalSlot, p.sigma, p.rangeSigma, p.spatialShape, p.rangeShape, p.dimension, p.sigmaFactor,
                    p.channel, p.verticalExpression, true, p.maxTextureVaryings, p.precision);
  CreateYangJShader(horizontalSlot, p.sigma, p.rangeSigma, p.spatialShape, p.rangeShape, p.dimension, p.sigmaFactor,
                    p.channel, p.horizontalExpression, false, p.maxTextureVaryings, p.precision);
  CreateYangCombineJShader(combineSlot, p.channel, p.combineExpression, p.maxTextureVaryings, p.precision);
}

void CShaderProgramsYangBilateral::CreateYangBilateralShaders(
    IShaderProgram*& verticalSlot, IShaderProgram*& horizontalSlot, IShaderProgram*& combineSlot, double sigma,
    float rangeSigma, EBilateralSpatialFilterShape spatialShape, EBilateralRangeFilterShape rangeShape, int dimension,
    double sigmaFactor, int channel, const std::string& verticalExpression, const std::string& horizontalExpression,
    const std::string& combineExpression, int maxTextureVaryings, EShaderPrecision precision) {
  CreateYangBilateralShaders(
      verticalSlot, horizontalSlot, combineSlot,
      {sigma, rangeSigma, spatialShape, rangeShape, dimension, sigmaFactor, channel, verticalExpression,
       horizontalExpression, combineExpression, maxTextureVaryings, precision});
}

}  // namespace QV::Shaders
