#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/media/LivePhoto.h"
#include "app/media/testsupport/LivePhotoFixtures.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/shell/PictureFileOpener.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace picture_file_opener_live_photo_testing {
namespace {

using namespace dabwork::testing;

class PictureFileOpenerLivePhotoTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
  }
  std::string file(const std::string& name) const { return m_folder.filePath(QString::fromStdString(name)).toStdString(); }
  static OpenedPicture Read(const std::string& path) { return PictureFileOpener::readPicture(QString::fromStdString(path)); }

private:
  QTemporaryDir m_folder;
};

TEST_F(PictureFileOpenerLivePhotoTest, AStillWithItsMovieBesideItCarriesTheLivePhoto) {
  ASSERT_TRUE(WriteLivePhotoStill(file("IMG_1.JPG"), 32, 24, QColor(200, 40, 40), "ID-1"));
  ASSERT_TRUE(WriteLivePhotoMovie(file("IMG_1.MOV"), 32, 24, 3, "ID-1"));
  const OpenedPicture picture = Read(file("IMG_1.JPG"));
  ASSERT_TRUE(picture.ok());
  const LivePhotoPtr livePhoto = LivePhoto::associatedLivePhoto(*picture.image);
  ASSERT_NE(livePhoto, nullptr);
  EXPECT_EQ(livePhoto->videoPath(), file("IMG_1.MOV"));
  EXPECT_EQ(picture.image->size(), tk::Size(32, 24));
}

TEST_F(PictureFileOpenerLivePhotoTest, AStillWithoutAMatchingMovieIsAPlainPicture) {
  ASSERT_TRUE(WriteLivePhotoStill(file("IMG_2.JPG"), 32, 24, QColor(200, 40, 40), "ID-2"));
  ASSERT_TRUE(WriteLivePhotoMovie(file("IMG_2.MOV"), 32, 24, 3, "ID-OTHER"));
  const OpenedPicture picture = Read(file("IMG_2.JPG"));
  ASSERT_TRUE(picture.ok());
  EXPECT_FALSE(LivePhoto::hasAssociatedLivePhoto(*picture.image));
}

TEST_F(PictureFileOpenerLivePhotoTest, AMotionPhotoCarriesItsLivePhotoAndOneWithoutItsMovieOpensAsAStill) {
  ASSERT_TRUE(WriteMotionPhoto(file("PXL_3.jpg"), 32, 24, QColor(20, 160, 60), 4, MotionPhotoForm::MicroVideo));
  OpenedPicture picture = Read(file("PXL_3.jpg"));
  ASSERT_TRUE(picture.ok());
  ASSERT_TRUE(LivePhoto::hasAssociatedLivePhoto(*picture.image));
  EXPECT_EQ(Probe(LivePhoto::associatedLivePhoto(*picture.image)->videoPath(), "v:0", "width,height"), "32,24");

  // The description says more than the file holds: the picture still opens, without a Live Photo.
  std::vector<std::uint8_t> bytes = ReadBytes(file("PXL_3.jpg"));
  const std::vector<std::uint8_t> picturePart(bytes.begin(), bytes.end() - 400);
  ASSERT_TRUE(WriteBytes(file("PXL_4.jpg"), picturePart));
  picture = Read(file("PXL_4.jpg"));
  ASSERT_TRUE(picture.ok());
  EXPECT_FALSE(LivePhoto::hasAssociatedLivePhoto(*picture.image));
}

}  // namespace
}  // namespace picture_file_opener_live_photo_testing
