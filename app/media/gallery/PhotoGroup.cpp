#include "app/media/gallery/PhotoGroup.h"

#include <string>
#include <utility>

PhotoGroup::PhotoGroup(photos::PhotoAlbum collection)
    : m_name(collection.title),
      m_collection(std::move(collection)),
      m_estimatedCount(m_collection.isSmartAlbum() ? kNotFound : m_collection.count) {}

PhotoGroupPtr PhotoGroup::make(photos::PhotoAlbum collection) {
  return std::make_shared<PhotoGroup>(std::move(collection));
}

void PhotoGroup::setContents(Contents contents) {
  m_contents = std::move(contents);
  m_counted = true;
  m_counting = false;
}

std::string PhotoGroup::countText() const { return countText(count(), videoCount()); }

std::string PhotoGroup::countText(std::size_t count, std::size_t videoCount) {
  const char* word = nullptr;
  if (count == 1)
    word = videoCount == 1 ? "video" : "photo";
  else
    word = count == videoCount ? "videos" : "photos";
  return std::to_string(count) + " " + word;
}
