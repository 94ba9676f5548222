#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <vector>

#include "math/CIVector.h"

using namespace QV::Math;

namespace {

// ---- Component access for generic tests -------------------------------------------------------------

template <typename V>
constexpr int SizeOf() {
  if constexpr (requires(V v) { v.w; })
    return 4;
  else if constexpr (requires(V v) { v.z; })
    return 3;
  else
    return 2;
}

template <typename V>
auto& At(V& v, int i) {
  if constexpr (SizeOf<V>() == 4)
    if (i == 3) return v.w;
  if constexpr (SizeOf<V>() >= 3)
    if (i == 2) return v.z;
  return i == 0 ? v.x : v.y;
}

template <typename V>
auto At(const V& v, int i) {
  return At(const_cast<V&>(v), i);
}

// The modular reference: a result exact modulo 2^64 reduced to the width of T, read as T.
template <typename T>
T Reference(std::uint64_t exact) {
  constexpr int bits = sizeof(T) * CHAR_BIT;
  const std::uint64_t mask = (std::uint64_t(1) << bits) - 1;
  const std::uint64_t low = exact & mask;
  if (std::is_signed_v<T> && (low >> (bits - 1)) != 0)
    return static_cast<T>(std::int64_t(low) - std::int64_t(mask) - 1);
  return static_cast<T>(low);
}

// Values that exercise the ends of every range: 0, small, negative (or their unsigned images), extremes.
template <typename T>
std::vector<T> Samples() {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_signed_v<T>)
    return {T(0),  T(1),  T(2),  T(7),   T(12), T(100), L::max(), T(L::max() - 1), L::min(), T(L::min() + 1),
            T(-1), T(-2), T(-7), T(-100)};
  else
    return {T(0), T(1), T(2), T(7), T(12), T(100), L::max(), T(L::max() - 1), L::min(), T(L::min() + 1)};
}

// A vector whose components are taken from the samples, starting at an offset, so that every component
// meets every sample over the loops below.
template <typename V, typename T>
V FromSamples(const std::vector<T>& samples, std::size_t offset, std::size_t stride) {
  V v;
  for (int i = 0; i < SizeOf<V>(); ++i) At(v, i) = samples[(offset + stride * i) % samples.size()];
  return v;
}

template <typename V>
class CIVectorGeneric : public ::testing::Test {};

using VectorTypes =
    ::testing::Types<CIVector2<int>, CIVector3<int>, CIVector4<int>, CIVector2<char>, CIVector3<char>,
                     CIVector4<char>, CUIVector2<unsigned char>, CUIVector3<unsigned char>,
                     CUIVector4<unsigned char>, CUIVector2<unsigned int>, CUIVector3<unsigned int>,
                     CUIVector4<unsigned int>>;
TYPED_TEST_SUITE(CIVectorGeneric, VectorTypes);

// ---- Generic behaviour, checked against exact arithmetic reduced modulo 2^n -------------------------

TYPED_TEST(CIVectorGeneric, ArithmeticWrapsLikeModularReference) {
  using V = TypeParam;
  using T = std::remove_reference_t<decltype(std::declval<V&>().x)>;
  constexpr int n = SizeOf<V>();
  const std::vector<T> samples = Samples<T>();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    for (std::size_t j = 0; j < samples.size(); ++j) {
      const V a = FromSamples<V>(samples, i, 1);
      const V b = FromSamples<V>(samples, j, 3);
      const T s = samples[j];
      const V sum = a + b, difference = a - b, product = a * b, negated = -a;
      const V sumScalar = a + s, differenceScalar = a - s, productScalar = a * s;
      // Unsigned 64-bit arithmetic is exact modulo 2^64, which 2^n divides.
      const std::uint64_t sw = std::uint64_t(std::int64_t(s));
      std::uint64_t dot = 0, magnitude = 0;
      for (int k = 0; k < n; ++k) {
        const std::int64_t signedA = At(a, k), signedB = At(b, k);
        const std::uint64_t ak = std::uint64_t(signedA), bk = std::uint64_t(signedB);
        SCOPED_TRACE(::testing::Message() << "a=" << signedA << " b=" << signedB << " s=" << std::int64_t(s));
        EXPECT_EQ(At(sum, k), Reference<T>(ak + bk));
        EXPECT_EQ(At(difference, k), Reference<T>(ak - bk));
        EXPECT_EQ(At(product, k), Reference<T>(ak * bk));
        EXPECT_EQ(At(negated, k), Reference<T>(0 - ak));
        EXPECT_EQ(At(sumScalar, k), Reference<T>(ak + sw));
        EXPECT_EQ(At(differenceScalar, k), Reference<T>(ak - sw));
        EXPECT_EQ(At(productScalar, k), Reference<T>(ak * sw));
        // Truncating division of the exact values (|quotient| <= 2^32 fits), then reduced.
        if (signedB != 0) {
          EXPECT_EQ(At(a / b, k), Reference<T>(std::uint64_t(signedA / signedB)));
        }
        dot += ak * bk;
        magnitude += ak * ak;
      }
      EXPECT_EQ(a.Dot(b), Reference<T>(dot));
      EXPECT_EQ(a.MagnitudeSquared(), Reference<T>(magnitude));
    }
  }
}

TYPED_TEST(CIVectorGeneric, CompoundFormsMatchTheBinaryOperators) {
  using V = TypeParam;
  using T = std::remove_reference_t<decltype(std::declval<V&>().x)>;
  const std::vector<T> samples = Samples<T>();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    for (std::size_t j = 0; j < samples.size(); ++j) {
      const V a = FromSamples<V>(samples, i, 1);
      V b = FromSamples<V>(samples, j, 3);
      for (int k = 0; k < SizeOf<V>(); ++k)
        if (At(b, k) == T(0)) At(b, k) = T(3);
      const T s = samples[j] == T(0) ? T(5) : samples[j];
      V c = a;
      c += b;
      EXPECT_EQ(c, a + b);
      c = a;
      c -= b;
      EXPECT_EQ(c, a - b);
      c = a;
      c *= b;
      EXPECT_EQ(c, a * b);
      c = a;
      c /= b;
      EXPECT_EQ(c, a / b);
      c = a;
      c += s;
      EXPECT_EQ(c, a + s);
      c = a;
      c -= s;
      EXPECT_EQ(c, a - s);
      c = a;
      c *= s;
      EXPECT_EQ(c, a * s);
      c = a;
      c /= s;
      EXPECT_EQ(c, a / s);
      c = a;
      c.Square();
      EXPECT_EQ(c, a * a);
      c.MAD(s, a, b);
      EXPECT_EQ(c, a * s + b);
      // b by value: this may be the addend.
      c = b;
      c.MAD(s, a, c);
      EXPECT_EQ(c, a * s + b);
      // The scalar-first forms.
      EXPECT_EQ(s + a, a + s);
      EXPECT_EQ(s * a, a * s);
      EXPECT_EQ(s - a, -a + s);
    }
  }
}

TYPED_TEST(CIVectorGeneric, ConstructionComparisonZeroAndMax) {
  using V = TypeParam;
  using T = std::remove_reference_t<decltype(std::declval<V&>().x)>;
  constexpr int n = SizeOf<V>();
  V v(T(9));
  EXPECT_TRUE(v == T(9));
  EXPECT_FALSE(v != T(9));
  for (int k = 0; k < n; ++k) {
    V w = v;
    At(w, k) = T(8);
    EXPECT_FALSE(w == v) << "component " << k;
    EXPECT_TRUE(w != v) << "component " << k;
    EXPECT_FALSE(w == T(9));
    EXPECT_TRUE(w != T(9));
  }
  v = T(4);
  EXPECT_EQ(v, V(T(4)));
  EXPECT_EQ(V::Zero(), T(0));
  EXPECT_EQ(V::Max(), std::numeric_limits<T>::max());
  for (int k = 0; k < n; ++k) EXPECT_EQ(At(V::Max(), k), std::numeric_limits<T>::max());
  static_assert(sizeof(V) == n * sizeof(T));
  static_assert(std::is_trivially_copyable_v<V>);
}

// ---- The behaviours named for this type, one by one -------------------------------------------------

TEST(CIVector, ConstructorsAndSetPlaceComponentsInOrder) {
  CIVector4<int> viewport(1, 2, 640, 480);
  EXPECT_EQ(viewport.x, 1);
  EXPECT_EQ(viewport.y, 2);
  EXPECT_EQ(viewport.z, 640);
  EXPECT_EQ(viewport.w, 480);
  viewport.Set(5, 6, 7, 8);
  EXPECT_EQ(viewport, CIVector4<int>(5, 6, 7, 8));
  CUIVector3<unsigned int> u(1u, 2u, 3u);
  u.Set(4u, 5u, 6u);
  EXPECT_EQ(u.x + u.y + u.z, 15u);
  CUIVector2<unsigned char> c;
  c.Set(250, 3);
  EXPECT_EQ(c, CUIVector2<unsigned char>(250, 3));
}

TEST(CIVector, CharSumWrapsAroundEightBits) {
  EXPECT_EQ(CIVector2<char>(100, 0) + CIVector2<char>(100, 0), CIVector2<char>(-56, 0));
  EXPECT_EQ(CUIVector2<unsigned char>(3, 0) - 5, CUIVector2<unsigned char>(254, 251));
}

TEST(CIVector, DivisionTruncatesTowardZero) {
  EXPECT_EQ(CIVector2<int>(-7, 7) / 2, CIVector2<int>(-3, 3));
  EXPECT_EQ(CIVector2<char>(-128, 5) / CIVector2<char>(-1, 2), CIVector2<char>(-128, 2));
  EXPECT_EQ(CUIVector2<unsigned int>(4294967295u, 7u) / 2u, CUIVector2<unsigned int>(2147483647u, 3u));
  EXPECT_EQ(CUIVector2<unsigned char>(255, 7) / CUIVector2<unsigned char>(16, 7),
            CUIVector2<unsigned char>(15, 1));
}

TEST(CIVector, QuotientsWithoutIntegerValueDoNotTrap) {
  // The most negative int by -1 wraps like the char case instead of faulting.
  EXPECT_EQ(CIVector2<int>(INT_MIN, 6) / -1, CIVector2<int>(INT_MIN, -6));
  CIVector3<int> v(INT_MIN, INT_MIN, 9);
  v /= CIVector3<int>(-1, 1, -1);
  EXPECT_EQ(v, CIVector3<int>(INT_MIN, INT_MIN, -9));
  // A zero divisor gives 0 in its component; the others divide normally.
  EXPECT_EQ(CIVector2<int>(5, 8) / CIVector2<int>(0, 2), CIVector2<int>(0, 4));
  EXPECT_EQ(CUIVector4<unsigned int>(5u) / 0u, CUIVector4<unsigned int>::Zero());
  EXPECT_EQ(CIVector2<char>(5, -8) / CIVector2<char>(2, 0), CIVector2<char>(2, 0));
  EXPECT_EQ(CUIVector2<unsigned char>(200, 9) / CUIVector2<unsigned char>(0, 3),
            CUIVector2<unsigned char>(0, 3));
}

TEST(CIVector, DotAndMagnitudeReturnTheWrappedComponentType) {
  EXPECT_EQ(CIVector2<char>(12, 0).MagnitudeSquared(), -112);
  EXPECT_EQ(CUIVector2<unsigned char>(12, 0).MagnitudeSquared(), 144);
  EXPECT_EQ(CUIVector2<unsigned char>(16, 0).MagnitudeSquared(), 0);
  EXPECT_EQ(CIVector3<int>(1, 2, 3).Dot(CIVector3<int>(4, -5, 6)), 12);
  EXPECT_EQ(CIVector4<int>(65536, 65536, 0, 1).MagnitudeSquared(), 1);  // 2^32 + 2^32 + 1 wraps to 1
  EXPECT_EQ(CUIVector4<unsigned int>(65536u, 0u, 0u, 3u).MagnitudeSquared(), 9u);
}

TEST(CIVector, NegationWrapsAtTheEnds) {
  EXPECT_EQ(-CUIVector2<unsigned int>(1u, 0u), CUIVector2<unsigned int>(4294967295u, 0u));
  CIVector2<char> c(-128, 1);
  c.Negate();
  EXPECT_EQ(c, CIVector2<char>(-128, -1));
  CIVector4<int> i(INT_MIN, 1, -2, 0);
  i.Negate();
  EXPECT_EQ(i, CIVector4<int>(INT_MIN, -1, 2, 0));
  EXPECT_EQ(-CUIVector3<unsigned char>(1, 0, 255), CUIVector3<unsigned char>(255, 0, 1));
}

TEST(CIVector, CompoundSubtractionOfFourVectors) {
  CIVector4<int> i(5, 5, 5, 5);
  i -= CIVector4<int>(1, 2, 3, 4);
  EXPECT_EQ(i, CIVector4<int>(4, 3, 2, 1));
  CIVector4<char> c(5, 5, 5, 5);
  c -= CIVector4<char>(1, 2, 3, 4);
  EXPECT_EQ(c, CIVector4<char>(4, 3, 2, 1));
  CUIVector4<unsigned char> uc(5, 5, 5, 5);
  uc -= CUIVector4<unsigned char>(1, 2, 3, 4);
  EXPECT_EQ(uc, CUIVector4<unsigned char>(4, 3, 2, 1));
  CUIVector4<unsigned int> ui(5u, 5u, 5u, 5u);
  ui -= CUIVector4<unsigned int>(1u, 2u, 3u, 4u);
  EXPECT_EQ(ui, CUIVector4<unsigned int>(4u, 3u, 2u, 1u));
}

TEST(CIVector, ScalarFirstOperators) {
  // Only the low eight bits of the int scalar (300 -> 44) reach a char vector.
  EXPECT_EQ(300 - CIVector2<char>(1, 2), CIVector2<char>(43, 42));
  EXPECT_EQ(300 + CIVector3<char>(1, 2, -44), CIVector3<char>(45, 46, 0));
  EXPECT_EQ(-1 * CIVector4<char>(1, -128, 127, 0), CIVector4<char>(-1, -128, -127, 0));
  EXPECT_EQ(10 - CIVector2<int>(3, -3), CIVector2<int>(7, 13));
  EXPECT_EQ(INT_MAX + CIVector2<int>(1, 0), CIVector2<int>(INT_MIN, INT_MAX));
  EXPECT_EQ(2 * CIVector4<int>(1, 2, 3, INT_MAX), CIVector4<int>(2, 4, 6, -2));
  EXPECT_EQ(static_cast<unsigned char>(1) - CUIVector2<unsigned char>(2, 0),
            CUIVector2<unsigned char>(255, 1));
  EXPECT_EQ(3u * CUIVector3<unsigned int>(1u, 2u, 0x80000000u),
            CUIVector3<unsigned int>(3u, 6u, 0x80000000u));
}

TEST(CIVector, MaxAndZeroPerComponentType) {
  EXPECT_EQ(CIVector3<char>::Max(), CIVector3<char>(127, 127, 127));
  EXPECT_EQ(CIVector2<int>::Max(), CIVector2<int>(2147483647, 2147483647));
  EXPECT_EQ(CUIVector4<unsigned char>::Max(), CUIVector4<unsigned char>(255, 255, 255, 255));
  EXPECT_EQ(CUIVector4<unsigned int>::Max(),
            CUIVector4<unsigned int>(4294967295u, 4294967295u, 4294967295u, 4294967295u));
  EXPECT_EQ(CIVector4<int>::Zero(), CIVector4<int>(0, 0, 0, 0));
  EXPECT_EQ(CUIVector3<unsigned char>::Zero(), CUIVector3<unsigned char>(0, 0, 0));
}

TEST(CIVector, Comparison) {
  EXPECT_TRUE(CIVector2<int>(3, 4) == CIVector2<int>(3, 4));
  EXPECT_TRUE(CIVector2<int>(3, 4) != CIVector2<int>(3, 5));
  EXPECT_TRUE(CIVector3<int>(2, 2, 2) == 2);
  EXPECT_FALSE(CIVector3<int>(2, 2, 3) == 2);
  EXPECT_TRUE(CIVector3<int>(2, 2, 3) != 2);
}

}  // namespace
