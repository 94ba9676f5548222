#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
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


// The chunks of a file in order, with their data (the CRC checked by the strict reader below).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ChunkList(const std::vector<std::uint8_t>& file) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks;
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::uint32_t length = BigEndian32(&file[at]);
    if (at + 12 + length > file.size()) break;
    chunks.emplace_back(std::string(file.begin() + std::ptrdiff_t(at + 4), file.begin() + std::ptrdiff_t(at + 8)),
                        std::vector<std::uint8_t>(file.begin() + std::ptrdiff_t(at + 8),
                                                  file.begin() + std::ptrdiff_t(at + 8 + length)));
    at += 12 + length;
  }
  EXPECT_EQ(at, file.size()) << "bytes after the last whole chunk";
  return chunks;
}

// The zlib stream of the IDAT chunks inflated (zlib checks its Adler-32): the filtered rows. Fails the
// test when the stream is damaged, ends early or has bytes after its end.
std::vector<std::uint8_t> InflatedImageData(const std::vector<std::uint8_t>& file, std::size_t expectedBytes) {
  std::vector<std::uint8_t> stream;
  for (const auto& [type, data] : ChunkList(file))
    if (type == "IDAT") stream.insert(stream.end(), data.begin(), data.end());
  std::vector<std::uint8_t> out(expectedBytes + 1);
  z_stream inflater{};
  EXPECT_EQ(inflateInit(&inflater), Z_OK);
  inflater.next_in = stream.data();
  inflater.avail_in = uInt(stream.size());
  inflater.next_out = out.data();
  inflater.avail_out = uInt(out.size());
  EXPECT_EQ(inflate(&inflater, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(inflater.avail_in, 0u) << "bytes after the end of the zlib stream";
  out.resize(inflater.total_out);
  inflateEnd(&inflater);
  return out;
}

// A strict read through libpng: every CRC checked, benign errors fatal, the samples as the file holds
// them (no transformation). Empty when libpng refuses the file.
struct SStrictRead {
  const std::vector<std::uint8_t>* file = nullptr;
  std::size_t position = 0;
  std::vector<std::uint8_t> samples;
  std::vector<png_bytep> rows;
};

void StrictReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* read = static_cast<SStrictRead*>(png_get_io_ptr(png));
  if (length > read->file->size() - read->position) png_error(png, "the file ends early");
  std::memcpy(out, read->file->data() + read->position, length);
  read->position += length;
}

bool RunStrictRead(SStrictRead& read, png_structp png, png_infop info, png_infop end) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, &read, StrictReadBytes);
  png_set_benign_errors(png, 0);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_read_info(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  read.samples.assign(rowBytes * height, 0);
  read.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) read.rows[y] = read.samples.data() + y * rowBytes;
  png_read_image(png, read.rows.data());
  png_read_end(png, end);
  return true;
}

std::vector<std::uint8_t> StrictlyReadSamples(const std::vector<std::uint8_t>& file) {
  SStrictRead read;
  read.file = &file;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_infop end = png_create_info_struct(png);
  const bool complete = RunStrictRead(read, png, info, end);
  png_destroy_read_struct(&png, &info, &end);
  EXPECT_TRUE(complete) << "libpng refused the file";
  EXPECT_EQ(read.position, file.size()) << "libpng stopped before the end of the file";
  return complete ? read.samples : std::vector<std::uint8_t>();
}

// The same picture written by libpng alone, with its own filter choice and zlib level 6.
struct SLibpngWrite {
  std::vector<std::uint8_t> bytes;
};

void LibpngWriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* write = static_cast<SLibpngWrite*>(png_get_io_ptr(png));
  write->bytes.insert(write->bytes.end(), data, data + length);
}

bool RunLibpngWrite(png_structp png, png_infop info, SLibpngWrite& write, const QVPngWriter::sPicture& picture,
                    const QVPngWriter::sSettings& settings, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &write, LibpngWriteBytes, nullptr);
  const bool wide = picture.pixels == QVPngWriter::EPixels::RGBA16;
  const int colourType = picture.pixels == QVPngWriter::EPixels::Grey8               ? PNG_COLOR_TYPE_GRAY
                         : picture.pixels == QVPngWriter::EPixels::RGBA8WithoutAlpha ? PNG_COLOR_TYPE_RGB
                                                                                     : PNG_COLOR_TYPE_RGB_ALPHA;
  png_set_IHDR(png, info, picture.width, picture.height, wide ? 16 : 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (settings.tag == QVPngWriter::ETag::SRGB) png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (!settings.profile.empty())
    png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE, settings.profile.data(),
                 png_uint_32(settings.profile.size()));
  if (!settings.exif.empty())
    png_set_eXIf_1(png, info, png_uint_32(settings.exif.size()), const_cast<png_bytep>(settings.exif.data()));
  png_write_info(png, info);
  if (picture.pixels == QVPngWriter::EPixels::RGBA8WithoutAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

std::vector<std::uint8_t> WrittenByLibpng(const QVPngWriter::sPicture& picture,
                                          const QVPngWriter::sSettings& settings) {
  SLibpngWrite write;
  std::vector<png_bytep> rows(picture.height);
  for (std::uint32_t y = 0; y < picture.height; ++y)
    rows[y] = const_cast<png_bytep>(picture.firstRow + std::size_t(y) * picture.bytesPerRow);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool written = RunLibpngWrite(png, info, write, picture, settings, rows);
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(written);
  return write.bytes;
}

std::size_t FileBytesPerPixel(QVPngWriter::EPixels pixels) {
  switch (pixels) {
    case QVPngWriter::EPixels::Grey8: return 1;
    case QVPngWriter::EPixels::RGBA8WithoutAlpha: return 3;
    case QVPngWriter::EPixels::RGBA8: return 4;
    case QVPngWriter::EPixels::RGBA16: break;
  }
  return 8;
}

// Rows of blocks of three kinds, so that every filter wins somewhere: flat colour, smooth ramps and
// noise (or a repeated tile); rows padded by 3 bytes to show that bytesPerRow is followed.
struct SPatternPicture {
  std::vector<std::uint8_t> bytes;
  QVPngWriter::sPicture picture;
  std::vector<std::uint8_t> fileSamples;  // as the file holds them
};

SPatternPicture PatternPicture(std::uint32_t width, std::uint32_t height, QVPngWriter::EPixels pixels) {
  const std::size_t sourceBytesPerPixel = pixels == QVPngWriter::EPixels::Grey8   ? 1
                                          : pixels == QVPngWriter::EPixels::RGBA16 ? 8
                                                                                   : 4;
  const std::size_t bytesPerRow = sourceBytesPerPixel * width + 3;
  SPatternPicture result;
  result.bytes.assign(bytesPerRow * height, 0xEE);
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      for (std::size_t b = 0; b < sourceBytesPerPixel; ++b) {
        noise = noise * 1103515245u + 12345u;
        std::uint8_t value = 0;
        switch ((x / 16 + y / 16) % 3) {
          case 0: value = std::uint8_t(40 * b + 7); break;
          case 1: value = std::uint8_t(x + 2 * y + 11 * b); break;
          // Noise above; below, a tile of noise five pixels wide repeated, which strings deflate and runs
          // do not, so that a picture's bands may be deflated in both ways.
          default:
            value = y < height / 2 ? std::uint8_t(noise >> 24) : std::uint8_t((x % 5) * 97 + b * 31 + y % 2);
            break;
        }
        result.bytes[y * bytesPerRow + x * sourceBytesPerPixel + b] = value;
      }
    }
  }
  result.picture = {width, height, pixels, result.bytes.data(), bytesPerRow};
  const std::size_t fileBytesPerPixel = FileBytesPerPixel(pixels);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (std::size_t b = 0; b < fileBytesPerPixel; ++b)
        result.fileSamples.push_back(result.bytes[y * bytesPerRow + x * sourceBytesPerPixel + b]);
  return result;
}

struct SRoundTrip {
  const char* name;
  std::uint32_t width;
  std::uint32_t height;
  QVPngWriter::EPixels pixels;
  int compressionLevel;
  bool filterRows;
  bool runLengthsFirst;
};

class QVPngWriterRoundTripTest : public ::testing::TestWithParam<SRoundTrip> {};

// The image data are written in bands of at least 256 KiB of filtered rows, each primed with the 32 KiB
// before it: the sizes below make one band, several, a last band of one row, and rows wider than a band.
TEST_P(QVPngWriterRoundTripTest, LibpngReadsBackEverySampleFromOneValidZlibStream) {
  const SRoundTrip& c = GetParam();
  const SPatternPicture pattern = PatternPicture(c.width, c.height, c.pixels);
  QVPngWriter::sSettings settings;
  settings.compressionLevel = c.compressionLevel;
  settings.filterRows = c.filterRows;
  settings.runLengthsFirst = c.runLengthsFirst;
  std::string error;
  const std::vector<std::uint8_t> file = QVPngWriter::Encode(pattern.picture, settings, &error);
  ASSERT_FALSE(file.empty()) << error;

  const auto chunks = ChunkList(file);
  ASSERT_GE(chunks.size(), 3u);
  EXPECT_EQ(chunks.front().first, "IHDR");
  EXPECT_EQ(chunks.back(), (std::pair<std::string, std::vector<std::uint8_t>>("IEND", {})));
  EXPECT_EQ(StrictlyReadSamples(file), pattern.fileSamples);

  const std::size_t rowBytes = FileBytesPerPixel(c.pixels) * c.width;
  const std::vector<std::uint8_t> filtered = InflatedImageData(file, (rowBytes + 1) * c.height);
  ASSERT_EQ(filtered.size(), (rowBytes + 1) * c.height);
  if (c.filterRows) {
    // The filter of each row is the one libpng would choose.
    const std::vector<std::uint8_t> byLibpng =
        InflatedImageData(WrittenByLibpng(pattern.picture, settings), filtered.size());
    EXPECT_EQ(filtered, byLibpng);
  } else {
    for (std::uint32_t y = 0; y < c.height; ++y) EXPECT_EQ(filtered[y * (rowBytes + 1)], 0) << "row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, QVPngWriterRoundTripTest,
    ::testing::Values(SRoundTrip{"OnePixel", 1, 1, QVPngWriter::EPixels::RGBA8, -1, true, false},
                      SRoundTrip{"OnePixelRunsFirst", 1, 1, QVPngWriter::EPixels::RGBA8WithoutAlpha, -1, true, true},
                      SRoundTrip{"OddWidthRGB", 7, 3, QVPngWriter::EPixels::RGBA8WithoutAlpha, 2, true, false},
                      SRoundTrip{"BandsOfRGBA", 1001, 196, QVPngWriter::EPixels::RGBA8, 2, true, false},
                      SRoundTrip{"BandsOfRGBRunsFirst", 1001, 262, QVPngWriter::EPixels::RGBA8WithoutAlpha, 2, true,
                                 true},
                      SRoundTrip{"BandsOfRGBA16", 301, 330, QVPngWriter::EPixels::RGBA16, 6, true, false},
                      SRoundTrip{"BandsOfGreyUnfiltered", 999, 700, QVPngWriter::EPixels::Grey8, 9, false, false},
                      SRoundTrip{"BandsStored", 777, 300, QVPngWriter::EPixels::RGBA8, 0, true, false},
                      SRoundTrip{"RowsWiderThanABand", 70001, 4, QVPngWriter::EPixels::RGBA8, 1, true, true}),
    [](const ::testing::TestParamInfo<SRoundTrip>& info) { return std::string(info.param.name); });

// Everything but the image data is what libpng writes for the same picture and settings, in the same
// order: the header, the colour chunks, the profile and the EXIF block, and the end. But the EXIF block
// comes once: libpng (1.6.39) writes it a second time after the image data, which a file may not have.
TEST(QVPngWriterTest, WritesTheSameChunksAroundTheImageDataAsLibpng) {
  using SChunks = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
  const SPatternPicture pattern = PatternPicture(640, 480, QVPngWriter::EPixels::RGBA8WithoutAlpha);
  const std::vector<std::uint8_t> profile = BareProfile();
  const std::vector<std::uint8_t> exif{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
  for (const bool tagged : {false, true}) {
    SCOPED_TRACE(tagged ? "sRGB" : "profile and EXIF");
    QVPngWriter::sSettings settings;
    settings.runLengthsFirst = true;
    if (tagged) {
      settings.tag = QVPngWriter::ETag::SRGB;
    } else {
      settings.profile = profile;
      settings.exif = exif;
    }
    std::string error;
    const std::vector<std::uint8_t> file = QVPngWriter::Encode(pattern.picture, settings, &error);
    ASSERT_FALSE(file.empty()) << error;
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, file.begin()));

    // The chunks before the image data, and those after it.
    auto aroundImageData = [](const SChunks& chunks) {
      std::pair<SChunks, SChunks> around;
      bool after = false;
      for (const auto& chunk : chunks) {
        if (chunk.first == "IDAT") {
          after = true;
          continue;
        }
        (after ? around.second : around.first).push_back(chunk);
      }
      return around;
    };
    const auto ours = aroundImageData(ChunkList(file));
    const auto byLibpng = aroundImageData(ChunkList(WrittenByLibpng(pattern.picture, settings)));
    EXPECT_EQ(ours.first, byLibpng.first);
    EXPECT_EQ(ours.first.size(), tagged ? 4u : 3u);
    EXPECT_EQ(ours.second, (SChunks{{"IEND", {}}}));
  }
}

TEST(QVPngWriterTest, RefusesALevelZlibDoesNotHave) {
  const std::uint8_t pixel[4] = {};
  for (const int level : {-2, 10}) {
    QVPngWriter::sSettings settings;
    settings.compressionLevel = level;
    std::string error;
    EXPECT_TRUE(QVPngWriter::Encode({1, 1, QVPngWriter::EPixels::RGBA8, pixel, 4}, settings, &error).empty()) << level;
    EXPECT_FALSE(error.empty()) << level;
  }
}

}  // namespace
}  // namespace QV::Foundation
