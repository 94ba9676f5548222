#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <lcms2.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/media/ColorProfile.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageEncoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/testsupport/OrientationFixtures.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"
#include "testsupport/ChildProcess.h"

namespace {

using QV::Foundation::CColorSpaceName;
using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using QV::Foundation::EImageOrientation;
using Bytes = std::vector<std::uint8_t>;

class ImageCodecTest : public tk::testing::ToolkitTest {
protected:
  // A gradient; RGBA8 images get a column of half transparency unless opaque.
  static CImage gradient(std::uint32_t width, std::uint32_t height, CImage::EFormat format, bool opaque = false) {
    CImage image(width, height, format);
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        std::uint8_t* pixel = image.Pixel(x, y);
        for (unsigned c = 0; c < image.BytesPerPixel(); ++c) {
          pixel[c] = static_cast<std::uint8_t>((x * 255 / width + y * 7 + c * 60) % 256);
        }
        if (image.BytesPerPixel() == 4) pixel[3] = (!opaque && x == 0) ? 128 : 255;
      }
    }
    return image;
  }

  static Bytes encode(const CImage& image, ImageFileFormat format, ImageEncoder::Options options = {}) {
    options.quality = 100;
    return ImageEncoder::encode(image, format, options);
  }

  // The largest difference of any byte of two images of the same size and format.
  static int largestDifference(const CImage& a, const CImage& b) {
    int largest = 0;
    for (std::uint32_t y = 0; y < a.Height(); ++y) {
      for (std::size_t i = 0; i < std::size_t(a.Width()) * a.BytesPerPixel(); ++i) {
        largest = std::max(largest, std::abs(int(a.Row(y)[i]) - int(b.Row(y)[i])));
      }
    }
    return largest;
  }

  static std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
      crc ^= data[i];
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  }

  static void put32BigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  }

  // A file's bytes with the picture's size in its header replaced (the pixel data stay as they are).
  static Bytes withHeaderSize(Bytes bytes, ImageFileFormat format, std::uint32_t width, std::uint32_t height) {
    switch (format) {
      case ImageFileFormat::PNG:  // IHDR data at 16, its CRC at 29 over type and data
        put32BigEndian(bytes, 16, width);
        put32BigEndian(bytes, 20, height);
        put32BigEndian(bytes, 29, crc32(bytes.data() + 12, 17));
        break;
      case ImageFileFormat::JPEG:  // the start-of-frame marker: length, precision, height, width
        for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
          if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = std::uint8_t(height >> 8), bytes[i + 6] = std::uint8_t(height);
            bytes[i + 7] = std::uint8_t(width >> 8), bytes[i + 8] = std::uint8_t(width);
            break;
          }
        }
        break;
      case ImageFileFormat::TIFF: {  // little-endian: the first directory's width and length entries
        const std::uint32_t ifd = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | std::uint32_t(bytes[7]) << 24;
        const unsigned count = bytes[ifd] | bytes[ifd + 1] << 8;
        for (unsigned i = 0; i < count; ++i) {
          const std::size_t entry = ifd + 2 + i * 12;
          const unsigned tag = bytes[entry] | bytes[entry + 1] << 8;
          const unsigned type = bytes[entry + 2] | bytes[entry + 3] << 8;
          if (tag != 256 && tag != 257) continue;
          const std::uint32_t value = tag == 256 ? width : height;
          bytes[entry + 2] = 4, bytes[entry + 3] = 0;  // LONG
          for (int b = 0; b < 4; ++b) bytes[entry + 8 + b] = std::uint8_t(value >> (8 * b));
          (void)type;
        }
        break;
      }
      default:
        break;
    }
    return bytes;
  }

  static std::string writeBytes(const QTemporaryDir& folder, const std::string& name, const Bytes& bytes) {
    const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
};

struct RoundTrip {
  ImageFileFormat format;
  CImage::EFormat pixels;
  int tolerance;
};

TEST_F(ImageCodecTest, WrittenPicturesReadBackWithTheirPixelsAndColourSpace) {
  const RoundTrip cases[] = {
      {ImageFileFormat::PNG, CImage::EFormat::RGBA8, 0},   {ImageFileFormat::PNG, CImage::EFormat::Grey8, 0},
      {ImageFileFormat::TIFF, CImage::EFormat::RGBA8, 0},  {ImageFileFormat::TIFF, CImage::EFormat::Grey8, 0},
      {ImageFileFormat::JPEG, CImage::EFormat::RGBA8, 12}, {ImageFileFormat::JPEG, CImage::EFormat::Grey8, 6},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::string(ImageDecoder::formatName(c.format)) + (c.pixels == CImage::EFormat::Grey8 ? " grey" : " RGBA"));
    const CImage original = gradient(37, 21, c.pixels, c.format == ImageFileFormat::JPEG);
    const Bytes bytes = encode(original, c.format);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ImageDecoder::formatOfBytes(bytes.data(), bytes.size()), c.format);
    const DecodedImage decoded = ImageDecoder::decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.format, c.format);
    EXPECT_FALSE(decoded.iccProfile.empty()) << "every written file carries a profile";
    ASSERT_EQ(decoded.image.Width(), 37u);
    ASSERT_EQ(decoded.image.Height(), 21u);
    ASSERT_EQ(decoded.image.Format(), c.pixels);
    EXPECT_LE(largestDifference(decoded.image, original), c.tolerance);
    if (c.pixels == CImage::EFormat::RGBA8) {
      EXPECT_EQ(decoded.image.ColorSpace(), CColorSpaceName::SRGB);
    }
  }
}

// An opaque picture is written without an alpha channel (PNG colour type RGB, TIFF three samples a pixel);
// a picture with any translucent pixel keeps it. Both read back as they were.
TEST_F(ImageCodecTest, OpaquePicturesAreWrittenWithoutAlpha) {
  // The first directory's samples-per-pixel entry of a little-endian TIFF (tag 277, a short).
  const auto tiffSamples = [](const Bytes& bytes) {
    const std::uint32_t ifd = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | std::uint32_t(bytes[7]) << 24;
    const unsigned count = bytes[ifd] | bytes[ifd + 1] << 8;
    for (unsigned i = 0; i < count; ++i) {
      const std::size_t entry = ifd + 2 + i * 12;
      if ((bytes[entry] | bytes[entry + 1] << 8) == 277) return int(bytes[entry + 8] | bytes[entry + 9] << 8);
    }
    return 0;
  };
  for (const bool opaque : {true, false}) {
    SCOPED_TRACE(opaque ? "opaque" : "translucent");
    const CImage original = gradient(29, 17, CImage::EFormat::RGBA8, opaque);
    EXPECT_EQ(original.IsOpaqueRGBA(), opaque);
    const Bytes png = encode(original, ImageFileFormat::PNG);
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], opaque ? 2 : 6) << "the IHDR colour type";
    const Bytes tiff = encode(original, ImageFileFormat::TIFF);
    EXPECT_EQ(tiffSamples(tiff), opaque ? 3 : 4);
    for (const Bytes* bytes : {&png, &tiff}) {
      const DecodedImage decoded = ImageDecoder::decode(*bytes);
      ASSERT_TRUE(decoded.ok()) << decoded.error;
      ASSERT_EQ(decoded.image.Format(), CImage::EFormat::RGBA8);
      EXPECT_EQ(largestDifference(decoded.image, original), 0);
    }
  }
}

// PNG is written with a fast zlib level: the level class in the image data's zlib header is "fast" (levels
// 2 to 5), not zlib's default.
TEST_F(ImageCodecTest, PngImageDataIsCompressedAtAFastLevel) {
  const Bytes png = encode(gradient(64, 48, CImage::EFormat::RGBA8), ImageFileFormat::PNG);
  const char idat[] = "IDAT";
  const auto chunk = std::search(png.begin(), png.end(), idat, idat + 4);
  ASSERT_GE(std::distance(chunk, png.end()), 6) << "no image data chunk";
  const std::uint8_t method = chunk[4], flags = chunk[5];
  EXPECT_EQ(method & 0x0f, 8) << "deflate";
  EXPECT_EQ(flags >> 6, 1) << "the fast level class";
}

// The paintings the renderer's tests keep, side by side: two bands of the PNG writer's rows.
CImage sideBySidePaintings() {
  const char* names[] = {"painting-E4.png", "painting-IM.png", "painting-N1.png", "painting-NPencil3.png",
                         "painting-O1.png"};
  std::vector<CImage> paintings;
  for (const char* name : names) {
    const DecodedImage decoded = ImageDecoder::decodeFile(std::string(DABWORK_PAINTING_TEST_DATA_DIR "/") + name);
    EXPECT_TRUE(decoded.ok()) << name << ": " << decoded.error;
    if (!decoded.ok() || (!paintings.empty() && decoded.image.Height() != paintings[0].Height())) return {};
    paintings.push_back(decoded.image);
  }
  const std::uint32_t width = paintings[0].Width(), height = paintings[0].Height();
  CImage painting(width * std::uint32_t(paintings.size()), height, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < paintings.size(); ++i) {
      std::memcpy(painting.Pixel(std::uint32_t(i) * width, y), paintings[i].Row(y),
                  std::size_t(std::min(width, paintings[i].Width())) * 4);
    }
  }
  return painting;
}

// A painting is written no larger than by libpng at zlib's level 2 (the writer before runs came first)
// with a tenth to spare, and read back the same by the picture reader and by Qt.
TEST_F(ImageCodecTest, APaintingIsWrittenNoLargerThanAtZlibsLevelTwo) {
  const CImage painting = sideBySidePaintings();
  ASSERT_FALSE(painting.Empty());
  ASSERT_TRUE(painting.IsOpaqueRGBA());

  // The same rows through libpng at level 2 with its adaptive filters, as RGB.
  Bytes byLevelTwo;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &byLevelTwo,
      [](png_structp writer, png_bytep data, png_size_t length) {
        auto* out = static_cast<Bytes*>(png_get_io_ptr(writer));
        out->insert(out->end(), data, data + length);
      },
      nullptr);
  png_set_compression_level(png, 2);
  png_set_IHDR(png, info, painting.Width(), painting.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (std::uint32_t y = 0; y < painting.Height(); ++y) png_write_row(png, painting.Row(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);

  ImageEncoder::Options untagged;
  untagged.embedColorProfile = false;
  const Bytes written = ImageEncoder::encode(painting, ImageFileFormat::PNG, untagged);
  ASSERT_FALSE(written.empty());
  EXPECT_LE(double(written.size()), 1.1 * double(byLevelTwo.size()))
      << written.size() << " bytes against " << byLevelTwo.size();

  const DecodedImage decoded = ImageDecoder::decode(written);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(largestDifference(decoded.image, painting), 0);
  const QImage byQt =
      QImage::fromData(written.data(), int(written.size()), "PNG").convertToFormat(QImage::Format_RGBA8888);
  ASSERT_EQ(byQt.width(), int(painting.Width()));
  ASSERT_EQ(byQt.height(), int(painting.Height()));
  for (std::uint32_t y = 0; y < painting.Height(); ++y) {
    ASSERT_EQ(std::memcmp(byQt.constScanLine(int(y)), painting.Row(y), std::size_t(painting.Width()) * 4), 0)
        << "row " << y;
  }
}

// Other programs read a written painting, with and without alpha: pngcheck finds nothing wrong with it
// and FFmpeg decodes the same samples (tests skip with the reason when a program is missing; both come
// with scripts/install-deps).
TEST_F(ImageCodecTest, OtherProgramsReadAWrittenPaintingAsWritten) {
  const QString pngcheck = QStandardPaths::findExecutable("pngcheck");
  const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
  if (pngcheck.isEmpty() || ffmpeg.isEmpty()) GTEST_SKIP() << "pngcheck or ffmpeg is not installed";
  CImage painting = sideBySidePaintings();
  ASSERT_FALSE(painting.Empty());
  QTemporaryDir folder;
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "with alpha" : "opaque");
    if (alpha) painting.Pixel(3, 5)[3] = 7;
    const std::string path = folder.filePath(alpha ? "alpha.png" : "opaque.png").toStdString();
    ASSERT_EQ(ImageEncoder::writeFile(painting, path, ImageFileFormat::PNG, {}), path);
    const QV::Testing::ProgramRun check = QV::Testing::RunProgram(pngcheck.toStdString(), {"-q", path});
    EXPECT_TRUE(check.succeeded()) << check.output << check.errors;
    const std::string pixelFormat = alpha ? "rgba" : "rgb24";
    const QV::Testing::ProgramRun decode = QV::Testing::RunProgram(
        ffmpeg.toStdString(), {"-loglevel", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", pixelFormat, "-"});
    ASSERT_TRUE(decode.succeeded()) << decode.errors;
    const std::size_t channels = alpha ? 4 : 3;
    ASSERT_EQ(decode.output.size(), std::size_t(painting.Width()) * painting.Height() * channels);
    std::size_t differing = 0;
    for (std::uint32_t y = 0; y < painting.Height(); ++y)
      for (std::uint32_t x = 0; x < painting.Width(); ++x)
        differing += std::memcmp(decode.output.data() + (std::size_t(y) * painting.Width() + x) * channels,
                                 painting.Pixel(x, y), channels) != 0;
    EXPECT_EQ(differing, 0u);
  }
}

TEST_F(ImageCodecTest, DisplayP3AndLinearPicturesKeepTheirSpaceAndPixels) {
  for (std::string_view space : {CColorSpaceName::DisplayP3, CColorSpaceName::LinearSRGB}) {
    for (ImageFileFormat format : {ImageFileFormat::PNG, ImageFileFormat::TIFF}) {
      SCOPED_TRACE(std::string(space) + " " + ImageDecoder::formatName(format));
      CImage original = gradient(8, 8, CImage::EFormat::RGBA8);
      original.SetColorSpace(space);
      const DecodedImage decoded = ImageDecoder::decode(encode(original, format));
      ASSERT_TRUE(decoded.ok()) << decoded.error;
      EXPECT_EQ(decoded.image.ColorSpace(), space);
      EXPECT_TRUE(decoded.image.SamePixels(original));
      EXPECT_EQ(ColorProfile::colorSpaceOfProfile(decoded.iccProfile), space);
    }
  }
}

// A profile made twice is the same bytes, dated with our fixed date rather than the time it was made (a file
// written again from the same picture must not differ by its profile).
TEST_F(ImageCodecTest, OurProfilesAreTheSameBytesEveryTimeAndCarryTheFixedDate) {
  for (const auto& [space, grey] : {std::pair{CColorSpaceName::SRGB, false}, std::pair{CColorSpaceName::DisplayP3, false},
                                    std::pair{CColorSpaceName::LinearSRGB, false}, std::pair{CColorSpaceName::LinearGrey, true}}) {
    SCOPED_TRACE(std::string(space));
    const Bytes profile = ColorProfile::profileForColorSpace(space, grey);
    ASSERT_GE(profile.size(), 128u);
    cmsHPROFILE opened = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    ASSERT_NE(opened, nullptr);
    struct tm created = {};
    EXPECT_TRUE(cmsGetHeaderCreationDateTime(opened, &created));
    cmsCloseProfile(opened);
    EXPECT_EQ(created.tm_year + 1900, ColorProfile::kCreationDate[0]);
    EXPECT_EQ(created.tm_mon + 1, ColorProfile::kCreationDate[1]);
    EXPECT_EQ(created.tm_mday, ColorProfile::kCreationDate[2]);
    EXPECT_EQ(created.tm_hour, ColorProfile::kCreationDate[3]);
    EXPECT_EQ(created.tm_sec, ColorProfile::kCreationDate[5]);
    EXPECT_EQ(ColorProfile::profileForColorSpace(space, grey), profile);
  }
}

TEST_F(ImageCodecTest, AForeignProfileIsConvertedToSRGB) {
  // Wide-gamut primaries with a plain 2.2 curve: not one of the spaces the application names.
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsUInt32Number length = 0;
  cmsSaveProfileToMem(profile, nullptr, &length);
  Bytes wide(length);
  cmsSaveProfileToMem(profile, wide.data(), &length);
  cmsCloseProfile(profile);
  cmsFreeToneCurve(curve);
  EXPECT_EQ(ColorProfile::colorSpaceOfProfile(wide), "");

  CImage green(4, 4, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) std::memcpy(green.Pixel(x, y), "\x00\xC8\x00\xFF", 4);
  }
  ImageEncoder::Options options;
  options.iccProfile = wide;
  const DecodedImage decoded = ImageDecoder::decode(encode(green, ImageFileFormat::PNG, options));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.iccProfile, wide);
  EXPECT_EQ(decoded.image.ColorSpace(), CColorSpaceName::SRGB);
  const std::uint8_t* pixel = decoded.image.Pixel(1, 1);
  EXPECT_GT(int(pixel[1]), 200) << "a wide green is a more saturated sRGB green";
  EXPECT_EQ(pixel[3], 255);
}

// Every picture read from a file comes upright: the eight EXIF orientations of JPEG and PNG and TIFF's own
// orientation tag turn the stored pixels, the image says Up, and the metadata read beside it says 1 with
// the upright pixel size.
TEST_F(ImageCodecTest, EveryOrientationOfEveryFormatIsReadUpright) {
  constexpr int kWidth = 30, kHeight = 48;
  for (ImageFileFormat format : {ImageFileFormat::JPEG, ImageFileFormat::PNG, ImageFileFormat::TIFF}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::to_string(orientation) + " " + ImageDecoder::formatName(format));
      const QByteArray file = dabwork::testing::MarkedPictureFile(kWidth, kHeight, orientation, format);
      ASSERT_FALSE(file.isEmpty());
      // The fixture is what a camera writes: Qt's own JPEG reader, turning by the file's orientation, sees it
      // upright (it reads no orientation from PNG, and may have no TIFF reader).
      if (format == ImageFileFormat::JPEG) {
        QBuffer buffer;
        buffer.setData(file);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        EXPECT_EQ(dabwork::testing::MarkProblem(reader.read(), kWidth, kHeight), "");
      }

      const DecodedImage decoded =
          ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()));
      ASSERT_TRUE(decoded.ok()) << decoded.error;
      EXPECT_EQ(decoded.image.Orientation(), EImageOrientation::Up);
      EXPECT_EQ(decoded.image.Width(), std::uint32_t(kWidth));
      EXPECT_EQ(decoded.image.Height(), std::uint32_t(kHeight));
      const tk::ImagePtr image = tk::Image::fromCImage(decoded.image);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(dabwork::testing::MarkProblem(image->pixels(), kWidth, kHeight), "");

      const ImageMetadata metadata(ImageMetadataIO::pictureMetadata(file, decoded.iccProfile));
      EXPECT_EQ(metadata.orientation(), 1);
      EXPECT_EQ(metadata.value("{TIFF}", "Orientation").toInt(), 1);
    }
  }
}

TEST_F(ImageCodecTest, TheExifBlockIsKeptAsFoundAndACutOneIsNotRead) {
  // EXIF block: little-endian TIFF header, one directory holding the orientation (SHORT).
  const Bytes exif{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
  for (ImageFileFormat format : {ImageFileFormat::JPEG, ImageFileFormat::PNG}) {
    SCOPED_TRACE(ImageDecoder::formatName(format));
    ImageEncoder::Options options;
    options.exif = exif;
    const DecodedImage decoded = ImageDecoder::decode(encode(gradient(6, 4, CImage::EFormat::RGBA8, true), format, options));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.exif, exif);
    EXPECT_EQ(decoded.image.Width(), 4u) << "turned a quarter";
    EXPECT_EQ(ImageDecoder::exifOrientation(decoded.exif.data(), decoded.exif.size()), 6);
  }
  EXPECT_EQ(ImageDecoder::exifOrientation(nullptr, 0), 0);
  EXPECT_EQ(ImageDecoder::exifOrientation(exif.data(), 15), 0) << "a directory cut short is not read";
}

TEST_F(ImageCodecTest, BadBytesAreRefusedWithAClearError) {
  const CImage image = gradient(64, 48, CImage::EFormat::RGBA8, true);
  for (ImageFileFormat format : {ImageFileFormat::JPEG, ImageFileFormat::PNG, ImageFileFormat::TIFF}) {
    const Bytes good = encode(image, format);
    Bytes corrupt = good;
    for (std::size_t i = corrupt.size() / 3; i < corrupt.size(); ++i) corrupt[i] = std::uint8_t(i * 31 + 7);
    const struct {
      const char* what;
      Bytes bytes;
      const char* errorHas;
    } cases[] = {
        {"truncated", Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), ""},
        {"corrupt", corrupt, ""},
        {"huge header", withHeaderSize(good, format, 60000, 60000), "too large"},
        {"no area", withHeaderSize(good, format, 0, 48), ""},
        {"magic only", Bytes(good.begin(), good.begin() + 8), ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ImageDecoder::formatName(format)) + " " + c.what);
      CLogCapture log;
      const DecodedImage decoded = ImageDecoder::decode(c.bytes);
      EXPECT_FALSE(decoded.ok());
      EXPECT_FALSE(decoded.error.empty());
      EXPECT_TRUE(decoded.image.Empty()) << "nothing incomplete is handed out";
      EXPECT_NE(decoded.error.find(c.errorHas), std::string::npos) << decoded.error;
      EXPECT_EQ(log.Count("ImageDecoder: refused"), 1);
    }
  }
  CLogCapture log;
  EXPECT_NE(ImageDecoder::decode(Bytes()).error.find("empty"), std::string::npos);
  const Bytes text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_FALSE(ImageDecoder::decode(text).ok());
  EXPECT_FALSE(ImageDecoder::decode(nullptr, 10).ok());
}

TEST_F(ImageCodecTest, APngChunkClaimingMoreThanTheFileHasIsTruncationNotAnAllocation) {
  // A few hundred bytes whose metadata chunk claims 1.2 GB: refused at once as cut short, header and all.
  Bytes file = encode(gradient(6, 4, CImage::EFormat::RGBA8, true), ImageFileFormat::PNG);
  const std::size_t afterHeader = 8 + 12 + 13;
  const Bytes claim = {0x49, 0x2A, 0x6B, 0x1A, 'e', 'X', 'I', 'f', 'M', 'M', 0, 42};
  file.insert(file.begin() + std::ptrdiff_t(afterHeader), claim.begin(), claim.end());
  CLogCapture log;
  const DecodedImage decoded = ImageDecoder::decode(file);
  EXPECT_TRUE(decoded.image.Empty());
  EXPECT_NE(decoded.error.find("truncated"), std::string::npos) << decoded.error;
  EXPECT_NE(ImageDecoder::readHeader(file.data(), file.size(), {}).error.find("truncated"), std::string::npos);
}

TEST_F(ImageCodecTest, TruncatedJpegSaysSo) {
  const Bytes good = encode(gradient(64, 64, CImage::EFormat::RGBA8, true), ImageFileFormat::JPEG);
  const DecodedImage decoded = ImageDecoder::decode(Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)));
  EXPECT_NE(decoded.error.find("truncated"), std::string::npos) << decoded.error;
}

TEST_F(ImageCodecTest, TheCapIsCheckedFromTheHeaderAlone) {
  // Header-only pictures: a small file whose header claims a large picture.
  const Bytes jpeg = encode(gradient(16, 16, CImage::EFormat::RGBA8, true), ImageFileFormat::JPEG);
  const Bytes png = encode(gradient(16, 16, CImage::EFormat::RGBA8), ImageFileFormat::PNG);
  const struct {
    Bytes bytes;
    std::uint32_t width, height;
    bool allowed;
  } cases[] = {
      {withHeaderSize(jpeg, ImageFileFormat::JPEG, 7360, 4912), 7360, 4912, true},    // 36 megapixels
      {withHeaderSize(png, ImageFileFormat::PNG, 8000, 8000), 8000, 8000, true},      // 64 megapixels
      {withHeaderSize(png, ImageFileFormat::PNG, 11648, 8736), 11648, 8736, true},    // 100 megapixels
      {withHeaderSize(png, ImageFileFormat::PNG, 12000, 12000), 12000, 12000, false}, // 144 megapixels
      {withHeaderSize(jpeg, ImageFileFormat::JPEG, 65000, 65000), 65000, 65000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    CLogCapture log;
    const ImageHeader header = ImageDecoder::readHeader(c.bytes);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.ok(), c.allowed) << header.error;
  }
  ImageDecoder::Options small;
  small.maximumPixelCount = 100;
  EXPECT_FALSE(ImageDecoder::readHeader(png, small).ok());
  EXPECT_FALSE(ImageDecoder::decode(png, small).ok());
  EXPECT_GE(ImageDecoder::kMaximumPixelCount, 11648ull * 8736ull);
}

TEST_F(ImageCodecTest, An8000By8000PngOpens) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("large.png").toStdString();
  // Written a row at a time, so the test holds only the decoded picture.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, 8000, 8000, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(8000 * 3);
  for (std::size_t x = 0; x < 8000; ++x) row[x * 3] = 250, row[x * 3 + 1] = 120, row[x * 3 + 2] = 10;
  for (int y = 0; y < 8000; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);

  const DecodedImage decoded = ImageDecoder::decodeFile(path);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.image.Width(), 8000u);
  EXPECT_EQ(decoded.image.Height(), 8000u);
  EXPECT_EQ(std::memcmp(decoded.image.Pixel(7999, 7999), "\xFA\x78\x0A\xFF", 4), 0);
}

TEST_F(ImageCodecTest, FilesThatAreEmptyMissingOrMislabelledAreRefused) {
  QTemporaryDir folder;
  const Bytes jpeg = encode(gradient(8, 8, CImage::EFormat::RGBA8, true), ImageFileFormat::JPEG);
  const struct {
    const char* name;
    Bytes bytes;
    bool ok;
    const char* errorHas;
  } cases[] = {
      {"photo.jpg", jpeg, true, ""},
      {"photo.JPEG", jpeg, true, ""},
      {"photo", jpeg, true, ""},                         // no extension: read by what it holds
      {"photo.png", jpeg, false, "holds a JPEG picture"},  // mislabelled
      {"notes.tif", {'n', 'o', 't', 'e', 's'}, false, "does not hold a picture"},
      {"empty.png", {}, false, "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CLogCapture log;
    const DecodedImage decoded = ImageDecoder::decodeFile(writeBytes(folder, c.name, c.bytes));
    EXPECT_EQ(decoded.ok(), c.ok) << decoded.error;
    EXPECT_NE(decoded.error.find(c.errorHas), std::string::npos) << decoded.error;
    if (!c.ok) {
      EXPECT_EQ(log.Lines().size(), 1u);
    }
  }
  CLogCapture log;
  EXPECT_FALSE(ImageDecoder::decodeFile(folder.filePath("missing.png").toStdString()).ok());
}

TEST_F(ImageCodecTest, WritersReplaceFilesWholeOrNotAtAll) {
  QTemporaryDir folder;
  const CImage image = gradient(10, 10, CImage::EFormat::RGBA8);
  const std::string path = folder.filePath("picture.png").toStdString();
  EXPECT_EQ(ImageEncoder::writeFile(image, path, ImageFileFormat::Unknown, {}), path);
  const DecodedImage written = ImageDecoder::decodeFile(path);
  ASSERT_TRUE(written.ok()) << written.error;

  CLogCapture log;
  std::string error;
  // A picture that cannot be written leaves the good file as it was.
  EXPECT_EQ(ImageEncoder::writeFile(CImage(), path, ImageFileFormat::PNG, {}, &error), "");
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(ImageDecoder::decodeFile(path).image.SamePixels(image));
  // A folder that does not exist: no path answered, nothing written.
  const std::string nowhere = folder.filePath("missing/picture.jpg").toStdString();
  EXPECT_EQ(ImageEncoder::writeFile(image, nowhere, ImageFileFormat::Unknown, {}, &error), "");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere)));
  // A format without a writer.
  EXPECT_EQ(ImageEncoder::writeFile(image, folder.filePath("p.dng").toStdString(), ImageFileFormat::Unknown, {}, &error), "");
  // No temporary files are left beside the target.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

}  // namespace
