#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/media/ImageDecoder.h"
#include "app/shell/Document.h"
#include "app/shell/tests/DocumentTestSupport.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

namespace fs = std::filesystem;
using dabwork::testing::FakeStateSchema;
using dabwork::testing::samplePicture;
using dabwork::testing::sampleProject;

class DocumentTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    path = folder.filePath(QStringLiteral("Harbour.dabwork")).toStdString();
  }
  // Saves the project with previews to the package.
  bool save(const DocumentProject& project, std::string* error = nullptr) {
    Document document(path);
    document.project = project;
    document.previewImage = samplePicture(32, 24);
    document.previewThumbnailImage = samplePicture(16, 12);
    return document.save(error);
  }
  std::optional<DocumentProject> load(std::string* error = nullptr) {
    Document document(path);
    if (!document.load(schema, error)) return std::nullopt;
    return document.project;
  }
  // The names in the package's folder besides the package.
  std::vector<std::string> siblings() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path().toStdString())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static void writeFile(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }

  QTemporaryDir folder;
  std::string path;
  FakeStateSchema schema;
};

TEST_F(DocumentTest, APackageRoundTripIsEqualAndHasTheLayout) {
  const DocumentProject project = sampleProject();
  std::string error;
  ASSERT_TRUE(save(project, &error)) << error;
  EXPECT_TRUE(fs::is_regular_file(path + "/Contents.dat"));
  for (const char* preview : {"/QuickLook/Thumbnail.jpg", "/QuickLook/Preview.jpg"}) {
    const DecodedImage decoded = ImageDecoder::decodeFile(path + preview);
    ASSERT_TRUE(decoded.ok()) << preview << ": " << decoded.error;
    EXPECT_EQ(decoded.format, ImageFileFormat::JPEG);
    EXPECT_TRUE(decoded.iccProfile.empty()) << "no metadata";
  }
  EXPECT_EQ(ImageDecoder::decodeFile(path + "/QuickLook/Preview.jpg").image.Width(), 32u);
  const std::optional<DocumentProject> read = load(&error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->isEqualToProject(project));
  EXPECT_EQ(read->imageName, project.imageName);
  EXPECT_EQ(siblings(), std::vector<std::string>{"Harbour.dabwork"}) << "nothing left beside the package";
}

TEST_F(DocumentTest, SavingAgainReplacesThePackageAndTheQuickLookFolderIsNotNeeded) {
  DocumentProject first = sampleProject();
  ASSERT_TRUE(save(first));
  writeFile(path + "/stray.txt", "left by someone");
  DocumentProject second = sampleProject();
  second.state["adjustmentShininess"] = 0.9;
  second.video.reset();
  ASSERT_TRUE(save(second));
  EXPECT_FALSE(fs::exists(path + "/stray.txt")) << "the package is written whole";
  fs::remove_all(path + "/QuickLook");
  const std::optional<DocumentProject> read = load();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isEqualToProject(second));
  EXPECT_FALSE(read->isEqualToProject(first));
  EXPECT_EQ(siblings(), std::vector<std::string>{"Harbour.dabwork"});
}

TEST_F(DocumentTest, BrokenPackagesAreRefusedWithAClearErrorAndNoProject) {
  ASSERT_TRUE(save(sampleProject()));
  std::string good;
  {
    std::ifstream in(path + "/Contents.dat", std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Row {
    const char* name;
    std::function<void()> damage;
    const char* says;
  };
  const Row rows[] = {
      {"missing archive", [&] { fs::remove(path + "/Contents.dat"); }, "no project archive"},
      {"truncated archive", [&] { writeFile(path + "/Contents.dat", good.substr(0, good.size() * 2 / 3)); }, "ends early"},
      {"empty archive", [&] { writeFile(path + "/Contents.dat", ""); }, "empty"},
      {"corrupt archive", [&] { writeFile(path + "/Contents.dat", std::string(64, '\xbf')); }, "cannot be read"},
      {"archive is a folder", [&] { fs::remove(path + "/Contents.dat"); fs::create_directory(path + "/Contents.dat"); }, "not a file"},
      {"package is a file", [&] { fs::remove_all(path); writeFile(path, good); }, "not a project package"},
      {"no package", [&] { fs::remove_all(path); }, "not a project package"},
  };
  for (const Row& row : rows) {
    fs::remove_all(path);
    ASSERT_TRUE(save(sampleProject()));
    row.damage();
    QV::Foundation::CLogCapture log;
    Document document(path);
    document.project = sampleProject();
    std::string error;
    EXPECT_FALSE(document.load(schema, &error)) << row.name;
    EXPECT_FALSE(document.project) << row.name;
    EXPECT_NE(error.find(row.says), std::string::npos) << row.name << ": " << error;
    EXPECT_EQ(log.Count("Document: cannot open"), 1) << row.name;
  }
}

TEST_F(DocumentTest, ASaveWithoutAProjectOrPictureLeavesThePreviousPackage) {
  ASSERT_TRUE(save(sampleProject()));
  QV::Foundation::CLogCapture log;
  Document empty(path);
  std::string error;
  EXPECT_FALSE(empty.save(&error));
  EXPECT_FALSE(error.empty());
  DocumentProject noPicture = sampleProject();
  noPicture.image = {};
  EXPECT_FALSE(save(noPicture, &error));
  EXPECT_EQ(log.Count("Document: cannot save"), 2);
  const std::optional<DocumentProject> read = load();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isEqualToProject(sampleProject()));
}

// A child process saves a changed project and is killed at a moment of the save; the package then holds
// the previous project until the new one is completely in place, and the next save cleans up.
TEST_F(DocumentTest, ASaveKilledHalfwayLeavesThePreviousProjectReadable) {
  const DocumentProject previous = sampleProject();
  DocumentProject next = sampleProject();
  next.state["adjustmentShininess"] = 0.95;
  next.video = QByteArray(4 << 20, 'v');
  struct Row {
    Document::SaveStep killedAt;
    bool nextInPlace;
  };
  const Row rows[] = {
      {Document::SaveStep::StagingCreated, false},
      {Document::SaveStep::ContentsHalfWritten, false},
      {Document::SaveStep::ContentsWritten, false},
      {Document::SaveStep::PreviewsWritten, false},
      {Document::SaveStep::Swapped, true},
  };
  for (const Row& row : rows) {
    const int step = static_cast<int>(row.killedAt);
    fs::remove_all(path);
    ASSERT_TRUE(save(previous));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Document document(path);
      document.project = next;
      document.setSaveObserverForTesting([&](Document::SaveStep reached) {
        if (reached == row.killedAt) ::kill(::getpid(), SIGKILL);
      });
      document.save();
      ::_exit(3);  // the save ran to its end: the kill did not happen
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << step;
    EXPECT_EQ(siblings().size(), 2u) << "step " << step << ": the killed save leaves its sibling";

    std::string error;
    const std::optional<DocumentProject> read = load(&error);
    ASSERT_TRUE(read) << "step " << step << ": " << error;
    EXPECT_TRUE(read->isEqualToProject(row.nextInPlace ? next : previous)) << "step " << step;

    ASSERT_TRUE(save(next, &error)) << error;
    EXPECT_EQ(siblings(), std::vector<std::string>{"Harbour.dabwork"}) << "step " << step;
    const std::optional<DocumentProject> saved = load();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isEqualToProject(next));
  }
}

// The same, with the kill coming from another process while the child is writing the archive.
TEST_F(DocumentTest, ASaveKilledFromOutsideWhileWritingLeavesThePreviousProjectReadable) {
  const DocumentProject previous = sampleProject();
  ASSERT_TRUE(save(previous));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    DocumentProject next = sampleProject();
    next.video = QByteArray(4 << 20, 'v');
    Document document(path);
    document.project = next;
    document.setSaveObserverForTesting([&](Document::SaveStep reached) {
      if (reached != Document::SaveStep::ContentsHalfWritten) return;
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
      for (;;) ::pause();  // halfway through the archive until the kill arrives
    });
    document.save();
    ::_exit(3);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::string error;
  const std::optional<DocumentProject> read = load(&error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->isEqualToProject(previous));
}

}  // namespace
