#include "shaders/filter/CShaderProgramsSwingGaussian.h"

#include <cmath>

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "math/CMatrix.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/FlowFilterText.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;
namespace F = FlowFilterText;

namespace {

// False after one log line naming the caller when the Gaussian arguments are outside the limits.
bool UsableSwingGaussian(const char* caller, double sigma, int dimension, double sigmaFactor, int smallest) {
  if (dimension < smallest || dimension % 2 == 0) {
    CLog::Format("%s: %d taps is not an odd count of at least %d; nothing written", caller, dimension, smallest);
    return false;
  }
  if (!(sigma >= 0.0) || !(sigmaFactor > 0.0)) {
    CLog::Format("%s: sigma %g with factor %g is no Gaussian (sigma 0 or more, a positive factor); nothing written",
                 caller, sigma, sigmaFactor);
    return false;
  }
  return true;
}

}  // namespace

bool CShaderProgramsSwingGaussian::SwingAngles(int count, const CVector2<float>& angles, double swingSigma,
                                               std::vector<float>& thetas, std::vector<double>& weights) {
  thetas.clear();
  weights.clear();
  if (count < 0) return false;
  if (count == 0) {
    thetas.push_back(angles.x);
    weights.push_back(1.0);
    return true;
  }
  const float step = (angles.y - angles.x) / static_cast<float>(count);
  thetas.push_back(angles.x);
  for (int k = 1; k < count; ++k) thetas.push_back(static_cast<float>(k) * step + angles.x);
  thetas.push_back(angles.y);
  const std::vector<double> distances(thetas.begin(), thetas.end());
  // An unusable sigma leaves one 0 per angle.
  CDiscreteGaussianFilter::Coefficients(swingSigma, 1.0, true, distances, weights);
  if (weights.size() != thetas.size()) weights.assign(thetas.size(), 0.0);
  return true;
}

CVector2<float> CShaderProgramsSwingGaussian::TurnedDirection(const CVector2<float>& direction, float theta) {
  if (theta == 0.0f) return direction;
  QV::Math::CMatrix2<float> turn;
  turn.RotateZ(theta);
  return turn * direction;
}

CSource CShaderProgramsSwingGaussian::FragmentShaderFunctionFlowFieldGaussianNearestFiltering(
    const std::string& type, const std::string& swizzle, double sigma, int dimension, double sigmaFactor,
    const std::string& sampler) {
  static const char kName[] = "flowFieldGaussian";
  if (!UsableSwingGaussian(kName, sigma, dimension, sigmaFactor, 1)) return CSource();
  std::vector<double> k;
  if (!CDiscreteGaussianFilter::Coefficients1D(sigma, dimension, sigmaFactor, 0, -1.0, true, k) ||
      static_cast<int>(k.size()) != dimension) {
    CLog::Format("%s: no Gaussian of %d taps for sigma %g; nothing written", kName, dimension, sigma);
    return CSource();
  }
  const IDevice* device = F::CurrentDevice(kName);
  if (device == nullptr) return CSource();
  const int h = dimension / 2;
  const auto weight = [&k](int i) { return k[static_cast<std::size_t>(i)]; };
  const std::string read = device->FragmentShaderTextureCall(sampler);

  CSource src;
  src << type << " flowFieldGaussian(sampler2D img" << sampler << ", vec2 textureCoordinate, vec2 invTextureDimensions, "
      << type << " c, vec2 eigenvector)\n{\n"
      << "    eigenvector *= invTextureDimensions;\n"
      << "    " << type << " v = c * " << weight(h) << ";\n"
      << "    vec2 tn = textureCoordinate - eigenvector;\n"
      << "    vec2 tp = textureCoordinate + eigenvector;\n"
      << "    " << type << " cn;\n    " << type << " cp;\n";
  for (int j = 1; j <= h; ++j) {
    src << "    cn = " << read << "tn)" << swizzle << ";\n"
        << "    cp = " << read << "tp)" << swizzle << ";\n";
    if (j < h) src << "    tn -= eigenvector;\n    tp += eigenvector;\n";
    src << "    v += (" << weight(h - j) << " * (cn + cp));\n";
  }
  src << "    return v;\n}\n";
  return src;
}

CSource CShaderProgramsSwingGaussian::FragmentShaderFunctionFlowFieldGaussianLinearFiltering(
    const std::string& type, const std::string& swizzle, double sigma, int dimension, double sigmaFactor,
    const std::string& sampler, bool centreArgument, bool& hasCentre) {
  static const char kName[] = "flowFieldGaussian";
  hasCentre = false;
  if (!UsableSwingGaussian(kName, sigma, dimension, sigmaFactor, 3)) return CSource();
  std::vector<double> w;
  std::vector<double> o;
  if (!CDiscreteGaussianFilter::LinearFilteringCoefficients1D(sigma, dimension, sigmaFactor, 0, -1.0, true, w, o) ||
      w.size() < 2 || w.size() != o.size()) {
    CLog::Format("%s: no folded Gaussian of %d taps for sigma %g; nothing written", kName, dimension, sigma);
    return CSource();
  }
  const IDevice* device = F::CurrentDevice(kName);
  if (device == nullptr) return CSource();
  const int n = static_cast<int>(w.size());
  const int h = n / 2;
  hasCentre = n % 2 == 1;
  const bool takesCentre = hasCentre && centreArgument;
  const auto weight = [&w](int i) { return w[static_cast<std::size_t>(i)]; };
  const auto offset = [&o](int i) { return o[static_cast<std::size_t>(i)]; };
  const std::string read = device->FragmentShaderTextureCall(sampler);
  const auto step = [](CSource& src) {
    src << "    tn = textureCoordinate - offset;\n    tp = textureCoordinate + offset;\n";
  };

  CSource src;
  src << type << " flowFieldGaussian(sampler2D img" << sampler << ", vec2 textureCoordinate, vec2 invTextureDimensions";
  if (takesCentre) src << ", " << type << " c";
  src << ", vec2 eigenvector)\n{\n";
  if (hasCentre && !centreArgument) src << "    " << type << " c = " << read << "textureCoordinate)" << swizzle << ";\n";
  src << "    eigenvector *= invTextureDimensions;\n"
      << "    vec2 offset = eigenvector * " << offset(h - 1) << ";\n"
      << "    vec2 tn = textureCoordinate - offset;\n"
      << "    vec2 tp = textureCoordinate + offset;\n"
      << "    " << type << " cn = " << read << "tn)" << swizzle << ";\n"
      << "    " << type << " cp = " << read << "tp)" << swizzle << ";\n";
  if (n >= 4) {
    src << "    offset = eigenvector * " << offset(h - 2) << ";\n";
    step(src);
  }
  src << "    " << type << " v = ";
  if (hasCentre) src << "(" << weight(h) << " * c) + ";
  src << "(" << weight(h - 1) << " * (cn + cp));\n";
  if (n >= 4) {
    for (int k = h - 2; k >= 0; --k) {
      src << "    cn = " << read << "tn)" << swizzle << ";\n"
          << "    cp = " << read << "tp)" << swizzle << ";\n";
      if (k >= 1) {
        src << "    offset = eigenvector * " << offset(k - 1) << ";\n";
        step(src);
      }
      src << "    v += (" << weight(k) << " * (cn + cp));\n";
    }
  }
  src << "    return v;\n}\n";
  return src;
}

CSource CShaderProgramsSwingGaussian::SwingExposure(bool gray, const CSource& grayExpression,
                                                   const std::string& type) {
  CSource text;
  if (gray)
    text << "    float a = " << grayExpression << ";\n    a = pow(a, uExposure);\n";
  else if (type == "float")
    text << "    v = pow(v, uExposure);\n";
  else
    text << "    v = pow(v, " << type << "(uExposure));\n";
  return text;
}

void CShaderProgramsSwingGaussian::CreateSwingGaussianLICShader(IShaderProgram*& slot,
                                                                const sSwingGaussianLICShader& p) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateSwingGaussianLICShader";
  F::sSwingColour c;
  if (!F::ReadSwingColour(kName, p, c)) return;
  const CSource filter = FragmentShaderFunctionFlowFieldGaussianNearestFiltering(c.type, c.readSwizzle, p.sigma,
                                                                                 p.dimension, p.sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << S::Sampler2DUniform(p.output.samplerPrecision, 0);
  F::OpenSwingProgram(kName, uniforms, p.output.maxTextureVaryings, p.output.precision, vertex, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << c.gray.functions << "\n" << filter;

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << "    " << c.type << " c0 = " << R::TextureCall(0) << "vTexture0)" << c.readSwizzle << ";\n";
  F::WriteSwingSum(main, c.type, p.swingCount > 0, c.weights, c.thetas.size(), [&](std::size_t k) {
    const CVector2<float> d = TurnedDirection(p.direction, c.thetas[k]);
    main << "flowFieldGaussian(img0, vTexture0, uInvTextureDimensions, c0, vec2(" << d.x << ", " << d.y << "));\n";
  });
  main << F::SwingEnd(c.gray.used, c.gray.expression, c.type, p.output.outputExpression);
  F::StoreSwingProgram(slot, vertex, fragment, kName, false);
}

void CShaderProgramsSwingGaussian::CreateSwingGaussianLICShader(
    IShaderProgram*& slot, double swingSigma, double sigma, int dimension, double sigmaFactor,
    const CVector2<float>& direction, EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput,
    bool extendedRange, EIlluminant illuminant, int swingCount, const CVector2<float>& swingAngles,
    const std::vector<int>& components, const std::string& outputExpression, int maxTextureVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  CreateSwingGaussianLICShader(slot, {swingSigma, sigma, dimension, sigmaFactor, direction,
                                      {grayType, colorSpace, nonlinearInput, extendedRange, illuminant}, swingCount,
                                      swingAngles,
                                      {components, outputExpression, maxTextureVaryings, samplerPrecision, precision}});
}

}  // namespace QV::Shaders
