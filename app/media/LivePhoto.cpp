#include "app/media/LivePhoto.h"

#include <utility>

#include "app/media/LivePhotoContext.h"

LivePhoto::LivePhoto(std::string photoPath, std::string videoPath, std::string identifier)
    : m_photoPath(std::move(photoPath)), m_videoPath(std::move(videoPath)), m_identifier(std::move(identifier)) {}

LivePhotoPtr LivePhoto::make(std::string photoPath, std::string videoPath, std::string identifier) {
  return std::make_shared<LivePhoto>(std::move(photoPath), std::move(videoPath), std::move(identifier));
}

namespace {

void setResourceLocation(tk::Object& livePhoto, const char* key, const std::string& path) {
  if (path.empty())
    livePhoto.setAssociatedValue(key, std::any());
  else
    livePhoto.setAssociatedValue(key, path);
}

std::string resourceLocation(const tk::Object& livePhoto, const char* key) {
  const std::string* path = livePhoto.associatedValue<std::string>(key);
  return path != nullptr ? *path : std::string();
}

} // namespace

void LivePhoto::setLivePhotoResourcePhotoURL(const std::string& path) {
  setResourceLocation(*this, kLivePhotoResourcePhotoURLKey, path);
}

std::string LivePhoto::livePhotoResourcePhotoURL() const { return resourceLocation(*this, kLivePhotoResourcePhotoURLKey); }

void LivePhoto::setLivePhotoResourceVideoURL(const std::string& path) {
  setResourceLocation(*this, kLivePhotoResourceVideoURLKey, path);
}

std::string LivePhoto::livePhotoResourceVideoURL() const { return resourceLocation(*this, kLivePhotoResourceVideoURLKey); }

bool LivePhoto::wasLoadedFromResourceURLs() const {
  return !livePhotoResourcePhotoURL().empty() && !livePhotoResourceVideoURL().empty();
}

bool LivePhoto::hasAssociatedLivePhoto(tk::Object& object) { return associatedLivePhoto(object) != nullptr; }

LivePhotoPtr LivePhoto::associatedLivePhoto(tk::Object& object) {
  // A picture being edited carries the context around its Live Photo instead.
  if (const LivePhotoContextPtr context = LivePhotoContext::associatedLivePhotoContext(object)) return context->livePhoto;
  const LivePhotoPtr* livePhoto = object.associatedValue<LivePhotoPtr>();
  return livePhoto != nullptr ? *livePhoto : nullptr;
}
