#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include "foundation/CLog.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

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

TEST_F(ImageTest, TemplateImagesDrawTheirShapeInTheTint) {
  QImage source(4, 4, QImage::Format_ARGB32);
  source.fill(Qt::transparent);
  source.setPixel(1, 1, qRgba(10, 200, 30, 255));
  ImagePtr image = Image::make(source)->withRenderingMode(Image::RenderingMode::AlwaysTemplate);
  QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::transparent);
  {
    QPainter painter(&target);
    const Color tint = Color::rgb(0, 0, 1);
    image->draw(painter, Rect(0, 0, 4, 4), &tint);
  }
  EXPECT_TRUE(colorNear(QColor::fromRgba(target.pixel(1, 1)), QColor(Qt::blue)));
  EXPECT_EQ(qAlpha(target.pixel(2, 2)), 0);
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

}  // namespace
}  // namespace tk
