#pragma once

// The render queue: the one serial queue on which all rendering of the program runs.
//
// The painting view creates the queue, installs a device-set block that makes its graphics device
// current, and from then on sends every piece of GPU work here. Where a block runs:
//
//   call                                  no queue  on the queue  threading active      paused/disabled
//   executeBlock                          at once   at once       queued, device first  waits on the queue
//   executeBlockAndWaitForCompletion      at once   at once       waits on the queue    the same
//   executeBlockOnMainThread              at once   main queue    at once on the main thread, else main queue
//
// A block handed over from the queue itself runs inline and does not run the device-set block: it
// relies on the device the enclosing block made current. Nested synchronous calls therefore never wait
// for themselves. A synchronous call from the main thread runs, while it waits, the main-queue blocks
// that a render block waits for (CDispatchQueue::Sync), so such a hop does not deadlock; blocks posted
// with executeBlockOnMainThread still run only after the waiting code has returned to the main loop.
//
// The queue is a CDispatchQueue of the foundation library, our own serial queue on one thread, in place
// of the platform's dispatch service: it has no quality of service, and "am I on the render queue" is
// answered by the queue's thread-local marker rather than by queue-specific data.
//
// The flags and the device-set block may be changed from any thread.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/CDispatchQueue.h"

namespace QV::Graphics {

class CommonRenderThreading {
public:
  using Block = std::function<void()>;
  // Given the wrapped block (device-set block, then the caller's block), hands it to the queue.
  using ExecutionBlock = std::function<void(Block wrapped)>;

  // The label of the render queue.
  static constexpr const char* kRendererQueueLabel = "com.quorvane.renderer";

  // The one instance, made on first use; it lives until the process ends.
  static CommonRenderThreading& sharedInstance();

  CommonRenderThreading(const CommonRenderThreading&) = delete;
  CommonRenderThreading& operator=(const CommonRenderThreading&) = delete;

  // Makes the render queue. The queue then lives for the rest of the program: a second call keeps it.
  void createRenderQueue();

  // Asynchronous on the queue while threading is active; otherwise as executeBlockAndWaitForCompletion.
  void executeBlock(Block block);
  // On the queue, returning after the block ran.
  void executeBlockAndWaitForCompletion(Block block);
  // Runs the block at once when there is no queue or the caller is already on it; otherwise hands the
  // block, wrapped so that the device-set block runs first, to executionBlock.
  void executeBlockWithExecutionBlock(Block block, const ExecutionBlock& executionBlock);
  // At once when there is no queue or the caller is on the main thread; otherwise posted to the main
  // queue. Never waits.
  void executeBlockOnMainThread(Block block);

  // While set, executeBlock waits for its block. Reads and writes are atomic.
  bool pauseThreading() const { return m_pauseThreading.load(); }
  void setPauseThreading(bool pause) { m_pauseThreading.store(pause); }
  // A second, independent switch with the same effect.
  bool disableThreading() const { return m_disableThreading.load(); }
  void setDisableThreading(bool disable) { m_disableThreading.store(disable); }
  // Neither paused nor disabled.
  bool threadingActive() const { return !pauseThreading() && !disableThreading(); }

  // Null until createRenderQueue.
  std::shared_ptr<QV::Foundation::CDispatchQueue> rendererQueue() const;
  // Replaces the queue (null: no queue, every block runs at once). The old queue finishes its blocks.
  void setRendererQueue(std::shared_ptr<QV::Foundation::CDispatchQueue> queue);

  // Run on the queue before every block handed to it; may be empty.
  Block deviceSetBlock() const;
  void setDeviceSetBlock(Block block);

  // True while the caller runs on the render queue.
  bool isRunningOnRendererQueue() const;
  // The blocks handed to the queue that have not begun yet: none while nothing waits behind the block that
  // runs, so work that can wait may give way to any other.
  int blocksWaiting() const { return m_blocksWaiting->load(); }

private:
  CommonRenderThreading() = default;
  ~CommonRenderThreading() = default;

  void runDeviceSetBlock() const;

  std::atomic<bool> m_pauseThreading = false;
  std::atomic<bool> m_disableThreading = false;
  mutable std::mutex m_mutex;  // guards the queue pointer and the device-set block
  std::shared_ptr<QV::Foundation::CDispatchQueue> m_rendererQueue;
  Block m_deviceSetBlock;
  // Shared with the wrapped blocks that count in it.
  std::shared_ptr<std::atomic<int>> m_blocksWaiting = std::make_shared<std::atomic<int>>(0);
};

}  // namespace QV::Graphics
