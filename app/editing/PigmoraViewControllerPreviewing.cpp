// The home screen's previewing of the album's items: the preview of an item under a held press (or of the
// selected one for Space), going into it, and its "Edit" and "Crop".

#include "app/editing/HomeSheet.h"
#include "app/editing/PhotoLibraryImportCommand.h"
#include "app/editing/PigmoraViewController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/ImageView.h"

using QV::Foundation::CLog;

PhotoPreviewViewControllerPtr PigmoraViewController::assetPreviewViewController() const {
  return m_photoLibraryImport ? m_photoLibraryImport->importer().preview() : nullptr;
}

tk::View* PigmoraViewController::previewingSourceView() const {
  if (tk::NavigationController* navigation = navigationController()) return navigation->view().get();
  return parent() != nullptr ? parent()->view().get() : nullptr;
}

void PigmoraViewController::enablePreviewing(bool enable) {
  if (traitCollection().forceTouchCapability != tk::ForceTouchCapability::Available) return;
  if (enable && !m_previewingContext) {
    tk::View* source = previewingSourceView();
    if (source == nullptr)
      CLog::Line("PigmoraViewController: nothing to preview over yet; previewing stays off");
    else
      m_previewingContext = registerForPreviewing(this, source->sharedAs<tk::View>());
  } else if (!enable && m_previewingContext) {
    unregisterForPreviewing(m_previewingContext);
    m_previewingContext = nullptr;
  }
  AppConstants::setPreviewingContext(m_previewingContext);
}

tk::ViewController* PigmoraViewController::shownPhotoCollectionViewController() const {
  const PhotoPreviewViewControllerPtr preview = assetPreviewViewController();
  const PhotoCollectionNavigationController* album = preview ? preview->photoCollectionNavigationController().get() : nullptr;
  tk::ViewController* gallery = album != nullptr ? album->photoCollectionViewController().get() : nullptr;
  const tk::View* view = gallery != nullptr ? gallery->viewIfLoaded() : nullptr;
  return view != nullptr && view->window() != nullptr ? gallery : nullptr;
}

tk::ViewControllerPtr PigmoraViewController::previewingContextViewControllerForLocation(
    tk::ViewControllerPreviewing& context, const tk::Point& location) {
  tk::View* source = context.sourceView();
  if (shownPhotoCollectionViewController() == nullptr || source == nullptr) return nullptr;
  PhotoCollectionView& gallery = *assetPreviewViewController()->photoCollectionNavigationController()->photoCollectionView();
  tk::CollectionView& items = *gallery.collectionView();
  const std::optional<tk::IndexPath> path = items.indexPathForItemAtPoint(items.convertPointFrom(location, source));
  const tk::CollectionViewCell* cell = path ? items.cellForItem(*path) : nullptr;
  if (cell == nullptr) return nullptr;
  tk::ImageViewPtr picture = gallery.previewImageViewForIndexPath(*path);
  if (!picture) return nullptr;
  m_previewingIndexPath = *path;
  context.setSourceRect(items.convertRect(cell->frame(), source));

  PreviewViewControllerPtr controller = PreviewViewController::make();
  controller->view()->setFrame(tk::Rect(0, 0, kPreviewViewSide, kPreviewViewSide));
  controller->setPreviewView(picture);
  // The preview takes the picture's shape (the thumbnail's, else the size the library read from the file),
  // as large as the source view allows, so that it shows the picture alone on its rounded platter with the
  // actions right under it. Of a picture of unknown shape it takes the room there is.
  tk::Size shape = picture->image() ? picture->image()->size() : tk::Size();
  if (shape.width <= 0.0 || shape.height <= 0.0) {
    if (const std::optional<photos::PhotoAsset> asset = gallery.assetAtIndexPath(*path))
      shape = tk::Size(asset->pixelWidth, asset->pixelHeight);
  }
  if (shape.width > 0.0 && shape.height > 0.0)
    controller->setPreferredContentSize(PositioningUtility::resizedImageSizeForImageSize(
        shape, tk::ContentMode::ScaleAspectFit, source->bounds().size));
  // Each action goes into the item first, then runs the album's own step while the home screen lives.
  std::weak_ptr<bool> alive = m_alive;
  auto action = [this, alive](const char* title, void (PhotoPreviewViewController::*step)()) {
    return tk::PreviewAction::make(home_sheet::localizedText(title), tk::PreviewActionStyle::Default,
                                   [this, alive, step](tk::PreviewAction&, tk::ViewController&) {
                                     if (alive.expired()) return;
                                     transitionToPhotoCollectionSelection([this, alive, step](bool) {
                                       if (alive.expired()) return;
                                       if (const PhotoPreviewViewControllerPtr album = assetPreviewViewController())
                                         ((*album).*step)();
                                     });
                                   });
  };
  controller->setCustomPreviewActionItems({action(kPreviewEditTitle, &PhotoPreviewViewController::doneAction),
                                           action(kPreviewCropTitle, &PhotoPreviewViewController::crop)});
  return controller;
}

void PigmoraViewController::previewingContextCommitViewController(tk::ViewControllerPreviewing&, tk::ViewController&) {
  if (shownPhotoCollectionViewController() != nullptr) transitionToPhotoCollectionSelection({});
}

std::optional<tk::Point> PigmoraViewController::previewingContextLocationForKeyboard(
    tk::ViewControllerPreviewing& context) {
  tk::View* source = context.sourceView();
  if (shownPhotoCollectionViewController() == nullptr || source == nullptr) return std::nullopt;
  PhotoCollectionView& gallery = *assetPreviewViewController()->photoCollectionNavigationController()->photoCollectionView();
  const tk::CollectionView& items = *gallery.collectionView();
  const tk::CollectionViewCell* cell = items.cellForItem(gallery.selectedIndexPath());
  if (cell == nullptr) return std::nullopt;
  return items.convertPoint(cell->frame().center(), source);
}

void PigmoraViewController::transitionToPhotoCollectionSelection(std::function<void(bool)> completion) {
  const PhotoPreviewViewControllerPtr album = assetPreviewViewController();
  if (!album || !m_previewingIndexPath || !album->photoView()) return;
  const std::weak_ptr<tk::View> picture = album->photoView()->imageView();
  auto bounce = [picture](const tk::AffineTransform& transform, tk::View::Completion done) {
    tk::View::animateSpring(
        kSelectionBounceDuration, 0.0, kSelectionBounceDamping, kSelectionBounceVelocity, 0,
        [picture, transform] {
          if (const tk::ViewPtr shown = picture.lock()) shown->setTransform(transform);
        },
        std::move(done));
  };
  tk::View::performWithoutAnimation([&] {
    tk::Application::shared().beginIgnoringInteractionEvents();
    album->selectAssetAtIndexPath(*m_previewingIndexPath);
    bounce(tk::AffineTransform::makeScale(kSelectionBounceScale, kSelectionBounceScale),
           [bounce, completion = std::move(completion)](bool) {
             bounce(tk::AffineTransform::identity(), [completion](bool) {
               if (completion) completion(true);
               tk::Application::shared().endIgnoringInteractionEvents();
             });
           });
  });
}
