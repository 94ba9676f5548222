#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

#include "app/shell/DeskBridge.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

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
  EXPECT_TRUE(DeskBridge::windowImage().isNull());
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

TEST_F(DeskBridgeAbsentTest, RectangleForTheNativeWindowIsScaledAndFlipped) {
  struct Case {
    const char* name;
    tk::Rect rect;
    double windowHeight;  // < 0: no window
    tk::Rect expected;
  };
  const Case cases[] = {
      {"top left of a tall window", {0, 0, 100, 50}, 1000, {0, 731.5, 77, 38.5}},
      {"at the bottom edge", {10, 950, 100, 50}, 1000, {7.7, 0, 77, 38.5}},
      {"no window", {0, 0, 100, 50}, -1, {0, -38.5, 77, 38.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Window window(tk::Rect(0, 0, 500, c.windowHeight < 0 ? 0 : c.windowHeight));
    tk::Rect r = DeskBridge::rectForNativeWindow(c.rect, c.windowHeight < 0 ? nullptr : &window);
    EXPECT_DOUBLE_EQ(r.origin.x, c.expected.origin.x);
    EXPECT_DOUBLE_EQ(r.origin.y, c.expected.origin.y);
    EXPECT_DOUBLE_EQ(r.size.width, c.expected.size.width);
    EXPECT_DOUBLE_EQ(r.size.height, c.expected.size.height);
  }
}

// The built plug-in, copied into the plug-ins folder beside a folder that stands for the executable's.
class DeskBridgePresentTest : public DeskBridgeAbsentTest {
protected:
  void SetUp() override {
    DeskBridgeAbsentTest::SetUp();
    ASSERT_TRUE(QDir(m_executableFolder.path()).mkpath("plugins"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DESKBRIDGE_PLUGIN_FILE), DeskBridge::pluginPath()));
  }
  void TearDown() override {
    if (m_quitCatcher != nullptr) QCoreApplication::instance()->removeEventFilter(m_quitCatcher.get());
    DeskBridgeAbsentTest::TearDown();
  }

  static void processEvents() { QCoreApplication::processEvents(); }

  // Catches the quit requests that reach the application past the bridge, so the test program goes on.
  class QuitCatcher : public QObject {
  public:
    int quits = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::Quit || watched != QCoreApplication::instance()) return false;
      ++quits;
      event->accept();
      return true;
    }
  };
  QuitCatcher& catchQuits() {
    m_quitCatcher = std::make_unique<QuitCatcher>();
    QCoreApplication::instance()->installEventFilter(m_quitCatcher.get());
    return *m_quitCatcher;
  }

  std::unique_ptr<QuitCatcher> m_quitCatcher;
};

class RefusingWindow : public QWindow {
public:
  int closeEvents = 0;

protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeEvents;
    event->ignore();
  }
};

TEST_F(DeskBridgePresentTest, LoadsOnceWithoutALogLineAndAnswersFromTheScreen) {
  CLogCapture log;
  ASSERT_TRUE(DeskBridge::isLoaded());
  EXPECT_TRUE(DeskBridge::isLoaded());
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(DeskBridge::mainWindowScreenSize(), QSizeF(screen->geometry().size()));
  EXPECT_EQ(DeskBridge::mainWindowScaleFactor(), screen->devicePixelRatio());
  EXPECT_EQ(DeskBridge::mainWindowScreenSizeWithScaleFactor(),
            QSizeF(screen->geometry().size()) * screen->devicePixelRatio());
  EXPECT_EQ(DeskBridge::applicationIsActive(), QGuiApplication::applicationState() == Qt::ApplicationActive);
  EXPECT_FALSE(DeskBridge::mainWindowIsActive());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DeskBridgePresentTest, ActiveStateIsTheRegisteredWindows) {
  QWindow window;
  window.resize(200, 100);
  DeskBridge::setMainWindow(&window);
  DeskBridge::showWindow();
  processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isActive());
  EXPECT_TRUE(DeskBridge::mainWindowIsActive());
  DeskBridge::hideWindow();
  EXPECT_FALSE(window.isVisible());
  DeskBridge::setMainWindow(nullptr);
  EXPECT_FALSE(DeskBridge::mainWindowIsActive());
}

TEST_F(DeskBridgePresentTest, ADestroyedMainWindowIsForgotten) {
  auto window = std::make_unique<QWindow>();
  DeskBridge::setMainWindow(window.get());
  window.reset();
  EXPECT_FALSE(DeskBridge::mainWindowIsActive());
  DeskBridge::showWindow();
  DeskBridge::closeApplication();
  EXPECT_EQ(DeskBridge::mainWindowScreenSize(), QSizeF(QGuiApplication::primaryScreen()->geometry().size()));
}

TEST_F(DeskBridgePresentTest, CloseOfTheRegisteredWindowRunsTheBlockInstead) {
  QWindow window;
  QWindow other;
  window.show();
  other.show();
  DeskBridge::setMainWindow(&window);
  int closes = 0;
  DeskBridge::setWindowCloseBlock([&] { ++closes; });
  EXPECT_FALSE(window.close());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(window.isVisible());
  // Other windows keep their own close behaviour.
  EXPECT_TRUE(other.close());
  EXPECT_EQ(closes, 1);
  // Without a block the window closes as usual.
  DeskBridge::setWindowCloseBlock({});
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(closes, 1);
}

TEST_F(DeskBridgePresentTest, QuitRequestRunsTheApplicationBlockAndIsRefused) {
  int quits = 0;
  DeskBridge::setApplicationCloseBlock([&] { ++quits; });
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(quit.isAccepted());
}

TEST_F(DeskBridgePresentTest, FinalQuitGoesThroughTheWindowsOwnCloseFlowAndQuits) {
  QuitCatcher& catcher = catchQuits();
  QWindow window;
  window.show();
  DeskBridge::setMainWindow(&window);
  int blocks = 0;
  DeskBridge::setWindowCloseBlock([&] { ++blocks; });
  DeskBridge::setApplicationCloseBlock([&] { ++blocks; });
  DeskBridge::closeApplication();
  // Scheduled, not done at once.
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(catcher.quits, 0);
  processEvents();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(catcher.quits, 1);
  EXPECT_EQ(blocks, 0);
}

TEST_F(DeskBridgePresentTest, ACancelledFinalQuitLeavesTheBlocksInCharge) {
  QuitCatcher& catcher = catchQuits();
  RefusingWindow window;
  window.show();
  DeskBridge::setMainWindow(&window);
  int windowBlocks = 0;
  int applicationBlocks = 0;
  DeskBridge::setWindowCloseBlock([&] { ++windowBlocks; });
  DeskBridge::setApplicationCloseBlock([&] { ++applicationBlocks; });
  DeskBridge::closeApplication();
  processEvents();
  EXPECT_EQ(window.closeEvents, 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(catcher.quits, 0);
  EXPECT_EQ(windowBlocks, 0);
  // The terminating flag is cleared: close and quit are intercepted again.
  EXPECT_FALSE(window.close());
  EXPECT_EQ(windowBlocks, 1);
  EXPECT_EQ(window.closeEvents, 1);
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
  EXPECT_EQ(applicationBlocks, 1);
}

QWidget* filledWidget(QWidget* parent, const QRect& geometry, const QColor& color) {
  auto* widget = new QWidget(parent);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  widget->setGeometry(geometry);
  return widget;
}

// The picture is the registered window's own contents at its size times its device pixel ratio: each
// colour where the window shows it, and nothing of a window in front of it.
TEST_F(DeskBridgePresentTest, WindowImageIsWhatTheMainWindowShowsAtItsPixelSize) {
  std::unique_ptr<QWidget> window(filledWidget(nullptr, QRect(40, 30, 120, 80), Qt::red));
  filledWidget(window.get(), QRect(20, 10, 30, 20), Qt::blue);
  std::unique_ptr<QWidget> inFront(filledWidget(nullptr, QRect(30, 20, 200, 200), Qt::green));
  window->show();
  inFront->show();
  processEvents();
  DeskBridge::setMainWindow(window->windowHandle());
  CLogCapture log;
  QImage image = DeskBridge::windowImage();
  DeskBridge::setMainWindow(nullptr);
  ASSERT_FALSE(image.isNull());
  const double ratio = window->devicePixelRatioF();
  EXPECT_EQ(image.size(), (QSizeF(120, 80) * ratio).toSize());
  EXPECT_EQ(image.devicePixelRatio(), ratio);
  struct Spot {
    double x, y;
    QColor color;
  };
  for (const Spot& spot : {Spot{2, 2, Qt::red}, Spot{21, 11, Qt::blue}, Spot{48, 28, Qt::blue},
                           Spot{52, 32, Qt::red}, Spot{118, 78, Qt::red}}) {
    SCOPED_TRACE(testing::Message() << spot.x << "," << spot.y);
    EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, spot.x, spot.y), spot.color));
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DeskBridgePresentTest, WithoutAMainWindowTheWindowImageIsNullWithALogLine) {
  CLogCapture log;
  DeskBridge::setMainWindow(nullptr);
  EXPECT_TRUE(DeskBridge::windowImage().isNull());
  auto window = std::make_unique<QWidget>();
  window->resize(50, 40);
  window->show();
  processEvents();
  DeskBridge::setMainWindow(window->windowHandle());
  EXPECT_FALSE(DeskBridge::windowImage().isNull());
  window.reset();
  EXPECT_TRUE(DeskBridge::windowImage().isNull());
  EXPECT_EQ(log.Count("no window image"), 2);
  EXPECT_EQ(log.Lines().size(), 2u);
}

// Plug-ins that are not the bridge of this interface version: each is refused with one line, nothing of
// it is used, and the null bridge answers.
TEST_F(DeskBridgeAbsentTest, APluginOfAnotherInterfaceOrVersionIsRefused) {
  struct Case {
    const char* name;
    const char* file;
    const char* reason;
  };
  const Case cases[] = {{"other version", DESKBRIDGE_OTHER_VERSION_FILE, "another interface or version"},
                        {"other identifier", DESKBRIDGE_OTHER_IDENTIFIER_FILE, "another interface or version"},
                        {"no interface", DESKBRIDGE_NO_INTERFACE_FILE, "no bridge interface"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeskBridge::setExecutableFolderForTesting(m_executableFolder.path());
    ASSERT_TRUE(QDir(m_executableFolder.path()).mkpath("plugins"));
    QFile::remove(DeskBridge::pluginPath());
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(c.file), DeskBridge::pluginPath()));
    CLogCapture log;
    EXPECT_FALSE(DeskBridge::isLoaded());
    EXPECT_EQ(DeskBridge::mainWindowScreenSize(), QSizeF(0, 0));
    EXPECT_EQ(DeskBridge::mainWindowScaleFactor(), 1.0);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("Failed to load"), 1);
    EXPECT_EQ(log.Count(c.reason), 1);
  }
}

// The plug-in lying in the working folder, in the library search paths and in their plug-ins folders is
// never used: only the folder beside the executable counts.
TEST_F(DeskBridgeAbsentTest, APluginElsewhereIsNeverLoaded) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  ASSERT_TRUE(QDir(elsewhere.path()).mkpath("plugins"));
  for (const char* name : {"/libDeskBridge.so", "/plugins/libDeskBridge.so", "/DeskBridge.so"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(DESKBRIDGE_PLUGIN_FILE), elsewhere.path() + name));
  QString workingFolder = QDir::currentPath();
  QStringList libraryPaths = QCoreApplication::libraryPaths();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  QCoreApplication::addLibraryPath(elsewhere.path());
  QCoreApplication::addLibraryPath(elsewhere.path() + "/plugins");
  CLogCapture log;
  bool loaded = DeskBridge::isLoaded();
  QDir::setCurrent(workingFolder);
  QCoreApplication::setLibraryPaths(libraryPaths);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(DeskBridge::mainWindowScreenSize(), QSizeF(0, 0));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count("Failed to load"), 1);
  EXPECT_EQ(log.Count(m_executableFolder.path().toStdString()), 1);
}

}  // namespace

namespace {

// A report as the bridge client hands it on.
struct ClientTrackpadReport {
  tk::Point point;
  tk::Size deviceSize;
  int state = 0;
  double timestamp = 0.0;
  bool finished = false;
};

// A toolkit window shown by its host, 20 points from the top left of a desktop window of its own.
class DeskBridgeTrackpadTest : public DeskBridgePresentTest {
protected:
  void SetUp() override {
    DeskBridgePresentTest::SetUp();
    m_desktopWindow = std::make_unique<QWidget>();
    m_desktopWindow->setGeometry(60, 50, 700, 500);
    m_window = tk::Window::make(tk::Rect(0, 0, 600, 400));
    auto* host = new tk::WindowHost(m_window, m_desktopWindow.get());
    host->setGeometry(20, 20, 600, 400);
    m_desktopWindow->show();
    processEvents();
  }
  void TearDown() override {
    DeskBridge::finishListeningForTrackpadEvents();
    m_desktopWindow.reset();
    processEvents();
    DeskBridgePresentTest::TearDown();
  }

  DeskBridge::TrackpadBlock recorder(std::vector<ClientTrackpadReport>& into) {
    return [&into](const tk::Point& point, const tk::Size& deviceSize, int state, double timestamp, bool finished) {
      into.push_back({point, deviceSize, state, timestamp, finished});
    };
  }
  QWidget* captureView() const { return m_desktopWindow->findChild<QWidget*>(QStringLiteral("MacTrackpadView")); }
  void mouse(QEvent::Type type, const QPoint& global) {
    QWidget* view = captureView();
    ASSERT_NE(view, nullptr);
    QMouseEvent event(type, view->mapFromGlobal(QPointF(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
  }

  std::unique_ptr<QWidget> m_desktopWindow;
  tk::WindowPtr m_window;
};

// The capture lies over the rectangle in the desktop window, hides the cursor and holds it at the
// rectangle's centre; the pointer draws; a key press ends it with a last report and the cursor is back.
TEST_F(DeskBridgeTrackpadTest, TheCaptureFollowsThePointerOverTheRectangleUntilAKeyIsPressed) {
  ASSERT_TRUE(DeskBridge::canListenForTrackpadEvents());
  EXPECT_EQ(DeskBridge::nativeWindowForWindow(m_window.get()), m_desktopWindow.get());
  std::vector<ClientTrackpadReport> reports;
  EXPECT_TRUE(
      DeskBridge::beginListeningForTrackpadEventsInWindow(m_window.get(), tk::Rect(100, 50, 200, 100), recorder(reports)));
  EXPECT_TRUE(DeskBridge::isListeningForTrackpadEvents());
  QWidget* view = captureView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->geometry(), QRect(120, 70, 200, 100));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  const QPoint center(60 + 120 + 100, 50 + 70 + 50);
  processEvents();
  EXPECT_EQ(QCursor::pos(), center);
  mouse(QEvent::MouseButtonPress, center);
  mouse(QEvent::MouseMove, center + QPoint(50, -25));
  mouse(QEvent::MouseButtonRelease, center);
  processEvents();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(m_desktopWindow.get(), &key);
  EXPECT_FALSE(DeskBridge::isListeningForTrackpadEvents());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(captureView(), nullptr);
  processEvents();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].state, 1);
  EXPECT_EQ(reports[0].point, tk::Point(0.5, 0.5));
  EXPECT_EQ(reports[0].deviceSize, tk::Size(200, 100));
  EXPECT_EQ(reports[1].state, 2);
  EXPECT_EQ(reports[1].point, tk::Point(0.75, 0.75));
  EXPECT_EQ(reports[2].state, 3);
  EXPECT_EQ(reports[2].point, tk::Point(0, 0));
  EXPECT_FALSE(reports[2].finished);
  EXPECT_EQ(reports[3].state, 3);
  EXPECT_TRUE(reports[3].finished);
  EXPECT_GE(reports[3].timestamp, reports[2].timestamp);
}

// One capture at a time: a new one, and a request to finish, end the one that listens.
TEST_F(DeskBridgeTrackpadTest, ANewCaptureFinishesTheOneBeforeIt) {
  std::vector<ClientTrackpadReport> first;
  std::vector<ClientTrackpadReport> second;
  DeskBridge::beginListeningForTrackpadEventsInWindow(m_window.get(), tk::Rect(0, 0, 100, 100), recorder(first));
  DeskBridge::beginListeningForTrackpadEventsInWindow(m_window.get(), tk::Rect(200, 0, 100, 100), recorder(second));
  EXPECT_EQ(m_desktopWindow->findChildren<QWidget*>(QStringLiteral("MacTrackpadView")).size(), 1);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  processEvents();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].finished);
  EXPECT_TRUE(second.empty());
  DeskBridge::finishListeningForTrackpadEvents();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  processEvents();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(second[0].finished);
  EXPECT_EQ(first.size(), 1u);
}

TEST_F(DeskBridgeTrackpadTest, AWindowThatNoDesktopWindowShowsStartsNothing) {
  tk::WindowPtr unshown = tk::Window::make(tk::Rect(0, 0, 100, 100));
  std::vector<ClientTrackpadReport> reports;
  CLogCapture log;
  EXPECT_FALSE(
      DeskBridge::beginListeningForTrackpadEventsInWindow(unshown.get(), tk::Rect(0, 0, 50, 50), recorder(reports)));
  EXPECT_FALSE(DeskBridge::isListeningForTrackpadEvents());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(log.Count("trackpad capture does not start"), 1);
  processEvents();
  EXPECT_TRUE(reports.empty());
}

// Without the bridge nothing can be captured and nothing starts.
TEST_F(DeskBridgeAbsentTest, WithoutTheBridgeNoTrackpadCaptureStarts) {
  CLogCapture log;
  EXPECT_FALSE(DeskBridge::canListenForTrackpadEvents());
  int reports = 0;
  EXPECT_FALSE(DeskBridge::beginListeningForTrackpadEventsInWindow(
      nullptr, tk::Rect(0, 0, 10, 10), [&](const tk::Point&, const tk::Size&, int, double, bool) { ++reports; }));
  DeskBridge::finishListeningForTrackpadEvents();
  EXPECT_FALSE(DeskBridge::isListeningForTrackpadEvents());
  QCoreApplication::processEvents();
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(log.Count("Failed to load"), 1);
}

}  // namespace
