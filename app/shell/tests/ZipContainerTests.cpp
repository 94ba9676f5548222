// The ZIP container of project files: what the writer makes is read back byte for byte (and by the
// system's own ZIP tool), deflated entries from other tools are read, and damaged, cut or hostile
// containers are refused with a sentence saying why.

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "app/shell/ZipContainer.h"
#include "testsupport/ChildProcess.h"

namespace ZipContainerTests {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(v >> shift));
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes deflated(const Bytes& plain) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&stream, uLong(plain.size())));
  stream.next_in = const_cast<Bytef*>(plain.data());
  stream.avail_in = uInt(plain.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A container made by hand, every field open to damage.
struct RawEntry {
  std::string name;
  Bytes stored;  // the bytes as they lie in the container
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc = 0;
  std::uint32_t size = 0;  // the size once read
  std::uint32_t compressedSize = 0;
  std::string localName;  // empty: the same name
  std::uint16_t disk = 0;

  static RawEntry stored_(const std::string& name, const Bytes& data) {
    RawEntry entry;
    entry.name = name;
    entry.stored = data;
    entry.crc = ZipWriter::crc32(data.data(), data.size());
    entry.size = entry.compressedSize = std::uint32_t(data.size());
    return entry;
  }
  static RawEntry deflated_(const std::string& name, const Bytes& data) {
    RawEntry entry = stored_(name, data);
    entry.method = 8;
    entry.stored = deflated(data);
    entry.compressedSize = std::uint32_t(entry.stored.size());
    return entry;
  }
};

struct RawContainer {
  std::vector<RawEntry> entries;
  std::uint16_t disk = 0;
  std::int32_t countAdjustment = 0;
  std::uint32_t directoryOffsetAdjustment = 0;
  bool zip64Locator = false;
  std::string comment;

  Bytes make() const {
    Bytes out;
    std::vector<std::uint32_t> offsets;
    for (const RawEntry& e : entries) {
      offsets.push_back(std::uint32_t(out.size()));
      const std::string& local = e.localName.empty() ? e.name : e.localName;
      put32(out, 0x04034b50);
      put16(out, 20);
      put16(out, e.flags);
      put16(out, e.method);
      put16(out, 0);
      put16(out, 0x21);
      put32(out, e.crc);
      put32(out, e.compressedSize);
      put32(out, e.size);
      put16(out, std::uint32_t(local.size()));
      put16(out, 0);
      out.insert(out.end(), local.begin(), local.end());
      out.insert(out.end(), e.stored.begin(), e.stored.end());
    }
    const std::uint32_t directoryOffset = std::uint32_t(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const RawEntry& e = entries[i];
      put32(out, 0x02014b50);
      put16(out, 20);
      put16(out, 20);
      put16(out, e.flags);
      put16(out, e.method);
      put16(out, 0);
      put16(out, 0x21);
      put32(out, e.crc);
      put32(out, e.compressedSize);
      put32(out, e.size);
      put16(out, std::uint32_t(e.name.size()));
      put16(out, 0);
      put16(out, 0);
      put16(out, e.disk);
      put16(out, 0);
      put32(out, 0);
      put32(out, offsets[i]);
      out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const std::uint32_t directorySize = std::uint32_t(out.size()) - directoryOffset;
    if (zip64Locator) {
      put32(out, 0x07064b50);
      put32(out, 0);
      put32(out, 0);
      put32(out, 0);
      put32(out, 1);
    }
    const std::uint32_t count = std::uint32_t(std::int32_t(entries.size()) + countAdjustment);
    put32(out, 0x06054b50);
    put16(out, disk);
    put16(out, disk);
    put16(out, count);
    put16(out, count);
    put32(out, directorySize);
    put32(out, directoryOffset + directoryOffsetAdjustment);
    put16(out, std::uint32_t(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
  }
};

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
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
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
       }), "more bytes"},
      {"inflating to less", with([&](RawContainer& r) {
         r.entries[0] = RawEntry::deflated_("Contents.dat", bytesOf(text));
         r.entries[0].size += 10;
       }), "another size"},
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
  EXPECT_NE(readAll(bomb.make(), nullptr, 1u << 20).find("too large"), std::string::npos);
  EXPECT_EQ(readAll(bomb.make(), nullptr, 16u << 20), "");
  // Too many entries.
  RawContainer crowd;
  for (std::size_t i = 0; i <= ZipReader::kMaximumEntries; ++i) crowd.entries.push_back(RawEntry::stored_("e" + std::to_string(i), {}));
  EXPECT_NE(readAll(crowd.make()).find("too many"), std::string::npos);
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
