#pragma once

// Helpers of the control tests that look at rendered pictures: counting pixels, and keeping a picture
// for a person to look at when DABWORK_TEST_PICTURES names a folder.

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <functional>

namespace controls_testing {

// How many pixels of the image answer the predicate.
inline int countPixels(const QImage& image, const std::function<bool(const QColor&)>& predicate) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x)
      if (predicate(QColor::fromRgba(argb.pixel(x, y)))) ++count;
  return count;
}

inline void keepPicture(const QImage& image, const char* name) {
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/" + name + ".png");
}

}  // namespace controls_testing
