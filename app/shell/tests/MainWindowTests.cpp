// The desktop window end to end, on the offscreen platform: start-up, the window's limits, a picture
// opened as from the command line, and the columns as they are drawn.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "app/shell/MainWindow.h"
#include "app/shell/NotAvailableViewController.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/WindowSizeRules.h"
#include "app/shell/tests/ShellTest.h"
#include "app/utilities/GlobalQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace {

// Keeps every thread of the global queue (where pictures are read) waiting in a block of its own until
// released or destroyed; blocks posted meanwhile wait their turn. The queue hands its blocks out in the
// order they were posted, so once every thread is held, each block posted before the hold has run to its
// end.
class GlobalQueueHold {
public:
  GlobalQueueHold() : m_state(std::make_shared<State>()), m_threads(GlobalQueue::threadCount()) {
    for (std::size_t i = 0; i < m_threads; ++i) {
      GlobalQueue::async([state = m_state] {
        std::unique_lock lock(state->mutex);
        ++state->held;
        state->changed.wait(lock, [&] { return state->released; });
      });
    }
  }
  ~GlobalQueueHold() { release(); }
  GlobalQueueHold(const GlobalQueueHold&) = delete;
  GlobalQueueHold& operator=(const GlobalQueueHold&) = delete;

  // Turns the main queue until every thread is held (false only when that never happened: the limit
  // guards against a hang).
  bool waitUntilHeld() {
    return tk::MainQueue::spinUntil(
        [this] {
          std::lock_guard lock(m_state->mutex);
          return m_state->held == m_threads;
        },
        std::chrono::seconds(60));
  }
  void release() {
    {
      std::lock_guard lock(m_state->mutex);
      m_state->released = true;
    }
    m_state->changed.notify_all();
  }

private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t held = 0;
    bool released = false;
  };
  std::shared_ptr<State> m_state;
  const std::size_t m_threads;
};

class MainWindowTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    m_delegate = std::make_unique<PigmoraAppDelegate>();
    m_delegate->setOpenFinishedHandler([this](const QString&, bool opened) { m_finished.push_back(opened); });
    m_delegate->didFinishLaunching();
  }

  void TearDown() override {
    m_delegate.reset();
    ShellTest::TearDown();
  }

  // A picture 8 x 6, red on its left half and blue on its right.
  QString writePicture(const QString& name) const {
    QImage image(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) image.setPixel(x, y, x < 4 ? qRgb(230, 20, 20) : qRgb(20, 20, 230));
    }
    EXPECT_TRUE(image.save(m_folder.filePath(name), "PNG"));
    return m_folder.filePath(name);
  }

  // Opens the file and waits until the opening has ended.
  bool openAndWait(const QString& path) {
    const std::size_t before = m_finished.size();
    m_delegate->openFile(path);
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return m_finished.size() > before; }, std::chrono::seconds(20)));
    return m_finished.size() > before && m_finished.back();
  }

  void skipFirstLaunch() {
    PigmoraAppSettings::sharedInstance().setFirstLaunch(false);
    PigmoraAppSettings::sharedInstance().saveSettings();
  }

  std::unique_ptr<PigmoraAppDelegate> m_delegate;
  std::vector<bool> m_finished;
};

TEST_F(MainWindowTest, ASmallScreenGetsTheLowerMinimumAndOnlyTheFirstWindowIsSetUp) {
  skipFirstLaunch();
  ASSERT_TRUE(m_delegate->connectScene(799.0));
  MainWindow* window = m_delegate->window();
  EXPECT_EQ(window->minimumSize(), tk::Size(900.0, 768.0));
  EXPECT_EQ(window->QMainWindow::minimumSize(), QSize(900, 768));
  EXPECT_GE(window->width(), 900);
  EXPECT_GE(window->height(), 768);
  EXPECT_TRUE(window->isVisible());
  // Not the first launch: no size is held.
  EXPECT_GT(window->maximumSize().width, 1e6);

  EXPECT_FALSE(m_delegate->connectScene(1200.0));
  EXPECT_EQ(window->minimumSize(), tk::Size(900.0, 768.0));
}

TEST_F(MainWindowTest, TheWindowReopensWhereTheUserLeftIt) {
  skipFirstLaunch();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  MainWindow* window = m_delegate->window();
  window->resize(1100, 850);
  EXPECT_TRUE(window->close());

  m_delegate.reset();
  PigmoraAppDelegate::resetSceneSetUpForTesting();
  m_delegate = std::make_unique<PigmoraAppDelegate>();
  m_delegate->didFinishLaunching();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  EXPECT_EQ(m_delegate->window()->size(), QSize(1100, 850));
}

TEST_F(MainWindowTest, AWindowWithoutAKeptPlaceOpensAtItsMinimum) {
  skipFirstLaunch();
  QSettings file(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
  file.setValue(QString::fromLatin1(MainWindow::kGeometryKey), QByteArray("not a geometry"));
  file.sync();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  EXPECT_EQ(m_delegate->window()->size(), QSize(900, 800));
}

struct ScreenCase {
  const char* name;
  double screenHeight;
  QRect available;  // the screen less its panels
  bool firstLaunch;
  QRect kept;  // the window's place kept from the last run (none: nothing kept)
};

TEST_F(MainWindowTest, TheWindowAlwaysFitsTheScreenItOpensOn) {
  const ScreenCase cases[] = {
      {"first launch, 1366 x 768 with a top panel", 768.0, QRect(0, 27, 1366, 741), true, QRect()},
      {"first launch, 1280 x 720", 720.0, QRect(0, 0, 1280, 720), true, QRect()},
      {"first launch, 1920 x 1080 with a bottom panel", 1080.0, QRect(0, 0, 1920, 1040), true, QRect()},
      {"kept larger than the screen and off it", 768.0, QRect(0, 27, 1366, 741), false, QRect(900, 500, 1300, 900)},
      {"nothing kept on a 1024 x 600 screen", 600.0, QRect(0, 0, 1024, 600), false, QRect()},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QSettings file(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
      file.remove(QString::fromLatin1(MainWindow::kGeometryKey));
    }
    if (c.kept.isValid()) {
      MainWindow last(nullptr);
      last.setGeometry(c.kept);
      last.saveGeometryForNextStart();
    }
    m_delegate.reset();
    PigmoraAppDelegate::resetSceneSetUpForTesting();
    PigmoraAppSettings::sharedInstance().setFirstLaunch(c.firstLaunch);
    PigmoraAppSettings::sharedInstance().saveSettings();
    m_delegate = std::make_unique<PigmoraAppDelegate>();
    m_delegate->didFinishLaunching();
    ASSERT_TRUE(m_delegate->connectScene(c.screenHeight, c.available));
    MainWindow* window = m_delegate->window();
    // The window with its frame lies in the area, and its minimum leaves room for the frame.
    const QMargins frame = PigmoraAppDelegate::frameAllowance(*window);
    const QRect framed = window->geometry().marginsAdded(frame);
    EXPECT_LE(window->minimumSize().width + frame.left() + frame.right(), c.available.width());
    EXPECT_LE(window->minimumSize().height + frame.top() + frame.bottom(), c.available.height());
    EXPECT_TRUE(c.available.contains(framed))
        << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
    if (c.firstLaunch) {
      // Centred, as tall as the area allows.
      EXPECT_LE(std::abs(framed.center().x() - c.available.center().x()), 1);
      EXPECT_EQ(framed.height(), std::min(c.available.height(),
                                          static_cast<int>(c.screenHeight) + frame.top() + frame.bottom()));
    }
    // Once the first-launch size is let go, the limits still fit.
    advance(WindowSizeRules::kFirstLaunchHoldSeconds);
    EXPECT_LE(window->minimumSize().height + frame.top() + frame.bottom(), c.available.height());
    EXPECT_TRUE(c.available.contains(window->geometry().marginsAdded(frame)));
  }
}

TEST_F(MainWindowTest, APictureThatTakesAWhileShowsOpeningAndCanBeGivenUp) {
  skipFirstLaunch();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  QImage large(2400, 1800, QImage::Format_RGB32);
  large.fill(qRgb(40, 120, 200));
  const QString path = m_folder.filePath("large.png");
  ASSERT_TRUE(large.save(path, "PNG", 0));

  // The reading waits behind the held global queue, so it is still going when the progress shows, however
  // quickly the picture reads and however slowly this thread gets on.
  GlobalQueueHold reading;
  ASSERT_TRUE(reading.waitUntilHeld());
  m_delegate->openFile(path);
  advance(PigmoraAppDelegate::kOpeningProgressDelay + 0.1);
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), PigmoraAppDelegate::kOpeningTitle);
  ASSERT_TRUE(m_alerts->tap(PigmoraAppDelegate::kOpeningCancelTitle));
  tk::MainQueue::drain();
  ASSERT_EQ(m_finished, std::vector<bool>{false});
  // The picture that arrives later is dropped: the window stays as it was. The reading runs once let go;
  // when the queue is held again it has run to its end and posted its picture, which the drain delivers.
  reading.release();
  {
    GlobalQueueHold afterReading;
    ASSERT_TRUE(afterReading.waitUntilHeld());
  }
  tk::MainQueue::drain();
  EXPECT_FALSE(m_delegate->window()->editingScreen().hasImage());
  EXPECT_EQ(m_finished.size(), 1u);

  // Opened to the end, a picture takes the progress away again.
  EXPECT_TRUE(openAndWait(path));
  EXPECT_EQ(m_alerts->current(), nullptr);
}

TEST_F(MainWindowTest, TheFirstLaunchHoldsTheWindowForASecondOnce) {
  ASSERT_TRUE(PigmoraAppSettings::sharedInstance().firstLaunch());
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  MainWindow* window = m_delegate->window();
  const tk::Size held(1332.9999446868896, 1000.0);
  EXPECT_EQ(window->minimumSize(), held);
  EXPECT_EQ(window->maximumSize(), held);
  EXPECT_EQ(window->size(), QSize(1333, 1000));
  EXPECT_FALSE(PigmoraAppSettings::sharedInstance().firstLaunch());

  // The setting was saved: a later start does not hold the size again.
  PigmoraAppSettings reread(PigmoraAppSettings::sharedInstance().filePath());
  reread.loadSettings();
  EXPECT_FALSE(reread.firstLaunch());

  advance(1.0);
  EXPECT_EQ(window->minimumSize(), tk::Size(900.0, 800.0));
  EXPECT_GT(window->maximumSize().width, 1e6);
  EXPECT_EQ(window->size(), QSize(1333, 1000));  // it stays where it opened, now resizable
}

TEST_F(MainWindowTest, APictureNamedAtStartShowsBothSideBarsAndTheLayoutHolds) {
  skipFirstLaunch();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  MainWindow* window = m_delegate->window();
  window->resize(1200, 820);
  EXPECT_FALSE(window->sideColumnsVisible());
  EXPECT_TRUE(window->editingColumn().isLoadPhotoViewShowing());

  ASSERT_TRUE(openAndWait(writePicture("tiny.png")));
  advance(EditingColumnViewController::kFadeDuration);
  EXPECT_TRUE(window->sideColumnsVisible());
  EXPECT_FALSE(window->editingColumn().isLoadPhotoViewShowing());
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("tiny \u2014 Dabwork"));
  auto* screen = dynamic_cast<StandInEditingScreen*>(&window->editingScreen());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->image()->size(), tk::Size(8.0, 6.0));

  // Left to right: the selection column (164), the painting, the right column (320).
  const QPixmap grabbed = window->grab();
  const QString shot = QDir(QDir::tempPath()).filePath("DabworkMainWindowTest.png");
  EXPECT_TRUE(grabbed.save(shot, "PNG"));
  std::printf("The window as drawn: %s\n", qPrintable(shot));

  const QRect left = window->selectionHost()->geometry();
  const QRect middle = window->editingHost()->geometry();
  const QRect right = window->rightColumn()->geometry();
  EXPECT_EQ(left.x(), 0);
  EXPECT_EQ(left.width(), 164);
  EXPECT_GT(middle.x(), left.right());
  EXPECT_EQ(right.width(), 320);
  EXPECT_EQ(right.right(), window->splitter()->width() - 1);
  EXPECT_GT(right.x(), middle.right());
  EXPECT_EQ(left.height(), middle.height());
  EXPECT_EQ(right.height(), middle.height());

  // The picture fills the middle column's width (aspect fit, 4:3): red on its left, blue on its right.
  const QImage image = grabbed.toImage();
  const QPoint origin = window->splitter()->mapTo(window, middle.topLeft());
  const int y = origin.y() + (middle.height() - static_cast<int>(StandInEditingScreen::kCaptionHeight)) / 2;
  EXPECT_TRUE(tk::testing::colorNear(image.pixelColor(origin.x() + middle.width() / 4, y), QColor(230, 20, 20), 8));
  EXPECT_TRUE(
      tk::testing::colorNear(image.pixelColor(origin.x() + 3 * middle.width() / 4, y), QColor(20, 20, 230), 8));
  // The side columns show their panels, not the picture.
  const QColor leftColour = image.pixelColor(window->splitter()->mapTo(window, QPoint(80, left.height() - 20)));
  const QColor rightColour =
      image.pixelColor(window->splitter()->mapTo(window, QPoint(right.x() + 160, right.height() - 20)));
  EXPECT_FALSE(tk::testing::colorNear(leftColour, QColor(230, 20, 20), 60));
  EXPECT_FALSE(tk::testing::colorNear(rightColour, QColor(20, 20, 230), 60));

  // The side bars not built yet say so.
  auto* adjustments =
      dynamic_cast<NotAvailableViewController*>(window->rightSideBar(ShellScreens::RightSideBar::Adjustments).get());
  ASSERT_NE(adjustments, nullptr);
  EXPECT_EQ(adjustments->messageLabel()->text(), NotAvailableViewController::kNotAvailableText);
  EXPECT_EQ(window->rightColumn()->currentWidget(), window->rightHost(ShellScreens::RightSideBar::Adjustments));
}

// A picture named at start is read with the home screen's load-photo view already gone: the window is
// first drawn without it and goes straight to the picture. One that does not open (missing, damaged,
// given up) brings the load-photo view back; a project named at start leaves it to the project opener.
TEST_F(MainWindowTest, APictureNamedAtStartIsReadWithoutTheHomeScreenShowingFirst) {
  skipFirstLaunch();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  MainWindow* window = m_delegate->window();
  ASSERT_TRUE(window->editingColumn().isLoadPhotoViewShowing());
  const QString missing = m_folder.filePath("missing.png");
  const QString damaged = m_folder.filePath("damaged.png");
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n not really");
  }
  struct Case {
    const char* name;
    QString path;
    bool opens;
  };
  const Case cases[] = {{"missing", missing, false}, {"damaged", damaged, false}, {"picture", writePicture("start.png"), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = m_finished.size();
    {
      // The reading waits until the window has been looked at.
      GlobalQueueHold reading;
      ASSERT_TRUE(reading.waitUntilHeld());
      m_delegate->openFileAtStart(c.path);
      if (c.opens) {
        EXPECT_FALSE(window->editingColumn().isLoadPhotoViewShowing()) << "the home screen shows while the picture is read";
        EXPECT_FALSE(window->grab().isNull());
        EXPECT_FALSE(window->editingColumn().isLoadPhotoViewShowing());
      }
    }
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return m_finished.size() > before; }, std::chrono::seconds(20)));
    if (m_alerts->current()) m_alerts->tap("OK");
    tk::MainQueue::drain();
    EXPECT_EQ(m_finished.back(), c.opens);
    EXPECT_EQ(window->editingScreen().hasImage(), c.opens);
    EXPECT_EQ(window->editingColumn().isLoadPhotoViewShowing(), !c.opens) << "the home screen comes back";
  }

  // With a picture on screen, a picture that does not open leaves it there.
  const std::size_t before = m_finished.size();
  m_delegate->openFileAtStart(damaged);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return m_finished.size() > before; }, std::chrono::seconds(20)));
  if (m_alerts->current()) m_alerts->tap("OK");
  tk::MainQueue::drain();
  EXPECT_TRUE(window->editingScreen().hasImage());
  EXPECT_FALSE(window->editingColumn().isLoadPhotoViewShowing());
}

TEST_F(MainWindowTest, ChoosingColorInTheStripShowsTheColorList) {
  skipFirstLaunch();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  MainWindow* window = m_delegate->window();
  auto* screen = dynamic_cast<StandInEditingScreen*>(&window->editingScreen());
  ASSERT_NE(screen, nullptr);
  screen->editTypeStrip();
  ASSERT_EQ(screen->stripButtons().size(), 3u);
  screen->stripButtons()[1]->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  auto* list = dynamic_cast<NotAvailableViewController*>(window->selectionColumn().currentSideBar().get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->name(), "Color");
  EXPECT_EQ(list->view()->frame().origin.y, StandInEditingScreen::kStripHeight);
}

TEST_F(MainWindowTest, AClickOnTheEmptyWindowsImportPanelAsksForAPictureAndTheChosenOneReplacesThePanel) {
  skipFirstLaunch();
  recordFileDialogs();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  MainWindow* window = m_delegate->window();
  window->resize(1200, 820);
  QApplication::processEvents();
  auto* host = window->editingHost();
  host->window().layoutIfNeeded();
  ASSERT_TRUE(window->editingColumn().isLoadPhotoViewShowing());

  const tk::View& panel = *window->editingColumn().loadPhotoViewController()->importMediaBackgroundView();
  clickAt(host, panel.convertPoint(tk::Point(panel.bounds().width() / 2.0, panel.bounds().height() / 2.0), nullptr));
  ASSERT_EQ(m_dialogs->openRequests().size(), 1u) << "the click opens the file dialog";
  EXPECT_FALSE(m_dialogs->openRequests().front().types.empty());

  const std::size_t before = m_finished.size();
  ASSERT_TRUE(m_dialogs->answer({writePicture("chosen.png").toStdString()}));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return m_finished.size() > before; }, std::chrono::seconds(20)));
  EXPECT_TRUE(m_finished.back());
  advance(EditingColumnViewController::kFadeDuration);
  EXPECT_FALSE(window->editingColumn().isLoadPhotoViewShowing());
}

TEST_F(MainWindowTest, ADamagedPictureShowsAnErrorAndTheWindowStaysUsable) {
  skipFirstLaunch();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  MainWindow* window = m_delegate->window();
  const QString good = writePicture("good.png");
  QFile whole(good);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  QFile cut(m_folder.filePath("cut.png"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes.left(bytes.size() - 20));
  cut.close();

  EXPECT_FALSE(openAndWait(cut.fileName()));
  ASSERT_EQ(m_alerts->presented().size(), 1u);
  const tk::AlertControllerPtr alert = m_alerts->presented().front();
  EXPECT_EQ(alert->title(), PigmoraAppDelegate::kOpenErrorTitle);
  EXPECT_NE(alert->message().find("cut.png"), std::string::npos);
  EXPECT_FALSE(window->sideColumnsVisible());
  EXPECT_TRUE(window->editingColumn().isLoadPhotoViewShowing());

  ASSERT_TRUE(m_alerts->tap("OK"));
  tk::MainQueue::drain();
  EXPECT_TRUE(openAndWait(good));
  EXPECT_TRUE(window->sideColumnsVisible());
}

TEST_F(MainWindowTest, ProjectsGoToTheProjectOpenerOrSayTheyAreNotAvailable) {
  skipFirstLaunch();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("Vase.dabwork"));
  const QString project = m_folder.filePath("Vase.dabwork");

  EXPECT_FALSE(openAndWait(project));
  ASSERT_EQ(m_alerts->presented().size(), 1u);
  EXPECT_NE(m_alerts->presented().front()->message().find("not available yet"), std::string::npos);
  ASSERT_TRUE(m_alerts->tap("OK"));
  tk::MainQueue::drain();

  QString opened;
  m_delegate->setProjectOpener([&](const QString& path) {
    opened = path;
    return true;
  });
  EXPECT_TRUE(openAndWait(project));
  EXPECT_EQ(opened, project);
  EXPECT_EQ(m_alerts->presented().size(), 1u);
}

TEST_F(MainWindowTest, KeysNoScreenTakesBecomeTheKeyboardNotification) {
  skipFirstLaunch();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  tk::Window& window = m_delegate->window()->editingHost()->window();
  std::vector<tk::PressPtr> presses;
  tk::NotificationCenter::defaultCenter().addObserver(
      PigmoraAppDelegate::kKeyboardNotification, nullptr,
      [&](const tk::Notification& notification) {
        const auto found = notification.userInfo.find(PigmoraAppDelegate::kPressKey);
        ASSERT_NE(found, notification.userInfo.end());
        presses.push_back(std::any_cast<tk::PressPtr>(found->second));
        EXPECT_EQ(notification.object, presses.back().get());
      },
      this);
  const tk::Key key = tk::WindowHost::keyFromQt(Qt::Key_Space, Qt::NoModifier, " ");
  window.sendKey(tk::PressPhase::Began, key);
  window.sendKey(tk::PressPhase::Ended, key);
  tk::NotificationCenter::defaultCenter().removeObservers(this);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0]->phase(), tk::PressPhase::Began);
  EXPECT_EQ(presses[1]->phase(), tk::PressPhase::Ended);
}

}  // namespace
