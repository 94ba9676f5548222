#pragma once

// Newton's method. A user derives a class that supplies the function and its derivative and calls
// XIntercept; the order of the virtual operations is part of the interface, because classes in other
// libraries derive from the exported instances.

#include <cmath>

namespace QV::Math {

template <typename T>
class CNewtonRaphson {
public:
  CNewtonRaphson() = default;
  virtual ~CNewtonRaphson() = default;

  virtual T F(T x) const = 0;
  virtual T FPrime(T x) const = 0;

  // From x0, at most 100 steps until |F| is within the tolerance (true, root = that x). A tolerance that is
  // not positive fails with root untouched; a zero derivative fails with root = the point reached; no
  // convergence fails with root = the last step.
  virtual bool XIntercept(T x0, T tolerance, T& root) const {
    if (!(tolerance > 0)) return false;
    T x = x0;
    for (int step = 0; step < 100; ++step) {
      const T f = F(x);
      if (tolerance >= std::abs(f)) {
        root = x;
        return true;
      }
      const T d = FPrime(x);
      if (d == 0) {
        root = x;
        return false;
      }
      x = x - f / d;
    }
    root = x;
    return false;
  }

protected:
  CNewtonRaphson(const CNewtonRaphson&) = default;
  CNewtonRaphson& operator=(const CNewtonRaphson&) = default;
};

extern template class CNewtonRaphson<float>;
extern template class CNewtonRaphson<double>;

}  // namespace QV::Math
