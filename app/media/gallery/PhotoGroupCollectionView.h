#pragma once

// The list of the photo library's albums, the root of the album browser: one full-width row per album
// (a PhotoGroupCollectionViewCell) with its cover picture blurred, the album's name and a count such as
// "12 photos". Choosing a row reports the album to the owner (selectedBlock), which opens it in the
// gallery. Pans over the list go to the owner too (panBlock), alongside the list's own scrolling.
//
// Rows follow the library's album order (PhotoLibrary::albums: the smart albums in their fixed order,
// then the application's album and the folders). An album gets a row only while it holds assets, a smart
// album too (the library counts them all as it lists them). The album list is read each time the view enters a
// window and again after every change notice of the library; a row's counts and cover are found when
// the row is first shown after that. Reading the albums and counting an album's assets run on a
// worker queue of the view's own (an album may hold a hundred thousand assets; the index may be busy
// with a scan), never on the main thread; their results come back on the main queue. Cover pictures
// come from the thumbnail cache, read or made on its worker threads.
//
// Asynchronous results for a reused cell carry a request number, kept in the cell's tag: a cover that
// arrives for a number the cell no longer carries is dropped, so a row never shows another row's cover.
//
// Main thread. The library and the thumbnail cache must outlive the view; destroying the view drops
// the work not begun yet and waits for the one running.

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/media/gallery/PhotoGroup.h"
#include "platform/photos/PhotoAlbum.h"
#include "platform/photos/PhotoAsset.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/IndexPath.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewFlowLayout.h"
#include "platform/toolkit/views/View.h"

namespace photos {
class PhotoLibrary;
struct PhotoFetchResult;
struct PhotoLibraryChange;
}  // namespace photos

namespace QV::Foundation {
class CDispatchQueue;
}

namespace tk {
class PanGestureRecognizer;
}

class PhotoGroupCollectionViewCell;
class PhotoGroupCollectionView;
using PhotoGroupCollectionViewPtr = std::shared_ptr<PhotoGroupCollectionView>;

class PhotoGroupCollectionView : public tk::View,
                                 public tk::CollectionViewDataSource,
                                 public tk::CollectionViewDelegate,
                                 public tk::GestureRecognizerDelegate {
 public:
  using SelectedBlock = std::function<void(const photos::PhotoAlbum& collection)>;
  using PanBlock = std::function<void(tk::PanGestureRecognizer& recognizer)>;
  // A cover picture (null when there is none) and what the thumbnail cache said of it.
  using ImageResultHandler = std::function<void(const tk::ImagePtr& image, const photos::ThumbnailResult& info)>;

  static constexpr const char* kCellReuseIdentifier = "PhotoGroupCollectionViewCell";
  // Covers are requested at this fraction of a row's size in each direction and shown blurred.
  static constexpr double kCoverSizeDivisor = 8.0;
  static constexpr unsigned kCoverBlurRadius = 4;

  PhotoGroupCollectionView(const tk::Rect& frame, photos::PhotoLibrary& library, photos::ThumbnailCache& thumbnails);
  ~PhotoGroupCollectionView() override;
  static PhotoGroupCollectionViewPtr make(const tk::Rect& frame, photos::PhotoLibrary& library,
                                          photos::ThumbnailCache& thumbnails);

  // --- Parts and state ---
  // Made on first use: filling the view, the dark background, a vertical scroll indicator only.
  const tk::CollectionViewPtr& collectionView();
  // The albums as last read, in order.
  const std::vector<photos::PhotoAlbum>& collectionsFetchResults() const { return m_collectionsFetchResults; }
  // One row per album that has a row, by index path (row, section 0).
  const std::map<tk::IndexPath, PhotoGroupPtr>& collectionFetchResultCache() const {
    return m_collectionFetchResultCache;
  }
  PhotoGroupPtr groupAtIndexPath(const tk::IndexPath& path) const;
  tk::PanGestureRecognizer* panGestureRecognizer() const { return m_pan.get(); }

  const SelectedBlock& selectedBlock() const { return m_selectedBlock; }
  void setSelectedBlock(SelectedBlock block) { m_selectedBlock = std::move(block); }
  const PanBlock& panBlock() const { return m_panBlock; }
  void setPanBlock(PanBlock block) { m_panBlock = std::move(block); }

  // --- The album list ---
  // Reads the albums (on the worker queue); on the main queue then stores them, rebuilds the rows and
  // reloads the list.
  void loadPhotoGroups();
  // A new row for every album whose estimated count is not 0, in the albums' order; counts and covers
  // are found again when the rows show.
  void updateCollectionFetchResultCache();
  // Reports the row's album to selectedBlock (nothing for a row that does not exist).
  void didSelectGroupAtIndexPath(const tk::IndexPath& path);
  // The frame, in this view's coordinates, of the row of that album (laid out first); the zero rectangle
  // when no row shows it.
  tk::Rect rectForAssetGroup(const photos::PhotoAlbum& collection);
  static bool assetsGroupIsSmartAlbum(const photos::PhotoAlbum& collection);
  // Requests the cover picture of an asset: a thumbnail of the cache scaled to fill an eighth of the row
  // size in each direction; the handler runs on the main queue (not at all once the view is gone).
  void assetCollectionImageForAsset(const photos::PhotoAsset& asset, ImageResultHandler handler);
  // The size the covers are requested at.
  tk::Size coverTargetSize();

  // --- Layout ---
  const tk::CollectionViewFlowLayoutPtr& photoCollectionGroupLayout();
  // Rows as wide as the view (less 20 points on each side on a tablet, which the desktop is), a fifth of
  // that high (0.15 on a tablet); insets 20 on a tablet, else 0; spacing 20 on a tablet, else 4.
  void applyPhotoCollectionGroupLayout(tk::CollectionViewFlowLayout& layout);
  void invalidatePhotoCollectionGroupLayout();

  // --- The library's change notice (on the main queue) ---
  // Reads the albums again; every notice touched an asset, and so the whole library's album.
  void photoLibraryDidChange(const photos::PhotoLibraryChange& change);

  // --- Collection view ---
  int numberOfItemsInSection(tk::CollectionView&, int section) override;
  tk::CollectionViewCellPtr cellForItem(tk::CollectionView& collectionView, const tk::IndexPath& path) override;
  void didSelectItem(tk::CollectionView&, const tk::IndexPath& path) override;

  // --- Gestures: the list's pan recognises together with every other recognizer ---
  bool shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer& recognizer, tk::GestureRecognizer& other) override;

  // --- View ---
  void didMoveToWindow() override;
  // Applies the layout again, and invalidates it, when the size differs from the last pass's.
  void layoutSubviews() override;

 private:
  // Counts the row's album on the worker queue; the cell of the row, when it shows, is filled again.
  void countGroup(const tk::IndexPath& path, const PhotoGroupPtr& group);
  // The cell's texts and cover for the group, under a new request number.
  void configureCell(PhotoGroupCollectionViewCell& cell, const PhotoGroup& group);
  // Work for the worker queue, dropped once the view is going; done then runs on the main queue while
  // the view lives.
  template <class Result>
  void runOnWorker(std::function<Result()> work, std::function<void(Result)> done);

  photos::PhotoLibrary& m_library;
  photos::ThumbnailCache& m_thumbnails;
  int m_changeObserver = 0;
  tk::CollectionViewPtr m_collectionView;
  tk::CollectionViewFlowLayoutPtr m_layout;
  std::shared_ptr<tk::PanGestureRecognizer> m_pan;
  tk::Size m_layoutSize;
  std::vector<photos::PhotoAlbum> m_collectionsFetchResults;
  std::map<tk::IndexPath, PhotoGroupPtr> m_collectionFetchResultCache;
  SelectedBlock m_selectedBlock;
  PanBlock m_panBlock;
  // Set while the view goes: queued work does nothing.
  std::shared_ptr<std::atomic<bool>> m_going;
  // Main-queue blocks hold this weakly: they do nothing once the view is gone.
  std::shared_ptr<int> m_alive;
  std::unique_ptr<QV::Foundation::CDispatchQueue> m_worker;
};
