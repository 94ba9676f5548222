#include "app/media/TemporaryCopy.h"
#include "app/media/LivePhotoReader.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/MotionPhoto.h"
#include "app/media/VideoAssetMetadata.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

using QV::Foundation::CLog;

namespace {

// A movie is copied in pieces of this size: never held whole in memory.

// Copies length bytes at offset of in to the descriptor fd (which it closes); false on any failure.
bool Failed(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

std::optional<std::string> LivePhotoReader::stillIdentifier(const std::string& path) {
  const std::optional<QVariantMap> metadata = ImageMetadataIO::readMetadataFromFile(path);
  if (!metadata) return std::nullopt;
  const std::optional<QString> identifier = ImageMetadata(*metadata).livePhotoIdentifier();
  if (!identifier || identifier->isEmpty()) return std::nullopt;
  return identifier->toStdString();
}

std::optional<std::string> LivePhotoReader::movieIdentifier(const std::string& path) {
  const std::optional<VideoAssetMetadata::Items> items = VideoAssetMetadata::readItems(path);
  if (!items) return std::nullopt;
  std::optional<std::string> identifier = VideoAssetMetadata::livePhotoIdentifier(*items);
  if (identifier && identifier->empty()) return std::nullopt;
  return identifier;
}

bool LivePhotoReader::isPairedMovieFile(const std::string& path) {
  // A name that is only a dot and an extension (".mov") is hidden and has none.
  if (!std::filesystem::path(path).has_extension()) return false;
  const std::string extension = QV::Foundation::QVFileUtility::lowercaseExtension(path);
  return extension == "mov" || extension == "qt" || extension == "mp4" || extension == "m4v";
}

std::string LivePhotoReader::pairedMovie(const std::string& stillPath, const std::string& identifier) {
  const std::filesystem::path still(stillPath);
  std::error_code code;
  std::vector<std::filesystem::path> movies;
  for (std::filesystem::directory_iterator it(still.parent_path(), code); !code && it != std::filesystem::directory_iterator();
       it.increment(code))
    if (isPairedMovieFile(it->path().string()) && it->is_regular_file(code)) movies.push_back(it->path());
  // A movie of the still's name first, then the others in name order.
  std::sort(movies.begin(), movies.end(), [&](const std::filesystem::path& a, const std::filesystem::path& b) {
    const bool aSame = a.stem() == still.stem(), bSame = b.stem() == still.stem();
    return aSame != bSame ? aSame : a < b;
  });
  for (const std::filesystem::path& movie : movies) {
    // A still without an identifier pairs only with a movie of its name that carries none either.
    if (identifier.empty() && movie.stem() != still.stem()) break;
    if (movieIdentifier(movie.string()).value_or(std::string()) == identifier) return movie.string();
  }
  return {};
}

bool LivePhotoReader::isMotionPhoto(const std::string& path) {
  return MotionPhoto::hasJpegExtension(path) && MotionPhoto::readFile(path).has_value();
}

std::string LivePhotoReader::extractMotionPhotoMovie(const std::string& path, std::string* error) {
  std::string reason;
  const std::optional<MotionPhoto::Layout> layout = MotionPhoto::readFile(path, &reason);
  if (!layout) {
    Failed(error, reason.empty() ? "the picture carries no movie" : reason);
    return {};
  }
  QFile in(QString::fromStdString(path));
  if (!in.open(QIODevice::ReadOnly)) {
    Failed(error, "the motion photo cannot be opened");
    return {};
  }
  const TemporaryCopy movie = copyToTemporaryFile(in, layout->movieOffset, layout->movieLength, "MotionPhoto", "mp4");
  if (movie.failure == TemporaryCopy::Failure::NoFile) Failed(error, "there is no room for the motion photo's movie");
  if (movie.failure == TemporaryCopy::Failure::NotCopied) Failed(error, "the motion photo's movie could not be copied");
  return movie.path;
}

LivePhotoPtr LivePhotoReader::open(const std::string& stillPath, std::string* error) {
  if (error) error->clear();
  std::string movie;
  std::string identifier;
  if (MotionPhoto::hasJpegExtension(stillPath)) {
    std::string reason;
    if (MotionPhoto::readFile(stillPath, &reason)) {
      movie = extractMotionPhotoMovie(stillPath, error);
      if (movie.empty()) return nullptr;
    } else if (!reason.empty() && reason.find("motion photo") != std::string::npos) {
      // A description of a movie that is not there: say so rather than open a plain picture.
      CLog::Format("Live Photo: %s: %s", stillPath.c_str(), reason.c_str());
      Failed(error, reason);
      return nullptr;
    }
  }
  if (movie.empty()) {
    identifier = stillIdentifier(stillPath).value_or(std::string());
    movie = pairedMovie(stillPath, identifier);
    if (movie.empty()) return nullptr;
  }
  LivePhotoPtr livePhoto = LivePhoto::make(stillPath, movie, identifier);
  livePhoto->setLivePhotoResourcePhotoURL(stillPath);
  livePhoto->setLivePhotoResourceVideoURL(movie);
  return livePhoto;
}
