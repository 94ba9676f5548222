#include <gtest/gtest.h>

#include <cstring>

#include "math/QVMath.h"

TEST(QVMathVersion, IsExported) {
  EXPECT_GT(QVMathVersionNumber, 0.0);
  EXPECT_EQ(std::strncmp(reinterpret_cast<const char*>(QVMathVersionString), "QVMath ", 7), 0);
}
