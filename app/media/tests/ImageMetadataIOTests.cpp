#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <string>
#include <utility>
#include <vector>

#include "app/media/HeifCodec.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/tests/MetadataTestImages.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using media_testing::encoded;
using media_testing::fullMetadata;
using QV::Foundation::CLogCapture;

class ImageMetadataIOTest : public tk::testing::ToolkitTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ImageMetadataIOTest, WrittenMetadataReadsBack) {
  QByteArray data = encoded(GetParam());
  ASSERT_FALSE(data.isEmpty());
  const QByteArray plain = data;
  std::string error;
  ASSERT_TRUE(ImageMetadataIO::writeMetadata(data, fullMetadata(), &error)) << error;
  EXPECT_NE(data, plain);

  const std::optional<QVariantMap> read = ImageMetadataIO::readMetadata(data, &error);
  ASSERT_TRUE(read.has_value()) << error;
  const ImageMetadata metadata(*read);
  EXPECT_EQ(read->value("PixelWidth").toInt(), 6);
  EXPECT_EQ(read->value("PixelHeight").toInt(), 4);
  EXPECT_EQ(metadata.orientation(), 6);
  EXPECT_EQ(metadata.imageOrientation(), tk::ImageOrientation::Right);
  EXPECT_EQ(metadata.value("{TIFF}", "Orientation").toInt(), 6);
  EXPECT_EQ(metadata.softwareMetadata(), QString("Dabwork 4.2"));
  EXPECT_TRUE(metadata.hasSoftwareMetadata("Dabwork"));
  EXPECT_EQ(metadata.value("{TIFF}", "Make"), "Maker");
  EXPECT_EQ(metadata.value("{TIFF}", "Model"), "Model 3");
  EXPECT_EQ(metadata.value("{TIFF}", "DateTime"), "2024:03:09 14:05:07");
  EXPECT_EQ(metadata.value("{TIFF}", "ImageDescription"), "a harbour");
  EXPECT_EQ(metadata.value("{Exif}", "DateTimeOriginal"), "2024:03:09 14:05:07");
  EXPECT_EQ(metadata.value("{Exif}", "DateTimeDigitized"), "2024:03:10 08:00:01");
  EXPECT_EQ(metadata.value("{Exif}", "UserComment"), "painted");
  EXPECT_FLOAT_EQ(metadata.value("{Exif}", "DigitalZoomRatio").toFloat(), 2.5f);
  EXPECT_FLOAT_EQ(metadata.value("{Exif}", "ExposureTime").toFloat(), 0.01f);
  EXPECT_EQ(metadata.value("{Exif}", "ISOSpeedRatings").toInt(), 200);
  EXPECT_EQ(metadata.keywords(), (QStringList{"Dabwork", "Dabwork Edit", "Hafen über"}));
  EXPECT_EQ(metadata.value("{MakerNote}", "11"), "burst-7");
  EXPECT_EQ(metadata.livePhotoIdentifier(), QString("4E1F-22"));

  const QVariantMap gps = metadata.dictionaryForKey("{GPS}");
  EXPECT_EQ(gps.value("LatitudeRef"), "S");
  EXPECT_FLOAT_EQ(gps.value("Latitude").toFloat(), 33.9f);
  EXPECT_EQ(gps.value("LongitudeRef"), "E");
  EXPECT_FLOAT_EQ(gps.value("Longitude").toFloat(), 18.4f);
  EXPECT_FLOAT_EQ(gps.value("Altitude").toFloat(), 12.5f);
  EXPECT_FLOAT_EQ(gps.value("DOP").toFloat(), 4.0f);
  EXPECT_EQ(gps.value("ImgDirectionRef"), "T");
  EXPECT_FLOAT_EQ(gps.value("ImgDirection").toFloat(), 92.25f);
  EXPECT_EQ(gps.value("TimeStamp"), "2024:03:09 13:04:37");
  const auto location = metadata.location();
  ASSERT_TRUE(location.has_value());
  EXPECT_FLOAT_EQ(location->latitude, -33.9f);
  EXPECT_FLOAT_EQ(location->longitude, 18.4f);
}

TEST_P(ImageMetadataIOTest, WritingAgainReplacesTheOldMetadata) {
  QByteArray data = encoded(GetParam());
  ASSERT_TRUE(ImageMetadataIO::writeMetadata(data, fullMetadata()));
  ImageMetadata second;
  second.setSoftware("Other 1.0");
  second.setLocation(LocationUtility::Location{47.0, -8.0, -20.0, 0.0, now()});
  ASSERT_TRUE(ImageMetadataIO::writeMetadata(data, second.dictionary()));
  const ImageMetadata read(ImageMetadataIO::readMetadata(data).value_or(QVariantMap{}));
  EXPECT_EQ(read.softwareMetadata(), QString("Other 1.0"));
  EXPECT_TRUE(read.keywords().isEmpty());
  EXPECT_FALSE(read.isLivePhoto());
  EXPECT_EQ(read.orientation(), 0);
  EXPECT_EQ(read.value("{GPS}", "LatitudeRef"), "N");
  EXPECT_EQ(read.value("{GPS}", "LongitudeRef"), "W");
  EXPECT_FLOAT_EQ(read.value("{GPS}", "Altitude").toFloat(), -20.0f) << "below sea level";
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageMetadataIOTest, ::testing::Values("jpeg", "png", "tiff"));

class ImageMetadataIOBadInputTest : public tk::testing::ToolkitTest {};

TEST_F(ImageMetadataIOBadInputTest, DataThatIsNoImageIsRefusedWithAReason) {
  QByteArray jpeg = encoded("jpeg");
  ASSERT_TRUE(ImageMetadataIO::writeMetadata(jpeg, fullMetadata()));
  QByteArray brokenHeader = jpeg;
  brokenHeader[0] = 'X';
  const QByteArray cases[] = {QByteArray(), QByteArray("just some text, not a picture"), brokenHeader,
                              QByteArray(4096, '\0')};
  for (const QByteArray& data : cases) {
    CLogCapture log;
    std::string error;
    EXPECT_FALSE(ImageMetadataIO::readMetadata(data, &error).has_value()) << data.left(16).toHex().toStdString();
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(log.Count("ImageMetadataIO"), 1);
    QByteArray copy = data;
    EXPECT_FALSE(ImageMetadataIO::writeMetadata(copy, fullMetadata(), &error));
    EXPECT_EQ(copy, data) << "left as it was";
  }
}

TEST_F(ImageMetadataIOBadInputTest, CutOffDataNeverCrashesAndNeverGainsMetadata) {
  for (const char* format : {"jpeg", "png", "tiff"}) {
    QByteArray data = encoded(format);
    ASSERT_TRUE(ImageMetadataIO::writeMetadata(data, fullMetadata()));
    // Every cut through the metadata and the pixels: a safe answer each time.
    for (qsizetype length = 1; length < data.size(); length += std::max<qsizetype>(1, data.size() / 97)) {
      const QByteArray cut = data.left(length);
      const auto read = ImageMetadataIO::readMetadata(cut);
      if (read) {
        // What was read is true to what was written.
        const ImageMetadata metadata(*read);
        if (metadata.softwareMetadata()) {
          EXPECT_EQ(*metadata.softwareMetadata(), "Dabwork 4.2");
        }
      }
    }
  }
}

// A 1 x 1 grey TIFF whose GPS time stamp holds the given hours, minutes and seconds (rationals over 1).
QByteArray tiffWithGpsTime(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds) {
  QByteArray bytes;
  auto u16 = [&](std::uint16_t v) { bytes.append(char(v & 0xff)).append(char(v >> 8)); };
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bytes.append(char((v >> (8 * i)) & 0xff)); };
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    u16(tag), u16(type), u32(count);
    if (type == 3 && count == 1) u16(std::uint16_t(value)), u16(0); else u32(value);
  };
  constexpr std::uint32_t kGpsIfd = 134, kRationals = 152, kPixel = 176;
  bytes.append("II*\0", 4);
  u32(8);
  u16(10);
  entry(256, 3, 1, 1), entry(257, 3, 1, 1), entry(258, 3, 1, 8), entry(259, 3, 1, 1), entry(262, 3, 1, 1);
  entry(273, 4, 1, kPixel), entry(277, 3, 1, 1), entry(278, 3, 1, 1), entry(279, 4, 1, 1);
  entry(34853, 4, 1, kGpsIfd);
  u32(0);
  u16(1);
  entry(7, 5, 3, kRationals);
  u32(0);
  for (std::uint32_t part : {hours, minutes, seconds}) u32(part), u32(1);
  bytes.append(char(128));
  return bytes;
}

TEST_F(ImageMetadataIOBadInputTest, AGpsTimeOutOfRangeMakesNoTime) {
  // Found by fuzzing: a time part too large for an integer must not be narrowed.
  const auto huge = ImageMetadataIO::readMetadata(tiffWithGpsTime(4294967295u, 0, 0));
  ASSERT_TRUE(huge.has_value());
  EXPECT_FALSE(huge->value(ImageMetadata::kGPSDictionary).toMap().contains("TimeStamp"));
  const auto fine = ImageMetadataIO::readMetadata(tiffWithGpsTime(13, 5, 9));
  ASSERT_TRUE(fine.has_value());
  EXPECT_EQ(fine->value(ImageMetadata::kGPSDictionary).toMap().value("TimeStamp").toString(), "13:05:09");
}

TEST_F(ImageMetadataIOBadInputTest, HeicIsReadOnlyAndOtherFormatsAreNotWritten) {
  QByteArray bmp = encoded("bmp");
  ASSERT_FALSE(bmp.isEmpty());
  EXPECT_EQ(ImageMetadataIO::formatOfData(bmp), ImageMetadataIO::Format::Other);
  std::string error;
  EXPECT_FALSE(ImageMetadataIO::writeMetadata(bmp, fullMetadata(), &error));
  EXPECT_NE(error.find("only into JPEG, PNG or TIFF"), std::string::npos) << error;
  EXPECT_EQ(ImageMetadataIO::formatOfData(encoded("png")), ImageMetadataIO::Format::Png);
  EXPECT_EQ(ImageMetadataIO::formatOfData(encoded("tiff")), ImageMetadataIO::Format::Tiff);
  EXPECT_EQ(ImageMetadataIO::formatOfData(QByteArray()), ImageMetadataIO::Format::Unknown);
}

TEST_F(ImageMetadataIOBadInputTest, TheExifBlockIsATiffStructure) {
  const QByteArray block = ImageMetadataIO::exifBlock(fullMetadata());
  ASSERT_GT(block.size(), 8);
  EXPECT_EQ(block.left(4), QByteArray("II*\0", 4));
  EXPECT_TRUE(ImageMetadataIO::exifBlock(QVariantMap{}).isEmpty());
}

// HEIC data keeps its metadata in items its encoder writes (the EXIF block and the XMP packet); the reader
// finds them there.
TEST_F(ImageMetadataIOBadInputTest, HeicItemsReadBack) {
  if (!HeifCodec::canEncode()) GTEST_SKIP() << "this libheif has no HEVC encoder";
  const QByteArray exif = ImageMetadataIO::exifBlock(fullMetadata());
  const QByteArray xmp = ImageMetadataIO::xmpPacket(fullMetadata());
  std::string error;
  const std::vector<std::uint8_t> heic =
      HeifCodec::encode(QV::Foundation::CImage(8, 6, QV::Foundation::CImage::EFormat::RGBA8), 50, {},
                        std::vector<std::uint8_t>(exif.begin(), exif.end()),
                        std::vector<std::uint8_t>(xmp.begin(), xmp.end()), &error);
  ASSERT_FALSE(heic.empty()) << error;
  const QByteArray data(reinterpret_cast<const char*>(heic.data()), qsizetype(heic.size()));
  EXPECT_EQ(ImageMetadataIO::formatOfData(data), ImageMetadataIO::Format::Heif);
  const std::optional<QVariantMap> read = ImageMetadataIO::readMetadata(data, &error);
  ASSERT_TRUE(read.has_value()) << error;
  const ImageMetadata metadata(*read);
  EXPECT_EQ(metadata.orientation(), 6);
  EXPECT_EQ(metadata.softwareMetadata(), QString("Dabwork 4.2"));
  EXPECT_EQ(metadata.value("{TIFF}", "Make"), "Maker");
  EXPECT_EQ(metadata.value("{Exif}", "UserComment"), "painted");
  EXPECT_EQ(metadata.keywords(), (QStringList{"Dabwork", "Dabwork Edit", "Hafen \u00fcber"}));
  EXPECT_EQ(metadata.value("{MakerNote}", "11"), "burst-7");
  EXPECT_EQ(metadata.livePhotoIdentifier(), QString("4E1F-22"));
  EXPECT_TRUE(metadata.location().has_value());

  // Without items there is nothing to read; a HEIC cut short is read safely, whatever it still holds.
  const std::vector<std::uint8_t> bare =
      HeifCodec::encode(QV::Foundation::CImage(8, 6, QV::Foundation::CImage::EFormat::RGBA8), 50, {}, {}, {}, &error);
  const auto none = ImageMetadataIO::readMetadata(QByteArray(reinterpret_cast<const char*>(bare.data()), qsizetype(bare.size())));
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(ImageMetadata(*none).softwareMetadata().has_value());
  for (const qsizetype size : {qsizetype(12), data.size() / 2, data.size() - 1}) {
    const auto cut = ImageMetadataIO::readMetadata(data.left(size));
    if (cut.has_value()) {
      EXPECT_LE(cut->size(), read->size() + 2) << size;
    }
  }
}

TEST_F(ImageMetadataIOBadInputTest, TheXmpPacketCarriesTheKeywordsAndTheApplicationEntries) {
  const QByteArray packet = ImageMetadataIO::xmpPacket(fullMetadata());
  ASSERT_FALSE(packet.isEmpty());
  EXPECT_TRUE(packet.contains("<x:xmpmeta")) << packet.toStdString();
  EXPECT_FALSE(packet.contains("<?xpacket")) << "the packet goes into a container item without its wrapper";
  EXPECT_TRUE(packet.contains("dc:subject"));
  EXPECT_TRUE(packet.contains("Dabwork Edit"));
  EXPECT_TRUE(packet.contains(QString("Hafen \u00fcber").toUtf8())) << "keywords in UTF-8";
  EXPECT_TRUE(packet.contains("burst-7"));
  EXPECT_TRUE(packet.contains("4E1F-22"));
  EXPECT_TRUE(ImageMetadataIO::xmpPacket(QVariantMap{}).isEmpty());
}

// The phone maker's note of a camera photo, built here: signature, version, byte order, and an IFD of
// entries (tag, ASCII text), the texts of more than four bytes after the IFD.
QByteArray PhoneMakerNote(bool bigEndian, const std::vector<std::pair<int, std::string>>& entries, std::size_t badOffset = 0) {
  QByteArray note("Apple iOS\0", 10);
  note.append(bigEndian ? QByteArray("\0\x01MM", 4) : QByteArray("\x01\0II", 4));
  const auto put16 = [&](QByteArray& to, std::uint32_t v) {
    if (bigEndian) to.append(char(v >> 8)).append(char(v & 0xFF));
    else to.append(char(v & 0xFF)).append(char(v >> 8));
  };
  const auto put32 = [&](QByteArray& to, std::uint32_t v) {
    if (bigEndian) { put16(to, v >> 16); put16(to, v & 0xFFFF); }
    else { put16(to, v & 0xFFFF); put16(to, v >> 16); }
  };
  put16(note, std::uint32_t(entries.size()));
  std::size_t data = 16 + entries.size() * 12 + 4;
  QByteArray tail;
  for (const auto& [tag, text] : entries) {
    const std::uint32_t length = std::uint32_t(text.size() + 1);
    put16(note, std::uint32_t(tag));
    put16(note, 2);
    put32(note, length);
    if (length <= 4) {
      QByteArray inline4(text.c_str(), qsizetype(text.size()));
      inline4.resize(4, '\0');
      note.append(inline4);
    } else {
      put32(note, std::uint32_t(badOffset != 0 ? badOffset : data + std::size_t(tail.size())));
      tail.append(text.c_str(), qsizetype(length));
    }
  }
  put32(note, 0);
  (void)data;
  return note + tail;
}

// A JPEG with that note, as a phone's camera writes it.
QByteArray JpegWithMakerNote(const QByteArray& note) {
  QByteArray jpeg = encoded("jpeg");
  Exiv2::Image::AutoPtr image =
      Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
  image->readMetadata();
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "Phone Maker";
  Exiv2::DataValue value(reinterpret_cast<const Exiv2::byte*>(note.constData()), long(note.size()), Exiv2::invalidByteOrder,
                         Exiv2::undefined);
  exif.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &value);
  image->setExifData(exif);
  image->writeMetadata();
  Exiv2::BasicIo& io = image->io();
  io.seek(0, Exiv2::BasicIo::beg);
  const Exiv2::DataBuf buffer = io.read(long(io.size()));
  return QByteArray(reinterpret_cast<const char*>(buffer.pData_), qsizetype(buffer.size_));
}

// A camera photo's Live Photo identifier and burst are read from the phone maker's note, in either byte
// order; a note that points outside itself gives nothing and breaks nothing.
TEST_F(ImageMetadataIOBadInputTest, ThePhoneMakersNoteGivesTheLivePhotoIdentifierAndTheBurst) {
  const std::string identifier = "A1B2C3D4-0000-4000-8000-0123456789AB";
  for (bool bigEndian : {true, false}) {
    const QByteArray jpeg = JpegWithMakerNote(PhoneMakerNote(bigEndian, {{0x000B, "BURST-7"}, {0x0011, identifier}, {0x0002, "other"}}));
    const std::optional<QVariantMap> read = ImageMetadataIO::readMetadata(jpeg);
    ASSERT_TRUE(read.has_value());
    const ImageMetadata metadata(*read);
    ASSERT_TRUE(metadata.livePhotoIdentifier().has_value()) << bigEndian;
    EXPECT_EQ(metadata.livePhotoIdentifier()->toStdString(), identifier);
    EXPECT_EQ(read->value(ImageMetadata::kMakerDictionary).toMap().value(ImageMetadata::kBurstKey).toString(), "BURST-7");
  }
  for (std::size_t offset : {std::size_t(60000), std::size_t(30)}) {
    const QByteArray jpeg = JpegWithMakerNote(PhoneMakerNote(true, {{0x0011, identifier}}, offset));
    const std::optional<QVariantMap> read = ImageMetadataIO::readMetadata(jpeg);
    ASSERT_TRUE(read.has_value());
    const std::optional<QString> found = ImageMetadata(*read).livePhotoIdentifier();
    EXPECT_TRUE(!found.has_value() || found->toStdString() != identifier) << offset;
  }
}

}  // namespace
