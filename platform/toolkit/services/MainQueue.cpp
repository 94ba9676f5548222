#include "platform/toolkit/services/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cmath>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CMainThread.h"

namespace tk {

using QV::Foundation::CLog;
using QV::Foundation::CMainQueue;
using QV::Foundation::CMainThread;

namespace {
constexpr int kDrainRoundLimit = 10000;
constexpr std::chrono::milliseconds kIdleWait{1};

bool spin(const std::function<bool()>& done, const std::chrono::steady_clock::time_point* deadline) {
  if (!CMainThread::IsMainThread()) {
    CLog::Line("Main queue: a spinning wait was started off the main thread; nothing was waited for");
    return false;
  }
  for (;;) {
    if (done()) return true;
    // The limit guards against a signal that never comes; it is real time, not the toolkit's clock.
    if (deadline != nullptr && std::chrono::steady_clock::now() >= *deadline) return false;
    std::size_t ran = MainQueue::runPending();
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
    if (ran == 0) {
      // Sleeps on the queue, so that a post from another thread ends the pause at once.
      CMainQueue::Shared().RunUntil([] { return false; }, kIdleWait);
    }
  }
}

}  // namespace

bool MainQueue::isMainThread() { return CMainThread::IsMainThread(); }

void MainQueue::async(Block block) { CMainQueue::Shared().Async(std::move(block)); }

void MainQueue::sync(const Block& block) { CMainQueue::Shared().Sync(block); }

Clock::EventId MainQueue::after(double delay, Block block, const void* owner) {
  if (!block) {
    CLog::Line("Main queue: an empty delayed block was ignored");
    return 0;
  }
  if (!(delay >= 0.0)) delay = 0.0;  // negative or not a number: as soon as possible
  Clock& clock = Clock::shared();
  return clock.schedule(clock.now() + delay, std::move(block), owner);
}

bool MainQueue::cancel(Clock::EventId id) { return Clock::shared().cancel(id); }

std::size_t MainQueue::cancelAll(const void* owner) { return Clock::shared().cancelAll(owner); }

std::size_t MainQueue::runPending() {
  if (!CMainThread::IsMainThread()) {
    CLog::Line("Main queue: runPending called off the main thread; nothing was run");
    return 0;
  }
  std::size_t ran = CMainQueue::Shared().RunPending();
  ran += Clock::shared().fireDue();
  return ran;
}

void MainQueue::drain() {
  for (int round = 0; round < kDrainRoundLimit; ++round)
    if (runPending() == 0) return;
  CLog::Line("Main queue: drain stopped; the queue keeps refilling itself");
}

bool MainQueue::spinUntil(const std::function<bool()>& done) { return spin(done, nullptr); }

bool MainQueue::spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  return spin(done, &deadline);
}

void MainQueue::attachToQtEventLoop() {
  if (QCoreApplication::instance() == nullptr || !CMainThread::IsMainThread()) {
    CLog::Line("Main queue: no Qt application on the main thread to attach to");
    return;
  }
  CMainQueue::Shared().SetPoster([](CMainQueue::Block block) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;  // shutting down: the blocks stay queued
    QMetaObject::invokeMethod(application, std::move(block), Qt::QueuedConnection);
  });
  // Re-arms the clock's timer now that an event loop exists.
  Clock::shared().fireDue();
}

void MainQueue::detachFromQtEventLoop() { CMainQueue::Shared().SetPoster(nullptr); }

}  // namespace tk
