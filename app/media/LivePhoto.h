#pragma once

// A Live Photo as the photo library and the readers hand it over: the still's file (JPEG or HEIC), the
// paired movie's file (QuickTime or MP4) and the content identifier that ties the two together (the still's
// ImageMetadata::livePhotoIdentifier, the movie's VideoAssetMetadata::kContentIdentifierKey item; empty for
// a phone's motion photo, whose movie was cut out of the still's own file).
//
// A picture that stands for a Live Photo carries it as its default associated value (a
// std::shared_ptr<LivePhoto>, the same slot VideoAsset uses for a movie), so that the places that care can
// ask hasAssociatedLivePhoto / associatedLivePhoto. A Live Photo can also carry the two files it was loaded
// from as associated values under kLivePhotoResourcePhotoURLKey and kLivePhotoResourceVideoURLKey (keys
// compared by address); wasLoadedFromResourceURLs answers whether both are set.
//
// The value itself does nothing with its files: reading and pairing are LivePhotoReader's. Main thread
// (associated values are toolkit object state); the getters of the three fixed fields are safe anywhere.

#include <memory>
#include <string>

#include "platform/toolkit/values/Object.h"

class LivePhoto;
using LivePhotoPtr = std::shared_ptr<LivePhoto>;

class LivePhoto : public tk::Object {
public:
  // The keys of the two resource locations.
  static constexpr char kLivePhotoResourcePhotoURLKey[] = "kLivePhotoResourcePhotoURLKey";
  static constexpr char kLivePhotoResourceVideoURLKey[] = "kLivePhotoResourceVideoURLKey";

  LivePhoto(std::string photoPath, std::string videoPath, std::string identifier = {});
  static LivePhotoPtr make(std::string photoPath, std::string videoPath, std::string identifier = {});

  // The still's file.
  const std::string& photoPath() const { return m_photoPath; }
  // The movie's file.
  const std::string& videoPath() const { return m_videoPath; }
  // The identifier both files carry; empty when there is none (a motion photo).
  const std::string& identifier() const { return m_identifier; }

  // --- Resource locations (file paths; empty when not set; setting empty clears) ---
  void setLivePhotoResourcePhotoURL(const std::string& path);
  std::string livePhotoResourcePhotoURL() const;
  void setLivePhotoResourceVideoURL(const std::string& path);
  std::string livePhotoResourceVideoURL() const;
  // Both resource locations are set.
  bool wasLoadedFromResourceURLs() const;

  // --- Associated-object helpers ---
  // Whether the object's default associated value is a Live Photo, or a LivePhotoContext whose Live Photo
  // is set, and that Live Photo (null when it holds something else or nothing).
  static bool hasAssociatedLivePhoto(tk::Object& object);
  static LivePhotoPtr associatedLivePhoto(tk::Object& object);

private:
  std::string m_photoPath;
  std::string m_videoPath;
  std::string m_identifier;
};
