#include <gtest/gtest.h>

#include "geometry/MatrixStack.h"

namespace QV::ComputationalGeometry {
namespace {

using QV::Math::CMatrix4;
using QV::Math::CVector3;

template <typename T>
class MatrixStacks : public testing::Test {};
using Scalars = testing::Types<float, double>;
TYPED_TEST_SUITE(MatrixStacks, Scalars);

template <typename T>
CMatrix4<T> Translation(T x, T y, T z) {
  CMatrix4<T> m;
  m.Translate(x, y, z);
  return m;
}

template <typename T>
CMatrix4<T> Scaling(T x, T y, T z) {
  CMatrix4<T> m;
  m.Scale(x, y, z);
  return m;
}

TYPED_TEST(MatrixStacks, FreshStackIsIdentityAndChangedOnce) {
  using T = TypeParam;
  MatrixStack<T> stack;
  CMatrix4<T> identity;
  identity.Identity();
  EXPECT_EQ(stack.Matrix(), identity);
  EXPECT_TRUE(stack.Changed());
  EXPECT_FALSE(stack.Changed());
}

TYPED_TEST(MatrixStacks, EveryEditSetsTheChangedFlag) {
  using T = TypeParam;
  MatrixStack<T> stack;
  stack.Changed();
  stack.Load(Scaling<T>(2, 2, 2));
  EXPECT_TRUE(stack.Changed());
  stack.Multiply(Translation<T>(1, 0, 0));
  EXPECT_TRUE(stack.Changed());
  stack.Identity();
  EXPECT_TRUE(stack.Changed());
  stack.Push();
  EXPECT_FALSE(stack.Changed());
  EXPECT_TRUE(stack.Pop());
  EXPECT_TRUE(stack.Changed());
}

TYPED_TEST(MatrixStacks, MultiplyAppliesTheArgumentFirst) {
  using T = TypeParam;
  MatrixStack<T> stack;
  stack.Load(Translation<T>(1, 2, 3));
  stack.Multiply(Scaling<T>(2, 3, 4));
  EXPECT_EQ(stack.Matrix() * CVector3<T>(1, 1, 1), CVector3<T>(3, 5, 7));
}

TYPED_TEST(MatrixStacks, PopRestoresWhatPushSaved) {
  using T = TypeParam;
  MatrixStack<T> stack;
  stack.Load(Translation<T>(1, 2, 3));
  stack.Push();
  stack.Push();
  stack.Load(Scaling<T>(5, 5, 5));
  ASSERT_TRUE(stack.Pop());
  EXPECT_EQ(stack.Matrix(), Translation<T>(1, 2, 3));
  stack.Identity();
  ASSERT_TRUE(stack.Pop());
  EXPECT_EQ(stack.Matrix(), Translation<T>(1, 2, 3));
}

TYPED_TEST(MatrixStacks, PopOnAnEmptyStackChangesNothing) {
  using T = TypeParam;
  MatrixStack<T> stack;
  stack.Load(Translation<T>(4, 5, 6));
  stack.Changed();
  EXPECT_FALSE(stack.Pop());
  EXPECT_EQ(stack.Matrix(), Translation<T>(4, 5, 6));
  EXPECT_FALSE(stack.Changed());
}

TYPED_TEST(MatrixStacks, ModelViewProjectionIsCachedUntilAChange) {
  using T = TypeParam;
  ModelViewProjectionMatrixStack<T> stacks;
  stacks.Projection().Load(Scaling<T>(2, 2, 2));
  stacks.ModelView().Load(Translation<T>(1, 0, 0));
  EXPECT_EQ(stacks.ModelViewProjection(), Scaling<T>(2, 2, 2) * Translation<T>(1, 0, 0));
  // The projection's flag was not consulted on that call, so the next one recomputes once more...
  stacks.Projection().Matrix() = Scaling<T>(3, 3, 3);
  EXPECT_EQ(stacks.ModelViewProjection(), Scaling<T>(3, 3, 3) * Translation<T>(1, 0, 0));
  // ...and after that, with no change reported, the cached product stands.
  stacks.Projection().Matrix() = Scaling<T>(7, 7, 7);
  const CMatrix4<T>& cached = stacks.ModelViewProjection();
  EXPECT_EQ(cached, Scaling<T>(3, 3, 3) * Translation<T>(1, 0, 0));
  EXPECT_EQ(&stacks.ModelViewProjection(), &cached);

  stacks.ModelView().Load(Translation<T>(0, 1, 0));
  EXPECT_EQ(stacks.ModelViewProjection(), Scaling<T>(7, 7, 7) * Translation<T>(0, 1, 0));
}

}  // namespace
}  // namespace QV::ComputationalGeometry
