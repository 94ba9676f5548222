// The project document on disk: one ZIP file holding the package layout, written atomically, keeping the
// mode and group of the project it replaces (a new one gets the user's umask); folder packages of earlier
// versions still open and are replaced by a file on save; damaged files are refused clearly; a save killed
// at any moment leaves the previous project readable, and what it left beside it goes at the next save
// into that folder or the clean-up at start.

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/media/ImageDecoder.h"
#include "app/shell/Document.h"
#include "app/shell/ZipContainer.h"
#include "app/shell/tests/DocumentTestSupport.h"
#include "app/shell/tests/ZipTestSupport.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "testsupport/FileModes.h"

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
  static std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A project file made of the entries given.
  static void writeContainer(const std::string& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    ZipWriter zip([&](const void* data, std::size_t size) {
      out.write(static_cast<const char*>(data), std::streamsize(size));
      return bool(out);
    });
    for (const auto& [name, bytes] : entries) zip.add(name, bytes.data(), bytes.size());
    zip.finish();
  }
  // A folder package as earlier versions saved it.
  void writeFolderPackage(const DocumentProject& project) {
    fs::create_directories(path + "/QuickLook");
    const QByteArray contents = DocumentProjectCoder::encode(project);
    writeFile(path + "/Contents.dat", contents.toStdString());
    writeFile(path + "/QuickLook/Preview.jpg", "a preview");
  }
  // Loading what is at path fails with the reason and one log line, and leaves no project.
  void expectRefused(const char* what, const char* says) {
    QV::Foundation::CLogCapture log;
    Document document(path);
    document.project = sampleProject();
    std::string error;
    EXPECT_FALSE(document.load(schema, &error)) << what;
    EXPECT_FALSE(document.project) << what;
    EXPECT_NE(error.find(says), std::string::npos) << what << ": " << error;
    EXPECT_EQ(log.Count("Document: cannot open"), 1) << what;
  }
  // The entries of the project file, name to bytes.
  std::map<std::string, std::string> entries() const {
    const std::string bytes = readFile(path);
    ZipReader zip;
    std::map<std::string, std::string> found;
    if (!zip.openBytes(bytes.data(), bytes.size())) return found;
    for (const ZipReader::Entry& entry : zip.entries()) {
      EXPECT_EQ(entry.method, 0) << entry.name << " is stored uncompressed";
      found[entry.name] = zip.read(entry, 1u << 30).value_or("unreadable");
    }
    return found;
  }

  QTemporaryDir folder;
  std::string path;
  FakeStateSchema schema;
};

TEST_F(DocumentTest, AProjectFileRoundTripIsEqualAndHoldsThePackageLayout) {
  const DocumentProject project = sampleProject();
  std::string error;
  ASSERT_TRUE(save(project, &error)) << error;
  EXPECT_TRUE(fs::is_regular_file(path)) << "one file";
  EXPECT_TRUE(Document::isProject(path));
  const std::map<std::string, std::string> found = entries();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found.count("Contents.dat"), 1u);
  EXPECT_EQ(found.at("Contents.dat"), DocumentProjectCoder::encode(project).toStdString());
  for (const char* preview : {"QuickLook/Thumbnail.jpg", "QuickLook/Preview.jpg"}) {
    ASSERT_EQ(found.count(preview), 1u) << preview;
    const std::string& jpeg = found.at(preview);
    const DecodedImage decoded = ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    ASSERT_TRUE(decoded.ok()) << preview << ": " << decoded.error;
    EXPECT_EQ(decoded.format, ImageFileFormat::JPEG);
    EXPECT_TRUE(decoded.iccProfile.empty()) << "no metadata";
  }
  const std::string& previewJpeg = found.at("QuickLook/Preview.jpg");
  EXPECT_EQ(ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(previewJpeg.data()), previewJpeg.size()).image.Width(), 32u);
  const std::optional<DocumentProject> read = load(&error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->isEqualToProject(project));
  EXPECT_EQ(read->imageName, project.imageName);
  EXPECT_EQ(read->metadata, project.metadata);
  EXPECT_EQ(read->video, project.video);
  EXPECT_EQ(siblings(), std::vector<std::string>{"Harbour.dabwork"}) << "nothing left beside the project";
}

TEST_F(DocumentTest, AProjectFileIsCreatedWithTheUsersUmask) {
  for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
    fs::remove_all(path);
    const mode_t previous = ::umask(mask);
    const bool saved = save(sampleProject());
    ::umask(previous);
    ASSERT_TRUE(saved);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

// A project saved over keeps its mode whatever the umask (a folder package of an earlier version lends
// its read and write bits); a new project gets the mode other programs give new files.
TEST_F(DocumentTest, SavingOverAProjectKeepsItsModeAndANewOneTakesTheUmask) {
  struct Row {
    const char* name;
    int existing;  // the mode of the project saved over; -1: none
    bool folder;   // the project saved over is a folder package
    mode_t umask;
    mode_t expected;
  };
  const Row rows[] = {
      {"existing 0600", 0600, false, 022, 0600},
      {"existing 0640", 0640, false, 022, 0640},
      {"existing 0600 under umask 0", 0600, false, 0, 0600},
      {"existing 0644 under umask 077", 0644, false, 077, 0644},
      {"existing 0660 under umask 022", 0660, false, 022, 0660},
      {"folder package 0700", 0700, true, 022, 0600},
      {"folder package 0750", 0750, true, 022, 0640},
      {"new under umask 022", -1, false, 022, 0644},
      {"new under umask 027", -1, false, 027, 0640},
      {"new under umask 077", -1, false, 077, 0600},
      {"new under umask 002", -1, false, 002, 0664},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(path);
    if (row.folder) {
      writeFolderPackage(sampleProject());
    } else if (row.existing >= 0) {
      ASSERT_TRUE(save(sampleProject()));
    }
    if (row.existing >= 0) {
      ASSERT_EQ(::chmod(path.c_str(), mode_t(row.existing)), 0);
    }
    bool saved = false;
    std::string error;
    {
      const testsupport::ScopedUmask mask(row.umask);
      saved = save(sampleProject(), &error);
    }
    ASSERT_TRUE(saved) << error;
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(testsupport::ModeOf(path), row.expected) << std::oct << testsupport::ModeOf(path);
    EXPECT_EQ(siblings(), std::vector<std::string>{"Harbour.dabwork"});
  }
}

// A group this user may give a file, other than the group its new files get; none when there is none.
std::optional<gid_t> anotherGroup() {
  if (::geteuid() == 0) return ::getegid() == 4242 ? gid_t(4243) : gid_t(4242);  // root may give any group
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  for (const gid_t group : groups)
    if (group != ::getegid()) return group;
  return std::nullopt;
}

TEST_F(DocumentTest, SavingOverAProjectKeepsItsGroup) {
  const std::optional<gid_t> group = anotherGroup();
  if (!group) GTEST_SKIP() << "this user belongs to one group only";
  ASSERT_TRUE(save(sampleProject()));
  ASSERT_EQ(::chown(path.c_str(), uid_t(-1), *group), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(save(sampleProject()));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, *group);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(DocumentTest, SavingAgainReplacesTheFileAndThePreviewsAreNotNeeded) {
  DocumentProject first = sampleProject();
  ASSERT_TRUE(save(first));
  DocumentProject second = sampleProject();
  second.state["adjustmentShininess"] = 0.9;
  second.video.reset();
  ASSERT_TRUE(save(second));
  std::optional<DocumentProject> read = load();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isEqualToProject(second));
  EXPECT_FALSE(read->isEqualToProject(first));
  EXPECT_EQ(siblings(), std::vector<std::string>{"Harbour.dabwork"});

  // A file holding only the archive opens.
  writeContainer(path, {{"Contents.dat", DocumentProjectCoder::encode(second).toStdString()}});
  read = load();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isEqualToProject(second));
}

TEST_F(DocumentTest, AFolderPackageOfAnEarlierVersionOpensAndSavingMakesItOneFile) {
  const DocumentProject project = sampleProject();
  writeFolderPackage(project);
  EXPECT_TRUE(Document::isProject(path));
  std::string error;
  std::optional<DocumentProject> read = load(&error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->isEqualToProject(project));
  EXPECT_EQ(read->metadata, project.metadata);

  DocumentProject changed = project;
  changed.state["adjustmentEdge"] = 0.125;
  ASSERT_TRUE(save(changed, &error)) << error;
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_EQ(siblings(), std::vector<std::string>{"Harbour.dabwork"}) << "the old folder is gone";
  read = load(&error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->isEqualToProject(changed));
}

TEST_F(DocumentTest, AFolderThatIsNoProjectIsNotReplaced) {
  fs::create_directories(path);
  writeFile(path + "/notes.txt", "mine");
  QV::Foundation::CLogCapture log;
  std::string error;
  EXPECT_FALSE(save(sampleProject(), &error));
  EXPECT_NE(error.find("not a project"), std::string::npos) << error;
  EXPECT_EQ(readFile(path + "/notes.txt"), "mine");
  EXPECT_FALSE(Document::isProject(path));
  EXPECT_EQ(siblings(), std::vector<std::string>{"Harbour.dabwork"});
}

TEST_F(DocumentTest, BrokenProjectFilesAreRefusedWithAClearErrorAndNoProject) {
  ASSERT_TRUE(save(sampleProject()));
  const std::string good = readFile(path);
  const std::string contents = DocumentProjectCoder::encode(sampleProject()).toStdString();
  // The offset of the archive's bytes inside the file: after its local header and name.
  const std::size_t archiveAt = 30 + std::string("Contents.dat").size();
  struct Row {
    const char* name;
    std::function<void()> damage;
    const char* says;
  };
  const Row rows[] = {
      {"no archive", [&] { writeContainer(path, {{"QuickLook/Preview.jpg", "jpeg"}}); }, "no project archive"},
      {"truncated file", [&] { writeFile(path, good.substr(0, good.size() * 2 / 3)); }, "not a project file"},
      {"empty file", [&] { writeFile(path, ""); }, "not a project file"},
      {"corrupt file", [&] { writeFile(path, std::string(4096, '\xbf')); }, "not a project file"},
      {"archive bytes changed", [&] {
         std::string damaged = good;
         damaged[archiveAt + 10] ^= 0x55;
         writeFile(path, damaged);
       }, "checksum"},
      {"truncated archive", [&] { writeContainer(path, {{"Contents.dat", contents.substr(0, contents.size() * 2 / 3)}}); }, "ends early"},
      {"empty archive", [&] { writeContainer(path, {{"Contents.dat", ""}}); }, "empty"},
      {"corrupt archive", [&] { writeContainer(path, {{"Contents.dat", std::string(64, '\xbf')}}); }, "cannot be read"},
      {"unsafe entry", [&] {
         std::string hostile = good;
         const std::size_t at = hostile.rfind("QuickLook/Preview.jpg");
         hostile.replace(at, 21, "../../../Preview.jpg!");
         writeFile(path, hostile);
       }, "unsafe name"},
      {"no project", [&] { fs::remove_all(path); }, "no such file"},
  };
  for (const Row& row : rows) {
    fs::remove_all(path);
    ASSERT_TRUE(save(sampleProject()));
    row.damage();
    expectRefused(row.name, row.says);
    EXPECT_LE(siblings().size(), 1u) << row.name << ": nothing written";
  }
}

TEST_F(DocumentTest, BombsLinksAndGarbageInAProjectFileAreRefusedWithTheirOwnReason) {
  using dabwork::testing::RawContainer;
  using dabwork::testing::RawEntry;
  using dabwork::testing::ZipBytes;
  const std::string kContents = Document::kContentsName;
  const QByteArray encoded = DocumentProjectCoder::encode(sampleProject());
  const ZipBytes archive(encoded.begin(), encoded.end());
  // The project's archive with two gigabytes of zeros behind it, under a header that gives the archive's size.
  RawEntry lying = RawEntry::bomb_(kContents, archive, 2048);
  lying.size = std::uint32_t(archive.size());
  lying.crc = ZipWriter::crc32(archive.data(), archive.size());
  ZipBytes garbage(4096);
  std::uint32_t noise = 12345;
  for (std::uint8_t& byte : garbage) byte = std::uint8_t((noise = noise * 1103515245u + 12345u) >> 24);
  garbage[0] = 0x5a;  // the start of a byte string, not of a map
  struct Row {
    const char* name;
    std::vector<RawEntry> entries;
    const char* says;
  };
  const Row rows[] = {
      {"an archive that declares 3.75 GB", {RawEntry::bomb_(kContents, {}, 3840)},
       "The project could not be opened: the entry \"Contents.dat\" would inflate beyond 2 GB (its header says 4026531840 bytes)."},
      {"an archive whose header lies about its size", {lying},
       "The project could not be opened: the header of the entry \"Contents.dat\" lies about its size"},
      {"an archive that is a symbolic link", {RawEntry::symbolicLink_(kContents, "/etc/passwd")},
       "The project could not be opened: the entry \"Contents.dat\" is a symbolic link, not a file."},
      {"an archive of zeros", {RawEntry::stored_(kContents, ZipBytes(65536, 0))},
       "The project cannot be read: the archive is filled with zeros (it holds no project)."},
      {"an archive that inflates to 64 MB of zeros", {RawEntry::bomb_(kContents, {}, 64)},
       "The project cannot be read: the archive is filled with zeros (it holds no project)."},
      {"an archive of garbage", {RawEntry::deflated_(kContents, garbage)},
       "The project cannot be read: the archive is not a project archive (its bytes are not the project's CBOR map)."},
  };
  for (const Row& row : rows) {
    RawContainer raw;
    raw.entries = row.entries;
    const ZipBytes container = raw.make();
    writeFile(path, std::string(container.begin(), container.end()));
    expectRefused(row.name, row.says);
  }
  // A project saved over the last of them opens.
  ASSERT_TRUE(save(sampleProject()));
  std::string error;
  EXPECT_TRUE(load(&error)) << error;
}

TEST_F(DocumentTest, BrokenFolderPackagesAreRefusedWithAClearErrorAndNoProject) {
  const std::string good = DocumentProjectCoder::encode(sampleProject()).toStdString();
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
  };
  for (const Row& row : rows) {
    fs::remove_all(path);
    writeFolderPackage(sampleProject());
    row.damage();
    expectRefused(row.name, row.says);
  }
}

TEST_F(DocumentTest, ASaveWithoutAProjectOrPictureLeavesThePreviousProject) {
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
    bool folderBefore;  // the previous project is a folder package of an earlier version
  };
  const Row rows[] = {
      {Document::SaveStep::StagingCreated, false, false},
      {Document::SaveStep::ContentsHalfWritten, false, false},
      {Document::SaveStep::ContentsWritten, false, false},
      {Document::SaveStep::PreviewsWritten, false, false},
      {Document::SaveStep::Swapped, true, false},
      {Document::SaveStep::ContentsHalfWritten, false, true},
      {Document::SaveStep::PreviewsWritten, false, true},
      {Document::SaveStep::Swapped, true, true},
  };
  for (const Row& row : rows) {
    const int step = static_cast<int>(row.killedAt) + (row.folderBefore ? 10 : 0);
    fs::remove_all(path);
    if (row.folderBefore) {
      writeFolderPackage(previous);
    } else {
      ASSERT_TRUE(save(previous));
    }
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
    // The killed save leaves its temporary file (or, once a folder was exchanged, the old folder); a
    // file renamed into place leaves nothing.
    const bool leftover = !row.nextInPlace || row.folderBefore;
    EXPECT_EQ(siblings().size(), leftover ? 2u : 1u) << "step " << step;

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

// What saves killed part way left beside their projects (".NAME.dabwork.saving-PID", and the
// ".previous" twin of a two-step replacement) goes once the process that wrote it has ended; a live
// process's files, names of other patterns and a moved-aside project whose own name is empty stay.
TEST_F(DocumentTest, TheCleanUpRemovesStagingsOfEndedProcessesOnly) {
  ASSERT_TRUE(save(sampleProject()));  // Harbour.dabwork
  const std::string dir = folder.path().toStdString();
  const pid_t ended = dabwork::testing::endedProcessId();
  ASSERT_GT(ended, 0);
  ASSERT_NE(::kill(ended, 0), 0) << "the child has ended";
  dabwork::testing::LiveChildProcess live;
  ASSERT_GT(live.pid(), 0);
  const std::string dead = std::to_string(ended);
  const std::string alive = std::to_string(live.pid());
  const std::vector<std::string> gone = {
      ".Harbour.dabwork.saving-" + dead,            // a killed save of an existing project
      ".Boats.dabwork.saving-" + dead,              // a killed first save: the project never came
      ".Owl.dabwork.saving-" + dead + ".previous",  // the old package of a replacement... (below)
      ".Owl.dabwork.saving-" + dead,                // ...whose project is in place
  };
  const std::vector<std::string> kept = {
      ".Harbour.dabwork.saving-" + alive,             // a save running in another instance
      ".Vase.dabwork.saving-" + dead + ".previous",   // an interrupted two-step replacement: the
      ".Vase.dabwork.saving-" + dead,                 // project's name is empty, these are its copies
      ".hidden",
      ".Harbour.dabwork.saving-",
      ".Harbour.dabwork.saving-12ab",
      ".Harbour.dabwork.saving-" + dead + "x",
      ".Harbour.dabwork.saving-" + dead + ".part",
      ".notes.txt.saving-" + dead,
      "Harbour.dabwork.saving-" + dead,
      ".dabwork.saving-" + dead,
      ".Harbour.dabwork." + dead + ".part",
  };
  writeFile(dir + "/Owl.dabwork", "a project");
  for (const std::string& name : gone) {
    if (name.ends_with(".previous")) {
      fs::create_directories(dir + "/" + name + "/QuickLook");
      writeFile(dir + "/" + name + "/Contents.dat", "old package");
    } else {
      writeFile(dir + "/" + name, "half a project");
    }
  }
  for (const std::string& name : kept) writeFile(dir + "/" + name, "kept");
  QV::Foundation::CLogCapture log;
  EXPECT_EQ(Document::removeAbandonedStagings(dir), int(gone.size()));
  for (const std::string& name : gone) EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir + "/" + name)) << name;
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(fs::exists(dir + "/Owl.dabwork"));
  // Nothing left to do the second time; a missing folder is no error.
  EXPECT_EQ(Document::removeAbandonedStagings(dir), 0);
  EXPECT_EQ(Document::removeAbandonedStagings(dir + "/missing"), 0);
}

// The process's own staging files are left while its saves write them; one of this process's number that
// no save of it writes is a leftover (a killed instance that had the same number).
TEST_F(DocumentTest, TheCleanUpLeavesTheStagingOfASaveRunningInThisProcess) {
  const std::string dir = folder.path().toStdString();
  const std::string own = std::to_string(::getpid());
  const std::string leftover = dir + "/.Owl.dabwork.saving-" + own;
  writeFile(leftover, "left by an earlier process of this number");
  Document document(folder.filePath(QStringLiteral("Boats.dabwork")).toStdString());
  document.project = sampleProject();
  const std::string staging = dir + "/.Boats.dabwork.saving-" + own;
  int removed = -1;
  bool stagingKept = false;
  document.setSaveObserverForTesting([&](Document::SaveStep step) {
    if (step != Document::SaveStep::ContentsWritten) return;
    writeFile(leftover, "left again");  // the save's own clean-up took the first
    removed = Document::removeAbandonedStagings(dir);
    stagingKept = fs::exists(staging);
  });
  std::string error;
  ASSERT_TRUE(document.save(&error)) << error;
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(stagingKept);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(Document::isProject(document.path()));
}

// A save clears what killed saves of any project left in its folder, and leaves a live process's files.
TEST_F(DocumentTest, ASaveRemovesWhatKilledSavesLeftInItsFolder) {
  const std::string dir = folder.path().toStdString();
  const std::string boats = folder.filePath(QStringLiteral("Boats.dabwork")).toStdString();
  // A save of another project, killed halfway.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Document document(boats);
    document.project = sampleProject();
    document.setSaveObserverForTesting([](Document::SaveStep reached) {
      if (reached == Document::SaveStep::ContentsHalfWritten) ::kill(::getpid(), SIGKILL);
    });
    document.save();
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string killed = dir + "/.Boats.dabwork.saving-" + std::to_string(child);
  ASSERT_TRUE(fs::exists(killed));
  dabwork::testing::LiveChildProcess live;
  const std::string running = dir + "/.Owl.dabwork.saving-" + std::to_string(live.pid());
  writeFile(running, "being written");
  writeFile(dir + "/.hidden", "mine");

  ASSERT_TRUE(save(sampleProject()));
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_EQ(siblings(), (std::vector<std::string>{".Owl.dabwork.saving-" + std::to_string(live.pid()), ".hidden",
                                                  "Harbour.dabwork"}));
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
