#include "app/media/testsupport/OrientationFixtures.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/media/ImageEncoder.h"
#include "app/media/ImageMetadataIO.h"
#include "foundation/CImaging.h"

using QV::Foundation::CImage;

namespace dabwork::testing {

namespace {

// The red square's side: a third of the shorter side.
int squareSide(int width, int height) { return std::max(1, std::min(width, height) / 3); }
// The blue bar's height: an eighth of the height.
int barHeight(int height) { return std::max(1, height / 8); }

struct Mean {
  double red = 0.0, green = 0.0, blue = 0.0;
  double redness() const { return red - (green + blue) / 2.0; }
  double blueness() const { return blue - (red + green) / 2.0; }
};

// The mean colour of the square of side `side` centred on (x, y), clipped to the picture.
Mean meanAround(const QImage& image, double x, double y, double side) {
  const int x0 = std::clamp(int(std::lround(x - side / 2)), 0, image.width() - 1);
  const int y0 = std::clamp(int(std::lround(y - side / 2)), 0, image.height() - 1);
  const int x1 = std::clamp(int(std::lround(x + side / 2)), x0 + 1, image.width());
  const int y1 = std::clamp(int(std::lround(y + side / 2)), y0 + 1, image.height());
  Mean m;
  int count = 0;
  for (int row = y0; row < y1; ++row) {
    for (int column = x0; column < x1; ++column) {
      const QRgb p = image.pixel(column, row);
      m.red += qRed(p), m.green += qGreen(p), m.blue += qBlue(p);
      ++count;
    }
  }
  m.red /= count, m.green /= count, m.blue /= count;
  return m;
}

}  // namespace

CImage MarkedUprightPicture(int width, int height) {
  CImage image(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::RGBA8);
  const int side = squareSide(width, height);
  const int bar = barHeight(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.Pixel(std::uint32_t(x), std::uint32_t(y));
      const bool red = x < side && y < side;
      const bool blue = y >= height - bar;
      p[0] = red ? 220 : blue ? 20 : 128;
      p[1] = red ? 30 : blue ? 40 : 128;
      p[2] = red ? 30 : blue ? 220 : 128;
      p[3] = 255;
    }
  }
  return image;
}

CImage StoredForOrientation(const CImage& upright, int exifOrientation) {
  // Each orientation undoes itself but for the two quarter turns, which undo each other.
  const int inverse = exifOrientation == 6 ? 8 : exifOrientation == 8 ? 6 : exifOrientation;
  CImage turned = upright;
  turned.SetOrientation(QV::Foundation::ImageOrientationFromExif(inverse));
  return QV::Foundation::TurnUpright(turned);
}

QByteArray MarkedPictureFile(int width, int height, int exifOrientation, ImageFileFormat format) {
  const CImage stored = StoredForOrientation(MarkedUprightPicture(width, height), exifOrientation);
  QVariantMap metadata{{"Orientation", exifOrientation},
                       {"{TIFF}", QVariantMap{{"Orientation", exifOrientation}, {"Make", "Harbour Optics"}}}};
  ImageEncoder::Options options;
  options.quality = 95;
  std::string error;
  if (format == ImageFileFormat::JPEG || format == ImageFileFormat::PNG) {
    const QByteArray exif = ImageMetadataIO::exifBlock(metadata);
    options.exif.assign(exif.begin(), exif.end());
  }
  const std::vector<std::uint8_t> bytes = ImageEncoder::encode(stored, format, options, &error);
  if (bytes.empty()) return {};
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  // TIFF states its orientation in its own directory.
  if (format == ImageFileFormat::TIFF && !ImageMetadataIO::writeMetadata(data, metadata, &error)) return {};
  return data;
}

std::string MarkProblem(const QImage& picture, int uprightWidth, int uprightHeight) {
  if (picture.isNull()) return "there is no picture";
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const double w = image.width(), h = image.height();
  const std::string size = std::to_string(image.width()) + "x" + std::to_string(image.height());
  // The same shape: the aspects agree within 3 %.
  const double aspect = double(uprightWidth) / uprightHeight;
  if (std::abs(w / h - aspect) > 0.03 * aspect)
    return "the picture is " + size + ", not the shape of " + std::to_string(uprightWidth) + "x" +
           std::to_string(uprightHeight);
  const double scale = w / uprightWidth;
  const double side = squareSide(uprightWidth, uprightHeight) * scale;
  const double bar = barHeight(uprightHeight) * scale;
  const double probe = std::max(1.0, std::min(side, bar) / 2.0);
  const Mean topLeft = meanAround(image, side / 2, side / 2, probe);
  const Mean topRight = meanAround(image, w - side / 2, side / 2, probe);
  const Mean bottomLeft = meanAround(image, side / 2, h - side / 2 - bar, probe);
  const Mean bottom = meanAround(image, w / 2, h - bar / 2, probe);
  const Mean middle = meanAround(image, w / 2, h / 2, probe);
  const Mean right = meanAround(image, w - bar / 2, h / 2, probe);
  const Mean top = meanAround(image, w / 2, bar / 2, probe);
  constexpr double kMargin = 30.0;
  std::string problem;
  if (!(topLeft.redness() > topRight.redness() + kMargin && topLeft.redness() > bottomLeft.redness() + kMargin))
    problem += " the red square is not at the top left (redness top left " + std::to_string(int(topLeft.redness())) +
               ", top right " + std::to_string(int(topRight.redness())) + ", bottom left " +
               std::to_string(int(bottomLeft.redness())) + ");";
  if (!(bottom.blueness() > middle.blueness() + kMargin && bottom.blueness() > right.blueness() + kMargin &&
        bottom.blueness() > top.blueness() + kMargin))
    problem += " the blue bar is not along the bottom (blueness bottom " + std::to_string(int(bottom.blueness())) +
               ", middle " + std::to_string(int(middle.blueness())) + ", right " +
               std::to_string(int(right.blueness())) + ", top " + std::to_string(int(top.blueness())) + ");";
  return problem.empty() ? std::string() : size + ":" + problem;
}

}  // namespace dabwork::testing
