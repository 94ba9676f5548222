#pragma once

// The ground of the tests that drive the desktop window's file commands: the editing window of a size
// around the real editing screen, its file commands, recording alert and file dialog presenters in place
// of the real ones, a folder of the test's own, the generated textures, detail level 0, and the shared
// error record and side-bar favourites forgotten before and after.

#include <gtest/gtest.h>

#include <QAction>
#include <QByteArray>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <string>

#include "app/editing/EditingShellScreens.h"
#include "app/editing/MacSelectionCollectionViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PictureFileOpener.h"
#include "app/shell/StateController.h"
#include "app/shell/WindowFileCommands.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ErrorUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"

namespace editing_testing {

class WindowCommandsTest : public EditingTest {
protected:
  using Command = MainWindow::FileCommand;

  WindowCommandsTest(int width, int height) : m_width(width), m_height(height) {}

  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    MacSelectionCollectionViewController::resetFavoriteSelectionForTesting();
    ErrorUtility::sharedInstance().resetForTesting();
    m_alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    m_dialogs = tk::testing::RecordingFileDialogPresenter::install(&m_previousDialogs);
    BeforeWindow();
    m_window = MakeEditingWindow(m_width, m_height, m_adapter);
    ASSERT_NE(m_adapter, nullptr);
    m_commands = std::make_unique<WindowFileCommands>(*m_window, StateController::sharedInstance());
  }

  // What a subclass puts in place before the window is made (the test's settings are in place by then).
  virtual void BeforeWindow() {}
  // And what it lets go of once the window is gone.
  virtual void AfterWindow() {}

  // Subclasses let go of what they hold on the window before calling this.
  void TearDown() override {
    Settle();
    m_commands.reset();
    m_window.reset();
    tk::MainQueue::drain();
    AfterWindow();
    ErrorUtility::sharedInstance().resetForTesting();
    tk::AlertPresenter::setShared(m_previousAlerts);
    tk::FileDialogPresenter::setShared(m_previousDialogs);
    MacSelectionCollectionViewController::resetFavoriteSelectionForTesting();
    EditingTest::TearDown();
  }

  // A picture of quadrants through the window as a file import brings it.
  void ShowProjectPicture(int width, int height, const QVariantMap& metadata = {}) {
    bool shown = false;
    m_commands->showProjectPicture(QuadrantImage(width, height), "Harbour", QByteArray(), metadata, [&] { shown = true; });
    ASSERT_TRUE(RunUntil([&] { return shown; }));
    Settle();
  }

  QImage FullSizePainting() { return EditingTest::FullSizePainting(*m_adapter); }

  // The picture or movie file at path read as Open Photo reads it and put on the window, once shown.
  void OpenPictureFile(const std::string& path) {
    const OpenedPicture opened = PictureFileOpener::readPicture(QString::fromStdString(path));
    ASSERT_TRUE(opened.ok()) << path;
    m_window->setPicture(opened.image, opened.name);
    ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage(); }));
    Settle();
  }

  // Answers the file dialog the command asked for with path.
  void AnswerDialog(const QString& path) {
    ASSERT_TRUE(RunUntil([&] { return m_dialogs->waiting() > 0; })) << "no file dialog was asked for";
    ASSERT_TRUE(m_dialogs->answer({path.toStdString()}));
  }

  void Trigger(Command command) {
    QAction* action = m_window->fileCommandAction(command);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
  }

  QTemporaryDir m_folder;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
  std::shared_ptr<tk::FileDialogPresenter> m_previousDialogs;
  std::shared_ptr<tk::testing::RecordingAlertPresenter> m_alerts;
  std::shared_ptr<tk::testing::RecordingFileDialogPresenter> m_dialogs;
  std::unique_ptr<MainWindow> m_window;
  EditingScreenAdapter* m_adapter = nullptr;
  std::unique_ptr<WindowFileCommands> m_commands;

private:
  int m_width;
  int m_height;
};

}  // namespace editing_testing
