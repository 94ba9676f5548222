// The gallery's context menu: its actions, the live preview and choosing it, and deleting an asset the
// desktop's way (to the trash).

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/controls/LivePhotoView.h"
#include "app/controls/VideoPlayerView.h"
#include "app/media/VideoAsset.h"
#include "app/media/gallery/ContextMenuPreviewProviderViewController.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/AlertAction.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/presentation/SharePresenter.h"
#include "platform/toolkit/views/ImageView.h"

namespace {

constexpr unsigned kMenuPreviewFlexibleSize = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight;
constexpr const char* kQuickTimeMovieType = "com.apple.quicktime-movie";
constexpr const char* kPngType = "public.png";
constexpr const char* kDeleteMessage = "This photo will be moved to the trash.";
constexpr const char* kCancelTitle = "Cancel";

PhotoCollectionView::SharePresenter& sharePresenter() {
  static PhotoCollectionView::SharePresenter presenter;
  return presenter;
}

// Shows the alert from the controller that presents alerts now, else straight through the presenter.
void presentAlert(const tk::AlertControllerPtr& alert) {
  if (tk::ViewController* presenting = ApplicationUtility::topPresentingViewController()) {
    presenting->present(alert, true);
    return;
  }
  tk::AlertPresenter::shared().presentAlert(alert, [alert](tk::AlertAction* chosen) {
    if (chosen && chosen->handler()) chosen->handler()(*chosen);
  });
}

// The desktop's share list (the one File > Share opens) over the one item: the movie file when there is
// one, else the picture; it opens at the centre of the anchor. Closing it without a choice finishes the
// share as cancelled.
void presentOnDesktopShareList(const PhotoCollectionView::ShareRequest& request) {
  tk::SharePresenter::Request share;
  share.items.push_back(request.movieFile.empty()
                            ? tk::SharePresenter::Item::image(request.image)
                            : tk::SharePresenter::Item::file(QUrl::fromLocalFile(QString::fromStdString(request.movieFile))));
  share.view = request.anchorView;
  share.location = request.anchorRect.center();
  tk::SharePresenter::shared().share(share, [finished = request.finished](const std::string& type, bool completed) {
    if (finished) finished(!type.empty(), completed);
  });
}

// The movie a picture stands for, when it stands for one.
std::shared_ptr<VideoAsset> movieOf(const tk::ImagePtr& image) {
  return image ? VideoAsset::associatedVideoAsset(*image) : nullptr;
}

// The completion of the request for what a preview's player plays: on the main queue, while the player is
// still there, play hands it the result.
template <typename Player, typename Result>
std::function<void(const Result&, const PhotoImageInfo&)> playWhenItArrives(
    const std::shared_ptr<Player>& player, std::function<void(Player&, const Result&)> play) {
  std::weak_ptr<Player> weakPlayer = player;
  return [weakPlayer, play = std::move(play)](const Result& result, const PhotoImageInfo&) {
    tk::MainQueue::async([weakPlayer, play, result] {
      if (const auto shown = weakPlayer.lock()) play(*shown, result);
    });
  };
}

}  // namespace

// --- Texts ---

std::string PhotoCollectionView::localizedMenuText(const char* key) {
  return QCoreApplication::translate("PhotoCollection", key).toStdString();
}

std::string PhotoCollectionView::contextMenuSymbolForIdentifier(const std::string& identifier) {
  static const std::pair<const char*, const char*> kSymbols[] = {{kCopyTitle, kCopySymbol},
                                                                 {kShareTitle, kShareSymbol},
                                                                 {kFavoriteTitle, kFavoriteSymbol},
                                                                 {kUnfavoriteTitle, kUnfavoriteSymbol},
                                                                 {kDeleteTitle, kDeleteSymbol}};
  for (const auto& [title, symbol] : kSymbols)
    if (identifier == localizedMenuText(title)) return symbol;
  return {};
}

tk::ImagePtr PhotoCollectionView::contextMenuSymbolImage(const char* symbol) {
  // The symbols' names hold dots: they are asked for by file name.
  const tk::ImagePtr glyph = tk::Image::named(std::string(symbol) + ".png");
  return glyph ? glyph->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate) : nullptr;
}

// --- The menu ---

bool PhotoCollectionView::contextMenuIsActive() const {
  return superview() != nullptr && m_photoCollectionLayout == PhotoCollectionLayout::Grid;
}

tk::ContextMenuConfigurationPtr PhotoCollectionView::contextMenuConfigurationForItem(tk::CollectionView&,
                                                                                    const tk::IndexPath& path,
                                                                                    const tk::Point&) {
  return contextMenuConfigurationForIndexPath(path);
}

tk::ContextMenuConfigurationPtr PhotoCollectionView::contextMenuConfigurationForIndexPath(const tk::IndexPath& path) {
  if (!contextMenuIsActive()) return nullptr;
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  if (!asset) return nullptr;
  std::weak_ptr<int> alive = m_alive;
  // Each action runs only while the gallery lives.
  auto action = [this, alive](const char* key, const char* symbol, std::function<void(PhotoCollectionView&)> perform) {
    const std::string title = localizedMenuText(key);
    return tk::Action::make(title, contextMenuSymbolImage(symbol), title,
                            [this, alive, perform = std::move(perform)](tk::Action&) {
                              if (!alive.expired()) perform(*this);
                            });
  };
  std::vector<tk::MenuElementPtr> actions;
  actions.push_back(action(kCopyTitle, kCopySymbol, [path](PhotoCollectionView& gallery) { gallery.copyAction(path); }));
  actions.push_back(
      action(kShareTitle, kShareSymbol, [path](PhotoCollectionView& gallery) { gallery.shareAction(path); }));
  if (favoriteableAtIndexPath(path)) {
    const bool favorite = asset->favorite;
    actions.push_back(action(favorite ? kUnfavoriteTitle : kFavoriteTitle, favorite ? kUnfavoriteSymbol : kFavoriteSymbol,
                             [path, favorite](PhotoCollectionView& gallery) { gallery.favoriteAction(path, !favorite); }));
  }
  if (deletableAtIndexPath(path)) {
    tk::ActionPtr remove =
        action(kDeleteTitle, kDeleteSymbol, [path](PhotoCollectionView& gallery) { gallery.deleteAction(path); });
    remove->setAttributes(tk::MenuElementAttributes::Destructive);
    actions.push_back(std::move(remove));
  }
  auto configuration = tk::ContextMenuConfiguration::make(
      std::to_string(path.item),
      [this, alive, path]() -> tk::ViewPtr {
        if (alive.expired()) return nullptr;
        const ContextMenuPreviewProviderViewControllerPtr controller = previewingViewControllerForIndexPath(path);
        if (!controller) return nullptr;
        // The preview starts as large as the gallery and then takes the picture's shape; the menu shrinks
        // it further where the window needs room.
        const tk::ViewPtr& preview = controller->view();
        preview->setFrame(tk::Rect(tk::Point(), bounds().size));
        controller->layoutForPreview();
        preview->setFrame(tk::Rect(tk::Point(), controller->preferredContentSize()));
        preview->layoutIfNeeded();
        return preview;
      },
      [actions](const std::vector<tk::MenuElementPtr>&) { return tk::Menu::make(std::string(), actions); });
  configuration->setAssociatedValue(path);
  return configuration;
}

std::shared_ptr<ContextMenuPreviewProviderViewController> PhotoCollectionView::previewingViewControllerForIndexPath(
    const tk::IndexPath& path) {
  if (!contextMenuIsActive()) return nullptr;
  auto controller = ContextMenuPreviewProviderViewController::make();
  std::weak_ptr<ContextMenuPreviewProviderViewController> weakController = controller;
  tk::ImageViewPtr imageView = previewImageViewForIndexPath(path, [weakController] {
    if (const auto host = weakController.lock()) host->layoutForPreview();
  });
  if (!imageView) return nullptr;
  controller->setPreviewingView(imageView);
  controller->setPreviewingLayoutBlock([](tk::View& previewing, const tk::Rect& bounds) {
    auto* picture = dynamic_cast<tk::ImageView*>(&previewing);
    if (!picture || !picture->image()) return;
    const tk::Size fitted = PositioningUtility::resizedImageSizeForImageSize(
        picture->image()->size(), tk::ContentMode::ScaleAspectFit, bounds.size);
    picture->setFrame(tk::Rect(bounds.minX() + (bounds.width() - fitted.width) / 2.0,
                               bounds.minY() + (bounds.height() - fitted.height) / 2.0, fitted.width, fitted.height));
  });
  if (indexPathIsVideo(path)) {
    const tk::Rect around = imageView->bounds().insetBy(-1.0, -1.0);
    VideoPlayerViewPtr player = VideoPlayerView::make(around);
    player->setAutoresizingMask(kMenuPreviewFlexibleSize);
    player->setShowsPlayButton(false);
    player->setShouldSeekToStartOnStop(false);
    player->setShouldIgnoreMuteSwitch(false);
    imageView->addSubview(player);
    requestVideoPlayerForIndexPath(path, playWhenItArrives<VideoPlayerView, MoviePlayerItemPtr>(
                                             player, [](VideoPlayerView& shown, const MoviePlayerItemPtr& item) {
                                               if (!item) return;
                                               shown.setPlayerItem(item);
                                               shown.play();
                                             }));
  }
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  if (asset && asset->kind == photos::PhotoAssetKind::LivePhoto) {
    LivePhotoViewPtr livePhotoView = LivePhotoView::make(imageView->bounds());
    livePhotoView->setAutoresizingMask(kMenuPreviewFlexibleSize);
    imageView->addSubview(livePhotoView);
    requestLivePhotoForIndexPath(path, playWhenItArrives<LivePhotoView, PhotoLivePhoto>(
                                           livePhotoView, [](LivePhotoView& shown, const PhotoLivePhoto& livePhoto) {
                                             if (!livePhoto.movie) return;
                                             shown.setLivePhoto(livePhoto);
                                             shown.startPlaybackWithStyle(LivePhotoView::PlaybackStyle::Hint);
                                           }));
  }
  m_previewingViewController = controller;
  return controller;
}

tk::ImageViewPtr PhotoCollectionView::previewImageViewForIndexPath(const tk::IndexPath& path,
                                                                 std::function<void()> replaced) {
  PhotoCollectionViewCell* cell = photoCellForItem(path);
  if (!cell) return nullptr;
  tk::ImageViewPtr imageView = tk::ImageView::make();
  imageView->setImage(cell->imageView()->image());
  imageView->setAutoresizingMask(kMenuPreviewFlexibleSize);
  imageView->setContentMode(tk::ContentMode::ScaleAspectFit);
  std::weak_ptr<tk::ImageView> weakImageView = imageView;
  // The full-screen picture replaces the thumbnail whenever it is wider than what shows.
  requestFullScreenImageForIndexPath(path, [weakImageView, replaced = std::move(replaced)](const tk::ImagePtr& image,
                                                                                           const PhotoImageInfo&) {
    const auto shown = weakImageView.lock();
    if (!shown || !image) return;
    if (shown->image() && image->size().width <= shown->image()->size().width) return;
    shown->setImage(image);
    if (replaced) replaced();
  });
  return imageView;
}

tk::TargetedPreviewPtr PhotoCollectionView::previewForContextMenuWithConfiguration(
    const tk::ContextMenuConfiguration& configuration) const {
  int row = -1;
  try {
    row = std::stoi(configuration.identifier());
  } catch (const std::exception&) {
    return nullptr;
  }
  PhotoCollectionViewCell* cell = photoCellForItem(tk::IndexPath(0, row));
  return cell ? tk::TargetedPreview::make(cell->contentViewPtr(), tk::PreviewParameters::clear()) : nullptr;
}

tk::TargetedPreviewPtr PhotoCollectionView::previewForHighlightingContextMenu(
    tk::CollectionView&, tk::ContextMenuConfiguration& configuration) {
  return previewForContextMenuWithConfiguration(configuration);
}

tk::TargetedPreviewPtr PhotoCollectionView::previewForDismissingContextMenu(
    tk::CollectionView&, tk::ContextMenuConfiguration& configuration) {
  return previewForContextMenuWithConfiguration(configuration);
}

void PhotoCollectionView::contextMenuWillPerformPreviewAction(tk::CollectionView&,
                                                              tk::ContextMenuConfiguration& configuration,
                                                              tk::ContextMenuAnimator& animator) {
  contextMenuConfigurationWillPerformPreviewAction(configuration, animator);
}

void PhotoCollectionView::contextMenuConfigurationWillPerformPreviewAction(tk::ContextMenuConfiguration& configuration,
                                                                           tk::ContextMenuAnimator& animator) {
  if (!contextMenuIsActive()) return;
  const tk::IndexPath* carried = configuration.associatedValue<tk::IndexPath>();
  if (!carried) return;
  const tk::IndexPath path = *carried;
  std::weak_ptr<int> alive = m_alive;
  animator.addCompletion([this, alive, path] {
    tk::MainQueue::async([this, alive, path] {
      if (alive.expired()) return;
      selectItemAtIndexPath(path, false, tk::CollectionViewScrollPosition::None);
      if (m_selectedBlock) m_selectedBlock(path);
      tk::NotificationCenter::defaultCenter().post(kPhotoCollectionContextWillPerformPreviewActionNotification);
    });
  });
}

// --- Actions ---

void PhotoCollectionView::reportProgress(double progress, const tk::IndexPath& path, const std::string& error) {
  std::weak_ptr<int> alive = m_alive;
  tk::MainQueue::async([this, alive, progress, path, error] {
    if (alive.expired()) return;
    PhotoCollectionViewCell* cell = photoCellForItem(path);
    if (!cell) return;
    if (progress == 1.0 || !error.empty()) {
      cell->setShowProgressDecorator(false);
      return;
    }
    cell->setShowProgressDecorator(true);
    cell->setProgressDecoratorIndeterminate(false);
    cell->setProgressDecoratorProgress(std::max(0.05, progress));
  });
}

void PhotoCollectionView::requestFullResolutionImageForMenuAtIndexPath(const tk::IndexPath& path,
                                                                   std::function<void(const tk::ImagePtr&)> then) {
  std::weak_ptr<int> alive = m_alive;
  requestFullResolutionImageForIndexPath(
      path, tk::Rect(),
      [this, alive, path, then = std::move(then)](const tk::ImagePtr& image, const PhotoImageInfo&) {
        if (alive.expired()) return;
        reportProgress(1.0, path, std::string());
        then(image);
      },
      [this, alive, path](double progress, const std::string& error, bool*, const PhotoImageInfo&) {
        if (!alive.expired()) reportProgress(progress, path, error);
      });
}

void PhotoCollectionView::copyAction(const tk::IndexPath& path) {
  requestFullResolutionImageForMenuAtIndexPath(path, [](const tk::ImagePtr& image) {
    if (image) copyImageToClipboard(image);
  });
}

bool PhotoCollectionView::copyImageToClipboard(const tk::ImagePtr& image) {
  if (!image) return false;
  if (VideoAsset::hasAssociatedVideoAsset(*image)) {
    const std::shared_ptr<VideoAsset> movie = movieOf(image);
    if (!movie || movie->path().empty()) return false;
    const std::string file = writeUrlForVideoAsset(movie);
    QFile written(QString::fromStdString(file));
    if (!written.open(QIODevice::ReadOnly)) return false;
    tk::Pasteboard::general().setData(written.readAll(), kQuickTimeMovieType);
    written.close();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return true;
  }
  tk::Pasteboard::general().setImage(image);
  return tk::Pasteboard::general().containsTypes({kPngType});
}

std::string PhotoCollectionView::temporaryMovieFileForVideoAsset(const VideoAsset& asset) {
  const std::string name = std::filesystem::path(asset.path()).stem().string();
  return (std::filesystem::temp_directory_path() / (name + ".mov")).string();
}

std::string PhotoCollectionView::writeUrlForVideoAsset(const std::shared_ptr<VideoAsset>& asset) {
  if (!asset) return {};
  const std::string file = temporaryMovieFileForVideoAsset(*asset);
  std::error_code error;
  std::filesystem::copy_file(asset->path(), file, std::filesystem::copy_options::overwrite_existing, error);
  if (error) CLog::Format("PhotoCollectionView: the movie could not be written to %s", file.c_str());
  return file;
}

void PhotoCollectionView::setSharePresenter(SharePresenter presenter) { sharePresenter() = std::move(presenter); }

void PhotoCollectionView::shareAction(const tk::IndexPath& path) {
  requestFullResolutionImageForMenuAtIndexPath(path, [this, path](const tk::ImagePtr& image) {
    PhotoCollectionViewCell* cell = photoCellForItem(path);
    if (!image || !cell) return;
    ShareRequest request;
    request.image = image;
    if (const std::shared_ptr<VideoAsset> movie = movieOf(image)) request.movieFile = writeUrlForVideoAsset(movie);
    request.anchorView = cell;
    request.anchorRect = cell->bounds();
    request.finished = [file = request.movieFile](bool activityChosen, bool completed) {
      if (file.empty() || (activityChosen && !completed)) return;
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    };
    if (sharePresenter())
      sharePresenter()(request);
    else
      presentOnDesktopShareList(request);
  });
}

void PhotoCollectionView::favoriteAction(const tk::IndexPath& path, bool favorite) {
  favoriteItemAtIndexPath(path, favorite);
}

void PhotoCollectionView::deleteAction(const tk::IndexPath& path) {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  if (!asset) return;
  std::weak_ptr<int> alive = m_alive;
  const std::string identifier = asset->localIdentifier;
  auto alert = tk::AlertController::make(localizedMenuText(kDeleteTitle), localizedMenuText(kDeleteMessage));
  auto remove = tk::AlertAction::make(localizedMenuText(kDeleteTitle), tk::AlertActionStyle::Destructive,
                                      [this, alive, identifier](tk::AlertAction&) {
                                        if (alive.expired() || !m_library) return;
                                        // The grid may have changed while the alert showed: the asset is
                                        // found again by its identifier.
                                        const std::optional<photos::PhotoAsset> chosen = m_library->asset(identifier);
                                        if (!chosen) return;
                                        if (const std::optional<tk::IndexPath> now = indexPathForAsset(*chosen))
                                          deleteItemAtIndexPath(*now);
                                      });
  alert->addAction(remove);
  alert->addAction(tk::AlertAction::make(localizedMenuText(kCancelTitle), tk::AlertActionStyle::Cancel));
  alert->setPreferredAction(remove);
  presentAlert(alert);
}

// --- Deleting ---

bool PhotoCollectionView::deletableAtIndexPath(const tk::IndexPath& path) const {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  // A file removed behind the library's back cannot go to the trash any more.
  return asset && QFileInfo(QString::fromStdString(asset->folder)).isWritable() &&
         QFileInfo::exists(QString::fromStdString(asset->path));
}

void PhotoCollectionView::deleteItemAtIndexPath(const tk::IndexPath& path, SuccessCompletion completion) {
  const std::optional<photos::PhotoAsset> asset = deletableAtIndexPath(path) ? assetAtIndexPath(path) : std::nullopt;
  if (!asset || !m_library) {
    if (completion) tk::MainQueue::async([completion] { completion(false); });
    return;
  }
  bool trashed = QFile::moveToTrash(QString::fromStdString(asset->path));
  if (!trashed) CLog::Format("PhotoCollectionView: %s could not be moved to the trash", asset->path.c_str());
  if (!asset->moviePath.empty() && !QFile::moveToTrash(QString::fromStdString(asset->moviePath))) {
    CLog::Format("PhotoCollectionView: %s could not be moved to the trash", asset->moviePath.c_str());
    trashed = false;
  }
  m_library->rescanFolders({asset->folder}, [completion = std::move(completion), trashed](
                                                const photos::PhotoIndexingResult&) {
    if (completion) completion(trashed);
  });
}
