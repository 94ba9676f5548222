#pragma once

// A ring buffer that smooths its history: Compute(i) is the Gaussian-weighted mean of the samples around
// the sample of age i. The signature pad smooths pen widths (float) and pen positions (CVector2<float>) with
// it as the points arrive.
//
// T is the sample type (float, double, or a float or double vector); S its component type, in which the
// kernel and the weights are kept. The kernel is built once per change of sigma, dimension or minimum
// coefficient and kept (with its running sums, which renormalise a window cut short at either end of the
// history) until the next change; the constant operations fill these caches, so one buffer is not shared
// between threads without a lock.

#include <algorithm>
#include <cmath>
#include <climits>
#include <vector>

#include "foundation/CCircularBuffer.h"
#include "math/CFilter.h"
#include "math/CVector.h"

namespace QV::Foundation {

template <typename T, typename S>
class CGaussianBlurCircularBuffer : public CCircularBuffer<T> {
public:
  // Capacity 0, sigma 1, minimum coefficient -1 (nothing trimmed), extend on, the kernel length taken from
  // the capacity.
  CGaussianBlurCircularBuffer() = default;
  // dimension: the kernel length when it is odd and at least 2, otherwise 2 × capacity - 1. Kernel taps
  // below the minimum coefficient are trimmed from the ends. extend: a window running past either end of
  // the history repeats the end sample (true) or is cut short and renormalised (false).
  CGaussianBlurCircularBuffer(unsigned long capacity, double sigma, int dimension, double minimumCoefficient,
                              bool extend)
      : m_sigma(sigma), m_minimumCoefficient(minimumCoefficient), m_dimension(dimension), m_extend(extend) {
    K();
    Resize(capacity);
  }

  // Sets the capacity as the plain buffer does; a kernel whose length followed the old capacity is dropped.
  void Resize(unsigned long capacity) override {
    const int before = KernelLength();
    CCircularBuffer<T>::Resize(capacity);
    if (KernelLength() != before) InvalidateKernel();
  }

  void Sigma(double sigma) {
    if (sigma == m_sigma) return;  // a value that is not a number never compares equal: it is stored
    m_sigma = sigma;
    K();
    InvalidateKernel();
  }
  double Sigma() const { return m_sigma; }

  void Dimension(int dimension) {
    if (dimension == m_dimension) return;
    m_dimension = dimension;
    InvalidateKernel();
  }
  int Dimension() const { return m_dimension; }

  void MinimumCoefficient(double minimumCoefficient) {
    if (minimumCoefficient == m_minimumCoefficient) return;
    m_minimumCoefficient = minimumCoefficient;
    InvalidateKernel();
  }
  double MinimumCoefficient() const { return m_minimumCoefficient; }

  void Extend(bool extend) { m_extend = extend; }
  bool Extend() const { return m_extend; }

  // The range factor of the guided mean, -0.5 / sigma² (-0.5 when sigma is not positive); recomputed,
  // stored and returned.
  S K() {
    m_k = m_sigma > 0.0 ? static_cast<S>(-0.5 / (m_sigma * m_sigma)) : static_cast<S>(-0.5);
    return m_k;
  }

  // The kernel length: the dimension when it is odd and at least 2, else 2 × capacity - 1.
  int KernelLength() const {
    if (m_dimension >= 2 && m_dimension % 2 == 1) return m_dimension;
    const unsigned long capacity = this->m_count;
    if (capacity > static_cast<unsigned long>(INT_MAX / 2)) return INT_MAX;  // more than any kernel holds
    return 2 * static_cast<int>(capacity) - 1;
  }

  // Writes the kernel into the vector (empty when none can be built, e.g. with capacity 0) and refreshes
  // the running sums of the cached kernel. Returns whether a kernel was built.
  bool Coefficients(std::vector<float>& kernel) const { return CoefficientsInto(kernel); }
  bool Coefficients(std::vector<double>& kernel) const { return CoefficientsInto(kernel); }

  // Recomputes the running sums of the cached kernel: element k is the sum of its elements 0 … k.
  const std::vector<S>& SummedCoefficients() const {
    m_summedCoefficients.resize(m_coefficients.size());
    S sum = S(0);
    for (std::size_t k = 0; k < m_coefficients.size(); ++k) {
      sum += m_coefficients[k];
      m_summedCoefficients[k] = sum;
    }
    return m_summedCoefficients;
  }

  // The Gaussian-weighted mean of the samples around age i; zero outside the history. Where the window
  // runs past the newest or oldest sample, the end sample is repeated (extend) or the window is cut short
  // and its weights renormalised. When no kernel can be built the sample itself is returned.
  T Compute(int i) const {
    const long long n = static_cast<long long>(this->m_samples.size());
    if (i < 0 || i >= n) return T(S(0));
    if (m_coefficients.empty()) Coefficients(m_coefficients);
    if (m_coefficients.empty()) return this->m_samples[i];

    const long long length = static_cast<long long>(m_coefficients.size());
    const long long h = length / 2;
    const long long lo = i - h, hi = i + h, last = n - 1;
    T sum = T(S(0));
    long long first, lastUsed;
    if (m_extend) {
      for (long long k = 0; k <= 2 * h; ++k)
        sum += m_coefficients[k] * this->m_samples[std::clamp(lo + k, 0LL, last)];
      first = 0;
      lastUsed = 2 * h;
    } else {
      const long long a = std::max(lo, 0LL), b = std::min(hi, last);
      for (long long j = a; j <= b; ++j) sum += m_coefficients[j - i + h] * this->m_samples[j];
      first = a - i + h;
      lastUsed = b - i + h;
    }
    if (lastUsed - first + 1 >= length) return sum;

    if (m_summedCoefficients.size() != m_coefficients.size()) SummedCoefficients();
    const S total = m_summedCoefficients[lastUsed] - (first > 0 ? m_summedCoefficients[first - 1] : S(0));
    if (!(total > S(0))) return sum;
    sum *= S(1) / total;
    return sum;
  }

  // The sample at age i averaged with its window neighbours, each weighted by exp(K d²) with d the
  // difference of their guide values (the Gaussian kernel itself is not applied); weights below the
  // minimum coefficient are left out. Zero outside the history or when the guide holds a different number
  // of samples.
  T Compute(int i, const CCircularBuffer<S>& guide) const {
    const long long n = static_cast<long long>(this->m_samples.size());
    if (i < 0 || n == 0 || i >= n || static_cast<long long>(guide.Size()) != n) return T(S(0));
    const long long h = std::max(KernelLength(), 1) / 2;
    const long long last = n - 1;
    long long lo = i - h, hi = i + h;
    if (!m_extend) lo = std::max(lo, 0LL), hi = std::min(hi, last);

    const S centre = guide[static_cast<unsigned long>(i)];
    T sum = this->m_samples[i];
    S total = S(1);
    for (long long j = lo; j <= hi; ++j) {
      if (j == i) continue;
      const long long index = std::clamp(j, 0LL, last);
      if (index == i) {  // a clamped position on the centre counts it again
        sum += this->m_samples[i];
        total += S(1);
        continue;
      }
      const S d = centre - guide[static_cast<unsigned long>(index)];
      const S weight = std::exp(m_k * d * d);
      if (weight < m_minimumCoefficient) continue;
      sum += weight * this->m_samples[index];
      total += weight;
    }
    if (total > S(0)) sum *= S(1) / total;
    return sum;
  }

private:
  template <typename U>
  bool CoefficientsInto(std::vector<U>& kernel) const {
    std::vector<double> taps;
    const bool built = QV::Math::CDiscreteGaussianFilter::Coefficients1D(m_sigma, KernelLength(), 1.0, 0,
                                                                         m_minimumCoefficient, true, taps);
    kernel.assign(taps.begin(), taps.end());
    SummedCoefficients();
    return built && !kernel.empty();
  }

  void InvalidateKernel() {
    m_coefficients.clear();
    m_summedCoefficients.clear();
  }

  mutable std::vector<S> m_coefficients;
  mutable std::vector<S> m_summedCoefficients;
  double m_sigma = 1.0;
  double m_minimumCoefficient = -1.0;
  S m_k = S(-0.5);
  int m_dimension = 0;
  bool m_extend = true;
};

extern template class CGaussianBlurCircularBuffer<float, float>;
extern template class CGaussianBlurCircularBuffer<double, double>;
extern template class CGaussianBlurCircularBuffer<QV::Math::CVector2<float>, float>;
extern template class CGaussianBlurCircularBuffer<QV::Math::CVector3<float>, float>;
extern template class CGaussianBlurCircularBuffer<QV::Math::CVector4<float>, float>;
extern template class CGaussianBlurCircularBuffer<QV::Math::CVector2<double>, double>;
extern template class CGaussianBlurCircularBuffer<QV::Math::CVector3<double>, double>;
extern template class CGaussianBlurCircularBuffer<QV::Math::CVector4<double>, double>;

}  // namespace QV::Foundation
