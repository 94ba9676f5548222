#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVAvailableMemory.h"

namespace QV::Foundation {
namespace {

// Hands out the given samples in turn (the last one repeats).
QVAvailableMemory::Sampler Samples(std::vector<std::int64_t> values) {
  auto index = std::make_shared<std::size_t>(0);
  return [values, index] {
    const std::int64_t value = values[std::min(*index, values.size() - 1)];
    ++*index;
    return value;
  };
}

constexpr std::int64_t kGiB = std::int64_t(1) << 30;

TEST(QVAvailableMemory, FreshReportShowsNoChange) {
  QVAvailableMemory memory(Samples({3 * kGiB}));
  EXPECT_EQ(memory.initial(), 3 * kGiB);  // above 32 bits
  EXPECT_EQ(memory.current(), 3 * kGiB);
  EXPECT_EQ(memory.previous(), 3 * kGiB);
  EXPECT_EQ(memory.minimum(), 3 * kGiB);
  testing::internal::CaptureStdout();
  memory.print("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Memory\n"
            "    Available: current(3221225472, 3072.0 MB) - previous(3221225472, 3072.0 MB) = (0, 0.0 MB), "
            "min(3221225472, 3072.0 MB)\n"
            "         Used: current(0, 0.0 MB) - previous(0, 0.0 MB) = (0, 0.0 MB), max(0, 0.0 MB)\n"
            "         Init: (3221225472, 3072.0 MB)\n");
}

TEST(QVAvailableMemory, RecordTracksPreviousAndMinimum) {
  QVAvailableMemory memory(Samples({5 * kGiB, 5 * kGiB - 2097152, 5 * kGiB - 1048576}));
  EXPECT_EQ(memory.record(), 5 * kGiB - 2097152);
  EXPECT_EQ(memory.previous(), 5 * kGiB);
  EXPECT_EQ(memory.minimum(), 5 * kGiB - 2097152);
  testing::internal::CaptureStdout();
  EXPECT_EQ(memory.recordAndPrint(true, "After load"), 5 * kGiB - 1048576);
  const std::string report = testing::internal::GetCapturedStdout();
  EXPECT_EQ(memory.minimum(), 5 * kGiB - 2097152);  // a rise does not lift the minimum
  EXPECT_EQ(report.rfind("After load Memory\n", 0), 0u);
  EXPECT_NE(report.find("= (1048576, 1.0 MB), min(5366611968, 5118.0 MB)"), std::string::npos);
  EXPECT_NE(report.find("Used: current(1048576, 1.0 MB) - previous(2097152, 2.0 MB) = (-1048576, -1.0 MB), "
                        "max(2097152, 2.0 MB)"),
            std::string::npos);
  testing::internal::CaptureStdout();
  memory.record();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(QVAvailableMemory, SystemFigureAndSharedInstance) {
  EXPECT_GT(QVAvailableMemory::SystemAvailableMemory(), 0);
  QVAvailableMemory& shared = QVAvailableMemory::availableMemory();
  EXPECT_EQ(&shared, &QVAvailableMemory::availableMemory());
  EXPECT_GT(shared.initial(), 0);
}

}  // namespace
}  // namespace QV::Foundation
