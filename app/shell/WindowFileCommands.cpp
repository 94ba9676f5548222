#include "app/shell/WindowFileCommands.h"

#include <cstdint>

#include "app/media/ImageDecoder.h"
#include "app/media/ImageMetadataIO.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/GlobalQueue.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/Pasteboard.h"

using QV::Foundation::CLog;

WindowFileCommands::WindowFileCommands(MainWindow& window, StateController& states)
    : m_window(window),
      m_projects(std::make_unique<ProjectController>(*this, states)),
      m_exporter(std::make_unique<PictureExporter>(window.editingScreen())),
      m_share(std::make_unique<WindowShareCommands>(window, *m_exporter)) {
  m_share->setExportHandler([this](PictureExporter::Format format) { exportAs(format); });
  for (int index = 0; index < kFileCommandCount; ++index) {
    const auto command = static_cast<FileCommand>(index);
    m_window.setFileCommandHandler(command, handler(command));
  }
  m_window.setCloseRequestHandler([this] { return windowMayClose(); });
  m_window.setRecentDocumentOpener([this](const QString& path) { openProjectFile(path); });
  m_window.setPictureTaker([this](const tk::ImagePtr& image, const std::string& name) {
    m_projects->takePicture(image, name);
  });
}

WindowFileCommands::~WindowFileCommands() {
  *m_alive = false;
  for (int index = 0; index < kFileCommandCount; ++index) {
    m_window.setFileCommandHandler(static_cast<FileCommand>(index), {});
  }
  m_window.setCloseRequestHandler({});
  m_window.setRecentDocumentOpener({});
  m_window.setPictureTaker({});
}

std::function<void()> WindowFileCommands::handler(FileCommand command) {
  switch (command) {
    case FileCommand::NewProject: return [this] { m_projects->newProject(); };
    case FileCommand::OpenProject: return [this] { m_projects->openProject(); };
    case FileCommand::Paste: return [this] { pasteFromClipboard(); };
    case FileCommand::SaveProject: return [this] { m_projects->saveCurrentProject(); };
    case FileCommand::SaveProjectAs: return [this] { m_projects->saveProjectAs(); };
    case FileCommand::RevertProject: return [this] { m_projects->revertCurrentProject(); };
    case FileCommand::ExportJPEG: return [this] { exportAs(PictureExporter::Format::JPEG); };
    case FileCommand::ExportPNG: return [this] { exportAs(PictureExporter::Format::PNG); };
    case FileCommand::ExportTIFF: return [this] { exportAs(PictureExporter::Format::TIFF); };
    case FileCommand::CloseProject: return [this] { m_projects->closeProject(false); };
  }
  return {};
}

void WindowFileCommands::handOnTo(PigmoraMacAppController& controller) {
  for (const CommandRow& row : CommandTable::rows()) {
    if (row.fileCommand) controller.setMenuCommandHandler(row.command, handler(*row.fileCommand));
  }
  m_share->handOnTo(controller);
  std::weak_ptr<bool> alive = m_alive;
  controller.setProcessedFullSizedImageClearer([this, alive] {
    if (!alive.expired()) m_exporter->clearProcessedFullSizedImage();
  });
}

bool WindowFileCommands::windowMayClose() {
  if (!m_projects->busy() && !m_projects->currentProjectHasChanges() && !m_projects->hasUnsavedWork()) return true;
  // The save question first; the window goes once the project is closed (not after Cancel).
  m_projects->closeProject(true, [this] { tk::MainQueue::async([this] { m_window.closeWithoutAsking(); }); });
  return false;
}

bool WindowFileCommands::pasteFromClipboard() {
  tk::Pasteboard& pasteboard = tk::Pasteboard::general();
  auto tell = [](const std::string& description, const std::string& reason) {
    AppError error;
    error.domain = "Dabwork.Paste";
    error.code = 1;
    error.localizedDescription = description;
    error.localizedFailureReason = reason;
    CLog::Format("WindowFileCommands: %s %s", error.localizedDescription.c_str(), reason.c_str());
    ErrorUtility::sharedInstance().showAlertForError(&error, kPasteErrorTitle);
  };
  if (!pasteboard.hasImages()) {
    // Paste is always offered: when there is nothing to take, the user hears why.
    tell(kNoPictureToPaste, pasteboard.hasStrings() ? kTextOnClipboard : kNothingOnClipboard);
    return false;
  }
  // The clipboard's own bytes go through the picture decoders and their cap; only a picture the
  // clipboard holds decoded already is taken as it is, and then only under the same cap.
  std::optional<QByteArray> bytes = pasteboard.data("public.image");
  tk::ImagePtr held = bytes ? nullptr : pasteboard.image();
  auto fail = [tell](const std::string& reason) {
    tell("The picture on the clipboard could not be pasted.", reason);
  };
  auto show = [this](const tk::ImagePtr& image) {
    m_window.setPicture(image, ProjectController::kDefaultDocumentName);
  };
  if (!bytes) {
    if (!held || held->isEmpty()) {
      fail("It holds no picture that Dabwork can read.");
      return false;
    }
    const QSize size = held->pixels().size();
    if (static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) >
        ImageDecoder::kMaximumPixelCount) {
      fail("The picture is too large.");
      return false;
    }
    show(held);
    return true;
  }
  auto alive = std::weak_ptr<bool>(m_alive);
  GlobalQueue::async([bytes = *bytes, alive, fail, show] {
    auto decoded = std::make_shared<DecodedImage>(
        ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    const QVariantMap metadata = decoded->ok() ? ImageMetadataIO::pictureMetadata(bytes, decoded->iccProfile) : QVariantMap();
    tk::MainQueue::async([decoded, metadata, alive, fail, show] {
      if (alive.expired()) return;
      if (!decoded->ok()) {
        std::string reason = decoded->error.empty() ? std::string("It holds no picture.") : decoded->error;
        if (!reason.empty() && reason.front() >= 'a' && reason.front() <= 'z') reason.front() -= 'a' - 'A';
        if (reason.back() != '.') reason += '.';
        fail(reason);
        return;
      }
      tk::ImagePtr image = tk::Image::fromCImage(decoded->image);
      if (!image || image->isEmpty()) {
        fail("The picture could not be prepared for showing.");
        return;
      }
      image->setMetadata(metadata);
      show(image);
    });
  });
  return true;
}

void WindowFileCommands::exportAs(PictureExporter::Format format) {
  m_exporter->exportAs(format, m_projects->currentProjectName());
}

bool WindowFileCommands::openProjectFile(const QString& path) {
  m_projects->openProjectAtPath(path.toStdString(), true);
  return true;
}

// --- ProjectHost ---

EditingScreen& WindowFileCommands::editingScreen() { return m_window.editingScreen(); }

void WindowFileCommands::showProjectPicture(const tk::ImagePtr& image, const std::string& name,
                                            const QByteArray& imageData, const QVariantMap& metadata,
                                            std::function<void()> done) {
  // The empty screen goes before the painting cover comes over the window.
  m_window.editingColumn().hideLoadPhotoView(false);
  m_window.editingScreen().setProjectPicture(image, name, imageData, metadata, std::move(done));
  m_window.setSideColumnsVisible(true);
}

void WindowFileCommands::showNewPicture(const tk::ImagePtr& image, const std::string& name, std::function<void()> done) {
  m_window.showPicture(image, name, std::move(done));
}

void WindowFileCommands::askForPicture() { m_window.openPhoto(); }

void WindowFileCommands::showNoPicture() {
  m_window.editingScreen().clearPicture();
  m_window.editingColumn().showLoadPhotoView();
  m_window.setSideColumnsVisible(false);
}

void WindowFileCommands::setDocumentTitle(const std::string& name) {
  // The title changes whenever the project does (opened, saved under a name): the project is noted as
  // the most recent document.
  if (const std::shared_ptr<Document>& document = m_projects->currentDocument()) {
    const QString path = QString::fromStdString(document->path());
    const QStringList recent = m_window.recentDocuments().paths();
    if (recent.isEmpty() || recent.front() != path) m_window.recentDocuments().noteNewRecentDocument(path);
  }
  m_window.setDocumentName(name);
}
