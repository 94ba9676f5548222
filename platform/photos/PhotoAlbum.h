#pragma once

// The albums of the photo library: the smart albums (queries over the whole library, in their fixed order),
// one album per folder of the library (sub-folders too), and the application's own album, the folder
// "Dabwork" inside the Pictures folder where saved paintings go.

#include <cstddef>
#include <string>
#include <vector>

namespace photos {

// The smart albums, in the order an album list shows them.
enum class PhotoSmartAlbum : int {
  Library = 0,       // every asset
  Favorites,         // favourite flag set
  Movies,            // only while movies are offered
  SelfPortraits,     // needs camera metadata that this library does not read yet: empty
  LivePhotos,
  Panoramas,         // stills at least twice as wide as high
  TimeLapses,        // only while movies are offered; needs movie metadata: empty
  SlowMotion,        // only while movies are offered; needs movie metadata: empty
  Portraits,         // depth-effect pictures; needs camera metadata: empty
};

// The smart albums shown, in order; the three of movies only when movies are offered.
std::vector<PhotoSmartAlbum> smartAlbumOrder(bool includeMovies);
// The title of a smart album as the album list shows it.
std::string smartAlbumTitle(PhotoSmartAlbum album);

enum class PhotoAlbumType { Smart, Folder };

struct PhotoAlbum {
  // "smart/<n>" for a smart album, "folder:" and the folder's path for a folder album.
  std::string identifier;
  std::string title;
  PhotoAlbumType type = PhotoAlbumType::Folder;
  PhotoSmartAlbum smartAlbum = PhotoSmartAlbum::Library;
  // The folder of a folder album.
  std::string folder;
  // The application's own album (its folder may not exist before the first save).
  bool isApplicationAlbum = false;
  // The assets in the album when it was listed.
  std::size_t count = 0;

  bool isSmartAlbum() const { return type == PhotoAlbumType::Smart; }

  static PhotoAlbum smart(PhotoSmartAlbum album);
  static PhotoAlbum forFolder(const std::string& folder);

  // The gallery's row-to-asset mapping: a smart album shows its fetch result last first (row i shows asset
  // count - 1 - i); any other album in fetch order.
  static std::size_t assetIndexAtIndex(std::size_t index, std::size_t count, bool smartAlbum);

  bool operator==(const PhotoAlbum& other) const = default;
};

}  // namespace photos
