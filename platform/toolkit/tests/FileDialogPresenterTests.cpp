#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/toolkit/presentation/QtFileDialogPresenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace tk {
namespace {

using testing::RecordingFileDialogPresenter;

class FileDialogPresenterTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    presenter = RecordingFileDialogPresenter::install(&previous);
  }
  void TearDown() override {
    FileDialogPresenter::setShared(previous);
    ToolkitTest::TearDown();
  }
  std::shared_ptr<RecordingFileDialogPresenter> presenter;
  std::shared_ptr<FileDialogPresenter> previous;
};

TEST_F(FileDialogPresenterTest, AnswersArriveOnTheMainQueueInOrder) {
  std::vector<std::string> log;
  FileDialogPresenter::shared().openFiles({{"jpg", "png"}, true, "/tmp"}, [&](const std::vector<std::string>& paths) {
    log.push_back("opened " + std::to_string(paths.size()));
  });
  FileDialogPresenter::shared().saveFile({"DabworkExport.jpg", {"jpg"}, {}}, [&](const std::vector<std::string>& paths) {
    log.push_back(paths.empty() ? "save cancelled" : "saved " + paths.front());
  });
  ASSERT_EQ(presenter->openRequests().size(), 1u);
  EXPECT_TRUE(presenter->openRequests()[0].allowsMultiple);
  EXPECT_EQ(presenter->saveRequests()[0].suggestedName, "DabworkExport.jpg");
  EXPECT_TRUE(presenter->answer({"/tmp/a.jpg", "/tmp/b.png"}));
  EXPECT_TRUE(presenter->answer({}));
  EXPECT_FALSE(presenter->answer({}));
  EXPECT_TRUE(log.empty());
  MainQueue::drain();
  EXPECT_EQ(log, (std::vector<std::string>{"opened 2", "save cancelled"}));
}

TEST_F(FileDialogPresenterTest, QtDialogDoesNotBlockAndReportsACancel) {
  EXPECT_EQ(QtFileDialogPresenter::nameFilter({"jpg", "dabwork"}).toStdString(), "Files (*.jpg *.dabwork)");
  EXPECT_TRUE(QtFileDialogPresenter::nameFilter({}).isEmpty());
  QtFileDialogPresenter qt;
  bool answered = false, cancelled = false;
  qt.saveFile({"Project.dabwork", {"dabwork"}, "/tmp"}, [&](const std::vector<std::string>& paths) {
    answered = true;
    cancelled = paths.empty();
  });
  QFileDialog* dialog = qt.lastDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  dialog->reject();
  EXPECT_FALSE(answered);
  MainQueue::drain();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(cancelled);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FileDialogPresenterTest, APackageIsChosenAsAWholeAFileIsTakenAndOtherFoldersAreGoneInto) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkpath("Harbour.dabwork/Contents"));
  ASSERT_TRUE(QDir(folder.path()).mkpath("Plain"));
  QFile file(QDir(folder.path()).filePath("Sky.dabwork"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("a project file");
  file.close();
  const QString package = QDir(folder.path()).filePath("Harbour.dabwork");
  EXPECT_TRUE(QtFileDialogPresenter::isPackage(package, {"dabwork"}));
  EXPECT_FALSE(QtFileDialogPresenter::isPackage(QDir(folder.path()).filePath("Plain"), {"dabwork"}));
  EXPECT_FALSE(QtFileDialogPresenter::isPackage(QDir(folder.path()).filePath("Missing.dabwork"), {"dabwork"}));
  EXPECT_FALSE(QtFileDialogPresenter::isPackage(package, {"jpg"}));
  EXPECT_FALSE(QtFileDialogPresenter::isPackage(QString(), {"dabwork"}));

  QtFileDialogPresenter qt;
  std::vector<std::vector<std::string>> answers;
  auto open = [&] {
    FileDialogPresenter::OpenRequest request;
    request.types = {"dabwork"};
    request.startFolder = folder.path().toStdString();
    request.choosesPackages = true;
    qt.openFiles(request, [&](const std::vector<std::string>& paths) { answers.push_back(paths); });
    return qt.lastDialog();
  };

  // Accepting a plain folder goes into it; accepting the package answers with it.
  QFileDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog->nameFilters(), QStringList{"Files (*.dabwork)"});
  dialog->selectFile("Plain");
  static_cast<QDialog*>(dialog)->accept();  // as the Open button does
  MainQueue::drain();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(QFileInfo(dialog->directory().absolutePath()).fileName(), "Plain");
  dialog->setDirectory(folder.path());
  dialog->selectFile("Harbour.dabwork");
  static_cast<QDialog*>(dialog)->accept();  // as the Open button does
  MainQueue::drain();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::vector<std::string>{QFileInfo(package).absoluteFilePath().toStdString()});
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Going into the package (a double click) chooses it too.
  dialog = open();
  ASSERT_NE(dialog, nullptr);
  Q_EMIT dialog->directoryEntered(package);
  MainQueue::drain();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], std::vector<std::string>{QFileInfo(package).absoluteFilePath().toStdString()});
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A file of the type is an answer as well.
  dialog = open();
  ASSERT_NE(dialog, nullptr);
  dialog->selectFile("Sky.dabwork");
  static_cast<QDialog*>(dialog)->accept();
  MainQueue::drain();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2], std::vector<std::string>{QFileInfo(file.fileName()).absoluteFilePath().toStdString()});
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tk
