#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/QVParallelRanges.h"

namespace QV::Foundation {
namespace QVParallelRangesTests {

struct Split {
  int count;
  int minimumPerRange;
};

class QVParallelRangesSplitTest : public ::testing::TestWithParam<Split> {};

// Every number is visited exactly once, in consecutive ranges that together cover 0 ... count-1, and
// never more ranges than threads.
TEST_P(QVParallelRangesSplitTest, EveryNumberIsVisitedOnceInConsecutiveRanges) {
  const Split split = GetParam();
  std::vector<std::atomic<int>> visits(static_cast<std::size_t>(std::max(split.count, 0)));
  std::mutex mutex;
  std::vector<std::pair<int, int>> ranges;
  QVParallelRanges::Run(split.count, split.minimumPerRange, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) visits[static_cast<std::size_t>(i)].fetch_add(1);
    std::lock_guard lock(mutex);
    ranges.emplace_back(begin, end);
  });
  for (int i = 0; i < split.count; ++i) EXPECT_EQ(visits[static_cast<std::size_t>(i)].load(), 1) << "number " << i;
  if (split.count <= 0) {
    EXPECT_TRUE(ranges.empty());
    return;
  }
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ(ranges.front().first, 0);
  EXPECT_EQ(ranges.back().second, split.count);
  for (std::size_t r = 1; r < ranges.size(); ++r) EXPECT_EQ(ranges[r].first, ranges[r - 1].second);
  for (const auto& [begin, end] : ranges) EXPECT_LT(begin, end);
  EXPECT_LE(static_cast<int>(ranges.size()), QVParallelRanges::ThreadCount());
  if (ranges.size() > 1) {
    for (const auto& [begin, end] : ranges) EXPECT_GE(end - begin, split.minimumPerRange / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Splits, QVParallelRangesSplitTest,
                         ::testing::Values(Split{0, 1}, Split{-3, 1}, Split{1, 1}, Split{7, 1}, Split{8, 1},
                                           Split{1000, 1}, Split{1001, 64}, Split{100, 100}, Split{199, 100},
                                           Split{5000, 0}));

// Work too small for two ranges runs on the calling thread, in one call.
TEST(QVParallelRangesTest, SmallWorkRunsOnTheCallingThreadInOneCall) {
  const std::thread::id caller = std::this_thread::get_id();
  int calls = 0;
  QVParallelRanges::Run(99, 50, [&](int begin, int end) {
    ++calls;
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 99);
  });
  EXPECT_EQ(calls, 1);
}

// A failing range does not leave the others running: the call returns (by throwing) only after every
// range has ended, and the failure reaches the caller.
TEST(QVParallelRangesTest, AFailureIsThrownToTheCallerAfterEveryRangeHasEnded) {
  if (QVParallelRanges::ThreadCount() < 2) GTEST_SKIP() << "one thread: nothing runs beside the caller";
  std::atomic<int> running{0};
  std::atomic<int> finished{0};
  const int count = QVParallelRanges::ThreadCount() * 10;
  EXPECT_THROW(QVParallelRanges::Run(count, 10,
                                     [&](int begin, int) {
                                       running.fetch_add(1);
                                       if (begin != 0) {
                                         finished.fetch_add(1);
                                         running.fetch_sub(1);
                                         return;
                                       }
                                       running.fetch_sub(1);
                                       throw std::runtime_error("range failed");
                                     }),
               std::runtime_error);
  EXPECT_EQ(running.load(), 0);
  EXPECT_EQ(finished.load(), QVParallelRanges::ThreadCount() - 1);
}

}  // namespace QVParallelRangesTests
}  // namespace QV::Foundation
