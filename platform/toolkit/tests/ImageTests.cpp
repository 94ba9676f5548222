#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <utility>

#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"

namespace tk {
namespace {

using QV::Foundation::CImage;
using tk::testing::colorNear;
using tk::testing::pixelAt;

class ImageTest : public tk::testing::ToolkitTest {};

// 3 × 2 pixels: the top-left pixel red, everything else blue.
QImage marked() {
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  return image;
}

TEST_F(ImageTest, SizeCountsPointsUpright) {
  struct Case {
    ImageOrientation orientation;
    double scale;
    Size size;
  };
  const Case cases[] = {
      {ImageOrientation::Up, 1.0, Size(3, 2)},
      {ImageOrientation::Up, 2.0, Size(1.5, 1)},
      {ImageOrientation::Left, 1.0, Size(2, 3)},
      {ImageOrientation::RightMirrored, 2.0, Size(1, 1.5)},
      {ImageOrientation::Down, 1.0, Size(3, 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(Image::make(marked(), c.scale, c.orientation)->size(), c.size);
  EXPECT_EQ(Image::make(QImage(), 2.0)->size(), Size(0, 0));
  EXPECT_EQ(Image::make(marked(), -1.0)->scale(), 1.0);
}

TEST_F(ImageTest, UprightPixelsFollowTheOrientation) {
  // Where the stored top-left pixel ends up once the image is shown upright.
  struct Case {
    ImageOrientation orientation;
    QPoint red;
  };
  const Case cases[] = {
      {ImageOrientation::Up, QPoint(0, 0)},          {ImageOrientation::Down, QPoint(2, 1)},
      {ImageOrientation::Left, QPoint(0, 2)},        // a quarter turn counter-clockwise
      {ImageOrientation::Right, QPoint(1, 0)},       // a quarter turn clockwise
      {ImageOrientation::UpMirrored, QPoint(2, 0)},  {ImageOrientation::LeftMirrored, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    const QImage upright = Image::make(marked(), 1.0, c.orientation)->uprightPixels();
    EXPECT_EQ(QColor(upright.pixel(c.red)), QColor(Qt::red)) << static_cast<int>(c.orientation);
  }
}

TEST_F(ImageTest, ConvertsToAndFromTheLibrariesImage) {
  CImage rgba(2, 2, CImage::EFormat::RGBA8, 12);  // rows padded to 12 bytes
  std::uint8_t* p = rgba.Pixel(1, 0);
  p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 128;  // straight alpha stays straight
  rgba.SetOrientation(ImageOrientation::Right);
  rgba.SetColorSpace(QV::Foundation::CColorSpaceName::DisplayP3);

  ImagePtr image = Image::fromCImage(rgba, 2.0);
  EXPECT_EQ(image->scale(), 2.0);
  EXPECT_EQ(image->orientation(), ImageOrientation::Right);
  EXPECT_EQ(image->colorSpaceName(), "Display P3");
  EXPECT_EQ(image->size(), Size(1, 1));

  const CImage back = image->toCImage();
  EXPECT_TRUE(back.SamePixels(rgba));
  EXPECT_EQ(back.Orientation(), ImageOrientation::Right);
  EXPECT_EQ(back.ColorSpace(), "Display P3");

  CImage grey(3, 1, CImage::EFormat::Grey8);
  grey.Pixel(2, 0)[0] = 200;
  const CImage greyBack = Image::fromCImage(grey)->toCImage();
  EXPECT_EQ(greyBack.Format(), CImage::EFormat::Grey8);
  EXPECT_TRUE(greyBack.SamePixels(grey));

  EXPECT_TRUE(Image::fromCImage(CImage())->isEmpty());
  EXPECT_TRUE(Image::make(QImage())->toCImage().Empty());
}

TEST_F(ImageTest, TakesTheLibrariesImageWithoutACopyAndKeepsItsPixelsAfterwards) {
  ImagePtr image;
  CImage expected;
  const std::uint8_t* memory = nullptr;
  {
    CImage rgba(3, 2, CImage::EFormat::RGBA8, 16);  // rows padded to 16 bytes
    for (std::uint32_t y = 0; y < 2; ++y)
      for (std::uint32_t x = 0; x < 3; ++x) {
        std::uint8_t* p = rgba.Pixel(x, y);
        p[0] = std::uint8_t(40 * x), p[1] = std::uint8_t(100 * y), p[2] = 7, p[3] = std::uint8_t(200 + x);
      }
    rgba.SetOrientation(ImageOrientation::Left);
    rgba.SetColorSpace(QV::Foundation::CColorSpaceName::DisplayP3);
    expected = rgba;
    memory = rgba.Pixels();
    image = Image::fromCImage(std::move(rgba), 2.0);
  }  // the libraries' image is gone; its memory lives on in the picture
  EXPECT_EQ(image->pixels().constBits(), memory) << "no copy";
  EXPECT_EQ(image->scale(), 2.0);
  EXPECT_EQ(image->orientation(), ImageOrientation::Left);
  EXPECT_EQ(image->colorSpaceName(), "Display P3");
  EXPECT_TRUE(image->toCImage().SamePixels(expected));
  EXPECT_TRUE(image->toCImage().SamePixels(Image::fromCImage(expected, 2.0)->toCImage()));

  // Grey rows of three bytes cannot be taken as they are: they are copied.
  CImage grey(3, 2, CImage::EFormat::Grey8);
  grey.Pixel(2, 1)[0] = 200;
  const CImage greyExpected = grey;
  const ImagePtr greyImage = Image::fromCImage(std::move(grey));
  EXPECT_EQ(greyImage->pixels().format(), QImage::Format_Grayscale8);
  EXPECT_TRUE(greyImage->toCImage().SamePixels(greyExpected));
  EXPECT_TRUE(Image::fromCImage(CImage(), 1.0)->isEmpty());
}

TEST_F(ImageTest, DrawnImagesAreDrawnInPointsOnAClearGround) {
  const ImagePtr image = Image::drawn(QSize(8, 6), 2.0, [](QPainter& painter) {
    painter.fillRect(QRectF(1.0, 1.0, 1.0, 1.0), Qt::red);
  });
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scale(), 2.0);
  EXPECT_EQ(image->size(), Size(4.0, 3.0));
  EXPECT_EQ(image->pixels().format(), QImage::Format_ARGB32_Premultiplied);
  // The point (1, 1) to (2, 2) covers the pixels (2, 2) to (4, 4); the rest stays clear.
  EXPECT_EQ(image->pixels().pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(image->pixels().pixel(3, 3), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(image->pixels().pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(image->pixels().pixel(4, 4)), 0);
}

TEST_F(ImageTest, DerivedFormsShareThePixelsButNotTheAssociations) {
  ImagePtr image = Image::make(marked());
  static const char key = 0;
  image->setAssociatedValue(&key, std::string("movie"));
  image->setMetadata({{QStringLiteral("Orientation"), 6}});
  ImagePtr shape = image->withRenderingMode(Image::RenderingMode::AlwaysTemplate);
  EXPECT_EQ(shape->renderingMode(), Image::RenderingMode::AlwaysTemplate);
  EXPECT_EQ(image->renderingMode(), Image::RenderingMode::Automatic);
  EXPECT_EQ(shape->pixels().constBits(), image->pixels().constBits());
  EXPECT_EQ(shape->metadata().value(QStringLiteral("Orientation")).toInt(), 6);
  ASSERT_NE(image->associatedValue<std::string>(&key), nullptr);
  EXPECT_EQ(*image->associatedValue<std::string>(&key), "movie");
  EXPECT_EQ(shape->associatedValue<std::string>(&key), nullptr);
  EXPECT_EQ(image->associatedValue<int>(&key), nullptr);  // asked as another type
}

TEST_F(ImageTest, ResizableImagesKeepTheirCaps) {
  // 10 × 10: a red frame 2 pixels wide around a green middle.
  QImage source(10, 10, QImage::Format_ARGB32);
  source.fill(Qt::red);
  QPainter(&source).fillRect(2, 2, 6, 6, Qt::green);
  ImagePtr image = Image::make(source)->resizable(EdgeInsets(2, 2, 2, 2), Image::ResizingMode::Stretch);
  QImage target(40, 20, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::transparent);
  {
    QPainter painter(&target);
    image->draw(painter, Rect(0, 0, 40, 20));
  }
  EXPECT_TRUE(colorNear(pixelAt(target, 0.5, 10), QColor(Qt::red)));
  EXPECT_TRUE(colorNear(pixelAt(target, 39.5, 10), QColor(Qt::red)));
  EXPECT_TRUE(colorNear(pixelAt(target, 3, 10), QColor(Qt::green)));  // the frame stays 2 points wide
  EXPECT_TRUE(colorNear(pixelAt(target, 36, 17), QColor(Qt::green)));
}

// A 4 x 4 picture, clear but for one opaque pixel, drawn as a template tinted blue over 4 x 4 pixels.
QImage DrawnTemplate(int opaqueX, int opaqueY, double devicePixelRatio) {
  QImage source(4, 4, QImage::Format_ARGB32);
  source.fill(Qt::transparent);
  source.setPixel(opaqueX, opaqueY, qRgba(10, 200, 30, 255));
  source.setDevicePixelRatio(devicePixelRatio);
  ImagePtr image = Image::make(source)->withRenderingMode(Image::RenderingMode::AlwaysTemplate);
  QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::transparent);
  QPainter painter(&target);
  const Color tint = Color::rgb(0, 0, 1);
  image->draw(painter, Rect(0, 0, 4, 4), &tint);
  painter.end();
  return target;
}

TEST_F(ImageTest, TemplateImagesDrawTheirShapeInTheTint) {
  const QImage target = DrawnTemplate(1, 1, 1.0);
  EXPECT_TRUE(colorNear(QColor::fromRgba(target.pixel(1, 1)), QColor(Qt::blue)));
  EXPECT_EQ(qAlpha(target.pixel(2, 2)), 0);
}

TEST_F(ImageTest, ATemplateReadAtTwoPixelsPerPointMasksItsWholeShape) {
  const QImage target = DrawnTemplate(3, 3, 2.0);  // as a picture named "...@2x" is read
  EXPECT_TRUE(colorNear(QColor::fromRgba(target.pixel(3, 3)), QColor(Qt::blue)));
  for (const auto& [x, y] : {std::pair{3, 0}, std::pair{0, 3}, std::pair{2, 2}, std::pair{0, 0}})
    EXPECT_EQ(qAlpha(target.pixel(x, y)), 0) << "at " << x << ", " << y << ": the tint shows where the shape is clear";
}

TEST_F(ImageTest, NamedImagesComeFromTheResourceFolders) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage pixels(4, 2, QImage::Format_ARGB32);
  pixels.fill(Qt::red);
  ASSERT_TRUE(pixels.save(folder.filePath(QStringLiteral("toolbarIcon@2x.png"))));
  Image::addResourceDirectory(folder.path().toStdString());

  ImagePtr icon = Image::named("toolbarIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->scale(), 2.0);
  EXPECT_EQ(icon->size(), Size(2, 1));
  EXPECT_EQ(Image::named("toolbarIcon"), icon);  // kept

  QV::Foundation::CLogCapture log;
  EXPECT_EQ(Image::named("noSuchImage"), nullptr);
  EXPECT_EQ(log.Count("noSuchImage"), 1);
  EXPECT_EQ(Image::named(""), nullptr);
}

// --- Drawing smaller than the pixels ---

// Black and white pixels at random (the same every run): fine detail that a drawing smaller than the
// pixels must average, not pick from.
QImage noise(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  std::uint32_t state = 12345u;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      image.setPixel(x, y, (state >> 31) != 0u ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
  return image;
}

// The mean and the standard deviation of the green channel over the image.
std::pair<double, double> greenSpread(const QImage& image) {
  double sum = 0.0, squares = 0.0;
  const double n = double(image.width()) * image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const double g = qGreen(image.pixel(x, y));
      sum += g;
      squares += g * g;
    }
  const double mean = sum / n;
  return {mean, std::sqrt(std::max(0.0, squares / n - mean * mean))};
}

QImage drawnInto(const ImagePtr& image, const QSize& pixels, double devicePixelRatio, const Rect& rect) {
  QImage target(pixels, QImage::Format_ARGB32_Premultiplied);
  target.setDevicePixelRatio(devicePixelRatio);
  target.fill(Qt::black);
  QPainter painter(&target);
  image->draw(painter, rect);
  painter.end();
  return target;
}

TEST_F(ImageTest, ReductionLevelHalvesForEveryHalvingOfTheDrawnSize) {
  const ImagePtr image = Image::make(noise(64, 40));
  struct Case {
    double scale;
    int level;
  };
  for (const Case& c : {Case{2.0, 0}, Case{1.0, 0}, Case{0.51, 0}, Case{0.5, 1}, Case{0.3, 1}, Case{0.25, 2},
                        Case{0.1, 3}, Case{1e-6, 5}, Case{0.0, 0}, Case{-1.0, 0}}) {
    EXPECT_EQ(image->reductionLevel(c.scale), c.level) << c.scale;
  }
  // Each level is half the one before, sides rounded up.
  EXPECT_EQ(image->reducedPixels(0.5).size(), QSize(32, 20));
  EXPECT_EQ(image->reducedPixels(0.25).size(), QSize(16, 10));
  EXPECT_EQ(Image::make(noise(5, 3))->reducedPixels(0.5).size(), QSize(3, 2));
  // Templates and resizable images are always drawn from their own pixels.
  EXPECT_EQ(image->withRenderingMode(Image::RenderingMode::AlwaysTemplate)->reductionLevel(0.1), 0);
  EXPECT_EQ(image->resizable(EdgeInsets(1, 1, 1, 1))->reductionLevel(0.1), 0);
}

TEST_F(ImageTest, ReducedCopiesAreTheMeanOfFourPixels) {
  QImage source(4, 2, QImage::Format_ARGB32);
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(1, 0, qRgb(0, 255, 0));
  source.setPixel(0, 1, qRgb(0, 0, 255));
  source.setPixel(1, 1, qRgb(255, 255, 255));
  for (int x = 2; x < 4; ++x)
    for (int y = 0; y < 2; ++y) source.setPixel(x, y, qRgba(0, 0, 0, 0));
  const QImage half = Image::make(source)->reducedPixels(0.5);
  ASSERT_EQ(half.size(), QSize(2, 1));
  // (255 + 0 + 0 + 255) / 4, rounded.
  EXPECT_EQ(QColor::fromRgba(half.pixel(0, 0)), QColor(128, 128, 128));
  EXPECT_EQ(qAlpha(half.pixel(1, 0)), 0);
}

TEST_F(ImageTest, DrawnSmallEveryPixelCounts) {
  // A quarter and a bit of the size: picking a few pixels per drawn pixel leaves much of the noise, the
  // mean of all of them leaves a calm grey.
  const ImagePtr image = Image::make(noise(400, 400));
  const QImage drawn = drawnInto(image, QSize(90, 90), 1.0, Rect(0, 0, 90, 90));
  const auto [mean, spread] = greenSpread(drawn);
  EXPECT_NEAR(mean, 127.5, 8.0);
  EXPECT_LT(spread, 40.0) << "each drawn pixel stands for about 20 pixels of the picture";
  // The same drawing with plain filtering, for comparison: it is far noisier.
  QImage plain(90, 90, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&plain);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(0, 0, 90, 90), image->pixels());
  }
  EXPECT_GT(greenSpread(plain).second, 2.0 * spread);
}

TEST_F(ImageTest, TheDevicePixelRatioCountsInTheDrawnSize) {
  // 100 pixels into 50 points of a device with two pixels per point: one pixel per pixel, drawn as they
  // are; on a device of one pixel per point the same drawing is averaged.
  QImage checks(100, 100, QImage::Format_ARGB32);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) checks.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  const ImagePtr image = Image::make(checks);
  const QImage sharp = drawnInto(image, QSize(100, 100), 2.0, Rect(0, 0, 50, 50));
  EXPECT_EQ(qGreen(sharp.pixel(10, 10)), 255);
  EXPECT_EQ(qGreen(sharp.pixel(11, 10)), 0);
  const QImage averaged = drawnInto(image, QSize(50, 50), 1.0, Rect(0, 0, 50, 50));
  EXPECT_NEAR(qGreen(averaged.pixel(10, 10)), 128, 2);
  EXPECT_NEAR(qGreen(averaged.pixel(11, 10)), 128, 2);
}

TEST_F(ImageTest, ReducedCopiesAreMadeOnceAndShared) {
  const ImagePtr image = Image::make(noise(64, 64));
  const QImage first = image->reducedPixels(0.25);
  EXPECT_EQ(image->reducedPixels(0.25).cacheKey(), first.cacheKey());
  // A derived image shares the pixels, and so the copies.
  EXPECT_EQ(image->withColorSpaceName("sRGB")->reducedPixels(0.25).cacheKey(), first.cacheKey());
}

}  // namespace
}  // namespace tk
