#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CMainThread.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "graphics/platform/CommonRenderThreading.h"

namespace QV::Graphics {
namespace {

using QV::Foundation::CLogCapture;
using QV::Foundation::CMainQueue;
using QV::Foundation::CMainThread;

// What happened, in order, and on which thread. Blocks on the queue and on the caller write into it.
class CJournal {
public:
  void Note(const std::string& what) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(what);
    m_threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> Entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_threads.clear();
  }
  std::thread::id ThreadOf(const std::string& what) const {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i] == what) return m_threads[i];
    return {};
  }

private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_entries;
  std::vector<std::thread::id> m_threads;
};

using Entries = std::vector<std::string>;

// The tests share the one render queue of the process, as the program does. Each starts with threading
// active and a device-set block that notes itself.
class CommonRenderThreadingTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(CMainThread::IsMainThread());
    if (!Threading().rendererQueue()) Threading().createRenderQueue();
    Threading().setPauseThreading(false);
    Threading().setDisableThreading(false);
    Threading().setDeviceSetBlock([this] { m_journal.Note("device"); });
    Threading().executeBlockAndWaitForCompletion([this] { m_queueThread = std::this_thread::get_id(); });
    m_journal.Clear();
  }
  void TearDown() override {
    Threading().setPauseThreading(false);
    Threading().setDisableThreading(false);
    // Nothing of this test may still run when the next begins.
    Threading().executeBlockAndWaitForCompletion([] {});
    Threading().setDeviceSetBlock(nullptr);
    while (CMainQueue::Shared().RunPending() > 0) {
    }
  }

  static CommonRenderThreading& Threading() { return CommonRenderThreading::sharedInstance(); }

  // Keeps the queue busy until the returned promise is fulfilled.
  std::promise<void> BlockQueue() {
    std::promise<void> gate;
    auto open = gate.get_future().share();
    Threading().rendererQueue()->Async([open] { open.wait(); });
    return gate;
  }

  CJournal m_journal;
  std::thread::id m_queueThread;
};

// The same, with no render queue (as before the painting view makes it); the process's queue is put back
// afterwards.
class CommonRenderThreadingWithoutQueueTest : public CommonRenderThreadingTest {
protected:
  void SetUp() override {
    CommonRenderThreadingTest::SetUp();
    m_savedQueue = Threading().rendererQueue();
    Threading().setRendererQueue(nullptr);
  }
  void TearDown() override {
    Threading().setRendererQueue(m_savedQueue);
    CommonRenderThreadingTest::TearDown();
  }
  std::shared_ptr<QV::Foundation::CDispatchQueue> m_savedQueue;
};

TEST_F(CommonRenderThreadingTest, OneInstanceWithOneLabelledQueue) {
  EXPECT_EQ(&CommonRenderThreading::sharedInstance(), &CommonRenderThreading::sharedInstance());
  const auto queue = Threading().rendererQueue();
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->Label(), "com.quorvane.renderer");
  EXPECT_NE(m_queueThread, std::this_thread::get_id());
}

TEST_F(CommonRenderThreadingTest, CreatingTheQueueAgainKeepsTheFirst) {
  CLogCapture log;
  const auto queue = Threading().rendererQueue();
  Threading().createRenderQueue();
  EXPECT_EQ(Threading().rendererQueue(), queue);
  EXPECT_EQ(log.Count("exists already"), 1);
}

struct FlagCase {
  bool pause;
  bool disable;
  bool active;
};

TEST_F(CommonRenderThreadingTest, ThreadingIsActiveOnlyWithNeitherFlag) {
  const FlagCase cases[] = {
      {false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
  for (const FlagCase& c : cases) {
    Threading().setPauseThreading(c.pause);
    Threading().setDisableThreading(c.disable);
    EXPECT_EQ(Threading().pauseThreading(), c.pause);
    EXPECT_EQ(Threading().disableThreading(), c.disable);
    EXPECT_EQ(Threading().threadingActive(), c.active) << c.pause << c.disable;
  }
}

TEST_F(CommonRenderThreadingTest, ExecuteBlockQueuesAsynchronouslyWithTheDeviceSetBlockFirst) {
  auto gate = BlockQueue();
  Threading().executeBlock([this] { m_journal.Note("block"); });
  // The queue is held, so the block cannot have run when executeBlock returned.
  EXPECT_EQ(m_journal.Entries(), Entries{});
  gate.set_value();
  Threading().executeBlockAndWaitForCompletion([] {});
  EXPECT_EQ(m_journal.Entries(), (Entries{"device", "block", "device"}));
  EXPECT_EQ(m_journal.ThreadOf("block"), m_queueThread);
}

TEST_F(CommonRenderThreadingTest, QueuedBlocksRunInTheOrderTheyWereHandedOver) {
  for (int i = 0; i < 20; ++i) Threading().executeBlock([this, i] { m_journal.Note(std::to_string(i)); });
  Threading().executeBlockAndWaitForCompletion([this] { m_journal.Note("last"); });
  Entries expected;
  for (int i = 0; i < 20; ++i) {
    expected.push_back("device");
    expected.push_back(std::to_string(i));
  }
  expected.push_back("device");
  expected.push_back("last");
  EXPECT_EQ(m_journal.Entries(), expected);
}

// Paused or disabled, executeBlock returns only after the block ran on the queue, device-set block first.
TEST_F(CommonRenderThreadingTest, ExecuteBlockWaitsWhilePausedOrDisabled) {
  const FlagCase cases[] = {{true, false, false}, {false, true, false}, {true, true, false}};
  for (const FlagCase& c : cases) {
    m_journal.Clear();
    Threading().setPauseThreading(c.pause);
    Threading().setDisableThreading(c.disable);
    Threading().executeBlock([this] { m_journal.Note("block"); });
    EXPECT_EQ(m_journal.Entries(), (Entries{"device", "block"})) << c.pause << c.disable;
    EXPECT_EQ(m_journal.ThreadOf("block"), m_queueThread);
    EXPECT_EQ(m_journal.ThreadOf("device"), m_queueThread);
  }
}

// Work queued before a pause still runs first: a paused executeBlock waits behind it.
TEST_F(CommonRenderThreadingTest, APauseKeepsTheOrderOfWorkAlreadyQueued) {
  auto gate = BlockQueue();
  Threading().setDeviceSetBlock(nullptr);
  Threading().executeBlock([this] { m_journal.Note("queued"); });
  Threading().setPauseThreading(true);
  std::thread opener([&] { gate.set_value(); });
  Threading().executeBlock([this] { m_journal.Note("paused"); });
  opener.join();
  EXPECT_EQ(m_journal.Entries(), (Entries{"queued", "paused"}));
}

// The flags are switched on one thread while another hands work over: every block runs once, in order.
TEST_F(CommonRenderThreadingTest, SwitchingTheFlagsFromAnotherThreadKeepsEveryBlockInOrder) {
  Threading().setDeviceSetBlock(nullptr);
  std::atomic<bool> stop = false;
  std::thread switcher([&] {
    bool on = false;
    while (!stop) {
      on = !on;
      Threading().setPauseThreading(on);
      Threading().setDisableThreading(!on);
      Threading().setDisableThreading(false);
    }
  });
  std::vector<int> seen;
  for (int i = 0; i < 500; ++i) Threading().executeBlock([&seen, i] { seen.push_back(i); });
  stop = true;
  switcher.join();
  Threading().executeBlockAndWaitForCompletion([] {});
  ASSERT_EQ(seen.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(seen[i], i);
}

TEST_F(CommonRenderThreadingTest, WaitingRunsOnTheQueueWithTheDeviceSetBlockFirst) {
  for (bool paused : {false, true}) {
    m_journal.Clear();
    Threading().setPauseThreading(paused);
    Threading().executeBlockAndWaitForCompletion([this] { m_journal.Note("block"); });
    EXPECT_EQ(m_journal.Entries(), (Entries{"device", "block"})) << paused;
    EXPECT_EQ(m_journal.ThreadOf("block"), m_queueThread);
  }
}

// On the queue, every kind of call runs its block inline, before the rest of the enclosing block, and
// without the device-set block.
TEST_F(CommonRenderThreadingTest, CallsFromTheQueueRunInline) {
  for (bool paused : {false, true}) {
    m_journal.Clear();
    Threading().setPauseThreading(paused);
    Threading().executeBlockAndWaitForCompletion([this] {
      EXPECT_TRUE(Threading().isRunningOnRendererQueue());
      m_journal.Note("outer");
      Threading().executeBlock([this] { m_journal.Note("executeBlock"); });
      Threading().executeBlockAndWaitForCompletion([this] { m_journal.Note("wait"); });
      bool executionBlockCalled = false;
      Threading().executeBlockWithExecutionBlock(
          [this] { m_journal.Note("withExecution"); },
          [&](CommonRenderThreading::Block) { executionBlockCalled = true; });
      EXPECT_FALSE(executionBlockCalled);
      m_journal.Note("outer ends");
    });
    EXPECT_EQ(m_journal.Entries(),
              (Entries{"device", "outer", "executeBlock", "wait", "withExecution", "outer ends"}))
        << paused;
    EXPECT_EQ(m_journal.ThreadOf("wait"), m_queueThread);
  }
  EXPECT_FALSE(Threading().isRunningOnRendererQueue());
}

TEST_F(CommonRenderThreadingTest, TheExecutionBlockGetsTheWrappedBlock) {
  CommonRenderThreading::Block wrapped;
  Threading().executeBlockWithExecutionBlock(
      [this] { m_journal.Note("block"); },
      [&](CommonRenderThreading::Block block) { wrapped = std::move(block); });
  EXPECT_EQ(m_journal.Entries(), Entries{});
  ASSERT_TRUE(wrapped);
  // Wherever the execution block runs it, the wrapper makes the device current first.
  wrapped();
  EXPECT_EQ(m_journal.Entries(), (Entries{"device", "block"}));
  EXPECT_EQ(m_journal.ThreadOf("block"), std::this_thread::get_id());
}

TEST_F(CommonRenderThreadingTest, BlocksCountAsWaitingUntilTheyBeginOrAreDropped) {
  EXPECT_EQ(Threading().blocksWaiting(), 0);
  auto gate = BlockQueue();
  int seen = -1;
  std::promise<void> second;
  std::future<void> secondRan = second.get_future();
  Threading().executeBlock([&] { seen = Threading().blocksWaiting(); });
  Threading().executeBlock([&] { second.set_value(); });
  EXPECT_EQ(Threading().blocksWaiting(), 2);
  gate.set_value();
  secondRan.wait();
  EXPECT_EQ(seen, 1) << "the block behind it";
  EXPECT_EQ(Threading().blocksWaiting(), 0);

  // A wrapper handed on and copied counts once; dropped unrun, it no longer waits.
  {
    CommonRenderThreading::Block wrapped;
    Threading().executeBlockWithExecutionBlock([] {}, [&](CommonRenderThreading::Block block) { wrapped = block; });
    const CommonRenderThreading::Block copy = wrapped;
    EXPECT_EQ(Threading().blocksWaiting(), 1);
    copy();
    EXPECT_EQ(Threading().blocksWaiting(), 0);
    wrapped();
    EXPECT_EQ(Threading().blocksWaiting(), 0);
  }
  {
    CommonRenderThreading::Block wrapped;
    Threading().executeBlockWithExecutionBlock([] {}, [&](CommonRenderThreading::Block block) { wrapped = block; });
    EXPECT_EQ(Threading().blocksWaiting(), 1);
  }
  EXPECT_EQ(Threading().blocksWaiting(), 0);
}

TEST_F(CommonRenderThreadingTest, TheDeviceSetBlockIsReadWhenTheBlockRuns) {
  auto gate = BlockQueue();
  Threading().executeBlock([this] { m_journal.Note("block"); });
  Threading().setDeviceSetBlock([this] { m_journal.Note("new device"); });
  gate.set_value();
  Threading().executeBlockAndWaitForCompletion([] {});
  Threading().setDeviceSetBlock(nullptr);
  Threading().executeBlockAndWaitForCompletion([this] { m_journal.Note("without device"); });
  EXPECT_EQ(m_journal.Entries(), (Entries{"new device", "block", "new device", "without device"}));
  EXPECT_FALSE(Threading().deviceSetBlock());
}

TEST_F(CommonRenderThreadingTest, MainThreadBlocksRunAtOnceOnTheMainThread) {
  bool ran = false;
  Threading().executeBlockOnMainThread([&] { ran = CMainThread::IsMainThread(); });
  EXPECT_TRUE(ran);
}

// From the queue (or any other thread) the block is posted to the main queue: the call returns at once
// and the block runs later, on the main thread.
TEST_F(CommonRenderThreadingTest, MainThreadBlocksFromOtherThreadsArePosted) {
  std::atomic<bool> ranOnMain = false;
  std::promise<bool> returned;
  auto ranBeforeReturn = returned.get_future();
  Threading().executeBlock([&] {
    Threading().executeBlockOnMainThread([&] { ranOnMain = CMainThread::IsMainThread(); });
    returned.set_value(ranOnMain.load());
  });
  // Waiting on a future does not pump the main queue, so the posted block cannot have run yet.
  EXPECT_FALSE(ranBeforeReturn.get());
  EXPECT_FALSE(ranOnMain);
  EXPECT_EQ(CMainQueue::Shared().PendingCount(), 1u);

  std::atomic<bool> fromThread = false;
  std::thread([&] {
    Threading().executeBlockOnMainThread([&] { fromThread = CMainThread::IsMainThread(); });
  }).join();
  EXPECT_FALSE(fromThread);
  CMainQueue::Shared().RunPending();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(fromThread);
}

// The main thread waits for the queue while the queued block waits for the main thread; a block the
// render block posts with executeBlockOnMainThread still runs after the waiting call has returned.
TEST_F(CommonRenderThreadingTest, WaitingFromTheMainThreadLetsTheQueueWaitForTheMainThread) {
  Threading().executeBlockAndWaitForCompletion([this] {
    m_journal.Note("render");
    Threading().executeBlockOnMainThread([this] { m_journal.Note("main later"); });
    CMainQueue::Shared().Sync([this] { m_journal.Note("main"); });
    m_journal.Note("render again");
  });
  EXPECT_EQ(m_journal.Entries(), (Entries{"device", "render", "main", "render again"}));
  EXPECT_EQ(m_journal.ThreadOf("main"), std::this_thread::get_id());
  CMainQueue::Shared().RunPending();
  EXPECT_EQ(m_journal.Entries().back(), "main later");
}

TEST_F(CommonRenderThreadingTest, MissingBlocksAreRefused) {
  CLogCapture log;
  Threading().executeBlock(nullptr);
  Threading().executeBlockAndWaitForCompletion(nullptr);
  Threading().executeBlockOnMainThread(nullptr);
  Threading().executeBlockWithExecutionBlock(nullptr, [](CommonRenderThreading::Block) {});
  Threading().executeBlockWithExecutionBlock([this] { m_journal.Note("block"); }, nullptr);
  EXPECT_EQ(log.Count("no block given"), 4);
  EXPECT_EQ(log.Count("no execution block given"), 1);
  Threading().executeBlockAndWaitForCompletion([] {});
  EXPECT_EQ(m_journal.Entries(), (Entries{"device"}));
}

// The device-set block is how the painting view makes its device current on the queue's thread: a
// context made current there stays current for the blocks that follow.
TEST_F(CommonRenderThreadingTest, AContextMadeCurrentByTheDeviceSetBlockServesTheBlocks) {
  std::string error;
  std::unique_ptr<CEGLHeadlessContext> context;
  Threading().executeBlockAndWaitForCompletion([&] { context = CEGLHeadlessContext::Create(&error); });
  ASSERT_NE(context, nullptr) << error;
  Threading().setDeviceSetBlock(nullptr);
  bool currentBefore = true;
  Threading().executeBlockAndWaitForCompletion([&] { currentBefore = context->IsCurrent(); });
  EXPECT_FALSE(currentBefore);
  Threading().setDeviceSetBlock([&] { context->MakeCurrent(); });
  std::atomic<bool> currentInBlock = false;
  Threading().executeBlock([&] { currentInBlock = context->IsCurrent(); });
  Threading().executeBlockAndWaitForCompletion([] {});
  Threading().setDeviceSetBlock(nullptr);
  bool stillCurrent = false;
  Threading().executeBlockAndWaitForCompletion([&] { stillCurrent = context->IsCurrent(); });
  EXPECT_TRUE(currentInBlock);
  EXPECT_TRUE(stillCurrent);
  EXPECT_FALSE(context->IsCurrent());
  Threading().executeBlockAndWaitForCompletion([&] {
    CEGLHeadlessContext::ReleaseCurrent();
    context.reset();
  });
}

// Before the queue exists every call runs its block at once on the calling thread, without the
// device-set block.
TEST_F(CommonRenderThreadingWithoutQueueTest, EveryCallRunsAtOnceOnTheCaller) {
  EXPECT_EQ(Threading().rendererQueue(), nullptr);
  EXPECT_FALSE(Threading().isRunningOnRendererQueue());
  for (bool paused : {false, true}) {
    m_journal.Clear();
    Threading().setPauseThreading(paused);
    Threading().executeBlock([this] { m_journal.Note("executeBlock"); });
    Threading().executeBlockAndWaitForCompletion([this] { m_journal.Note("wait"); });
    bool executionBlockCalled = false;
    Threading().executeBlockWithExecutionBlock(
        [this] { m_journal.Note("withExecution"); },
        [&](CommonRenderThreading::Block) { executionBlockCalled = true; });
    Threading().executeBlockOnMainThread([this] { m_journal.Note("main"); });
    EXPECT_FALSE(executionBlockCalled);
    EXPECT_EQ(m_journal.Entries(), (Entries{"executeBlock", "wait", "withExecution", "main"})) << paused;
    EXPECT_EQ(m_journal.ThreadOf("executeBlock"), std::this_thread::get_id());
  }
}

TEST_F(CommonRenderThreadingWithoutQueueTest, MainThreadBlocksRunAtOnceEvenOnAnotherThread) {
  std::thread::id ranOn;
  std::thread::id caller;
  std::thread([&] {
    caller = std::this_thread::get_id();
    Threading().executeBlockOnMainThread([&] { ranOn = std::this_thread::get_id(); });
  }).join();
  EXPECT_EQ(ranOn, caller);
  EXPECT_EQ(CMainQueue::Shared().PendingCount(), 0u);
}

}  // namespace
}  // namespace QV::Graphics
