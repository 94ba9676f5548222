#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "resources/generator/CanvasPreviewPictures.h"

namespace QV::Resources {
namespace canvas_preview_pictures_testing {
namespace {

using QV::Foundation::CLogCapture;

int Pixels(double points) { return int(points * 2.0); }

// The largest difference of any channel between two pixels.
int Difference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                   std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(CanvasPreviewPicturesTest, ThePicturesAreTheFilesTheBuildExpects) {
  std::vector<std::string> expected;
  std::stringstream list(DABWORK_PICTURE_FILES);
  for (std::string name; std::getline(list, name, ',');) expected.push_back(name);
  std::vector<std::string> files;
  for (const std::string& name : CanvasPreviewPictureNames()) files.push_back(CanvasPreviewPictureFileName(name));
  std::sort(expected.begin(), expected.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, expected);
  EXPECT_EQ(CanvasPreviewEdgeStems().size(), 13u);
  EXPECT_EQ(CanvasPreviewEdgeStems().front(), "canvasPreviewBlackFrame");
  EXPECT_EQ(CanvasPreviewEdgeStems().back(), "canvasPreviewPoster");
}

TEST(CanvasPreviewPicturesTest, EdgesSpanTheSquareAndHaveTheBorderDepth) {
  for (const std::string& stem : CanvasPreviewEdgeStems()) {
    SCOPED_TRACE(stem);
    const QImage top = DrawCanvasPreviewPicture(stem + "Top");
    const QImage left = DrawCanvasPreviewPicture(stem + "Left");
    ASSERT_FALSE(top.isNull());
    ASSERT_FALSE(left.isNull());
    EXPECT_DOUBLE_EQ(top.devicePixelRatio(), 2.0);
    EXPECT_EQ(top.size(), QSize(Pixels(kEdgeSquareSide), Pixels(kEdgeBorder)));
    EXPECT_EQ(left.size(), QSize(Pixels(kEdgeBorder), Pixels(kEdgeSquareSide)));
    EXPECT_EQ(DrawCanvasPreviewPicture(stem + "Bottom").size(), top.size());
    EXPECT_EQ(DrawCanvasPreviewPicture(stem + "Right").size(), left.size());
    // Nothing reaches the outer edge, so a side never ends in a line on the wall.
    for (int x = 0; x < top.width(); x += 7) EXPECT_EQ(qAlpha(top.pixel(x, 0)), 0) << "at " << x;
    // Next to the painting the edge is solid: the painting never shows the wall beside it.
    const int middle = Pixels(kEdgeCap + kEdgeTile / 2.0);
    EXPECT_EQ(qAlpha(top.pixel(middle, top.height() - 1)), 255);
    EXPECT_EQ(qAlpha(left.pixel(left.width() - 1, middle)), 255);
  }
}

TEST(CanvasPreviewPicturesTest, TheMiddleOfEverySideRepeatsOverTheTile) {
  // Columns one tile apart match, so the repeated middle has no seam.
  for (const std::string& stem : CanvasPreviewEdgeStems()) {
    SCOPED_TRACE(stem);
    const QImage bottom = DrawCanvasPreviewPicture(stem + "Bottom");
    const int start = Pixels(kEdgeCap), tile = Pixels(kEdgeTile);
    int worst = 0;
    for (int y = 0; y < bottom.height(); ++y)
      for (int x = start; x < start + 8; ++x) worst = std::max(worst, Difference(bottom.pixel(x, y), bottom.pixel(x + tile, y)));
    EXPECT_LE(worst, 12);
  }
}

TEST(CanvasPreviewPicturesTest, FramesAreWiderThanWrapsAndMatsWiderStill) {
  // How far the solid part reaches out from the painting along the middle of the top side.
  auto solidDepth = [](const std::string& stem) {
    const QImage top = DrawCanvasPreviewPicture(stem + "Top");
    const int x = Pixels(kEdgeCap + 10.0);
    int y = top.height() - 1;
    while (y > 0 && qAlpha(top.pixel(x, y)) == 255) --y;
    return (top.height() - 1 - y) / 2.0;
  };
  const double wrap = solidDepth("canvasPreviewBlackCanvas");
  const double deepWrap = solidDepth("canvasPreviewBlackCanvas15");
  const double frame = solidDepth("canvasPreviewPrintBlackFrame");
  const double matte = solidDepth("canvasPreviewPrintBlackFrameMatte");
  EXPECT_GT(deepWrap, wrap);
  EXPECT_GT(frame, deepWrap);
  EXPECT_GT(matte, frame + 40.0);
  EXPECT_LT(matte, kEdgeBorder);
}

TEST(CanvasPreviewPicturesTest, TheSideCornersCarryTheFrameButNotTheShadow) {
  // In the corner square the top picture has shadow on the wall beyond the frame, the left one none.
  const std::string stem = "canvasPreviewPrintBlackFrame";
  const QImage top = DrawCanvasPreviewPicture(stem + "Top");
  const QImage left = DrawCanvasPreviewPicture(stem + "Left");
  const int inside = Pixels(kEdgeBorder) - 4;  // on the moulding, near the painting's corner
  EXPECT_EQ(top.pixel(inside, inside), left.pixel(inside, inside));
  const int onWall = Pixels(kEdgeBorder - 22.0 - 6.0);
  EXPECT_GT(qAlpha(top.pixel(onWall + 40, onWall)), 0);
  EXPECT_EQ(qAlpha(left.pixel(onWall + 40 > left.width() - 1 ? left.width() - 1 : onWall, onWall)), 0);
}

TEST(CanvasPreviewPicturesTest, TheWallIsOpaqueAndRepeatsWithoutASeam) {
  const QImage wall = DrawCanvasPreviewPicture("canvasPreviewBackground");
  ASSERT_EQ(wall.size(), QSize(512, 512));
  int worst = 0;
  for (int i = 0; i < wall.height(); ++i) {
    EXPECT_EQ(qAlpha(wall.pixel(0, i)), 255);
    worst = std::max(worst, Difference(wall.pixel(0, i), wall.pixel(wall.width() - 1, i)));
    worst = std::max(worst, Difference(wall.pixel(i, 0), wall.pixel(i, wall.height() - 1)));
  }
  EXPECT_LE(worst, 8);
  // A light wall, not white.
  const QColor middle = wall.pixelColor(256, 256);
  EXPECT_GT(middle.lightnessF(), 0.7);
  EXPECT_LT(middle.lightnessF(), 0.95);
}

TEST(CanvasPreviewPicturesTest, TheFigureStandsOnTheBottomEdgeAndTheShadowFadesDownwards) {
  const QImage figure = DrawCanvasPreviewPicture("canvasPreviewForeground");
  ASSERT_EQ(figure.size(), QSize(1120, 600));
  EXPECT_EQ(qAlpha(figure.pixel(300, 599)), 255) << "the figure reaches the bottom";
  EXPECT_EQ(qAlpha(figure.pixel(300, 2)), 0) << "and has air above its head";
  EXPECT_EQ(qAlpha(figure.pixel(1100, 300)), 0) << "the right of the picture stays clear";
  const QImage shadow = DrawCanvasPreviewPicture("canvasPreviewShadow");
  ASSERT_FALSE(shadow.isNull());
  EXPECT_GT(qAlpha(shadow.pixel(10, 0)), qAlpha(shadow.pixel(10, shadow.height() / 2)));
  EXPECT_LE(qAlpha(shadow.pixel(10, shadow.height() - 1)), 1);
  EXPECT_GT(qAlpha(shadow.pixel(0, 0)), qAlpha(shadow.pixel(shadow.width() / 2, 0)));
}

TEST(CanvasPreviewPicturesTest, AnUnknownNameDrawsNothingAndSaysSo) {
  CLogCapture capture;
  EXPECT_TRUE(DrawCanvasPreviewPicture("canvasPreviewNoSuchFrameTop").isNull());
  EXPECT_EQ(capture.Count("canvasPreviewNoSuchFrameTop"), 1);
}

TEST(CanvasPreviewPicturesTest, WritesEveryPictureIntoTheFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.path().toStdString() + "/pictures";
  ASSERT_TRUE(WriteCanvasPreviewPictures(path));
  for (const std::string& name : CanvasPreviewPictureNames()) {
    const QImage read(QString::fromStdString(path + "/" + CanvasPreviewPictureFileName(name)));
    EXPECT_FALSE(read.isNull()) << name;
  }
  const QImage written(QString::fromStdString(path + "/canvasPreviewPrintWoodFrameLeft@2x.png"));
  EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            DrawCanvasPreviewPicture("canvasPreviewPrintWoodFrameLeft").convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

}  // namespace
}  // namespace canvas_preview_pictures_testing
}  // namespace QV::Resources
