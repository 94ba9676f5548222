#pragma once

// Otsu's threshold of a histogram: the bin that splits the histogram into the two classes with the largest
// between-class variance. The signature pad uses it to separate ink from paper.
//
// T is the accumulator type (float or double), H the type of the histogram entries (float or int).

#include <cstddef>
#include <vector>

namespace QV::Foundation {

template <typename T, typename H>
class COtsuMethod {
public:
  // total is the number of samples the histogram counts. Returns the last bin of the lower class: the
  // first bin reaching the largest between-class variance, or 0 when no split gives a positive variance
  // (an empty histogram, or every sample in one bin). A total smaller than the histogram's sum makes the
  // upper class weigh less than nothing past that point; pass the true sample count.
  static int Solution(int total, const std::vector<H>& histogram);
};

template <typename T, typename H>
int COtsuMethod<T, H>::Solution(int total, const std::vector<H>& histogram) {
  const std::size_t n = histogram.size();
  T sum = T(0);
  for (std::size_t i = 1; i < n; ++i) sum += T(i) * T(histogram[i]);

  const T count = T(total);
  T weightBelow = T(0);
  T sumBelow = T(0);
  T best = T(0);
  int result = 0;
  for (std::size_t i = 0; i < n; ++i) {
    weightBelow += T(histogram[i]);
    if (weightBelow == T(0)) continue;
    const T weightAbove = count - weightBelow;
    if (weightAbove == T(0)) break;
    sumBelow += T(i) * T(histogram[i]);
    const T difference = sumBelow / weightBelow - (sum - sumBelow) / weightAbove;
    const T variance = weightBelow * weightAbove * difference * difference;
    if (variance > best) {
      best = variance;
      result = static_cast<int>(i);
    }
  }
  return result;
}

extern template class COtsuMethod<float, float>;
extern template class COtsuMethod<float, int>;
extern template class COtsuMethod<double, float>;
extern template class COtsuMethod<double, int>;

}  // namespace QV::Foundation
