#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/shell/DeskBridge.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using QV::Foundation::CLogCapture;

class DeskBridgeAbsentTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    ASSERT_TRUE(m_executableFolder.isValid());
    DeskBridge::setExecutableFolderForTesting(m_executableFolder.path());
  }
  void TearDown() override {
    DeskBridge::setExecutableFolderForTesting(std::nullopt);
    tk::testing::ToolkitTest::TearDown();
  }

  QTemporaryDir m_executableFolder;
};

TEST_F(DeskBridgeAbsentTest, PluginPathIsThePluginsFolderBesideTheExecutable) {
  EXPECT_EQ(DeskBridge::pluginPath(), m_executableFolder.path() + "/plugins/libDeskBridge.so");
  DeskBridge::setExecutableFolderForTesting(std::nullopt);
  EXPECT_EQ(DeskBridge::pluginPath(), QCoreApplication::applicationDirPath() + "/plugins/libDeskBridge.so");
}

TEST_F(DeskBridgeAbsentTest, MissingPluginLogsOneLineAndEveryServiceGivesItsDefault) {
  CLogCapture log;
  EXPECT_EQ(DeskBridge::mainWindowScreenSize(), QSizeF(0, 0));
  EXPECT_EQ(DeskBridge::mainWindowScreenSizeWithScaleFactor(), QSizeF(0, 0));
  EXPECT_EQ(DeskBridge::mainWindowScaleFactor(), 1.0);
  EXPECT_FALSE(DeskBridge::mainWindowIsActive());
  EXPECT_FALSE(DeskBridge::applicationIsActive());
  int calls = 0;
  DeskBridge::setMainWindow(nullptr);
  DeskBridge::setWindowCloseBlock([&] { ++calls; });
  DeskBridge::setApplicationCloseBlock([&] { ++calls; });
  DeskBridge::toggleFullScreen();
  DeskBridge::centerWindow();
  DeskBridge::showWindow();
  DeskBridge::hideWindow();
  DeskBridge::closeApplication();
  EXPECT_FALSE(DeskBridge::isLoaded());
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count("Failed to load"), 1);
  EXPECT_EQ(log.Count("no such file"), 1);
}

TEST_F(DeskBridgeAbsentTest, ScaleFactorForTestingWinsOverTheBridge) {
  DeskBridge::setMainWindowScaleFactorForTesting(2.0);
  EXPECT_EQ(DeskBridge::mainWindowScaleFactor(), 2.0);
  DeskBridge::setMainWindowScaleFactorForTesting(std::nullopt);
  EXPECT_EQ(DeskBridge::mainWindowScaleFactor(), 1.0);
}

// Files that are not the bridge: each is refused with one line, and the null bridge answers.
TEST_F(DeskBridgeAbsentTest, AFileThatIsNotTheBridgeIsRefused) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {{"empty", QByteArray()}, {"text", QByteArray("not a library\n")},
                        {"truncated header", QByteArray("\x7f" "ELF\x02\x01\x01", 7)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeskBridge::setExecutableFolderForTesting(m_executableFolder.path());
    ASSERT_TRUE(QDir(m_executableFolder.path()).mkpath("plugins"));
    QFile file(DeskBridge::pluginPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    CLogCapture log;
    EXPECT_FALSE(DeskBridge::isLoaded());
    EXPECT_EQ(DeskBridge::mainWindowScaleFactor(), 1.0);
    EXPECT_EQ(log.Count("Failed to load"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

}  // namespace
