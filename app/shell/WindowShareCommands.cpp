#include "app/shell/WindowShareCommands.h"

#include <QUrl>

#include "app/media/ImageDecoder.h"
#include "app/media/VideoAsset.h"
#include "app/shell/EditingColumnViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraMacAppController.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/presentation/PrintPresenter.h"
#include "platform/toolkit/presentation/SharePresenter.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

WindowShareCommands::WindowShareCommands(MainWindow& window, PictureExporter& exporter)
    : m_window(window), m_exporter(exporter) {}

WindowShareCommands::~WindowShareCommands() {
  *m_alive = false;
  tk::MainQueue::cancelAll(this);
}

void WindowShareCommands::handOnTo(PigmoraMacAppController& controller) {
  controller.setMenuCommandHandler(MenuCommand::Share, [this] { share(); });
  controller.setMenuCommandHandler(MenuCommand::PrintImage, [this] { printImage(); });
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
    const auto exportActivity = [this, alive](const char* type, const char* title, PictureExporter::Format format) {
      return tk::SharePresenter::Activity{type, title, nullptr, [this, alive, format] {
                                            if (!alive.expired() && m_export) m_export(format);
                                          }};
    };
    if (movie) {
      request.activities.push_back(exportActivity(kExportAsJPEGActivity, kExportMovieTitle, PictureExporter::Format::JPEG));
    } else {
      request.activities.push_back(exportActivity(kExportAsJPEGActivity, kExportAsJPEGTitle, PictureExporter::Format::JPEG));
      request.activities.push_back(exportActivity(kExportAsPNGActivity, kExportAsPNGTitle, PictureExporter::Format::PNG));
      request.activities.push_back(exportActivity(kExportAsTIFFActivity, kExportAsTIFFTitle, PictureExporter::Format::TIFF));
      if (m_shipAvailable && m_shipAvailable())
        request.activities.push_back({kShipActivity, kShipTitle, nullptr, [this, alive] {
                                      if (alive.expired()) return;
                                      // After the list has gone, as a menu command would come.
                                      tk::MainQueue::after(kShipDelay, [this, alive] {
                                        if (!alive.expired() && m_ship) m_ship();
                                      }, this);
                                    }});
    }
    request.suggestedName = kExportFileName;
    tk::View* anchor = m_window.editingColumn().view().get();
    request.view = anchor;
    if (anchor != nullptr)
      request.location = tk::Point(anchor->bounds().size.width - kShareAnchorFromRight, kShareAnchorFromTop);
    tk::SharePresenter::shared().share(request, [](const std::string& type, bool completed) {
      if (!type.empty()) CLog::Format("Share: %s %s", type.c_str(), completed ? "done" : "not done");
    });
  });
  return true;
}

bool WindowShareCommands::printImage() {
  if (!m_window.editingScreen().hasImage() || standsForMovie()) return false;
  std::weak_ptr<bool> alive = m_alive;
  exportFile(PictureExporter::Format::PNG, [alive](const std::string& path) {
    if (alive.expired() || path.empty()) return;
    DecodedImage decoded = ImageDecoder::decodeFile(path);
    tk::ImagePtr image = decoded.ok() ? tk::Image::fromCImage(decoded.image) : nullptr;
    if (image == nullptr || image->isEmpty()) {
      CLog::Format("Print: the export file %s cannot be read back: %s", path.c_str(), decoded.error.c_str());
      return;
    }
    tk::PrintPresenter::Request request;
    request.image = std::move(image);
    tk::PrintPresenter::shared().printImage(request, [](bool completed, const std::string& error) {
      if (!completed && !error.empty()) CLog::Format("Print: %s", error.c_str());
    });
  });
  return true;
}
