#pragma once

// Root finding by halving an interval. A user derives a class that supplies the function and calls
// XIntercept; the order of the virtual operations is part of the interface, because classes in other
// libraries derive from the exported instances.

#include <cmath>

#include "math/CVector.h"

namespace QV::Math {

template <typename T>
class CBisection {
public:
  CBisection() = default;
  virtual ~CBisection() = default;

  virtual T F(T x) const = 0;

  // A zero of F inside interval (x: lower end, y: upper end) where |F| is within the tolerance, found in at
  // most 100 halvings. Fails with root untouched when the interval is empty or reversed, when F does not
  // change sign between its ends (an exact zero at an end included), or when no midpoint meets the
  // tolerance. An interval or end value that is NaN counts as no interval or no change of sign.
  virtual bool XIntercept(const CVector2<T>& interval, T tolerance, T& root) const {
    const T x0 = interval.x;
    const T x1 = interval.y;
    if (!(x0 < x1)) return false;
    const T f0 = F(x0);
    const T f1 = F(x1);
    if (!(f0 * f1 < 0)) return false;
    if (tolerance >= std::abs(f0)) {
      root = x0;
      return true;
    }
    if (tolerance >= std::abs(f1)) {
      root = x1;
      return true;
    }
    T a = x0;
    T b = x1;
    T fa = f0;
    for (int step = 0; step < 100; ++step) {
      const T m = (a + b) * T(0.5);
      const T fm = F(m);
      if (tolerance >= std::abs(fm)) {
        root = m;
        return true;
      }
      if (fm * fa < 0) {
        b = m;
      } else {
        a = m;
        fa = fm;
      }
    }
    return false;
  }

protected:
  CBisection(const CBisection&) = default;
  CBisection& operator=(const CBisection&) = default;
};

extern template class CBisection<float>;
extern template class CBisection<double>;

}  // namespace QV::Math
