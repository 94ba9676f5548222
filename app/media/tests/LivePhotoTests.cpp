#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "app/media/LivePhoto.h"
#include "app/media/VideoAsset.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"

namespace live_photo_value_testing {
namespace {

class LivePhotoTest : public tk::testing::ToolkitTest {};

TEST_F(LivePhotoTest, KeepsItsTwoFilesAndIdentifier) {
  const LivePhotoPtr livePhoto = LivePhoto::make("/photos/IMG_1.JPG", "/photos/IMG_1.MOV", "A1B2");
  EXPECT_EQ(livePhoto->photoPath(), "/photos/IMG_1.JPG");
  EXPECT_EQ(livePhoto->videoPath(), "/photos/IMG_1.MOV");
  EXPECT_EQ(livePhoto->identifier(), "A1B2");
  EXPECT_TRUE(LivePhoto::make("/a.jpg", "/a.mp4")->identifier().empty());
}

TEST_F(LivePhotoTest, ResourceLocationsAreTwoAssociatedValues) {
  const LivePhotoPtr livePhoto = LivePhoto::make("/a.jpg", "/a.mov");
  EXPECT_FALSE(livePhoto->wasLoadedFromResourceURLs());
  EXPECT_TRUE(livePhoto->livePhotoResourcePhotoURL().empty());

  livePhoto->setLivePhotoResourcePhotoURL("/tmp/still.jpg");
  EXPECT_EQ(livePhoto->livePhotoResourcePhotoURL(), "/tmp/still.jpg");
  EXPECT_FALSE(livePhoto->wasLoadedFromResourceURLs());
  livePhoto->setLivePhotoResourceVideoURL("/tmp/movie.mov");
  EXPECT_EQ(livePhoto->livePhotoResourceVideoURL(), "/tmp/movie.mov");
  EXPECT_TRUE(livePhoto->wasLoadedFromResourceURLs());

  // Kept under the two keys, by address: a key of the same text is another key.
  EXPECT_TRUE(livePhoto->hasAssociatedValue(LivePhoto::kLivePhotoResourcePhotoURLKey));
  const std::string sameText = "kLivePhotoResourcePhotoURLKey";
  EXPECT_FALSE(livePhoto->hasAssociatedValue(sameText.c_str()));

  livePhoto->setLivePhotoResourcePhotoURL("");
  EXPECT_FALSE(livePhoto->wasLoadedFromResourceURLs());
  EXPECT_FALSE(livePhoto->hasAssociatedValue(LivePhoto::kLivePhotoResourcePhotoURLKey));
}

TEST_F(LivePhotoTest, APictureCarriesItAsItsAssociatedObject) {
  const tk::ImagePtr picture = tk::Image::make(QImage(4, 4, QImage::Format_RGBA8888));
  EXPECT_FALSE(LivePhoto::hasAssociatedLivePhoto(*picture));
  EXPECT_EQ(LivePhoto::associatedLivePhoto(*picture), nullptr);

  const LivePhotoPtr livePhoto = LivePhoto::make("/a.jpg", "/a.mov", "X");
  picture->setAssociatedValue(livePhoto);
  EXPECT_TRUE(LivePhoto::hasAssociatedLivePhoto(*picture));
  EXPECT_EQ(LivePhoto::associatedLivePhoto(*picture), livePhoto);
  // A Live Photo is not a movie asset, and something else is not a Live Photo.
  EXPECT_FALSE(VideoAsset::hasAssociatedVideoAsset(*picture));
  picture->setAssociatedValue(std::string("not a Live Photo"));
  EXPECT_FALSE(LivePhoto::hasAssociatedLivePhoto(*picture));
}

} // namespace
} // namespace live_photo_value_testing
