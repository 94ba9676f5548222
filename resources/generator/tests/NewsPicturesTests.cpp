#include <gtest/gtest.h>

#include <QImage>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "resources/generator/NewsPictures.h"

namespace QV::Resources {
namespace news_pictures_testing {
namespace {

using QV::Foundation::CLogCapture;

TEST(NewsPicturesTest, ThePicturesAreTheFilesTheBuildExpects) {
  std::vector<std::string> expected;
  std::stringstream list(DABWORK_NEWS_PICTURE_FILES);
  for (std::string name; std::getline(list, name, ',');) expected.push_back(name);
  std::vector<std::string> files = NewsPictureFileNames();
  std::sort(expected.begin(), expected.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, expected);
}

// How much the picture varies inside a band of rows: the spread of its grey levels.
int GreySpread(const QImage& image, int top, int bottom) {
  int low = 255, high = 0;
  for (int y = top; y < bottom; y += 3)
    for (int x = 0; x < image.width(); x += 3) {
      const int grey = qGray(image.pixel(x, y));
      low = std::min(low, grey);
      high = std::max(high, grey);
    }
  return high - low;
}

TEST(NewsPicturesTest, EachPictureIsUprightThreeByFourWithItsSubjectInTheCardsBand) {
  for (const std::string& name : NewsPictureFileNames()) {
    SCOPED_TRACE(name);
    const QImage picture = DrawNewsPicture(name);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(kNewsPictureWidth, kNewsPictureHeight));
    EXPECT_FALSE(picture.hasAlphaChannel());
    // The band a collapsed card shows (a tenth to six tenths of the height) is drawn on, not empty.
    EXPECT_GT(GreySpread(picture, kNewsPictureHeight / 10, kNewsPictureHeight * 6 / 10), 120);
    EXPECT_EQ(picture, DrawNewsPicture(name)) << "the same picture on every build";
  }
  EXPECT_NE(DrawNewsPicture("newsOrvenne.jpg"), DrawNewsPicture("newsScrivelle.jpg"));
}

TEST(NewsPicturesTest, TheFilesAreJpegPicturesReadBackAtTheirSize) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath("icons").toStdString();
  ASSERT_TRUE(WriteNewsPictures(path));
  for (const std::string& name : NewsPictureFileNames()) {
    SCOPED_TRACE(name);
    const QString file = QString::fromStdString(path + "/" + name);
    QImage read;
    ASSERT_TRUE(read.load(file, "JPG"));
    EXPECT_EQ(read.size(), QSize(kNewsPictureWidth, kNewsPictureHeight));
  }
}

TEST(NewsPicturesTest, AnUnknownNameOrAFolderThatCannotBeMadeIsRefusedWithALine) {
  {
    CLogCapture log;
    EXPECT_TRUE(DrawNewsPicture("newsNothing.jpg").isNull());
    EXPECT_EQ(log.Count("newsNothing.jpg"), 1);
  }
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile blocker(folder.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  CLogCapture log;
  EXPECT_FALSE(WriteNewsPictures(folder.filePath("file/inside").toStdString()));
}

}  // namespace
}  // namespace news_pictures_testing
}  // namespace QV::Resources
