#include "app/media/gallery/PhotoLibraryImportController.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/LivePhotoReader.h"
#include "app/media/MotionPhoto.h"
#include "app/media/VideoFileReader.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppError.h"
#include "app/utilities/ErrorUtility.h"
#include "foundation/CLog.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/BarButtonItem.h"

namespace {

constexpr double kIndexingLabelHeight = 24.0;

// The EXIF original date in seconds since 1970: local time unless the file gives the offset ("+02:00").
std::optional<std::int64_t> CaptureDate(const ImageMetadata& metadata) {
  const QString text = metadata.value(ImageMetadata::kExifDictionary, "DateTimeOriginal").toString();
  QDateTime date = QDateTime::fromString(text, ImageMetadata::kDateFormat);
  if (!date.isValid()) return std::nullopt;
  const QString offset = metadata.value(ImageMetadata::kExifDictionary, "OffsetTimeOriginal").toString().trimmed();
  if (offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && offset[3] == ':') {
    bool hoursRead = false, minutesRead = false;
    const int hours = offset.mid(1, 2).toInt(&hoursRead);
    const int minutes = offset.mid(4, 2).toInt(&minutesRead);
    if (hoursRead && minutesRead) {
      const int seconds = (offset[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
      date.setTimeZone(QTimeZone(seconds));
    }
  }
  return date.toSecsSinceEpoch();
}

std::optional<photos::PhotoMetadataFacts> StillFacts(const std::string& path) {
  const std::optional<QVariantMap> dictionary = ImageMetadataIO::readMetadataFromFile(path);
  if (!dictionary) return std::nullopt;
  const ImageMetadata metadata(*dictionary);
  photos::PhotoMetadataFacts facts;
  facts.captureDate = CaptureDate(metadata);
  if (const std::optional<LocationUtility::Location> place = metadata.location()) {
    facts.latitude = place->latitude;
    facts.longitude = place->longitude;
  }
  const int width = dictionary->value(ImageMetadata::kPixelWidthKey).toInt();
  const int height = dictionary->value(ImageMetadata::kPixelHeightKey).toInt();
  if (width > 0 && height > 0) {
    // Orientations 5 to 8 turn the picture a quarter.
    const bool turned = metadata.orientation() >= 5 && metadata.orientation() <= 8;
    facts.pixelWidth = turned ? height : width;
    facts.pixelHeight = turned ? width : height;
  }
  if (const std::optional<QString> identifier = metadata.livePhotoIdentifier(); identifier && !identifier->isEmpty())
    facts.contentIdentifier = identifier->toStdString();
  facts.motionPhoto = MotionPhoto::hasJpegExtension(path) && MotionPhoto::readFile(path).has_value();
  return facts;
}

std::optional<photos::PhotoMetadataFacts> MovieFacts(const std::string& path) {
  const std::optional<VideoFileReader::Facts> movie = VideoFileReader::readFacts(path);
  if (!movie) return std::nullopt;
  photos::PhotoMetadataFacts facts;
  if (movie->duration > 0.0) facts.duration = movie->duration;
  if (!movie->videoTracks.empty()) {
    const VideoFileReader::TrackFacts& track = movie->videoTracks.front();
    const bool turned = std::abs(track.preferredTransform.b) > std::abs(track.preferredTransform.a);
    const int width = static_cast<int>(std::lround(turned ? track.naturalHeight : track.naturalWidth));
    const int height = static_cast<int>(std::lround(turned ? track.naturalWidth : track.naturalHeight));
    if (width > 0 && height > 0) {
      facts.pixelWidth = width;
      facts.pixelHeight = height;
    }
  }
  facts.contentIdentifier = LivePhotoReader::movieIdentifier(path);
  return facts;
}

}  // namespace

photos::PhotoMetadataReader PhotoLibraryImportController::metadataReader() {
  return [](const std::string& path, photos::PhotoAssetKind kind) {
    return kind == photos::PhotoAssetKind::Movie ? MovieFacts(path) : StillFacts(path);
  };
}

PhotoLibraryImportController::PhotoLibraryImportController(photos::PhotoLibraryConfiguration configuration,
                                                           std::shared_ptr<photos::ThumbnailCache> thumbnails)
    : m_configuration(std::move(configuration)), m_thumbnails(std::move(thumbnails)) {
  if (!m_configuration.metadataReader) m_configuration.metadataReader = metadataReader();
  if (!m_thumbnails) m_thumbnails = std::make_shared<photos::ThumbnailCache>(photos::ThumbnailCache::standardRoot());
}

PhotoLibraryImportController::~PhotoLibraryImportController() {
  m_alive.reset();
  remove();
}

void PhotoLibraryImportController::openLibrary() {
  m_library = std::make_shared<photos::PhotoLibrary>(m_configuration);
  m_indexing = true;
  std::weak_ptr<bool> alive = m_alive;
  m_library->open(
      [this, alive](std::size_t done, std::size_t total) {
        if (alive.lock()) showIndexing(done, total);
      },
      [this, alive](const photos::PhotoIndexingResult& result) {
        if (!alive.lock()) return;
        m_indexing = false;
        if (!result.ok && !result.cancelled)
          QV::Foundation::CLog::Format("PhotoLibraryImportController: the library could not be read: %s",
                                       result.error.c_str());
        if (m_indexingLabel) m_indexingLabel->setHidden(true);
        if (m_indexed) m_indexed();
      });
}

const std::shared_ptr<photos::PhotoLibrary>& PhotoLibraryImportController::openLibraryIfNeeded() {
  if (!m_library) openLibrary();
  return m_library;
}

void PhotoLibraryImportController::showIndexing(std::size_t done, std::size_t total) {
  if (!m_indexingLabel || !m_indexing) return;
  m_indexingLabel->setHidden(false);
  m_indexingLabel->setText("Reading your pictures: " + std::to_string(done) + " of " + std::to_string(total));
}

bool PhotoLibraryImportController::present(tk::ViewController& host) {
  if (m_container) return false;
  if (!m_library) openLibrary();
  m_preview = PhotoPreviewViewController::make(m_library, m_thumbnails);
  m_preview->setDelegate(this);
  m_preview->setCropScreenFactory(m_cropScreenFactory);
  std::weak_ptr<bool> alive = m_alive;
  m_preview->navigationItem().setLeftBarButtonItem(tk::BarButtonItem::withTitle(
      kCancelTitle, tk::BarButtonItemStyle::Plain, [this, alive](tk::BarButtonItem&) {
        if (alive.lock()) cancel();
      }));
  m_container = tk::NavigationController::make(m_preview);

  tk::View& root = *host.view();
  host.addChildViewController(m_container);
  const tk::ViewPtr& screen = m_container->view();
  screen->setFrame(root.bounds());
  screen->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  screen->setBackgroundColor(AppAppearance::defaultDarkColor());
  root.addSubview(screen);
  m_container->didMoveToParentViewController(&host);

  m_indexingLabel = tk::Label::make(tk::Rect(0, screen->bounds().height() - kIndexingLabelHeight,
                                             screen->bounds().width(), kIndexingLabelHeight));
  m_indexingLabel->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleTopMargin);
  m_indexingLabel->setTextColor(AppAppearance::defaultLightColor());
  m_indexingLabel->setFont(AppAppearance::defaultSmallFont());
  m_indexingLabel->setBackgroundColor(AppAppearance::defaultTransparentCameraBackgroundColor());
  m_indexingLabel->setTextAlignment(tk::TextAlignment::Center);
  m_indexingLabel->setHidden(!m_indexing);
  if (m_indexing) m_indexingLabel->setText("Reading your pictures...");
  screen->addSubview(m_indexingLabel);
  if (m_showingChanged) m_showingChanged(true);
  return true;
}

void PhotoLibraryImportController::remove() {
  if (!m_container) return;
  const tk::NavigationControllerPtr container = std::move(m_container);
  m_container = nullptr;
  container->detachFromParent();
  if (m_preview) m_preview->setDelegate(nullptr);
  m_preview = nullptr;
  m_indexingLabel = nullptr;
  if (m_showingChanged) m_showingChanged(false);
}

void PhotoLibraryImportController::cancel() { remove(); }

LivePhotoPtr PhotoLibraryImportController::livePhotoForAsset(const photos::PhotoAsset& asset, std::string* error) {
  if (asset.kind != photos::PhotoAssetKind::LivePhoto) return nullptr;
  const std::string movie =
      asset.moviePath.empty() ? LivePhotoReader::extractMotionPhotoMovie(asset.path, error) : asset.moviePath;
  if (movie.empty()) return nullptr;
  LivePhotoPtr livePhoto = LivePhoto::make(asset.path, movie, asset.contentIdentifier);
  livePhoto->setLivePhotoResourcePhotoURL(asset.path);
  livePhoto->setLivePhotoResourceVideoURL(movie);
  return livePhoto;
}

void PhotoLibraryImportController::assetPreviewViewControllerDidLoadImage(PhotoPreviewViewController& preview,
                                                                          const PhotoPreviewResult& result) {
  const tk::ImagePtr image = result.fullResolutionImage ? result.fullResolutionImage : result.image;
  const std::string name = result.imageName;
  const QVariantMap metadata = result.metadata;
  // A Live Photo rides along with its still as the picture's associated object.
  if (image && preview.selectedAsset()) {
    std::string error;
    if (const LivePhotoPtr livePhoto = livePhotoForAsset(*preview.selectedAsset(), &error))
      image->setAssociatedValue(livePhoto);
    else if (!error.empty())
      QV::Foundation::CLog::Format("PhotoLibraryImportController: the Live Photo's movie is left out: %s", error.c_str());
  }
  // The screen goes first: the handler may take a while with a large picture.
  remove();
  if (m_picked && image) m_picked(image, name, metadata);
}

void PhotoLibraryImportController::assetPreviewViewControllerDidFailToLoadImage(PhotoPreviewViewController&,
                                                                                const std::string& message) {
  QV::Foundation::CLog::Format("PhotoLibraryImportController: %s", message.c_str());
  if (m_failed) {
    m_failed(message);
    return;
  }
  AppError error;
  error.domain = "Dabwork.PhotoLibrary";
  error.code = 1;
  error.localizedDescription = message;
  ErrorUtility::sharedInstance().showAlertForError(&error, kFailureTitle);
}
