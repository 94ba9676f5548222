#pragma once

// Import from Photo Library: shows the "Select Photo" screen (PhotoPreviewViewController at the root of a
// navigation controller of its own, with Cancel on the left) over a host screen, and hands the picture the
// user chooses, with its name and metadata, to the picked handler. Cancel takes the screen away with
// nothing changed.
//
// The library is opened on the first import and kept, watching its folders, for the next ones. Indexing
// runs in the background: the screen shows at once with what the index already holds, and a line at its
// foot counts the pictures read until indexing ends; the window goes on taking input meanwhile. A picture
// that cannot be read is refused with an alert that names it (the failure handler, when set, hears it
// instead). Main thread.

#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>

#include "app/media/LivePhoto.h"
#include "app/media/gallery/PhotoPreviewViewController.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class PhotoLibraryImportController final : public AssetPreviewViewControllerDelegate {
public:
  using Picked = std::function<void(const tk::ImagePtr& image, const std::string& name, const QVariantMap& metadata)>;
  using Failed = std::function<void(const std::string& message)>;

  static constexpr const char* kCancelTitle = "Cancel";
  static constexpr const char* kFailureTitle = "Import from Photo Library";

  // The library's folders and index; the thumbnails are the user's unless given. A configuration without a
  // metadata reader gets metadataReader().
  explicit PhotoLibraryImportController(photos::PhotoLibraryConfiguration configuration,
                                        std::shared_ptr<photos::ThumbnailCache> thumbnails = nullptr);
  ~PhotoLibraryImportController() override;

  // What the library's index takes from the files' metadata, read with the media readers: for a still the
  // EXIF original date (with its offset when the file gives one, else in local time), the GPS place and the
  // pixel size as shown, its Live Photo identifier and whether it is a motion photo; for a movie its duration,
  // frame size as shown and Live Photo identifier. Any thread.
  static photos::PhotoMetadataReader metadataReader();
  // The Live Photo of a Live Photo asset (a motion photo's movie taken out to a file of its own), with its
  // two files as its resource locations; null for another asset, and null (error) when the movie cannot be
  // taken out. A picture picked from a Live Photo asset carries it as its associated object.
  static LivePhotoPtr livePhotoForAsset(const photos::PhotoAsset& asset, std::string* error = nullptr);

  void setPickedHandler(Picked picked) { m_picked = std::move(picked); }
  // Told true once the screen shows over its host and false once it has gone.
  void setShowingChangedHandler(std::function<void(bool)> handler) { m_showingChanged = std::move(handler); }
  void setFailureHandler(Failed failed) { m_failed = std::move(failed); }
  void setCropScreenFactory(PhotoPreviewCropScreenFactory factory) { m_cropScreenFactory = std::move(factory); }

  // Shows the screen over the host's view (as a child of the host); false while it already shows.
  bool present(tk::ViewController& host);
  // Takes the screen away without handing anything over.
  void cancel();
  bool showing() const { return m_container != nullptr; }

  const std::shared_ptr<photos::PhotoLibrary>& library() const { return m_library; }
  // Opens the library now (indexing in the background) unless it is open; answers it.
  const std::shared_ptr<photos::PhotoLibrary>& openLibraryIfNeeded();
  // Hears each indexing of the library end (after the first opening and later rescans alike).
  void setIndexedHandler(std::function<void()> handler) { m_indexed = std::move(handler); }
  const PhotoPreviewViewControllerPtr& preview() const { return m_preview; }
  const tk::NavigationControllerPtr& container() const { return m_container; }
  // The line that counts the pictures read while the library indexes (hidden otherwise).
  const tk::LabelPtr& indexingLabel() const { return m_indexingLabel; }
  bool indexing() const { return m_indexing; }

  // --- The screen's delegate ---
  void assetPreviewViewControllerDidLoadImage(PhotoPreviewViewController& preview,
                                              const PhotoPreviewResult& result) override;
  void assetPreviewViewControllerDidFailToLoadImage(PhotoPreviewViewController& preview,
                                                    const std::string& message) override;

private:
  void openLibrary();
  void showIndexing(std::size_t done, std::size_t total);
  void remove();

  photos::PhotoLibraryConfiguration m_configuration;
  std::shared_ptr<photos::ThumbnailCache> m_thumbnails;
  std::shared_ptr<photos::PhotoLibrary> m_library;
  Picked m_picked;
  Failed m_failed;
  std::function<void(bool)> m_showingChanged;
  std::function<void()> m_indexed;
  PhotoPreviewCropScreenFactory m_cropScreenFactory;
  PhotoPreviewViewControllerPtr m_preview;
  tk::NavigationControllerPtr m_container;
  tk::LabelPtr m_indexingLabel;
  bool m_indexing = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
