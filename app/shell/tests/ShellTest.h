#pragma once

// The ground of the shell's tests that run the program's pieces: the toolkit's test ground, with the
// program's settings kept in a file of the test's own temporary folder, alerts recorded instead of shown,
// and the error utility and the window's one-time set-up fresh at the start and end of every test (the
// shell's answers to the lower subsystems, installed by a launch, are taken out at the end). A test
// that opens files or saves asks for recorded file dialogs too. A subclass lets go of its windows and
// controllers before calling TearDown, which drains the main queue and puts the shared presenters back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "app/renderer/BundleImageResourceLoader.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/DesktopWindowFacts.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/GlobalQueue.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"

namespace dabwork::testing {

// A small picture of one colour, for the tests that only need some picture on the screen.
inline tk::ImagePtr FlatPicture(int width = 4, int height = 3, QRgb colour = qRgb(40, 120, 200)) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return tk::Image::make(image);
}

class ShellTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    // The generated icons, as the launched application finds them.
    tk::Image::addResourceDirectory(BundleImageResourceLoader::IconDirectory(DABWORK_TEST_RESOURCE_DIR));
    ASSERT_TRUE(m_folder.isValid());
    PigmoraAppSettings::useFileForTesting(m_folder.filePath("settings.ini"));
    m_alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    ErrorUtility::sharedInstance().resetForTesting();
    PigmoraAppDelegate::resetSceneSetUpForTesting();
  }

  void TearDown() override {
    // Background work of the test (a project written, a picture exported) ends before its folder goes.
    GlobalQueue::waitUntilIdle();
    tk::MainQueue::drain();
    PigmoraAppDelegate::resetSceneSetUpForTesting();
    ErrorUtility::sharedInstance().resetForTesting();
    // What a launch installed for the lower subsystems goes with the test.
    DesktopWindowFacts::install(nullptr);
    AppSettingsReader::install(nullptr);
    if (m_dialogs) tk::FileDialogPresenter::setShared(m_previousDialogs);
    tk::AlertPresenter::setShared(m_previousAlerts);
    tk::testing::ToolkitTest::TearDown();
  }

  // Presses and releases the left button at a point of a window's host (its points are its pixels).
  static void clickAt(QWidget* widget, const tk::Point& point) {
    const QPointF at(point.x, point.y);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    tk::MainQueue::drain();
  }

  // Open and save dialogs are recorded (in m_dialogs) instead of shown, until the test ends.
  void recordFileDialogs() {
    if (!m_dialogs) m_dialogs = tk::testing::RecordingFileDialogPresenter::install(&m_previousDialogs);
  }

  QTemporaryDir m_folder;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
  std::shared_ptr<tk::testing::RecordingAlertPresenter> m_alerts;
  std::shared_ptr<tk::FileDialogPresenter> m_previousDialogs;
  std::shared_ptr<tk::testing::RecordingFileDialogPresenter> m_dialogs;
};

}  // namespace dabwork::testing
