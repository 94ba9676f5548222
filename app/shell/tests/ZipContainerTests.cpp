// The ZIP container of project files: what the writer makes is read back byte for byte (and by the
// system's own ZIP tool), deflated entries from other tools are read, and damaged, cut or hostile
// containers are refused with a sentence saying why.

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "app/shell/DocumentProjectCoder.h"
#include "app/shell/ProjectPackageLayout.h"
#include "app/shell/ZipContainer.h"
#include "app/shell/tests/ZipTestSupport.h"
#include "testsupport/ChildProcess.h"

namespace ZipContainerTests {

using dabwork::testing::bytesOf;
using dabwork::testing::RawContainer;
using dabwork::testing::RawEntry;
using Bytes = dabwork::testing::ZipBytes;

Bytes written(const std::vector<std::pair<std::string, Bytes>>& entries) {
  Bytes out;
  ZipWriter writer([&](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
    return true;
  });
  for (const auto& [name, data] : entries) EXPECT_TRUE(writer.add(name, data.data(), data.size())) << name;
  EXPECT_TRUE(writer.finish());
  return out;
}

// Every entry read back, or the reason it was refused.
std::string readAll(const Bytes& container, std::vector<std::pair<std::string, std::string>>* entries = nullptr,
                    std::uint64_t maximumSize = 1u << 20) {
  ZipReader reader;
  std::string error;
  if (!reader.openBytes(container.data(), container.size(), &error)) return error;
  for (const ZipReader::Entry& entry : reader.entries()) {
    const std::optional<std::string> bytes = reader.read(entry, maximumSize, &error);
    if (!bytes) return error;
    if (entries) entries->emplace_back(entry.name, *bytes);
  }
  return {};
}

TEST(ZipContainerTest, WrittenEntriesAreStoredAndReadBackByteForByte) {
  Bytes archive(70000);
  for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = std::uint8_t(i * 7 + (i >> 9));
  const Bytes preview = bytesOf(std::string("\xff\xd8 a picture \0 with a zero", 25));
  const Bytes container = written({{"Contents.dat", archive}, {"QuickLook/Preview.jpg", preview}, {"Empty", {}}});

  ZipReader reader;
  std::string error;
  ASSERT_TRUE(reader.openBytes(container.data(), container.size(), &error)) << error;
  ASSERT_EQ(reader.entries().size(), 3u);
  for (const ZipReader::Entry& entry : reader.entries()) EXPECT_EQ(entry.method, 0) << "stored, not compressed";
  ASSERT_NE(reader.find("Contents.dat"), nullptr);
  EXPECT_EQ(reader.find("Missing"), nullptr);
  std::vector<std::pair<std::string, std::string>> entries;
  ASSERT_EQ(readAll(container, &entries), "");
  EXPECT_EQ(entries[0], std::make_pair(std::string("Contents.dat"), std::string(archive.begin(), archive.end())));
  EXPECT_EQ(entries[1], std::make_pair(std::string("QuickLook/Preview.jpg"), std::string(preview.begin(), preview.end())));
  EXPECT_EQ(entries[2], std::make_pair(std::string("Empty"), std::string()));
  // The caller's limit is kept before anything is read.
  EXPECT_FALSE(reader.read(*reader.find("Contents.dat"), archive.size() - 1, &error).has_value());
  EXPECT_NE(error.find("would inflate beyond 68.4 KB (its header says 70000 bytes)"), std::string::npos) << error;
}

TEST(ZipContainerTest, TheSystemsZipToolReadsWhatIsWritten) {
  const QString unzip = QStandardPaths::findExecutable("unzip");
  if (unzip.isEmpty()) GTEST_SKIP() << "unzip is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath("Project.dabwork").toStdString();
  const Bytes container = written({{"Contents.dat", bytesOf("the archive")}, {"QuickLook/Thumbnail.jpg", bytesOf("jpeg")}});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(container.data()), std::streamsize(container.size()));
  const QV::Testing::ProgramRun test = QV::Testing::RunProgram(unzip.toStdString(), {"-tq", path});
  ASSERT_TRUE(test.ended);
  EXPECT_EQ(test.exitCode, 0) << test.output << test.errors;
  const QV::Testing::ProgramRun print = QV::Testing::RunProgram(unzip.toStdString(), {"-p", path, "QuickLook/Thumbnail.jpg"});
  ASSERT_TRUE(print.ended);
  EXPECT_EQ(print.output, "jpeg");
}

TEST(ZipContainerTest, DeflatedEntriesOfOtherToolsAreRead) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i % 37) + "\n";
  RawContainer raw;
  raw.entries = {RawEntry::deflated_("Contents.dat", bytesOf(text)), RawEntry::stored_("QuickLook/", {})};
  raw.comment = "written again by another tool";
  std::vector<std::pair<std::string, std::string>> entries;
  ASSERT_EQ(readAll(raw.make(), &entries), "");
  ASSERT_EQ(entries.size(), 1u) << "folders are not listed";
  EXPECT_EQ(entries[0].second, text);
}

TEST(ZipContainerTest, DamagedCutOrHostileContainersAreRefusedWithAReason) {
  const Bytes good = bytesOf("the project's archive");
  auto with = [&](std::function<void(RawContainer&)> change) {
    RawContainer raw;
    raw.entries = {RawEntry::stored_("Contents.dat", good), RawEntry::stored_("QuickLook/Preview.jpg", bytesOf("jpeg"))};
    change(raw);
    return raw.make();
  };
  const Bytes whole = with([](RawContainer&) {});
  ASSERT_EQ(readAll(whole), "");
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "abcdefgh";
  struct Row {
    const char* what;
    Bytes container;
    const char* says;
  };
  const Row rows[] = {
      {"nothing", {}, "too short"},
      {"not a container", bytesOf(std::string(400, 'x')), "not a ZIP container"},
      {"cut before the directory", Bytes(whole.begin(), whole.begin() + 40), "not a ZIP container"},
      {"cut inside the directory", Bytes(whole.begin(), whole.end() - 30), "not a ZIP container"},
      {"a parent folder in a name", with([](RawContainer& r) { r.entries[1].name = "../../.bashrc"; }), "unsafe name"},
      {"a parent folder inside a name", with([](RawContainer& r) { r.entries[1].name = "QuickLook/../../x"; }), "unsafe name"},
      {"an absolute name", with([](RawContainer& r) { r.entries[1].name = "/etc/passwd"; }), "unsafe name"},
      {"a drive", with([](RawContainer& r) { r.entries[1].name = "C:evil"; }), "unsafe name"},
      {"a backslash", with([](RawContainer& r) { r.entries[1].name = "..\\evil"; }), "unsafe name"},
      {"an empty part", with([](RawContainer& r) { r.entries[1].name = "QuickLook//x"; }), "unsafe name"},
      {"a control character", with([](RawContainer& r) { r.entries[1].name = std::string("a\nb"); }), "unsafe name"},
      {"a name twice", with([](RawContainer& r) { r.entries[1].name = "Contents.dat"; }), "twice"},
      {"encrypted", with([](RawContainer& r) { r.entries[0].flags = 1; }), "encrypted"},
      {"another compression", with([](RawContainer& r) { r.entries[0].method = 12; }), "not supported"},
      {"stored sizes that disagree", with([](RawContainer& r) { r.entries[0].size += 1; }), "disagree"},
      {"a huge size", with([](RawContainer& r) { r.entries[0].compressedSize = r.entries[0].size = 0xFFFFFFF0u; }), "outside the file"},
      {"64-bit sizes", with([](RawContainer& r) { r.entries[0].compressedSize = r.entries[0].size = 0xFFFFFFFFu; }), "64-bit"},
      {"a 64-bit directory", with([](RawContainer& r) { r.zip64Locator = true; }), "64-bit"},
      {"several disks", with([](RawContainer& r) { r.disk = 1; }), "several disks"},
      {"an entry on another disk", with([](RawContainer& r) { r.entries[1].disk = 2; }), "several disks"},
      {"more entries than listed", with([](RawContainer& r) { r.countAdjustment = 1; }), "damaged"},
      {"a directory past its end", with([](RawContainer& r) { r.directoryOffsetAdjustment = 9; }), "outside the file"},
      {"a checksum that differs", with([](RawContainer& r) { r.entries[0].crc ^= 1; }), "checksum"},
      {"a local name that differs", with([](RawContainer& r) { r.entries[0].localName = "Contents.dax"; }), "damaged"},
      {"inflating to more", with([&](RawContainer& r) {
         r.entries[0] = RawEntry::deflated_("Contents.dat", bytesOf(text));
         r.entries[0].size = 100;
       }), "lies about its size (it says 100 bytes; the entry inflates to more)"},
      {"inflating to less", with([&](RawContainer& r) {
         r.entries[0] = RawEntry::deflated_("Contents.dat", bytesOf(text));
         r.entries[0].size += 10;
       }), "lies about its size (it says 32010 bytes; the entry inflates to 32000 bytes)"},
      {"compressed bytes that are not", with([](RawContainer& r) {
         r.entries[0].method = 8;
         r.entries[0].stored = Bytes(40, 0xff);
         r.entries[0].compressedSize = 40;
       }), "damaged"},
  };
  for (const Row& row : rows) {
    const std::string error = readAll(row.container);
    EXPECT_NE(error.find(row.says), std::string::npos) << row.what << ": \"" << error << "\"";
  }
  // A bomb: a deflated entry that claims far more than the caller takes is refused before it is inflated.
  const Bytes zeros(8u << 20, 0);
  RawContainer bomb;
  bomb.entries = {RawEntry::deflated_("Contents.dat", zeros)};
  EXPECT_NE(readAll(bomb.make(), nullptr, 1u << 20).find("would inflate beyond 1 MB (its header says 8388608 bytes)"), std::string::npos);
  EXPECT_EQ(readAll(bomb.make(), nullptr, 16u << 20), "");
  // Too many entries.
  RawContainer crowd;
  for (std::size_t i = 0; i <= ZipReader::kMaximumEntries; ++i) crowd.entries.push_back(RawEntry::stored_("e" + std::to_string(i), {}));
  EXPECT_NE(readAll(crowd.make()).find("too many"), std::string::npos);
}

// What reading a container's first entry within a limit did: whether it was read, the reason when not,
// the sizes the reader asked room for, and the bytes it read from the container meanwhile.
struct EntryRead {
  bool read = false;
  std::string error;
  std::vector<std::size_t> allocations;
  std::uint64_t containerBytesRead = 0;
};

EntryRead readFirstEntry(const Bytes& container, std::uint64_t maximumSize) {
  EntryRead result;
  std::uint64_t counted = 0;
  ZipReader reader;
  const bool opened = reader.open(
      [&](std::uint64_t offset, void* out, std::size_t size) {
        if (offset > container.size() || size > container.size() - offset) return false;
        std::memcpy(out, container.data() + offset, size);
        counted += size;
        return true;
      },
      container.size(), &result.error);
  EXPECT_TRUE(opened) << result.error;
  if (!opened || reader.entries().empty()) return result;
  counted = 0;
  Bytes room;
  result.read = reader.read(
      reader.entries().front(), maximumSize,
      [&](std::size_t size) -> void* {
        result.allocations.push_back(size);
        // A reader that asked past its limit has failed already; no room is made for it.
        if (size > maximumSize) return nullptr;
        room.resize(size);
        return room.data();
      },
      &result.error);
  result.containerBytesRead = counted;
  return result;
}

TEST(ZipContainerTest, BombsAndLinksAreRefusedBeforeAnythingIsInflatedOrStopAtTheirDeclaredSize) {
  const std::uint64_t archiveLimit = DocumentProjectCoder::kMaximumArchiveBytes;
  RawEntry lying = RawEntry::bomb_("Contents.dat", bytesOf("abc"), 2048);
  lying.size = 3;
  lying.crc = ZipWriter::crc32("abc", 3);
  ASSERT_GT(lying.compressedSize, 2u << 20) << "gigabytes of zeros behind three bytes";
  // Reading a deflated entry takes its local header, its name and the compressed bytes in pieces of 64 KB.
  const std::uint64_t onePiece = 30 + std::string("Contents.dat").size() + (64u << 10);
  struct Row {
    const char* what;
    RawEntry entry;
    std::uint64_t maximumSize;
    const char* says;  // empty: read
    std::vector<std::size_t> allocations;
    std::uint64_t mostBytesRead;
  };
  const Row rows[] = {
      {"a bomb that declares its 3.75 GB", RawEntry::bomb_("Contents.dat", {}, 3840), archiveLimit,
       "the entry \"Contents.dat\" would inflate beyond 2 GB (its header says 4026531840 bytes)", {}, 0},
      {"a bomb whose header says three bytes", lying, archiveLimit,
       "the header of the entry \"Contents.dat\" lies about its size (it says 3 bytes; the entry inflates to more)", {3}, onePiece},
      {"a thumbnail above its cap", RawEntry::bomb_("QuickLook/Thumbnail.jpg", bytesOf("\xff\xd8"), 8),
       ProjectPackageLayout::kMaximumThumbnailBytes,
       "the entry \"QuickLook/Thumbnail.jpg\" would inflate beyond 1 MB (its header says 8388610 bytes)", {}, 0},
      {"a symbolic link", RawEntry::symbolicLink_("Contents.dat", "../../.ssh/id_rsa"), archiveLimit,
       "the entry \"Contents.dat\" is a symbolic link, not a file", {}, 0},
      {"eight honest megabytes within the limit", RawEntry::bomb_("Contents.dat", bytesOf("abc"), 8), 16u << 20, "",
       {3 + (8u << 20)}, 1u << 20},
  };
  for (const Row& row : rows) {
    RawContainer raw;
    raw.entries = {row.entry};
    const EntryRead read = readFirstEntry(raw.make(), row.maximumSize);
    EXPECT_EQ(read.read, *row.says == '\0') << row.what;
    EXPECT_EQ(read.error, row.says) << row.what;
    EXPECT_EQ(read.allocations, row.allocations) << row.what << ": room is asked for the declared size within the limit only";
    EXPECT_LE(read.containerBytesRead, row.mostBytesRead) << row.what;
  }
}

TEST(ZipContainerTest, TheStartOfAnEntryIsReadWithoutTheRest) {
  Bytes head = bytesOf("\xa1 the start");
  RawContainer raw;
  raw.entries = {RawEntry::bomb_("Contents.dat", head, 64), RawEntry::stored_("Stored", bytesOf("stored bytes")),
                 RawEntry::bomb_("Huge", {}, 3840), RawEntry::symbolicLink_("Link", "Contents.dat")};
  const Bytes container = raw.make();
  std::uint64_t counted = 0;
  ZipReader reader;
  std::string error;
  ASSERT_TRUE(reader.open(
      [&](std::uint64_t offset, void* out, std::size_t size) {
        if (offset > container.size() || size > container.size() - offset) return false;
        std::memcpy(out, container.data() + offset, size);
        counted += size;
        return true;
      },
      container.size(), &error))
      << error;
  counted = 0;
  head.resize(4096, 0);
  EXPECT_EQ(reader.readStart(*reader.find("Contents.dat"), 4096, 1u << 30, &error), std::string(head.begin(), head.end())) << error;
  EXPECT_LE(counted, 30 + std::string("Contents.dat").size() + (64u << 10)) << "one piece of the compressed bytes";
  EXPECT_EQ(reader.readStart(*reader.find("Stored"), 6, 1u << 30, &error), "stored") << error;
  EXPECT_EQ(reader.readStart(*reader.find("Stored"), 4096, 1u << 30, &error), "stored bytes") << error;
  // Refused as reading the whole is.
  EXPECT_FALSE(reader.readStart(*reader.find("Huge"), 4096, 1u << 30, &error));
  EXPECT_NE(error.find("would inflate beyond 1 GB"), std::string::npos) << error;
  EXPECT_FALSE(reader.readStart(*reader.find("Link"), 4096, 1u << 30, &error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
}

TEST(ZipContainerTest, OnlyPlainNamesAreTakenOrWritten) {
  for (const char* name : {"Contents.dat", "QuickLook/Preview.jpg", "a/b/c", "Folder/", "..name", "name.."}) {
    EXPECT_TRUE(ZipReader::isPlainName(name)) << name;
  }
  for (const char* name : {"", "/", "/abs", "..", "../x", "x/..", "x/../y", ".", "./x", "x//y", "C:x", "a\\b", "x/./y"}) {
    EXPECT_FALSE(ZipReader::isPlainName(name)) << name;
  }
  Bytes out;
  ZipWriter writer([&](const void*, std::size_t size) {
    out.resize(out.size() + size);
    return true;
  });
  std::string error;
  EXPECT_FALSE(writer.add("../x", "a", 1, &error));
  EXPECT_FALSE(writer.add("Folder/", "", 0, &error));
  EXPECT_TRUE(writer.add("x", "a", 1, &error)) << error;
  EXPECT_FALSE(writer.add("x", "b", 1, &error));
  EXPECT_NE(error.find("stored already"), std::string::npos);
  // A write that fails is reported.
  ZipWriter failing([](const void*, std::size_t) { return false; });
  EXPECT_FALSE(failing.add("x", "a", 1, &error));
}

}  // namespace ZipContainerTests
