#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/CFile.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVPngWriter.h"

namespace QV::Foundation {
namespace {

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// The data of each chunk type the file holds (the last of a type; IDAT left out).
std::map<std::string, std::vector<std::uint8_t>> Chunks(const std::vector<std::uint8_t>& file) {
  std::map<std::string, std::vector<std::uint8_t>> chunks;
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::uint32_t length = BigEndian32(&file[at]);
    if (at + 12 + length > file.size()) break;
    const std::string type(file.begin() + std::ptrdiff_t(at + 4), file.begin() + std::ptrdiff_t(at + 8));
    if (type != "IDAT") {
      chunks[type].assign(file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + length));
    }
    at += 12 + length;
  }
  return chunks;
}

// The file read back by the dump reader.
CFile::sPNG ReadBack(const std::vector<std::uint8_t>& file) {
  const std::string folder = QVFileUtility::temporaryDirectory();
  const std::string path = folder + "/QVPngWriterTest.png";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  CFile::sPNG png;
  EXPECT_TRUE(CFile::ReadPNG(path, png));
  std::remove(path.c_str());
  return png;
}

TEST(QVPngWriterTest, WritesEachPixelLayoutWithItsColourTypeAndDepth) {
  // Two pixels a row, two rows; the rows are padded to show that bytesPerRow is followed.
  const std::vector<std::uint8_t> grey{10, 20, 0, 0, 30, 40, 0, 0};
  const std::vector<std::uint8_t> rgba{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::vector<std::uint8_t> rgba16;
  for (int sample = 0; sample < 16; ++sample) rgba16.insert(rgba16.end(), {std::uint8_t(sample), 0x80});
  const struct {
    const char* name;
    QVPngWriter::EPixels pixels;
    const std::vector<std::uint8_t>& rows;
    std::size_t bytesPerRow;
    std::uint8_t colourType;
    std::uint8_t bitDepth;
    int channels;
    std::vector<std::uint8_t> readBack;
  } cases[] = {
      {"grey", QVPngWriter::EPixels::Grey8, grey, 4, 0, 8, 1, {10, 20, 30, 40}},
      {"rgba", QVPngWriter::EPixels::RGBA8, rgba, 8, 6, 8, 4, rgba},
      {"rgb", QVPngWriter::EPixels::RGBA8WithoutAlpha, rgba, 8, 2, 8, 3, {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}},
      {"rgba16", QVPngWriter::EPixels::RGBA16, rgba16, 16, 6, 16, 4, rgba16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::vector<std::uint8_t> file =
        QVPngWriter::Encode({2, 2, c.pixels, c.rows.data(), c.bytesPerRow}, {}, &error);
    ASSERT_FALSE(file.empty()) << error;
    const std::vector<std::uint8_t> header = Chunks(file)["IHDR"];
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(header[8], c.bitDepth);
    EXPECT_EQ(header[9], c.colourType);
    const CFile::sPNG png = ReadBack(file);
    EXPECT_EQ(png.channels, c.channels);
    EXPECT_EQ(png.bitDepth, int(c.bitDepth));
    EXPECT_EQ(png.bytes, c.readBack);
  }
}

// The smallest profile libpng takes: a display RGB header with the D50 illuminant and no tags.
std::vector<std::uint8_t> BareProfile() {
  std::vector<std::uint8_t> profile(132, 0);
  auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) profile[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
  };
  auto tag = [&](std::size_t at, const char* text) {
    for (int i = 0; i < 4; ++i) profile[at + std::size_t(i)] = std::uint8_t(text[i]);
  };
  put(0, 132);
  put(8, 0x02100000);  // version 2.1
  tag(12, "mntr");
  tag(16, "RGB ");
  tag(20, "XYZ ");
  tag(36, "acsp");
  put(68, 0x0000F6D6);  // D50: X 0.9642, Y 1, Z 0.8249
  put(72, 0x00010000);
  put(76, 0x0000D32D);
  return profile;
}

TEST(QVPngWriterTest, CarriesTheTagsProfileAndExifAskedFor) {
  const std::vector<std::uint8_t> rgba(4 * 3 * 2, 200);
  const std::vector<std::uint8_t> profile = BareProfile();
  const std::vector<std::uint8_t> exif{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
  const struct {
    const char* name;
    QVPngWriter::ETag tag;
    bool codePoints;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"none", QVPngWriter::ETag::None, true, {}, {"sRGB", "cHRM", "gAMA", "cICP"}},
      {"sRGB", QVPngWriter::ETag::SRGB, false, {"sRGB", "cHRM", "gAMA"}, {"cICP"}},
      {"sRGB with code points", QVPngWriter::ETag::SRGB, true, {"sRGB", "cHRM", "gAMA", "cICP"}, {}},
      {"Display P3", QVPngWriter::ETag::DisplayP3, true, {"cHRM", "gAMA", "cICP"}, {"sRGB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QVPngWriter::sSettings settings;
    settings.tag = c.tag;
    settings.codePoints = c.codePoints;
    // A profile says the colour space itself: PNG keeps the sRGB chunk and an embedded profile apart.
    if (c.tag == QVPngWriter::ETag::None) {
      settings.profile = profile;
      settings.exif = exif;
    }
    std::string error;
    const std::vector<std::uint8_t> file =
        QVPngWriter::Encode({3, 2, QVPngWriter::EPixels::RGBA8, rgba.data(), 12}, settings, &error);
    ASSERT_FALSE(file.empty()) << error;
    auto chunks = Chunks(file);
    for (const std::string& type : c.present) EXPECT_EQ(chunks.count(type), 1u) << type;
    for (const std::string& type : c.absent) EXPECT_EQ(chunks.count(type), 0u) << type;
    EXPECT_EQ(chunks.count("iCCP"), settings.profile.empty() ? 0u : 1u);
    EXPECT_EQ(chunks["eXIf"], settings.exif.empty() ? std::vector<std::uint8_t>() : exif);
    if (c.codePoints && c.tag != QVPngWriter::ETag::None) {
      const std::uint8_t primaries = c.tag == QVPngWriter::ETag::DisplayP3 ? 12 : 1;
      EXPECT_EQ(chunks["cICP"], (std::vector<std::uint8_t>{primaries, 13, 0, 1}));
      ASSERT_EQ(chunks["cHRM"].size(), 32u);
      EXPECT_EQ(BigEndian32(&chunks["cHRM"][8]), c.tag == QVPngWriter::ETag::DisplayP3 ? 68000u : 64000u);
      EXPECT_EQ(BigEndian32(chunks["gAMA"].data()), 45455u);
    }
  }
}

TEST(QVPngWriterTest, RefusesAnEmptyPicture) {
  const std::uint8_t pixel[4] = {};
  const struct {
    const char* name;
    QVPngWriter::sPicture picture;
  } cases[] = {
      {"no width", {0, 1, QVPngWriter::EPixels::RGBA8, pixel, 4}},
      {"no height", {1, 0, QVPngWriter::EPixels::RGBA8, pixel, 4}},
      {"no pixels", {1, 1, QVPngWriter::EPixels::RGBA8, nullptr, 4}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_TRUE(QVPngWriter::Encode(c.picture, {}, &error).empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
}  // namespace QV::Foundation
