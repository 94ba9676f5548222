#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <string>

#include "app/adjustments/AdjustmentCanvasFactory.h"
#include "app/adjustments/ThumbnailCache.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

// The thumbnail cache as the items' factories read it: names, the folder, and reading back.

namespace {

class ThumbnailCacheTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    QDir(ThumbnailCache::directory()).removeRecursively();
  }
  void TearDown() override {
    QDir(ThumbnailCache::directory()).removeRecursively();
    tk::testing::ToolkitTest::TearDown();
  }

  // Writes a flat picture of the colour as the cached thumbnail of the item name.
  static void Cache(const std::string& name, const QColor& colour) {
    ASSERT_TRUE(QDir().mkpath(ThumbnailCache::directory()));
    QImage image(6, 6, QImage::Format_RGBA8888);
    image.fill(colour);
    ASSERT_TRUE(image.save(ThumbnailCache::path(ThumbnailCache::nameForString(name)), "PNG"));
  }

  static bool IsMissing(const tk::ImagePtr& image) {
    return image != nullptr && image->pixels().size() == QSize(1, 1) &&
           image->pixels().pixelColor(0, 0) == QColor(255, 0, 0);
  }
};

TEST_F(ThumbnailCacheTest, NamesCapitaliseEveryWordJoinBlanksAndDropDashes) {
  struct sCase {
    std::string name;
    bool small;
    std::string expected;
  };
  const sCase cases[] = {
      {"Oil-paint thick", false, "thumbnailOilpaint_Thick"},
      {"S3A", false, "thumbnailS3a"},
      {"Canvas Linen", false, "thumbnailCanvas_Linen"},
      {"Auto", true, "thumbnailSmallAuto"},
      {"", false, "thumbnail"},
  };
  for (const sCase& c : cases) EXPECT_EQ(ThumbnailCache::nameForString(c.name, c.small), c.expected) << c.name;
}

TEST_F(ThumbnailCacheTest, ThumbnailsAreFilesOfTheUsersCacheFolder) {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  EXPECT_FALSE(cache.startsWith(QDir::homePath() + "/.cache")) << "tests never touch the user's own cache";
  EXPECT_EQ(ThumbnailCache::directory(), cache + "/thumbnails");
  EXPECT_EQ(ThumbnailCache::path("thumbnailO1"), cache + "/thumbnails/thumbnailO1.png");
}

TEST_F(ThumbnailCacheTest, AMissingOrDamagedThumbnailReadsAsARedPixel) {
  EXPECT_TRUE(IsMissing(ThumbnailCache::missingImage()));
  EXPECT_TRUE(IsMissing(ThumbnailCache::imageForString("O1")));
  Cache("O1", Qt::blue);
  EXPECT_EQ(ThumbnailCache::imageForString("O1")->pixels().pixelColor(2, 2), QColor(Qt::blue));
  QFile file(ThumbnailCache::path(ThumbnailCache::nameForString("O1")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  EXPECT_TRUE(IsMissing(ThumbnailCache::imageForString("O1")));
}

TEST_F(ThumbnailCacheTest, ACanvasItemReadsTheThumbnailKeptUnderItsOwnKey) {
  // "None" is a style and a canvas: the canvas's picture is kept apart from the style's.
  Cache("None", Qt::green);
  EXPECT_TRUE(IsMissing(AdjustmentCanvasFactory::imageForCanvas("None")));
  Cache(AdjustmentCanvasFactory::thumbnailKeyForCanvas("None"), Qt::blue);
  EXPECT_EQ(AdjustmentCanvasFactory::imageForCanvas("None")->pixels().pixelColor(2, 2), QColor(Qt::blue));
  EXPECT_EQ(ThumbnailCache::imageForString("None")->pixels().pixelColor(2, 2), QColor(Qt::green));
}

}  // namespace
