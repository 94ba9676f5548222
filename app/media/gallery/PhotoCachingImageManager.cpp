#include "app/media/gallery/PhotoCachingImageManager.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/media/VideoAsset.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace {

// The side of the broken-picture placeholder, in pixels.
constexpr int kBrokenImageSide = 128;

}  // namespace

PhotoCachingImageManager::PhotoCachingImageManager(std::shared_ptr<photos::ThumbnailCache> cache)
    : m_cache(cache ? std::move(cache)
                    : std::make_shared<photos::ThumbnailCache>(photos::ThumbnailCache::standardRoot())) {
  readMovieFramesIntoThumbnails();
}

void PhotoCachingImageManager::readMovieFramesIntoThumbnails() {
  static std::once_flag once;
  std::call_once(once, [] {
    photos::ThumbnailCache::setMovieFrameReader([](const std::string& path, std::string& error) {
      // One movie at a time: each is opened afresh, and decoders are heavy.
      static std::mutex reading;
      std::lock_guard lock(reading);
      QImage frame;
      if (const std::shared_ptr<VideoAsset> movie = VideoAsset::open(path, &error)) {
        if (const tk::ImagePtr first = movie->imageForVideoAsset())
          frame = first->pixels();
        else
          error = "its first frame cannot be read";
      }
      return frame;
    });
  });
}

PhotoCachingImageManager::~PhotoCachingImageManager() {
  m_alive.reset();
  m_cache->cancelAll();
}

photos::ThumbnailSize PhotoCachingImageManager::thumbnailSizeForTargetSize(const tk::Size& targetSize) {
  const double side = std::max(targetSize.width, targetSize.height);
  return side <= static_cast<double>(photos::ThumbnailSize::Normal) ? photos::ThumbnailSize::Normal
                                                                      : photos::ThumbnailSize::Large;
}

std::string PhotoCachingImageManager::keyFor(const photos::PhotoAsset& asset, photos::ThumbnailSize size) {
  return asset.localIdentifier + '/' + std::to_string(asset.file.size) + '/' +
         std::to_string(asset.file.modificationTime) + '/' + std::to_string(static_cast<int>(size));
}

void PhotoCachingImageManager::requestImageForAsset(const photos::PhotoAsset& asset, const tk::Size& targetSize,
                                                    Completion completion) {
  const photos::ThumbnailSize size = thumbnailSizeForTargetSize(targetSize);
  const std::string key = keyFor(asset, size);
  auto found = m_entries.find(key);
  if (found != m_entries.end() && found->second.ready) {
    // Kept from preheating: delivered on the next turn, as every other answer is.
    tk::MainQueue::async([alive = std::weak_ptr<int>(m_alive), image = found->second.image,
                          info = found->second.info, completion = std::move(completion)] {
      if (alive.lock() && completion) completion(image, info);
    });
    return;
  }
  const bool isNew = found == m_entries.end();
  m_entries[key].waiters.push_back(std::move(completion));
  if (isNew) make(key, asset, size);
}

tk::ImagePtr PhotoCachingImageManager::cachedImageForAsset(const photos::PhotoAsset& asset,
                                                           const tk::Size& targetSize) const {
  const auto found = m_entries.find(keyFor(asset, thumbnailSizeForTargetSize(targetSize)));
  return found != m_entries.end() && found->second.ready ? found->second.image : nullptr;
}

void PhotoCachingImageManager::startCachingImagesForAssets(const std::vector<photos::PhotoAsset>& assets,
                                                           const tk::Size& targetSize) {
  const photos::ThumbnailSize size = thumbnailSizeForTargetSize(targetSize);
  for (const photos::PhotoAsset& asset : assets) {
    const std::string key = keyFor(asset, size);
    const bool isNew = m_entries.count(key) == 0;
    m_entries[key].cached = true;
    if (isNew) make(key, asset, size);
  }
}

void PhotoCachingImageManager::stopCachingImagesForAssets(const std::vector<photos::PhotoAsset>& assets,
                                                          const tk::Size& targetSize) {
  const photos::ThumbnailSize size = thumbnailSizeForTargetSize(targetSize);
  for (const photos::PhotoAsset& asset : assets) {
    auto found = m_entries.find(keyFor(asset, size));
    if (found == m_entries.end()) continue;
    found->second.cached = false;
    // One still being made stays until it is delivered to whoever waits for it.
    if (found->second.ready) m_entries.erase(found);
  }
}

void PhotoCachingImageManager::stopCachingImagesForAllAssets() {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    it->second.cached = false;
    it = it->second.ready ? m_entries.erase(it) : std::next(it);
  }
}

std::size_t PhotoCachingImageManager::cachedAssetCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_entries.begin(), m_entries.end(), [](const auto& entry) { return entry.second.cached; }));
}

void PhotoCachingImageManager::make(const std::string& key, const photos::PhotoAsset& asset,
                                    photos::ThumbnailSize size) {
  std::weak_ptr<int> alive = m_alive;
  if (asset.broken) {
    // Delivered on the next turn, like a thumbnail that was made.
    tk::MainQueue::async([this, alive, key, asset] {
      if (alive.lock()) deliverBroken(key, asset, "the library could not read it");
    });
    return;
  }
  photos::PhotoAsset shown = asset;
  m_cache->request(asset.path, size, [this, alive, key, shown](const photos::ThumbnailResult& result) {
    if (!alive.lock()) return;
    if (result.ok)
      deliver(key, tk::Image::make(result.image), PhotoImageInfo());
    else if (result.error == "cancelled")
      deliver(key, nullptr, PhotoImageInfo{false, false, result.error});
    else
      deliverBroken(key, shown, result.error);
  });
}

void PhotoCachingImageManager::deliver(const std::string& key, const tk::ImagePtr& image, const PhotoImageInfo& info) {
  auto found = m_entries.find(key);
  if (found == m_entries.end()) return;
  std::vector<Completion> waiters = std::move(found->second.waiters);
  if (found->second.cached && image) {
    found->second.image = image;
    found->second.info = info;
    found->second.ready = true;
  } else {
    m_entries.erase(found);
  }
  for (const Completion& completion : waiters)
    if (completion) completion(image, info);
}

void PhotoCachingImageManager::deliverBroken(const std::string& key, const photos::PhotoAsset& asset,
                                             const std::string& why) {
  if (m_loggedBroken.insert(asset.localIdentifier).second)
    CLog::Format("Gallery: %s is shown as a broken item (%s)", asset.path.c_str(), why.c_str());
  deliver(key, brokenImage(), PhotoImageInfo{false, true, why});
}

tk::ImagePtr PhotoCachingImageManager::brokenImage() {
  static const tk::ImagePtr image = [] {
    QImage tile(kBrokenImageSide, kBrokenImageSide, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(58, 58, 62));
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    // A picture frame with a mountain, torn across by a jagged line.
    QPen pen(QColor(150, 150, 156), 5.0);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(30, 34, 68, 60));
    painter.drawPolyline(QPolygonF({QPointF(36, 86), QPointF(56, 62), QPointF(70, 76), QPointF(80, 66),
                                    QPointF(92, 86)}));
    QPen tear(QColor(58, 58, 62), 7.0);
    painter.setPen(tear);
    painter.drawPolyline(QPolygonF({QPointF(24, 70), QPointF(46, 56), QPointF(62, 68), QPointF(82, 48),
                                    QPointF(104, 58)}));
    painter.end();
    return tk::Image::make(tile);
  }();
  return image;
}
