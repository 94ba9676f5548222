#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "testsupport/FileModes.h"

namespace QV::Foundation {
namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Every test works in a fresh folder of its own, so the process-wide bookkeeping never sees a path twice.
class QVFileUtilityTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = fs::temp_directory_path() / "qvfileutility-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(m_folder, error);
  }
  std::string Path(const std::string& name) const { return m_folder + "/" + name; }

  std::string m_folder;
};

struct SNameSequence {
  const char* name;
  std::vector<const char*> expected;
};

// Each name handed out is kept in use, so the next request must move on to the next candidate.
TEST_F(QVFileUtilityTest, NamesIterateWhileTheEarlierOnesAreInUse) {
  const SNameSequence cases[] = {
      {"NameEdit.mov", {"NameEdit.mov", "NameEdit1.mov", "NameEdit2.mov", "NameEdit3.mov"}},
      {"A", {"A", "A1.", "A2."}},
      {"archive.tar.gz", {"archive.tar.gz", "archive.tar1.gz", "archive.tar2.gz"}},
      {".hidden", {".hidden", ".hidden1.", ".hidden2."}},
  };
  for (const auto& sequence : cases) {
    SCOPED_TRACE(sequence.name);
    for (const char* expected : sequence.expected) {
      const std::string path = QVFileUtility::uniqueFilename(Path(sequence.name));
      EXPECT_EQ(path, Path(expected));
      EXPECT_TRUE(Exists(path)) << "the name is reserved by its file";
      QVFileUtility::markUniqueFilename(path, true);
    }
  }
}

TEST_F(QVFileUtilityTest, AnExtensionlessNameInADottedFolderGetsATrailingDot) {
  ASSERT_EQ(::mkdir(Path("dir.d").c_str(), 0700), 0);
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("dir.d/A")), Path("dir.d/A"));
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("dir.d/A")), Path("dir.d/A1."));
}

TEST_F(QVFileUtilityTest, AReservedNameIsNotHandedOutTwiceEvenWhenNotMarked) {
  const std::string first = QVFileUtility::uniqueFilename(Path("A.mov"));
  const std::string second = QVFileUtility::uniqueFilename(Path("A.mov"));
  EXPECT_EQ(first, Path("A.mov"));
  EXPECT_EQ(second, Path("A1.mov"));
}

TEST_F(QVFileUtilityTest, AFileLeftOnDiskIsSkipped) {
  std::ofstream(Path("A.mov")) << "left over";
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("A.mov")), Path("A1.mov"));
  std::ifstream in(Path("A.mov"));
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "left over") << "an existing file is never touched";
}

TEST_F(QVFileUtilityTest, AGivenUpNameComesBackOnceItsFileIsDeleted) {
  const std::string path = QVFileUtility::uniqueFilename(Path("Edit.mov"));
  QVFileUtility::markUniqueFilename(path, true);
  QVFileUtility::markUniqueFilename(path, false);
  QVFileUtility::markUniqueFilenameForDelete(path);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("Edit.mov")), path);
}

TEST_F(QVFileUtilityTest, AFileInUseSurvivesItsDeletionMarkUntilReleased) {
  const std::string path = QVFileUtility::uniqueFilename(Path("A.mov"));
  QVFileUtility::markUniqueFilename(path, true);
  QVFileUtility::markUniqueFilenameForDelete(path);
  QVFileUtility::checkAndValidateFileNames();
  EXPECT_TRUE(Exists(path));
  // Still pending: the name is not handed out again while its file waits.
  QVFileUtility::markUniqueFilename(path, true);
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("A.mov")), Path("A1.mov"));

  QVFileUtility::markUniqueFilename(path, false);
  EXPECT_FALSE(Exists(path));
}

TEST_F(QVFileUtilityTest, APendingNameIsSkippedEvenWithoutAFile) {
  // Reserved, then its file vanishes behind our back while the name is still in use and pending.
  const std::string path = QVFileUtility::uniqueFilename(Path("B.mov"));
  QVFileUtility::markUniqueFilename(path, true);
  QVFileUtility::markUniqueFilenameForDelete(path);
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("B.mov"), 0), Path("B1.mov"));
  QVFileUtility::markUniqueFilename(path, false);  // the missing file is no error
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("B.mov")), path);
}

TEST_F(QVFileUtilityTest, IterationStartsWhereAsked) {
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("C.mov"), 5), Path("C5.mov"));
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("C.mov"), 5), Path("C6.mov"));
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("C.mov"), -3), Path("C.mov"));
}

TEST_F(QVFileUtilityTest, EmptyPathsGiveNothingAndChangeNothing) {
  EXPECT_EQ(QVFileUtility::uniqueFilename(""), "");
  EXPECT_EQ(QVFileUtility::uniqueFilename("", 2), "");
  QVFileUtility::markUniqueFilename("", true);
  QVFileUtility::markUniqueFilenameForDelete("");
  EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(QVFileUtilityTest, AMissingFolderGivesNothingAndALogLine) {
  CLogCapture capture;
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("missing/A.mov")), "");
  EXPECT_EQ(capture.Count("cannot create"), 1);
}

TEST_F(QVFileUtilityTest, ASymbolicLinkIsNotFollowed) {
  ASSERT_EQ(::symlink(Path("target.mov").c_str(), Path("A.mov").c_str()), 0);
  EXPECT_EQ(QVFileUtility::uniqueFilename(Path("A.mov")), Path("A1.mov"));
  EXPECT_FALSE(Exists(Path("target.mov")));
}

// The private folder tests point TMPDIR at the test's own folder (each test runs in its own process under
// CTest, and the variable is restored either way).
class QVFileUtilityFolderTest : public QVFileUtilityTest {
protected:
  void SetUp() override {
    QVFileUtilityTest::SetUp();
    const char* previous = std::getenv("TMPDIR");
    m_hadPrevious = previous != nullptr;
    if (m_hadPrevious) m_previous = previous;
    ::setenv("TMPDIR", (m_folder + "/").c_str(), 1);
    m_private = m_folder + "/dabwork-" + std::to_string(::geteuid());
  }
  void TearDown() override {
    if (m_hadPrevious)
      ::setenv("TMPDIR", m_previous.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    QVFileUtilityTest::TearDown();
  }

  bool m_hadPrevious = false;
  std::string m_previous;
  std::string m_private;
};

TEST_F(QVFileUtilityFolderTest, ThePrivateFoldersAreCreatedClosedToOthers) {
  EXPECT_EQ(QVFileUtility::userTemporaryDirectory(), m_private);
  const std::string own = m_private + "/process-" + std::to_string(::getpid());
  EXPECT_EQ(QVFileUtility::temporaryDirectory(), own) << "this process's own folder inside the user's";
  for (const std::string& folder : {m_private, own}) {
    SCOPED_TRACE(folder);
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
  }
  // Found again on the next call.
  EXPECT_EQ(QVFileUtility::userTemporaryDirectory(), m_private);
  EXPECT_EQ(QVFileUtility::temporaryDirectory(), own);
  // Taken away from under the process, it is made again.
  fs::remove_all(own);
  EXPECT_EQ(QVFileUtility::temporaryDirectory(), own);
  EXPECT_TRUE(Exists(own + "/.lock"));
}

TEST_F(QVFileUtilityFolderTest, AnOpenFolderOfOursIsClosed) {
  ASSERT_EQ(::mkdir(m_private.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(m_private.c_str(), 0777), 0);
  EXPECT_EQ(QVFileUtility::userTemporaryDirectory(), m_private);
  struct stat status {};
  ASSERT_EQ(::lstat(m_private.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(QVFileUtilityFolderTest, SomethingElseInThePlaceOfTheFolderIsRefused) {
  ASSERT_EQ(::mkdir(Path("elsewhere").c_str(), 0700), 0);
  struct SCase {
    const char* what;
    void (*make)(const std::string& at, const std::string& elsewhere);
  };
  const SCase cases[] = {
      {"a file", [](const std::string& at, const std::string&) { std::ofstream(at) << "x"; }},
      {"a symbolic link to a folder",
       [](const std::string& at, const std::string& elsewhere) { (void)::symlink(elsewhere.c_str(), at.c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(m_private, Path("elsewhere"));
    CLogCapture capture;
    EXPECT_EQ(QVFileUtility::temporaryDirectory(), "");
    EXPECT_EQ(QVFileUtility::temporaryPath("Edit.mov"), "");
    EXPECT_GE(capture.Count("refusing temporary folder"), 1);
    ::unlink(m_private.c_str());
  }
}

TEST_F(QVFileUtilityFolderTest, TemporaryPathsCarryTheProductWord) {
  const std::string own = m_private + "/process-" + std::to_string(::getpid());
  const std::string path = QVFileUtility::temporaryPath("Edit.mov");
  EXPECT_EQ(path, own + "/DabworkEdit.mov");
  EXPECT_EQ(QVFileUtility::uniqueFilename(path), path);
  EXPECT_EQ(QVFileUtility::uniqueFilename(path), own + "/DabworkEdit1.mov");

  CLogCapture capture;
  EXPECT_EQ(QVFileUtility::temporaryPath(""), "");
  EXPECT_EQ(QVFileUtility::temporaryPath("../x.mov"), "");
  EXPECT_EQ(capture.Count("unusable temporary file name"), 2);
}

TEST_F(QVFileUtilityFolderTest, ARelativeTmpdirFallsBackToTmp) {
  ::setenv("TMPDIR", "relative/folder", 1);
  const std::string folder = QVFileUtility::userTemporaryDirectory();
  EXPECT_EQ(folder, "/tmp/dabwork-" + std::to_string(::geteuid()));
}

// A child process that makes its temporary folder, puts a file in it, tells the folder's path through a pipe,
// and then ends as asked: at once without tidying up (as a kill would end it), normally, or when the parent
// closes the other pipe (a live instance until then).
class CInstanceChild {
public:
  enum class EEnd { Killed, Normally, WhenReleased };

  explicit CInstanceChild(EEnd end) {
    int report[2], release[2];
    if (::pipe(report) != 0 || ::pipe(release) != 0) return;
    std::fflush(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(report[0]);
      ::close(release[1]);
      const std::string folder = QVFileUtility::temporaryDirectory();
      std::ofstream(folder + "/DabworkCachedImage.pixels") << "pixels";
      (void)!::write(report[1], folder.data(), folder.size());
      ::close(report[1]);
      if (end == EEnd::Killed) ::_exit(0);
      if (end == EEnd::Normally) std::exit(0);
      char byte = 0;
      (void)!::read(release[0], &byte, 1);
      ::_exit(0);
    }
    ::close(report[1]);
    ::close(release[0]);
    m_release = release[1];
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(report[0], buffer, sizeof buffer)) > 0) m_folder.append(buffer, std::size_t(count));
    ::close(report[0]);
    // A child that ends by itself has ended before the parent goes on.
    if (end != EEnd::WhenReleased) Wait();
  }
  ~CInstanceChild() { Wait(); }

  const std::string& Folder() const { return m_folder; }
  void Wait() {
    if (m_release >= 0) ::close(m_release);
    m_release = -1;
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

private:
  pid_t m_pid = -1;
  int m_release = -1;
  std::string m_folder;
};

TEST_F(QVFileUtilityFolderTest, WhatEndedInstancesLeftIsRemovedAndLiveInstancesKeepTheirs) {
  // Each instance sweeps when it makes its folder: the one killed comes last, so that only this process's
  // first use can sweep its folder.
  CInstanceChild live(CInstanceChild::EEnd::WhenReleased);
  CInstanceChild ended(CInstanceChild::EEnd::Normally);
  CInstanceChild killed(CInstanceChild::EEnd::Killed);
  ASSERT_FALSE(killed.Folder().empty());
  ASSERT_FALSE(live.Folder().empty());
  EXPECT_NE(killed.Folder(), live.Folder()) << "instances never share a temporary folder";
  EXPECT_TRUE(Exists(killed.Folder() + "/DabworkCachedImage.pixels")) << "a killed instance leaves its files";
  EXPECT_FALSE(Exists(ended.Folder())) << "an instance that ends normally takes its folder away";
  // A folder left between its making and its lock file, and something that is no instance's.
  ASSERT_EQ(::mkdir((m_private + "/process-1").c_str(), 0700), 0);
  std::ofstream(m_private + "/notes.txt") << "kept";

  const std::string own = QVFileUtility::temporaryDirectory();  // the first use sweeps too
  EXPECT_FALSE(Exists(killed.Folder()));
  EXPECT_FALSE(Exists(m_private + "/process-1"));
  EXPECT_TRUE(Exists(live.Folder() + "/DabworkCachedImage.pixels")) << "a live instance's files are never touched";
  EXPECT_TRUE(Exists(own));
  EXPECT_TRUE(Exists(m_private + "/notes.txt"));
  EXPECT_EQ(QVFileUtility::removeFoldersOfEndedInstances(), 0) << "the live instance and this one are kept";

  live.Wait();
  EXPECT_EQ(QVFileUtility::removeFoldersOfEndedInstances(), 1);
  EXPECT_FALSE(Exists(live.Folder()));
  EXPECT_TRUE(Exists(own));
}

TEST_F(QVFileUtilityFolderTest, LooseFilesOfEarlierVersionsGoOnceADayOld) {
  ASSERT_EQ(QVFileUtility::userTemporaryDirectory(), m_private);
  const std::string old = m_private + "/DabworkPaintedMovie.mov";
  const std::string recent = m_private + "/DabworkPaintedMovie1.mov";
  const std::string other = m_private + "/notes.txt";
  for (const std::string& path : {old, recent, other}) std::ofstream(path) << "movie";
  const ::timespec twoDaysAgo[2] = {{::time(nullptr) - 2 * 24 * 60 * 60, 0}, {::time(nullptr) - 2 * 24 * 60 * 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), twoDaysAgo, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), twoDaysAgo, 0), 0);
  QVFileUtility::removeFoldersOfEndedInstances();
  EXPECT_FALSE(Exists(old));
  EXPECT_TRUE(Exists(recent)) << "an earlier version may still be running with it";
  EXPECT_TRUE(Exists(other)) << "not ours";
}

// A partial file gets the mode other programs give new files, whatever the umask is.
TEST_F(QVFileUtilityTest, PartialFilesTakeTheUsersUmask) {
  const std::string target = Path("Painting.jpg");
  for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
    SCOPED_TRACE(mask);
    const mode_t previous = ::umask(mask);
    const std::string partial = QVFileUtility::partialFilename(target);
    ::umask(previous);
    ASSERT_FALSE(partial.empty());
    EXPECT_EQ(fs::path(partial).parent_path(), fs::path(m_folder)) << "beside the target";
    EXPECT_EQ(fs::path(partial).filename().string().rfind(".Painting.jpg.", 0), 0u) << partial;
    struct stat status {};
    ASSERT_EQ(::lstat(partial.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(status.st_size, 0);
    EXPECT_NE(QVFileUtility::partialFilename(target), partial) << "every call has a file of its own";
  }
  CLogCapture capture;
  EXPECT_EQ(QVFileUtility::partialFilename(Path("missing/Painting.jpg")), "");
  EXPECT_EQ(capture.Count("cannot create"), 1);
}

// --- Writing a file's next content whole ---

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in the folder (partial files included).
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A replaced file is a new file renamed into place: a reader holding the old one keeps reading the old
// bytes, and nothing is left beside it.
TEST_F(QVFileUtilityTest, AnAtomicWriteReplacesTheFileWhole) {
  const std::string target = Path("State.cbor");
  std::string error;
  ASSERT_TRUE(QVFileUtility::writeFileAtomically(target, "first", 5, &error)) << error;
  EXPECT_EQ(ReadAll(target), "first");
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  std::ifstream reader(target, std::ios::binary);
  ASSERT_TRUE(QVFileUtility::writeFileAtomically(target, "second content", 14, &error)) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(ReadAll(target), "second content");
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "renamed into place, not written over";
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()), "first");
  EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"State.cbor"}) << "no partial file is left";
}

// A file written over keeps its mode whatever the umask; a new file gets the mode other programs give new
// files (0666 less the umask), and so does a file written over a reserved name (uniqueFilename), which
// stands for a new file.
TEST_F(QVFileUtilityTest, AnAtomicWriteKeepsTheModeOfTheFileItReplaces) {
  struct SRow {
    const char* name;
    int existing;  // the mode of the file written over; -1: none, -2: a reserved name
    mode_t umask;
    mode_t expected;
  };
  const SRow rows[] = {
      {"existing 0600", 0600, 022, 0600},
      {"existing 0640", 0640, 022, 0640},
      {"existing 0644 under umask 077", 0644, 077, 0644},
      {"existing 0664 under umask 022", 0664, 022, 0664},
      {"existing 0755", 0755, 022, 0755},
      {"existing 0400", 0400, 022, 0400},
      {"new under umask 022", -1, 022, 0644},
      {"new under umask 027", -1, 027, 0640},
      {"new under umask 077", -1, 077, 0600},
      {"new under umask 002", -1, 002, 0664},
      {"reserved under umask 022", -2, 022, 0644},
      {"reserved under umask 002", -2, 002, 0664},
  };
  int n = 0;
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::string target = Path("Painting" + std::to_string(n++) + ".jpg");
    {
      const testsupport::ScopedUmask mask(row.umask);
      if (row.existing >= 0) {
        ASSERT_TRUE(QVFileUtility::writeFileAtomically(target, "old", 3));
        ASSERT_EQ(::chmod(target.c_str(), mode_t(row.existing)), 0);
      } else if (row.existing == -2) {
        target = QVFileUtility::uniqueFilename(target);
        ASSERT_FALSE(target.empty());
      }
      std::string error;
      ASSERT_TRUE(QVFileUtility::writeFileAtomically(target, "new content", 11, &error)) << error;
    }
    EXPECT_EQ(ReadAll(target), "new content");
    EXPECT_EQ(testsupport::ModeOf(target), row.expected) << std::oct << testsupport::ModeOf(target);
  }
  // The partial file has the mode from its making on, so the new content is never more widely readable
  // than the old.
  const std::string target = Path("Private.jpg");
  ASSERT_TRUE(QVFileUtility::writeFileAtomically(target, "old", 3));
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  const testsupport::ScopedUmask mask(0);
  QVAtomicFile file(target);
  ASSERT_TRUE(file.isOpen()) << file.error();
  EXPECT_EQ(testsupport::ModeOf(file.partialPath()), 0600u);
}

// A group this user may give a file, other than the group its new files get; none when there is none.
std::optional<gid_t> AnotherGroup() {
  if (::geteuid() == 0) return ::getegid() == 4242 ? gid_t(4243) : gid_t(4242);  // root may give any group
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  for (const gid_t group : groups)
    if (group != ::getegid()) return group;
  return std::nullopt;
}

// A file written over keeps its group where the user may give it; where not, the write still succeeds.
TEST_F(QVFileUtilityTest, AnAtomicWriteKeepsTheGroupOfTheFileItReplaces) {
  const std::optional<gid_t> group = AnotherGroup();
  if (!group) GTEST_SKIP() << "this user belongs to one group only";
  const std::string target = Path("Shared.png");
  ASSERT_TRUE(QVFileUtility::writeFileAtomically(target, "old", 3));
  ASSERT_EQ(::chown(target.c_str(), uid_t(-1), *group), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(QVFileUtility::writeFileAtomically(target, "new", 3, &error)) << error;
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_gid, *group);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadAll(target), "new");
}

// Given up before its commit, explicitly or by going away, a file leaves the target and the folder as they
// were.
TEST_F(QVFileUtilityTest, AnAtomicFileGivenUpLeavesTheTargetAlone) {
  const std::string target = Path("Painting.png");
  ASSERT_TRUE(QVFileUtility::writeFileAtomically(target, "old", 3));
  for (const bool explicitly : {true, false}) {
    SCOPED_TRACE(explicitly ? "discarded" : "destroyed");
    {
      QVAtomicFile file(target);
      ASSERT_TRUE(file.isOpen()) << file.error();
      ASSERT_TRUE(file.write("half of the new", 15));
      EXPECT_TRUE(Exists(file.partialPath()));
      EXPECT_EQ(ReadAll(target), "old");
      if (explicitly) {
        file.discard();
        EXPECT_FALSE(file.commit()) << "a discarded file commits nothing";
      }
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"Painting.png"});
  }
}

// A write that fails half-way (here the file-size limit, as a full disk would) fails the commit, removes
// the partial file and leaves the old content in place.
TEST_F(QVFileUtilityTest, AFailedAtomicWriteLeavesNoHalfFile) {
  const std::string target = Path("Painting.png");
  ASSERT_TRUE(QVFileUtility::writeFileAtomically(target, "old", 3));
  const std::string big(64 * 1024, 'x');
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ::rlimit previousLimit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
  ::rlimit limit = previousLimit;
  limit.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string error;
  bool written = false;
  written = QVFileUtility::writeFileAtomically(target, big.data(), big.size(), &error);
  ::setrlimit(RLIMIT_FSIZE, &previousLimit);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"Painting.png"});
}

TEST_F(QVFileUtilityTest, AnAtomicWriteWithoutAFolderFailsWithAReason) {
  std::string error;
  EXPECT_FALSE(QVFileUtility::writeFileAtomically(Path("missing/State.cbor"), "x", 1, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Exists(Path("missing")));
  EXPECT_FALSE(QVFileUtility::writeFileAtomically("", "x", 1, &error));
  EXPECT_EQ(error, "no file to write");
}

TEST(QVFileUtilitySafeNameTest, OutsideNamesBecomeOneHarmlessComponent) {
  struct Case {
    const char* suggested;
    std::size_t maximum;
    const char* expected;
  };
  const Case cases[] = {
      {"Beach.jpg", 120, "Beach.jpg"},
      {"../../.config/evil.jpg", 120, "evil.jpg"},
      {"C:\\Users\\me\\pic.png", 120, "pic.png"},
      {"..hidden.png", 120, "hidden.png"},
      {"a\nb\tc\x7f.jpg", 120, "abc.jpg"},
      {"what?<is>this|:\".jpg", 120, "what__is_this___.jpg"},
      {"trailing. . ", 120, "trailing"},
      // A right-to-left override that would show "photo\u202Egpj.exe" as "photoexe.jpg".
      {"photo\xE2\x80\xAEgpj.exe", 120, "photogpj.exe"},
      // Zero-width space, byte-order mark, and bytes that are not UTF-8 (a lone continuation byte, an
      // overlong slash, a surrogate).
      {"a\xE2\x80\x8B" "b\xEF\xBB\xBF" "c\x80\xC0\xAF\xED\xA0\x80.png", 120, "abc.png"},
      {"caf\xC3\xA9.jpg", 120, "caf\xC3\xA9.jpg"},
      {"", 120, ""},
      {"/", 120, ""},
      {" ... ", 120, ""},
      // Cut between characters, keeping the extension.
      {"\xC3\xA9\xC3\xA9\xC3\xA9.jpeg", 9, "\xC3\xA9\xC3\xA9.jpeg"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9.jpeg", 8, "\xC3\xA9.jpeg"},
      {"abcdefgh", 4, "abcd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QVFileUtility::safeFileName(c.suggested, c.maximum), c.expected) << "for \"" << c.suggested << "\"";
  const std::string longName = QVFileUtility::safeFileName(std::string(500, 'x') + ".jpeg", 120);
  EXPECT_EQ(longName.size(), 120u);
  EXPECT_TRUE(longName.ends_with(".jpeg"));
}

TEST(QVFileUtilityExtensionTest, TheExtensionIsTheLastComponentsInLowerCase) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"/photos/Beach.JPG", "jpg"}, {"IMG_1.HeIc", "heic"},      {"/a.b/c.tar.GZ", "gz"}, {"/a.b/noextension", ""},
      {"plain", ""},                {"/photos/.hidden", "hidden"}, {"trailing.", ""},       {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QVFileUtility::lowercaseExtension(c.path), c.expected) << "for \"" << c.path << "\"";
}

}  // namespace
}  // namespace QV::Foundation
