#include "app/editing/PhotoLibraryImportCommand.h"

#include "app/shell/EditingColumnViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraMacAppController.h"

PhotoPreviewCropScreenAdapter::PhotoPreviewCropScreenAdapter() : m_crop(CropViewController::make()) {
  m_crop->setRotationOffsetEnabled(true);
}

void PhotoPreviewCropScreenAdapter::setFinishedBlock(Finished finished) {
  m_finished = std::move(finished);
  std::weak_ptr<CropViewController> crop = m_crop;
  m_crop->cropBlock = [this, crop](const tk::Rect&) {
    if (crop.lock() && m_finished) m_finished(true);
  };
  m_crop->cancelBlock = [this, crop](bool) {
    if (crop.lock() && m_finished) m_finished(false);
  };
}

PhotoLibraryImportCommand::PhotoLibraryImportCommand(MainWindow& window,
                                                     photos::PhotoLibraryConfiguration configuration,
                                                     std::shared_ptr<photos::ThumbnailCache> thumbnails)
    : m_window(window), m_importer(std::move(configuration), std::move(thumbnails)) {
  m_importer.setCropScreenFactory([] { return std::make_shared<PhotoPreviewCropScreenAdapter>(); });
  m_importer.setPickedHandler([this](const tk::ImagePtr& image, const std::string& name, const QVariantMap& metadata) {
    image->setMetadata(metadata);
    m_window.setPicture(image, name);
  });
  m_importer.setShowingChangedHandler([this](bool showing) { m_window.setEditingCovered(showing); });
}

PhotoLibraryImportCommand::~PhotoLibraryImportCommand() = default;

void PhotoLibraryImportCommand::handOnTo(PigmoraMacAppController& controller) {
  controller.setMenuCommandHandler(MenuCommand::ImportFromPhotoLibrary, [this] { run(); });
}

bool PhotoLibraryImportCommand::run() {
  if (!m_importer.present(m_window.editingColumn())) return false;
  if (m_previewDelegate && m_importer.preview()) m_importer.preview()->setDelegate(m_previewDelegate);
  return true;
}
