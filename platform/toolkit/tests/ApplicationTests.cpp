#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

class ApplicationTest : public tk::testing::ToolkitTest {
protected:
  void TearDown() override {
    Application::shared().setURLOpener(nullptr);
    Application::shared().setAllowedURLSchemes({"http", "https", "mailto"});
    Application::shared().setApplicationState(Application::State::Active);
    ToolkitTest::TearDown();
  }
};

TEST_F(ApplicationTest, TheInteractionCounterNeverGoesBelowZero) {
  Application& app = Application::shared();
  app.beginIgnoringInteractionEvents();
  app.beginIgnoringInteractionEvents();
  app.endIgnoringInteractionEvents();
  EXPECT_TRUE(app.isIgnoringInteractionEvents());
  app.endIgnoringInteractionEvents();
  EXPECT_FALSE(app.isIgnoringInteractionEvents());
  QV::Foundation::CLogCapture log;
  app.endIgnoringInteractionEvents();
  EXPECT_EQ(log.Count("without a begin"), 1);
  EXPECT_EQ(app.ignoringInteractionEventsCount(), 0);
  app.beginIgnoringInteractionEvents();  // one end without a begin does not leave a credit
  EXPECT_TRUE(app.isIgnoringInteractionEvents());
  app.endIgnoringInteractionEvents();
}

TEST_F(ApplicationTest, OnlyAllowedSchemesAreOpened) {
  Application& app = Application::shared();
  std::vector<std::string> opened;
  app.setURLOpener([&](const QUrl& url) {
    opened.push_back(url.toString().toStdString());
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.org/print", true}, {"HTTP://example.org", true}, {"mailto:someone@example.org", true},
      {"file:///etc/passwd", false},       {"javascript:alert(1)", false}, {"not a url", false}, {"", false},
  };
  QV::Foundation::CLogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const QUrl url(QString::fromUtf8(c.url));
    EXPECT_EQ(app.canOpenURL(url), c.opens);
    std::optional<bool> result;
    app.openURL(url, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result.has_value());  // reported on a later turn
    MainQueue::runPending();
    EXPECT_EQ(result, std::optional<bool>(c.opens));
  }
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(log.Count("refused to open"), 4);

  app.setAllowedURLSchemes({"FILE"});
  EXPECT_TRUE(app.canOpenURL(QUrl(QStringLiteral("file:///tmp/x"))));
  EXPECT_FALSE(app.canOpenURL(QUrl(QStringLiteral("https://example.org"))));
}

TEST_F(ApplicationTest, AFolderIsShownAsAFileAddressAndOnlyWhenItIsThere) {
  Application& app = Application::shared();
  std::vector<QUrl> opened;
  app.setURLOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  const QString folder = QDir::tempPath();
  std::optional<bool> result;
  app.openFolder(folder.toStdString(), [&](bool ok) { result = ok; });
  MainQueue::runPending();
  EXPECT_EQ(result, std::optional<bool>(true));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
  QV::Foundation::CLogCapture log;
  app.openFolder((folder + "/no such folder here").toStdString(), [&](bool ok) { result = ok; });
  app.openFolder(std::string(), [&](bool ok) { result = ok; });
  MainQueue::runPending();
  EXPECT_EQ(result, std::optional<bool>(false));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(log.Count("no such folder"), 2);
  app.setURLOpener({});
}

TEST_F(ApplicationTest, AFileIsOpenedAsAFileAddressOnlyWhenItIsThereAndADesktopRefusalIsReported) {
  Application& app = Application::shared();
  std::vector<QUrl> opened;
  bool desktopTakes = true;
  app.setURLOpener([&](const QUrl& url) {
    opened.push_back(url);
    return desktopTakes;
  });
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("guide.md"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.close();
  std::optional<bool> result;
  app.openFile(file.toStdString(), [&](bool ok) { result = ok; });
  MainQueue::runPending();
  EXPECT_EQ(result, std::optional<bool>(true));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(file));
  QV::Foundation::CLogCapture log;
  // Missing, empty and a folder: refused before the desktop is asked.
  for (const std::string& path : {dir.filePath(QStringLiteral("gone.md")).toStdString(), std::string(),
                                  dir.path().toStdString()}) {
    result.reset();
    app.openFile(path, [&](bool ok) { result = ok; });
    MainQueue::runPending();
    EXPECT_EQ(result, std::optional<bool>(false)) << path;
  }
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(log.Count("no such file"), 3);
  desktopTakes = false;
  app.openFile(file.toStdString(), [&](bool ok) { result = ok; });
  MainQueue::runPending();
  EXPECT_EQ(result, std::optional<bool>(false));
  EXPECT_EQ(log.Count("could not open the file"), 1);
  app.setURLOpener({});
}

TEST_F(ApplicationTest, StateChangesPostTheLifeCycleInOrder) {
  std::vector<std::string> posted;
  NotificationCenter& center = NotificationCenter::defaultCenter();
  int owner = 0;
  for (const char* name : {Application::kWillResignActiveNotification, Application::kDidEnterBackgroundNotification,
                           Application::kWillEnterForegroundNotification, Application::kDidBecomeActiveNotification})
    center.addObserver(name, nullptr, [&](const Notification& n) { posted.push_back(n.name); }, &owner);
  Application& app = Application::shared();
  app.setApplicationState(Application::State::Background);
  app.setApplicationState(Application::State::Active);
  app.setApplicationState(Application::State::Active);  // no change: nothing posted
  center.removeObservers(&owner);
  EXPECT_EQ(posted, (std::vector<std::string>{Application::kWillResignActiveNotification,
                                              Application::kDidEnterBackgroundNotification,
                                              Application::kWillEnterForegroundNotification,
                                              Application::kDidBecomeActiveNotification}));
}

TEST_F(ApplicationTest, TheKeyWindowIsNotKeptAlive) {
  auto window = Window::make(Rect(0, 0, 10, 10));
  window->makeKeyAndVisible();
  EXPECT_EQ(Application::shared().keyWindow(), window.get());
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_FALSE(window->isHidden());
  window.reset();
  EXPECT_EQ(Application::shared().keyWindow(), nullptr);
}

}  // namespace
}  // namespace tk
