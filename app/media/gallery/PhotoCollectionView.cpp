#include "app/media/gallery/PhotoCollectionView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/media/ImageUtility.h"
#include "app/media/VideoAsset.h"
#include "app/media/gallery/PhotoAssetReader.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "foundation/CDispatchQueue.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/photos/PhotoRequestTimer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CDispatchQueue;

namespace {

// The grid's numbers on a tablet-idiom screen and elsewhere: columns upright and in landscape, the
// spacing between items and lines, the section's inset on each side.
struct GridNumbers {
  int portraitColumns;
  int landscapeColumns;
  double spacing;
  double sectionInset;
};
constexpr GridNumbers kTabletGrid{5, 6, 20.0, 20.0};
constexpr GridNumbers kPhoneGrid{4, 4, 4.0, 0.0};

// The grid preheats half its height above and below what it shows, and again once it scrolled by more
// than a third of its height.
constexpr double kPreheatMarginFraction = 0.5;
constexpr double kPreheatDistanceFraction = 1.0 / 3.0;

}  // namespace

// The worker's view of the album: what it fetched last, against which the next change is diffed.
struct PhotoCollectionView::FetchState {
  std::optional<photos::PhotoAlbum> album;
  std::vector<std::string> identifiers;
};

// A fetch (or a change's fetch and diff) handed to the main queue.
struct PhotoCollectionView::FetchedAssets {
  std::uint64_t generation = 0;
  photos::PhotoFetchResult assets;
  // A change of the album shown (else the album's first fetch).
  bool isChange = false;
  // The change's details; none when it touched nothing of the album.
  std::optional<photos::PhotoChange> details;
};

PhotoCollectionView::PhotoCollectionView(const tk::Rect& frame, std::shared_ptr<photos::PhotoLibrary> library,
                                         std::shared_ptr<photos::ThumbnailCache> thumbnails)
    : tk::View(frame),
      m_library(std::move(library)),
      m_cachingImageManager(std::make_unique<PhotoCachingImageManager>(std::move(thumbnails))),
      m_fetchQueue(std::make_unique<CDispatchQueue>("com.quorvane.gallery.fetch")),
      m_fetchState(std::make_shared<FetchState>()) {
  setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  m_collectionView = tk::CollectionView::make(bounds(), photoCollectionGridLayout());
  m_collectionView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  m_collectionView->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  m_collectionView->setShowsHorizontalScrollIndicator(false);
  m_collectionView->setShowsVerticalScrollIndicator(true);
  m_collectionView->registerCellClass<PhotoCollectionViewCell>(kCellReuseIdentifier);
  addSubview(m_collectionView);

  std::weak_ptr<int> alive = m_alive;
  if (m_library) {
    m_changeObserver = m_library->addChangeObserver([this, alive](const photos::PhotoLibraryChange& change) {
      if (alive.lock()) photoLibraryDidChange(change);
    });
  }
  m_panRecognizer = tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) {
    handlePanGesture(recognizer);
  });
  m_panRecognizer->setDelegate(this);
  m_collectionView->addGestureRecognizer(m_panRecognizer);
  m_singleLayoutItemSize = tk::Size(bounds().width() * AppConstants::screenScale(),
                                    bounds().height() * AppConstants::screenScale());
  m_colorObserver = tk::NotificationCenter::defaultCenter().addObserver(
      AppAppearance::kColorAnalysisChangedNotification, nullptr,
      [this](const tk::Notification&) { colorAnalysisChanged(); }, this);
  colorAnalysisChanged();
}

PhotoCollectionView::~PhotoCollectionView() {
  m_alive.reset();
  tk::NotificationCenter::defaultCenter().removeObserver(m_colorObserver);
  if (m_library && m_changeObserver != 0) m_library->removeChangeObserver(m_changeObserver);
  // The worker finishes what it was given; its results find the gallery gone.
  m_fetchQueue.reset();
  m_collectionView->setDataSource(nullptr);
  m_collectionView->setDelegate(nullptr);
  if (m_progressView.lock()) tk::Application::shared().endIgnoringInteractionEvents();
}

PhotoCollectionViewPtr PhotoCollectionView::make(const tk::Rect& frame, std::shared_ptr<photos::PhotoLibrary> library,
                                                 std::shared_ptr<photos::ThumbnailCache> thumbnails) {
  return std::make_shared<PhotoCollectionView>(frame, std::move(library), std::move(thumbnails));
}

void PhotoCollectionView::setToolbar(tk::ViewPtr toolbar) {
  if (m_toolbar == toolbar) return;
  if (m_toolbar) m_toolbar->removeFromSuperview();
  m_toolbar = std::move(toolbar);
  if (m_toolbar) addSubview(m_toolbar);
  layoutToolbar();
}

// --- Album ---

photos::PhotoFetchResult PhotoCollectionView::assetsInAssetCollection(const photos::PhotoLibrary& library,
                                                                      const photos::PhotoAlbum& album) {
  photos::PhotoFetchResult result = library.fetchAssets(album);
  if (!AppConstants::usePhotoCollectionVideo())
    std::erase_if(result.assets, [](const photos::PhotoAsset& asset) { return asset.isMovie(); });
  return result;
}

photos::PhotoFetchResult PhotoCollectionView::keyAssetsInAssetCollection(const photos::PhotoLibrary& library,
                                                                         const photos::PhotoAlbum& album) {
  return assetsInAssetCollection(library, album);
}

void PhotoCollectionView::setPhotoCollectionAssetsGroup(const photos::PhotoAlbum& album, bool selectFirstAsset) {
  if (m_assetsGroup && m_assetsGroup->identifier == album.identifier) return;
  m_assetsGroup = album;
  ++m_albumGeneration;
  m_selectFirstAssetOnFetch = selectFirstAsset;
  // Nothing of the album left shows while the new one is fetched.
  photoAssetsWillChange();
  m_assets = photos::PhotoFetchResult{album, {}};
  m_collectionView->reloadData();
  resetScrollPosition();
  fetchOnWorker(std::nullopt);
}

void PhotoCollectionView::setPhotoCollectionAssetsSavedPhotosGroup() {
  if (assetsGroupIsSavedPhotos()) return;
  setPhotoCollectionAssetsGroup(photos::PhotoAlbum::smart(photos::PhotoSmartAlbum::Library));
}

std::string PhotoCollectionView::assetGroupName() const { return m_assetsGroup ? m_assetsGroup->title : std::string(); }

bool PhotoCollectionView::assetsGroupIsSavedPhotos() const {
  return m_assetsGroup && m_assetsGroup->isSmartAlbum() && m_assetsGroup->smartAlbum == photos::PhotoSmartAlbum::Library;
}

bool PhotoCollectionView::assetsGroupIsSmartAlbum() const { return m_assetsGroup && m_assetsGroup->isSmartAlbum(); }

void PhotoCollectionView::resetScrollPosition() {
  if (m_assets.count() == 0) {
    m_collectionView->setContentOffset(tk::Point(0.0, 0.0));
    return;
  }
  m_collectionView->scrollToItem(tk::IndexPath(0, 0), tk::CollectionViewScrollPosition::Top, false);
}

tk::ImagePtr PhotoCollectionView::savedPhotoGroupImage(bool fromCache) {
  if (fromCache && assetsGroupIsSavedPhotos() && m_assets.count() > 0)
    return thumbnailForAsset(m_assets.assets.back(), tk::ContentMode::ScaleAspectFit, true);
  if (!m_library) return nullptr;
  // The library's fetch takes a while for a large library: it runs on the worker while the main queue
  // turns.
  auto newest = std::make_shared<std::optional<std::optional<photos::PhotoAsset>>>();
  auto library = m_library;
  PhotoAssetReader::queue().Async([library, newest] {
    const photos::PhotoFetchResult all =
        assetsInAssetCollection(*library, photos::PhotoAlbum::smart(photos::PhotoSmartAlbum::Library));
    std::optional<photos::PhotoAsset> last;
    if (!all.assets.empty()) last = all.assets.back();
    tk::MainQueue::async([newest, last] { *newest = last; });
  });
  if (!tk::MainQueue::spinUntil([&] { return newest->has_value(); }, requestTimeout())) return nullptr;
  return **newest ? thumbnailForAsset(**newest, tk::ContentMode::ScaleAspectFit, fromCache) : nullptr;
}

// --- Index mapping and queries ---

std::size_t PhotoCollectionView::assetIndexAtIndex(std::size_t index, std::size_t count, bool smartAlbum) {
  return photos::PhotoAlbum::assetIndexAtIndex(index, count, smartAlbum);
}

std::size_t PhotoCollectionView::assetIndexAtIndex(std::size_t index, std::size_t count) const {
  return assetIndexAtIndex(index, count, assetsGroupIsSmartAlbum());
}

std::optional<photos::PhotoAsset> PhotoCollectionView::assetAtIndexPath(const tk::IndexPath& path) const {
  if (path.item < 0) return std::nullopt;
  const std::size_t index = assetIndexAtIndex(static_cast<std::size_t>(path.item), m_assets.count());
  if (index >= m_assets.count()) return std::nullopt;
  return m_assets.assets[index];
}

std::optional<tk::IndexPath> PhotoCollectionView::indexPathForAsset(const photos::PhotoAsset& asset) const {
  const auto found = std::find_if(m_assets.assets.begin(), m_assets.assets.end(), [&](const photos::PhotoAsset& each) {
    return each.localIdentifier == asset.localIdentifier;
  });
  if (found == m_assets.assets.end()) return std::nullopt;
  // The mapping is its own inverse.
  const auto index = static_cast<std::size_t>(found - m_assets.assets.begin());
  return tk::IndexPath(0, static_cast<int>(assetIndexAtIndex(index, m_assets.count())));
}

std::vector<tk::IndexPath> PhotoCollectionView::indexPathsFromIndexSet(const photos::PhotoIndexSet& indexes,
                                                                      std::size_t count) const {
  std::vector<tk::IndexPath> paths;
  paths.reserve(indexes.count());
  for (const std::size_t index : indexes.indexes())
    paths.emplace_back(0, static_cast<int>(assetIndexAtIndex(index, count)));
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<photos::PhotoAsset> PhotoCollectionView::assetsAtIndexPaths(const std::vector<tk::IndexPath>& paths) const {
  std::vector<photos::PhotoAsset> assets;
  for (const tk::IndexPath& path : paths)
    if (std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path)) assets.push_back(std::move(*asset));
  return assets;
}

std::vector<tk::IndexPath> PhotoCollectionView::indexPathsForElementsInRect(const tk::Rect& rect) const {
  std::vector<tk::IndexPath> paths;
  for (const tk::CollectionViewLayoutAttributes& attributes :
       m_collectionView->collectionViewLayout()->layoutAttributesForElementsInRect(rect))
    if (attributes.representedElementCategory() == tk::CollectionElementCategory::Cell)
      paths.push_back(attributes.indexPath());
  return paths;
}

bool PhotoCollectionView::indexPathIsVideo(const tk::IndexPath& path) const {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  return asset && asset->isMovie();
}

std::optional<std::int64_t> PhotoCollectionView::dateForIndexPath(const tk::IndexPath& path) const {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  if (!asset) return std::nullopt;
  return asset->captureDate;
}

// --- Selection ---

PhotoCollectionViewCell* PhotoCollectionView::photoCellForItem(const tk::IndexPath& path) const {
  return dynamic_cast<PhotoCollectionViewCell*>(m_collectionView->cellForItem(path));
}

bool PhotoCollectionView::selectItemAtIndexPath(const std::optional<tk::IndexPath>& path, bool animated,
                                                unsigned scrollPosition) {
  // The frame of the item selected before goes, whether the collection view holds it selected or only
  // the gallery remembers it.
  const std::vector<tk::IndexPath> selected = m_collectionView->indexPathsForSelectedItems();
  if (!selected.empty())
    if (PhotoCollectionViewCell* cell = photoCellForItem(selected.front()); cell && cell->selectionView())
      cell->showSelectedView(false);
  if (PhotoCollectionViewCell* cell = photoCellForItem(selectedIndexPath()); cell && cell->selectionView())
    cell->showSelectedView(false);
  if (!path || path->section != 0 || path->item < 0 || path->item >= m_collectionView->numberOfItemsInSection(0))
    return false;
  m_collectionView->selectItem(path, animated, scrollPosition);
  updateSelectedIndexPath(*path);
  if (PhotoCollectionViewCell* cell = photoCellForItem(*path)) cell->showSelectedView(true);
  return true;
}

void PhotoCollectionView::updateSelectedIndexPath(const tk::IndexPath& path) {
  m_lastSelectedIndex = path.item;
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  m_selectedIdentifier = asset ? asset->localIdentifier : std::string();
  if (m_selectedChangedBlock) m_selectedChangedBlock(path);
}

void PhotoCollectionView::didSelectAssetAtIndexPath(const tk::IndexPath& path) {
  if (m_selectedBlock) m_selectedBlock(path);
}

tk::ImagePtr PhotoCollectionView::selectedImage() const {
  PhotoCollectionViewCell* cell = photoCellForItem(selectedIndexPath());
  return cell ? cell->imageView()->image() : nullptr;
}

std::optional<tk::IndexPath> PhotoCollectionView::visibleIndexPath() const {
  const tk::Point offset = m_collectionView->contentOffset();
  const tk::Point centre(m_collectionView->frame().width() / 2.0 + offset.x,
                         m_collectionView->frame().height() / 2.0 + offset.y);
  if (std::optional<tk::IndexPath> path = m_collectionView->indexPathForItemAtPoint(centre)) return path;
  const std::vector<tk::IndexPath> visible = m_collectionView->indexPathsForVisibleItems();
  if (visible.empty()) return std::nullopt;
  return visible.back();
}

void PhotoCollectionView::didSelectItem(tk::CollectionView&, const tk::IndexPath& path) {
  if (path != selectedIndexPath())
    if (PhotoCollectionViewCell* previous = photoCellForItem(selectedIndexPath())) previous->showSelectedView(false);
  if (PhotoCollectionViewCell* cell = photoCellForItem(path)) cell->showSelectedView(true);
  updateSelectedIndexPath(path);
  didSelectAssetAtIndexPath(path);
}

void PhotoCollectionView::didDeselectItem(tk::CollectionView&, const tk::IndexPath& path) {
  if (PhotoCollectionViewCell* cell = photoCellForItem(path)) cell->showSelectedView(false);
}

void PhotoCollectionView::scrollViewDidScroll(tk::ScrollView&) { updateCachedAssets(); }

void PhotoCollectionView::scrollViewDidEndDecelerating(tk::ScrollView&) {
  if (m_photoCollectionLayout != PhotoCollectionLayout::Single) return;
  const std::optional<tk::IndexPath> visible = visibleIndexPath();
  if (!visible) return;
  selectItemAtIndexPath(visible, false, tk::CollectionViewScrollPosition::None);
  didSelectAssetAtIndexPath(*visible);
}

// --- Cells ---

int PhotoCollectionView::numberOfItemsInSection(tk::CollectionView&, int section) {
  return section == 0 ? static_cast<int>(m_assets.count()) : 0;
}

tk::CollectionViewCellPtr PhotoCollectionView::cellForItem(tk::CollectionView& collectionView,
                                                           const tk::IndexPath& path) {
  // The identifier is registered with the gallery's cell class, so the cast always holds.
  PhotoCollectionViewCellPtr cell = std::dynamic_pointer_cast<PhotoCollectionViewCell>(
      collectionView.dequeueReusableCell(kCellReuseIdentifier, path));
  if (!cell) return PhotoCollectionViewCell::make();
  // The remembered selection shows its frame without selecting by code here: selecting may scroll, and
  // this runs inside the collection view's layout.
  cell->showSelectedView(cell->isSelected() || path == selectedIndexPath());
  cell->imageView()->setZoomEnabled(zoomEnabledForIndexPath(path, m_photoCollectionLayout));
  cell->imageView()->setContentMode(contentModeForLayout(m_photoCollectionLayout));
  updatePhotoCollectionViewCell(cell, path, m_photoCollectionLayout, true);
  if (m_flyingIndexPath == path) cell->setFlying(true);
  return cell;
}

void PhotoCollectionView::applyDecoratorDecisions(PhotoCollectionViewCell& cell, const tk::IndexPath& path,
                                                  PhotoCollectionLayout layout) {
  cell.imageView()->setZoomEnabled(zoomEnabledForIndexPath(path, layout));
  cell.setShowEditDecorator(shouldShowEditDecoratorForIndexPath(path, layout));
  cell.setShowVideoDecorator(shouldShowVideoDecoratorForIndexPath(path, layout));
  cell.setShowVideoDecoratorDuration(videoDecoratorDurationForIndexPath(path, layout));
  cell.setShowVideoPlayDecorator(shouldShowVideoPlayDecoratorForIndexPath(path, layout));
}

void PhotoCollectionView::updatePhotoCollectionViewCell(const PhotoCollectionViewCellPtr& cell,
                                                        const tk::IndexPath& path, PhotoCollectionLayout layout,
                                                        bool updateDecorators,
                                                        std::function<void(bool degraded)> completion) {
  if (!cell) return;
  if (updateDecorators) applyDecoratorDecisions(*cell, path, layout);
  resetCloudReload();
  // The generation of this update: whatever arrives for an older one finds the cell reused.
  const int generation = cell->tag() + 1;
  cell->setTag(generation);
  std::weak_ptr<PhotoCollectionViewCell> weakCell = cell;
  std::weak_ptr<int> alive = m_alive;
  const bool single = layout == PhotoCollectionLayout::Single;
  ImageProgress progress;
  if (single) {
    progress = [this, alive, weakCell, generation](double fraction, const std::string& error, bool*,
                                                   const PhotoImageInfo&) {
      PhotoCollectionViewCellPtr current = weakCell.lock();
      if (!alive.lock() || !current || current->tag() != generation) return;
      cloudReloadReceivedProgress(fraction);
      if (fraction >= 1.0 || !error.empty()) {
        current->setShowProgressDecorator(false);
        return;
      }
      current->setShowProgressDecorator(true);
      current->setProgressDecoratorIndeterminate(false);
      current->setProgressDecoratorProgress(std::max(0.05, fraction));
    };
  }
  requestImageForIndexPath(
      path, layout,
      [this, alive, weakCell, generation, path, layout, single, updateDecorators, completion = std::move(completion)](
          const tk::ImagePtr& image, const PhotoImageInfo& info) {
        PhotoCollectionViewCellPtr current = weakCell.lock();
        if (!alive.lock() || !current || current->tag() != generation) return;
        if (image) current->setImage(image);
        if (single) {
          if (tk::ImageViewPtr transitioning = m_transitioningImageView.lock(); transitioning && image)
            transitioning->setImage(ImageUtility::normalizeOrientation(image));
          current->setShowProgressDecorator(info.degraded);
          if (info.degraded)
            current->setProgressDecoratorIndeterminate(true);
          else
            current->setProgressDecoratorProgress(1.0);
          if (updateDecorators) applyDecoratorDecisions(*current, path, layout);
        }
        if (completion) completion(info.degraded);
      },
      std::move(progress));
  cell->setVideoPlayer(nullptr);
  if (single && indexPathIsVideo(path)) {
    requestVideoPlayerForIndexPath(path, [alive, weakCell, generation](const MoviePlayerItemPtr& item,
                                                                       const PhotoImageInfo&) {
      PhotoCollectionViewCellPtr current = weakCell.lock();
      if (!alive.lock() || !current || current->tag() != generation || !item) return;
      current->setVideoPlayer(MoviePlayer::make(item));
    });
  }
}

bool PhotoCollectionView::shouldShowEditDecoratorForIndexPath(const tk::IndexPath&, PhotoCollectionLayout) const {
  return false;
}

bool PhotoCollectionView::shouldShowVideoDecoratorForIndexPath(const tk::IndexPath& path,
                                                               PhotoCollectionLayout layout) const {
  return layout == PhotoCollectionLayout::Grid && indexPathIsVideo(path);
}

bool PhotoCollectionView::shouldShowVideoPlayDecoratorForIndexPath(const tk::IndexPath& path,
                                                                   PhotoCollectionLayout layout) const {
  return layout == PhotoCollectionLayout::Single && indexPathIsVideo(path);
}

std::string PhotoCollectionView::videoDecoratorDurationForIndexPath(const tk::IndexPath& path,
                                                                    PhotoCollectionLayout layout) const {
  if (!shouldShowVideoDecoratorForIndexPath(path, layout)) return {};
  return videoDurationText(assetAtIndexPath(path)->duration);
}

std::string PhotoCollectionView::videoDurationText(double seconds) {
  const auto total = static_cast<long long>(std::floor(std::max(0.0, seconds) + 0.5));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

bool PhotoCollectionView::zoomEnabledForIndexPath(const tk::IndexPath& path, PhotoCollectionLayout layout) const {
  return layout == PhotoCollectionLayout::Single && !indexPathIsVideo(path);
}

tk::ContentMode PhotoCollectionView::contentModeForLayout(PhotoCollectionLayout layout) const {
  return layout == PhotoCollectionLayout::Single || DeviceUtility::isIPad() ? tk::ContentMode::ScaleAspectFit
                                                                            : tk::ContentMode::ScaleAspectFill;
}

// --- Layout ---

PhotoCollectionGridMetrics PhotoCollectionView::gridMetrics(double width, int idiom, int orientation,
                                                            bool has12Point9InchDisplay, bool has11InchDisplay) {
  const bool tablet = idiom == DeviceUtility::kUserInterfaceIdiomTablet;
  const GridNumbers& numbers = tablet ? kTabletGrid : kPhoneGrid;
  // The status bar's landscape orientations are 3 and 4.
  const bool landscape = orientation == 3 || orientation == 4;
  PhotoCollectionGridMetrics metrics;
  metrics.columns = landscape ? numbers.landscapeColumns : numbers.portraitColumns;
  // The larger tablet displays take more columns.
  if (tablet) metrics.columns += has12Point9InchDisplay ? 2 : has11InchDisplay ? 1 : 0;
  metrics.spacing = numbers.spacing;
  metrics.sectionInset = numbers.sectionInset;
  const float available = static_cast<float>(width) - static_cast<float>(metrics.columns - 1) *
                                                          static_cast<float>(metrics.spacing) -
                          static_cast<float>(2.0 * metrics.sectionInset);
  metrics.side = std::max(0.0f, std::floor(available / static_cast<float>(metrics.columns)));
  return metrics;
}

tk::CollectionViewFlowLayoutPtr PhotoCollectionView::photoCollectionGridLayout() {
  tk::CollectionViewFlowLayoutPtr layout = tk::CollectionViewFlowLayout::make();
  applyPhotoCollectionGridLayout(*layout);
  return layout;
}

tk::CollectionViewFlowLayoutPtr PhotoCollectionView::photoCollectionSingleLayout() {
  tk::CollectionViewFlowLayoutPtr layout = tk::CollectionViewFlowLayout::make();
  applyPhotoCollectionSingleLayout(*layout);
  return layout;
}

PhotoCollectionGridMetrics PhotoCollectionView::gridMetrics(double width) {
  return gridMetrics(width, DeviceUtility::userInterfaceIdiom(), DeviceUtility::statusBarOrientation(),
                     DeviceUtility::has12Point9InchDisplay(), DeviceUtility::has11InchDisplay());
}

void PhotoCollectionView::applyPhotoCollectionGridLayout(tk::CollectionViewFlowLayout& layout) {
  const PhotoCollectionGridMetrics metrics = gridMetrics(bounds().width());
  const double scale = AppConstants::screenScale();
  m_gridLayoutItemSize = tk::Size(metrics.side * scale, metrics.side * scale);
  layout.setScrollDirection(tk::CollectionViewScrollDirection::Vertical);
  layout.setItemSize(tk::Size(metrics.side, metrics.side));
  const double inset = metrics.sectionInset;
  layout.setSectionInset(tk::EdgeInsets(inset, inset, inset, inset));
  layout.setMinimumInteritemSpacing(metrics.spacing);
  layout.setMinimumLineSpacing(metrics.spacing);
}

void PhotoCollectionView::applyPhotoCollectionSingleLayout(tk::CollectionViewFlowLayout& layout) {
  const double toolbarHeight = m_toolbar ? m_toolbar->frame().height() : 0.0;
  const tk::Size page(bounds().width(), std::max(0.0, bounds().height() - toolbarHeight));
  const double scale = AppConstants::screenScale();
  m_singleLayoutItemSize = tk::Size(page.width * scale, page.height * scale);
  layout.setScrollDirection(tk::CollectionViewScrollDirection::Horizontal);
  layout.setItemSize(page);
  layout.setSectionInset(tk::EdgeInsets(0.0, 0.0, 0.0, 0.0));
  layout.setMinimumInteritemSpacing(0.0);
  layout.setMinimumLineSpacing(0.0);
}

void PhotoCollectionView::invalidatePhotoCollectionLayout() {
  auto flow = std::dynamic_pointer_cast<tk::CollectionViewFlowLayout>(m_collectionView->collectionViewLayout());
  if (!flow) return;
  if (m_photoCollectionLayout == PhotoCollectionLayout::Single) {
    applyPhotoCollectionSingleLayout(*flow);
    selectItemAtIndexPath(selectedIndexPath(), false, tk::CollectionViewScrollPosition::CenteredHorizontally);
  } else {
    applyPhotoCollectionGridLayout(*flow);
  }
  flow->invalidateLayout();
}

void PhotoCollectionView::layoutToolbar() {
  if (!m_toolbar) {
    m_collectionView->setFrame(bounds());
    return;
  }
  const bool grid = m_photoCollectionLayout == PhotoCollectionLayout::Grid;
  m_toolbar->setHidden(grid);
  const double toolbarHeight = m_toolbar->frame().height();
  m_toolbar->setFrame(tk::Rect(0.0, bounds().height() - toolbarHeight, bounds().width(), toolbarHeight));
  tk::Rect frame = bounds();
  if (!grid) frame.size.height = std::max(0.0, frame.size.height - toolbarHeight);
  m_collectionView->setFrame(frame);
}

void PhotoCollectionView::layoutSubviews() {
  tk::View::layoutSubviews();
  if (!m_lastLayoutSize || *m_lastLayoutSize != bounds().size) {
    m_lastLayoutSize = bounds().size;
    invalidatePhotoCollectionLayout();
  }
  layoutToolbar();
}

// --- Library changes ---

void PhotoCollectionView::photoLibraryDidChange(const photos::PhotoLibraryChange& change) {
  fetchOnWorker(change);
}

void PhotoCollectionView::fetchOnWorker(std::optional<photos::PhotoLibraryChange> change) {
  if (!m_library || !m_assetsGroup) return;
  std::weak_ptr<int> alive = m_alive;
  m_fetchQueue->Async([this, alive, library = m_library, state = m_fetchState, album = *m_assetsGroup,
                       generation = m_albumGeneration, change = std::move(change)] {
    FetchedAssets fetched;
    fetched.generation = generation;
    fetched.assets = assetsInAssetCollection(*library, album);
    std::vector<std::string> identifiers = fetched.assets.identifiers();
    // A change is diffed against the album's last fetch; before the album's first, it is that fetch.
    if (change && state->album && state->album->identifier == album.identifier) {
      fetched.isChange = true;
      photos::PhotoChange details = photos::PhotoChange::between(state->identifiers, identifiers, change->changed);
      if (!details.empty()) fetched.details = std::move(details);
    }
    state->album = album;
    state->identifiers = std::move(identifiers);
    tk::MainQueue::async([this, alive, fetched = std::move(fetched)]() mutable {
      if (alive.lock()) applyFetchedAssets(std::move(fetched));
    });
  });
}

void PhotoCollectionView::applyFetchedAssets(FetchedAssets fetched) {
  if (fetched.generation != m_albumGeneration) return;
  ++m_appliedFetchCount;
  if (fetched.isChange)
    applyChange(std::move(fetched.assets), fetched.details);
  else
    applyAlbum(std::move(fetched.assets));
}

void PhotoCollectionView::applyAlbum(photos::PhotoFetchResult assets) {
  photoAssetsWillChange();
  m_assets = std::move(assets);
  m_collectionView->reloadData();
  resetScrollPosition();
  if (m_selectFirstAssetOnFetch && m_assets.count() > 0)
    selectItemAtIndexPath(tk::IndexPath(0, 0), false, tk::CollectionViewScrollPosition::CenteredHorizontally);
  m_collectionView->layoutIfNeeded();
  photoAssetsChanged();
}

void PhotoCollectionView::reloadAll() {
  photoAssetsWillChange();
  m_collectionView->reloadData();
  followSelectedAsset();
  photoAssetsChanged();
}

void PhotoCollectionView::applyChange(photos::PhotoFetchResult assets, const std::optional<photos::PhotoChange>& details) {
  if (!details) {
    // The same assets in the same order: the records may still have changed.
    m_assets = std::move(assets);
    cloudReloadReceivedEmptyChange();
    notifyAssetsChanged();
    return;
  }
  const std::size_t oldCount = m_assets.count();
  m_assets = std::move(assets);
  if (shouldIgnoreCloudReload()) {
    notifyAssetsChanged();
    return;
  }
  if (details->needsFullReload(assetsGroupIsSmartAlbum())) {
    reloadAll();
    notifyAssetsChanged();
    return;
  }
  const std::vector<tk::IndexPath> removed = indexPathsFromIndexSet(details->removedIndexes(), oldCount);
  const std::vector<tk::IndexPath> inserted = indexPathsFromIndexSet(details->insertedIndexes(), m_assets.count());
  const std::vector<tk::IndexPath> changed = indexPathsFromIndexSet(details->changedIndexes(), m_assets.count());
  if (removed.empty() && inserted.empty() && changed.empty()) {
    notifyAssetsChanged();
    return;
  }
  photoAssetsWillChange();
  std::weak_ptr<int> alive = m_alive;
  auto updates = [&] {
    m_collectionView->performBatchUpdates(
        [&] {
          if (!removed.empty()) m_collectionView->deleteItems(removed);
          if (!inserted.empty()) m_collectionView->insertItems(inserted);
          if (!changed.empty()) m_collectionView->reloadItems(changed);
        },
        [this, alive](bool) {
          if (!alive.lock()) return;
          photoAssetsChanged();
          notifyAssetsChanged();
        });
  };
  if (m_assetsChangedBlock && !inserted.empty())
    tk::View::performWithoutAnimation(updates);
  else
    updates();
  // The selection follows its asset at once; the rest waits for the animation's end.
  followSelectedAsset();
}

void PhotoCollectionView::notifyAssetsChanged() {
  // A copy: the block may clear or replace itself.
  if (std::function<void(bool)> block = m_assetsChangedBlock) block(true);
}

void PhotoCollectionView::followSelectedAsset() {
  if (m_selectedIdentifier.empty()) return;
  const auto found = std::find_if(m_assets.assets.begin(), m_assets.assets.end(), [&](const photos::PhotoAsset& asset) {
    return asset.localIdentifier == m_selectedIdentifier;
  });
  if (found == m_assets.assets.end()) return;
  const auto index = static_cast<std::size_t>(found - m_assets.assets.begin());
  const int row = static_cast<int>(assetIndexAtIndex(index, m_assets.count()));
  if (row == m_lastSelectedIndex) return;
  if (PhotoCollectionViewCell* previous = photoCellForItem(selectedIndexPath())) previous->showSelectedView(false);
  m_lastSelectedIndex = row;
  if (PhotoCollectionViewCell* cell = photoCellForItem(selectedIndexPath())) cell->showSelectedView(true);
  if (m_selectedChangedBlock) m_selectedChangedBlock(selectedIndexPath());
}

void PhotoCollectionView::photoAssetsChanged() {
  resetCachedAssets();
  if (m_assets.count() == 0) return;
  if (m_photoCollectionLayout == PhotoCollectionLayout::Single) {
    const std::optional<tk::IndexPath> visible = visibleIndexPath();
    if (visible && visible->item != m_lastSelectedIndex)
      selectItemAtIndexPath(visible, false, tk::CollectionViewScrollPosition::None);
  }
  m_lastSelectedIndex = std::clamp(m_lastSelectedIndex, 0, static_cast<int>(m_assets.count()) - 1);
  const std::optional<photos::PhotoAsset> selected = selectedAsset();
  m_selectedIdentifier = selected ? selected->localIdentifier : std::string();
}

// --- Caching ---

void PhotoCollectionView::resetCachedAssets() {
  m_cachingImageManager->stopCachingImagesForAllAssets();
  m_previousPreheatRect = tk::Rect();
  if (m_photoCollectionLayout == PhotoCollectionLayout::Grid) updateCachedAssets();
}

std::vector<photos::PhotoAsset> PhotoCollectionView::assetsInRect(const tk::Rect& rect) const {
  return assetsAtIndexPaths(indexPathsForElementsInRect(rect));
}

void PhotoCollectionView::updateCachedAssets() {
  if (superview() == nullptr) return;
  const tk::Rect visible = m_collectionView->bounds();
  const tk::Rect preheat = visible.insetBy(0.0, -kPreheatMarginFraction * visible.height());
  const double distance = std::fabs(preheat.midY() - m_previousPreheatRect.midY());
  if (distance <= visible.height() * kPreheatDistanceFraction) return;
  std::vector<photos::PhotoAsset> added;
  std::vector<photos::PhotoAsset> removed;
  computeDifferenceBetweenRect(
      m_previousPreheatRect, preheat,
      [&](const tk::Rect& rect) {
        std::vector<photos::PhotoAsset> assets = assetsInRect(rect);
        removed.insert(removed.end(), assets.begin(), assets.end());
      },
      [&](const tk::Rect& rect) {
        std::vector<photos::PhotoAsset> assets = assetsInRect(rect);
        added.insert(added.end(), assets.begin(), assets.end());
      });
  m_cachingImageManager->startCachingImagesForAssets(added, m_gridLayoutItemSize);
  m_cachingImageManager->stopCachingImagesForAssets(removed, m_gridLayoutItemSize);
  m_previousPreheatRect = preheat;
}

void PhotoCollectionView::computeDifferenceBetweenRect(const tk::Rect& oldRect, const tk::Rect& newRect,
                                                       const std::function<void(const tk::Rect&)>& removedHandler,
                                                       const std::function<void(const tk::Rect&)>& addedHandler) {
  if (!oldRect.intersects(newRect)) {
    if (!newRect.isEmpty()) addedHandler(newRect);
    if (!oldRect.isEmpty()) removedHandler(oldRect);
    return;
  }
  const double x = newRect.minX();
  const double width = newRect.width();
  if (newRect.maxY() > oldRect.maxY()) addedHandler(tk::Rect(x, oldRect.maxY(), width, newRect.maxY() - oldRect.maxY()));
  if (oldRect.minY() > newRect.minY()) addedHandler(tk::Rect(x, newRect.minY(), width, oldRect.minY() - newRect.minY()));
  if (newRect.maxY() < oldRect.maxY())
    removedHandler(tk::Rect(x, newRect.maxY(), width, oldRect.maxY() - newRect.maxY()));
  if (oldRect.minY() < newRect.minY())
    removedHandler(tk::Rect(x, oldRect.minY(), width, newRect.minY() - oldRect.minY()));
}

// --- Cloud reload ---

void PhotoCollectionView::resetCloudReload() {
  m_ignoreCloudReload = false;
  m_ignoreCloudReloadIsDownloading = false;
  m_ignoreCloudReloadShouldLookForEmptyChangeNotification = false;
  m_ignoreCloudReloadRecievedEmptyChangeNotification = false;
}

void PhotoCollectionView::cloudReloadReceivedProgress(double progress) {
  if (progress != 1.0) {
    m_ignoreCloudReloadIsDownloading = true;
    return;
  }
  if (m_ignoreCloudReloadIsDownloading) m_ignoreCloudReloadShouldLookForEmptyChangeNotification = true;
  if (m_ignoreCloudReloadIsDownloading && m_ignoreCloudReloadRecievedEmptyChangeNotification) m_ignoreCloudReload = true;
}

void PhotoCollectionView::cloudReloadReceivedEmptyChange() {
  if (m_ignoreCloudReloadShouldLookForEmptyChangeNotification) m_ignoreCloudReloadRecievedEmptyChangeNotification = true;
}

bool PhotoCollectionView::shouldIgnoreCloudReload() {
  if (!m_ignoreCloudReload) return false;
  resetCloudReload();
  return true;
}

// --- Progress overlay ---

void PhotoCollectionView::setProgressViewShowing(bool showing, double progress) {
  std::weak_ptr<int> alive = m_alive;
  tk::MainQueue::async([this, alive, showing, progress] {
    if (alive.lock()) setProgressViewShowing(showing, progress, photoCellForItem(selectedIndexPath()), this);
  });
}

void PhotoCollectionView::setProgressViewShowing(bool showing, double progress, PhotoCollectionViewCell* cell,
                                                 tk::View* view) {
  CircularProgressViewPtr overlay = m_progressView.lock();
  if (!showing) {
    if (!overlay) return;
    overlay->removeFromSuperview();
    m_progressView.reset();
    tk::Application::shared().endIgnoringInteractionEvents();
    return;
  }
  if (!overlay && view != nullptr) {
    tk::Application::shared().beginIgnoringInteractionEvents();
    if (cell) cell->setProgressDecoratorHidden(true);
    overlay = PhotoCollectionViewCell::progressDecoratorViewOfSize(tk::Size(kProgressViewSide, kProgressViewSide));
    overlay->setCenter(view->bounds().center());
    view->addSubview(overlay);
    m_progressView = overlay;
  }
  if (overlay) overlay->setProgress(progress);
}

// --- Gestures and colours ---

bool PhotoCollectionView::shouldRequireFailureOf(tk::GestureRecognizer&, tk::GestureRecognizer& other) {
  return AppConstants::isPreviewingGestureRecognizer(other);
}

void PhotoCollectionView::handlePanGesture(tk::GestureRecognizer& recognizer) {
  if (m_panBlock) m_panBlock(recognizer);
}

void PhotoCollectionView::colorAnalysisChanged() {
  PhotoCollectionViewCell* cell = photoCellForItem(selectedIndexPath());
  if (cell && cell->selectionView()) cell->showSelectedView(true);
}
