// The movie reader's timed-metadata track: its key table read from the movie's index and its samples with
// their times, from a file and from bytes in memory, beside the frames; a movie without one; a damaged key
// table, refused while the rest of the movie is read; a damaged sample, which fails the reading.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/media/VideoAssetReader.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "foundation/CLog.h"

namespace {

using dabwork::testing::DescribeMetadata;
using dabwork::testing::FocusMetadataKeys;
using dabwork::testing::FocusMetadataSamples;
using dabwork::testing::ReadBytes;
using dabwork::testing::WriteBytes;
using QV::Foundation::CLogCapture;
using QV::Foundation::QVMetadataSample;

constexpr int kFrames = 4;

// Where text first occurs in bytes (npos when nowhere).
std::size_t Find(const std::vector<std::uint8_t>& bytes, const std::string& text) {
  return std::string(bytes.begin(), bytes.end()).find(text);
}

class VideoAssetReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    m_movie = Path("metadata.mov");
    ASSERT_TRUE(dabwork::testing::WriteQuadrantMovieWithMetadata(m_movie, 32, 24, kFrames, FocusMetadataSamples(kFrames)));
  }
  std::string Path(const std::string& name) const { return m_folder.filePath(QString::fromStdString(name)).toStdString(); }

  QTemporaryDir m_folder;
  std::string m_movie;
};

TEST_F(VideoAssetReaderTest, ReadsTheTimedMetadataTrackBesideTheFramesFromAFileAndFromMemory) {
  const std::vector<std::uint8_t> bytes = ReadBytes(m_movie);
  for (const bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "from the file");
    auto reader = inMemory ? VideoAssetReader::open(bytes.data(), bytes.size(), false) : VideoAssetReader::open(m_movie, false);
    ASSERT_NE(reader, nullptr);
    std::string error = "not cleared";
    ASSERT_TRUE(reader->readTimedMetadata(&error));
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(reader->hasMetadata());
    EXPECT_EQ(reader->metadataKeys().Keys(), FocusMetadataKeys());
    // Frames and samples taken in turn from one reader.
    VideoAssetReader::Frame frame;
    QVMetadataSample sample;
    std::vector<QVMetadataSample> samples;
    int frames = 0;
    bool moreFrames = true, moreSamples = true;
    while (moreFrames || moreSamples) {
      if ((moreFrames = moreFrames && reader->copyNextVideoFrame(frame))) ++frames;
      if ((moreSamples = moreSamples && reader->copyNextMetadataSample(sample))) samples.push_back(sample);
    }
    EXPECT_FALSE(reader->failed()) << reader->error();
    EXPECT_EQ(frames, kFrames);
    EXPECT_EQ(DescribeMetadata(samples), DescribeMetadata(FocusMetadataSamples(kFrames)));
  }
}

TEST_F(VideoAssetReaderTest, AMovieWithoutTimedMetadataHasNone) {
  const std::string plain = Path("plain.mov");
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(plain, 32, 24, 2));
  auto reader = VideoAssetReader::open(plain, true);
  ASSERT_NE(reader, nullptr);
  std::string error = "not cleared";
  CLogCapture log;
  EXPECT_FALSE(reader->readTimedMetadata(&error));
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(reader->hasMetadata());
  QVMetadataSample sample;
  EXPECT_FALSE(reader->copyNextMetadataSample(sample));
  EXPECT_FALSE(reader->failed());
}

// A key table that cannot be read leaves the track out, with its reason; the frames are read as before.
TEST_F(VideoAssetReaderTest, ADamagedKeyTableIsRefusedAndTheFramesAreStillRead) {
  const std::vector<std::uint8_t> good = ReadBytes(m_movie);
  // The sample description: its size and 'mebx', six reserved bytes and the data reference index, then the
  // 'keys' box and the first key's box (its size, its local id, its 'keyd' and 'dtyp' boxes).
  const std::size_t entry = Find(good, "mebx");
  ASSERT_NE(entry, std::string::npos);
  const std::size_t keys = entry - 4 + 16, firstKey = keys + 8;
  ASSERT_EQ(Find(good, "keyd"), firstKey + 12);
  struct sCase {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    const char* reason;
  };
  const sCase cases[] = {
      {"a key numbered out of order", firstKey + 7, 5, "the keys are not numbered in order"},
      {"a key table past the end of its description", keys + 2, 0x7F, "'keys' box runs past the end"},
      {"a value type of another namespace", firstKey + 8 + (8 + 4 + 17) + 8 + 3, 1, "not a well-known type"},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> damaged = good;
    damaged[c.at] = c.value;
    const std::string path = Path("damaged.mov");
    ASSERT_TRUE(WriteBytes(path, damaged));
    auto reader = VideoAssetReader::open(path, false);
    ASSERT_NE(reader, nullptr);
    std::string error;
    CLogCapture log;
    EXPECT_FALSE(reader->readTimedMetadata(&error));
    EXPECT_NE(error.find("timed-metadata track has no readable key table"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"VideoAssetReader: " + error});
    EXPECT_FALSE(reader->hasMetadata());
    VideoAssetReader::Frame frame;
    int frames = 0;
    while (reader->copyNextVideoFrame(frame)) ++frames;
    EXPECT_EQ(frames, kFrames);
    EXPECT_FALSE(reader->failed()) << reader->error();
  }
}

// A sample naming a key that the table does not list ends the reading with the reason.
TEST_F(VideoAssetReaderTest, ADamagedSampleFailsTheReadingWithItsReason) {
  std::vector<std::uint8_t> damaged = ReadBytes(m_movie);
  // The third sample's first item: its size, its key's local id, its value.
  const std::size_t value = Find(damaged, "focus value 2");
  ASSERT_NE(value, std::string::npos);
  damaged[value - 1] = 9;
  const std::string path = Path("damaged.mov");
  ASSERT_TRUE(WriteBytes(path, damaged));
  auto reader = VideoAssetReader::open(path, false);
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->readTimedMetadata());
  reader->leaveVideoTrack();
  QVMetadataSample sample;
  int samples = 0;
  while (reader->copyNextMetadataSample(sample)) ++samples;
  EXPECT_EQ(samples, 2);
  EXPECT_TRUE(reader->failed());
  EXPECT_NE(reader->error().find("a timed-metadata sample is damaged (a metadata item names a key the track does not list)"),
            std::string::npos)
      << reader->error();
}

}  // namespace
