#include <gtest/gtest.h>

#include <thread>

#include "foundation/CMainThread.h"

namespace QV::Foundation {
namespace {

TEST(CMainThread, TheTestThreadIsMainAndOthersAreNot) {
  EXPECT_TRUE(CMainThread::IsMainThread());
  bool otherIsMain = true;
  std::thread([&] { otherIsMain = CMainThread::IsMainThread(); }).join();
  EXPECT_FALSE(otherIsMain);
}

}  // namespace
}  // namespace QV::Foundation
