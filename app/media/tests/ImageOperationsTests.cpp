#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <vector>

#include "app/media/ImageUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace ImageOperationsTests {

using QV::Foundation::CColorSpaceName;
using QV::Foundation::CLogCapture;
using tk::ImageOrientation;
using tk::ImagePtr;
using Quality = ImageUtility::InterpolationQuality;

class ImageOperationsTest : public tk::testing::ToolkitTest {};

// Pixel i of a picture gets a colour of its own (opaque).
QRgb indexColor(int i) { return qRgb(10 + 40 * i, 250 - 40 * i, 7 * i); }

// The 3 × 2 picture whose pixels are numbered 0 1 2 / 3 4 5.
QImage numbered3x2() {
  QImage image(3, 2, QImage::Format_RGBA8888);
  for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, indexColor(i));
  return image;
}

// The numbers of an image's pixels, row by row (-1 for a colour that is none of them).
std::vector<std::vector<int>> numbers(const QImage& image) {
  std::vector<std::vector<int>> rows;
  for (int y = 0; y < image.height(); ++y) {
    rows.emplace_back();
    for (int x = 0; x < image.width(); ++x) {
      int found = -1;
      for (int i = 0; i < 6; ++i)
        if (image.pixel(x, y) == indexColor(i)) found = i;
      rows.back().push_back(found);
    }
  }
  return rows;
}

QImage filled(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
  image.fill(color);
  return image;
}

TEST_F(ImageOperationsTest, TheEightOrientationsReLayA3x2Picture) {
  struct Row {
    int orientation;
    std::vector<std::vector<int>> expected;
  };
  const Row rows[] = {
      {0, {{0, 1, 2}, {3, 4, 5}}},
      {1, {{5, 4, 3}, {2, 1, 0}}},          // half a turn
      {2, {{2, 5}, {1, 4}, {0, 3}}},        // a quarter counter-clockwise
      {3, {{3, 0}, {4, 1}, {5, 2}}},        // a quarter clockwise
      {4, {{2, 1, 0}, {5, 4, 3}}},          // mirrored left to right
      {5, {{3, 4, 5}, {0, 1, 2}}},          // mirrored top to bottom
      {6, {{5, 2}, {4, 1}, {3, 0}}},        // mirrored across the anti-diagonal
      {7, {{0, 3}, {1, 4}, {2, 5}}},        // transposed
  };
  const ImagePtr image = tk::Image::make(numbered3x2(), 2.0, ImageOrientation::Right);
  for (const Row& row : rows) {
    const ImagePtr turned = ImageUtility::rotate(image, row.orientation);
    ASSERT_TRUE(turned) << row.orientation;
    EXPECT_EQ(numbers(turned->pixels()), row.expected) << row.orientation;
    EXPECT_EQ(turned->scale(), 1.0);
    EXPECT_EQ(turned->orientation(), ImageOrientation::Up);
    EXPECT_EQ(turned->pixels().format(), QImage::Format_RGBA8888_Premultiplied);
  }
}

TEST_F(ImageOperationsTest, EveryWayOfTurningUprightShowsThePictureAsItsTagSays) {
  // The toolkit's own upright drawing is the reference: turning upright by orientation, normalising and
  // resizing to the upright size all agree with it, so left mirrored gives the transposition and right
  // mirrored the anti-diagonal mirror.
  for (int o = 0; o < 8; ++o) {
    const auto orientation = static_cast<ImageOrientation>(o);
    const ImagePtr image = tk::Image::make(numbered3x2(), 1.0, orientation);
    const auto upright = numbers(image->uprightPixels());
    EXPECT_EQ(numbers(ImageUtility::rotateFromOrientation(image, orientation)->pixels()), upright) << o;
    EXPECT_EQ(numbers(ImageUtility::normalize(image)->pixels()), upright) << o;
    EXPECT_EQ(numbers(ImageUtility::normalizeOrientation(image)->pixels()), upright) << o;
    for (Quality quality : {Quality::None, Quality::High}) {
      const ImagePtr resized = ImageUtility::resizedImage(image, image->size(), quality);
      EXPECT_EQ(numbers(resized->pixels()), upright) << o << " quality " << int(quality);
      const ImagePtr onePass = ImageUtility::highQualityResizedImage(image, image->size(), false);
      EXPECT_EQ(numbers(onePass->pixels()), upright) << o;
    }
  }
  EXPECT_EQ(numbers(ImageUtility::rotateFromOrientation(tk::Image::make(numbered3x2()), ImageOrientation::LeftMirrored)
                        ->pixels()),
            (std::vector<std::vector<int>>{{0, 3}, {1, 4}, {2, 5}}));
}

TEST_F(ImageOperationsTest, NormalizingARightTaggedPictureStandsItUp) {
  QImage stored(4, 3, QImage::Format_RGBA8888);
  stored.fill(Qt::white);
  stored.setPixel(0, 2, qRgb(255, 0, 0));  // the stored bottom-left pixel
  const ImagePtr image = tk::Image::make(stored, 1.0, ImageOrientation::Right);
  const ImagePtr up = ImageUtility::normalize(image);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->pixels().size(), QSize(3, 4));
  EXPECT_EQ(up->orientation(), ImageOrientation::Up);
  EXPECT_EQ(up->pixels().pixel(0, 0), qRgb(255, 0, 0));
  // An up picture is redrawn, not returned.
  const ImagePtr plain = tk::Image::make(stored);
  EXPECT_NE(ImageUtility::normalize(plain), plain);
  EXPECT_EQ(ImageUtility::normalizeOrientation(plain), plain);
}

TEST_F(ImageOperationsTest, RotateRefusesValuesOutsideTheEightAndDeviceOrientationsMapToTurns) {
  const ImagePtr image = tk::Image::make(numbered3x2());
  {
    CLogCapture log;
    EXPECT_EQ(ImageUtility::rotate(image, -1), nullptr);
    EXPECT_EQ(ImageUtility::rotate(image, 8), nullptr);
    EXPECT_EQ(ImageUtility::rotate(nullptr, 0), nullptr);
    EXPECT_EQ(log.Count("rotate"), 3);
  }
  struct Row {
    int device;
    int turn;  // -1: the image itself
  };
  for (const Row row : {Row{2, 1}, Row{3, 2}, Row{4, 3}, Row{1, -1}, Row{5, -1}, Row{0, -1}}) {
    const ImagePtr result = ImageUtility::rotateFromDeviceOrientation(image, row.device);
    if (row.turn < 0) {
      EXPECT_EQ(result, image) << row.device;
    } else {
      EXPECT_EQ(numbers(result->pixels()), numbers(ImageUtility::rotate(image, row.turn)->pixels())) << row.device;
    }
  }
}

TEST_F(ImageOperationsTest, OrientationTransformsPutTheStoredCornersWhereTheyAreSeen) {
  // Stored picture of w × h; drawn into W × H (the sides exchanged for the quarter turns).
  const double W = 30, H = 20;
  struct Row {
    ImageOrientation orientation;
    tk::Point storedTopLeft;  // where the stored origin is seen
  };
  const Row rows[] = {
      {ImageOrientation::Up, {0, 0}},          {ImageOrientation::Down, {W, H}},
      {ImageOrientation::Left, {0, H}},        {ImageOrientation::Right, {W, 0}},
      {ImageOrientation::UpMirrored, {W, 0}},  {ImageOrientation::DownMirrored, {0, H}},
      {ImageOrientation::LeftMirrored, {0, 0}}, {ImageOrientation::RightMirrored, {W, H}},
  };
  for (const Row& row : rows) {
    const tk::AffineTransform t = ImageUtility::transformForOrientation(row.orientation, {W, H});
    EXPECT_EQ(t.apply(tk::Point(0, 0)), row.storedTopLeft) << int(row.orientation);
    // The whole stored rectangle lands exactly on the bitmap.
    const bool turned = QV::Foundation::ImageOrientationSwapsSides(row.orientation);
    EXPECT_EQ(t.apply(tk::Rect(0, 0, turned ? H : W, turned ? W : H)), tk::Rect(0, 0, W, H)) << int(row.orientation);
  }
}

TEST_F(ImageOperationsTest, FittedSizes) {
  using tk::ContentMode;
  EXPECT_EQ(ImageUtility::resizedImageSizeForImageSize({4000, 3000}, ContentMode::ScaleAspectFit, {2560, 2560}),
            tk::Size(2560, 1920));
  EXPECT_EQ(ImageUtility::resizedImageSizeForImageSize({4000, 3000}, ContentMode::ScaleAspectFill, {2560, 2560}),
            tk::Size(3413, 2560));
  const ImagePtr image = tk::Image::make(filled(40, 30, Qt::white));
  EXPECT_EQ(ImageUtility::resizedImageWithContentMode(image, ContentMode::ScaleAspectFit, {8, 8}, Quality::High)
                ->pixels()
                .size(),
            QSize(8, 6));
  EXPECT_EQ(ImageUtility::highQualityResizedImageWithContentMode(image, ContentMode::ScaleAspectFill, {8, 8}, true)
                ->pixels()
                .size(),
            QSize(11, 8));
}

TEST_F(ImageOperationsTest, AFarReductionAveragesInLinearLightAndKeepsItsEdges) {
  // Sides that whole blocks do not divide: the last blocks are partial.
  QImage photo(403, 301, QImage::Format_RGBA8888);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      // Left of the middle: one-pixel stripes of black and white; right of it: white.
      photo.setPixel(x, y, x >= photo.width() / 2 || (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  const ImagePtr small = ImageUtility::resizedImage(tk::Image::make(photo), {20, 15}, Quality::High);
  ASSERT_NE(small, nullptr);
  ASSERT_EQ(small->pixels().size(), QSize(20, 15));
  for (int y = 0; y < 15; ++y) {
    SCOPED_TRACE(y);
    for (int x : {0, 4, 8}) EXPECT_NEAR(qGreen(small->pixels().pixel(x, y)), 188, 2) << x;
    for (int x : {11, 15, 19}) EXPECT_EQ(qGreen(small->pixels().pixel(x, y)), 255) << x;
  }
}

// A picture large enough to be converted in ranges of rows on several threads: every row of the result is
// converted, whether the reduction first averages whole blocks (far) or not (near), and the transparent
// bottom band stays transparent wherever the ranges meet.
TEST_F(ImageOperationsTest, ALargePictureIsConvertedInEveryRow) {
  QImage photo(1203, 901, QImage::Format_RGBA8888);
  const int band = 601;  // rows from here on are transparent
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, y >= band ? qRgba(0, 0, 0, 0)
                           : x >= photo.width() / 2 || (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  struct Case {
    QSize size;
    const char* what;
  };
  for (const Case& c : {Case{{120, 90}, "far"}, Case{{1000, 749}, "near"}}) {
    SCOPED_TRACE(c.what);
    const ImagePtr resized = ImageUtility::resizedImage(tk::Image::make(photo), {double(c.size.width()),
                                                        double(c.size.height())}, Quality::High);
    ASSERT_NE(resized, nullptr);
    const QImage& pixels = resized->pixels();
    ASSERT_EQ(pixels.size(), c.size);
    const int opaqueRows = c.size.height() * band / photo.height();
    for (int y = 0; y < c.size.height(); ++y) {
      if (y + 1 >= opaqueRows && y <= opaqueRows + 1) continue;  // the rows the band's edge is resampled into
      SCOPED_TRACE(y);
      if (y < opaqueRows) {
        EXPECT_NEAR(qGreen(pixels.pixel(c.size.width() / 8, y)), 188, 3);
        EXPECT_EQ(qGreen(pixels.pixel(c.size.width() * 7 / 8, y)), 255);
        EXPECT_EQ(qAlpha(pixels.pixel(c.size.width() / 8, y)), 255);
      } else {
        EXPECT_EQ(qAlpha(pixels.pixel(c.size.width() / 8, y)), 0);
        EXPECT_EQ(qAlpha(pixels.pixel(c.size.width() * 7 / 8, y)), 0);
      }
    }
  }
}

TEST_F(ImageOperationsTest, ResizingAveragesInLinearLightAndKeepsTheGamut) {
  QImage stripes(2, 1, QImage::Format_RGBA8888);
  stripes.setPixel(0, 0, qRgb(0, 0, 0));
  stripes.setPixel(1, 0, qRgb(255, 255, 255));
  const ImagePtr image = tk::Image::make(stripes);
  // Half the light of white is 188 in sRGB, not 128.
  const ImagePtr linear = ImageUtility::resizedImage(image, {1, 1}, Quality::High);
  EXPECT_NEAR(qRed(linear->pixels().pixel(0, 0)), 188, 1);
  // The one-pass resize averages the stored values.
  const ImagePtr onePass = ImageUtility::highQualityResizedImage(image, {1, 1}, false);
  EXPECT_NEAR(qRed(onePass->pixels().pixel(0, 0)), 128, 1);

  const ImagePtr p3 = tk::Image::make(filled(4, 4, Qt::red))->withColorSpaceName(CColorSpaceName::DisplayP3);
  EXPECT_EQ(ImageUtility::resizedImage(p3, {2, 2}, Quality::High)->colorSpaceName(), CColorSpaceName::DisplayP3);
  QImage grey(4, 4, QImage::Format_Grayscale8);
  grey.fill(128);
  const ImagePtr resizedGrey = ImageUtility::resizedImage(tk::Image::make(grey), {2, 2}, Quality::High);
  EXPECT_EQ(resizedGrey->colorSpaceName(), CColorSpaceName::SRGB);
  EXPECT_EQ(resizedGrey->pixels().format(), QImage::Format_RGBA8888_Premultiplied);
  EXPECT_EQ(qGreen(resizedGrey->pixels().pixel(1, 1)), 128);
}

TEST_F(ImageOperationsTest, TrimmingCutsTransparentMargins) {
  QImage picture(100, 100, QImage::Format_RGBA8888_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter(&picture).fillRect(QRect(10, 20, 30, 40), Qt::blue);
  const ImagePtr trimmed = ImageUtility::trimAlpha(tk::Image::make(picture));
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(trimmed->pixels().size(), QSize(30, 40));
  EXPECT_EQ(trimmed->pixels().pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(trimmed->pixels().pixel(29, 39), qRgb(0, 0, 255));

  const ImagePtr clear = tk::Image::make(filled(100, 100, Qt::transparent));
  EXPECT_EQ(ImageUtility::trimAlpha(clear), clear);
  const ImagePtr full = tk::Image::make(filled(10, 10, Qt::blue));
  EXPECT_EQ(ImageUtility::trimAlpha(full), full);
  const ImagePtr tiny = tk::Image::make(filled(1, 5, Qt::transparent));
  EXPECT_EQ(ImageUtility::trimAlpha(tiny), tiny);
}

TEST_F(ImageOperationsTest, BorderCropsPutThePictureBetweenBlackBars) {
  // A 30 × 30 picture: left half red, right half green.
  QImage picture = filled(30, 30, Qt::green);
  QPainter(&picture).fillRect(QRect(0, 0, 15, 30), Qt::red);
  const ImagePtr image = tk::Image::make(picture);

  const ImagePtr wide = ImageUtility::croppedImageWithBorder(image, {-5, 0, 40, 30});
  ASSERT_TRUE(wide);
  const QImage& p = wide->pixels();
  EXPECT_EQ(p.size(), QSize(40, 30));
  for (int y : {0, 29}) {
    EXPECT_EQ(p.pixel(0, y), qRgb(0, 0, 0));
    EXPECT_EQ(p.pixel(4, y), qRgb(0, 0, 0));
    EXPECT_EQ(p.pixel(5, y), qRgb(255, 0, 0));
    EXPECT_EQ(p.pixel(34, y), qRgb(0, 255, 0));
    EXPECT_EQ(p.pixel(35, y), qRgb(0, 0, 0));
    EXPECT_EQ(p.pixel(39, y), qRgb(0, 0, 0));
  }
  // Taller: bars above and below.
  const ImagePtr tall = ImageUtility::croppedImageWithBorder(image, {0, -10, 30, 50});
  EXPECT_EQ(tall->pixels().size(), QSize(30, 50));
  EXPECT_EQ(tall->pixels().pixel(0, 9), qRgb(0, 0, 0));
  EXPECT_EQ(tall->pixels().pixel(0, 10), qRgb(255, 0, 0));
  EXPECT_EQ(tall->pixels().pixel(29, 39), qRgb(0, 255, 0));
  EXPECT_EQ(tall->pixels().pixel(29, 40), qRgb(0, 0, 0));
  // Inside the picture: a plain crop, keeping the orientation.
  const ImagePtr inside = ImageUtility::croppedImageWithBorder(tk::Image::make(picture, 1.0, ImageOrientation::Down),
                                                               {10, 0, 10, 30});
  EXPECT_EQ(inside->pixels().size(), QSize(10, 30));
  EXPECT_EQ(inside->orientation(), ImageOrientation::Down);
  EXPECT_EQ(inside->pixels().pixel(4, 0), qRgb(255, 0, 0));
  EXPECT_EQ(inside->pixels().pixel(5, 0), qRgb(0, 255, 0));
  CLogCapture log;
  EXPECT_EQ(ImageUtility::croppedImage(image, {100, 100, 10, 10}), nullptr);
  EXPECT_EQ(log.Count("croppedImage"), 1);
}

TEST_F(ImageOperationsTest, StackBlurWeights) {
  struct Row {
    unsigned radius;
    int column;                   // of the white column in a black 9 × 3 picture
    std::vector<int> expected;    // every row's colour bytes
  };
  const Row rows[] = {
      {1, 4, {0, 0, 0, 63, 127, 63, 0, 0, 0}},         // 255 × 1/4, 2/4, 1/4
      {2, 4, {0, 0, 28, 56, 85, 56, 28, 0, 0}},        // ninths
      {3, 4, {0, 15, 31, 47, 63, 47, 31, 15, 0}},      // sixteenths
      {1, 0, {191, 63, 0, 0, 0, 0, 0, 0, 0}},          // the edge pixel repeats
      {20, 4, {9, 10, 10, 11, 12, 11, 10, 10, 9}},     // (21 − distance) / 441 of white
  };
  for (const Row& row : rows) {
    QImage picture(9, 3, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::black);
    for (int y = 0; y < 3; ++y) picture.setPixel(row.column, y, qRgb(255, 255, 255));
    const ImagePtr blurred = ImageUtility::blur(tk::Image::make(picture), row.radius);
    ASSERT_TRUE(blurred);
    for (int y = 0; y < 3; ++y) {
      const std::uint8_t* p = blurred->pixels().constScanLine(y);
      for (int x = 0; x < 9; ++x) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p[4 * x + c], row.expected[std::size_t(x)]) << "radius " << row.radius << " x " << x;
        EXPECT_EQ(p[4 * x + 3], 255);
      }
    }
  }
}

TEST_F(ImageOperationsTest, StackBlurKeepsAlphaOrientationAndTheEmptyCases) {
  QImage picture(5, 5, QImage::Format_ARGB32);  // straight alpha: redrawn before blurring
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgba(255, 0, 0, 40 * x));
  const ImagePtr image = tk::Image::make(picture, 1.0, ImageOrientation::Left);
  const ImagePtr blurred = ImageUtility::blur(image, 2);
  ASSERT_TRUE(blurred);
  EXPECT_EQ(blurred->orientation(), ImageOrientation::Left);
  const QImage standard = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(blurred->pixels().constScanLine(y)[4 * x + 3], standard.constScanLine(y)[4 * x + 3]);
  EXPECT_EQ(ImageUtility::blur(image, 0), image);
  const ImagePtr empty = tk::Image::make(QImage());
  EXPECT_EQ(ImageUtility::blur(empty, 3), empty);
}

TEST_F(ImageOperationsTest, TintingColoursTheOpaquePartsOnly) {
  QImage picture(2, 1, QImage::Format_RGBA8888_Premultiplied);
  picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
  picture.setPixel(1, 0, qRgb(128, 128, 128));
  const ImagePtr image = tk::Image::make(picture);
  struct Row {
    ImageUtility::BlendMode mode;
    QRgb expected;
  };
  const Row rows[] = {
      {ImageUtility::BlendMode::Normal, qRgb(255, 0, 0)},
      {ImageUtility::BlendMode::Multiply, qRgb(128, 0, 0)},
      {ImageUtility::BlendMode::Copy, qRgb(255, 0, 0)},
      // The hue of red at the grey's luminosity (0.5): (1, 0.29, 0.29).
      {ImageUtility::BlendMode::Color, qRgb(255, 73, 73)},
  };
  for (const Row& row : rows) {
    const ImagePtr tinted = ImageUtility::tintedImage(image, tk::Color::red(), row.mode, 1.0);
    ASSERT_TRUE(tinted);
    EXPECT_EQ(qAlpha(tinted->pixels().pixel(0, 0)), 0) << int(row.mode);
    EXPECT_TRUE(tk::testing::colorNear(QColor(tinted->pixels().pixel(1, 0)), QColor(row.expected), 2)) << int(row.mode);
  }
  // The gradient runs from the colour at the bottom to white at the top.
  const ImagePtr column = tk::Image::make(filled(1, 64, Qt::white));
  const ImagePtr gradient = ImageUtility::applyGradient(column, tk::Color::blue(), ImageUtility::BlendMode::Multiply);
  const QImage& g = gradient->pixels();
  EXPECT_GT(qRed(g.pixel(0, 0)), 240);
  EXPECT_LT(qRed(g.pixel(0, g.height() - 1)), 15);
  EXPECT_GT(qBlue(g.pixel(0, g.height() - 1)), 240);
}

TEST_F(ImageOperationsTest, AlphaAndColourOperations) {
  QImage picture(3, 1, QImage::Format_RGBA8888);
  picture.setPixel(0, 0, qRgba(100, 150, 200, 255));
  picture.setPixel(1, 0, qRgba(102, 150, 200, 255));  // 2 away: kept
  picture.setPixel(2, 0, qRgba(255, 255, 255, 0));
  const ImagePtr image = tk::Image::make(picture, 2.0, ImageOrientation::Down);

  const tk::Color key = tk::Color::rgb(100.0 / 255, 150.5 / 255, 199.0 / 255);
  const ImagePtr masked = ImageUtility::makeColorTransparent(image, key);
  EXPECT_EQ(qAlpha(masked->pixels().pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(masked->pixels().pixel(1, 0)), 255);
  EXPECT_EQ(masked->orientation(), ImageOrientation::Down);
  EXPECT_EQ(masked->scale(), 2.0);

  const ImagePtr opaque = ImageUtility::removeAlpha(image);
  EXPECT_EQ(opaque->pixels().constScanLine(0)[4 * 2 + 3], 255);
  EXPECT_EQ(opaque->pixels().constScanLine(0)[4 * 2 + 0], 0);  // premultiplied: transparent turns black
  const ImagePtr inverted = ImageUtility::invertAlpha(image);
  EXPECT_EQ(inverted->pixels().constScanLine(0)[3], 0);
  EXPECT_EQ(inverted->pixels().constScanLine(0)[4 * 2 + 3], 255);
  EXPECT_EQ(inverted->pixels().constScanLine(0)[0], 100);

  const ImagePtr faded = ImageUtility::addAlpha(tk::Image::make(filled(2, 2, Qt::white)), 0.5);
  EXPECT_NEAR(qAlpha(faded->pixels().pixel(0, 0)), 128, 1);

  QImage halves(2, 2, QImage::Format_RGBA8888);
  halves.fill(Qt::black);
  halves.setPixel(1, 0, qRgb(255, 255, 255));
  halves.setPixel(1, 1, qRgb(255, 255, 255));
  double r = 0, g = 0, b = 0, a = 0;
  ASSERT_TRUE(ImageUtility::averageColor(tk::Image::make(halves)).getRed(&r, &g, &b, &a));
  EXPECT_NEAR(r, 0.5, 0.01);
  EXPECT_EQ(a, 1.0);

  QImage twice(4, 4, QImage::Format_RGBA8888);
  twice.fill(qRgb(255, 0, 0));
  const ImagePtr grey = ImageUtility::grayscaleImage(tk::Image::make(twice, 2.0));
  EXPECT_EQ(grey->pixels().size(), QSize(2, 2));
  EXPECT_EQ(grey->scale(), 2.0);
  EXPECT_EQ(grey->pixels().format(), QImage::Format_Grayscale8);
}

TEST_F(ImageOperationsTest, CreationAndPlacement) {
  const tk::Color red = tk::Color::red();
  const ImagePtr solid = ImageUtility::imageWithColor(&red, {3, 2});
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->pixels().size(), QSize(3, 2));
  EXPECT_EQ(solid->pixels().pixel(2, 1), qRgb(255, 0, 0));
  {
    CLogCapture log;
    EXPECT_EQ(ImageUtility::imageWithColor(nullptr, {3, 2}), nullptr);
    EXPECT_EQ(ImageUtility::beginImageContext({0, 10}, nullptr), nullptr);
    EXPECT_EQ(ImageUtility::beginImageContext({1e9, 10}, nullptr), nullptr);
    EXPECT_EQ(log.Lines().size(), 3u);
  }
  const ImagePtr centred = ImageUtility::imageCenteredInImageOfSize(solid, {7, 4});
  EXPECT_EQ(centred->size(), tk::Size(7, 4));
  EXPECT_EQ(qAlpha(centred->pixels().pixel(1, 1)), 0);
  EXPECT_EQ(centred->pixels().pixel(2, 1), qRgb(255, 0, 0));
  EXPECT_EQ(centred->pixels().pixel(4, 2), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(centred->pixels().pixel(5, 2)), 0);
  const ImagePtr inset = ImageUtility::insetImage(solid, {1, 2, 3, 4});
  EXPECT_EQ(inset->size(), tk::Size(7, 8));
  EXPECT_EQ(inset->pixels().pixel(1, 2), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(inset->pixels().pixel(0, 2)), 0);

  const ImagePtr drawn = ImageUtility::beginImageContext({2, 2}, true, 2.0, [](QPainter& painter) {
    painter.fillRect(QRectF(0, 0, 1, 1), Qt::white);  // points: the top-left 2 × 2 pixels
  });
  EXPECT_EQ(drawn->pixels().size(), QSize(4, 4));
  EXPECT_EQ(drawn->scale(), 2.0);
  EXPECT_EQ(drawn->pixels().pixel(1, 1), qRgb(255, 255, 255));
  EXPECT_EQ(drawn->pixels().pixel(2, 2), qRgb(0, 0, 0));
}

TEST_F(ImageOperationsTest, TextImages) {
  tk::TextAttributes attributes;
  attributes.font = tk::Font::systemFont(20);
  attributes.foregroundColor = tk::Color::red();
  const ImagePtr line = ImageUtility::imageWithText("Dabwork", attributes);
  ASSERT_TRUE(line);
  EXPECT_GT(line->size().width, 40.0);
  EXPECT_NEAR(line->size().height, attributes.font->lineHeight(), 1.0);  // whole pixels
  bool red = false;
  for (int y = 0; y < line->pixels().height(); ++y)
    for (int x = 0; x < line->pixels().width(); ++x) red = red || qRed(line->pixels().pixel(x, y)) > 200;
  EXPECT_TRUE(red);

  // In a rectangle the line is centred vertically: nothing is drawn in the top and bottom bands.
  const ImagePtr boxed = ImageUtility::imageWithText("Dabwork", {0, 0, 200, 100}, attributes);
  ASSERT_TRUE(boxed);
  EXPECT_EQ(boxed->size(), tk::Size(200, 100));
  const double scale = boxed->scale();
  for (int y : {0, int(20 * scale), int(80 * scale), int(99 * scale)})
    for (int x = 0; x < boxed->pixels().width(); ++x) ASSERT_EQ(qAlpha(boxed->pixels().pixel(x, y)), 0) << y;
  CLogCapture log;
  EXPECT_EQ(ImageUtility::imageWithText("", attributes), nullptr);
  EXPECT_EQ(log.Count("without text"), 1);
}

TEST_F(ImageOperationsTest, ColourSpaces) {
  const ImagePtr plain = tk::Image::make(filled(2, 2, Qt::red));
  const ImagePtr p3 = plain->withColorSpaceName(CColorSpaceName::DisplayP3);
  EXPECT_TRUE(ImageUtility::isDisplayP3(*p3));
  EXPECT_FALSE(ImageUtility::isDisplayP3(*plain));
  EXPECT_EQ(ImageUtility::imageDefaultColorSpace(*p3), CColorSpaceName::DisplayP3);
  EXPECT_EQ(ImageUtility::imageDefaultColorSpace(*plain), CColorSpaceName::SRGB);
  // sRGB red is inside Display P3: its red falls, green and blue rise a little.
  const ImagePtr converted = ImageUtility::convertToColorSpace(plain, CColorSpaceName::DisplayP3);
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->colorSpaceName(), CColorSpaceName::DisplayP3);
  EXPECT_EQ(converted->pixels().format(), QImage::Format_ARGB32_Premultiplied);
  const QRgb c = converted->pixels().pixel(0, 0);
  EXPECT_NEAR(qRed(c), 234, 3);
  EXPECT_NEAR(qGreen(c), 51, 4);
  CLogCapture log;
  EXPECT_EQ(ImageUtility::convertToColorSpace(plain, "Nowhere"), nullptr);
  EXPECT_EQ(log.Count("unknown colour space"), 1);
}

// A one-row opaque picture of the colours.
ImagePtr strip(const std::vector<QRgb>& colors) {
  QImage image(int(colors.size()), 1, QImage::Format_RGBA8888);
  for (int x = 0; x < int(colors.size()); ++x) image.setPixel(x, 0, colors[std::size_t(x)]);
  return tk::Image::make(image);
}

// Grey (or the colour the function makes) for every value from first to last.
std::vector<QRgb> ramp(int first, int last, QRgb (*color)(int) = [](int v) { return qRgb(v, v, v); }) {
  std::vector<QRgb> colors;
  for (int v = first; v <= last; ++v) colors.push_back(color(v));
  return colors;
}

TEST_F(ImageOperationsTest, AutoAdjustStretchesLevelsFromTheReference) {
  std::vector<QRgb> withOutliers;
  for (int i = 0; i < 20; ++i)
    for (QRgb c : ramp(100, 150)) withOutliers.push_back(c);  // 1020 pixels
  withOutliers.push_back(qRgb(0, 0, 0));
  withOutliers.push_back(qRgb(255, 255, 255));

  struct Case {
    const char* name;
    std::vector<QRgb> image;
    std::vector<QRgb> reference;  // empty: the image itself
    std::vector<std::pair<int, QRgb>> expected;  // pixel x and its colour afterwards
  };
  const Case cases[] = {
      {"low contrast grey is stretched", ramp(100, 150), {},
       {{0, qRgb(0, 0, 0)}, {25, qRgb(128, 128, 128)}, {50, qRgb(255, 255, 255)}, {10, qRgb(51, 51, 51)}}},
      {"full range is unchanged", ramp(0, 255), {},
       {{0, qRgb(0, 0, 0)}, {1, qRgb(1, 1, 1)}, {128, qRgb(128, 128, 128)}, {254, qRgb(254, 254, 254)},
        {255, qRgb(255, 255, 255)}}},
      {"one colour is unchanged", std::vector<QRgb>(9, qRgb(90, 140, 30)), {}, {{4, qRgb(90, 140, 30)}}},
      {"channels stretch apart, taking out a cast", ramp(0, 50, [](int v) { return qRgb(100 + v, 2 * v, 200 + v); }),
       {}, {{0, qRgb(0, 0, 0)}, {50, qRgb(255, 255, 255)}, {25, qRgb(128, 128, 128)}}},
      {"a few outliers are clipped", withOutliers, {},
       {{0, qRgb(0, 0, 0)}, {50, qRgb(255, 255, 255)}, {1020, qRgb(0, 0, 0)}, {1021, qRgb(255, 255, 255)}}},
      {"the reference's levels are applied", {qRgb(125, 125, 125), qRgb(90, 90, 90), qRgb(160, 160, 160)},
       ramp(100, 150), {{0, qRgb(128, 128, 128)}, {1, qRgb(0, 0, 0)}, {2, qRgb(255, 255, 255)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImagePtr image = strip(c.image);
    const ImagePtr adjusted = c.reference.empty() ? ImageUtility::autoAdjust(image)
                                                  : ImageUtility::autoAdjustWithReferenceImage(image, strip(c.reference));
    ASSERT_TRUE(adjusted);
    ASSERT_EQ(adjusted->pixels().size(), image->pixels().size());
    for (const auto& [x, color] : c.expected)
      EXPECT_EQ(adjusted->pixels().pixel(x, 0), color) << "pixel " << x << " was " << std::hex
                                                       << adjusted->pixels().pixel(x, 0);
  }
}

TEST_F(ImageOperationsTest, AutoAdjustKeepsAlphaLayoutAndRefusesNothing) {
  // Transparent pixels do not count; half-transparent ones count with their straight colour.
  QImage picture(3, 1, QImage::Format_RGBA8888);
  picture.setPixel(0, 0, qRgba(100, 100, 100, 255));
  picture.setPixel(1, 0, qRgba(150, 150, 150, 128));
  picture.setPixel(2, 0, qRgba(255, 255, 255, 0));
  const ImagePtr adjusted = ImageUtility::autoAdjust(tk::Image::make(picture, 2.0, ImageOrientation::Left));
  ASSERT_TRUE(adjusted);
  EXPECT_EQ(adjusted->scale(), 2.0);
  EXPECT_EQ(adjusted->orientation(), ImageOrientation::Left);
  EXPECT_EQ(adjusted->pixels().format(), QImage::Format_RGBA8888_Premultiplied);
  EXPECT_EQ(adjusted->pixels().pixel(0, 0), qRgba(0, 0, 0, 255));
  EXPECT_EQ(qAlpha(adjusted->pixels().pixel(1, 0)), 128);
  EXPECT_NEAR(adjusted->pixels().pixelColor(1, 0).red(), 255, 2);  // straight
  EXPECT_EQ(qAlpha(adjusted->pixels().pixel(2, 0)), 0);

  // A reference with nothing to count leaves the image as it is.
  QImage clear(2, 2, QImage::Format_RGBA8888);
  clear.fill(Qt::transparent);
  const ImagePtr low = strip(ramp(100, 150));
  const ImagePtr same = ImageUtility::autoAdjustWithReferenceImage(low, tk::Image::make(clear));
  ASSERT_TRUE(same);
  EXPECT_EQ(same->pixels().pixel(0, 0), qRgb(100, 100, 100));

  CLogCapture log;
  EXPECT_EQ(ImageUtility::autoAdjust(nullptr), nullptr);
  EXPECT_EQ(ImageUtility::autoAdjustWithReferenceImage(low, nullptr), nullptr);
  EXPECT_EQ(log.Count("autoAdjust"), 2);
}

}  // namespace ImageOperationsTests
