#include "app/editing/tests/EditingTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QWidget>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/MacSelectionCollectionViewController.h"
#include "app/editing/PigmoraSelectionThumbnails.h"
#include "app/renderer/BundleImageResourceLoader.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/GlobalQueue.h"
#include "app/utilities/TouchViewUtility.h"
#include "app/utilities/TransitionUtility.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"

namespace editing_testing {

namespace {

void resetShared() {
  TouchViewUtility::dismissTouchView();
  AppAppearance::resetForTesting();
  AppConstants::resetForTesting();
  TransitionUtility::resetForTesting();
  AdjustmentStyleFactory::resetForTesting();
  StateController::sharedInstance().setHost(nullptr);
  StateController::sharedInstance().clear();
  QV::Graphics::CommonRenderThreading::sharedInstance().setPauseThreading(false);
  tk::Application& application = tk::Application::shared();
  while (application.isIgnoringInteractionEvents()) application.endIgnoringInteractionEvents();
}

}  // namespace

tk::ImagePtr QuadrantImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGBA8888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2, top = y < height / 2;
      image.setPixelColor(x, y, top ? (left ? Qt::red : Qt::green) : (left ? Qt::blue : Qt::white));
    }
  return tk::Image::make(image);
}

void EditingTest::SetUp() {
  tk::testing::ToolkitTest::SetUp();
  // The configuration folder is this test process's own (the toolkit's test ground makes it), so test
  // programs running side by side never share the file, whatever their temporary folder.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QDir().mkpath(folder);
  // Every test starts from the default settings: what an earlier test of the same program stored (favourites,
  // a signature) must not reach it.
  const QString settings = folder + "/editing-settings.ini";
  QFile::remove(settings);
  PigmoraAppSettings::useFileForTesting(settings);
  PigmoraAppSettings::sharedInstance().setResetOnNewImage(false);
  resetShared();
}

void EditingTest::TearDown() {
  // Background work of this test (thumbnails loading, a picture being resized) ends with it: what it uses
  // goes below and, after the last test, so does the application.
  GlobalQueue::waitUntilIdle();
  SettleRendering();
  m_window.reset();
  resetShared();
  tk::testing::ToolkitTest::TearDown();
}

void EditingTest::MakeWindow(double width, double height) {
  m_window = tk::Window::make(tk::Rect(0, 0, width, height));
  m_window->setBackgroundColor(tk::Color::whiteColor());
  m_window->makeKeyAndVisible();
}

void EditingTest::SettleRendering() {
  // Twice: a block the main queue runs may hand the render queue another, whose answer comes back to the
  // main queue (a change recorded as an undo step goes there and back twice).
  for (int round = 0; round < 2; ++round) {
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([] {});
    PigmoraSelectionThumbnailRenderer::waitForJobUnderWay();
    tk::MainQueue::drain();
  }
}

void EditingTest::Settle() {
  for (int turn = 0; turn < 4; ++turn) {
    SettleRendering();
    advance(0.5);
  }
  SettleRendering();
}

bool EditingTest::RunUntil(const std::function<bool()>& done) {
  for (int turn = 0; turn < 400; ++turn) {
    if (done()) return true;
    SettleRendering();
    advance(0.1);
    tk::MainQueue::spinUntil(done, std::chrono::milliseconds(25));
  }
  return done();
}

void EditingTest::InstallTestResources() {
  static const bool installed = [] {
    BundleImageResourceLoader::Install(DABWORK_TEST_RESOURCE_DIR);
    return true;
  }();
  (void)installed;
}

std::unique_ptr<MainWindow> EditingTest::MakeEditingWindow(int width, int height, EditingScreenAdapter*& adapter) {
  auto window = std::make_unique<MainWindow>(std::make_shared<EditingShellScreens>());
  window->resize(width, height);
  window->show();
  adapter = dynamic_cast<EditingScreenAdapter*>(&window->editingScreen());
  return window;
}

QImage EditingTest::FullSizePainting(EditingScreenAdapter& adapter) {
  tk::ImagePtr painted;
  bool answered = false;
  adapter.processedFullSizedImage([&](tk::ImagePtr image) {
    painted = image;
    answered = true;
  });
  EXPECT_TRUE(RunUntil([&] { return answered; })) << "the full-size painting never came";
  Settle();
  return painted ? painted->pixels() : QImage();
}

double EditingTest::MeanDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 256.0;
  const QImage p = a.convertToFormat(QImage::Format_RGB32), q = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0.0;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      const QRgb s = p.pixel(x, y), t = q.pixel(x, y);
      sum += std::abs(qRed(s) - qRed(t)) + std::abs(qGreen(s) - qGreen(t)) + std::abs(qBlue(s) - qBlue(t));
    }
  }
  return sum / (3.0 * p.width() * p.height());
}

std::size_t EditingTest::AnotherSelection(const MacSelectionCollectionViewController& list) {
  const std::size_t selected = list.selectedObjectIndex();
  const auto& objects = list.objects();
  bool pastHeading = false;
  std::size_t next = selected;
  for (std::size_t i = selected + 1; i < objects.size(); ++i) {
    if (objects[i]->separator()) {
      pastHeading = true;
    } else if (pastHeading) {
      return i;
    } else if (next == selected) {
      next = i;
    }
  }
  if (next == selected) ADD_FAILURE() << "no other item in the list";
  return next;
}

void EditingTest::MouseDrag(QWidget* host, const tk::Point& from, const tk::Point& to, Qt::MouseButton button) {
  ASSERT_NE(host, nullptr);
  const QPointF start(from.x, from.y);
  QMouseEvent press(QEvent::MouseButtonPress, start, host->mapToGlobal(start), button, button, Qt::NoModifier);
  QApplication::sendEvent(host, &press);
  QPointF at = start;
  constexpr int kSteps = 8;
  for (int step = 1; step <= kSteps && (from.x != to.x || from.y != to.y); ++step) {
    advance(0.016);
    at = QPointF(from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps);
    QMouseEvent move(QEvent::MouseMove, at, host->mapToGlobal(at), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(host, &move);
  }
  advance(0.016);
  QMouseEvent release(QEvent::MouseButtonRelease, at, host->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(host, &release);
  tk::MainQueue::drain();
}

tk::Point EditingTest::CentreInWindow(const tk::View& view) {
  const tk::Rect frame = view.convertRect(view.bounds(), nullptr);
  return tk::Point(frame.midX(), frame.midY());
}

}  // namespace editing_testing
