#include "shaders/flowfield/CShaderProgramsVariance.h"

#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/flowfield/CVariance.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IDevice;

namespace {

bool PositiveOdd(int n) { return n >= 1 && n % 2 == 1; }

// True for a template the formatter can apply to one text: exactly one "%s" and no other conversion ("%%"
// is a literal sign). Anything else would hand the formatter arguments it does not have.
bool OneTextConversion(const std::string& format) {
  int texts = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 >= format.size()) return false;
    const char next = format[i + 1];
    if (next == '%') {
      ++i;
      continue;
    }
    if (next != 's') return false;
    ++texts;
    ++i;
  }
  return texts == 1;
}

}  // namespace

CSource CShaderProgramsVariance::FragmentShaderPartialFunctionVarianceComputation(const std::string& type, int n,
                                                                                 double sigma) {
  CSource src;
  if (!PositiveOdd(n)) {
    CLog::Format("CShaderPrograms: a variance of %d samples is not a positive odd size; no text", n);
    return src;
  }
  const int c = n / 2;
  if (sigma <= 0.0) {
    const float inverse = 1.0f / static_cast<float>(n);
    src << "    " << type << " avg = v[0];\n";
    for (int i = 1; i < n; ++i) src << "    avg += v[" << i << "];\n";
    src << "    avg *= " << inverse << ";\n"
        << "    " << type << " temp = v[0] - avg;\n"
        << "    " << type << " variance = temp * temp;\n";
    for (int i = 1; i < n; ++i) src << "    temp = v[" << i << "] - avg;\n    variance += temp * temp;\n";
    src << "    variance *= " << inverse << ";\n";
    return src;
  }
  std::vector<double> w;
  if (!QV::Math::CDiscreteGaussianFilter::Coefficients1D(sigma, n, 1.0, n, -1.0, true, w) ||
      static_cast<int>(w.size()) != n) {
    CLog::Format("CShaderPrograms: no variance weights for %d samples; no text", n);
    return CSource();
  }
  src << "    " << type << " avg = " << w[c] << " * v[0];\n";
  for (int k = 1; k <= c; ++k)
    src << "    avg += " << w[c - k] << " * (v[" << 2 * k - 1 << "] + v[" << 2 * k << "]);\n";
  src << "    " << type << " temp = v[0] - avg;\n"
      << "    " << type << " variance = " << w[c] << " * (temp * temp);\n";
  for (int k = 1; k <= c; ++k) {
    src << "    temp = v[" << 2 * k - 1 << "] - avg;\n"
        << "    variance += " << w[c - k] << " * (temp * temp);\n"
        << "    temp = v[" << 2 * k << "] - avg;\n"
        << "    variance += " << w[c - k] << " * (temp * temp);\n";
  }
  return src;
}

CSource CShaderProgramsVariance::FragmentShaderFunctionVarianceComputation(const std::string& type, int n,
                                                                          double sigma) {
  if (n <= 1) return CSource();
  const CSource body = FragmentShaderPartialFunctionVarianceComputation(type, n, sigma);
  if (body.Text().empty()) return CSource();
  CSource src;
  src << type << " varianceComputation(" << type << " v[" << n << "])\n{\n" << body << "    return variance;\n}\n";
  return src;
}

CSource CShaderProgramsVariance::FragmentShaderFunctionVarianceComputation(const IDevice* device,
                                                                          const CVariance& variance, int n,
                                                                          const std::string& imageSuffix) {
  if (device == nullptr) {
    CLog::Line("CShaderPrograms: no device for the variance function; no text");
    return CSource();
  }
  const auto [type, swizzle, partSwizzle] = CShaderProgramsTextureReads::ChannelStrings(variance.m_components);
  if (type.empty()) {
    CLog::Line("CShaderPrograms: the variance mask has no channels; no variance function");
    return CSource();
  }
  if (!variance.m_sampleFormat.empty() && !OneTextConversion(variance.m_sampleFormat)) {
    CLog::Line("CShaderPrograms: the variance sample template is not one \"%s\"; no variance function");
    return CSource();
  }
  const CSource body = FragmentShaderPartialFunctionVarianceComputation(type, n, variance.m_sigma);
  if (body.Text().empty()) return CSource();

  const std::string call = device->FragmentShaderTextureCall(imageSuffix);
  const auto read = [&](const std::string& coordinate) {
    const std::string plain = call + coordinate + ")" + partSwizzle;
    if (variance.m_sampleFormat.empty()) return plain;
    return CSource::Format(variance.m_sampleFormat.c_str(), plain.c_str());
  };

  CSource src;
  src << type << " varianceComputation(sampler2D img" << imageSuffix << ", vec2 eigenvector, vec2 coord)\n{\n"
      << "    " << type << " v[" << n << "];\n"
      << "    v[0] = " << read("coord") << ";\n"
      << "    vec2 tn = coord - eigenvector;\n"
      << "    vec2 tp = coord + eigenvector;\n";
  for (int k = 1; k <= n / 2; ++k) {
    if (k > 1) src << "    tn -= eigenvector;\n    tp += eigenvector;\n";
    src << "    v[" << 2 * k - 1 << "] = " << read("tn") << ";\n"
        << "    v[" << 2 * k << "] = " << read("tp") << ";\n";
  }
  src << body << "    return variance;\n}\n";
  return src;
}

}  // namespace QV::Shaders
