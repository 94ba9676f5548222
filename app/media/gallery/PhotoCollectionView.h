#pragma once

// The photo-library gallery: one album of the library as a grid of square thumbnails in a collection view
// of one section (or, for the photo preview, as a horizontally paging single layout, one asset a page),
// with an optional toolbar. The user browses it and picks the picture, movie or Live Photo to paint.
//
// The album's assets: fetched from the library on a worker queue of the gallery's own (a 10,000-asset
// album takes tens of milliseconds to fetch) and handed to the grid on the main queue, which then only
// reloads; until they arrive the grid is empty. The library's change notices are diffed the same way, in
// order, against what the grid shows (PhotoChange) and applied as one batch update of deletions,
// insertions and reloads, or as a reload when the change has moves, or changed rows that were also
// removed. A smart album shows its fetch result last first; any other album in fetch order
// (assetIndexAtIndex).
//
// Selection: the selected row (lastSelectedIndex) and its asset are remembered; after a change the
// selection stays on its asset where the asset is still in the album, else on the same row, clamped to
// the album's last row (an empty album leaves it as it was).
//
// Thumbnails are asked for asynchronously at the grid cell's pixel size through a PhotoCachingImageManager
// and preheated half a screen above and below the visible rows, again only after the grid scrolled by more
// than a third of its height. A cell's tag is the generation of its requests: a result for a cell that
// was reused since is dropped. An asset that cannot be read shows the broken-picture placeholder.
//
// Requests for a chosen asset (the full-resolution picture, cropped when asked; a movie's first frame with
// the movie; a Live Photo's still and movie; metadata) read on a worker queue (PhotoAssetReader) and
// complete exactly once on the main queue: with the result, or with an error, also when the request's time
// limit (the library's) passes first. The library is local: what would be a download completes at once
// from the file, so the progress blocks hear only the final 1.0, and the gallery's swallowing of the reload
// a finished download causes (the cloud-reload flags) never triggers, though it is kept for the paths
// that report progress.
//
// Main thread, unless documented. The gallery keeps the library and is one of its change observers.

#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/CircularProgressView.h"
#include "app/controls/ImageContentView.h"
#include "app/controls/LivePhotoView.h"
#include "app/media/MoviePlayer.h"
#include "app/media/gallery/PhotoCachingImageManager.h"
#include "app/media/gallery/PhotoCollectionViewCell.h"
#include "app/utilities/AnimationUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/input/ContextMenuAnimator.h"
#include "platform/toolkit/input/ContextMenuConfiguration.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/IndexPath.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewFlowLayout.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

class ContextMenuPreviewProviderViewController;
class ImageData;
class VideoAsset;

namespace QV::Foundation {
class CDispatchQueue;
}

namespace tk {
class PanGestureRecognizer;
}

class PhotoCollectionView;
using PhotoCollectionViewPtr = std::shared_ptr<PhotoCollectionView>;

enum class PhotoCollectionLayout : int { Grid = 0, Single = 1 };

// A Live Photo as the gallery delivers it: its still and its movie, as the Live Photo view shows it.
using PhotoLivePhoto = LivePhotoPair;

// The grid's numbers for a width (grid metrics): columns, spacing, the side of a square item in points.
struct PhotoCollectionGridMetrics {
  int columns = 4;
  double spacing = 4.0;
  // On each of the four sides.
  double sectionInset = 0.0;
  double side = 0.0;
};

class PhotoCollectionView : public tk::View,
                            public tk::CollectionViewDataSource,
                            public tk::CollectionViewDelegateFlowLayout,
                            public tk::GestureRecognizerDelegate {
public:
  using ImageCompletion = std::function<void(const tk::ImagePtr& image, const PhotoImageInfo& info)>;
  // The library's progress shape: (fraction 0...1, error or empty, the stop flag, the info).
  using ImageProgress =
      std::function<void(double progress, const std::string& error, bool* stop, const PhotoImageInfo& info)>;
  using LivePhotoCompletion = std::function<void(const PhotoLivePhoto& livePhoto, const PhotoImageInfo& info)>;
  using PlayerItemCompletion = std::function<void(const MoviePlayerItemPtr& item, const PhotoImageInfo& info)>;
  using MetadataCompletion = std::function<void(const std::optional<QVariantMap>& metadata)>;
  // (showing, fraction).
  using MetadataProgress = std::function<void(bool showing, double progress)>;
  using IndexPathBlock = std::function<void(const tk::IndexPath& path)>;

  static constexpr const char* kCellReuseIdentifier = "PhotoCollectionViewCell";
  // The progress overlay's side.
  static constexpr double kProgressViewSide = 100.0;
  // The time limit of the class's own requests (metadataForAsset and the like); the gallery's requests
  // take the library's.
  static constexpr std::chrono::milliseconds kDefaultRequestTimeout{30000};

  // The library and the thumbnail cache are shared with the rest of the application (a null cache: the
  // user's). Registers as the library's change observer.
  PhotoCollectionView(const tk::Rect& frame, std::shared_ptr<photos::PhotoLibrary> library,
                      std::shared_ptr<photos::ThumbnailCache> thumbnails = nullptr);
  ~PhotoCollectionView() override;
  static PhotoCollectionViewPtr make(const tk::Rect& frame, std::shared_ptr<photos::PhotoLibrary> library,
                                     std::shared_ptr<photos::ThumbnailCache> thumbnails = nullptr);

  const std::shared_ptr<photos::PhotoLibrary>& photoLibrary() const { return m_library; }
  const tk::CollectionViewPtr& collectionView() const { return m_collectionView; }
  PhotoCachingImageManager& cachingImageManager() { return *m_cachingImageManager; }
  const tk::ViewPtr& toolbar() const { return m_toolbar; }
  void setToolbar(tk::ViewPtr toolbar);

  // --- Album ---
  // The album's assets as the gallery shows them: pictures, and movies too when the application offers
  // them (AppConstants::usePhotoCollectionVideo). Any thread; reads the library's index.
  static photos::PhotoFetchResult assetsInAssetCollection(const photos::PhotoLibrary& library,
                                                          const photos::PhotoAlbum& album);
  // The album's key assets: the same assets (the library has no key subset).
  static photos::PhotoFetchResult keyAssetsInAssetCollection(const photos::PhotoLibrary& library,
                                                             const photos::PhotoAlbum& album);
  const std::optional<photos::PhotoAlbum>& assetsGroup() const { return m_assetsGroup; }
  // The assets shown (empty until the album's fetch arrived).
  const photos::PhotoFetchResult& assets() const { return m_assets; }
  // Nothing when the album is the one shown; else shows it, selecting row 0 (when asked) once its assets
  // arrive.
  void setPhotoCollectionAssetsGroup(const photos::PhotoAlbum& album, bool selectFirstAsset = true);
  // The smart album of the whole library, unless it is shown.
  void setPhotoCollectionAssetsSavedPhotosGroup();
  std::string assetGroupName() const;
  bool assetsGroupIsSavedPhotos() const;
  bool assetsGroupIsSmartAlbum() const;
  // No album of the library is shared from the cloud.
  bool assetsGroupIsCloudPhotos() const { return false; }
  void resetScrollPosition();
  // The thumbnail of the newest asset of the whole library (from the gallery's fetch result when it shows
  // the library and fromCache is set); null for an empty library.
  tk::ImagePtr savedPhotoGroupImage(bool fromCache);
  tk::ImagePtr savedPhotoGroupImage() { return savedPhotoGroupImage(false); }
  tk::ImagePtr cachedSavedPhotoGroupImage() { return savedPhotoGroupImage(true); }

  // --- Index mapping and queries ---
  static std::size_t assetIndexAtIndex(std::size_t index, std::size_t count, bool smartAlbum);
  std::size_t assetIndexAtIndex(std::size_t index, std::size_t count) const;
  // Empty for a path beyond the assets.
  std::optional<photos::PhotoAsset> assetAtIndexPath(const tk::IndexPath& path) const;
  std::optional<tk::IndexPath> indexPathForAsset(const photos::PhotoAsset& asset) const;
  // The rows of an index set of a fetch result of count assets, as index paths of section 0.
  std::vector<tk::IndexPath> indexPathsFromIndexSet(const photos::PhotoIndexSet& indexes, std::size_t count) const;
  std::vector<photos::PhotoAsset> assetsAtIndexPaths(const std::vector<tk::IndexPath>& paths) const;
  // The items whose layout frames meet the rectangle (the collection view's content coordinates).
  std::vector<tk::IndexPath> indexPathsForElementsInRect(const tk::Rect& rect) const;
  bool indexPathIsVideo(const tk::IndexPath& path) const;
  // The capture date (milliseconds since 1970, UTC); empty without an asset.
  std::optional<std::int64_t> dateForIndexPath(const tk::IndexPath& path) const;

  // --- Selection ---
  // Hides the frame of the cell selected before; false for a path beyond the items. Else selects the item,
  // remembers it, shows its frame.
  bool selectItemAtIndexPath(const std::optional<tk::IndexPath>& path, bool animated, unsigned scrollPosition);
  void updateSelectedIndexPath(const tk::IndexPath& path);
  void didSelectAssetAtIndexPath(const tk::IndexPath& path);
  int lastSelectedIndex() const { return m_lastSelectedIndex; }
  tk::IndexPath selectedIndexPath() const { return tk::IndexPath(0, m_lastSelectedIndex); }
  std::optional<photos::PhotoAsset> selectedAsset() const { return assetAtIndexPath(selectedIndexPath()); }
  // The picture the selected cell shows (null when it has no cell).
  tk::ImagePtr selectedImage() const;
  // The item under the collection view's centre, else the last visible one.
  std::optional<tk::IndexPath> visibleIndexPath() const;
  void setSelectedBlock(IndexPathBlock block) { m_selectedBlock = std::move(block); }
  void setSelectedChangedBlock(IndexPathBlock block) { m_selectedChangedBlock = std::move(block); }
  void setPanBlock(std::function<void(tk::GestureRecognizer&)> block) { m_panBlock = std::move(block); }
  // Called with true after every library change notice the gallery has applied to the grid, until it is
  // cleared (content editing sets it for the change it waits for).
  void setAssetsChangedBlock(std::function<void(bool)> block) { m_assetsChangedBlock = std::move(block); }

  // --- Display requests ---
  // Synchronous thumbnails (wait, keeping the main queue turning, up to the time limit); null on failure.
  tk::ImagePtr thumbnailForIndexPath(const tk::IndexPath& path);
  tk::ImagePtr thumbnailForIndexPath(const tk::IndexPath& path, tk::ContentMode contentMode, bool fromCache = false);
  tk::ImagePtr thumbnailForAsset(const std::optional<photos::PhotoAsset>& asset, tk::ContentMode contentMode,
                                 bool fromCache);
  // Asynchronous thumbnails at gridLayoutItemSize; the completion runs once, on the main queue.
  void requestThumbnailForIndexPath(const tk::IndexPath& path, tk::ContentMode contentMode, bool fromCache,
                                    ImageCompletion completion);
  void requestThumbnailForAsset(const std::optional<photos::PhotoAsset>& asset, tk::ContentMode contentMode,
                                bool fromCache, ImageCompletion completion);
  // The picture fitted into singleLayoutItemSize.
  void requestFullScreenImageForIndexPath(const tk::IndexPath& path, ImageCompletion completion,
                                          ImageProgress progress = {});
  // A thumbnail in the grid, the full-screen picture in the single layout.
  void requestImageForIndexPath(const tk::IndexPath& path, PhotoCollectionLayout layout, ImageCompletion completion,
                                ImageProgress progress = {});
  void requestVideoPlayerForIndexPath(const tk::IndexPath& path, PlayerItemCompletion completion,
                                      ImageProgress progress = {});

  // --- Cells ---
  // Fills a cell for the item in a layout: the decorators (when asked), then its picture through the
  // requests above, dropped when the cell is reused before it arrives. The completion gets the degraded
  // flag of the picture set.
  void updatePhotoCollectionViewCell(const PhotoCollectionViewCellPtr& cell, const tk::IndexPath& path,
                                     PhotoCollectionLayout layout, bool updateDecorators,
                                     std::function<void(bool degraded)> completion = {});
  bool shouldShowEditDecoratorForIndexPath(const tk::IndexPath& path, PhotoCollectionLayout layout) const;
  bool shouldShowVideoDecoratorForIndexPath(const tk::IndexPath& path, PhotoCollectionLayout layout) const;
  bool shouldShowVideoPlayDecoratorForIndexPath(const tk::IndexPath& path, PhotoCollectionLayout layout) const;
  // "m:ss" (and "h:mm:ss" from an hour on) of a movie in the grid; empty otherwise.
  std::string videoDecoratorDurationForIndexPath(const tk::IndexPath& path, PhotoCollectionLayout layout) const;
  static std::string videoDurationText(double seconds);
  bool zoomEnabledForIndexPath(const tk::IndexPath& path, PhotoCollectionLayout layout) const;
  tk::ContentMode contentModeForLayout(PhotoCollectionLayout layout) const;

  // --- Layout ---
  PhotoCollectionLayout photoCollectionLayout() const { return m_photoCollectionLayout; }
  // Grid metrics for a width, idiom (DeviceUtility's), status-bar orientation and the two large displays.
  static PhotoCollectionGridMetrics gridMetrics(double width, int idiom, int orientation, bool has12Point9InchDisplay,
                                                bool has11InchDisplay);
  // The same for a width on this device (its idiom, orientation and display).
  static PhotoCollectionGridMetrics gridMetrics(double width);
  tk::CollectionViewFlowLayoutPtr photoCollectionGridLayout();
  tk::CollectionViewFlowLayoutPtr photoCollectionSingleLayout();
  void applyPhotoCollectionGridLayout(tk::CollectionViewFlowLayout& layout);
  void applyPhotoCollectionSingleLayout(tk::CollectionViewFlowLayout& layout);
  void invalidatePhotoCollectionLayout();
  void layoutToolbar();
  // --- Switching the layout and photo transitions ---
  // Switching flies the selected picture from its grid cell to its page and back (AnimationUtility does
  // the animation). The grid's scroll offset is saved when the grid is left and restored when it comes
  // back. The item that flies is the one asked for when it is visible, else the one under the centre.
  // Not animated: image transitions are switched off for the switch only. The completion gets the
  // animation's finished flag.
  using Completion = std::function<void(bool finished)>;
  using TransitionFrameBlock = std::function<tk::Rect()>;
  void setPhotoCollectionLayout(PhotoCollectionLayout layout) { setPhotoCollectionLayout(layout, false); }
  void setPhotoCollectionLayout(PhotoCollectionLayout layout, bool animated) {
    setPhotoCollectionLayout(layout, selectedIndexPath(), animated);
  }
  void setPhotoCollectionLayout(PhotoCollectionLayout layout, const tk::IndexPath& selectedPath, bool animated) {
    setPhotoCollectionLayout(layout, selectedPath, animated, {});
  }
  void setPhotoCollectionLayout(PhotoCollectionLayout layout, const tk::IndexPath& selectedPath, bool animated,
                                Completion completion);
  const tk::Point& gridLayoutContentOffset() const { return m_gridLayoutContentOffset; }
  // The flying picture while a transition runs (null otherwise); the full-resolution picture goes into it
  // when it arrives meanwhile.
  tk::ImageViewPtr transitioningImageView() const { return m_transitioningImageView.lock(); }
  // The common photo flight: the picture of the cell at the path flies from the cell (in host view) to
  // the frame the frame block answers, in the content mode given, with the collection view as the view
  // that cross-dissolves. The cell is transparent from the start until the end, also when the animation
  // does not finish. Without a picture in the cell (or without a host view) nothing flies: the start and
  // the transition run at once and the completion gets false. The from-layout is not used.
  void animatePhotoAtIndexPath(const tk::IndexPath& path, PhotoCollectionLayout fromLayout, tk::ContentMode contentMode,
                               const tk::ViewPtr& hostView, std::function<void()> transition,
                               AnimationUtility::ImageTransitionBlock imageTransition, TransitionFrameBlock frame,
                               std::function<void()> start, Completion completion);
  // From a gallery cell to an outside image view another screen enlarges the picture in, and back.
  void animatePhotoAtIndexPath(const tk::IndexPath& path, const ImageContentViewPtr& toImageView,
                               const tk::ViewPtr& hostView, std::function<void()> transition,
                               AnimationUtility::ImageTransitionBlock imageTransition, std::function<void()> start,
                               Completion completion);
  void animateToPhotoAtIndexPath(const tk::IndexPath& path, const ImageContentViewPtr& fromImageView,
                                 const tk::ViewPtr& hostView, std::function<void()> transition,
                                 AnimationUtility::ImageTransitionBlock imageTransition, std::function<void()> start,
                                 Completion completion);
  // Resets the view's zoom, then calls the completion; a null view calls it at once with true.
  static void resetZoomScaleForImageView(ImageContentView* imageView, Completion completion);

  const tk::Size& gridLayoutItemSize() const { return m_gridLayoutItemSize; }
  const tk::Size& singleLayoutItemSize() const { return m_singleLayoutItemSize; }
  void layoutSubviews() override;

  // --- Library changes ---
  // A change notice of the library: diffed on the worker, applied on the main queue.
  void photoLibraryDidChange(const photos::PhotoLibraryChange& change);
  // The hook before assets change (nothing here).
  void photoAssetsWillChange() {}
  void photoAssetsChanged();

  // --- Caching ---
  void resetCachedAssets();
  void updateCachedAssets();
  const tk::Rect& previousPreheatRect() const { return m_previousPreheatRect; }
  // The parts of the two rectangles that one has and the other not, along the vertical (both span the
  // new rectangle's x and width); disjoint rectangles: the whole old one removed, the new one added.
  static void computeDifferenceBetweenRect(const tk::Rect& oldRect, const tk::Rect& newRect,
                                           const std::function<void(const tk::Rect&)>& removedHandler,
                                           const std::function<void(const tk::Rect&)>& addedHandler);

  // --- Cloud reload ---
  void resetCloudReload();
  void cloudReloadReceivedProgress(double progress);
  void cloudReloadReceivedEmptyChange();
  bool shouldIgnoreCloudReload();

  // --- Progress overlay ---
  // Posted to the main queue. Showing: the application stops taking interaction events, the cell's own
  // ring is hidden, a ring of kProgressViewSide is centred in view; hiding removes it again.
  void setProgressViewShowing(bool showing, double progress);
  void setProgressViewShowing(bool showing, double progress, PhotoCollectionViewCell* cell, tk::View* view);
  CircularProgressViewPtr progressView() const { return m_progressView.lock(); }

  // --- Asset requests ---
  // The picture at full resolution with its metadata (crop: normalised, of the upright picture; the zero
  // rectangle for all of it); a movie's first frame with the movie attached (VideoAsset); the completion
  // once, on the main queue, with an error in the info when it failed or timed out.
  void requestFullResolutionImageForIndexPath(const tk::IndexPath& path, const tk::Rect& crop,
                                              ImageCompletion completion, ImageProgress progress = {});
  void requestFullResolutionImageForAsset(const std::optional<photos::PhotoAsset>& asset, const tk::Rect& crop,
                                          ImageCompletion completion, ImageProgress progress = {});
  // The same, waited for (the main queue turns; the overlay shows meanwhile); null on failure.
  tk::ImagePtr fullResolutionImageForIndexPath(const tk::IndexPath& path);
  void requestMetadataForIndexPath(const tk::IndexPath& path, MetadataCompletion completion);
  std::optional<QVariantMap> metadataForIndexPath(const tk::IndexPath& path);
  // Synchronous: read on the calling thread. Asynchronous: on the worker, the completion once on the main
  // queue (nullopt on failure or after the time limit).
  static void requestMetadataForAsset(const std::optional<photos::PhotoAsset>& asset, bool synchronous,
                                      MetadataCompletion completion, MetadataProgress progress = {});
  static std::optional<QVariantMap> metadataForAsset(const std::optional<photos::PhotoAsset>& asset);
  // The movie's first frame with the movie attached and the subtypes set on it.
  static tk::ImagePtr imageForVideoAsset(const std::shared_ptr<VideoAsset>& asset, std::uint64_t mediaSubtypes = 0);
  void requestLivePhotoForIndexPath(const tk::IndexPath& path, LivePhotoCompletion completion,
                                    ImageProgress progress = {});

  // --- Content editing and saving ---
  // Edits are written beside the original, which stays as it was (PhotoLibrary::saveEditedVersion), with
  // the application's adjustment data; paintings saved anew go into the application's album
  // (PhotoLibrary::saveNewAsset). Both are written as rendered content: the picture upright, a JPEG of
  // quality 0.9, with the caller's metadata marked as the application's edit. A change is complete for the
  // caller when the library's own request has finished and the grid has applied the change notice it
  // brings (performAssetChanges); the completion carries the request's own result, at once on failure and
  // when the notice does not come within the request time limit.
  static constexpr const char* kAdjustmentFormatIdentifier = "com.quorvane.dabwork";
  static constexpr const char* kAdjustmentFormatVersion = "1.0";
  static constexpr double kRenderedContentQuality = 0.9;
  // (preview, the adjustment bytes of the edit to resume, or none).
  using EditingCompletion =
      std::function<void(const tk::ImagePtr& preview, const std::optional<std::vector<std::uint8_t>>& adjustment)>;
  using FinishCompletion = std::function<void(bool success, bool inPlace)>;
  using SuccessCompletion = std::function<void(bool success)>;
  using AssetChanges = std::function<void(SuccessCompletion done)>;

  static bool canHandleAdjustmentData(const photos::PhotoAdjustmentData& adjustment);
  // The metadata and the bytes of rendered content (see above).
  static QVariantMap renderedContentMetadata(const QVariantMap& metadata);
  static std::vector<std::uint8_t> renderedContent(const tk::ImagePtr& image, const QVariantMap& metadata);
  // Reads the asset for editing (its picture, its adjustment data) and keeps it as the editing input; the
  // completion once, on the main queue (the interaction of the application suspended meanwhile).
  void requestAssetEditingInputAtIndexPath(const tk::IndexPath& path, std::function<void()> completion);
  // The same, handing over the preview and the adjustment bytes this application wrote, when it did.
  void beginEditingAssetAtIndexPath(const tk::IndexPath& path, EditingCompletion completion);
  bool editingAsset() const { return m_assetEditingInput != nullptr; }
  // Drops the editing input and whatever request for one is under way.
  void cancelEditingForAssetIndexPath(const tk::IndexPath& path);
  // The picture under edit as a payload for the editing screen (the whole of it for the zero rectangle,
  // else the part the relative rectangle, origin at the top left, names), upright and no larger than the
  // application's high-resolution size; null without an editing input.
  std::shared_ptr<ImageData> imageDataForEditingAssetAtIndexPath(const tk::IndexPath& path,
                                                                 const tk::Rect& relativeRect = tk::Rect());
  // Writes the painting as the edit of the asset under edit (copy: as a new asset instead). The completion
  // gets whether it was saved and whether in place.
  void finishEditingAssetAtIndexPath(const tk::IndexPath& path, const tk::ImagePtr& image,
                                     const std::vector<std::uint8_t>& data, const QVariantMap& metadata, bool copy,
                                     FinishCompletion completion);
  // Reverts the asset to its unedited version (PhotoLibrary::revertToOriginal: its edits go to the trash),
  // inside the change handshake. Success clears the editing input; a failure (an asset without an edit)
  // keeps it.
  void revertEditingForAssetIndexPath(const tk::IndexPath& path, SuccessCompletion completion);

  // --- Saving new assets ---
  // Saves a painting as a new asset of the application's album, written as rendered content.
  void saveNewAssetWithImage(const tk::ImagePtr& image, const QVariantMap& metadata, SuccessCompletion completion);
  // The unpainted picture saved anew (through a temporary file, removed before the completion) with the
  // painting (image, none for the picture alone) as its edited version and data as the adjustment data.
  void saveNewAssetWithImage(const tk::ImagePtr& image, const tk::ImagePtr& originalImage,
                             const std::vector<std::uint8_t>& data, const QVariantMap& metadata,
                             SuccessCompletion completion);
  // The same from the unpainted file at originalImageURL. Inside the change handshake: the gallery shows the
  // whole library from its start, the file is saved (saveAsset), and a success with a file that existed
  // before (the original of an asset under edit) clears the editing input.
  void saveNewAssetWithImage(const tk::ImagePtr& image, const std::string& originalImageURL,
                             const std::vector<std::uint8_t>& data, const QVariantMap& metadata,
                             SuccessCompletion completion) {
    saveNewAssetWithImage(image, originalImageURL, true, data, metadata, std::move(completion));
  }
  void saveNewAssetWithImage(const tk::ImagePtr& image, const std::string& originalImageURL,
                             bool originalImageExisted, const std::vector<std::uint8_t>& data,
                             const QVariantMap& metadata, SuccessCompletion completion);
  // (success, the failure's reason).
  using SaveAssetCompletion = std::function<void(bool success, const std::string& error)>;
  // Saves the file at originalImageURL as a new asset of the library's application album, with the painting
  // (when given) written as rendered content into its edited version, with the adjustment data of data
  // (PhotoLibrary::saveNewAssetFromFile). A failure that may pass (PhotoSaveResult::transient) is tried
  // again after a growing pause, up to kSaveAttempts attempts in all; any other failure completes at once.
  // (A library that kept failing the same creation request was tried eleven times back to back; a missing
  // file or a refused folder never succeeds on another try, and a busy disk needs a pause, so a save here
  // is tried a few times, with back-off, on transient failures only.) tryCount: the attempts made before.
  // The instance form saves into the gallery's library and calls assetChangesCompleted first.
  static constexpr int kSaveAttempts = 4;
  void saveAsset(const tk::ImagePtr& image, const std::string& originalImageURL, bool originalImageExisted,
                 const std::vector<std::uint8_t>& data, const QVariantMap& metadata, SaveAssetCompletion completion);
  static void saveAsset(const std::shared_ptr<photos::PhotoLibrary>& library, const tk::ImagePtr& image,
                        const std::string& originalImageURL, bool originalImageExisted,
                        const std::vector<std::uint8_t>& data, const QVariantMap& metadata,
                        SaveAssetCompletion completion, int tryCount = 0);

  // --- Exporting finished paintings ---
  // Writes the painting to a temporary file (writeImage: the settings' save type, auto-populated when
  // asked) and saves it as a new asset with no edit; the file is removed before the completion, saved or
  // not.
  void exportNewAssetWithImage(const tk::ImagePtr& image, const QVariantMap& metadata, SuccessCompletion completion) {
    exportNewAssetWithImage(image, metadata, true, std::move(completion));
  }
  void exportNewAssetWithImage(const tk::ImagePtr& image, const QVariantMap& metadata, bool autoPopulateMetadata,
                               SuccessCompletion completion);
  // The class forms, into the library given; the completion gets the failure's reason, empty on success.
  using ExportCompletion = std::function<void(const std::string& error)>;
  static void exportNewAssetWithImage(const std::shared_ptr<photos::PhotoLibrary>& library, const tk::ImagePtr& image,
                                      const QVariantMap& metadata, bool autoPopulateMetadata,
                                      ExportCompletion completion);
  // Saves the file at imageURL as a new asset; removeWhenExported: the file is removed once the save
  // completed, whether it succeeded or not.
  static void exportNewAssetWithImageUrl(const std::shared_ptr<photos::PhotoLibrary>& library,
                                         const std::string& imageURL, const QVariantMap& metadata,
                                         bool removeWhenExported, ExportCompletion completion);

  // --- Writing pictures ---
  // Writes the image into a new file of the private temporary folder, named by a globally unique string
  // (ImageWriter::writeImage: a picture standing for a movie writes the movie). The type is the settings'
  // save type (AppSettingsReader::saveType) when other formats are allowed, else JPEG. The metadata is the
  // caller's with the image's own orientation; auto-populated, it also gets the digitised date, the product
  // keyword and software entry, and the keyword "Dabwork Edit". copyData is taken for the callers' sake:
  // the writers always encode the pixels whole. The file's path, or empty when nothing could be written.
  static std::string writeImage(const tk::ImagePtr& image, const QVariantMap& metadata,
                                bool autoPopulateMetadata = false, bool copyData = false,
                                bool useAlternateFormats = false);
  // Writes the image as rendered content (see above) to path, atomically; false when it was not written.
  static bool writeImageForRenderedContent(const tk::ImagePtr& image, const QVariantMap& metadata,
                                           const std::string& path, bool copyData = true);
  // Whether the file at path is a picture by its extension (else the library takes it for a movie).
  static bool urlIsImage(const std::string& path);

  // --- Library edits ---
  // The change handshake (see above). changes gets the callback its library request calls with its result.
  void performAssetChanges(AssetChanges changes, SuccessCompletion completion);
  void assetChangesCompleted(bool success) { m_assetChangesCompleted = success; }
  // An asset takes content edits when it is a picture (a still or a Live Photo's still) that is not broken,
  // whose file is still there in a folder the user may change: the edit is written beside it.
  bool editableAtIndexPath(const tk::IndexPath& path) const;
  // An asset whose file is still there, in a folder the user may change.
  bool deletableAtIndexPath(const tk::IndexPath& path) const;
  // Favourites are the index's own field: every asset of the library takes one.
  bool favoriteableAtIndexPath(const tk::IndexPath& path) const { return assetAtIndexPath(path).has_value(); }
  bool favoritedAtIndexPath(const tk::IndexPath& path) const;
  // Ignored (the completion gets false) for an asset that takes no favourite.
  void favoriteItemAtIndexPath(const tk::IndexPath& path, bool favorite, SuccessCompletion completion = {});
  // Deletion the desktop's way (only when deletable): the asset's files (a Live Photo's still and movie)
  // move to the user's trash, never unlinked, and the library indexes the folder again, so that the grid
  // hears the change. The completion (on the main queue) gets whether every file went to the trash.
  void deleteItemAtIndexPath(const tk::IndexPath& path, SuccessCompletion completion = {});

  // --- Context menu ---
  // A secondary click (or a press held still) on a thumbnail of the grid opens a menu with a live preview
  // of the asset: "Copy", "Share", "Favorite" or "Unfavorite" (assets that take property edits), "Delete"
  // (assets that can be deleted; it asks first). The preview rises from the cell's content, which is
  // lifted out of the grid until the preview has gone back into it. The configuration's identifier is the
  // item's row; it carries the item's index path as its associated value. Choosing the preview selects
  // the asset as if it had been picked and posts kPhotoCollectionContextWillPerformPreviewActionNotification
  // (no object, main thread).
  static constexpr const char* kPhotoCollectionContextWillPerformPreviewActionNotification =
      "kPhotoCollectionContextWillPerformPreviewActionNotification";
  // The menu's titles (translated under the "PhotoCollection" context; the key itself without one) and
  // the names of the symbols the rows show, glyphs of the icon generator found among the resource images.
  static constexpr const char* kCopyTitle = "Copy";
  static constexpr const char* kShareTitle = "Share";
  static constexpr const char* kFavoriteTitle = "Favorite";
  static constexpr const char* kUnfavoriteTitle = "Unfavorite";
  static constexpr const char* kDeleteTitle = "Delete";
  static constexpr const char* kCopySymbol = "doc.on.doc";
  static constexpr const char* kShareSymbol = "square.and.arrow.up";
  static constexpr const char* kFavoriteSymbol = "heart";
  static constexpr const char* kUnfavoriteSymbol = "heart.slash";
  static constexpr const char* kDeleteSymbol = "trash";
  static std::string localizedMenuText(const char* key);
  // The symbol name an action of the menu asks for, by its identifier (empty for another).
  static std::string contextMenuSymbolForIdentifier(const std::string& identifier);
  // The glyph of a symbol as a template, drawn in its row's colour (null, with a log line, when the
  // resources lack it).
  static tk::ImagePtr contextMenuSymbolImage(const char* symbol);

  // In a window's view tree and showing the grid.
  bool contextMenuIsActive() const;
  // Null while the menu is not active or for a path beyond the items.
  tk::ContextMenuConfigurationPtr contextMenuConfigurationForIndexPath(const tk::IndexPath& path);
  // The preview's controller (the last one made is kept while its menu may show); null while the menu is
  // not active or the item has no cell. The preview shows the cell's thumbnail until the full-screen
  // picture arrives; over it a movie plays (a VideoPlayerView) and a Live Photo plays its hint once it
  // arrives (a LivePhotoView).
  std::shared_ptr<ContextMenuPreviewProviderViewController> previewingViewControllerForIndexPath(
      const tk::IndexPath& path);
  // The picture of an item as a preview shows it: an image view with the cell's thumbnail, flexible,
  // aspect fit; the full-screen picture takes its place whenever one arrives wider than what it shows
  // (replaced then hears of it). Null when the item has no cell.
  tk::ImageViewPtr previewImageViewForIndexPath(const tk::IndexPath& path, std::function<void()> replaced = {});
  // The view the menu rises from and goes back into: the cell's content view with clear parameters, the
  // row read back from the configuration's identifier (null without a cell).
  tk::TargetedPreviewPtr previewForContextMenuWithConfiguration(const tk::ContextMenuConfiguration& configuration) const;
  void contextMenuConfigurationWillPerformPreviewAction(tk::ContextMenuConfiguration& configuration,
                                                        tk::ContextMenuAnimator& animator);

  // --- The menu's actions ---
  // The full-resolution picture onto the clipboard (a movie's file as a QuickTime movie, a picture as
  // PNG); the cell's ring shows the progress meanwhile.
  void copyAction(const tk::IndexPath& path);
  // Hands the picture (or the movie's temporary file) to the share presenter (see below).
  void shareAction(const tk::IndexPath& path);
  void favoriteAction(const tk::IndexPath& path, bool favorite);
  // Asks first (an alert); "Delete" then moves the asset to the trash (deleteItemAtIndexPath).
  void deleteAction(const tk::IndexPath& path);
  // A picture standing for a movie file: the movie's bytes as "com.apple.quicktime-movie" (the temporary
  // file removed again); one standing for another kind of movie copies nothing; any other picture: its
  // PNG under "public.png". False when nothing was copied.
  static bool copyImageToClipboard(const tk::ImagePtr& image);
  // The temporary movie file of copy and share: the temporary folder, the source's file name with
  // ".mov". An older file of that name is replaced.
  static std::string temporaryMovieFileForVideoAsset(const VideoAsset& asset);
  // Writes the movie's stream as it is (a pass-through copy) to its temporary movie file and answers the
  // file; a failed write is not detected (the file may then not exist).
  static std::string writeUrlForVideoAsset(const std::shared_ptr<VideoAsset>& asset);
  // Posted to the main queue: the cell's ring, determinate, at max(0.05, progress), hidden again at
  // exactly 1.0 or with an error.
  void reportProgress(double progress, const tk::IndexPath& path, const std::string& error);

  // What a share hands over: the picture, or a temporary movie file (then the image is the movie's
  // frame), and where it was asked for. finished(activityChosen, completed) ends the share: a movie file
  // is removed unless an activity was chosen and did not complete.
  struct ShareRequest {
    tk::ImagePtr image;
    std::string movieFile;
    tk::View* anchorView = nullptr;
    tk::Rect anchorRect;
    std::function<void(bool activityChosen, bool completed)> finished;
  };
  using SharePresenter = std::function<void(const ShareRequest& request)>;
  // The default presenter opens the desktop's share list (tk::SharePresenter, as File > Share does) over
  // the one item at the centre of the anchor and finishes the share with what the user did there (no
  // choice: not chosen). A screen (or a test) may put its own in place; null brings the default back.
  static void setSharePresenter(SharePresenter presenter);

  // --- Gestures and colours ---
  void handlePanGesture(tk::GestureRecognizer& recognizer);
  void colorAnalysisChanged();

  // --- Data source and delegate ---
  int numberOfItemsInSection(tk::CollectionView&, int section) override;
  tk::CollectionViewCellPtr cellForItem(tk::CollectionView&, const tk::IndexPath& path) override;
  void didSelectItem(tk::CollectionView&, const tk::IndexPath& path) override;
  void didDeselectItem(tk::CollectionView&, const tk::IndexPath& path) override;
  void scrollViewDidScroll(tk::ScrollView&) override;
  void scrollViewDidEndDecelerating(tk::ScrollView&) override;
  tk::ContextMenuConfigurationPtr contextMenuConfigurationForItem(tk::CollectionView&, const tk::IndexPath& path,
                                                                  const tk::Point& point) override;
  void contextMenuWillPerformPreviewAction(tk::CollectionView&, tk::ContextMenuConfiguration& configuration,
                                           tk::ContextMenuAnimator& animator) override;
  tk::TargetedPreviewPtr previewForHighlightingContextMenu(tk::CollectionView&,
                                                           tk::ContextMenuConfiguration& configuration) override;
  tk::TargetedPreviewPtr previewForDismissingContextMenu(tk::CollectionView&,
                                                         tk::ContextMenuConfiguration& configuration) override;
  bool shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer&, tk::GestureRecognizer&) override { return true; }
  // The pan waits for the application's previewing press to fail, when there is one.
  bool shouldRequireFailureOf(tk::GestureRecognizer&, tk::GestureRecognizer& other) override;

  // Tests: the number of fetches and change diffs handed to the main queue and applied.
  std::size_t appliedFetchCount() const { return m_appliedFetchCount; }

private:
  struct FetchState;
  struct FetchedAssets;

  // Fetches the album (and, for a change, diffs it) on the worker; applied on the main queue.
  void fetchOnWorker(std::optional<photos::PhotoLibraryChange> change);
  void applyFetchedAssets(FetchedAssets fetched);
  void applyAlbum(photos::PhotoFetchResult assets);
  void applyChange(photos::PhotoFetchResult assets, const std::optional<photos::PhotoChange>& details);
  void reloadAll();
  // Calls the assets-changed block, when there is one, after a change notice was applied.
  void notifyAssetsChanged();
  struct EditingInput;
  // The decorators and zoom of a cell, as the decisions say.
  void applyDecoratorDecisions(PhotoCollectionViewCell& cell, const tk::IndexPath& path, PhotoCollectionLayout layout);
  // Keeps the selection on its asset after a change (else on its row, clamped later).
  void followSelectedAsset();
  PhotoCollectionViewCell* photoCellForItem(const tk::IndexPath& path) const;
  // The full-resolution picture for copy and share, its progress on the cell's ring; then runs while the
  // gallery lives, after the ring is finished, with the picture or null.
  void requestFullResolutionImageForMenuAtIndexPath(const tk::IndexPath& path,
                                                   std::function<void(const tk::ImagePtr&)> then);
  std::chrono::milliseconds requestTimeout() const;
  std::vector<photos::PhotoAsset> assetsInRect(const tk::Rect& rect) const;

  std::shared_ptr<photos::PhotoLibrary> m_library;
  std::unique_ptr<PhotoCachingImageManager> m_cachingImageManager;
  tk::CollectionViewPtr m_collectionView;
  tk::ViewPtr m_toolbar;
  std::shared_ptr<tk::PanGestureRecognizer> m_panRecognizer;
  std::optional<photos::PhotoAlbum> m_assetsGroup;
  photos::PhotoFetchResult m_assets;
  PhotoCollectionLayout m_photoCollectionLayout = PhotoCollectionLayout::Grid;
  int m_lastSelectedIndex = 0;
  // The asset of the selected row, followed through changes.
  std::string m_selectedIdentifier;
  tk::Size m_gridLayoutItemSize;
  tk::Size m_singleLayoutItemSize;
  tk::Point m_gridLayoutContentOffset;
  tk::Rect m_previousPreheatRect;
  std::optional<tk::Size> m_lastLayoutSize;
  IndexPathBlock m_selectedBlock;
  IndexPathBlock m_selectedChangedBlock;
  std::function<void(tk::GestureRecognizer&)> m_panBlock;
  std::function<void(bool)> m_assetsChangedBlock;
  std::weak_ptr<tk::ImageView> m_transitioningImageView;
  // The item whose picture flies: its cell stays transparent, also a cell made for it meanwhile.
  std::optional<tk::IndexPath> m_flyingIndexPath;
  std::shared_ptr<ContextMenuPreviewProviderViewController> m_previewingViewController;
  std::shared_ptr<EditingInput> m_assetEditingInput;
  // The request for an editing input under way: a result for another one is dropped.
  std::uint64_t m_assetEditingInputId = 0;
  bool m_assetChangesCompleted = false;
  // The latest change handshake: the one whose block is set.
  std::uint64_t m_handshake = 0;
  std::weak_ptr<CircularProgressView> m_progressView;
  bool m_ignoreCloudReload = false;
  bool m_ignoreCloudReloadIsDownloading = false;
  bool m_ignoreCloudReloadShouldLookForEmptyChangeNotification = false;
  bool m_ignoreCloudReloadRecievedEmptyChangeNotification = false;

  // The album's fetches and change diffs, in order. The worker's view of the album lives in fetchState,
  // touched only on the worker.
  std::unique_ptr<QV::Foundation::CDispatchQueue> m_fetchQueue;
  std::shared_ptr<FetchState> m_fetchState;
  // Grows with every album chosen: fetches of an album left meanwhile are dropped.
  std::uint64_t m_albumGeneration = 0;
  bool m_selectFirstAssetOnFetch = false;
  std::size_t m_appliedFetchCount = 0;
  int m_changeObserver = 0;
  tk::NotificationCenter::Token m_colorObserver = 0;
  // Main-queue blocks of the gallery hold this weakly: they do nothing once it is gone.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
