#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/media/ColorProfile.h"
#include "app/media/HeifCodec.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageEncoder.h"
#include "app/media/tests/DngFixture.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using QV::Foundation::CColorSpaceName;
using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using QV::Foundation::EImageOrientation;
using Bytes = std::vector<std::uint8_t>;

class HeifRawTest : public tk::testing::ToolkitTest {
protected:
  // An opaque RGBA8 picture of smooth colour (lossy coding keeps it close).
  static CImage smooth(std::uint32_t width, std::uint32_t height) {
    CImage image(width, height, CImage::EFormat::RGBA8);
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        std::uint8_t* pixel = image.Pixel(x, y);
        pixel[0] = static_cast<std::uint8_t>(40 + x * 150 / width);
        pixel[1] = static_cast<std::uint8_t>(60 + y * 120 / height);
        pixel[2] = 120;
        pixel[3] = 255;
      }
    }
    return image;
  }

  // The mean absolute difference of the colour bytes of two RGBA8 images of the same size.
  static double meanDifference(const CImage& a, const CImage& b) {
    double total = 0;
    for (std::uint32_t y = 0; y < a.Height(); ++y) {
      for (std::uint32_t x = 0; x < a.Width(); ++x) {
        for (int c = 0; c < 3; ++c) total += std::abs(int(a.Pixel(x, y)[c]) - int(b.Pixel(x, y)[c]));
      }
    }
    return total / (3.0 * a.Width() * a.Height());
  }

  static Bytes heic(const CImage& image, ImageEncoder::Options options = {}) {
    options.quality = 95;
    std::string error;
    Bytes bytes = ImageEncoder::encode(image, ImageFileFormat::HEIF, options, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
  }

  static Bytes cut(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(size)); }

  static std::string writeBytes(const QTemporaryDir& folder, const std::string& name, const Bytes& bytes) {
    const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
};

// A hand-made file of a single ftyp box naming the HEIC brand: a HEIF signature with nothing behind it.
const Bytes kBareFtyp = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0,
                         'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};

TEST_F(HeifRawTest, ABareHeifSignatureIsRefusedWithoutAnEncoderToo) {
  CLogCapture log;
  EXPECT_EQ(ImageDecoder::formatOfBytes(kBareFtyp.data(), kBareFtyp.size()), ImageFileFormat::HEIF);
  const DecodedImage decoded = ImageDecoder::decode(kBareFtyp);
  EXPECT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.format, ImageFileFormat::HEIF);
  EXPECT_NE(decoded.error.find("not a HEIF picture"), std::string::npos) << decoded.error;
  EXPECT_FALSE(ImageDecoder::readHeader(kBareFtyp).ok());
}

TEST_F(HeifRawTest, WritingHeicSaysWhetherAnEncoderExists) {
  std::string error;
  const Bytes bytes = ImageEncoder::encode(smooth(8, 8), ImageFileFormat::HEIF, {}, &error);
  if (HeifCodec::canEncode()) {
    EXPECT_FALSE(bytes.empty()) << error;
  } else {
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(error.find("no HEVC encoder"), std::string::npos) << error;
  }
}

class HeifEncodedTest : public HeifRawTest {
protected:
  void SetUp() override {
    HeifRawTest::SetUp();
    if (!HeifCodec::canEncode()) GTEST_SKIP() << "this libheif has no HEVC encoder: only the refusals are tested";
  }
};

TEST_F(HeifEncodedTest, AHeicFileOpensUprightWithItsPixelsAndSize) {
  const CImage image = smooth(64, 48);
  const Bytes bytes = heic(image);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(ImageDecoder::formatOfBytes(bytes.data(), bytes.size()), ImageFileFormat::HEIF);
  const DecodedImage decoded = ImageDecoder::decode(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.format, ImageFileFormat::HEIF);
  ASSERT_EQ(decoded.image.Width(), 64u);
  ASSERT_EQ(decoded.image.Height(), 48u);
  EXPECT_EQ(decoded.image.Format(), CImage::EFormat::RGBA8);
  EXPECT_EQ(decoded.image.Orientation(), EImageOrientation::Up);
  EXPECT_EQ(decoded.image.ColorSpace(), CColorSpaceName::SRGB);
  EXPECT_EQ(decoded.image.Pixel(10, 10)[3], 255);
  EXPECT_LT(meanDifference(decoded.image, image), 4.0);

  const ImageHeader header = ImageDecoder::readHeader(bytes);
  ASSERT_TRUE(header.ok()) << header.error;
  EXPECT_EQ(header.width, 64u);
  EXPECT_EQ(header.height, 48u);
  EXPECT_EQ(header.format, ImageFileFormat::HEIF);

  // Grey pictures are written as RGB and read back as such.
  CImage grey(20, 10, CImage::EFormat::Grey8);
  for (std::uint32_t y = 0; y < 10; ++y) {
    for (std::uint32_t x = 0; x < 20; ++x) *grey.Pixel(x, y) = static_cast<std::uint8_t>(100 + x);
  }
  const DecodedImage greyRead = ImageDecoder::decode(heic(grey));
  ASSERT_TRUE(greyRead.ok()) << greyRead.error;
  EXPECT_NEAR(greyRead.image.Pixel(5, 5)[0], 105, 4);
  EXPECT_NEAR(greyRead.image.Pixel(5, 5)[2], 105, 4);
}

TEST_F(HeifEncodedTest, TheProfileAndExifTravelAndTheExifOrientationIsNotAppliedAgain) {
  CImage image = smooth(32, 32);
  image.SetColorSpace(CColorSpaceName::DisplayP3);
  ImageEncoder::Options options;
  // Orientation 6 in the EXIF block: HEIF pictures come upright, so the tag is informative only.
  options.exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
  const DecodedImage decoded = ImageDecoder::decode(heic(image, options));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.image.ColorSpace(), CColorSpaceName::DisplayP3);
  EXPECT_EQ(ColorProfile::colorSpaceOfProfile(decoded.iccProfile), CColorSpaceName::DisplayP3);
  EXPECT_EQ(decoded.exif, options.exif);
  EXPECT_EQ(ImageDecoder::exifOrientation(decoded.exif.data(), decoded.exif.size()), 6);
  EXPECT_EQ(decoded.image.Orientation(), EImageOrientation::Up);
  EXPECT_EQ(decoded.image.Width(), 32u);
}

TEST_F(HeifEncodedTest, TheCapIsCheckedBeforeDecoding) {
  const Bytes bytes = heic(smooth(40, 30));
  CLogCapture log;
  ImageDecoder::Options small;
  small.maximumPixelCount = 1000;  // 40 x 30 = 1200
  const DecodedImage decoded = ImageDecoder::decode(bytes, small);
  EXPECT_FALSE(decoded.ok());
  EXPECT_NE(decoded.error.find("too large"), std::string::npos) << decoded.error;
  const ImageHeader header = ImageDecoder::readHeader(bytes, small);
  EXPECT_FALSE(header.ok());
  EXPECT_EQ(header.width, 40u);
}

TEST_F(HeifEncodedTest, TruncatedAndDamagedHeicFilesAreRefused) {
  const Bytes bytes = heic(smooth(64, 64));
  ASSERT_GT(bytes.size(), 200u);
  CLogCapture log;
  // Cut in the boxes, in the coded data, and just before the end.
  for (const std::size_t size : {std::size_t(12), std::size_t(100), bytes.size() / 2, bytes.size() - 8}) {
    const DecodedImage decoded = ImageDecoder::decode(cut(bytes, size));
    EXPECT_FALSE(decoded.ok()) << "cut at " << size;
    EXPECT_FALSE(decoded.error.empty()) << "cut at " << size;
  }
  // The metadata box's type damaged: no picture to find.
  Bytes damaged = bytes;
  for (std::size_t i = 0; i + 4 < damaged.size(); ++i) {
    if (damaged[i] == 'm' && damaged[i + 1] == 'e' && damaged[i + 2] == 't' && damaged[i + 3] == 'a') {
      damaged[i] = 'x';
      break;
    }
  }
  EXPECT_FALSE(ImageDecoder::decode(damaged).ok());

  QTemporaryDir folder;
  EXPECT_TRUE(ImageDecoder::decodeFile(writeBytes(folder, "picture.heic", bytes)).ok());
  const DecodedImage mislabelled = ImageDecoder::decodeFile(writeBytes(folder, "picture.jpg", bytes));
  EXPECT_FALSE(mislabelled.ok());
  EXPECT_NE(mislabelled.error.find("holds a HEIF picture"), std::string::npos) << mislabelled.error;
  const std::string path = folder.filePath("written.heic").toStdString();
  EXPECT_EQ(ImageEncoder::writeFile(smooth(16, 16), path, ImageFileFormat::Unknown, {}), path);
  EXPECT_TRUE(ImageDecoder::decodeFile(path).ok());
}

TEST_F(HeifRawTest, ASmallDngOpensWithItsSizeAndColours) {
  const Bytes dng = dngfixture::makeDng(32, 24);
  ASSERT_FALSE(dng.empty());
  EXPECT_EQ(ImageDecoder::formatOfBytes(dng.data(), dng.size()), ImageFileFormat::RAW);
  const DecodedImage decoded = ImageDecoder::decode(dng);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.format, ImageFileFormat::RAW);
  ASSERT_EQ(decoded.image.Width(), 32u);
  ASSERT_EQ(decoded.image.Height(), 24u);
  EXPECT_EQ(decoded.image.Orientation(), EImageOrientation::Up);
  EXPECT_EQ(decoded.image.ColorSpace(), CColorSpaceName::SRGB);
  // The middle of each quadrant: its colour dominates; the grey one is neutral and light.
  const std::uint8_t* red = decoded.image.Pixel(8, 6);
  const std::uint8_t* green = decoded.image.Pixel(24, 6);
  const std::uint8_t* blue = decoded.image.Pixel(8, 18);
  const std::uint8_t* grey = decoded.image.Pixel(24, 18);
  EXPECT_GT(red[0], red[1] + 80);
  EXPECT_GT(red[0], red[2] + 80);
  EXPECT_GT(green[1], green[0] + 80);
  EXPECT_GT(green[1], green[2] + 80);
  EXPECT_GT(blue[2], blue[0] + 80);
  EXPECT_GT(blue[2], blue[1] + 80);
  EXPECT_NEAR(grey[0], grey[1], 12);
  EXPECT_NEAR(grey[2], grey[1], 12);
  EXPECT_GT(grey[1], 120);
  EXPECT_EQ(red[3], 255);

  const ImageHeader header = ImageDecoder::readHeader(dng);
  ASSERT_TRUE(header.ok()) << header.error;
  EXPECT_EQ(header.width, 32u);
  EXPECT_EQ(header.height, 24u);
  EXPECT_EQ(header.format, ImageFileFormat::RAW);
}

TEST_F(HeifRawTest, TheRawOrientationTurnsThePicturesUpright) {
  // The fixture's stored top left is red: where each orientation shows it.
  const struct {
    int orientation;
    std::uint32_t width, height, redX, redY;
  } cases[] = {{1, 32, 24, 8, 6}, {3, 32, 24, 23, 17}, {6, 24, 32, 17, 8}, {8, 24, 32, 6, 23}};
  for (const auto& c : cases) {
    const DecodedImage decoded = ImageDecoder::decode(dngfixture::makeDng(32, 24, c.orientation));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.Width(), c.width) << c.orientation;
    EXPECT_EQ(decoded.image.Height(), c.height) << c.orientation;
    EXPECT_EQ(decoded.image.Orientation(), QV::Foundation::EImageOrientation::Up) << c.orientation;
    const std::uint8_t* red = decoded.image.Pixel(c.redX, c.redY);
    EXPECT_GT(red[0], red[2] + 80) << c.orientation;
  }
}

TEST_F(HeifRawTest, BadRawFilesAreRefusedWithAClearError) {
  const Bytes dng = dngfixture::makeDng(32, 24);
  ASSERT_FALSE(dng.empty());
  CLogCapture log;
  // Cut inside the directory (written after the sensor data) and inside the header.
  for (const std::size_t size : {dng.size() / 2, std::size_t(40), std::size_t(7)}) {
    const DecodedImage decoded = ImageDecoder::decode(cut(dng, size));
    EXPECT_FALSE(decoded.ok()) << "cut at " << size;
    EXPECT_FALSE(decoded.error.empty()) << "cut at " << size;
  }
  // Sensor data that run past the end of the file: the strip moved to 100 bytes before the end.
  Bytes shortData = dng;
  const std::uint32_t ifd = shortData[4] | shortData[5] << 8 | shortData[6] << 16 | std::uint32_t(shortData[7]) << 24;
  const unsigned count = shortData[ifd] | shortData[ifd + 1] << 8;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + i * 12;
    if ((shortData[entry] | shortData[entry + 1] << 8) != 273) continue;  // the strip offset, a LONG
    const std::uint32_t offset = std::uint32_t(shortData.size() - 100);
    for (int b = 0; b < 4; ++b) shortData[entry + 8 + b] = std::uint8_t(offset >> (8 * b));
  }
  const DecodedImage truncated = ImageDecoder::decode(shortData);
  EXPECT_FALSE(truncated.ok());
  EXPECT_NE(truncated.error.find("truncated"), std::string::npos) << truncated.error;
  // The cap holds for RAW files too.
  ImageDecoder::Options small;
  small.maximumPixelCount = 100;
  const DecodedImage tooLarge = ImageDecoder::decode(dng, small);
  EXPECT_FALSE(tooLarge.ok());
  EXPECT_NE(tooLarge.error.find("too large"), std::string::npos) << tooLarge.error;
  EXPECT_FALSE(ImageDecoder::readHeader(dng, small).ok());
  // A TIFF-looking file named as RAW that is no RAW file.
  QTemporaryDir folder;
  const Bytes notRaw = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const DecodedImage bogus = ImageDecoder::decodeFile(writeBytes(folder, "photo.nef", notRaw));
  EXPECT_FALSE(bogus.ok());
  EXPECT_EQ(bogus.format, ImageFileFormat::RAW);
  EXPECT_NE(bogus.error.find("not a camera RAW picture"), std::string::npos) << bogus.error;
  // Files named as camera RAW open by what they hold; a zero-byte one is refused.
  EXPECT_TRUE(ImageDecoder::decodeFile(writeBytes(folder, "photo.dng", dng)).ok());
  EXPECT_TRUE(ImageDecoder::decodeFile(writeBytes(folder, "photo.nef", dng)).ok());
  EXPECT_FALSE(ImageDecoder::decodeFile(writeBytes(folder, "empty.dng", {})).ok());
}

}  // namespace
