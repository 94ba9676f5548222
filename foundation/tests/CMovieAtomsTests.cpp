// The movie boxes the writer makes itself: timed-metadata samples and their key table, the bounds-checked
// box reader, and the rewrite of a track's sample description in memory and in a file.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/CMovieAtoms.h"
#include "testsupport/FilesOfTheWriting.h"

namespace {

using QV::Foundation::CMovieAtoms;
using QV::Foundation::CTimedMetadataKeys;
using QV::Foundation::FourCC;
using QV::Foundation::QVMetadataItem;
using Bytes = std::vector<std::uint8_t>;

void AtomsTestPut32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// A box of type around payload.
Bytes AtomsTestBox(const char (&type)[5], const Bytes& payload) {
  Bytes out;
  AtomsTestPut32(out, std::uint32_t(payload.size() + 8));
  AtomsTestPut32(out, FourCC(type));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes AtomsTestJoin(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A moov with one track whose sample table describes its samples with one entry of type entryType.
Bytes AtomsTestMovie(const char (&entryType)[5], std::uint32_t count = 1) {
  const Bytes entry = AtomsTestBox(entryType, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
  Bytes stsd = {0, 0, 0, 0};
  AtomsTestPut32(stsd, count);
  stsd.insert(stsd.end(), entry.begin(), entry.end());
  const Bytes stts = AtomsTestBox("stts", {0, 0, 0, 0, 0, 0, 0, 0});
  const Bytes stbl = AtomsTestBox("stbl", AtomsTestJoin({AtomsTestBox("stsd", stsd), stts}));
  const Bytes minf = AtomsTestBox("minf", AtomsTestJoin({AtomsTestBox("nmhd", {0, 0, 0, 0}), stbl}));
  const Bytes mdia = AtomsTestBox("mdia", AtomsTestJoin({AtomsTestBox("hdlr", Bytes(24, 0)), minf}));
  const Bytes trak = AtomsTestBox("trak", AtomsTestJoin({AtomsTestBox("tkhd", Bytes(84, 0)), mdia}));
  return AtomsTestBox("moov", AtomsTestJoin({AtomsTestBox("mvhd", Bytes(100, 0)), trak}));
}

// A track of id whose header is of version (0 or 1), described by entries of which the stsd box counts count.
Bytes AtomsTestTrack(std::uint32_t id, const std::vector<Bytes>& entries, std::uint32_t count, int version = 0) {
  Bytes tkhd = {std::uint8_t(version), 0, 0, 0};
  tkhd.resize(version == 0 ? 12 : 20, 0);
  AtomsTestPut32(tkhd, id);
  tkhd.resize(version == 0 ? 84 : 96, 0);
  Bytes stsd = {0, 0, 0, 0};
  AtomsTestPut32(stsd, count);
  for (const Bytes& entry : entries) stsd.insert(stsd.end(), entry.begin(), entry.end());
  const Bytes stbl = AtomsTestBox("stbl", AtomsTestBox("stsd", stsd));
  const Bytes mdia = AtomsTestBox("mdia", AtomsTestJoin({AtomsTestBox("hdlr", Bytes(24, 0)), AtomsTestBox("minf", stbl)}));
  return AtomsTestBox("trak", AtomsTestJoin({AtomsTestBox("tkhd", tkhd), mdia}));
}

// The box at the end of path below the boxes of data, or false.
bool AtomsTestFind(const Bytes& data, const std::vector<std::uint32_t>& path, CMovieAtoms::sBox& found,
                   std::size_t& base) {
  const std::uint8_t* at = data.data();
  std::size_t size = data.size();
  base = 0;
  for (std::size_t level = 0; level < path.size(); ++level) {
    std::vector<CMovieAtoms::sBox> boxes;
    if (!CMovieAtoms::ReadBoxes(at, size, boxes)) return false;
    bool hit = false;
    for (const CMovieAtoms::sBox& box : boxes)
      if (box.type == path[level]) {
        found = box;
        hit = true;
        break;
      }
    if (!hit) return false;
    base += std::size_t(found.offset);
    at = data.data() + base + found.header;
    size = std::size_t(found.PayloadSize());
    if (level + 1 < path.size()) base += found.header;
  }
  return true;
}

TEST(CMovieAtoms, ReadsBoxesAndRefusesEveryOneThatLeavesItsBounds) {
  struct sCase {
    const char* name;
    Bytes bytes;
    bool ok;
    std::size_t count;
  };
  Bytes large = {0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0, 0, 0, 0, 0, 0, 18, 7, 7};
  const sCase cases[] = {
      {"empty", {}, true, 0},
      {"two boxes", AtomsTestJoin({AtomsTestBox("free", {1}), AtomsTestBox("skip", {})}), true, 2},
      {"64-bit size", large, true, 1},
      {"size 0 runs to the end", {0, 0, 0, 0, 'm', 'd', 'a', 't', 1, 2, 3}, true, 1},
      {"header cut short", {0, 0, 0, 8, 'f', 'r'}, false, 0},
      {"64-bit header cut short", {0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0}, false, 0},
      {"smaller than its header", {0, 0, 0, 4, 'f', 'r', 'e', 'e'}, false, 0},
      {"64-bit size smaller than its header", {0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0, 0, 0, 0, 0, 0, 8}, false, 0},
      {"past the end", {0, 0, 0, 9, 'f', 'r', 'e', 'e'}, false, 0},
      {"64-bit size past the end", {0, 0, 0, 1, 'f', 'r', 'e', 'e', 0xFF, 0, 0, 0, 0, 0, 0, 16}, false, 0},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CMovieAtoms::sBox> boxes(3);
    std::string error;
    EXPECT_EQ(CMovieAtoms::ReadBoxes(c.bytes.data(), c.bytes.size(), boxes, &error), c.ok);
    if (c.ok) {
      EXPECT_EQ(boxes.size(), c.count);
      EXPECT_TRUE(error.empty());
    } else {
      // A refusal leaves the answer alone and says why.
      EXPECT_EQ(boxes.size(), 3u);
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(CMovieAtoms, MetadataSamplesNameTheirKeysByLocalIdsTakenAtFirstUse) {
  CTimedMetadataKeys keys;
  Bytes first, second;
  ASSERT_TRUE(CMovieAtoms::MetadataSample({{"mdta/com.example.focus", "3"}, {"udta/loc", "+1+2"}}, keys, first));
  ASSERT_TRUE(CMovieAtoms::MetadataSample(
      {{"udta/loc", "+5+6"}, {"com.example.focus", "4"}, {"com.example.face", std::string("\0\1", 2), 0}}, keys,
      second));
  // "mdta/com.example.focus" and "com.example.focus" are the same key; a key space is taken from the prefix.
  ASSERT_EQ(keys.Keys().size(), 3u);
  EXPECT_EQ(keys.Keys()[0], (CTimedMetadataKeys::sKey{FourCC("mdta"), "com.example.focus", 1}));
  EXPECT_EQ(keys.Keys()[1], (CTimedMetadataKeys::sKey{FourCC("udta"), "loc", 1}));
  EXPECT_EQ(keys.Keys()[2], (CTimedMetadataKeys::sKey{FourCC("mdta"), "com.example.face", 0}));
  // One box per item, typed by the local id, holding the value's bytes.
  EXPECT_EQ(first, AtomsTestJoin({Bytes{0, 0, 0, 9, 0, 0, 0, 1, '3'}, Bytes{0, 0, 0, 12, 0, 0, 0, 2, '+', '1', '+', '2'}}));

  std::vector<QVMetadataItem> items;
  ASSERT_TRUE(CMovieAtoms::ReadMetadataSample(second.data(), second.size(), keys, items));
  EXPECT_EQ(items, (std::vector<QVMetadataItem>{
                       {"udta/loc", "+5+6"}, {"com.example.focus", "4"}, {"com.example.face", std::string("\0\1", 2), 0}}));

  // A sample naming an id the table lacks, or a malformed one, is refused.
  std::string error;
  const Bytes unknown = {0, 0, 0, 9, 0, 0, 0, 9, 'x'};
  EXPECT_FALSE(CMovieAtoms::ReadMetadataSample(unknown.data(), unknown.size(), keys, items, &error));
  EXPECT_FALSE(error.empty());
  const Bytes cut = {0, 0, 0, 19, 0, 0, 0, 1, 'x'};
  EXPECT_FALSE(CMovieAtoms::ReadMetadataSample(cut.data(), cut.size(), keys, items));
  EXPECT_EQ(items.size(), 3u);
}

TEST(CMovieAtoms, KeysAreRefusedWhenEmptyTooLongOrBeyondTheTable) {
  CTimedMetadataKeys keys;
  Bytes out = {42};
  EXPECT_FALSE(CMovieAtoms::MetadataSample({{"", "x"}}, keys, out));
  EXPECT_FALSE(CMovieAtoms::MetadataSample({{"mdta/", "x"}}, keys, out));
  EXPECT_FALSE(
      CMovieAtoms::MetadataSample({{std::string(CTimedMetadataKeys::kMaximumKeyLength + 1, 'k'), "x"}}, keys, out));
  EXPECT_EQ(out, Bytes{42});
  for (std::size_t i = 0; i < CTimedMetadataKeys::kMaximumKeys; ++i)
    ASSERT_EQ(keys.IdOf({"key" + std::to_string(i), ""}), i + 1);
  EXPECT_EQ(keys.IdOf({"one more", ""}), 0u);
  EXPECT_EQ(keys.IdOf({"key7", ""}), 8u);
}

TEST(CMovieAtoms, TheMetadataSampleDescriptionListsTheKeysAndReadsBack) {
  CTimedMetadataKeys keys;
  keys.IdOf({"focus", "1"});
  keys.IdOf({"udta/name", "n", 0});
  // A key of the "mdta" space that looks like one with a space of its own keeps its prefix on reading.
  keys.IdOf({"mdta/abcd/e", ""});
  const Bytes entry = CMovieAtoms::MetadataSampleEntry(keys);
  const Bytes expectedStart = AtomsTestJoin({Bytes{0, 0, 0, std::uint8_t(entry.size()), 'm', 'e', 'b', 'x', 0, 0, 0, 0, 0, 0, 0, 1},
                                             Bytes{0, 0, 0, std::uint8_t(entry.size() - 16), 'k', 'e', 'y', 's'},
                                             // Key 1: its 'keyd' (key space, key) and 'dtyp' (well-known, UTF-8).
                                             Bytes{0, 0, 0, 41, 0, 0, 0, 1, 0, 0, 0, 17, 'k', 'e', 'y', 'd', 'm', 'd',
                                                   't', 'a', 'f', 'o', 'c', 'u', 's', 0, 0, 0, 16, 'd', 't', 'y', 'p', 0,
                                                   0, 0, 0, 0, 0, 0, 1}});
  ASSERT_GT(entry.size(), expectedStart.size());
  EXPECT_EQ(Bytes(entry.begin(), entry.begin() + std::ptrdiff_t(expectedStart.size())), expectedStart);

  CTimedMetadataKeys read;
  ASSERT_TRUE(CMovieAtoms::ReadMetadataSampleEntry(entry.data(), entry.size(), read));
  EXPECT_EQ(read.Keys(), keys.Keys());

  // Keys out of order, or an entry of another kind, are refused.
  Bytes swapped = entry;
  swapped[16 + 8 + 7] = 2;
  EXPECT_FALSE(CMovieAtoms::ReadMetadataSampleEntry(swapped.data(), swapped.size(), read));
  const Bytes other = AtomsTestBox("gpmd", Bytes(8, 0));
  EXPECT_FALSE(CMovieAtoms::ReadMetadataSampleEntry(other.data(), other.size(), read));
  EXPECT_EQ(read.Keys(), keys.Keys());
}

TEST(CMovieAtoms, ReplacesASampleDescriptionAndFixesTheSizesAroundIt) {
  CTimedMetadataKeys keys;
  keys.IdOf({"focus", ""});
  const Bytes entry = CMovieAtoms::MetadataSampleEntry(keys);
  Bytes moov = AtomsTestMovie("gpmd");
  const std::size_t before = moov.size();
  ASSERT_TRUE(CMovieAtoms::ReplaceSampleEntry(moov, FourCC("gpmd"), entry));
  EXPECT_EQ(moov.size(), before - 20 + entry.size());
  const std::vector<std::uint32_t> path = {FourCC("moov"), FourCC("trak"), FourCC("mdia"), FourCC("minf"),
                                           FourCC("stbl"), FourCC("stsd")};
  CMovieAtoms::sBox stsd;
  std::size_t base = 0;
  ASSERT_TRUE(AtomsTestFind(moov, path, stsd, base));
  // The new entry, whole, after the version, flags and count.
  const std::size_t at = base + stsd.header + 8;
  EXPECT_EQ(Bytes(moov.begin() + std::ptrdiff_t(at), moov.begin() + std::ptrdiff_t(at + entry.size())), entry);
  CMovieAtoms::sBox stts;
  ASSERT_TRUE(AtomsTestFind(moov, {FourCC("moov"), FourCC("trak"), FourCC("mdia"), FourCC("minf"), FourCC("stbl"),
                                   FourCC("stts")},
                            stts, base));
  EXPECT_EQ(stts.size, 16u);

  // Nothing to replace, a count that does not match the entries, or bytes that are no moov: refused, untouched.
  for (Bytes bad : {AtomsTestMovie("avc1"), AtomsTestMovie("gpmd", 2), AtomsTestBox("free", {}),
                    Bytes{0, 0, 0, 9, 'm', 'o', 'o', 'v'}}) {
    const Bytes kept = bad;
    std::string error;
    EXPECT_FALSE(CMovieAtoms::ReplaceSampleEntry(bad, FourCC("gpmd"), entry, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(bad, kept);
  }
}

TEST(CMovieAtoms, FindsTheSampleDescriptionOfATrackByItsId) {
  CTimedMetadataKeys keys;
  keys.IdOf({"com.example.focus", ""});
  const Bytes mebx = CMovieAtoms::MetadataSampleEntry(keys);
  const Bytes avc1 = AtomsTestBox("avc1", Bytes(78, 0));
  const Bytes moov = AtomsTestBox("moov", AtomsTestJoin({AtomsTestBox("mvhd", Bytes(100, 0)), AtomsTestTrack(1, {avc1}, 1),
                                                         AtomsTestTrack(7, {mebx}, 1, 1)}));
  Bytes entry;
  std::string error;
  ASSERT_TRUE(CMovieAtoms::TrackSampleEntry(moov.data(), moov.size(), 7, entry, &error)) << error;
  EXPECT_EQ(entry, mebx);
  CTimedMetadataKeys read;
  ASSERT_TRUE(CMovieAtoms::ReadMetadataSampleEntry(entry.data(), entry.size(), read));
  EXPECT_EQ(read.Keys(), keys.Keys());
  ASSERT_TRUE(CMovieAtoms::TrackSampleEntry(moov.data(), moov.size(), 1, entry));
  EXPECT_EQ(entry, avc1);

  // What cannot be read on the way to the description is refused, with the reason, and entry is left alone.
  Bytes shortHeader = AtomsTestBox("moov", AtomsTestBox("trak", AtomsTestBox("tkhd", {0, 0, 0, 0, 0, 0, 0, 0})));
  Bytes cut = moov;
  cut.resize(cut.size() - 3);
  Bytes headerOnly(84, 0);
  headerOnly[15] = 3;
  struct sCase {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  const sCase cases[] = {
      {"no such track", moov, "no track 3"},
      {"two descriptions", AtomsTestBox("moov", AtomsTestTrack(3, {mebx, mebx}, 2)), "2 sample descriptions"},
      {"a count that does not match", AtomsTestBox("moov", AtomsTestTrack(3, {mebx}, 4)), "does not hold the entries"},
      {"a header too short", shortHeader, "track header"},
      {"a header of an unknown version", AtomsTestBox("moov", AtomsTestTrack(3, {mebx}, 1, 2)), "track header"},
      {"no sample table", AtomsTestBox("moov", AtomsTestBox("trak", AtomsTestBox("tkhd", headerOnly))), "'mdia'"},
      {"cut short", cut, "past the end"},
      {"not a moov", AtomsTestBox("free", {}), "not one 'moov' box"},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes kept = {1, 2, 3};
    EXPECT_FALSE(CMovieAtoms::TrackSampleEntry(c.bytes.data(), c.bytes.size(), 3, kept, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(kept, (Bytes{1, 2, 3}));
  }
}

class CMovieAtomsFile : public ::testing::Test {
protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() /
               ("CMovieAtomsFile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    m_path = (m_folder / "Movie.mov").string();
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  void Write(const Bytes& bytes) {
    std::ofstream out(m_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  Bytes Read() const {
    std::ifstream in(m_path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path m_folder;
  std::string m_path;
};

TEST_F(CMovieAtomsFile, RewritesTheIndexBehindTheSamplesAndLeavesTheSamplesAlone) {
  CTimedMetadataKeys keys;
  keys.IdOf({"focus", ""});
  const Bytes entry = CMovieAtoms::MetadataSampleEntry(keys);
  const Bytes head = AtomsTestJoin({AtomsTestBox("ftyp", {'q', 't', ' ', ' '}), AtomsTestBox("mdat", {1, 2, 3, 4, 5})});
  Write(AtomsTestJoin({head, AtomsTestMovie("gpmd")}));
  std::string error;
  ASSERT_TRUE(CMovieAtoms::ReplaceSampleEntryInFile(m_path, FourCC("gpmd"), entry, &error)) << error;
  Bytes expected = AtomsTestMovie("gpmd");
  ASSERT_TRUE(CMovieAtoms::ReplaceSampleEntry(expected, FourCC("gpmd"), entry));
  EXPECT_EQ(Read(), AtomsTestJoin({head, expected}));
  EXPECT_EQ(QV::Testing::FilesOfTheWriting(m_path), std::vector<std::string>{});
}

TEST_F(CMovieAtomsFile, RefusesMoviesItCannotRewriteSafelyAndLeavesThemUntouched) {
  CTimedMetadataKeys keys;
  const Bytes entry = CMovieAtoms::MetadataSampleEntry(keys);
  const Bytes ftyp = AtomsTestBox("ftyp", {'q', 't', ' ', ' '});
  const Bytes mdat = AtomsTestBox("mdat", {1, 2, 3});
  struct sCase {
    const char* name;
    Bytes bytes;
  };
  const sCase cases[] = {
      // Moving the index would move the samples after it.
      {"index before the samples", AtomsTestJoin({ftyp, AtomsTestMovie("gpmd"), mdat})},
      {"two indexes", AtomsTestJoin({ftyp, mdat, AtomsTestMovie("gpmd"), AtomsTestMovie("gpmd")})},
      {"no index", AtomsTestJoin({ftyp, mdat})},
      {"a box past the end", AtomsTestJoin({ftyp, mdat, Bytes{0, 0, 1, 0, 'f', 'r', 'e', 'e'}})},
      {"nothing to replace", AtomsTestJoin({ftyp, mdat, AtomsTestMovie("avc1")})},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    std::string error;
    EXPECT_FALSE(CMovieAtoms::ReplaceSampleEntryInFile(m_path, FourCC("gpmd"), entry, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(), c.bytes);
    EXPECT_EQ(QV::Testing::FilesOfTheWriting(m_path), std::vector<std::string>{});
  }
  EXPECT_FALSE(CMovieAtoms::ReplaceSampleEntryInFile((m_folder / "none.mov").string(), FourCC("gpmd"), entry));
}

// The movie's index is found among the top-level boxes, the same from a file and from bytes in memory.
TEST_F(CMovieAtomsFile, ReadsTheMoviesIndexFromAFileAndFromMemory) {
  const Bytes ftyp = AtomsTestBox("ftyp", {'q', 't', ' ', ' '});
  const Bytes mdat = AtomsTestBox("mdat", {1, 2, 3});
  const Bytes moov = AtomsTestMovie("gpmd");
  struct sCase {
    const char* name;
    Bytes bytes;
    bool ok;
  };
  const sCase cases[] = {
      {"index after the samples", AtomsTestJoin({ftyp, mdat, moov}), true},
      {"index before the samples", AtomsTestJoin({ftyp, moov, mdat}), true},
      {"two indexes", AtomsTestJoin({ftyp, moov, mdat, moov}), false},
      {"no index", AtomsTestJoin({ftyp, mdat}), false},
      {"a box past the end", AtomsTestJoin({ftyp, moov, Bytes{0, 0, 1, 0, 'm', 'd', 'a', 't'}}), false},
      {"a header cut short", AtomsTestJoin({ftyp, moov, Bytes{0, 0, 0}}), false},
      {"a 64-bit size past the end",
       AtomsTestJoin({ftyp, Bytes{0, 0, 0, 1, 'm', 'o', 'o', 'v', 0, 0, 0, 0, 0x20, 0, 0, 0}}), false},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    Bytes fromFile = {9}, fromMemory = {9};
    std::string fileError, memoryError;
    EXPECT_EQ(CMovieAtoms::ReadMovieBox(m_path, fromFile, &fileError), c.ok) << fileError;
    EXPECT_EQ(CMovieAtoms::ReadMovieBox(c.bytes.data(), c.bytes.size(), fromMemory, &memoryError), c.ok) << memoryError;
    EXPECT_EQ(fromFile, c.ok ? moov : Bytes{9});
    EXPECT_EQ(fromMemory, fromFile);
    EXPECT_EQ(fileError, memoryError);
    EXPECT_EQ(fileError.empty(), c.ok);
  }
  std::string error;
  Bytes none;
  EXPECT_FALSE(CMovieAtoms::ReadMovieBox((m_folder / "none.mov").string(), none, &error));
  EXPECT_NE(error.find("none.mov"), std::string::npos) << error;
}

}  // namespace
