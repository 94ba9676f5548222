#include "app/shell/WindowShareCommands.h"

#include <QFile>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

#include "app/media/ImageDecoder.h"
#include "app/media/ImageWriter.h"
#include "app/media/VideoAsset.h"
#include "app/sharing/MacSaveActivity.h"
#include "app/sharing/ShareViewController.h"
#include "app/shell/DialogFolders.h"
#include "app/shell/EditingColumnViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/WindowToolbar.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/presentation/PrintPresenter.h"
#include "platform/toolkit/presentation/SharePresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/values/TypeIdentifier.h"
#include "platform/toolkit/views/WindowHost.h"

using QV::Foundation::CLog;

WindowShareCommands::WindowShareCommands(MainWindow& window, PictureExporter& exporter)
    : m_window(window), m_exporter(exporter) {}

WindowShareCommands::~WindowShareCommands() {
  *m_alive = false;
  tk::MainQueue::cancelAll(this);
  if (m_shipSheet) dismissShipSheet();
}

void WindowShareCommands::handOnTo(PigmoraMacAppController& controller) {
  controller.setMenuCommandHandler(MenuCommand::Share, [this] { share(); });
  controller.setMenuCommandHandler(MenuCommand::PrintImage, [this] { printImage(); });
  controller.setMenuCommandHandler(MenuCommand::Copy, [this] { copyToClipboard(); });
  controller.setMenuCommandHandler(MenuCommand::ShipImage, [this] { presentShipWithImage(nullptr); });
  controller.setCreatePrintHandler([this](const tk::ImagePtr& image) { presentShipWithImage(image); });
  // The sheet shows the painting of its time: another picture closes it, also on its way.
  controller.setPictureSheetsCloser([this, alive = std::weak_ptr<bool>(m_alive)] {
    if (!alive.expired() && m_shipSheet) dismissShipSheet();
  });
  m_controller = &controller;
  // The list offers Ship... while something carries the ship command out.
  m_shipAvailable = [&controller] { return controller.canPerformMenuCommand(MenuCommand::ShipImage); };
  if (!m_ship) m_ship = [&controller] { controller.performMenuCommand(MenuCommand::ShipImage); };
}

std::string WindowShareCommands::exportFilePath(PictureExporter::Format format, bool movie) {
  const std::string extension = movie ? PictureExporter::kMovieExtension : PictureExporter::extensionFor(format);
  return QV::Foundation::QVFileUtility::temporaryPath(std::string("Export.") + extension);
}

bool WindowShareCommands::standsForMovie() const {
  const tk::ImagePtr source = m_window.editingScreen().sourcePicture();
  return source != nullptr && VideoAsset::hasAssociatedVideoAsset(*source);
}

void WindowShareCommands::exportFile(PictureExporter::Format format, std::function<void(const std::string&)> done) {
  const std::string path = m_window.editingScreen().hasImage() ? exportFilePath(format, standsForMovie()) : std::string();
  if (path.empty()) {
    if (done) tk::MainQueue::async([done] { done(std::string()); });
    return;
  }
  m_exporter.exportToPath(format, path, [path, done](bool ok, const std::string&) {
    if (done) done(ok ? path : std::string());
  });
}

bool WindowShareCommands::share() {
  if (!m_window.editingScreen().hasImage()) return false;
  const bool movie = standsForMovie();
  std::weak_ptr<bool> alive = m_alive;
  exportFile(PictureExporter::Format::JPEG, [this, alive, movie](const std::string& path) {
    if (alive.expired() || path.empty()) return;
    tk::SharePresenter::Request request;
    request.items.push_back(tk::SharePresenter::Item::file(QUrl::fromLocalFile(QString::fromStdString(path))));
    const std::vector<ActivityItem> items{request.items.front()};
    const auto exportActivity = [this, alive, &items](const char* title, PictureExporter::Format format) {
      return MacSaveActivity::activityWithName(title, kExportSymbol, [this, alive, format] {
               if (!alive.expired() && m_export) m_export(format);
             })->shareActivity(items);
    };
    if (movie) {
      request.activities.push_back(exportActivity(kExportMovieTitle, PictureExporter::Format::JPEG));
    } else {
      request.activities.push_back(exportActivity(kExportAsJPEGTitle, PictureExporter::Format::JPEG));
      request.activities.push_back(exportActivity(kExportAsPNGTitle, PictureExporter::Format::PNG));
      request.activities.push_back(exportActivity(kExportAsTIFFTitle, PictureExporter::Format::TIFF));
      if (m_shipAvailable && m_shipAvailable())
        request.activities.push_back(MacSaveActivity::activityWithName(kShipTitle, kShipSymbol, [this, alive] {
                                       if (alive.expired()) return;
                                       // After the list has gone, as a menu command would come.
                                       tk::MainQueue::after(kShipDelay, [this, alive] {
                                         if (!alive.expired() && m_ship) m_ship();
                                       }, this);
                                     })->shareActivity(items));
    }
    request.suggestedName = kExportFileName;
    tk::View* anchor = m_window.editingColumn().view().get();
    request.view = anchor;
    if (anchor != nullptr) {
      request.location = tk::Point(anchor->bounds().size.width - kShareAnchorFromRight, kShareAnchorFromTop);
      // Beside its own button in the toolbar, covering neither it nor the compare button.
      request.anchor = widgetRectIn(shareButton(), *anchor);
      if (const tk::Rect compare = widgetRectIn(m_window.compareButton(), *anchor); !compare.isEmpty())
        request.keepClear.push_back(compare);
    }
    tk::SharePresenter::shared().share(request, [](const std::string& type, bool completed) {
      if (!type.empty()) CLog::Format("Share: %s %s", type.c_str(), completed ? "done" : "not done");
    });
  });
  return true;
}

QWidget* WindowShareCommands::shareButton() const {
  WindowToolbar* toolbar = m_window.toolbar();
  return toolbar != nullptr ? toolbar->findChild<QToolButton*>(QLatin1String(MenuIdentifiers::kExportItem)) : nullptr;
}

tk::Rect WindowShareCommands::widgetRectIn(const QWidget* widget, const tk::View& view) {
  tk::WindowHost* host = tk::WindowHost::hostOf(view.window());
  if (widget == nullptr || host == nullptr || !widget->isVisible()) return tk::Rect();
  const QPoint topLeft = host->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0)));
  const tk::Rect inWindow(topLeft.x(), topLeft.y(), widget->width(), widget->height());
  return view.convertRectFrom(inWindow, nullptr);
}

bool WindowShareCommands::printImage() {
  if (!m_window.editingScreen().hasImage() || standsForMovie()) return false;
  std::weak_ptr<bool> alive = m_alive;
  exportFile(PictureExporter::Format::PNG, [this, alive](const std::string& path) {
    if (alive.expired() || path.empty()) return;
    DecodedImage decoded = ImageDecoder::decodeFile(path);
    tk::ImagePtr image = decoded.ok() ? tk::Image::fromCImage(decoded.image) : nullptr;
    if (image == nullptr || image->isEmpty()) {
      CLog::Format("Print: the export file %s cannot be read back: %s", path.c_str(), decoded.error.c_str());
      return;
    }
    tk::PrintPresenter::Request request;
    request.image = std::move(image);
    // A print to a file proposes the name of what the window shows.
    request.jobName = m_window.documentName().empty() ? m_window.editingScreen().imageName() : m_window.documentName();
    // ... in the folder the last export went to (the Pictures folder before any).
    request.fileFolder =
        DialogFolders(PigmoraAppSettings::sharedInstance().filePath()).startFolder(DialogFolders::Kind::Export).toStdString();
    tk::PrintPresenter::shared().printImage(request, [](bool completed, const std::string& error) {
      if (!completed && !error.empty()) CLog::Format("Print: %s", error.c_str());
    });
  });
  return true;
}

std::string WindowShareCommands::copyFilePath() { return QV::Foundation::QVFileUtility::temporaryPath("Copy.png"); }

namespace {

// The PNG file at path on the clipboard: its picture, its bytes and its URL. False when it cannot be read.
bool putPictureFileOnClipboard(const std::string& path) {
  QFile file(QString::fromStdString(path));
  const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  DecodedImage decoded =
      ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  const tk::ImagePtr image = decoded.ok() ? tk::Image::fromCImage(decoded.image) : nullptr;
  if (image == nullptr || image->isEmpty()) {
    CLog::Format("Copy: the file %s cannot be read back: %s", path.c_str(), decoded.error.c_str());
    return false;
  }
  tk::Pasteboard::general().setImage(
      image, {{tk::TypeIdentifier::kPNG, bytes},
              {tk::TypeIdentifier::kFileURL, QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded()}});
  return true;
}

}  // namespace

bool WindowShareCommands::copyToClipboard() {
  EditingScreen& screen = m_window.editingScreen();
  const std::string path = screen.hasImage() ? copyFilePath() : std::string();
  if (path.empty()) return false;
  if (standsForMovie()) {
    // The painted movie is not a picture: the frame as it shows, at the picture's size.
    const tk::ImagePtr source = screen.sourcePicture();
    const tk::Size size = source != nullptr ? source->size() : tk::Size();
    const tk::ImagePtr frame = screen.paintingPreview(std::max(size.width, size.height));
    std::string why = "no painting";
    if (frame == nullptr || !ImageWriter::writePngRepresentation(*frame, QVariantMap(), path, &why)) {
      CLog::Format("Copy: %s", why.c_str());
      return false;
    }
    return putPictureFileOnClipboard(path);
  }
  m_exporter.exportToPath(PictureExporter::Format::PNG, path, [path](bool ok, const std::string&) {
    if (ok) putPictureFileOnClipboard(path);
  });
  return true;
}

// --- The canvas-print sheet ---

tk::Size WindowShareCommands::shipSheetSize(const tk::Size& editingBounds) {
  double side = kShipSheetShare * std::min(editingBounds.width, editingBounds.height);
  if (side < kShipSheetSide) side = kShipSheetSide;
  if (side > kShipSheetLargestSide) side = kShipSheetLargestSide;
  return tk::Size(side, side);
}

bool WindowShareCommands::presentShipWithImage(const tk::ImagePtr& image) {
  if (m_shipPresenting || m_shipSheet) return false;
  EditingScreen& screen = m_window.editingScreen();
  if (image == nullptr && !screen.hasImage()) return false;
  tk::ImagePtr picture = image;
  if (picture == nullptr) picture = screen.paintingPreview(AppConstants::contentPreviewSize());
  if (picture == nullptr) return false;
  // A picture painted earlier comes with its own metadata.
  const QVariantMap metadata = image != nullptr ? image->metadata() : screen.imageMetadata();
  const ShareViewControllerPtr share = screen.prepareShareScreen(picture, metadata, image);
  if (share == nullptr) return false;
  m_shipPresenting = true;

  tk::ViewController& host = m_window.editingColumn();
  const tk::View& column = *host.view();
  const tk::Size size = shipSheetSize(column.bounds().size);
  share->view()->setFrame(tk::Rect(tk::Point(), size));
  share->createBackgroundCanvasPreviewViewController();
  if (const CanvasPreviewViewControllerPtr& preview = share->backgroundCanvasPreviewViewController())
    preview->setImageForCanvasMaxSize(share->image(), tk::Size(kShipPreviewMaximumInches, kShipPreviewMaximumInches),
                                      preview->canvasType());
  std::weak_ptr<bool> alive = m_alive;
  share->setCancelBlock([this, alive] {
    if (!alive.expired()) dismissShipSheet();
  });
  m_shipSheet = tk::NavigationController::make();

  tk::MainQueue::after(kShipPresentDelay, [this, alive, size, share] {
    if (alive.expired() || !m_shipSheet) return;
    if (m_controller) m_controller->willPresentViewController();
    tk::ViewController& column = m_window.editingColumn();
    tk::View& root = *column.view();
    m_shipCover = tk::View::make(root.bounds());
    m_shipCover->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
    m_shipCover->setBackgroundColor(tk::Color::white(0.0, kShipCoverAlpha));
    column.addChildViewController(m_shipSheet);
    const tk::ViewPtr& sheet = m_shipSheet->view();
    sheet->setFrame(tk::Rect((root.bounds().size.width - size.width) / 2.0,
                             (root.bounds().size.height - size.height) / 2.0, size.width, size.height));
    sheet->setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleRightMargin |
                               tk::AutoresizingMask::FlexibleTopMargin | tk::AutoresizingMask::FlexibleBottomMargin);
    sheet->setClipsToBounds(true);
    m_shipCover->addSubview(sheet);
    root.addSubview(m_shipCover);
    m_shipSheet->didMoveToParentViewController(&column);
    // Pushed once the sheet shows: the share screen arrives in a navigation, which opens its ship panel.
    m_shipSheet->pushViewController(share, false);
    m_shipPresenting = false;
  }, this);
  return true;
}

void WindowShareCommands::dismissShipSheet() {
  std::shared_ptr<tk::NavigationController> sheet = std::move(m_shipSheet);
  tk::ViewPtr cover = std::move(m_shipCover);
  m_shipSheet = nullptr;
  m_shipCover = nullptr;
  m_shipPresenting = false;
  // What the share screen opened over the window goes with the sheet, and its ship panel closes as its
  // Cancel closes it (the screen is shown again by the next sheet).
  if (auto* share = sheet ? dynamic_cast<ShareViewController*>(sheet->topViewController()) : nullptr)
    share->closeWithSheet();
  if (sheet) sheet->detachFromParent();
  if (cover) cover->removeFromSuperview();
  if (m_controller) m_controller->willDismissViewController();
}
