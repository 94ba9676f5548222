#include <gtest/gtest.h>

#include <cstring>

#include "geometry/QVComputationalGeometry.h"

TEST(QVComputationalGeometryVersion, IsExported) {
  EXPECT_GT(QVComputationalGeometryVersionNumber, 0.0);
  EXPECT_EQ(std::strncmp(reinterpret_cast<const char*>(QVComputationalGeometryVersionString),
                         "QVComputationalGeometry ", 24), 0);
}
