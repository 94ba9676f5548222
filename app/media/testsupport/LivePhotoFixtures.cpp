#include "app/media/testsupport/LivePhotoFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <filesystem>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/VideoAssetMetadata.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/media/testsupport/MotionPhotoBytes.h"

namespace dabwork::testing {

namespace {

QByteArray EncodedPicture(int width, int height, QColor colour, const char* format) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

const char* FormatOf(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension == ".png" || extension == ".PNG") return "PNG";
  if (extension == ".tif" || extension == ".tiff") return "TIFF";
  return "JPEG";
}

}  // namespace

bool WriteLivePhotoStill(const std::string& path, int width, int height, QColor colour, const std::string& identifier) {
  QByteArray bytes = EncodedPicture(width, height, colour, FormatOf(path));
  if (bytes.isEmpty()) return false;
  if (!identifier.empty()) {
    ImageMetadata metadata;
    metadata.setLivePhotoIdentifier(QString::fromStdString(identifier));
    if (!ImageMetadataIO::writeMetadata(bytes, metadata.dictionary())) return false;
  }
  return WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool WriteLivePhotoMovie(const std::string& path, int width, int height, int frameCount, const std::string& identifier) {
  const std::string plain = path + ".plain.mov";
  if (!WriteQuadrantMovie(plain, width, height, frameCount)) return false;
  VideoAssetMetadata::Items items;
  if (!identifier.empty()) items = VideoAssetMetadata::metadataWithLivePhotoIdentifier(items, identifier);
  const bool written = VideoAssetMetadata::writeAsset(plain, path, items);
  std::error_code ignored;
  std::filesystem::remove(plain, ignored);
  return written;
}

bool WriteMp4Movie(const std::string& path, int width, int height, int frameCount) {
  const std::string source = path + ".source.mov";
  const bool written = WriteQuadrantMovie(source, width, height, frameCount) &&
                       RunFfmpeg({"-i", source, "-c", "copy", "-f", "mp4", path});
  std::error_code ignored;
  std::filesystem::remove(source, ignored);
  return written;
}

bool WriteMotionPhoto(const std::string& path, int width, int height, QColor colour, int frameCount, MotionPhotoForm form) {
  const std::string movie = path + ".movie.mp4";
  if (!WriteMp4Movie(movie, width, height, frameCount)) return false;
  const std::vector<std::uint8_t> movieBytes = ReadBytes(movie);
  std::error_code ignored;
  std::filesystem::remove(movie, ignored);
  const QByteArray jpeg = EncodedPicture(width, height, colour, "JPEG");
  if (movieBytes.empty() || jpeg.isEmpty()) return false;
  return WriteBytes(path, MotionPhotoBytes(std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()),
                                           MotionPhotoXmp(std::int64_t(movieBytes.size()), form), movieBytes));
}

}  // namespace dabwork::testing
