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
#include "resources/generator/IconDrawing.h"

namespace QV::Resources {
namespace {

using QV::Foundation::CLogCapture;

// The share of the image's pixels with any coverage, and whether the outermost ring of pixels is clear.
struct sCoverage {
  double inked = 0.0;
  bool clearBorder = true;
};

sCoverage Coverage(const QImage& image) {
  sCoverage coverage;
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) == 0) continue;
      ++inked;
      // A template: black ink only, coverage in alpha.
      EXPECT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0) << "at " << x << ", " << y;
      if (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1) coverage.clearBorder = false;
    }
  coverage.inked = double(inked) / double(image.width() * image.height());
  return coverage;
}

TEST(IconDrawingTest, TheIconsAreTheFilesTheBuildExpects) {
  std::vector<std::string> expected;
  std::stringstream list(DABWORK_ICON_FILES);
  for (std::string name; std::getline(list, name, ',');) expected.push_back(name);
  std::vector<std::string> files;
  for (const std::string& name : IconNames()) files.push_back(IconFileName(name));
  std::sort(expected.begin(), expected.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, expected);
}

TEST(IconDrawingTest, GlyphsAreInkedTemplatesInsideTheirSquareAndTheCropFrameIsWhite) {
  for (const std::string& name : IconNames()) {
    SCOPED_TRACE(name);
    const QImage icon = DrawIcon(name, 2);
    ASSERT_FALSE(icon.isNull());
    EXPECT_DOUBLE_EQ(icon.devicePixelRatio(), 2.0);
    if (name == "barButtonClear") {
      const sCoverage coverage = Coverage(icon);
      EXPECT_EQ(icon.size(), QSize(26, 60));
      EXPECT_EQ(coverage.inked, 0.0);
      continue;
    }
    if (name == "cropResize") {
      // White, not a template; its corners (23 points) hold the brackets and the middle only the thin line.
      EXPECT_EQ(icon.size(), QSize(96, 96));
      EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 255);
      EXPECT_EQ(QColor(icon.pixel(1, 1)), QColor(Qt::white));
      EXPECT_EQ(qAlpha(icon.pixel(48, 48)), 0);
      EXPECT_EQ(qAlpha(icon.pixel(48, 4)), 255);
      continue;
    }
    if (name == "cameraConfirm") {
      // White, not a template: a tick through the middle of a 44-point square, clear at the edges.
      EXPECT_EQ(icon.size(), QSize(88, 88));
      EXPECT_EQ(QColor(icon.pixel(38, 60)), QColor(Qt::white)) << "the tick's corner";
      EXPECT_EQ(qAlpha(icon.pixel(44, 20)), 0);
      for (int i = 0; i < 88; ++i) {
        EXPECT_EQ(qAlpha(icon.pixel(i, 0)) | qAlpha(icon.pixel(0, i)) | qAlpha(icon.pixel(i, 87)) | qAlpha(icon.pixel(87, i)), 0);
      }
      continue;
    }
    if (name == "detail" || name == "detailDismiss" || name == "videoPlay") {
      // White, not templates, drawn on the button's square: the style list's detail switch (a 44-point disc
      // with 8 points around it) and the play button over a movie (70 points). Each keeps clear of its edges
      // and has its mark where the button expects it.
      const int side = name == "videoPlay" ? 140 : 120;
      EXPECT_EQ(icon.size(), QSize(side, side));
      for (int i = 0; i < side; ++i)
        EXPECT_EQ(qAlpha(icon.pixel(i, 0)) | qAlpha(icon.pixel(0, i)) | qAlpha(icon.pixel(i, side - 1)) |
                      qAlpha(icon.pixel(side - 1, i)),
                  0);
      if (name == "detail") {
        EXPECT_EQ(QColor(icon.pixel(37, 66)), QColor(Qt::white)) << "the largest dot, on the left";
        EXPECT_EQ(qAlpha(icon.pixel(60, 60)), 0) << "the arc's middle is open";
      } else if (name == "detailDismiss") {
        EXPECT_EQ(QColor(icon.pixel(60, 60)), QColor(Qt::white)) << "the bar's middle";
        EXPECT_EQ(qAlpha(icon.pixel(60, 50)), 0) << "above the bar";
      } else {
        EXPECT_EQ(QColor(icon.pixel(70, 70)), QColor(Qt::white)) << "the triangle round its centroid";
        EXPECT_EQ(qAlpha(icon.pixel(50, 50)), 0) << "above the triangle's back";
      }
      continue;
    }
    if (name == "videoPreview") {
      // White, not a template: a 15 × 8 point movie camera, its body on the left and its hood on the right.
      EXPECT_EQ(icon.size(), QSize(30, 16));
      EXPECT_EQ(QColor(icon.pixel(10, 8)), QColor(Qt::white)) << "the body";
      EXPECT_EQ(QColor(icon.pixel(27, 8)), QColor(Qt::white)) << "the hood";
      EXPECT_EQ(qAlpha(icon.pixel(20, 8)), 0) << "between body and hood";
      EXPECT_EQ(qAlpha(icon.pixel(24, 1)), 0) << "above the hood's narrow end";
      continue;
    }
    if (name.rfind("share", 0) == 0) {
      // White, not a template: a glyph in the middle of a 64-point square, for the share screen's round
      // buttons; visible, not a blot, clear at the edges.
      EXPECT_EQ(icon.size(), QSize(128, 128));
      int inked = 0;
      for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
          const QRgb pixel = icon.pixel(x, y);
          if (qAlpha(pixel) == 0) continue;
          ++inked;
          EXPECT_EQ(qRed(pixel) & qGreen(pixel) & qBlue(pixel), qAlpha(pixel)) << "white at " << x << ", " << y;
          EXPECT_TRUE(x > 16 && y > 16 && x < 112 && y < 112) << "inside the middle at " << x << ", " << y;
        }
      EXPECT_GT(inked, 128 * 128 / 50);
      EXPECT_LT(inked, 128 * 128 / 4);
      continue;
    }
    if (name == "introNewsButton") {
      // White, not a template: a newspaper in the middle of a 44-point square, clear at the edges.
      EXPECT_EQ(icon.size(), QSize(88, 88));
      int inked = 0;
      for (int y = 0; y < 88; ++y)
        for (int x = 0; x < 88; ++x) {
          const QRgb pixel = icon.pixel(x, y);
          if (qAlpha(pixel) == 0) continue;
          ++inked;
          EXPECT_EQ(qRed(pixel) & qGreen(pixel) & qBlue(pixel), qAlpha(pixel)) << "white at " << x << ", " << y;
          EXPECT_TRUE(x > 16 && y > 16 && x < 72 && y < 72) << "inside the middle at " << x << ", " << y;
        }
      EXPECT_EQ(qAlpha(icon.pixel(38, 40)), 255) << "the newspaper's picture";
      EXPECT_GT(inked, 88 * 88 / 30);
      continue;
    }
    if (name == "downArrowIndicator") {
      // A 12-point template chevron: the point below the middle, clear above it.
      const sCoverage chevron = Coverage(icon);
      EXPECT_EQ(icon.size(), QSize(24, 24));
      EXPECT_GT(qAlpha(icon.pixel(12, 15)), 128) << "the point";
      EXPECT_EQ(qAlpha(icon.pixel(12, 8)), 0) << "above the point";
      EXPECT_TRUE(chevron.clearBorder);
      continue;
    }
    const sCoverage coverage = Coverage(icon);
    if (name == "adjustBrightness") {
      // A sun of 20 points: a solid disc in the middle, rays around it with gaps between them.
      EXPECT_EQ(icon.size(), QSize(40, 40));
      EXPECT_EQ(qAlpha(icon.pixel(20, 20)), 255);
      EXPECT_EQ(qAlpha(icon.pixel(20, 30)), 0) << "between the disc and the rays";
      EXPECT_GT(qAlpha(icon.pixel(20, 35)), 128) << "the lower ray";
      EXPECT_GT(coverage.inked, 0.1);
      EXPECT_LT(coverage.inked, 0.5);
      EXPECT_TRUE(coverage.clearBorder);
      continue;
    }
    if (name == "importMediaArrow") {
      // A 32-point arrow coming down into an open tray: the shaft, the head, a gap, the tray's floor.
      EXPECT_EQ(icon.size(), QSize(64, 64));
      EXPECT_EQ(qAlpha(icon.pixel(32, 16)), 255) << "the shaft";
      EXPECT_EQ(qAlpha(icon.pixel(32, 40)), 255) << "the head";
      EXPECT_EQ(qAlpha(icon.pixel(32, 49)), 0) << "between the head and the tray";
      EXPECT_EQ(qAlpha(icon.pixel(32, 54)), 255) << "the tray's floor";
      EXPECT_EQ(qAlpha(icon.pixel(10, 46)), 255) << "the tray's left side";
      EXPECT_EQ(qAlpha(icon.pixel(10, 20)), 0) << "above the tray's side";
      EXPECT_TRUE(coverage.clearBorder);
      continue;
    }
    if (name == "pan") {
      // A 44-point cross of four arrows: inked along the arms to their heads, clear in the corners.
      EXPECT_EQ(icon.size(), QSize(88, 88));
      EXPECT_EQ(qAlpha(icon.pixel(44, 44)), 255) << "the crossing";
      EXPECT_EQ(qAlpha(icon.pixel(44, 20)), 255) << "the upper arrow's head";
      EXPECT_EQ(qAlpha(icon.pixel(68, 44)), 255) << "the right arrow's head";
      EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 0) << "a corner between the arms";
      EXPECT_TRUE(coverage.clearBorder);
      continue;
    }
    if (name == "homeCamera" || name == "homeAlbum") {
      // The home screen's 44-point glyphs: visible, not a blot, clear at the edges.
      EXPECT_EQ(icon.size(), QSize(88, 88));
      EXPECT_GT(coverage.inked, 0.05);
      EXPECT_LT(coverage.inked, 0.5);
      EXPECT_TRUE(coverage.clearBorder);
      continue;
    }
    if (name == "backButtonAlt") {
      EXPECT_EQ(icon.size(), QSize(44, 60));
      EXPECT_GT(coverage.inked, 0.5);
      continue;
    }
    EXPECT_EQ(icon.size(), QSize(44, 44));
    // Visible, not a blot, and nothing cut at the edges.
    EXPECT_GT(coverage.inked, 0.04);
    EXPECT_LT(coverage.inked, 0.6);
    EXPECT_TRUE(coverage.clearBorder);
  }
}

TEST(IconDrawingTest, MirroredGlyphsAreMirrorImagesAndDetailLevelsHaveMoreDotsEachLevel) {
  const QImage back = DrawIcon("arrow.uturn.backward.circle", 2);
  const QImage forward = DrawIcon("arrow.uturn.forward.circle", 2);
  // Mirror images up to the rasteriser's sampling of edges: the mean coverage difference stays small while
  // the unmirrored pair differs clearly.
  auto meanDifference = [](const QImage& a, const QImage& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) sum += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
    return sum / (a.width() * a.height());
  };
  EXPECT_LT(meanDifference(back.mirrored(true, false), forward), 1.0);
  EXPECT_GT(meanDifference(back, forward), 10.0);
  // Level n: n + 1 dots a row, each row across the field (the first row's centres at 2 + pitch / 2 points).
  for (int level = 1; level <= 5; ++level) {
    const QImage dots = DrawIcon("detailLevel" + std::to_string(level), 2);
    const int y = int((2.0 + 0.5 * 18.0 / (level + 1)) * 2.0);
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < dots.width(); ++x) {
      const bool inked = qAlpha(dots.pixel(x, y)) > 128;
      if (inked && !inside) ++runs;
      inside = inked;
    }
    EXPECT_EQ(runs, level + 1) << "level " << level;
  }
}

// Each of the symbols is one of the glyphs (22 points square), and no two are alike.
void ExpectDistinctGlyphs(const std::vector<std::string>& symbols) {
  std::vector<QImage> drawn;
  for (const std::string& name : symbols) {
    SCOPED_TRACE(name);
    EXPECT_NE(std::find(IconNames().begin(), IconNames().end(), name), IconNames().end());
    drawn.push_back(DrawIcon(name, 2));
    ASSERT_EQ(drawn.back().size(), QSize(44, 44));
  }
  for (std::size_t a = 0; a < drawn.size(); ++a)
    for (std::size_t b = a + 1; b < drawn.size(); ++b) EXPECT_NE(drawn[a], drawn[b]) << symbols[a] << " and " << symbols[b];
}

TEST(IconDrawingTest, TheGalleryMenusSymbolsAreDistinctGlyphs) {
  // Copy, share, favourite, unfavourite and delete.
  ExpectDistinctGlyphs({"doc.on.doc", "square.and.arrow.up", "heart", "heart.slash", "trash"});
  // The heart is its own mirror image; its hollow middle is clear.
  const QImage heart = DrawIcon("heart", 2);
  int mirrored = 0;
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 44; ++x) mirrored += std::abs(qAlpha(heart.pixel(x, y)) - qAlpha(heart.pixel(43 - x, y)));
  EXPECT_LT(double(mirrored) / (44 * 44), 1.0);
  EXPECT_EQ(qAlpha(heart.pixel(22, 22)), 0);
  // The slash crosses the heart's middle, and the outline is cut back beside it.
  const QImage slashed = DrawIcon("heart.slash", 2);
  EXPECT_EQ(qAlpha(slashed.pixel(22, 23)), 255);
  EXPECT_EQ(qAlpha(slashed.pixel(8, 6)), 255) << "the slash's upper end";
  // The back sheet of the copy glyph shows above the front one; the bin is open between its ribs.
  const QImage sheets = DrawIcon("doc.on.doc", 2);
  EXPECT_EQ(qAlpha(sheets.pixel(26, 5)), 255) << "the back sheet's top edge";
  EXPECT_EQ(qAlpha(sheets.pixel(15, 26)), 0) << "inside the front sheet";
  const QImage bin = DrawIcon("trash", 2);
  EXPECT_EQ(qAlpha(bin.pixel(22, 11)), 255) << "the lid";
  EXPECT_EQ(qAlpha(bin.pixel(22, 24)), 0) << "between the ribs";
}

// The smallest rectangle holding every pixel inked more than half.
QRect InkedBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 128) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

TEST(IconDrawingTest, TheCameraToolbarsGlyphsShowTheirStates) {
  ExpectDistinctGlyphs({"cameraDismiss", "cameraFlashOn", "cameraFlashOff", "cameraFlashAuto", "cameraGrid",
                        "cameraAspectRatio1x1", "cameraAspectRatio4x3", "cameraFlip"});
  // The flash on is a solid bolt; off is its outline, hollow, struck through and cut back beside the stroke.
  const QImage on = DrawIcon("cameraFlashOn", 2), off = DrawIcon("cameraFlashOff", 2);
  EXPECT_EQ(qAlpha(on.pixel(22, 22)), 255) << "inside the bolt";
  EXPECT_EQ(qAlpha(off.pixel(26, 21)), 0) << "inside the hollow bolt";
  EXPECT_EQ(qAlpha(off.pixel(8, 7)), 255) << "the slash's upper end";
  // Automatic: a smaller bolt on the left, the A at the lower right.
  const QImage automatic = DrawIcon("cameraFlashAuto", 2);
  EXPECT_EQ(qAlpha(automatic.pixel(33, 24)), 255) << "the A's peak";
  EXPECT_LT(InkedBounds(automatic).top(), 8);
  // The grid's lines cut the frame in thirds: inked on the lines, clear between them.
  const QImage grid = DrawIcon("cameraGrid", 2);
  EXPECT_EQ(qAlpha(grid.pixel(16, 22)), 255) << "the first third";
  EXPECT_EQ(qAlpha(grid.pixel(22, 16)), 255) << "the upper third";
  EXPECT_EQ(qAlpha(grid.pixel(12, 12)), 0) << "inside the first cell";
  // The frames have the aspect they stand for.
  const QRect square = InkedBounds(DrawIcon("cameraAspectRatio1x1", 2));
  const QRect picture = InkedBounds(DrawIcon("cameraAspectRatio4x3", 2));
  EXPECT_EQ(square.width(), square.height());
  EXPECT_NEAR(double(picture.width()) / picture.height(), 4.0 / 3.0, 0.08);
  // Leaving: a cross, inked at its crossing and clear between its arms.
  const QImage dismiss = DrawIcon("cameraDismiss", 2);
  EXPECT_EQ(qAlpha(dismiss.pixel(22, 22)), 255);
  EXPECT_EQ(qAlpha(dismiss.pixel(22, 12)), 0);
  // The switch: the camera's body with the turning arrows inside it, its middle clear.
  const QImage flip = DrawIcon("cameraFlip", 2);
  EXPECT_EQ(qAlpha(flip.pixel(22, 25)), 0) << "the lens's middle";
  EXPECT_GT(qAlpha(flip.pixel(22, 18)), 128) << "the upper arrow";
  EXPECT_GT(qAlpha(flip.pixel(22, 32)), 128) << "the lower arrow";
}

TEST(IconDrawingTest, UnknownNamesAndScalesAreRefused) {
  CLogCapture log;
  EXPECT_TRUE(DrawIcon("no.such.icon", 2).isNull());
  EXPECT_TRUE(DrawIcon("plus", 0).isNull());
  EXPECT_TRUE(DrawIcon("plus", 5).isNull());
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(IconDrawingTest, WritesEveryIconAsAPngTheReaderFindsAgain) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string target = (folder.path() + QStringLiteral("/icons")).toStdString();
  ASSERT_TRUE(WriteIcons(target));
  for (const std::string& name : IconNames()) {
    SCOPED_TRACE(name);
    const QImage read(QString::fromStdString(target + "/" + IconFileName(name)));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), DrawIcon(name, 2).convertToFormat(QImage::Format_ARGB32));
  }
  // A folder that cannot be made is reported.
  CLogCapture log;
  EXPECT_FALSE(WriteIcons("/proc/no-such-folder/icons"));
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace QV::Resources
