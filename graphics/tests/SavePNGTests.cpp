#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/SavePNG.h"

namespace QV::Graphics {
namespace {

using QV::Foundation::CLogCapture;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// The standard CRC of PNG chunks, written out independently of the writer's table.
std::uint32_t ReferenceCrc(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

struct sDecodedPNG {
  std::map<std::string, std::vector<std::uint8_t>> chunks;  // the last chunk of each type; IDAT joined
  std::vector<std::string> order;
  std::uint32_t width = 0, height = 0;
  std::uint8_t colourType = 0;       // 6 RGBA, 0 grey
  std::vector<std::uint8_t> pixels;  // rows without their filter bytes
};

// Reads a PNG made of stored deflate blocks and unfiltered rows, checking every structural rule on the way.
::testing::AssertionResult Decode(const std::string& path, sDecodedPNG& png) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin()))
    return ::testing::AssertionFailure() << "no PNG signature";
  std::size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = BigEndian32(&bytes[at]);
    if (at + 12 + length > bytes.size()) return ::testing::AssertionFailure() << "a chunk runs past the end";
    const std::string type(bytes.begin() + std::ptrdiff_t(at + 4), bytes.begin() + std::ptrdiff_t(at + 8));
    if (BigEndian32(&bytes[at + 8 + length]) != ReferenceCrc(&bytes[at + 4], length + 4))
      return ::testing::AssertionFailure() << "bad CRC in " << type;
    std::vector<std::uint8_t> data(bytes.begin() + std::ptrdiff_t(at + 8),
                                   bytes.begin() + std::ptrdiff_t(at + 8 + length));
    auto& slot = png.chunks[type];
    if (type == "IDAT") slot.insert(slot.end(), data.begin(), data.end());
    else slot = data;
    png.order.push_back(type);
    at += 12 + length;
  }
  if (at != bytes.size() || png.order.empty() || png.order.front() != "IHDR" || png.order.back() != "IEND")
    return ::testing::AssertionFailure() << "chunks out of order";

  const auto& header = png.chunks["IHDR"];
  png.width = BigEndian32(&header[0]);
  png.height = BigEndian32(&header[4]);
  png.colourType = header[9];
  if (header[8] != 8 || (png.colourType != 6 && png.colourType != 0))
    return ::testing::AssertionFailure() << "not 8-bit RGBA or grey";

  const auto& stream = png.chunks["IDAT"];
  if (stream.size() < 6 || ((stream[0] << 8) | stream[1]) % 31 != 0 || (stream[0] & 0x0F) != 8)
    return ::testing::AssertionFailure() << "bad zlib header";
  std::vector<std::uint8_t> raw;
  std::size_t in = 2;
  for (bool last = false; !last;) {
    last = stream[in] & 1;
    if ((stream[in] >> 1) != 0) return ::testing::AssertionFailure() << "not a stored block";
    const unsigned length = stream[in + 1] | (stream[in + 2] << 8);
    const unsigned complement = stream[in + 3] | (stream[in + 4] << 8);
    if ((length ^ 0xFFFFu) != complement) return ::testing::AssertionFailure() << "bad stored block length";
    raw.insert(raw.end(), stream.begin() + std::ptrdiff_t(in + 5), stream.begin() + std::ptrdiff_t(in + 5 + length));
    in += 5 + length;
  }
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  if (in + 4 != stream.size() || BigEndian32(&stream[in]) != ((b << 16) | a))
    return ::testing::AssertionFailure() << "bad Adler-32";

  const std::size_t rowBytes = std::size_t(png.width) * (png.colourType == 6 ? 4 : 1);
  if (raw.size() != (rowBytes + 1) * png.height) return ::testing::AssertionFailure() << "wrong amount of image data";
  for (std::uint32_t y = 0; y < png.height; ++y) {
    const std::size_t row = y * (rowBytes + 1);
    if (raw[row] != 0) return ::testing::AssertionFailure() << "row " << y << " is filtered";
    png.pixels.insert(png.pixels.end(), raw.begin() + std::ptrdiff_t(row + 1),
                      raw.begin() + std::ptrdiff_t(row + 1 + rowBytes));
  }
  return ::testing::AssertionSuccess();
}

class SavePNGTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "SavePNGTest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_folder), {}));
  }

  std::filesystem::path m_folder;
};

std::vector<std::uint8_t> Gradient(int width, int height) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.insert(pixels.end(), {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x * y), std::uint8_t(255 - x)});
  return pixels;
}

TEST_F(SavePNGTest, WritesThePixelsAndTheColourSpace) {
  struct {
    bool displayP3;
    int width, height;
    std::uint8_t primaries;
    bool srgbChunk;
  } cases[] = {
      {false, 3, 2, 1, true},
      {true, 3, 2, 12, false},
      // More than one stored block of image data.
      {false, 150, 120, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.displayP3 ? " P3" : " sRGB"));
    const std::string path = (m_folder / "picture.png").string();
    const auto pixels = Gradient(c.width, c.height);
    ASSERT_TRUE(SavePNG(path, c.displayP3, c.width, c.height, pixels.data()));
    sDecodedPNG png;
    ASSERT_TRUE(Decode(path, png));
    EXPECT_EQ(png.colourType, 6);
    EXPECT_EQ(png.width, std::uint32_t(c.width));
    EXPECT_EQ(png.height, std::uint32_t(c.height));
    EXPECT_EQ(png.pixels, pixels);
    EXPECT_EQ(png.chunks["cICP"], (std::vector<std::uint8_t>{c.primaries, 13, 0, 1}));
    EXPECT_EQ(png.chunks.count("sRGB"), c.srgbChunk ? 1u : 0u);
    ASSERT_EQ(png.chunks["cHRM"].size(), 32u);
    EXPECT_EQ(BigEndian32(&png.chunks["cHRM"][8]), c.displayP3 ? 68000u : 64000u);  // red x
    EXPECT_EQ(FilesInFolder(), 1u);  // the file replaced, no temporary left behind
  }
}

TEST_F(SavePNGTest, RefusesWhatItCannotWrite) {
  const auto pixels = Gradient(2, 2);
  CLogCapture log;
  EXPECT_FALSE(SavePNG("", false, 2, 2, pixels.data()));
  EXPECT_FALSE(SavePNG((m_folder / "a.png").string(), false, 0, 2, pixels.data()));
  EXPECT_FALSE(SavePNG((m_folder / "b.png").string(), false, 2, -2, pixels.data()));
  EXPECT_FALSE(SavePNG((m_folder / "c.png").string(), false, 2, 2, nullptr));
  EXPECT_FALSE(SavePNG((m_folder / "missing" / "d.png").string(), false, 2, 2, pixels.data()));
  EXPECT_EQ(log.Count("SavePNG"), 5);
  EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(SavePNGTest, WritesGreyPixelsUntagged) {
  struct {
    int width, height;
  } cases[] = {
      {1, 1},
      {5, 3},
      // More than one stored block of image data.
      {300, 260},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string path = (m_folder / "grey.png").string();
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) pixels.push_back(std::uint8_t(x * 7 + y * 13));
    ASSERT_TRUE(SaveGrayPNG(path, c.width, c.height, pixels.data()));
    sDecodedPNG png;
    ASSERT_TRUE(Decode(path, png));
    EXPECT_EQ(png.colourType, 0);
    EXPECT_EQ(png.width, std::uint32_t(c.width));
    EXPECT_EQ(png.height, std::uint32_t(c.height));
    EXPECT_EQ(png.pixels, pixels);
    // Values, not colours: no chunk that would make a reader convert them.
    for (const char* tag : {"sRGB", "cHRM", "gAMA", "cICP"}) EXPECT_EQ(png.chunks.count(tag), 0u) << tag;
    EXPECT_EQ(FilesInFolder(), 1u);
  }
}

// Written files are for others to read (generated resources), so they get the permissions of any new
// file under the umask, not those of a private temporary file.
TEST_F(SavePNGTest, NewFilesGetTheUsualPermissions) {
  const std::vector<std::uint8_t> grey(4, 7);
  const auto rgba = Gradient(2, 2);
  for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    const mode_t previous = ::umask(mask);
    const std::filesystem::path greyPath = m_folder / "grey.png", rgbaPath = m_folder / "rgba.png";
    const bool written =
        SaveGrayPNG(greyPath.string(), 2, 2, grey.data()) && SavePNG(rgbaPath.string(), false, 2, 2, rgba.data());
    ::umask(previous);
    ASSERT_TRUE(written);
    for (const auto& path : {greyPath, rgbaPath}) {
      struct stat status {};
      ASSERT_EQ(::stat(path.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << path;
      std::filesystem::remove(path);
    }
  }
}

TEST_F(SavePNGTest, RefusesGreyPixelsItCannotWrite) {
  const std::vector<std::uint8_t> pixels(4, 128);
  CLogCapture log;
  EXPECT_FALSE(SaveGrayPNG("", 2, 2, pixels.data()));
  EXPECT_FALSE(SaveGrayPNG((m_folder / "a.png").string(), 0, 2, pixels.data()));
  EXPECT_FALSE(SaveGrayPNG((m_folder / "b.png").string(), 2, -2, pixels.data()));
  EXPECT_FALSE(SaveGrayPNG((m_folder / "c.png").string(), 2, 2, nullptr));
  EXPECT_FALSE(SaveGrayPNG((m_folder / "missing" / "d.png").string(), 2, 2, pixels.data()));
  EXPECT_EQ(log.Count("SaveGrayPNG"), 5);
  EXPECT_EQ(FilesInFolder(), 0u);
}

}  // namespace
}  // namespace QV::Graphics
