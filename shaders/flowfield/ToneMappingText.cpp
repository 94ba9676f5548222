#include "shaders/flowfield/ToneMappingText.h"

#include "foundation/CLog.h"
#include "math/CFilter.h"
#include "shaders/flowfield/CShaderProgramsVariance.h"
#include "shaders/flowfield/CVariance.h"

namespace QV::Shaders::ToneMappingText {

bool DoGWeights(double sigma, double k, int n, double scale, double p, std::vector<double>& weights) {
  weights.clear();
  std::vector<double> narrow, wide;
  QV::Math::CDiscreteGaussianFilter::Coefficients1D(sigma, n, scale, 0, -1.0, true, narrow);
  QV::Math::CDiscreteGaussianFilter::Coefficients1D(sigma * k, n, scale, 0, -1.0, true, wide);
  if (n < 1 || static_cast<int>(narrow.size()) != n || static_cast<int>(wide.size()) != n) return false;
  weights.resize(narrow.size());
  for (std::size_t i = 0; i < narrow.size(); ++i) weights[i] = (1.0 + p) * narrow[i] - p * wide[i];
  return true;
}

bool VarianceTexts(const QV::Graphics::IDevice* device, const CVariance& variance, int n, const char* generator,
                   QV::Graphics::CSource& uniforms, QV::Graphics::CSource& function, QV::Graphics::CSource& equation) {
  uniforms = variance.Uniforms();
  function = CShaderProgramsVariance::FragmentShaderFunctionVarianceComputation(device, variance, n, "0");
  equation = variance.Equation(n);
  if (uniforms.Text().empty() || function.Text().empty() || equation.Text().empty()) {
    QV::Foundation::CLog::Format("%s: the variance mask gives no text; no program", generator);
    return false;
  }
  return true;
}

}  // namespace QV::Shaders::ToneMappingText
