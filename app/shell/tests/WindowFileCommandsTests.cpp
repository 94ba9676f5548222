// The File menu of the desktop window end to end, on the offscreen platform: its entries and shortcuts,
// pasting, closing with unsaved work, and projects named on the command line.

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/WindowFileCommands.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/shell/tests/ShellTest.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/Pasteboard.h"

namespace {

using Command = MainWindow::FileCommand;

class WindowFileCommandsTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    recordFileDialogs();
    m_delegate = std::make_unique<PigmoraAppDelegate>();
    m_delegate->didFinishLaunching();
    PigmoraAppSettings::sharedInstance().setFirstLaunch(false);
    ASSERT_TRUE(m_delegate->connectScene(1000.0));
    m_commands = std::make_unique<WindowFileCommands>(*m_delegate->window(), m_states);
    m_delegate->setProjectOpener([this](const QString& path) { return m_commands->openProjectFile(path); });
    tk::Pasteboard::general().clear();
  }

  void TearDown() override {
    m_commands.reset();
    m_delegate.reset();
    ShellTest::TearDown();
  }

  MainWindow& window() { return *m_delegate->window(); }

  static QImage picture() {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(qRgb(20, 120, 220));
    return image;
  }

  void pastePng(const QByteArray& bytes) {
    tk::Pasteboard::general().setData(bytes, "public.png");
    ASSERT_TRUE(m_commands->pasteFromClipboard());
    tk::MainQueue::spinUntil([&] { return window().editingScreen().hasImage() || m_alerts->current() != nullptr; },
                             std::chrono::seconds(20));
    // What follows the screen's taking the picture.
    tk::MainQueue::drain();
  }

  static QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

  StateController m_states;
  std::unique_ptr<PigmoraAppDelegate> m_delegate;
  std::unique_ptr<WindowFileCommands> m_commands;
};

TEST_F(WindowFileCommandsTest, TheFileMenuHasItsEntriesWithTheUsualShortcuts) {
  const struct {
    Command command;
    QKeySequence shortcut;
  } cases[] = {
      {Command::NewProject, QKeySequence(Qt::CTRL | Qt::Key_N)},
      {Command::OpenProject, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {Command::Paste, QKeySequence(Qt::CTRL | Qt::Key_V)},
      {Command::SaveProject, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {Command::SaveProjectAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {Command::ExportJPEG, QKeySequence(Qt::CTRL | Qt::Key_E)},
      {Command::CloseProject, QKeySequence(Qt::CTRL | Qt::Key_W)},
      {Command::RevertProject, QKeySequence(Qt::CTRL | Qt::Key_R)},
      {Command::ExportPNG, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
      {Command::ExportTIFF, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_E)},
  };
  for (const auto& c : cases) {
    QAction* action = window().fileCommandAction(c.command);
    ASSERT_NE(action, nullptr) << static_cast<int>(c.command);
    EXPECT_EQ(action->shortcut(), c.shortcut) << action->text().toStdString();
    EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
  }
  // Without its handler an entry is disabled.
  m_commands.reset();
  EXPECT_FALSE(window().fileCommandAction(Command::SaveProject)->isEnabled());
}

TEST_F(WindowFileCommandsTest, PasteWithoutAPictureSaysWhyAndAPictureArrivesThroughTheDecoders) {
  // Text, then nothing: the window stays as it was and an alert says why nothing was pasted.
  const struct {
    const char* text;
    const char* reason;
  } withoutPicture[] = {{"just words", WindowFileCommands::kTextOnClipboard},
                        {nullptr, WindowFileCommands::kNothingOnClipboard}};
  for (const auto& c : withoutPicture) {
    tk::Pasteboard::general().clear();
    if (c.text) tk::Pasteboard::general().setString(c.text);
    EXPECT_FALSE(m_commands->pasteFromClipboard());
    tk::MainQueue::drain();
    EXPECT_FALSE(window().editingScreen().hasImage());
    EXPECT_TRUE(window().editingColumn().isLoadPhotoViewShowing());
    EXPECT_EQ(window().windowTitle(), MainWindow::kTitle);
    ASSERT_NE(m_alerts->current(), nullptr);
    EXPECT_EQ(m_alerts->current()->title(), WindowFileCommands::kPasteErrorTitle);
    EXPECT_NE(m_alerts->current()->message().find(WindowFileCommands::kNoPictureToPaste), std::string::npos);
    EXPECT_NE(m_alerts->current()->message().find(c.reason), std::string::npos) << m_alerts->current()->message();
    ASSERT_TRUE(m_alerts->tap("OK"));
    tk::MainQueue::drain();
  }

  // Damaged bytes: a clear error, the window as it was.
  pastePng(QByteArray("\x89PNG\r\n\x1a\n broken", 16));
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), WindowFileCommands::kPasteErrorTitle);
  EXPECT_FALSE(window().editingScreen().hasImage());
  ASSERT_TRUE(m_alerts->tap("OK"));
  tk::MainQueue::drain();

  pastePng(pngOf(picture()));
  ASSERT_TRUE(window().editingScreen().hasImage());
  EXPECT_EQ(window().editingScreen().imageName(), ProjectController::kDefaultDocumentName);
  EXPECT_EQ(window().editingScreen().sourcePicture()->size(), tk::Size(8, 6));
  EXPECT_TRUE(window().sideColumnsVisible());
}

TEST_F(WindowFileCommandsTest, ClosingTheWindowWithUnsavedWorkAsksFirst) {
  pastePng(pngOf(picture()));
  ASSERT_TRUE(window().isVisible());
  // Untouched, the pasted picture is no work to lose; one change is.
  EXPECT_FALSE(m_commands->projects().hasUnsavedWork());
  dabwork::testing::ShowASignature();
  window().close();
  tk::MainQueue::drain();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_TRUE(window().isVisible());
  ASSERT_TRUE(m_alerts->tap("Cancel"));
  tk::MainQueue::drain();
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(window().editingScreen().hasImage());

  window().close();
  tk::MainQueue::drain();
  ASSERT_TRUE(m_alerts->tap("Don't Save"));
  tk::MainQueue::drain();
  EXPECT_FALSE(window().isVisible());
}

TEST_F(WindowFileCommandsTest, CloseProjectKeepsTheWindowShownAtTheLoadPhotoView) {
  pastePng(pngOf(picture()));
  window().fileCommandAction(Command::CloseProject)->trigger();
  tk::MainQueue::drain();
  EXPECT_TRUE(m_alerts->presented().empty()) << "an untouched picture is closed without a question";
  EXPECT_TRUE(window().isVisible());
  EXPECT_FALSE(window().editingScreen().hasImage());
  EXPECT_TRUE(window().editingColumn().isLoadPhotoViewShowing());
  EXPECT_FALSE(window().sideColumnsVisible());
  EXPECT_EQ(window().windowTitle(), MainWindow::kTitle);
}

TEST_F(WindowFileCommandsTest, AProjectNamedAtStartOpensAndADamagedOneLeavesTheWindowUsable) {
  pastePng(pngOf(picture()));
  const QString path = m_folder.filePath("Sky.dabwork");
  ASSERT_TRUE(dabwork::testing::SaveProjectAndWait(m_commands->projects(), path.toStdString()));
  window().fileCommandAction(Command::CloseProject)->trigger();
  tk::MainQueue::drain();
  ASSERT_FALSE(window().editingScreen().hasImage());

  ASSERT_TRUE(QDir(m_folder.path()).mkdir("Torn.dabwork"));
  QFile torn(m_folder.filePath("Torn.dabwork/Contents.dat"));
  ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
  torn.write("torn");
  torn.close();
  m_delegate->openFile(m_folder.filePath("Torn.dabwork"));
  dabwork::testing::WaitUntilIdle(m_commands->projects());
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), ProjectController::kOpenFailedTitle);
  EXPECT_TRUE(window().editingColumn().isLoadPhotoViewShowing());
  ASSERT_TRUE(m_alerts->tap("OK"));

  m_delegate->openFile(path);
  dabwork::testing::WaitUntilIdle(m_commands->projects());
  advance(EditingColumnViewController::kFadeDuration + 0.1);
  EXPECT_TRUE(window().editingScreen().hasImage());
  EXPECT_FALSE(window().editingColumn().isLoadPhotoViewShowing());
  EXPECT_EQ(window().windowTitle().toStdString(), "Sky \u2014 Dabwork");
  EXPECT_FALSE(m_commands->projects().currentProjectHasChanges());
}

// Ctrl+V (and any picture opened) while a project is open starts a new untitled document: the project's
// file keeps its picture, and Save asks for a new place.
TEST_F(WindowFileCommandsTest, PastingWhileAProjectIsOpenStartsANewDocument) {
  pastePng(pngOf(picture()));
  const QString path = m_folder.filePath("Sky.dabwork");
  ASSERT_TRUE(dabwork::testing::SaveProjectAndWait(m_commands->projects(), path.toStdString()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  QImage red(5, 4, QImage::Format_RGB32);
  red.fill(qRgb(220, 10, 10));
  tk::Pasteboard::general().setData(pngOf(red), "public.png");
  window().fileCommandAction(Command::Paste)->trigger();
  tk::MainQueue::spinUntil([&] { return window().editingScreen().sourcePicture() &&
                                        window().editingScreen().sourcePicture()->size() == tk::Size(5, 4); },
                           std::chrono::seconds(20));
  tk::MainQueue::drain();
  EXPECT_EQ(window().editingScreen().sourcePicture()->size(), tk::Size(5, 4));
  EXPECT_EQ(m_commands->projects().currentDocument(), nullptr);
  EXPECT_EQ(window().windowTitle().toStdString(), std::string(ProjectController::kDefaultDocumentName) + " \u2014 Dabwork");

  window().fileCommandAction(Command::SaveProject)->trigger();
  tk::MainQueue::drain();
  EXPECT_EQ(m_dialogs->waiting(), 1u) << "Save asks for a place";
  m_dialogs->answer({});
  tk::MainQueue::drain();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before) << "the project's file is untouched";
}

}  // namespace
