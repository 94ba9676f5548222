// The gallery's requests: thumbnails, full-screen pictures and movie players for its cells, and the
// requests that hand a chosen asset to the rest of the application (the full-resolution picture, a
// movie's first frame with the movie, a Live Photo, metadata). Those that read files read them on
// PhotoAssetReader's queue and complete once on the main queue, through a PhotoPendingRequest that
// completes with an error when the time limit passes first.

#include <QImage>

#include <memory>
#include <utility>

#include "app/media/ImageUtility.h"
#include "app/media/LivePhotoReader.h"
#include "app/media/VideoAsset.h"
#include "app/media/gallery/PhotoAssetReader.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "foundation/CDispatchQueue.h"
#include "platform/photos/PhotoRequestTimer.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

constexpr const char* kNoAsset = "there is no asset at that place";
constexpr const char* kTimedOut = "the request took too long";

// What a file request read, as its completion gets it.
struct ReadResult {
  tk::ImagePtr image;
  std::shared_ptr<VideoAsset> movie;
  std::optional<QVariantMap> metadata;
  std::string error;
};

ReadResult resultOf(PhotoAssetContent content) {
  return ReadResult{std::move(content.image), std::move(content.movie), std::move(content.metadata),
                    std::move(content.error)};
}

ReadResult failure(std::string error) { return ReadResult{nullptr, nullptr, std::nullopt, std::move(error)}; }

// Reads the asset on the requests' queue; the completion runs once on the main queue, with the read's
// result, or with a failure when there is no asset or the time limit passed first.
void readAsset(std::optional<photos::PhotoAsset> asset, std::chrono::milliseconds timeout,
               std::function<ReadResult(const photos::PhotoAsset&)> read,
               std::function<void(const ReadResult&)> completion) {
  auto pending = photos::PhotoPendingRequest<ReadResult>::start(std::move(completion), timeout, failure(kTimedOut));
  PhotoAssetReader::queue().Async([pending, asset = std::move(asset), read = std::move(read)] {
    if (!pending->finished()) pending->finish(asset ? read(*asset) : failure(kNoAsset));
  });
}

// The info of a finished read; a read that succeeded reports its end to the progress first (a local
// file is there at once).
PhotoImageInfo finished(const ReadResult& result, const PhotoCollectionView::ImageProgress& progress) {
  PhotoImageInfo info;
  info.error = result.error;
  if (progress && result.error.empty()) {
    bool stop = false;
    progress(1.0, std::string(), &stop, info);
  }
  return info;
}

// The completion of an image request: the final progress first (a local file is there at once), then the
// picture, or the failure.
std::function<void(const ReadResult&)> imageDelivery(PhotoCollectionView::ImageCompletion completion,
                                                     PhotoCollectionView::ImageProgress progress) {
  return [completion = std::move(completion), progress = std::move(progress)](const ReadResult& result) {
    const PhotoImageInfo info = finished(result, progress);
    if (completion) completion(result.error.empty() ? result.image : nullptr, info);
  };
}

// The picture fitted into a size (pixels), upright; the picture itself when it fits already.
tk::ImagePtr fittedImage(const tk::ImagePtr& image, const tk::Size& size) {
  tk::ImagePtr upright = ImageUtility::normalizeOrientation(image);
  if (!upright || size.width < 1.0 || size.height < 1.0) return upright;
  const QImage& pixels = upright->pixels();
  if (pixels.width() <= size.width && pixels.height() <= size.height) return upright;
  tk::ImagePtr fitted = tk::Image::make(pixels.scaled(static_cast<int>(size.width), static_cast<int>(size.height),
                                                      Qt::KeepAspectRatio, Qt::SmoothTransformation));
  fitted->setMetadata(upright->metadata());
  return fitted;
}

}  // namespace

std::chrono::milliseconds PhotoCollectionView::requestTimeout() const {
  return m_library ? m_library->configuration().requestTimeout : kDefaultRequestTimeout;
}

// --- Display requests ---

tk::ImagePtr PhotoCollectionView::thumbnailForIndexPath(const tk::IndexPath& path) {
  return thumbnailForIndexPath(path, contentModeForLayout(m_photoCollectionLayout), false);
}

tk::ImagePtr PhotoCollectionView::thumbnailForIndexPath(const tk::IndexPath& path, tk::ContentMode contentMode,
                                                        bool fromCache) {
  return thumbnailForAsset(assetAtIndexPath(path), contentMode, fromCache);
}

tk::ImagePtr PhotoCollectionView::thumbnailForAsset(const std::optional<photos::PhotoAsset>& asset,
                                                    tk::ContentMode contentMode, bool fromCache) {
  if (!asset) return nullptr;
  if (fromCache)
    if (tk::ImagePtr cached = m_cachingImageManager->cachedImageForAsset(*asset, m_gridLayoutItemSize)) return cached;
  // Shared with the completion, which may come after a wait that gave up.
  auto thumbnail = std::make_shared<std::optional<tk::ImagePtr>>();
  requestThumbnailForAsset(asset, contentMode, fromCache,
                           [thumbnail](const tk::ImagePtr& image, const PhotoImageInfo&) { *thumbnail = image; });
  if (!tk::MainQueue::spinUntil([&] { return thumbnail->has_value(); }, requestTimeout())) return nullptr;
  return **thumbnail;
}

void PhotoCollectionView::requestThumbnailForIndexPath(const tk::IndexPath& path, tk::ContentMode contentMode,
                                                       bool fromCache, ImageCompletion completion) {
  requestThumbnailForAsset(assetAtIndexPath(path), contentMode, fromCache, std::move(completion));
}

void PhotoCollectionView::requestThumbnailForAsset(const std::optional<photos::PhotoAsset>& asset,
                                                   tk::ContentMode /*contentMode*/, bool /*fromCache*/,
                                                   ImageCompletion completion) {
  // Thumbnails are asked for aspect fit whatever the mode (the cell draws them in its own), and the
  // memory the preheating keeps is looked at in every case.
  if (!asset) {
    tk::MainQueue::async([completion = std::move(completion)] {
      if (completion) completion(nullptr, PhotoImageInfo{false, false, kNoAsset});
    });
    return;
  }
  m_cachingImageManager->requestImageForAsset(*asset, m_gridLayoutItemSize, std::move(completion));
}

void PhotoCollectionView::requestFullScreenImageForIndexPath(const tk::IndexPath& path, ImageCompletion completion,
                                                             ImageProgress progress) {
  readAsset(
      assetAtIndexPath(path), requestTimeout(),
      [size = m_singleLayoutItemSize](const photos::PhotoAsset& asset) {
        ReadResult read = resultOf(asset.isMovie() ? PhotoAssetReader::readMovie(asset.path)
                                                   : PhotoAssetReader::readPicture(asset));
        // The movie's frame keeps the movie attached: it is shown as it is.
        if (read.image && !read.movie) read.image = fittedImage(read.image, size);
        return read;
      },
      imageDelivery(std::move(completion), std::move(progress)));
}

void PhotoCollectionView::requestImageForIndexPath(const tk::IndexPath& path, PhotoCollectionLayout layout,
                                                   ImageCompletion completion, ImageProgress progress) {
  if (layout == PhotoCollectionLayout::Single) {
    requestFullScreenImageForIndexPath(path, std::move(completion), std::move(progress));
    return;
  }
  requestThumbnailForIndexPath(path, contentModeForLayout(layout), true, std::move(completion));
}

void PhotoCollectionView::requestVideoPlayerForIndexPath(const tk::IndexPath& path, PlayerItemCompletion completion,
                                                         ImageProgress progress) {
  readAsset(
      assetAtIndexPath(path), requestTimeout(),
      [](const photos::PhotoAsset& asset) {
        if (!asset.isMovie()) return failure("the asset is not a movie");
        ReadResult read;
        read.movie = VideoAsset::open(asset.path, &read.error);
        if (!read.movie && read.error.empty()) read.error = "the movie cannot be read";
        return read;
      },
      [completion = std::move(completion), progress = std::move(progress)](const ReadResult& result) {
        const PhotoImageInfo info = finished(result, progress);
        if (completion) completion(result.movie ? MoviePlayerItem::make(result.movie) : nullptr, info);
      });
}

// --- Asset requests ---

void PhotoCollectionView::requestFullResolutionImageForIndexPath(const tk::IndexPath& path, const tk::Rect& crop,
                                                                 ImageCompletion completion, ImageProgress progress) {
  requestFullResolutionImageForAsset(assetAtIndexPath(path), crop, std::move(completion), std::move(progress));
}

void PhotoCollectionView::requestFullResolutionImageForAsset(const std::optional<photos::PhotoAsset>& asset,
                                                             const tk::Rect& crop, ImageCompletion completion,
                                                             ImageProgress progress) {
  readAsset(
      asset, requestTimeout(),
      [crop](const photos::PhotoAsset& chosen) {
        return resultOf(chosen.isMovie() ? PhotoAssetReader::readMovie(chosen.path)
                                         : PhotoAssetReader::readPicture(chosen, crop));
      },
      imageDelivery(std::move(completion), std::move(progress)));
}

tk::ImagePtr PhotoCollectionView::fullResolutionImageForIndexPath(const tk::IndexPath& path) {
  // Shared with the callbacks: the wait below always ends with the completion (the request's time limit),
  // but a callback must not reach into a frame that has returned.
  auto image = std::make_shared<std::optional<tk::ImagePtr>>();
  std::weak_ptr<int> alive = m_alive;
  requestFullResolutionImageForIndexPath(
      path, tk::Rect(),
      [this, alive, image](const tk::ImagePtr& result, const PhotoImageInfo&) {
        if (alive.lock()) setProgressViewShowing(false, 1.0);
        *image = result;
      },
      [this, alive](double fraction, const std::string&, bool*, const PhotoImageInfo&) {
        // A local file reports only its end, which shows nothing.
        if (alive.lock() && fraction < 1.0) setProgressViewShowing(true, fraction);
      });
  tk::MainQueue::spinUntil([&] { return image->has_value(); });
  return **image;
}

void PhotoCollectionView::requestMetadataForIndexPath(const tk::IndexPath& path, MetadataCompletion completion) {
  std::weak_ptr<int> alive = m_alive;
  requestMetadataForAsset(assetAtIndexPath(path), false, std::move(completion),
                          [this, alive](bool showing, double progress) {
                            if (alive.lock()) setProgressViewShowing(showing, progress);
                          });
}

std::optional<QVariantMap> PhotoCollectionView::metadataForIndexPath(const tk::IndexPath& path) {
  return metadataForAsset(assetAtIndexPath(path));
}

void PhotoCollectionView::requestMetadataForAsset(const std::optional<photos::PhotoAsset>& asset, bool synchronous,
                                                  MetadataCompletion completion, MetadataProgress progress) {
  if (synchronous) {
    std::optional<QVariantMap> metadata;
    if (asset) {
      std::string error;
      metadata = PhotoAssetReader::readMetadata(*asset, error);
      if (progress) progress(false, 1.0);
    }
    if (completion) completion(metadata);
    return;
  }
  readAsset(
      asset, kDefaultRequestTimeout,
      [](const photos::PhotoAsset& chosen) {
        ReadResult read;
        read.metadata = PhotoAssetReader::readMetadata(chosen, read.error);
        if (!read.metadata && read.error.empty()) read.error = "the metadata cannot be read";
        return read;
      },
      [completion = std::move(completion), progress = std::move(progress)](const ReadResult& result) {
        if (progress && result.error != kNoAsset) progress(false, 1.0);
        if (completion) completion(result.error.empty() ? result.metadata : std::nullopt);
      });
}

std::optional<QVariantMap> PhotoCollectionView::metadataForAsset(const std::optional<photos::PhotoAsset>& asset) {
  std::optional<QVariantMap> metadata;
  requestMetadataForAsset(asset, true, [&](const std::optional<QVariantMap>& result) { metadata = result; });
  return metadata;
}

tk::ImagePtr PhotoCollectionView::imageForVideoAsset(const std::shared_ptr<VideoAsset>& asset,
                                                     std::uint64_t mediaSubtypes) {
  if (!asset) return nullptr;
  asset->setMediaSubtypes(mediaSubtypes);
  return asset->imageForVideoAsset();
}

void PhotoCollectionView::requestLivePhotoForIndexPath(const tk::IndexPath& path, LivePhotoCompletion completion,
                                                       ImageProgress progress) {
  readAsset(
      assetAtIndexPath(path), requestTimeout(),
      [size = m_singleLayoutItemSize](const photos::PhotoAsset& asset) {
        if (asset.kind != photos::PhotoAssetKind::LivePhoto) return failure("the asset is not a Live Photo");
        ReadResult read = resultOf(PhotoAssetReader::readPicture(asset));
        if (!read.error.empty()) return read;
        read.image = fittedImage(read.image, size);
        // A motion photo's movie is inside its still: taken out to a file of its own first.
        const std::string movie =
            asset.moviePath.empty() ? LivePhotoReader::extractMotionPhotoMovie(asset.path, &read.error) : asset.moviePath;
        if (movie.empty()) return read;
        read.movie = VideoAsset::open(movie, &read.error);
        if (!read.movie && read.error.empty()) read.error = "the Live Photo's movie cannot be read";
        return read;
      },
      [completion = std::move(completion), progress = std::move(progress)](const ReadResult& result) {
        const PhotoImageInfo info = finished(result, progress);
        if (!completion) return;
        completion(result.error.empty() ? PhotoLivePhoto{result.image, result.movie} : PhotoLivePhoto{}, info);
      });
}
