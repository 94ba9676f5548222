#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "math/CBisection.h"
#include "math/CNewtonRaphson.h"

namespace QV::Math {
namespace {

// x^2 - c with its derivative, counting the calls.
template <typename T>
class CSquareMinus : public CNewtonRaphson<T> {
public:
  explicit CSquareMinus(T c) : m_c(c) {}
  T F(T x) const override {
    ++fCalls;
    return x * x - m_c;
  }
  T FPrime(T x) const override {
    ++primeCalls;
    return 2 * x;
  }
  mutable int fCalls = 0;
  mutable int primeCalls = 0;

private:
  T m_c;
};

template <typename T>
class CFunctionBisection : public CBisection<T> {
public:
  explicit CFunctionBisection(std::function<T(T)> f) : m_f(std::move(f)) {}
  T F(T x) const override {
    ++calls;
    return m_f(x);
  }
  mutable int calls = 0;

private:
  std::function<T(T)> m_f;
};

template <typename T>
class RootFinders : public testing::Test {};
using Scalars = testing::Types<float, double>;
TYPED_TEST_SUITE(RootFinders, Scalars);

TYPED_TEST(RootFinders, NewtonConverges) {
  using T = TypeParam;
  CSquareMinus<T> f(2);
  T root = -1;
  EXPECT_TRUE(f.XIntercept(T(1), T(1e-6), root));
  EXPECT_NEAR(root, std::sqrt(T(2)), T(1e-6));
  EXPECT_LE(std::abs(root * root - 2), T(1e-6));
}

TYPED_TEST(RootFinders, NewtonStartOnTheRootNeverAsksTheDerivative) {
  using T = TypeParam;
  CSquareMinus<T> f(4);
  T root = -1;
  EXPECT_TRUE(f.XIntercept(T(2), T(1e-6), root));
  EXPECT_EQ(root, T(2));
  EXPECT_EQ(f.fCalls, 1);
  EXPECT_EQ(f.primeCalls, 0);
}

TYPED_TEST(RootFinders, NewtonFailures) {
  using T = TypeParam;
  {
    // A flat derivative stops at the point reached.
    CSquareMinus<T> f(2);
    T root = -1;
    EXPECT_FALSE(f.XIntercept(T(0), T(1e-6), root));
    EXPECT_EQ(root, T(0));
  }
  for (const T tolerance : {T(0), T(-1), std::numeric_limits<T>::quiet_NaN()}) {
    CSquareMinus<T> f(2);
    T root = -1;
    EXPECT_FALSE(f.XIntercept(T(1), tolerance, root));
    EXPECT_EQ(root, T(-1));
    EXPECT_EQ(f.fCalls, 0);
  }
  {
    // No real root: 100 steps, then the last step is handed back without another evaluation.
    CSquareMinus<T> f(-1);
    T root = -1;
    EXPECT_FALSE(f.XIntercept(T(0.5), T(1e-6), root));
    EXPECT_EQ(f.fCalls, 100);
    EXPECT_NE(root, T(-1));
  }
}

TYPED_TEST(RootFinders, BisectionConverges) {
  using T = TypeParam;
  CFunctionBisection<T> f([](T x) { return x * x - 2; });
  T root = -1;
  EXPECT_TRUE(f.XIntercept(CVector2<T>(0, 2), T(1e-6), root));
  EXPECT_LE(std::abs(root * root - 2), T(1e-6));
  EXPECT_LE(f.calls, 102);
}

TYPED_TEST(RootFinders, BisectionAcceptsAnEndWithinTolerance) {
  using T = TypeParam;
  CFunctionBisection<T> f([](T x) { return x - T(1); });
  T root = -1;
  EXPECT_TRUE(f.XIntercept(CVector2<T>(T(0.9999), 3), T(0.001), root));
  EXPECT_EQ(root, T(0.9999));
  EXPECT_TRUE(f.XIntercept(CVector2<T>(-3, T(1.0001)), T(0.001), root));
  EXPECT_EQ(root, T(1.0001));
}

TYPED_TEST(RootFinders, BisectionFailuresLeaveTheRootAlone) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<T(T)> f;
    CVector2<T> interval;
    T tolerance;
  };
  const Case cases[] = {
      {"reversed", [](T x) { return x * x - 2; }, CVector2<T>(2, 0), T(1e-6)},
      {"empty", [](T x) { return x * x - 2; }, CVector2<T>(1, 1), T(1e-6)},
      {"no change of sign", [](T x) { return x * x - 2; }, CVector2<T>(2, 3), T(1e-6)},
      {"zero at an end", [](T x) { return x - 1; }, CVector2<T>(1, 2), T(1e-6)},
      {"negative tolerance", [](T x) { return x * x - 2; }, CVector2<T>(0, 2), T(-1)},
      {"NaN interval", [](T x) { return x * x - 2; }, CVector2<T>(nan, 2), T(1e-6)},
      {"NaN function", [nan](T) { return nan; }, CVector2<T>(0, 2), T(1e-6)},
  };
  for (const Case& c : cases) {
    CFunctionBisection<T> f(c.f);
    T root = -7;
    EXPECT_FALSE(f.XIntercept(c.interval, c.tolerance, root)) << c.name;
    EXPECT_EQ(root, T(-7)) << c.name;
    EXPECT_LE(f.calls, 102) << c.name;
  }
}

}  // namespace
}  // namespace QV::Math
