#include <gtest/gtest.h>

#include "platform/photos/PhotoAdjustmentSidecar.h"
#include "platform/photos/PhotoAsset.h"

namespace photos {
namespace {

PhotoAdjustmentData SampleAdjustment() {
  return PhotoAdjustmentData{"com.quorvane.dabwork", "1.0", "IMG_0001.JPG", {1, 2, 3, 250, 0, 7}};
}

TEST(PhotoAdjustmentSidecarTest, ReadsBackWhatItWrote) {
  const auto bytes = PhotoAdjustmentSidecar::encode(SampleAdjustment());
  ASSERT_TRUE(bytes.has_value());
  const auto decoded = PhotoAdjustmentSidecar::decode(*bytes);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, SampleAdjustment());
}

TEST(PhotoAdjustmentSidecarTest, EmptyFieldsAreKept) {
  const auto bytes = PhotoAdjustmentSidecar::encode(PhotoAdjustmentData{});
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(PhotoAdjustmentSidecar::decode(*bytes), PhotoAdjustmentData{});
}

TEST(PhotoAdjustmentSidecarTest, RefusesAnUnknownFileVersion) {
  auto bytes = *PhotoAdjustmentSidecar::encode(SampleAdjustment());
  bytes[4] = 2;
  EXPECT_FALSE(PhotoAdjustmentSidecar::decode(bytes).has_value());
}

TEST(PhotoAdjustmentSidecarTest, RefusesEveryShortenedFile) {
  const auto bytes = *PhotoAdjustmentSidecar::encode(SampleAdjustment());
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(PhotoAdjustmentSidecar::decode(bytes.data(), size).has_value()) << size;
}

TEST(PhotoAdjustmentSidecarTest, RefusesBytesAfterTheLastField) {
  auto bytes = *PhotoAdjustmentSidecar::encode(SampleAdjustment());
  bytes.push_back(0);
  EXPECT_FALSE(PhotoAdjustmentSidecar::decode(bytes).has_value());
}

TEST(PhotoAdjustmentSidecarTest, RefusesALengthBeyondTheBytesOrTheLimit) {
  auto bytes = *PhotoAdjustmentSidecar::encode(SampleAdjustment());
  // The first field's length (after the magic and the version) claims far more than there is.
  bytes[6] = 0xFF;
  bytes[7] = 0xFF;
  bytes[8] = 0xFF;
  bytes[9] = 0x7F;
  EXPECT_FALSE(PhotoAdjustmentSidecar::decode(bytes).has_value());
  PhotoAdjustmentData large = SampleAdjustment();
  large.formatIdentifier.assign(PhotoAdjustmentSidecar::kMaximumTextBytes + 1, 'x');
  EXPECT_FALSE(PhotoAdjustmentSidecar::encode(large).has_value());
}

TEST(PhotoAdjustmentSidecarTest, RefusesOtherFiles) {
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_FALSE(PhotoAdjustmentSidecar::decode(png).has_value());
  EXPECT_FALSE(PhotoAdjustmentSidecar::decode(nullptr, 0).has_value());
}

TEST(PhotoFileTypeTest, KnowsStillsMoviesAndRawByExtension) {
  EXPECT_EQ(photoFileType("/a/IMG_1.HEIC"), PhotoFileType::Still);
  EXPECT_EQ(photoFileType("/a/b.jpeg"), PhotoFileType::Still);
  EXPECT_EQ(photoFileType("/a/b.Tif"), PhotoFileType::Still);
  EXPECT_EQ(photoFileType("/a/raw.NEF"), PhotoFileType::Still);
  EXPECT_EQ(photoFileType("/a/raw.dng"), PhotoFileType::Still);
  EXPECT_EQ(photoFileType("/a/IMG_1.MOV"), PhotoFileType::Movie);
  EXPECT_EQ(photoFileType("/a/clip.m4v"), PhotoFileType::Movie);
  EXPECT_EQ(photoFileType("/a/notes.txt"), PhotoFileType::None);
  EXPECT_EQ(photoFileType("/a/b.jpg.adjustments"), PhotoFileType::None);
  EXPECT_EQ(photoFileType("/a/.hidden.jpg"), PhotoFileType::None);
  EXPECT_EQ(photoFileType("/a.jpg/noextension"), PhotoFileType::None);
}

}  // namespace
}  // namespace photos
