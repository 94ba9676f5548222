#include "foundation/QVParallelRanges.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace QV::Foundation {

namespace {

// More threads than this gain little on the memory-bound passes this serves.
constexpr int kMostThreads = 8;

}  // namespace

int QVParallelRanges::ThreadCount() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(hardware), 1, kMostThreads);
}

void QVParallelRanges::Run(int count, int minimumPerRange, const Body& body) {
  if (count <= 0 || !body) return;
  const int perRange = std::max(1, minimumPerRange);
  const int ranges = std::clamp(count / perRange, 1, ThreadCount());
  if (ranges == 1) {
    body(0, count);
    return;
  }
  auto begin = [count, ranges](int range) {
    return static_cast<int>(static_cast<long long>(count) * range / ranges);
  };
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(ranges));
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(ranges - 1));
  for (int range = 1; range < ranges; ++range) {
    const int from = begin(range), to = begin(range + 1);
    std::exception_ptr& failure = failures[static_cast<std::size_t>(range)];
    try {
      threads.emplace_back([&body, &failure, from, to] {
        try {
          body(from, to);
        } catch (...) {
          failure = std::current_exception();
        }
      });
    } catch (...) {
      // No thread to be had: this range runs here after the first.
      try {
        body(from, to);
      } catch (...) {
        failure = std::current_exception();
      }
    }
  }
  try {
    body(0, begin(1));
  } catch (...) {
    failures[0] = std::current_exception();
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace QV::Foundation
