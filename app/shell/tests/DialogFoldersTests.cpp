// The file dialogs start in the Pictures folder, then where the user last was, one place for each kind
// of file (photos, projects, exports), kept from one run to the next.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/DialogFolders.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace DialogFoldersTests {

using Kind = DialogFolders::Kind;

class DialogFoldersTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    // The desktop's own Pictures folder, as the XDG user folders name it.
    m_userDirs = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/user-dirs.dirs";
    QFile dirs(m_userDirs);
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"" + path("Bilder").toUtf8() + "\"\n");
    dirs.close();
    for (const char* folder : {"Bilder", "trip", "out", "projects"}) ASSERT_TRUE(QDir().mkpath(path(folder)));
  }
  void TearDown() override {
    QFile::remove(m_userDirs);
    ToolkitTest::TearDown();
  }

  QString path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }
  std::string file(const char* name) const { return path(name).toStdString(); }

  // A presenter of the program over a recording one and the settings file of the test.
  std::shared_ptr<RememberingFileDialogPresenter> presenter() {
    m_recording = std::make_shared<tk::testing::RecordingFileDialogPresenter>();
    return std::make_shared<RememberingFileDialogPresenter>(m_recording, path("settings.ini"));
  }
  // Opens (or saves) files of the types, answers with paths, and says where the dialog started.
  std::string ask(RememberingFileDialogPresenter& dialogs, bool save, std::vector<std::string> types,
                  std::vector<std::string> answer) {
    std::vector<std::string> heard{"not answered"};
    auto chosen = [&heard](const std::vector<std::string>& paths) { heard = paths; };
    std::string start;
    if (save) {
      tk::FileDialogPresenter::SaveRequest request;
      request.types = types;
      dialogs.saveFile(request, chosen);
      start = m_recording->saveRequests().back().startFolder;
    } else {
      tk::FileDialogPresenter::OpenRequest request;
      request.types = types;
      dialogs.openFiles(request, chosen);
      start = m_recording->openRequests().back().startFolder;
    }
    EXPECT_TRUE(m_recording->answer(answer));
    tk::MainQueue::drain();
    EXPECT_EQ(heard, answer) << "the caller hears the answer as it was";
    return start;
  }

  QTemporaryDir m_folder;
  QString m_userDirs;
  std::shared_ptr<tk::testing::RecordingFileDialogPresenter> m_recording;
};

TEST_F(DialogFoldersTest, TheKindFollowsTheRequest) {
  const struct {
    bool save;
    std::vector<std::string> types;
    Kind kind;
  } cases[] = {
      {false, {"jpg", "png", "mov"}, Kind::Photo}, {false, {}, Kind::Photo},
      {false, {"dabwork"}, Kind::Project},         {true, {"dabwork"}, Kind::Project},
      {true, {"jpg"}, Kind::Export},               {true, {"mov"}, Kind::Export},
  };
  for (const auto& c : cases) EXPECT_EQ(DialogFolders::kindOf(c.save, c.types), c.kind);
}

TEST_F(DialogFoldersTest, EachKindStartsInPicturesThenWhereTheUserLastWas) {
  ASSERT_EQ(DialogFolders::defaultFolder(), path("Bilder"));
  auto dialogs = presenter();
  const std::vector<std::string> photos{"jpg", "png"};
  EXPECT_EQ(ask(*dialogs, false, photos, {file("trip/a.jpg")}), file("Bilder"));
  EXPECT_EQ(ask(*dialogs, false, photos, {}), file("trip"));
  // A cancelled dialog keeps the place.
  EXPECT_EQ(ask(*dialogs, false, photos, {file("trip/b.jpg")}), file("trip"));
  // Exports and projects have places of their own.
  EXPECT_EQ(ask(*dialogs, true, {"png"}, {file("out/Painting.png")}), file("Bilder"));
  EXPECT_EQ(ask(*dialogs, false, {"dabwork"}, {file("projects/Harbour.dabwork")}), file("Bilder"));
  EXPECT_EQ(ask(*dialogs, true, {"dabwork"}, {file("projects/Harbour 2.dabwork")}), file("projects"));
  EXPECT_EQ(ask(*dialogs, true, {"jpg"}, {}), file("out"));
  EXPECT_EQ(ask(*dialogs, false, photos, {}), file("trip"));

  // The next run finds the places again; a place that is gone counts as none.
  auto nextRun = presenter();
  EXPECT_EQ(ask(*nextRun, false, photos, {}), file("trip"));
  EXPECT_EQ(ask(*nextRun, true, {"dabwork"}, {}), file("projects"));
  ASSERT_TRUE(QDir(path("out")).removeRecursively());
  EXPECT_EQ(ask(*nextRun, true, {"png"}, {}), file("Bilder"));
}

TEST_F(DialogFoldersTest, ARequestWithAStartFolderOfItsOwnKeepsIt) {
  auto dialogs = presenter();
  tk::FileDialogPresenter::OpenRequest request;
  request.types = {"jpg"};
  request.startFolder = file("projects");
  dialogs->openFiles(request, {});
  EXPECT_EQ(m_recording->openRequests().back().startFolder, file("projects"));
  EXPECT_TRUE(m_recording->answer({file("trip/c.jpg")}));
  tk::MainQueue::drain();
  // What was chosen is still the photos' place.
  EXPECT_EQ(dialogs->folders().startFolder(Kind::Photo), path("trip"));
}

}  // namespace DialogFoldersTests
