#pragma once

// Splits the numbers 0 ... count-1 into consecutive ranges and runs a body over each, the ranges at the
// same time on threads of their own, for work whose rows (or blocks) do not depend on each other: the
// result is the same as one call over the whole, whatever the number of threads.
//
// The calling thread takes part: it runs the first range itself and returns once every range has run, so
// a call from a thread of any pool (the global queue's, a render queue) cannot wait on threads that are
// busy elsewhere. Work smaller than two ranges of minimumPerRange runs on the calling thread alone.
// The threads are made for the call and joined before it returns: nothing outlives it. An exception a
// body throws on another thread ends that thread's range and is thrown again from the call.
//
// Any thread. The body must be safe to run on several threads at once over different ranges.

#include <functional>

namespace QV::Foundation {

class QVParallelRanges {
public:
  using Body = std::function<void(int begin, int end)>;

  // At most this many ranges run at once (the processor's threads, capped).
  static int ThreadCount();

  static void Run(int count, int minimumPerRange, const Body& body);
};

}  // namespace QV::Foundation
