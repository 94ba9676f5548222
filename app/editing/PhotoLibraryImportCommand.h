#pragma once

// File > Import from Photo Library in the desktop window: the "Select Photo" screen of the user's photo
// library over the editing column (PhotoLibraryImportController), with the editing floor's crop screen
// behind its title button (PhotoPreviewCropScreenAdapter). The picture chosen ends on the editing screen
// as an imported file does (the window's setPicture: a new untitled picture, its name the file name
// without extension, its metadata with it); Cancel leaves everything as it was. Main thread.
//
// The library is the user's Pictures folder ($XDG_PICTURES_DIR) unless another configuration is given
// (the settings keep no folders of their own yet).

#include <memory>

#include "app/editing/CropViewController.h"
#include "app/media/gallery/PhotoLibraryImportController.h"
#include "app/media/gallery/PhotoPreviewCropScreen.h"
#include "app/shell/MenuCommand.h"

class MainWindow;
class PigmoraMacAppController;

// The crop screen as the photo preview asks for it: rotation offset on; Crop and Cancel report to the
// preview, which takes the screen away.
class PhotoPreviewCropScreenAdapter final : public PhotoPreviewCropScreen {
public:
  PhotoPreviewCropScreenAdapter();

  const std::shared_ptr<CropViewController>& cropViewController() const { return m_crop; }

  tk::ViewControllerPtr viewController() override { return m_crop; }
  tk::ImagePtr image() const override { return m_crop->image(); }
  void setImage(const tk::ImagePtr& image) override { m_crop->setImage(image); }
  bool hasCropInfo() const override { return m_crop->hasCropInfo(); }
  tk::ImagePtr croppedAndScaledAndRotatedImage() const override { return m_crop->croppedAndScaledAndRotatedImage(); }
  tk::ImagePtr croppedAndRotatedImageForImage(const tk::ImagePtr& image) const override {
    return m_crop->croppedAndRotatedImageForImage(image);
  }
  tk::ImagePtr croppedAndScaledAndRotatedImageForImage(const tk::ImagePtr& image) const override {
    return m_crop->croppedAndScaledAndRotatedImageForImage(image);
  }
  tk::Size croppedAndScaledAndRotatedImageSizeForImage(const tk::ImagePtr& image) const override {
    return m_crop->croppedAndScaledAndRotatedImageSizeForImage(image);
  }
  void setFinishedBlock(Finished finished) override;

private:
  std::shared_ptr<CropViewController> m_crop;
  Finished m_finished;
};

class PhotoLibraryImportCommand {
public:
  explicit PhotoLibraryImportCommand(MainWindow& window,
                                     photos::PhotoLibraryConfiguration configuration =
                                         photos::PhotoLibraryConfiguration::standard(),
                                     std::shared_ptr<photos::ThumbnailCache> thumbnails = nullptr);
  ~PhotoLibraryImportCommand();

  // The controller runs the command from the File menu, the toolbar and its key.
  void handOnTo(PigmoraMacAppController& controller);
  // Shows the screen over the editing column; false while it already shows.
  bool run();

  PhotoLibraryImportController& importer() { return m_importer; }
  // The delegate the preview reports to (null: the importer itself); one that takes the picture passes it
  // on to the importer.
  void setPreviewDelegate(AssetPreviewViewControllerDelegate* delegate) { m_previewDelegate = delegate; }

private:
  MainWindow& m_window;
  PhotoLibraryImportController m_importer;
  AssetPreviewViewControllerDelegate* m_previewDelegate = nullptr;
};
