#include "app/shell/ProjectController.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>

#include <sys/stat.h>

#include "app/shell/PigmoraAppSettings.h"
#include "foundation/CLog.h"
#include "platform/toolkit/AlertPresenter.h"
#include "platform/toolkit/FileDialogPresenter.h"
#include "platform/toolkit/MainQueue.h"

using QV::Foundation::CLog;

namespace {

constexpr const char* kProjectType = "dabwork";
constexpr int kPreviewSide = 1280;
constexpr int kThumbnailSide = 512;
constexpr int kFileThumbnailSide = 1024;

std::string quoted(const std::string& name) { return "\u201C" + name + "\u201D"; }

QV::Foundation::CImage fittedInto(const QImage& upright, int side) {
  if (upright.isNull()) return {};
  const QImage scaled = upright.width() <= side && upright.height() <= side
                            ? upright
                            : upright.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  tk::ImagePtr image = tk::Image::make(scaled);
  return image ? image->toCImage() : QV::Foundation::CImage();
}

bool endsWithProjectExtension(const std::string& path) {
  const std::string extension = Document::kExtension;
  return path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

}  // namespace

ProjectController::ProjectController(ProjectHost& host, StateController& states)
    : m_host(host), m_states(states), m_schema(states) {}

ProjectController::~ProjectController() { *m_alive = false; }

// --- What is open ---

std::string ProjectController::currentProjectName() const {
  if (m_document) return QFileInfo(QString::fromStdString(m_document->path())).completeBaseName().toStdString();
  EditingScreen& screen = m_host.editingScreen();
  if (screen.hasImage() && !screen.imageName().empty()) return screen.imageName();
  return kDefaultDocumentName;
}

DocumentProject ProjectController::projectWithCurrentState() const {
  DocumentProject project;
  project.appVersion = QCoreApplication::applicationVersion().toStdString();
  EditingScreen& screen = m_host.editingScreen();
  if (screen.hasImage()) {
    // A cropped picture is kept uncropped with its crop.
    tk::ImagePtr uncropped;
    if (std::optional<PictureCrop> crop = screen.acceptedCrop(&uncropped); crop && uncropped) {
      project.image = uncropped->toCImage();
      project.cropImageWasCropped = true;
      const tk::Rect& r = crop->relativeRect;
      project.cropRelativeCropRect = QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
      project.cropRotationAngle = crop->rotationAngle;
      project.cropRotationOffsetAngle = crop->rotationOffsetAngle;
    } else if (tk::ImagePtr picture = screen.sourcePicture()) {
      project.image = picture->toCImage();
    }
    const QByteArray data = screen.imageData();
    if (!data.isEmpty()) project.imageData = data;
    const QVariantMap metadata = screen.imageMetadata();
    if (!metadata.isEmpty()) project.metadata = QCborMap::fromVariantMap(metadata);
    const std::string name = screen.imageName();
    if (!name.empty()) project.imageName = name;
  }
  project.state = StateDocumentSchema::valuesOf(State::currentState(m_states.host()));
  const PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  const QByteArray points = settings.signaturePoints();
  if (!points.isEmpty()) project.signaturePoints = points;
  project.signatureRotation = settings.signatureRotation();
  project.signatureScale = settings.signatureScale();
  project.signatureOffsetX = settings.signatureOffsetX();
  project.signatureOffsetY = settings.signatureOffsetY();
  project.signatureOrigin = settings.signatureOrigin();
  project.signatureShouldShow = settings.signatureShouldShow();
  return project;
}

bool ProjectController::currentProjectHasChanges() const {
  if (!m_document || !m_document->project) return false;
  return !m_document->project->isEqualToProject(projectWithCurrentState(), &m_schema);
}

bool ProjectController::hasUnsavedWork() const { return !m_document && m_host.editingScreen().hasImage(); }

void ProjectController::updateTitle() {
  const bool named = m_document != nullptr || m_host.editingScreen().hasImage();
  m_host.setDocumentTitle(named ? currentProjectName() : std::string());
}

void ProjectController::setCurrentDocument(std::shared_ptr<Document> document) {
  m_document = std::move(document);
  updateTitle();
}

// --- Questions ---

void ProjectController::showAlert(const std::string& title, const std::string& message) {
  tk::AlertControllerPtr alert = tk::AlertController::make(title, message);
  alert->addAction(tk::AlertAction::make(kOkTitle, tk::AlertActionStyle::Cancel));
  tk::AlertPresenter::shared().presentAlert(alert, [](tk::AlertAction* chosen) {
    if (chosen) chosen->perform();
  });
}

void ProjectController::confirmProjectChanges(Block confirmed) {
  const bool changed = m_document != nullptr && currentProjectHasChanges();
  const bool unsaved = hasUnsavedWork();
  if (!changed && !unsaved) {
    if (confirmed) confirmed();
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  tk::AlertControllerPtr alert = tk::AlertController::make(
      "Do you want to save the changes made to the project " + quoted(currentProjectName()) + "?", kChangesMessage);
  tk::AlertActionPtr save = tk::AlertAction::make(
      changed ? kSaveTitle : kSaveAsTitle, tk::AlertActionStyle::Default, [this, alive, changed, confirmed](tk::AlertAction&) {
        if (alive.expired()) return;
        auto next = [confirmed](bool ok) {
          if (ok && confirmed) confirmed();
        };
        if (changed) {
          saveCurrentProject(next);
        } else {
          saveProjectAs(next);
        }
      });
  alert->addAction(save);
  alert->addAction(tk::AlertAction::make(kDontSaveTitle, tk::AlertActionStyle::Default, [alive, confirmed](tk::AlertAction&) {
    if (!alive.expired() && confirmed) confirmed();
  }));
  alert->addAction(tk::AlertAction::make(kCancelTitle, tk::AlertActionStyle::Cancel));
  alert->setPreferredAction(save);
  tk::AlertPresenter::shared().presentAlert(alert, [](tk::AlertAction* chosen) {
    if (chosen) chosen->perform();
  });
}

// --- Saving ---

void ProjectController::fillPreviews(Document& document) const {
  // The previews show the picture the project paints (the painting itself needs the renderer's output).
  tk::ImagePtr picture = m_host.editingScreen().sourcePicture();
  const QImage upright = picture ? picture->uprightPixels() : QImage();
  document.previewImage = fittedInto(upright, kPreviewSide);
  document.previewThumbnailImage = fittedInto(upright, kThumbnailSide);
  document.fileThumbnailImage = fittedInto(upright, kFileThumbnailSide);
}

bool ProjectController::saveDocument(Document& document) {
  std::string error;
  if (document.save(&error)) {
    CLog::Format("Saved %s", document.path().c_str());
    return true;
  }
  showAlert(kSaveFailedTitle, "The project " + quoted(QFileInfo(QString::fromStdString(document.path()))
                                                          .completeBaseName()
                                                          .toStdString()) +
                                  " could not be saved.\n" + error);
  return false;
}

void ProjectController::saveCurrentProject(Done done) {
  if (!m_document) {
    saveProjectAs(std::move(done));
    return;
  }
  if (!m_host.editingScreen().hasImage()) {
    CLog::Line("ProjectController: nothing to save");
    if (done) done(false);
    return;
  }
  // The open project keeps its content until the new one is safely on disk.
  std::optional<DocumentProject> previous = m_document->project;
  m_document->project = projectWithCurrentState();
  fillPreviews(*m_document);
  const bool ok = saveDocument(*m_document);
  if (!ok) m_document->project = std::move(previous);
  updateTitle();
  if (done) done(ok);
}

void ProjectController::saveProjectAs(Done done) {
  if (!m_host.editingScreen().hasImage()) {
    CLog::Line("ProjectController: nothing to save");
    if (done) done(false);
    return;
  }
  tk::FileDialogPresenter::SaveRequest request;
  request.suggestedName = currentProjectName() + Document::kExtension;
  request.types = {kProjectType};
  std::weak_ptr<bool> alive = m_alive;
  tk::FileDialogPresenter::shared().saveFile(request, [this, alive, done](const std::vector<std::string>& paths) {
    if (alive.expired()) return;
    if (paths.empty()) return;  // cancelled: nothing is reported
    const bool ok = saveProjectToPath(paths.front());
    if (done) done(ok);
  });
}

bool ProjectController::saveProjectToPath(const std::string& chosen) {
  if (chosen.empty()) {
    CLog::Line("ProjectController: no place to save to");
    return false;
  }
  const std::string path = endsWithProjectExtension(chosen) ? chosen : chosen + Document::kExtension;
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
    showAlert(kSaveFailedTitle, "The project " + quoted(QFileInfo(QString::fromStdString(path)).fileName().toStdString()) +
                                    " could not be saved.\nA file that is not a project is in the way.");
    return false;
  }
  auto document = std::make_shared<Document>(path);
  document->project = projectWithCurrentState();
  fillPreviews(*document);
  if (!saveDocument(*document)) return false;
  setCurrentDocument(std::move(document));
  return true;
}

// --- Opening ---

void ProjectController::openProject() {
  tk::FileDialogPresenter::OpenRequest request;
  request.types = {kProjectType};
  // A project is a folder (the package): it is chosen as a whole.
  request.choosesPackages = true;
  std::weak_ptr<bool> alive = m_alive;
  tk::FileDialogPresenter::shared().openFiles(request, [this, alive](const std::vector<std::string>& paths) {
    if (alive.expired() || paths.empty()) return;
    openProjectAtPath(paths.front());
  });
}

void ProjectController::openProjectAtPath(const std::string& path, bool confirm, Done done) {
  std::weak_ptr<bool> alive = m_alive;
  auto open = [this, alive, path, done] {
    if (alive.expired()) return;
    const bool ok = loadProjectAtPath(path);
    if (done) done(ok);
  };
  if (confirm) {
    confirmProjectChanges(open);
  } else {
    open();
  }
}

bool ProjectController::loadProjectAtPath(const std::string& path) {
  auto document = std::make_shared<Document>(path);
  std::string error;
  if (!document->load(m_schema, &error)) {
    const std::string name = QFileInfo(QString::fromStdString(document->path())).completeBaseName().toStdString();
    showAlert(kOpenFailedTitle, "The project " + quoted(name) + " could not be opened.\n" + error);
    return false;
  }
  const DocumentProject project = *document->project;
  setCurrentDocument(std::move(document));
  applyProject(project);
  return true;
}

void ProjectController::applyProject(const DocumentProject& project, Block applied) {
  tk::ImagePtr picture = tk::Image::fromCImage(project.image);
  if (!picture || picture->isEmpty()) {
    CLog::Line("ProjectController: the project has no picture to show");
    return;
  }
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setSignaturePoints(project.signaturePoints.value_or(QByteArray()));
  settings.setSignatureRotation(project.signatureRotation);
  settings.setSignatureScale(project.signatureScale);
  settings.setSignatureOffsetX(project.signatureOffsetX);
  settings.setSignatureOffsetY(project.signatureOffsetY);
  settings.setSignatureOrigin(project.signatureOrigin);
  settings.setSignatureShouldShow(project.signatureShouldShow &&
                                  !DocumentProject::signaturePointsEmpty(project.signaturePoints));

  std::optional<State> state = StateDocumentSchema::stateOf(project.state);
  if (state && m_states.host()) state->restore(m_states.host(), false, false, {});

  const QVariantMap metadata = project.metadata ? project.metadata->toVariantMap() : QVariantMap();
  std::weak_ptr<bool> alive = m_alive;
  // A cropped project shows its picture cropped; the crop screen starts from the stored crop.
  std::optional<PictureCrop> crop;
  tk::ImagePtr shown = picture;
  if (project.cropImageWasCropped) {
    const QRectF& r = project.cropRelativeCropRect;
    crop = PictureCrop{tk::Rect(r.x(), r.y(), r.width(), r.height()), project.cropRotationAngle,
                       project.cropRotationOffsetAngle};
    shown = m_host.editingScreen().croppedPicture(picture, *crop);
  }
  m_loadingDocumentImage = true;
  m_host.showProjectPicture(
      shown, project.imageName.value_or(std::string()), project.imageData.value_or(QByteArray()), metadata,
      [this, alive, state, applied, crop, picture] {
        if (alive.expired()) return;
        m_loadingDocumentImage = false;
        if (crop) m_host.editingScreen().restoreCrop(picture, *crop);
        // Taking the picture may have moved the state; the project's state wins.
        EditStateHost* host = m_states.host();
        if (state && host && !state->isEqualToState(State::currentState(host), host)) state->restore(host, true, false, {});
        m_states.clear();
        m_states.pushState();
        updateTitle();
        if (applied) applied();
      });
}

// --- Revert, close, new ---

void ProjectController::revertCurrentProject() {
  if (!m_document || !m_document->project) return;
  std::weak_ptr<bool> alive = m_alive;
  tk::AlertControllerPtr alert = tk::AlertController::make(
      "Do you want to revert to the most recently saved version of " + quoted(currentProjectName()) + "?",
      kRevertMessage);
  tk::AlertActionPtr revert =
      tk::AlertAction::make(kRevertTitle, tk::AlertActionStyle::Default, [this, alive](tk::AlertAction&) {
        if (alive.expired() || !m_document || !m_document->project) return;
        applyProject(*m_document->project);
      });
  alert->addAction(revert);
  alert->addAction(tk::AlertAction::make(kCancelTitle, tk::AlertActionStyle::Cancel));
  alert->setPreferredAction(revert);
  tk::AlertPresenter::shared().presentAlert(alert, [](tk::AlertAction* chosen) {
    if (chosen) chosen->perform();
  });
}

void ProjectController::closeProject(bool closingApplication, Block closed) {
  std::weak_ptr<bool> alive = m_alive;
  confirmProjectChanges([this, alive, closingApplication, closed] {
    if (alive.expired()) return;
    if (!closingApplication) {
      if (m_host.editingScreen().hasImage()) {
        const State defaults = m_states.defaultState();
        if (m_states.host()) defaults.restore(m_states.host(), false, false, {});
        m_states.clear();
        m_host.showNoPicture();
      }
      setCurrentDocument(nullptr);
    }
    if (closed) closed();
  });
}

void ProjectController::newProject() { closeProject(false); }
