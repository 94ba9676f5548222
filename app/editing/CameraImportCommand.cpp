#include "app/editing/CameraImportCommand.h"

#include "app/media/ImageMetadata.h"
#include "app/shell/EditingColumnViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/utilities/AppError.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/ErrorUtility.h"
#include "foundation/CLog.h"
#include "platform/camera/QtCaptureSession.h"

CameraImportCommand::CameraImportCommand(MainWindow& window, SessionFactory factory)
    : m_window(window), m_factory(std::move(factory)) {
  if (!m_factory) m_factory = [] { return std::make_shared<camera::QtCaptureSession>(); };
}

CameraImportCommand::~CameraImportCommand() {
  remove();
  if (m_screen) m_screen->setDelegate(nullptr);
}

void CameraImportCommand::handOnTo(PigmoraMacAppController& controller) {
  controller.setMenuCommandHandler(MenuCommand::ImportFromCamera, [this] { run(); });
}

bool CameraImportCommand::run() {
  if (m_showing) return false;
  if (!DeviceUtility::hasCamera()) {
    QV::Foundation::CLog::Format("CameraImportCommand: %s", kNoCameraMessage);
    AppError error;
    error.domain = "Dabwork.Camera";
    error.code = 1;
    error.localizedDescription = kNoCameraMessage;
    ErrorUtility::sharedInstance().showAlertForError(&error, kTitle);
    return false;
  }
  if (!m_screen) m_screen = PigmoraCameraViewController::make(m_factory());
  m_screen->setDelegate(m_screenDelegate ? m_screenDelegate : this);
  m_taken = nullptr;

  tk::ViewController& host = m_window.editingColumn();
  tk::View& root = *host.view();
  host.addChildViewController(m_screen);
  const tk::ViewPtr& screen = m_screen->view();
  screen->setFrame(root.bounds());
  screen->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  root.addSubview(screen);
  m_screen->didMoveToParentViewController(&host);
  m_showing = true;
  m_window.setEditingCovered(true);
  return true;
}

void CameraImportCommand::remove() {
  if (!m_showing || !m_screen) return;
  m_showing = false;
  m_screen->detachFromParent();
  m_window.setEditingCovered(false);
}

void CameraImportCommand::cancel() { remove(); }

void CameraImportCommand::pigmoraCameraViewControllerDidCaptureImage(PigmoraCameraViewController& screen,
                                                                    const tk::ImagePtr& image,
                                                                    const tk::ImagePtr& originalImage, const tk::Size&,
                                                                    const QVariantMap&) {
  // The whole picture is painted when there is one; the confirm page shows the preview.
  m_taken = originalImage ? originalImage : image;
  screen.setOverlayImage(image, true);
}

void CameraImportCommand::pigmoraCameraViewControllerDidConfirm(PigmoraCameraViewController& screen, bool) {
  const tk::ImagePtr picture = m_taken;
  // A photo just taken is no painting of ours: the software entry the capture wrote is left out, or the
  // editing screen would take it for one of our paintings and ask what to do with it.
  QVariantMap metadata = screen.metadata();
  QVariantMap tiff = metadata.value(QString::fromLatin1(ImageMetadata::kTIFFDictionary)).toMap();
  if (tiff.remove(QStringLiteral("Software")) > 0) metadata.insert(QString::fromLatin1(ImageMetadata::kTIFFDictionary), tiff);
  m_taken = nullptr;
  // The screen goes first: painting a large picture takes a while.
  remove();
  if (!picture) return;
  picture->setMetadata(metadata);
  m_window.setPicture(picture, kPictureName);
}

void CameraImportCommand::pigmoraCameraViewControllerDidRetake(PigmoraCameraViewController&, bool) { m_taken = nullptr; }

void CameraImportCommand::pigmoraCameraViewControllerDidCancel(PigmoraCameraViewController&, bool) {
  m_taken = nullptr;
  remove();
}
