#pragma once

// The gallery's thumbnails: asked for asynchronously, made on worker threads and delivered on the main
// queue, and kept in memory for the assets around the rows the grid shows (preheating), so that scrolling
// finds them ready. Pictures come from the desktop's shared thumbnail cache (photos::ThumbnailCache, the
// normal or large size, whichever is the smallest that covers the target size), movies too: their
// thumbnail is their first frame (readMovieFramesIntoThumbnails). An asset the library found unreadable, or whose file
// cannot be read into a thumbnail, is a broken item: it gets the broken-picture placeholder, and is logged
// once.
//
// Every request completes exactly once, on the main queue, never inside the call. Requests for the same
// asset while one is being made wait for that one. Only preheated thumbnails stay in memory: the others
// are handed out and forgotten. A thumbnail is kept with the file stamp it was made from, so a changed file
// is made again. Main thread, unless documented.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/photos/PhotoAsset.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

// What comes with a picture the gallery asked for.
struct PhotoImageInfo {
  // A first, smaller picture; the final one follows.
  bool degraded = false;
  // The asset cannot be read: the picture is the broken-picture placeholder (thumbnails) or none.
  bool broken = false;
  // Why the request failed (also a time limit that passed); empty when it did not.
  std::string error;
};

class PhotoCachingImageManager {
public:
  using Completion = std::function<void(const tk::ImagePtr& image, const PhotoImageInfo& info)>;

  // A null cache uses the user's (ThumbnailCache::standardRoot).
  explicit PhotoCachingImageManager(std::shared_ptr<photos::ThumbnailCache> cache = nullptr);
  // Gives the thumbnail caches of the process the first frame of a movie (VideoAsset), read one movie at a
  // time, so that a movie's thumbnail is made once and kept in the shared cache; the first call only.
  static void readMovieFramesIntoThumbnails();
  // Completions not yet delivered are dropped.
  ~PhotoCachingImageManager();
  PhotoCachingImageManager(const PhotoCachingImageManager&) = delete;
  PhotoCachingImageManager& operator=(const PhotoCachingImageManager&) = delete;

  // The shared thumbnail size that covers a target size in pixels (its longer side).
  static photos::ThumbnailSize thumbnailSizeForTargetSize(const tk::Size& targetSize);

  // The thumbnail of the asset at the target size (pixels).
  void requestImageForAsset(const photos::PhotoAsset& asset, const tk::Size& targetSize, Completion completion);
  // The thumbnail in memory, or null: nothing is made.
  tk::ImagePtr cachedImageForAsset(const photos::PhotoAsset& asset, const tk::Size& targetSize) const;

  // Preheating: makes the thumbnails of the assets now and keeps them until they are stopped.
  void startCachingImagesForAssets(const std::vector<photos::PhotoAsset>& assets, const tk::Size& targetSize);
  void stopCachingImagesForAssets(const std::vector<photos::PhotoAsset>& assets, const tk::Size& targetSize);
  void stopCachingImagesForAllAssets();
  // How many thumbnails are kept or being made for preheating.
  std::size_t cachedAssetCount() const;

  // The picture shown for an asset that cannot be read: a dark tile with a torn-picture mark.
  static tk::ImagePtr brokenImage();
  // The assets logged as unreadable so far (each once).
  std::size_t loggedBrokenAssetCount() const { return m_loggedBroken.size(); }

private:
  struct Entry {
    tk::ImagePtr image;
    PhotoImageInfo info;
    bool ready = false;
    // Kept for preheating (else forgotten once delivered).
    bool cached = false;
    std::vector<Completion> waiters;
  };

  // The key of an asset's thumbnail: identifier, file stamp and thumbnail size.
  static std::string keyFor(const photos::PhotoAsset& asset, photos::ThumbnailSize size);
  // Starts making the thumbnail of an entry just made.
  void make(const std::string& key, const photos::PhotoAsset& asset, photos::ThumbnailSize size);
  void deliver(const std::string& key, const tk::ImagePtr& image, const PhotoImageInfo& info);
  // Logs an unreadable asset (once) and delivers the placeholder for it.
  void deliverBroken(const std::string& key, const photos::PhotoAsset& asset, const std::string& why);

  std::shared_ptr<photos::ThumbnailCache> m_cache;
  std::map<std::string, Entry> m_entries;
  std::unordered_set<std::string> m_loggedBroken;
  // Main-queue blocks hold this weakly: they do nothing once the manager is gone.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
