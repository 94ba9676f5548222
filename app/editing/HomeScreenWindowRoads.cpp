#include "app/editing/HomeScreenWindowRoads.h"

#include "app/editing/CameraImportCommand.h"
#include "app/editing/PhotoLibraryImportCommand.h"
#include "app/media/gallery/PhotoCollectionNavigationController.h"
#include "app/shell/EditingColumnViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SelectionColumnViewController.h"
#include "platform/toolkit/views/View.h"

namespace HomeScreenWindowRoads {

void showAlbumOnSavedPhotos(PhotoLibraryImportCommand& album) {
  album.run();
  const PhotoPreviewViewControllerPtr& preview = album.importer().preview();
  if (!preview || !preview->photoCollectionNavigationController()) return;
  const PhotoCollectionViewPtr& gallery = preview->photoCollectionNavigationController()->photoCollectionView();
  if (!gallery) return;
  // A group that is not shown yet selects its first picture when its pictures arrive.
  gallery->setPhotoCollectionAssetsSavedPhotosGroup();
  if (gallery->assets().count() > 0) preview->selectAssetAtIndexPath(tk::IndexPath(0, 0));
}

HomeScreenEntries::Roads make(MainWindow& window, PhotoLibraryImportCommand& album, CameraImportCommand& camera) {
  HomeScreenEntries::Roads roads;
  roads.cleanUp = [&window, &album, &camera] {
    tk::View::performWithoutAnimation([&] {
      for (tk::ViewController* column : {static_cast<tk::ViewController*>(&window.editingColumn()),
                                         static_cast<tk::ViewController*>(&window.selectionColumn())}) {
        if (column->presentedViewController() != nullptr) column->dismiss(false);
      }
      if (album.importer().showing()) album.importer().cancel();
      if (camera.showing()) camera.cancel();
    });
  };
  roads.album = [&album] { album.run(); };
  roads.camera = [&camera] { camera.run(); };
  roads.albumOnSavedPhotos = [&album] { tk::View::performWithoutAnimation([&album] { showAlbumOnSavedPhotos(album); }); };
  roads.openPicture = [&window](const tk::ImagePtr& image, const std::string& name) { window.setPicture(image, name); };
  return roads;
}

}  // namespace HomeScreenWindowRoads
