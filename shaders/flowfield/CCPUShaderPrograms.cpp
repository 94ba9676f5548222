#include "shaders/flowfield/CCPUShaderPrograms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/CColor.h"
#include "math/CConstants.h"
#include "math/CFilter.h"
#include "shaders/core/LibraryNames.h"
#include "shaders/flowfield/CShaderProgramsXDoGThresholding.h"

namespace QV::Shaders {

namespace {

float Fract(float t) { return t - std::floor(t); }
float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// A normalised Gaussian of n taps (factor f, no minimum, no trimming).
std::vector<double> Gaussian(double sigma, int n, double factor = 1.0) {
  std::vector<double> kernel;
  CDiscreteGaussianFilter::Coefficients1D(sigma, n, factor, 0, -1.0, true, kernel);
  return kernel;
}

// The soft-threshold XDoG weights of g1 and g2 (p 27.7, phi 0.23) and their total.
std::vector<double> XDoGWeights(const std::vector<double>& g1, const std::vector<double>& g2, double& total) {
  std::vector<double> weights;
  CShaderProgramsXDoGThresholding::XDoGCoefficients(EThresholdingFunction::SoftThreshold, 27.7, 0.23, g1, g2, weights,
                                                    total);
  return weights;
}

void Line(std::FILE* out, const char* text) {
  std::fputs(text, out);
  std::fputc('\n', out);
}

// The signal interpolated at s; at the last index only that sample is used.
double Interpolated(const std::vector<double>& signal, double s) {
  const double i = std::floor(s);
  if (i >= static_cast<double>(signal.size() - 1)) return signal.back();
  return QV::Shaders::CCPUShaderPrograms::SamplingTestValue(signal.data(), 1.0, s);
}

std::size_t Clamped(long long index, std::size_t size) {
  return static_cast<std::size_t>(std::clamp<long long>(index, 0, static_cast<long long>(size) - 1));
}

// Sigma 1.5 and 1.5 x 1.6 over the size the second needs (13 taps).
void ScalingKernels(std::vector<double>& g1, std::vector<double>& g2) {
  const double sigma2 = 1.5 * 1.6;
  const int n = CDiscreteGaussianFilter::Dimension(sigma2, 1.0, 3);
  g1 = Gaussian(1.5, n);
  g2 = Gaussian(sigma2, n);
}

void PrintCoefficients(std::FILE* out, const std::vector<double>& weights) {
  Line(out, "***** Coefficients *****");
  for (std::size_t j = 0; j < weights.size(); ++j) std::fprintf(out, "%2d: %10.6f\n", static_cast<int>(j), weights[j]);
}

// The scaling kernels and their XDoG weights with the weights' total; the weights are printed first.
struct sScalingWeights {
  std::vector<double> g1;
  std::vector<double> g2;
  std::vector<double> weights;
  double total = 0.0;
};

sScalingWeights PrintedScalingWeights(std::FILE* out) {
  sScalingWeights scaling;
  ScalingKernels(scaling.g1, scaling.g2);
  scaling.weights = XDoGWeights(scaling.g1, scaling.g2, scaling.total);
  PrintCoefficients(out, scaling.weights);
  return scaling;
}

// Rows of n values: row k holds k 0.25 before the centre and (k + 1) 0.25 from it on.
std::vector<std::vector<double>> StepRows(int n, int rows) {
  std::vector<std::vector<double>> result;
  for (int k = 0; k < rows; ++k) {
    std::vector<double> row(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = (i < n / 2 ? k : k + 1) * 0.25;
    result.push_back(std::move(row));
  }
  return result;
}

}  // namespace

float XDoGNoShift0(int centre, const std::vector<double>& values, const std::vector<double>& weights) {
  if (weights.empty() || values.empty()) return 0.0f;
  const long long m = static_cast<long long>(weights.size());
  double sum = 0.0;
  for (long long j = 0; j < m; ++j) sum += weights[static_cast<std::size_t>(j)] * values[Clamped(centre + j - m / 2, values.size())];
  return static_cast<float>(sum);
}

CVector4<float> CCPUShaderPrograms::CreateFloatStructureTensorSobelShader(float a0, float a1, float a2, float a3,
                                                                          float a4, float a5, float a6, float a7,
                                                                          bool useGiven, const CVector2<float>& given) {
  CVector2<float> g = given;
  if (!useGiven) {
    g.x = static_cast<float>(0.183 * (static_cast<double>(a0) + a1 - a2 - a3) + 0.634 * (static_cast<double>(a4) - a5));
    g.y = static_cast<float>(0.183 * (static_cast<double>(a0) + a2 - a3 - a1) + 0.634 * (static_cast<double>(a6) - a7));
  }
  const float e = g.x * g.x;
  const float gg = g.y * g.y;
  const float f = g.x * g.y;
  float weight = 0.0f;
  const float b = (e + gg) * 0.5f;
  if (b > 0.0f) {
    const float d = (e - gg) * 0.5f;
    weight = b + std::sqrt(d * d + f * f) >= 0.001f ? 1.0f : 0.0f;
  }
  return CVector4<float>(e, gg, f, weight);
}

CVector2<float> CCPUShaderPrograms::structureTensorToMinorEigenvector(CVector3<float> egf) {
  if (!(egf.x > -egf.y)) return CVector2<float>(0.0f, 1.0f);
  const float d = (egf.x - egf.y) * 0.5f;
  const float r = std::sqrt(d * d + egf.z * egf.z);
  if (!(r > 0.0f)) return CVector2<float>(0.0f, 1.0f);
  const float s = std::abs(d) + r;
  const CVector2<float> v = d < 0.0f ? CVector2<float>(-s, egf.z) : CVector2<float>(-egf.z, s);
  const float length = Length(s, egf.z);
  return CVector2<float>(v.x / length, v.y / length);
}

CVector3<float> CCPUShaderPrograms::perturbStructureTensor(CVector3<float> egf, float t) {
  CVector2<float> v = structureTensorToMinorEigenvector(egf);
  const float k = (t - 0.5f) * 0.5f;
  v = CVector2<float>(v.x - k * v.y, v.y + k * v.x);
  const float length = Length(v.x, v.y);
  v = CVector2<float>(v.x / length, v.y / length);
  const float m = std::sqrt(egf.x + egf.y);
  const CVector2<float> w(-v.y * m, v.x * m);
  return CVector3<float>(w.x * w.x, w.y * w.y, w.x * w.y);
}

CVector2<float> CCPUShaderPrograms::structureTensorToEigenvalues(CVector3<float> egf) {
  if (!(egf.x + egf.y > 0.0f)) return CVector2<float>(0.0f, 0.0f);
  const float d = (egf.x - egf.y) * 0.5f;
  const float larger = std::sqrt(d * d + egf.z * egf.z) + (egf.x + egf.y) * 0.5f;
  return CVector2<float>(larger, std::max(egf.x * egf.y - egf.z * egf.z, 0.0f) / larger);
}

CVector3<float> CCPUShaderPrograms::StructureTensor(const CVector2<float>& gradient) {
  return CVector3<float>(gradient.x * gradient.x, gradient.y * gradient.y, gradient.x * gradient.y);
}

CVector2<float> CCPUShaderPrograms::StructureTensorToEigenvector(const CVector3<float>& egf, bool minor) {
  const CVector2<float> m = structureTensorToMinorEigenvector(egf);
  return minor ? m : CVector2<float>(-m.y, m.x);
}

float CCPUShaderPrograms::GrayscaleQuantization(float value, int levels, bool smooth, float width, bool variant) {
  const float x = value * 0.003921569f;
  const float l = static_cast<float>(levels);
  const float f = 1.0f / l;
  float h;
  if (!smooth || (variant && !(width > 0.0f))) {
    h = std::floor(x * l + 0.5f) * f;
  } else if (!variant) {
    const float q = std::floor(x * l + 0.5f);
    const float t = std::min(1.0f, (x - q * f) * 70.0f * 0.25f + 0.5f);
    h = (t > 0.0f ? t - 0.5f : -0.5f) * f + q * f;
  } else {
    const float o = width * f;
    const float n = std::floor((x + o) * l + 0.5f);
    const float c = std::min(1.0f, 1.0f - (x - (n * f - (f * 0.5f + o))) / (2.0f * o));
    h = n * f - std::max(c, 0.0f) * f;
  }
  return static_cast<float>(std::floor(static_cast<double>(h) * 255.0 + 0.5));
}

CVector3<float> CCPUShaderPrograms::encodeFragCoord(const CVector2<float>& p, float widthFactor) {
  const float hx = std::floor(p.x * (1.0f / 256.0f));
  const float hy = std::floor(p.y * (1.0f / 256.0f));
  const float lx = std::floor(p.x - 256.0f * hx);
  const float ly = std::floor(p.y - 256.0f * hy);
  return CVector3<float>(lx * 0.003921569f, ly * 0.003921569f, (hx + widthFactor * hy) * 0.003921569f);
}

CVector2<float> CCPUShaderPrograms::decodeFragCoord(const CVector3<float>& e, float widthFactor) {
  const float t = std::floor(e.z * 255.0f + 0.5f);
  const float hy = std::floor(t / widthFactor);
  const float hx = t - hy * widthFactor;
  return CVector2<float>(std::floor(e.x * 255.0f + 256.0f * hx + 0.5f), std::floor(e.y * 255.0f + 256.0f * hy + 0.5f));
}

CVector3<float> CCPUShaderPrograms::Mod289(const CVector3<float>& x) {
  auto m = [](float v) { return v - std::floor(v * 0.0034602077f) * 289.0f; };
  return CVector3<float>(m(x.x), m(x.y), m(x.z));
}

CVector2<float> CCPUShaderPrograms::Mod289(const CVector2<float>& x) {
  const CVector3<float> r = Mod289(CVector3<float>(x.x, x.y, 0.0f));
  return CVector2<float>(r.x, r.y);
}

CVector3<float> CCPUShaderPrograms::Permute(const CVector3<float>& x) {
  return Mod289(CVector3<float>((x.x * 34.0f + 1.0f) * x.x, (x.y * 34.0f + 1.0f) * x.y, (x.z * 34.0f + 1.0f) * x.z));
}

float CCPUShaderPrograms::SNoise(const CVector2<float>& v) {
  const float cx = 0.211324865405187f, cy = 0.366025403784439f, cz = -0.577350269189626f, cw = 0.024390243902439f;
  const float skew = (v.x + v.y) * cy;
  CVector2<float> i(std::floor(v.x + skew), std::floor(v.y + skew));
  const float unskew = (i.x + i.y) * cx;
  const CVector2<float> x0(v.x - i.x + unskew, v.y - i.y + unskew);
  const CVector2<float> i1 = x0.x > x0.y ? CVector2<float>(1.0f, 0.0f) : CVector2<float>(0.0f, 1.0f);
  float x12[4] = {x0.x + cx - i1.x, x0.y + cx - i1.y, x0.x + cz, x0.y + cz};
  i = Mod289(i);
  const CVector3<float> inner = Permute(CVector3<float>(i.y, i.y + i1.y, i.y + 1.0f));
  const CVector3<float> p = Permute(CVector3<float>(inner.x + i.x, inner.y + i.x + i1.x, inner.z + i.x + 1.0f));
  float m[3] = {std::max(0.5f - (x0.x * x0.x + x0.y * x0.y), 0.0f),
                std::max(0.5f - (x12[0] * x12[0] + x12[1] * x12[1]), 0.0f),
                std::max(0.5f - (x12[2] * x12[2] + x12[3] * x12[3]), 0.0f)};
  const float pp[3] = {p.x, p.y, p.z};
  float g[3];
  const float gx[3] = {x0.x, x12[0], x12[2]};
  const float gy[3] = {x0.y, x12[1], x12[3]};
  float sum = 0.0f;
  for (int k = 0; k < 3; ++k) {
    m[k] = m[k] * m[k];
    m[k] = m[k] * m[k];
    const float x = 2.0f * Fract(pp[k] * cw) - 1.0f;
    const float h = std::abs(x) - 0.5f;
    const float ox = std::floor(x + 0.5f);
    const float a0 = x - ox;
    m[k] *= 1.79284291400159f - 0.85373472095314f * (a0 * a0 + h * h);
    g[k] = a0 * gx[k] + h * gy[k];
    sum += m[k] * g[k];
  }
  return 130.0f * sum;
}

double CCPUShaderPrograms::SamplingTestValue(const double* samples, double step, double position) {
  const double t = position / step;
  const double i = std::floor(t);
  const double f = t - i;
  const auto index = static_cast<std::size_t>(i);
  return (1.0 - f) * samples[index] + f * samples[index + 1];
}

float CCPUShaderPrograms::SimplifiedGuidedImageFilter1D(const std::vector<float>& values,
                                                        const std::vector<double>& weights, float epsilon) {
  if (values.empty() || weights.size() < values.size()) return 0.0f;
  float mean = 0.0f;
  float e2 = 0.0f;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float w = static_cast<float>(weights[i]);
    mean += values[i] * w;
    e2 += values[i] * (values[i] * w);
  }
  const float variance = e2 - mean * mean;
  const float a = variance / (epsilon + variance);
  const float result = a * values[values.size() / 2] + (1.0f - a) * mean;
  std::printf("%f\n", static_cast<double>(result));
  return result;
}

float CCPUShaderPrograms::deltaEDE2000ChromaScale(CVector3<float> lab1, CVector3<float> lab2) {
  const float a = (lab1.x + lab2.x) * 50.0f - 50.0f;
  const float sl = 1.0f + static_cast<float>(0.015 * a * a) / std::sqrt(20.0f + a * a);
  const float sc = 1.0f + 0.045f * 50.0f * (Length(lab1.y, lab1.z) + Length(lab2.y, lab2.z));
  return sl / sc;
}

namespace {

// S_L / S_C with the G factor over Lab colours in the scale the constants are given for.
float ChromaScaleWithG(CVector3<float> lab1, CVector3<float> lab2, float midL, float slFactor, float slOffset,
                       float scFactor, float g) {
  const float a = (lab1.x + lab2.x) * 0.5f - midL;
  const float sl = 1.0f + slFactor * a * a / std::sqrt(a * a + slOffset);
  const float stretch = 1.0f + 0.5f * g;
  const float c1 = Length(lab1.y * stretch, lab1.z * stretch);
  const float c2 = Length(lab2.y * stretch, lab2.z * stretch);
  const float sc = 1.0f + scFactor * (c1 + c2);
  return sl / sc;
}

float GFactor(CVector3<float> lab1, CVector3<float> lab2, float power7) {
  const float c = (Length(lab1.y, lab1.z) + Length(lab2.y, lab2.z)) * 0.5f;
  const float c7 = std::pow(c, 7.0f);
  return 1.0f - std::sqrt(c7 / (c7 + power7));
}

}  // namespace

float CCPUShaderPrograms::deltaEDE2000ChromaScale_x_0(CVector3<float> lab1, CVector3<float> lab2) {
  lab1 = CVector3<float>(lab1.x * 100.0f, lab1.y * 100.0f, lab1.z * 100.0f);
  lab2 = CVector3<float>(lab2.x * 100.0f, lab2.y * 100.0f, lab2.z * 100.0f);
  return ChromaScaleWithG(lab1, lab2, 50.0f, 0.015f, 20.0f, 0.045f * 0.5f, GFactor(lab1, lab2, 6.1035156e9f));
}

float CCPUShaderPrograms::deltaEDE2000ChromaScale_x_1(CVector3<float> lab1, CVector3<float> lab2) {
  return ChromaScaleWithG(lab1, lab2, 0.5f, 1.5f, 0.002f, 2.25f, GFactor(lab1, lab2, 6.103515625e-5f));
}

float CCPUShaderPrograms::deltaEDE2000ChromaScale_x_2(CVector3<float> lab1, CVector3<float> lab2) {
  const float sum = Length(lab1.y, lab1.z) + Length(lab2.y, lab2.z);
  const float g = 1.0f - 1.0f / (std::exp2(-18.033688f * sum + 7.70716f) + 1.0f);
  return ChromaScaleWithG(lab1, lab2, 0.5f, 1.5f, 0.002f, 2.25f, g);
}

void CCPUShaderPrograms::XFDoGSamplingTest(std::FILE* out) {
  std::vector<double> signal(34, 0.0);
  std::fill(signal.begin(), signal.begin() + 17, 255.0);
  const double angle = 0.0 * QV::Math::CConstants::DegreesToRadians;
  const double step = 1.0 / std::max(std::abs(std::cos(angle)), std::abs(std::sin(angle)));
  for (int test = 0; test < 3; ++test) {
    const double factor = test == 2 ? step : 1.0;
    const std::vector<double> g1 = Gaussian(1.0, 17, factor);
    const std::vector<double> g2 = Gaussian(1.6, 17, factor);
    static const char* const kHeaders[] = {"\n**** Test 0 - sampleExactRowOrColumn = false ****\n",
                                           "\n**** Test 1 - sampleExactRowOrColumn = true ****\n",
                                           "\n**** Test 2 - GPU 4 ****\n"};
    Line(out, kHeaders[test]);
    Line(out, "Coefficient differences");
    for (std::size_t j = 0; j < g1.size() && j < g2.size(); ++j)
      std::fprintf(out, "    % 7.6f\n", test == 1 ? 274.942505 * g1[j] - 264.942505 * g2[j] : g1[j] - g2[j]);
    Line(out, "Filtered values");
    int positive = 0;
    for (int p = 8; p <= 25; ++p) {
      double sum1 = 0.0, sum2 = 0.0, weight1 = 0.0, weight2 = 0.0;
      for (int j = 0; j < 17 && j < static_cast<int>(g1.size()) && j < static_cast<int>(g2.size()); ++j) {
        const double offset = test == 0 ? (j - 8) : (j - 8) * step;
        if (test == 2 && std::abs(offset) > 8.0) continue;
        const double value = Interpolated(signal, (p * step + offset) / step);
        sum1 += g1[static_cast<std::size_t>(j)] * value;
        sum2 += g2[static_cast<std::size_t>(j)] * value;
        weight1 += g1[static_cast<std::size_t>(j)];
        weight2 += g2[static_cast<std::size_t>(j)];
      }
      const double filtered = sum2 / weight2 - sum1 / weight1;
      if (filtered > 0.5) ++positive;
      std::fprintf(out, "    % 7.6f\n", filtered);
    }
    std::fprintf(out, "\nnumPositivefilteredValue %d\n", positive);
  }
}

void CCPUShaderPrograms::XDoGScalingTest0(std::FILE* out) {
  const auto [g1, g2, weights, total] = PrintedScalingWeights(out);
  const int n = static_cast<int>(g1.size());
  const int c = n / 2;
  std::vector<std::vector<double>> rows = StepRows(n, 4);
  std::vector<double> last(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) last[static_cast<std::size_t>(i)] = i < c ? -1.0 : 1.0;
  rows.push_back(last);
  Line(out, "***** Grays *****");
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::fprintf(out, "c[%d]:", static_cast<int>(k));
    for (double v : rows[k]) std::fprintf(out, " %6.2f", v);
    std::fputc('\n', out);
  }
  const auto centre = static_cast<std::size_t>(c);
  std::fprintf(out, "***** Results are shifted at the end *****\ntotalCoefficients(%f)\n", total);
  std::vector<double> difference;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const double result = XDoGNoShift0(c, rows[k], weights);
    const double offset = rows[k][centre] * total;
    std::fprintf(out, "c[%d][radius](%f) result[%d](%f) offset[%d](%f)\n", static_cast<int>(k), rows[k][centre],
                 static_cast<int>(k), result, static_cast<int>(k), offset);
    difference.push_back(result - offset);
  }
  for (std::size_t k = 0; k < rows.size(); ++k)
    std::fprintf(out, "result[%d] - offset[%d] = %f\n", static_cast<int>(k), static_cast<int>(k), difference[k]);
  Line(out, "***** Results are shifted during the computation, method 0 *****");
  const long long m = static_cast<long long>(weights.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    double sum = 0.0;
    for (long long j = 0; j < m; ++j)
      sum += (rows[k][Clamped(c + j - m / 2, rows[k].size())] - rows[k][centre]) * weights[static_cast<std::size_t>(j)];
    std::fprintf(out, "c[%d][radius](%f) result[0](%f)\n", static_cast<int>(k), rows[k][centre],
                 static_cast<double>(static_cast<float>(sum)));
  }
  Line(out, "***** Results are shifted during the computation, method 1 *****");
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const float result = static_cast<float>(rows[k][centre] * -total + XDoGNoShift0(c, rows[k], weights));
    std::fprintf(out, "c[%d][radius](%f) result[0](%f)\n", static_cast<int>(k), rows[k][centre],
                 static_cast<double>(result));
  }
  std::fputc('\n', out);
}

void CCPUShaderPrograms::XDoGScalingTest1(std::FILE* out) {
  const auto [g1, g2, weights, total] = PrintedScalingWeights(out);
  std::vector<double> greys(120);
  for (int i = 0; i < 120; ++i) greys[static_cast<std::size_t>(i)] = static_cast<float>(i / 20) * 0.2f;
  Line(out, "***** Grays *****");
  for (int i = 0; i < 120; ++i) std::fprintf(out, "%3d: %.1f\n", i, greys[static_cast<std::size_t>(i)]);
  Line(out, "***** Results *****");
  const long long m = static_cast<long long>(g1.size());
  for (int i = 0; i < 120; ++i) {
    const double centre = greys[static_cast<std::size_t>(i)];
    const double noShift = XDoGNoShift0(i, greys, weights);
    double sum1 = 0.0, sum2 = 0.0;
    for (long long j = 0; j < m; ++j) {
      const double g = greys[Clamped(i + j - m / 2, greys.size())];
      sum1 += g1[static_cast<std::size_t>(j)] * g;
      sum2 += g2[static_cast<std::size_t>(j)] * g;
    }
    const double method2 = static_cast<float>(660.1 * sum1 - 637.1 * sum2) - total * centre;
    std::fprintf(out, "%3d: centerC(%.1f)", i, centre);
    std::fprintf(out, " noShift0(%10.6f)", noShift);
    std::fprintf(out, " shiftMethod1(%10.6f)", noShift - total * centre);
    std::fprintf(out, " shiftMethod2(%10.6f)", method2);
    std::fputc('\n', out);
  }
  std::fputc('\n', out);
}

void CCPUShaderPrograms::XDoGScalingAndSeparateGaussianTest(std::FILE* out) {
  std::vector<double> g1, g2;
  ScalingKernels(g1, g2);
  const int n = static_cast<int>(g1.size());
  const std::vector<std::vector<double>> rows = StepRows(n, 4);
  std::vector<std::vector<double>> linear;
  Line(out, "***** Grays *****");
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::fprintf(out, "c[%d]:", static_cast<int>(k));
    std::vector<double> row;
    for (double v : rows[k]) {
      std::fprintf(out, " %f", v);
      float l = 0.0f;
      QV::Foundation::CColor::NonlinearToLinearToneCurve(false, static_cast<float>(v), l);
      row.push_back(l);
    }
    std::fputc('\n', out);
    linear.push_back(std::move(row));
  }
  Line(out, "***** Linear Grays *****");
  for (std::size_t k = 0; k < linear.size(); ++k) {
    std::fprintf(out, "cl[%d]:", static_cast<int>(k));
    for (double v : linear[k]) std::fprintf(out, " %f", v);
    std::fputc('\n', out);
  }
  std::fprintf(out, "***** Results are shifted at the end *****\ntotalCoefficients(%f)\n", 23.0);
  std::vector<double> difference;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t l = 0; l < linear[k].size(); ++l) {
      s1 += g1[l] * linear[k][l];
      s2 += g2[l] * linear[k][l];
    }
    float e1 = 0.0f, e2 = 0.0f;
    QV::Foundation::CColor::LinearToNonlinearToneCurve(false, static_cast<float>(s1), e1);
    QV::Foundation::CColor::LinearToNonlinearToneCurve(false, static_cast<float>(s2), e2);
    const double combined = (28.7 * e1 - 27.7 * e2) * 23.0;
    const double offset = rows[k][static_cast<std::size_t>(n / 2)] * 23.0;
    std::fprintf(out, "c[%d][radius](%f) combinedResults[%d](%f) offset[%d](%f)\n", static_cast<int>(k),
                 rows[k][static_cast<std::size_t>(n / 2)], static_cast<int>(k), combined, static_cast<int>(k), offset);
    difference.push_back(combined - offset);
  }
  for (std::size_t k = 0; k < rows.size(); ++k)
    std::fprintf(out, "combinedResults[%d] - offset[%d] = %f\n", static_cast<int>(k), static_cast<int>(k),
                 difference[k]);
}

void CCPUShaderPrograms::FDoGSeparabiltyTest(bool scaled, std::FILE* out) {
  std::vector<double> g1 = Gaussian(1.0, 9);
  std::vector<double> g2 = Gaussian(1.6, 9);
  const std::vector<double> g3 = Gaussian(1.3, 9);
  if (g1.size() != 9 || g2.size() != 9 || g3.size() != 9) return;
  if (scaled) {
    for (double& v : g1) v *= 580.85384;
    for (double& v : g2) v *= 570.85384;
  }
  std::srand(9191);
  double grid[9][9];
  for (auto& row : grid)
    for (double& v : row) v = (std::rand() % 100) * 0.01;

  std::fputs("\n***** Reference *****\n\ncoefficients0:", out);
  for (double v : g1) std::fprintf(out, " %7.6f", v);
  std::fputs("\n\ncoefficients1:", out);
  for (double v : g2) std::fprintf(out, " %7.6f", v);
  Line(out, "\n");
  double v0 = 0.0, v1 = 0.0, vertical = 0.0;
  for (int r = 0; r < 9; ++r) {
    double h1 = 0.0, h2 = 0.0, difference = 0.0;
    std::fprintf(out, "            %d:", r);
    for (int k = 0; k < 9; ++k) {
      std::fprintf(out, " %7.6f", grid[r][k]);
      h1 += g1[static_cast<std::size_t>(k)] * grid[r][k];
      h2 += g2[static_cast<std::size_t>(k)] * grid[r][k];
      difference += (g1[static_cast<std::size_t>(k)] - g2[static_cast<std::size_t>(k)]) * grid[r][k];
    }
    std::fprintf(out, " = (%f, %f)\n", h1, h2);
    v0 += g3[static_cast<std::size_t>(r)] * h1;
    v1 += g3[static_cast<std::size_t>(r)] * h2;
    vertical += g3[static_cast<std::size_t>(r)] * difference;
  }
  std::fprintf(out, "\nv[0](%f) - v[1](%f) = difference(%f)\n", v0, v1, v0 - v1);
  Line(out, "\n***** Optimization Test *****");
  std::fprintf(out, "\nverticalValue(%f)\n\n", vertical);
}

}  // namespace QV::Shaders
