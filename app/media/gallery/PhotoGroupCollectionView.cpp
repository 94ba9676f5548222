#include "app/media/gallery/PhotoGroupCollectionView.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/controls/PhotoGroupCollectionViewCell.h"
#include "app/media/gallery/PhotoCachingImageManager.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/ImageUtility.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/DeviceUtility.h"
#include "foundation/CDispatchQueue.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"

namespace photo_group_list {

// The rows' measures: the room taken off the view's width, the height as a share of the width (single
// precision), the section's insets on every side and the spacing between rows.
struct RowMetrics {
  double widthInset;
  float heightRatio;
  double sectionInset;
  double spacing;
};
constexpr RowMetrics kTabletRows{40.0, 0.15f, 20.0, 20.0};
constexpr RowMetrics kPhoneRows{0.0, 0.2f, 0.0, 4.0};

// The cover a cell shows: the asset's identifier and file stamp, so that showing a row again keeps a
// cover that is still right instead of fetching it anew.
const char kShownCoverKey = 0;

std::string CoverKey(const photos::PhotoAsset& asset) {
  return asset.localIdentifier + '\n' + asset.path + '\n' + std::to_string(asset.file.size) + '\n' +
         std::to_string(asset.file.modificationTime);
}

}  // namespace photo_group_list

PhotoGroupCollectionView::PhotoGroupCollectionView(const tk::Rect& frame, photos::PhotoLibrary& library,
                                                   photos::ThumbnailCache& thumbnails)
    : tk::View(frame),
      m_library(library),
      m_thumbnails(thumbnails),
      m_going(std::make_shared<std::atomic<bool>>(false)),
      m_alive(std::make_shared<int>(0)),
      m_worker(std::make_unique<QV::Foundation::CDispatchQueue>("com.quorvane.photoalbums")) {
  setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  addSubview(collectionView());
  // An album whose cover is a movie shows the movie's first frame.
  PhotoCachingImageManager::readMovieFramesIntoThumbnails();
  m_changeObserver =
      m_library.addChangeObserver([this](const photos::PhotoLibraryChange& change) { photoLibraryDidChange(change); });
  m_pan = tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) {
    if (m_panBlock) m_panBlock(static_cast<tk::PanGestureRecognizer&>(recognizer));
  });
  m_pan->setDelegate(this);
  collectionView()->addGestureRecognizer(m_pan);
}

PhotoGroupCollectionView::~PhotoGroupCollectionView() {
  m_going->store(true);
  m_library.removeChangeObserver(m_changeObserver);
  // Drops the queued work and waits for the block under way, which still reads the library.
  m_worker.reset();
  if (m_collectionView) {
    m_collectionView->setDataSource(nullptr);
    m_collectionView->setDelegate(nullptr);
  }
  m_pan->setDelegate(nullptr);
}

PhotoGroupCollectionViewPtr PhotoGroupCollectionView::make(const tk::Rect& frame, photos::PhotoLibrary& library,
                                                           photos::ThumbnailCache& thumbnails) {
  return std::make_shared<PhotoGroupCollectionView>(frame, library, thumbnails);
}

const tk::CollectionViewPtr& PhotoGroupCollectionView::collectionView() {
  if (m_collectionView) return m_collectionView;
  m_collectionView = tk::CollectionView::make(bounds(), photoCollectionGroupLayout());
  m_collectionView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_collectionView->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  m_collectionView->setShowsHorizontalScrollIndicator(false);
  m_collectionView->setShowsVerticalScrollIndicator(true);
  m_collectionView->registerCellClass<PhotoGroupCollectionViewCell>(kCellReuseIdentifier);
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  return m_collectionView;
}

PhotoGroupPtr PhotoGroupCollectionView::groupAtIndexPath(const tk::IndexPath& path) const {
  const auto found = m_collectionFetchResultCache.find(path);
  return found == m_collectionFetchResultCache.end() ? nullptr : found->second;
}

template <class Result>
void PhotoGroupCollectionView::runOnWorker(std::function<Result()> work, std::function<void(Result)> done) {
  std::weak_ptr<int> alive = m_alive;
  m_worker->Async([going = m_going, alive, work = std::move(work), done = std::move(done)] {
    if (going->load()) return;
    Result result = work();
    tk::MainQueue::async([alive, done, result = std::move(result)]() mutable {
      if (alive.lock()) done(std::move(result));
    });
  });
}

// --- The album list ---

void PhotoGroupCollectionView::loadPhotoGroups() {
  const photos::PhotoLibrary* library = &m_library;
  runOnWorker<std::vector<photos::PhotoAlbum>>([library] { return library->albums(); },
                                               [this](std::vector<photos::PhotoAlbum> albums) {
                                                 m_collectionsFetchResults = std::move(albums);
                                                 updateCollectionFetchResultCache();
                                                 collectionView()->reloadData();
                                               });
}

void PhotoGroupCollectionView::updateCollectionFetchResultCache() {
  std::map<tk::IndexPath, PhotoGroupPtr> rows;
  int row = 0;
  for (const photos::PhotoAlbum& album : m_collectionsFetchResults) {
    // Only albums that hold something: the library counts every album it lists, the smart ones too, so
    // an empty smart album (no favourites yet, no panoramas) has no row either.
    if (album.count == 0) continue;
    PhotoGroupPtr group = PhotoGroup::make(album);
    rows.emplace(tk::IndexPath::forItem(row, 0), std::move(group));
    ++row;
  }
  m_collectionFetchResultCache = std::move(rows);
}

void PhotoGroupCollectionView::photoLibraryDidChange(const photos::PhotoLibraryChange&) { loadPhotoGroups(); }

void PhotoGroupCollectionView::didSelectGroupAtIndexPath(const tk::IndexPath& path) {
  const PhotoGroupPtr group = groupAtIndexPath(path);
  if (group && m_selectedBlock) m_selectedBlock(group->collection());
}

tk::Rect PhotoGroupCollectionView::rectForAssetGroup(const photos::PhotoAlbum& collection) {
  for (const auto& [path, group] : m_collectionFetchResultCache) {
    if (group->collection().identifier != collection.identifier) continue;
    collectionView()->layoutIfNeeded();
    const auto attributes = collectionView()->layoutAttributesForItem(path);
    if (!attributes) return tk::Rect();
    return collectionView()->convertRect(attributes->frame(), this);
  }
  return tk::Rect();
}

bool PhotoGroupCollectionView::assetsGroupIsSmartAlbum(const photos::PhotoAlbum& collection) {
  return collection.isSmartAlbum();
}

void PhotoGroupCollectionView::countGroup(const tk::IndexPath& path, const PhotoGroupPtr& group) {
  group->setCounting(true);
  const photos::PhotoLibrary* library = &m_library;
  const photos::PhotoAlbum collection = group->collection();
  runOnWorker<PhotoGroup::Contents>(
      [library, collection] {
        const photos::PhotoFetchResult fetched = PhotoCollectionView::assetsInAssetCollection(*library, collection);
        return PhotoGroup::contentsOf(fetched.assets, assetsGroupIsSmartAlbum(collection));
      },
      [this, path, group](PhotoGroup::Contents contents) {
        // A row of a list built since then counts itself.
        if (groupAtIndexPath(path) != group) return;
        group->setContents(std::move(contents));
        if (auto* cell = dynamic_cast<PhotoGroupCollectionViewCell*>(collectionView()->cellForItem(path)))
          configureCell(*cell, *group);
      });
}

tk::Size PhotoGroupCollectionView::coverTargetSize() {
  const tk::Size item = photoCollectionGroupLayout()->itemSize();
  return tk::Size(item.width / kCoverSizeDivisor, item.height / kCoverSizeDivisor);
}

void PhotoGroupCollectionView::assetCollectionImageForAsset(const photos::PhotoAsset& asset,
                                                            ImageResultHandler handler) {
  const tk::Size target = coverTargetSize();
  const double longest = std::max(target.width, target.height);
  const photos::ThumbnailSize size = longest <= static_cast<double>(photos::ThumbnailSize::Normal)
                                         ? photos::ThumbnailSize::Normal
                                         : photos::ThumbnailSize::Large;
  std::weak_ptr<int> alive = m_alive;
  m_thumbnails.request(
      asset.path, size, [alive, target, handler = std::move(handler)](const photos::ThumbnailResult& result) {
        if (!alive.lock()) return;
        tk::ImagePtr image;
        if (result.ok && !result.image.isNull()) {
          // Filling the target (a thumbnail of at most 256 pixels: cheap enough here).
          const QSize fill(std::max(1, static_cast<int>(std::ceil(target.width))),
                           std::max(1, static_cast<int>(std::ceil(target.height))));
          image = tk::Image::make(result.image.scaled(fill, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        }
        handler(image, result);
      });
}

void PhotoGroupCollectionView::configureCell(PhotoGroupCollectionViewCell& cell, const PhotoGroup& group) {
  const int request = cell.tag() + 1;
  cell.setTag(request);
  cell.textDisplayView()->setHeaderText(group.name());
  cell.textDisplayView()->setDetailText(group.isCounted() ? group.countText() : std::string());

  if (!group.firstAsset()) {
    cell.imageView()->setImage(nullptr);
    cell.setAssociatedValue(&photo_group_list::kShownCoverKey, {});
    return;
  }
  const std::string cover = photo_group_list::CoverKey(*group.firstAsset());
  const std::string* shown = cell.associatedValue<std::string>(&photo_group_list::kShownCoverKey);
  if (shown != nullptr && *shown == cover && cell.imageView()->image()) return;
  cell.imageView()->setImage(nullptr);
  cell.setAssociatedValue(&photo_group_list::kShownCoverKey, {});
  std::weak_ptr<PhotoGroupCollectionViewCell> weakCell = cell.sharedAs<PhotoGroupCollectionViewCell>();
  assetCollectionImageForAsset(*group.firstAsset(),
                               [weakCell, request, cover](const tk::ImagePtr& image, const photos::ThumbnailResult&) {
                                 const std::shared_ptr<PhotoGroupCollectionViewCell> cell = weakCell.lock();
                                 if (!cell || cell->tag() != request || !image) return;
                                 cell->imageView()->setImage(ImageUtility::blur(image, kCoverBlurRadius));
                                 cell->setAssociatedValue(&photo_group_list::kShownCoverKey, cover);
                               });
}

// --- Layout ---

const tk::CollectionViewFlowLayoutPtr& PhotoGroupCollectionView::photoCollectionGroupLayout() {
  if (!m_layout) m_layout = tk::CollectionViewFlowLayout::make();
  return m_layout;
}

void PhotoGroupCollectionView::applyPhotoCollectionGroupLayout(tk::CollectionViewFlowLayout& layout) {
  const photo_group_list::RowMetrics& rows =
      DeviceUtility::isIPad() ? photo_group_list::kTabletRows : photo_group_list::kPhoneRows;
  const float width = std::floor(static_cast<float>(std::max(0.0, bounds().size.width - rows.widthInset)));
  layout.setItemSize(tk::Size(width, width * rows.heightRatio));
  layout.setSectionInset(tk::EdgeInsets{rows.sectionInset, rows.sectionInset, rows.sectionInset, rows.sectionInset});
  layout.setMinimumInteritemSpacing(rows.spacing);
  layout.setMinimumLineSpacing(rows.spacing);
}

void PhotoGroupCollectionView::invalidatePhotoCollectionGroupLayout() {
  photoCollectionGroupLayout()->invalidateLayout();
}

void PhotoGroupCollectionView::layoutSubviews() {
  tk::View::layoutSubviews();
  if (bounds().size == m_layoutSize) return;
  m_layoutSize = bounds().size;
  applyPhotoCollectionGroupLayout(*photoCollectionGroupLayout());
  invalidatePhotoCollectionGroupLayout();
}

// --- Collection view ---

int PhotoGroupCollectionView::numberOfItemsInSection(tk::CollectionView&, int section) {
  return section == 0 ? static_cast<int>(m_collectionFetchResultCache.size()) : 0;
}

tk::CollectionViewCellPtr PhotoGroupCollectionView::cellForItem(tk::CollectionView& view, const tk::IndexPath& path) {
  tk::CollectionViewCellPtr cell = view.dequeueReusableCell(kCellReuseIdentifier, path);
  auto* groupCell = dynamic_cast<PhotoGroupCollectionViewCell*>(cell.get());
  const PhotoGroupPtr group = groupAtIndexPath(path);
  if (groupCell == nullptr || !group) return cell;
  if (!group->isCounted() && !group->isCounting()) countGroup(path, group);
  configureCell(*groupCell, *group);
  return cell;
}

void PhotoGroupCollectionView::didSelectItem(tk::CollectionView&, const tk::IndexPath& path) {
  didSelectGroupAtIndexPath(path);
}

bool PhotoGroupCollectionView::shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer&, tk::GestureRecognizer&) {
  return true;
}

// --- View ---

void PhotoGroupCollectionView::didMoveToWindow() {
  tk::View::didMoveToWindow();
  if (window() != nullptr) loadPhotoGroups();
}
