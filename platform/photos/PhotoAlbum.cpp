#include "platform/photos/PhotoAlbum.h"

namespace photos {

std::vector<PhotoSmartAlbum> smartAlbumOrder(bool includeMovies) {
  std::vector<PhotoSmartAlbum> order = {PhotoSmartAlbum::Library, PhotoSmartAlbum::Favorites};
  if (includeMovies) order.push_back(PhotoSmartAlbum::Movies);
  order.push_back(PhotoSmartAlbum::SelfPortraits);
  order.push_back(PhotoSmartAlbum::LivePhotos);
  order.push_back(PhotoSmartAlbum::Panoramas);
  if (includeMovies) {
    order.push_back(PhotoSmartAlbum::TimeLapses);
    order.push_back(PhotoSmartAlbum::SlowMotion);
  }
  order.push_back(PhotoSmartAlbum::Portraits);
  return order;
}

std::string smartAlbumTitle(PhotoSmartAlbum album) {
  switch (album) {
    case PhotoSmartAlbum::Library: return "Library";
    case PhotoSmartAlbum::Favorites: return "Favourites";
    case PhotoSmartAlbum::Movies: return "Videos";
    case PhotoSmartAlbum::SelfPortraits: return "Selfies";
    case PhotoSmartAlbum::LivePhotos: return "Live Photos";
    case PhotoSmartAlbum::Panoramas: return "Panoramas";
    case PhotoSmartAlbum::TimeLapses: return "Time-lapse";
    case PhotoSmartAlbum::SlowMotion: return "Slo-mo";
    case PhotoSmartAlbum::Portraits: return "Portrait";
  }
  return {};
}

PhotoAlbum PhotoAlbum::smart(PhotoSmartAlbum album) {
  PhotoAlbum result;
  result.identifier = "smart/" + std::to_string(static_cast<int>(album));
  result.title = smartAlbumTitle(album);
  result.type = PhotoAlbumType::Smart;
  result.smartAlbum = album;
  return result;
}

PhotoAlbum PhotoAlbum::forFolder(const std::string& folder) {
  PhotoAlbum result;
  result.identifier = "folder:" + folder;
  const std::size_t slash = folder.rfind('/');
  result.title = slash == std::string::npos ? folder : folder.substr(slash + 1);
  result.type = PhotoAlbumType::Folder;
  result.folder = folder;
  return result;
}

std::size_t PhotoAlbum::assetIndexAtIndex(std::size_t index, std::size_t count, bool smartAlbum) {
  if (!smartAlbum || index >= count) return index;
  return count - 1 - index;
}

}  // namespace photos
