#include "shaders/flowfield/CShaderProgramsStreamlineIntegration.h"

#include <cmath>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "math/CConstants.h"
#include "math/CFilter.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IDevice;

namespace {

using EWeighting = sStreamlineIntegration::EWeighting;

const char* FunctionName(EWeighting weighting) {
  switch (weighting) {
    case EWeighting::Bilateral:
      return "bilateralStreamlineIntegration";
    case EWeighting::Joint:
      return "jointBilateralStreamlineIntegration";
    default:
      return "streamlineIntegration";
  }
}

class CWriter {
public:
  CWriter(const sStreamlineIntegration& s, const IDevice& device)
      : m_s(s),
        m_imageCall(device.FragmentShaderTextureCall(s.imageIndex)),
        m_guideCall(device.FragmentShaderTextureCall(s.guideIndex)),
        m_kind(s.minor ? "in" : "aj") {}

  std::string Read(const std::string& coordinate) const { return m_imageCall + coordinate + ")" + m_s.partSwizzle; }
  std::string GuideRead(const std::string& coordinate) const {
    return m_guideCall + coordinate + ")" + m_s.guidePartSwizzle;
  }
  std::string EigenvectorRead() const {
    return "readM" + m_kind + "orEigenvector(img" + m_s.eigenvectorIndex + ", textureCoordinate0)" +
           (m_s.matrix ? " * matrixForEigenvector" : "");
  }
  // The next-eigenvector function takes the texel size exactly when it was generated for an order other
  // than 1 (the midpoint step), so the call follows the same rule.
  std::string NextRead(const std::string& coordinate, const std::string& previous) const {
    return "readNextM" + m_kind + "orEigenvector(img" + m_s.eigenvectorIndex + ", " + coordinate +
           (m_s.order != 1 ? ", invTextureDimensions, " : ", ") + previous + (m_s.adaptive ? ", cosTheta" : "") +
           (m_s.matrix ? ", matrixForEigenvector" : "") + ")";
  }
  bool Bilateral() const { return m_s.weighting != EWeighting::Plain; }
  bool Joint() const { return m_s.weighting == EWeighting::Joint; }
  const std::string& RangeType() const { return Joint() ? m_s.guideType : m_s.type; }

  void Header(CSource& src) const {
    src << m_s.type << " " << FunctionName(m_s.weighting) << "(sampler2D img" << m_s.imageIndex;
    if (Joint()) src << ", sampler2D img" << m_s.guideIndex;
    src << ", sampler2D img" << m_s.eigenvectorIndex << ", vec2 textureCoordinate0, vec2 invTextureDimensions";
    if (m_s.matrix) src << ", mat2 matrixForEigenvector";
    src << ")\n{\n";
  }
  void StepScale(CSource& src) const {
    if (m_s.stepScale != 1.0f) src << "    invTextureDimensions *= " << m_s.stepScale << ";\n";
  }
  void RangeConstant(CSource& src) const {
    const double r = m_s.rangeSigma;
    src << "    const float invTwoSigmaRSquared = " << static_cast<float>(1.0 / (2.0 * r * r * 0.69314718055994495))
        << ";\n";
  }
  // The range weight's difference for the sample in `sample` at `coordinate`.
  std::string Difference(const std::string& sample, const std::string& coordinate) const {
    return Joint() ? GuideRead(coordinate) + " - uRange" : sample + " - uRange";
  }

  CSource Adaptive() const {
    const int half = m_s.size / 2;
    const float h = static_cast<float>(half);
    const float a = static_cast<float>(half) / static_cast<float>(QV::Math::CConstants::PI);
    const float numerator = -0.721347511f * (m_s.sigmaScale * m_s.sigmaScale);
    const float denominator = static_cast<float>(m_s.sigma * m_s.sigma * m_s.sigmaFactor * m_s.sigmaFactor);
    const float c = numerator / denominator;

    CSource src;
    Header(src);
    StepScale(src);
    src << "    " << m_s.type << " u = " << Read("textureCoordinate0") << ";\n";
    if (Bilateral()) {
      if (Joint())
        src << "    " << RangeType() << " uRange = " << GuideRead("textureCoordinate0") << ";\n";
      else
        src << "    " << RangeType() << " uRange = u;\n";
      RangeConstant(src);
      src << "    " << RangeType() << " difference;\n"
          << "    float lengthSquared;\n"
          << "    " << m_s.type << " uTemp;\n"
          << "    " << RangeType() << " uRangeTemp;\n";
    }
    src << "    float weight = 1.0;\n"
        << "    float totalWeight = weight;\n"
        << "    vec2 eigenvector = " << EigenvectorRead() << ";\n"
        << "    vec2 nextEigenvector = eigenvector;\n"
        << "    vec2 textureCoordinate = textureCoordinate0;\n"
        << "    for (float i = 0.0; i < 2.0; ++i)\n"
        << "    {\n"
        << "        float d = 0.0;\n"
        << "        for (float j = 0.0; j < " << h << "; j += 1.0)\n"
        << "        {\n"
        << "            float cosTheta;\n"
        << "            if (j > 0.0)\n"
        << "                nextEigenvector = " << NextRead("textureCoordinate", "nextEigenvector") << ";\n"
        << "            else\n"
        << "                cosTheta = 1.0;\n"
        << "            textureCoordinate += (nextEigenvector * invTextureDimensions);\n"
        << "            d += max(" << m_s.stepScale << ", " << a << " * acosine(cosTheta));\n"
        << "            if (d >= " << h << ")\n"
        << "                break;\n";
    if (Bilateral()) {
      src << "            uTemp = " << Read("textureCoordinate") << ";\n"
          << "            uRangeTemp = " << (Joint() ? GuideRead("textureCoordinate") : std::string("uTemp")) << ";\n"
          << "            difference = uRangeTemp - uRange;\n"
          << "            lengthSquared = dot(difference, difference);\n"
          << "            weight = exp2(" << c << " * d * d) * exp2(-lengthSquared * invTwoSigmaRSquared);\n"
          << "            totalWeight += weight;\n"
          << "            u += (weight * uTemp);\n";
    } else {
      src << "            weight = exp2(" << c << " * d * d);\n"
          << "            totalWeight += weight;\n"
          << "            u += (weight * " << Read("textureCoordinate") << ");\n";
    }
    src << "        }\n"
        << "        nextEigenvector = -eigenvector;\n"
        << "        textureCoordinate = textureCoordinate0;\n"
        << "    }\n"
        << "    totalWeight = 1.0 / totalWeight;\n"
        << "    u *= totalWeight;\n"
        << "    return u;\n}\n";
    return src;
  }

  // One sample of the unrolled walk with coefficient k, read at textureCoordinate; the next eigenvector is
  // read from `previous` at `coordinate` between the sample and its weight (none when next is false).
  void UnrolledSample(CSource& src, double k, bool next, const std::string& coordinate,
                      const std::string& previous) const {
    src << "    c0 = " << Read("textureCoordinate") << ";\n";
    if (next) src << "    nextEigenvector = " << NextRead(coordinate, previous) << ";\n";
    if (Bilateral()) {
      src << "    difference = " << Difference("c0", "textureCoordinate") << ";\n"
          << "    lengthSquared = dot(difference, difference);\n"
          << "    weight = " << k << " * exp2(-lengthSquared * invTwoSigmaRSquared);\n"
          << "    totalWeight += weight;\n"
          << "    u += c0 * weight;\n";
    } else {
      src << "    u += c0 * " << k << ";\n";
    }
  }

  CSource Unrolled(const std::vector<double>& k) const {
    const int half = m_s.size / 2;
    CSource src;
    Header(src);
    src << "    " << m_s.type << " c0 = " << Read("textureCoordinate0") << ";\n";
    if (half == 0) {
      // One tap: no walk, the centre sample as it is.
      src << "    " << m_s.type << " u = c0;\n    return u;\n}\n";
      return src;
    }
    if (Bilateral()) {
      if (Joint())
        src << "    " << RangeType() << " uRange = " << GuideRead("textureCoordinate0") << ";\n";
      else
        src << "    " << RangeType() << " uRange = c0;\n";
    }
    src << "    vec2 eigenvector = " << EigenvectorRead() << ";\n"
        << "    vec2 nextEigenvector = " << NextRead("textureCoordinate0", "eigenvector") << ";\n";
    if (Bilateral()) {
      src << "    float weight = " << k[half] << ";\n"
          << "    float totalWeight = weight;\n"
          << "    " << m_s.type << " u = c0 * weight;\n";
      RangeConstant(src);
      src << "    " << RangeType() << " difference;\n"
          << "    float lengthSquared;\n";
    } else {
      src << "    " << m_s.type << " u = c0 * " << k[half] << ";\n";
    }
    // After the first midpoint read, which uses the unscaled texel size.
    StepScale(src);
    src << "    vec2 textureCoordinate = textureCoordinate0 + (nextEigenvector * invTextureDimensions);\n";
    const auto walk = [&] {
      for (int i = half - 1; i >= 1; --i) {
        UnrolledSample(src, k[i], true, "textureCoordinate", "nextEigenvector");
        src << "    textureCoordinate += (nextEigenvector * invTextureDimensions);\n";
      }
    };
    walk();
    UnrolledSample(src, k[0], true, "textureCoordinate0", "-eigenvector");
    src << "    textureCoordinate = textureCoordinate0 + (nextEigenvector * invTextureDimensions);\n";
    walk();
    UnrolledSample(src, k[0], false, "", "");
    if (Bilateral()) src << "    totalWeight = 1.0 / totalWeight;\n    u *= totalWeight;\n";
    src << "    return u;\n}\n";
    return src;
  }

private:
  const sStreamlineIntegration& m_s;
  std::string m_imageCall;
  std::string m_guideCall;
  std::string m_kind;
};

CSource Generate(const sStreamlineIntegration& s) {
  const char* name = FunctionName(s.weighting);
  if (s.size < 1 || s.size % 2 == 0) {
    CLog::Format("CShaderPrograms: %s of %d taps: the size must be a positive odd number; no text", name, s.size);
    return CSource();
  }
  if (s.weighting != EWeighting::Plain && !(s.rangeSigma > 0.0 && std::isfinite(s.rangeSigma))) {
    CLog::Format("CShaderPrograms: %s: the range sigma must be positive; no text", name);
    return CSource();
  }
  const double spatial = s.sigma * s.sigmaFactor;
  if (s.adaptive && s.size > 1 && !(spatial != 0.0 && std::isfinite(spatial))) {
    CLog::Format("CShaderPrograms: %s: the adaptive form needs a sigma that is not zero; no text", name);
    return CSource();
  }
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("CShaderPrograms: %s: no current device; no text", name);
    return CSource();
  }
  const CWriter writer(s, *device);
  if (s.adaptive) return writer.Adaptive();
  std::vector<double> k;
  if (!QV::Math::CDiscreteGaussianFilter::Coefficients1D(s.sigma, s.size, s.sigmaScale * s.sigmaFactor, 0, -1.0, true,
                                                         k) ||
      static_cast<int>(k.size()) != s.size) {
    CLog::Format("CShaderPrograms: %s: no kernel of %d taps; no text", name, s.size);
    return CSource();
  }
  return writer.Unrolled(k);
}

}  // namespace

CSource CShaderProgramsStreamlineIntegration::FragmentShaderFunctionStreamlineIntegration(
    const sStreamlineIntegration& arguments) {
  return Generate(arguments);
}

CSource CShaderProgramsStreamlineIntegration::FragmentShaderFunctionStreamlineIntegration(
    bool minor, double sigma, int size, double sigmaFactor, int order, bool adaptive, float stepScale, bool matrix,
    const std::string& type, const std::string& partSwizzle, float sigmaScale, const std::string& imageIndex,
    const std::string& eigenvectorIndex) {
  return Generate({.weighting = EWeighting::Plain, .minor = minor, .sigma = sigma, .rangeSigma = 1.0, .size = size,
                   .sigmaFactor = sigmaFactor, .order = order, .adaptive = adaptive, .stepScale = stepScale,
                   .matrix = matrix, .type = type, .partSwizzle = partSwizzle, .guideType = {},
                   .guidePartSwizzle = {}, .sigmaScale = sigmaScale, .imageIndex = imageIndex, .guideIndex = {},
                   .eigenvectorIndex = eigenvectorIndex});
}

CSource CShaderProgramsStreamlineIntegration::FragmentShaderFunctionBilateralStreamlineIntegration(
    bool minor, double sigma, double rangeSigma, int size, double sigmaFactor, int order, bool adaptive,
    float stepScale, bool matrix, const std::string& type, const std::string& partSwizzle, float sigmaScale,
    const std::string& imageIndex, const std::string& eigenvectorIndex) {
  return Generate({.weighting = EWeighting::Bilateral, .minor = minor, .sigma = sigma, .rangeSigma = rangeSigma,
                   .size = size, .sigmaFactor = sigmaFactor, .order = order, .adaptive = adaptive,
                   .stepScale = stepScale, .matrix = matrix, .type = type, .partSwizzle = partSwizzle,
                   .guideType = {}, .guidePartSwizzle = {}, .sigmaScale = sigmaScale, .imageIndex = imageIndex,
                   .guideIndex = {}, .eigenvectorIndex = eigenvectorIndex});
}

CSource CShaderProgramsStreamlineIntegration::FragmentShaderFunctionJointBilateralStreamlineIntegration(
    bool minor, double sigma, double rangeSigma, int size, double sigmaFactor, int order, bool adaptive,
    float stepScale, bool matrix, const std::string& type, const std::string& partSwizzle,
    const std::string& guideType, const std::string& guidePartSwizzle, float sigmaScale,
    const std::string& imageIndex, const std::string& guideIndex, const std::string& eigenvectorIndex) {
  return Generate({.weighting = EWeighting::Joint, .minor = minor, .sigma = sigma, .rangeSigma = rangeSigma,
                   .size = size, .sigmaFactor = sigmaFactor, .order = order, .adaptive = adaptive,
                   .stepScale = stepScale, .matrix = matrix, .type = type, .partSwizzle = partSwizzle,
                   .guideType = guideType, .guidePartSwizzle = guidePartSwizzle, .sigmaScale = sigmaScale,
                   .imageIndex = imageIndex, .guideIndex = guideIndex, .eigenvectorIndex = eigenvectorIndex});
}

}  // namespace QV::Shaders
