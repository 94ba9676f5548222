#pragma once

// One row of the photo-album list: an album of the photo library with what the row shows of it. The name
// and the estimated count come with the album list; the counts and the cover asset are found when the
// row is first shown (off the main thread: an album may hold many thousands of assets), and stay until
// the list is built again. Main thread.

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/photos/PhotoAlbum.h"
#include "platform/photos/PhotoAsset.h"

class PhotoGroup;
using PhotoGroupPtr = std::shared_ptr<PhotoGroup>;

class PhotoGroup {
 public:
  // The estimated count of a smart album: a query whose size the album list does not ask for.
  static constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

  // What counting an album found.
  struct Contents {
    std::size_t count = 0;
    std::size_t imageCount = 0;
    std::size_t videoCount = 0;
    std::optional<photos::PhotoAsset> firstAsset;
  };

  // A row for the album: its title as name; the album's own count as estimate, kNotFound for a smart album.
  explicit PhotoGroup(photos::PhotoAlbum collection);
  static PhotoGroupPtr make(photos::PhotoAlbum collection);

  const std::string& name() const { return m_name; }
  const photos::PhotoAlbum& collection() const { return m_collection; }
  std::size_t estimatedCount() const { return m_estimatedCount; }

  std::size_t count() const { return m_contents.count; }
  std::size_t imageCount() const { return m_contents.imageCount; }
  std::size_t videoCount() const { return m_contents.videoCount; }
  // The cover: empty until counted, and for an empty album.
  const std::optional<photos::PhotoAsset>& firstAsset() const { return m_contents.firstAsset; }

  // Whether the counts are known, and whether they are being found.
  bool isCounted() const { return m_counted; }
  bool isCounting() const { return m_counting; }
  void setCounting(bool counting) { m_counting = counting; }
  void setContents(Contents contents);

  // The counts and cover of an album's assets (in the library's order): the cover is the last asset of a
  // smart album (the newest) and the first of any other. Any thread.
  template <class Assets>
  static Contents contentsOf(const Assets& assets, bool smartAlbum) {
    Contents contents;
    contents.count = assets.size();
    for (const photos::PhotoAsset& asset : assets) {
      if (asset.isMovie())
        ++contents.videoCount;
      else
        ++contents.imageCount;
    }
    if (!assets.empty()) contents.firstAsset = smartAlbum ? assets.back() : assets.front();
    return contents;
  }

  // The row's detail: "%li %@" with the count and "photo" or "video" for one asset, "videos" when every
  // asset is a movie (an empty album too), else "photos". Not localised.
  std::string countText() const;
  static std::string countText(std::size_t count, std::size_t videoCount);

 private:
  std::string m_name;
  photos::PhotoAlbum m_collection;
  std::size_t m_estimatedCount = 0;
  Contents m_contents;
  bool m_counted = false;
  bool m_counting = false;
};
