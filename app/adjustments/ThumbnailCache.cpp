#include "app/adjustments/ThumbnailCache.h"

#include <QColor>
#include <QImage>
#include <QStandardPaths>

#include <cctype>

#include "app/utilities/AppConstants.h"

std::string ThumbnailCache::nameForString(const std::string& name, bool small) {
  // Every word capitalised first, then blanks become "_", then dashes go.
  std::string capitalised = name;
  bool wordStart = true;
  for (char& c : capitalised) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    c = static_cast<char>(wordStart ? std::toupper(byte) : std::tolower(byte));
    wordStart = false;
  }
  std::string result = small ? "thumbnailSmall" : "thumbnail";
  for (char c : capitalised) {
    if (c == '-') continue;
    result += c == ' ' ? '_' : c;
  }
  return result;
}

std::string ThumbnailCache::nameForString(const std::string& name) {
  return nameForString(name, AppConstants::shouldUseSmallThumbnail());
}

QString ThumbnailCache::directory() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
}

QString ThumbnailCache::path(const std::string& thumbnailName) {
  return directory() + QLatin1Char('/') + QString::fromStdString(thumbnailName) + QStringLiteral(".png");
}

tk::ImagePtr ThumbnailCache::missingImage() {
  QImage red(1, 1, QImage::Format_RGBA8888);
  red.fill(QColor(255, 0, 0));
  return tk::Image::make(red);
}

tk::ImagePtr ThumbnailCache::imageForString(const std::string& name) {
  return imageFromFile(path(nameForString(name)), AppConstants::screenScale());
}

tk::ImagePtr ThumbnailCache::imageFromFile(const QString& file, double scale) {
  QImage image;
  if (!image.load(file, "PNG")) return missingImage();
  return tk::Image::make(image, scale);
}
