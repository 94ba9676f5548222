#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/ImageWriter.h"
#include "app/media/LivePhotoReader.h"
#include "app/media/MotionPhoto.h"
#include "app/media/VideoAsset.h"
#include "app/media/testsupport/LivePhotoFixtures.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

using namespace dabwork::testing;

namespace live_photo_reader_testing {
namespace {

class LivePhotoReaderTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
  }
  std::string file(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }

private:
  QTemporaryDir m_folder;
};

// A JPEG of 8 × 8 with the packet and some movie bytes after it.
std::vector<std::uint8_t> Described(const std::string& xmp, std::size_t movieBytes) {
  std::vector<std::uint8_t> movie(movieBytes, 0);
  if (movieBytes >= 8) std::copy_n("\0\0\0\x18" "ftyp", 8, movie.begin());
  return MotionPhotoBytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0xFF, 0xD9}, xmp, movie);
}

TEST_F(LivePhotoReaderTest, BothDescriptionsPlaceTheMovieAtTheEnd) {
  for (MotionPhotoForm form : {MotionPhotoForm::Container, MotionPhotoForm::MicroVideo}) {
    const std::vector<std::uint8_t> bytes = Described(MotionPhotoXmp(100, form), 100);
    std::string error;
    const auto layout = MotionPhoto::read(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->movieOffset, std::int64_t(bytes.size()) - 100);
    EXPECT_EQ(layout->movieLength, 100);
  }
}

TEST_F(LivePhotoReaderTest, APlainJpegIsNoMotionPhotoAndSaysNothing) {
  const std::vector<std::uint8_t> bytes = Described("<x:xmpmeta/>", 0);
  std::string error = "untouched";
  EXPECT_FALSE(MotionPhoto::read(bytes.data(), bytes.size(), &error));
  EXPECT_TRUE(error.empty());
}

TEST_F(LivePhotoReaderTest, AMovieOutsideTheFileIsRefusedWithAClearError) {
  std::string error;
  // Longer than the file.
  std::vector<std::uint8_t> bytes = Described(MotionPhotoXmp(1'000'000, MotionPhotoForm::Container), 100);
  EXPECT_FALSE(MotionPhoto::read(bytes.data(), bytes.size(), &error));
  EXPECT_NE(error.find("outside the file"), std::string::npos) << error;
  // Reaching back into the picture's header.
  bytes = Described(MotionPhotoXmp(200, MotionPhotoForm::MicroVideo), 100);
  EXPECT_FALSE(MotionPhoto::read(bytes.data(), bytes.size(), &error));
  EXPECT_NE(error.find("outside the file"), std::string::npos) << error;
  // No length, a length that is no number, bytes that are no movie.
  EXPECT_FALSE(MotionPhoto::layoutFromXmp(MotionPhotoXmp(0, MotionPhotoForm::Container), 1000, 10, &error));
  EXPECT_NE(error.find("no length"), std::string::npos) << error;
  EXPECT_FALSE(MotionPhoto::layoutFromXmp("<a G:MicroVideo=\"1\" G:MicroVideoOffset=\"-5\"/>", 1000, 10, &error));
  EXPECT_NE(error.find("no offset"), std::string::npos) << error;
  bytes = Described(MotionPhotoXmp(100, MotionPhotoForm::Container), 100);
  bytes[bytes.size() - 96] = 'x';
  EXPECT_FALSE(MotionPhoto::read(bytes.data(), bytes.size(), &error));
  EXPECT_NE(error.find("no MP4"), std::string::npos) << error;
  // Not a JPEG; a header cut short.
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
  EXPECT_FALSE(MotionPhoto::read(png.data(), png.size(), &error));
  EXPECT_NE(error.find("not a JPEG"), std::string::npos);
  bytes = Described(MotionPhotoXmp(100, MotionPhotoForm::Container), 100);
  bytes.resize(40);
  EXPECT_FALSE(MotionPhoto::read(bytes.data(), bytes.size(), &error));
  EXPECT_NE(error.find("header"), std::string::npos) << error;
}

TEST_F(LivePhotoReaderTest, AStillAndAMovieWithOneIdentifierAreOneLivePhoto) {
  ASSERT_TRUE(WriteLivePhotoStill(file("IMG_1.JPG"), 64, 48, Qt::red, "5D3E-ONE"));
  ASSERT_TRUE(WriteLivePhotoMovie(file("clip.mov"), 64, 48, 5, "5D3E-ONE"));
  ASSERT_TRUE(WriteLivePhotoMovie(file("IMG_1.MOV"), 64, 48, 5, "ANOTHER"));
  EXPECT_EQ(LivePhotoReader::stillIdentifier(file("IMG_1.JPG")), "5D3E-ONE");
  EXPECT_EQ(LivePhotoReader::movieIdentifier(file("clip.mov")), "5D3E-ONE");

  std::string error;
  const LivePhotoPtr livePhoto = LivePhotoReader::open(file("IMG_1.JPG"), &error);
  ASSERT_TRUE(livePhoto) << error;
  EXPECT_EQ(livePhoto->photoPath(), file("IMG_1.JPG"));
  // Paired by identifier, not by name.
  EXPECT_EQ(livePhoto->videoPath(), file("clip.mov"));
  EXPECT_EQ(livePhoto->identifier(), "5D3E-ONE");
  EXPECT_TRUE(livePhoto->wasLoadedFromResourceURLs());
  EXPECT_EQ(livePhoto->livePhotoResourceVideoURL(), file("clip.mov"));
}

TEST_F(LivePhotoReaderTest, OneNameWithoutMatchingIdentifiersIsNoLivePhoto) {
  ASSERT_TRUE(WriteLivePhotoStill(file("IMG_2.JPG"), 64, 48, Qt::blue, ""));
  ASSERT_TRUE(WriteLivePhotoMovie(file("IMG_2.MOV"), 64, 48, 5, "SOME"));
  ASSERT_TRUE(WriteLivePhotoStill(file("IMG_3.JPG"), 64, 48, Qt::blue, "LONELY"));
  ASSERT_TRUE(WriteLivePhotoMovie(file("IMG_3.MOV"), 64, 48, 5, ""));
  // Neither with an identifier, but other names.
  ASSERT_TRUE(WriteLivePhotoStill(file("IMG_5.JPG"), 64, 48, Qt::blue, ""));
  ASSERT_TRUE(WriteLivePhotoMovie(file("IMG_5b.MOV"), 64, 48, 5, ""));
  std::string error = "untouched";
  for (const char* still : {"IMG_2.JPG", "IMG_3.JPG", "IMG_5.JPG"}) {
    EXPECT_FALSE(LivePhotoReader::open(file(still), &error)) << still;
    EXPECT_TRUE(error.empty()) << still;
  }
}

TEST_F(LivePhotoReaderTest, OneNameWithoutIdentifiersIsOneLivePhoto) {
  ASSERT_TRUE(WriteLivePhotoStill(file("IMG_4.JPG"), 64, 48, Qt::blue, ""));
  ASSERT_TRUE(WriteLivePhotoMovie(file("IMG_4.MOV"), 64, 48, 5, ""));
  // A movie of another name without an identifier is not taken.
  ASSERT_TRUE(WriteLivePhotoMovie(file("IMG_0.MOV"), 64, 48, 5, ""));
  std::string error;
  const LivePhotoPtr livePhoto = LivePhotoReader::open(file("IMG_4.JPG"), &error);
  ASSERT_TRUE(livePhoto) << error;
  EXPECT_EQ(livePhoto->photoPath(), file("IMG_4.JPG"));
  EXPECT_EQ(livePhoto->videoPath(), file("IMG_4.MOV"));
  EXPECT_TRUE(livePhoto->identifier().empty());
}

TEST_F(LivePhotoReaderTest, AMotionPhotosMovieIsStreamedToAFileOfItsOwn) {
  for (MotionPhotoForm form : {MotionPhotoForm::Container, MotionPhotoForm::MicroVideo}) {
    ASSERT_TRUE(WriteMotionPhoto(file("PXL_1.MP.jpg"), 64, 48, Qt::green, 6, form));
    EXPECT_TRUE(LivePhotoReader::isMotionPhoto(file("PXL_1.MP.jpg")));
    std::string error;
    const LivePhotoPtr first = LivePhotoReader::open(file("PXL_1.MP.jpg"), &error);
    ASSERT_TRUE(first) << error;
    const LivePhotoPtr second = LivePhotoReader::open(file("PXL_1.MP.jpg"), &error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(first->photoPath(), file("PXL_1.MP.jpg"));
    EXPECT_TRUE(first->identifier().empty());
    // Two extractions, two files, both in the private temporary folder.
    EXPECT_NE(first->videoPath(), second->videoPath());
    EXPECT_NE(first->videoPath().find("/DabworkMotionPhoto-"), std::string::npos);
    const auto movie = VideoAsset::open(first->videoPath(), &error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(Probe(first->videoPath(), "v:0", "width,height,nb_read_frames"), "64,48,6");
  }
}

// A picture written with a motion photo's metadata (an export of its painting) has no movie appended, so
// its XMP must not describe one.
TEST_F(LivePhotoReaderTest, APictureWrittenWithAMotionPhotosMetadataDescribesNoMovie) {
  for (MotionPhotoForm form : {MotionPhotoForm::Container, MotionPhotoForm::MicroVideo}) {
    ASSERT_TRUE(WriteMotionPhoto(file("PXL_2.MP.jpg"), 64, 48, Qt::green, 6, form));
    const std::optional<QVariantMap> metadata = ImageMetadataIO::readMetadataFromFile(file("PXL_2.MP.jpg"));
    ASSERT_TRUE(metadata.has_value());
    ASSERT_TRUE(metadata->value(ImageMetadata::kXMPPacketKey).toString().contains("MotionPhoto") ||
                metadata->value(ImageMetadata::kXMPPacketKey).toString().contains("MicroVideo"));
    QImage pixels(64, 48, QImage::Format_ARGB32);
    pixels.fill(qRgba(200, 80, 40, 255));
    ASSERT_TRUE(ImageWriter::writeJpegRepresentation(*tk::Image::make(pixels), 0.9, *metadata, file("Painted.jpg")));
    EXPECT_FALSE(LivePhotoReader::isMotionPhoto(file("Painted.jpg")));
    std::string error;
    EXPECT_EQ(LivePhotoReader::open(file("Painted.jpg"), &error), nullptr);
    EXPECT_EQ(error.find("movie should start"), std::string::npos) << error;
  }
}

TEST_F(LivePhotoReaderTest, AMotionPhotoDescribingAMissingMovieIsAnError) {
  ASSERT_TRUE(WriteMotionPhoto(file("cut.jpg"), 64, 48, Qt::green, 4));
  std::vector<std::uint8_t> bytes = ReadBytes(file("cut.jpg"));
  bytes.resize(bytes.size() - 500);
  ASSERT_TRUE(WriteBytes(file("cut.jpg"), bytes));
  std::string error;
  EXPECT_FALSE(LivePhotoReader::open(file("cut.jpg"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(LivePhotoReader::extractMotionPhotoMovie(file("cut.jpg"), &error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace live_photo_reader_testing
