#include "graphics/platform/CommonRenderThreading.h"

#include <utility>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CMainThread.h"

namespace QV::Graphics {

using QV::Foundation::CDispatchQueue;
using QV::Foundation::CLog;
using QV::Foundation::CMainQueue;
using QV::Foundation::CMainThread;

namespace {

bool Refuse(const CommonRenderThreading::Block& block, const char* operation) {
  if (block) return false;
  CLog::Format("CommonRenderThreading %s: no block given; nothing runs", operation);
  return true;
}

// A block handed to the queue, counted as waiting until it begins or is dropped unrun (whichever comes
// first), however often the wrapper holding it is copied.
struct sRenderBlockWaiting {
  explicit sRenderBlockWaiting(std::shared_ptr<std::atomic<int>> count) : m_count(std::move(count)) { ++*m_count; }
  ~sRenderBlockWaiting() { end(); }
  sRenderBlockWaiting(const sRenderBlockWaiting&) = delete;
  sRenderBlockWaiting& operator=(const sRenderBlockWaiting&) = delete;
  void end() {
    if (!m_ended.exchange(true)) --*m_count;
  }

private:
  std::shared_ptr<std::atomic<int>> m_count;
  std::atomic<bool> m_ended = false;
};

}  // namespace

CommonRenderThreading& CommonRenderThreading::sharedInstance() {
  // Never destroyed: the queue lives for the rest of the program, and blocks may still be running on
  // it while the process exits.
  static CommonRenderThreading* const instance = new CommonRenderThreading;
  return *instance;
}

void CommonRenderThreading::createRenderQueue() {
  std::lock_guard lock(m_mutex);
  if (m_rendererQueue) {
    // Two render queues could run GPU work at the same time; the first one stays.
    CLog::Line("CommonRenderThreading createRenderQueue: the render queue exists already and is kept");
    return;
  }
  m_rendererQueue = std::make_shared<CDispatchQueue>(kRendererQueueLabel);
}

void CommonRenderThreading::executeBlock(Block block) {
  if (Refuse(block, "executeBlock")) return;
  if (!threadingActive()) {
    executeBlockAndWaitForCompletion(std::move(block));
    return;
  }
  const auto queue = rendererQueue();
  if (!queue) {
    block();
    return;
  }
  executeBlockWithExecutionBlock(std::move(block),
                                 [&queue](Block wrapped) { queue->Async(std::move(wrapped)); });
}

void CommonRenderThreading::executeBlockAndWaitForCompletion(Block block) {
  if (Refuse(block, "executeBlockAndWaitForCompletion")) return;
  const auto queue = rendererQueue();
  if (!queue) {
    block();
    return;
  }
  executeBlockWithExecutionBlock(std::move(block), [&queue](Block wrapped) { queue->Sync(wrapped); });
}

void CommonRenderThreading::executeBlockWithExecutionBlock(Block block,
                                                           const ExecutionBlock& executionBlock) {
  if (Refuse(block, "executeBlockWithExecutionBlock")) return;
  const auto queue = rendererQueue();
  if (!queue || queue->IsCurrent()) {
    block();
    return;
  }
  if (!executionBlock) {
    CLog::Line(
        "CommonRenderThreading executeBlockWithExecutionBlock: no execution block given; nothing runs");
    return;
  }
  // The device-set block is read when the wrapper runs, so a block queued before it was replaced
  // still makes the device current that is installed by then.
  // The block counts as waiting until it begins, or until the wrapper is dropped without running.
  auto waiting = std::make_shared<sRenderBlockWaiting>(m_blocksWaiting);
  executionBlock([this, block = std::move(block), waiting = std::move(waiting)] {
    waiting->end();
    runDeviceSetBlock();
    block();
  });
}

void CommonRenderThreading::executeBlockOnMainThread(Block block) {
  if (Refuse(block, "executeBlockOnMainThread")) return;
  if (!rendererQueue() || CMainThread::IsMainThread()) {
    block();
    return;
  }
  CMainQueue::Shared().Async(std::move(block));
}

std::shared_ptr<CDispatchQueue> CommonRenderThreading::rendererQueue() const {
  std::lock_guard lock(m_mutex);
  return m_rendererQueue;
}

void CommonRenderThreading::setRendererQueue(std::shared_ptr<CDispatchQueue> queue) {
  std::shared_ptr<CDispatchQueue> previous;
  {
    std::lock_guard lock(m_mutex);
    previous = std::move(m_rendererQueue);
    m_rendererQueue = std::move(queue);
  }
  // Released outside the lock: the old queue may still run blocks that ask for the queue.
  previous.reset();
}

CommonRenderThreading::Block CommonRenderThreading::deviceSetBlock() const {
  std::lock_guard lock(m_mutex);
  return m_deviceSetBlock;
}

void CommonRenderThreading::setDeviceSetBlock(Block block) {
  Block previous;
  std::lock_guard lock(m_mutex);
  previous = std::move(m_deviceSetBlock);
  m_deviceSetBlock = std::move(block);
}

bool CommonRenderThreading::isRunningOnRendererQueue() const {
  const auto queue = rendererQueue();
  return queue && queue->IsCurrent();
}

void CommonRenderThreading::runDeviceSetBlock() const {
  // A copy, so that the block may replace itself while it runs.
  const Block setDevice = deviceSetBlock();
  if (setDevice) setDevice();
}

}  // namespace QV::Graphics
