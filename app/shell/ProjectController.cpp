#include "app/shell/ProjectController.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <sys/stat.h>

#include <algorithm>

#include "app/media/VideoAsset.h"
#include "app/shell/DialogFolders.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/ProjectPackageLayout.h"
#include "app/shell/RecentDocuments.h"
#include "app/utilities/GlobalQueue.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/presentation/FileDialogPresenter.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace projectcontroller {

constexpr const char* kProjectType = "dabwork";

std::string quoted(const std::string& name) { return "\u201C" + name + "\u201D"; }

std::string baseName(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

QV::Foundation::CImage fittedInto(const QImage& upright, int side) {
  if (upright.isNull()) return {};
  const QImage scaled = upright.width() <= side && upright.height() <= side
                            ? upright
                            : upright.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  tk::ImagePtr image = tk::Image::make(scaled);
  return image ? image->toCImage() : QV::Foundation::CImage();
}

// A movie file is kept whole inside the project's archive, beside the picture and the rest, so it must
// leave room for them under the archive's limit.
constexpr std::int64_t kMaximumMovieBytes = DocumentProjectCoder::kMaximumArchiveBytes - (std::int64_t(64) << 20);

// The bytes of the movie file at path; false, with the reason, when it cannot be kept in a project.
bool readProjectMovie(const std::string& path, QByteArray& bytes, std::string& why) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    why = "The movie \u201C" + QFileInfo(file).fileName().toStdString() + "\u201D cannot be read (" +
          file.errorString().toStdString() + ").";
    return false;
  }
  if (file.size() > kMaximumMovieBytes) {
    why = "The movie is too large to be kept in a project (the most is 2 GB).";
    return false;
  }
  bytes = file.readAll();
  if (bytes.size() != file.size()) {
    why = "The movie \u201C" + QFileInfo(file).fileName().toStdString() + "\u201D cannot be read whole.";
    return false;
  }
  return true;
}

// Writes a project's movie into a new file of the private temporary folder and opens it there; null, with
// the reason, when it cannot be written or is not a movie (the file is then given up). Any thread.
std::shared_ptr<VideoAsset> writeProjectMovie(const QByteArray& bytes, std::string& why) {
  const std::string path = QVFileUtility::uniqueFilename(QVFileUtility::temporaryPath("Project.mov"));
  if (path.empty()) {
    why = "The project's movie has no place in the temporary folder.";
    return nullptr;
  }
  std::string error;
  std::shared_ptr<VideoAsset> movie;
  if (!QVFileUtility::writeFileAtomically(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), &error)) {
    why = "The project's movie cannot be written to the temporary folder (" + error + ").";
  } else if (movie = VideoAsset::open(path, &error); !movie || !movie->firstVideoTrack()) {
    why = "The project's movie is damaged: " + (movie ? std::string("it holds no pictures") : error) + ".";
    movie.reset();
  }
  if (!movie) QVFileUtility::markUniqueFilenameForDelete(path);
  return movie;
}

std::optional<DocumentColor> documentColor(const std::optional<tk::Color>& color) {
  double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
  if (!color || !color->getRed(&r, &g, &b, &a)) return std::nullopt;
  return DocumentColor{r, g, b, a};
}

bool endsWithProjectExtension(const std::string& path) {
  const std::string extension = Document::kExtension;
  return path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

// The edit state's schema for a project read on a worker thread: the schema answers from the editing
// session, which lives on the main thread, so every question is asked there (the worker waits). Once the
// controller is gone the answers are empty, and the project is refused.
class MainThreadSchema final : public DocumentStateSchema {
public:
  MainThreadSchema(const DocumentStateSchema& schema, std::weak_ptr<bool> alive)
      : m_schema(schema), m_alive(std::move(alive)) {}

  DocumentStateValues defaultValuesForBrushEditSelection(std::uint32_t selection) const override {
    DocumentStateValues values;
    onMain([&] { values = m_schema.defaultValuesForBrushEditSelection(selection); });
    return values;
  }
  std::optional<DocumentStateValues> valuesOfArchivedState(const QCborValue& archived) const override {
    std::optional<DocumentStateValues> values;
    onMain([&] { values = m_schema.valuesOfArchivedState(archived); });
    return values;
  }
  bool valuesEqual(const DocumentStateValues& a, const DocumentStateValues& b) const override {
    bool equal = false;
    onMain([&] { equal = m_schema.valuesEqual(a, b); });
    return equal;
  }

private:
  void onMain(const std::function<void()>& ask) const {
    tk::MainQueue::sync([&] {
      if (!m_alive.expired()) ask();
    });
  }

  const DocumentStateSchema& m_schema;
  std::weak_ptr<bool> m_alive;
};

}  // namespace projectcontroller

ProjectController::ProjectController(ProjectHost& host, StateController& states)
    : m_host(host), m_states(states), m_schema(states) {}

ProjectController::~ProjectController() { *m_alive = false; }

// --- What is open ---

const tk::ImagePtr& ProjectController::savedPicture() const {
  static const tk::ImagePtr none;
  return m_document && m_saved ? m_saved->picture : none;
}

std::string ProjectController::currentProjectName() const {
  if (m_document) return projectcontroller::baseName(m_document->path());
  EditingScreen& screen = m_host.editingScreen();
  if (screen.hasImage() && !screen.imageName().empty()) return screen.imageName();
  return kDefaultDocumentName;
}

State ProjectController::presentState(PaintingValues values) const {
  // The painting's values as last recorded stand for the painting's own while its render is under way.
  if (values == PaintingValues::Read || m_states.host() == nullptr) return State::currentState(m_states.host());
  return m_states.presentStateWithoutWaiting();
}

DocumentProject ProjectController::currentWork(tk::ImagePtr* picture, PaintingValues values) const {
  DocumentProject project;
  project.appVersion = QCoreApplication::applicationVersion().toStdString();
  EditingScreen& screen = m_host.editingScreen();
  if (screen.hasImage()) {
    // A cropped picture is kept uncropped with its crop.
    tk::ImagePtr uncropped;
    if (std::optional<PictureCrop> crop = screen.acceptedCrop(&uncropped); crop && uncropped) {
      if (picture) *picture = uncropped;
      project.cropImageWasCropped = true;
      const tk::Rect& r = crop->relativeRect;
      project.cropRelativeCropRect = QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
      project.cropRotationAngle = crop->rotationAngle;
      project.cropRotationOffsetAngle = crop->rotationOffsetAngle;
    } else if (picture) {
      *picture = screen.sourcePicture();
    }
  }
  project.state = StateDocumentSchema::valuesOf(presentState(values));
  const PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  const QByteArray points = settings.signaturePoints();
  if (!points.isEmpty()) project.signaturePoints = points;
  project.signatureRotation = settings.signatureRotation();
  project.signatureScale = settings.signatureScale();
  project.signatureOffsetX = settings.signatureOffsetX();
  project.signatureOffsetY = settings.signatureOffsetY();
  project.signatureOrigin = settings.signatureOrigin();
  project.signatureShouldShow = settings.signatureShouldShow();
  project.signatureColor = projectcontroller::documentColor(m_host.editingScreen().signatureColor());
  return project;
}

DocumentProject ProjectController::projectToSave(tk::ImagePtr* picture) const {
  DocumentProject project = currentWork(picture);
  EditingScreen& screen = m_host.editingScreen();
  if (!screen.hasImage()) return project;
  const QByteArray data = screen.imageData();
  if (!data.isEmpty()) project.imageData = data;
  const QVariantMap metadata = screen.imageMetadata();
  if (!metadata.isEmpty()) project.metadata = QCborMap::fromVariantMap(metadata);
  const std::string name = screen.imageName();
  if (!name.empty()) project.imageName = name;
  return project;
}

DocumentProject ProjectController::projectWithCurrentState() const {
  tk::ImagePtr picture;
  DocumentProject project = projectToSave(&picture);
  if (picture) project.image = picture->toCImage();
  if (const std::shared_ptr<VideoAsset> movie = picture && !project.cropImageWasCropped ? VideoAsset::associatedVideoAsset(*picture) : nullptr) {
    QByteArray bytes;
    std::string why;
    if (projectcontroller::readProjectMovie(movie->path(), bytes, why)) {
      project.video = std::move(bytes);
    } else {
      CLog::Format("ProjectController: %s", why.c_str());
    }
  }
  return project;
}

std::optional<ProjectController::WorkMark> ProjectController::markOfCurrentWork(tk::ImagePtr picture,
                                                                                PaintingValues values) const {
  const std::shared_ptr<const void> token = m_host.editingScreen().pictureToken();
  if (!m_host.editingScreen().hasImage() || !token) return std::nullopt;
  return WorkMark{token, currentWork(nullptr, values), std::move(picture)};
}

bool ProjectController::isCurrentWork(const WorkMark& mark) const {
  // The same picture (by the screen's token: no pixels are compared) and the same work around it. A token
  // that has gone never equals a later one.
  const std::shared_ptr<const void> token = m_host.editingScreen().pictureToken();
  if (!token || mark.token.owner_before(token) || token.owner_before(mark.token)) return false;
  return currentWork(nullptr).isEqualToProjectApartFromPicture(mark.work, &m_schema);
}

bool ProjectController::currentProjectHasChanges() const {
  if (!m_document || !m_document->project || m_documentIsExample) return false;
  // While the project's picture is on its way nothing has been changed yet.
  if (!m_saved) return false;
  return !isCurrentWork(*m_saved);
}

bool ProjectController::hasUnsavedWork() const {
  if (m_document || !m_host.editingScreen().hasImage()) return false;
  return !m_untouched || !isCurrentWork(*m_untouched);
}

void ProjectController::updateTitle() {
  const bool named = m_document != nullptr || m_host.editingScreen().hasImage();
  m_host.setDocumentTitle(named ? currentProjectName() : std::string());
}

void ProjectController::setCurrentDocument(std::shared_ptr<Document> document) {
  if (document != m_document) {
    m_saved.reset();
    m_documentIsExample = false;
  }
  m_document = std::move(document);
  updateTitle();
}

void ProjectController::changed() {
  if (m_changed) m_changed();
}

void ProjectController::whenIdle(Block block) {
  if (!block) return;
  if (!m_busy) {
    block();
    return;
  }
  m_waiting.push_back(std::move(block));
}

void ProjectController::setBusy(bool busy) {
  m_busy = busy;
  changed();
  // What waited runs in order; one of them may start new file work, and the rest waits for that.
  while (!m_busy && !m_waiting.empty()) {
    Block next = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    next();
  }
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
      "Do you want to save the changes made to the project " + projectcontroller::quoted(currentProjectName()) + "?",
      kChangesMessage);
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

void ProjectController::removeAbandonedSavesAtStart(const QString& settingsPath) {
  std::vector<std::string> folders;
  const auto add = [&folders](const QString& folder) {
    const std::string path = QDir::cleanPath(folder).toStdString();
    if (!folder.isEmpty() && std::find(folders.begin(), folders.end(), path) == folders.end()) folders.push_back(path);
  };
  add(DialogFolders(settingsPath).startFolder(DialogFolders::Kind::Project));
  for (const QString& project : RecentDocuments(settingsPath).paths()) add(QFileInfo(project).absolutePath());
  GlobalQueue::async([folders = std::move(folders)] {
    for (const std::string& folder : folders) Document::removeAbandonedStagings(folder);
  });
}

// --- Saving ---

void ProjectController::fillPreviews(Document& document) const {
  // The previews show the painting, drawn at the preview's size.
  tk::ImagePtr painting = m_host.editingScreen().paintingPreview(ProjectPackageLayout::kPreviewSide);
  if (!painting || painting->isEmpty()) {
    CLog::Line("ProjectController: no painting to preview; the project is saved without previews");
    return;
  }
  const QImage upright = painting->uprightPixels();
  document.previewImage = projectcontroller::fittedInto(upright, ProjectPackageLayout::kPreviewSide);
  document.previewThumbnailImage = projectcontroller::fittedInto(upright, ProjectPackageLayout::kThumbnailSide);
  document.fileThumbnailImage = projectcontroller::fittedInto(upright, ProjectPackageLayout::kFileThumbnailSide);
}

void ProjectController::saveInBackground(const std::string& path, Done done) {
  // What is saved is taken now, on the main thread; the pixels are read and the file written on a worker.
  tk::ImagePtr picture;
  DocumentProject project = projectToSave(&picture);
  auto document = std::make_shared<Document>(path);
  fillPreviews(*document);
  WorkMark mark{m_host.editingScreen().pictureToken(), project, picture};
  // A movie is kept whole (a cropped one as its picture only); its file is read with the pixels.
  const std::shared_ptr<VideoAsset> movie =
      picture && !project.cropImageWasCropped ? VideoAsset::associatedVideoAsset(*picture) : nullptr;
  const std::string moviePath = movie ? movie->path() : std::string();

  setBusy(true);
  std::weak_ptr<bool> alive = m_alive;
  GlobalQueue::async([this, alive, document, picture, mark, moviePath, done = std::move(done)]() mutable {
    DocumentProject stored = mark.work;
    // The file's own bytes stand for the picture when the project has them.
    if (!stored.imageData && picture) stored.image = picture->toCImage();
    auto error = std::make_shared<std::string>();
    bool ok = true;
    if (!moviePath.empty()) {
      QByteArray bytes;
      ok = projectcontroller::readProjectMovie(moviePath, bytes, *error);
      if (ok) stored.video = std::move(bytes);
    }
    document->project = std::move(stored);
    if (ok) ok = document->save(error.get());
    // The picture and its movie live on screen; the document keeps the project without them.
    document->project->image = {};
    document->project->video.reset();
    document->previewImage = {};
    document->previewThumbnailImage = {};
    tk::MainQueue::async([this, alive, ok, error, document, mark = std::move(mark), done = std::move(done)] {
      if (alive.expired()) return;
      if (ok) {
        CLog::Format("Saved %s", document->path().c_str());
        m_untouched.reset();
        setCurrentDocument(document);
        // The saved work is what was taken when the save began; an edit made meanwhile is a change.
        m_saved = mark;
      } else {
        // The open project, if any, stays as it was.
        showAlert(kSaveFailedTitle, "The project " + projectcontroller::quoted(projectcontroller::baseName(document->path())) +
                                        " could not be saved.\n" + *error);
        updateTitle();
      }
      if (done) done(ok);
      setBusy(false);
    });
  });
}

void ProjectController::saveCurrentProject(Done done) {
  std::weak_ptr<bool> alive = m_alive;
  whenIdle([this, alive, done] {
    if (alive.expired()) return;
    if (!m_document || m_documentIsExample) {
      saveProjectAs(done);
      return;
    }
    if (!m_host.editingScreen().hasImage()) {
      CLog::Line("ProjectController: nothing to save");
      if (done) done(false);
      return;
    }
    // The open project keeps its content until the new one is safely on disk.
    saveInBackground(m_document->path(), done);
  });
}

void ProjectController::saveProjectAs(Done done) {
  if (!m_host.editingScreen().hasImage()) {
    CLog::Line("ProjectController: nothing to save");
    if (done) done(false);
    return;
  }
  tk::FileDialogPresenter::SaveRequest request;
  request.suggestedName = currentProjectName() + Document::kExtension;
  request.types = {projectcontroller::kProjectType};
  std::weak_ptr<bool> alive = m_alive;
  tk::FileDialogPresenter::shared().saveFile(request, [this, alive, done](const std::vector<std::string>& paths) {
    if (alive.expired()) return;
    if (paths.empty()) return;  // cancelled: nothing is reported
    saveProjectToPath(paths.front(), done);
  });
}

void ProjectController::saveProjectToPath(const std::string& chosen, Done done) {
  if (chosen.empty()) {
    CLog::Line("ProjectController: no place to save to");
    if (done) done(false);
    return;
  }
  const std::string path = projectcontroller::endsWithProjectExtension(chosen) ? chosen : chosen + Document::kExtension;
  struct stat existing {};
  // Only a project is replaced (the place dialog asked already); anything else is left alone.
  if (::lstat(path.c_str(), &existing) == 0 && !Document::isProject(path)) {
    const std::string what = S_ISDIR(existing.st_mode) ? "A folder" : "A file";
    showAlert(kSaveFailedTitle, "The project " + projectcontroller::quoted(QFileInfo(QString::fromStdString(path)).fileName().toStdString()) +
                                    " could not be saved.\n" + what + " that is not a project is in the way.");
    if (done) done(false);
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  whenIdle([this, alive, path, done] {
    if (alive.expired()) return;
    if (!m_host.editingScreen().hasImage()) {
      CLog::Line("ProjectController: nothing to save");
      if (done) done(false);
      return;
    }
    saveInBackground(path, done);
  });
}

// --- Opening ---

void ProjectController::openProject() {
  tk::FileDialogPresenter::OpenRequest request;
  request.types = {projectcontroller::kProjectType};
  // Project files, and the folder packages of earlier versions (chosen as a whole).
  request.choosesPackages = true;
  std::weak_ptr<bool> alive = m_alive;
  tk::FileDialogPresenter::shared().openFiles(request, [this, alive](const std::vector<std::string>& paths) {
    if (alive.expired() || paths.empty()) return;
    openProjectAtPath(paths.front());
  });
}

void ProjectController::openProjectAtPath(const std::string& path, bool confirm, Done done) {
  const QFileInfo info(QString::fromStdString(path));
  if (info.isDir() && !projectcontroller::endsWithProjectExtension(path)) {
    // Nothing to open: say why rather than do nothing.
    showAlert(kNotAProjectTitle, projectcontroller::quoted(info.fileName().toStdString()) +
                                     " is a folder, not a Dabwork project. Projects are files whose names end in "
                                     "\u201C.dabwork\u201D.");
    if (done) done(false);
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  auto open = [this, alive, path, done] {
    if (alive.expired()) return;
    loadProjectAtPath(path, done);
  };
  if (confirm) {
    whenIdle([this, alive, open] {
      if (!alive.expired()) confirmProjectChanges(open);
    });
  } else {
    open();
  }
}

void ProjectController::loadProjectAtPath(const std::string& path, Done done) {
  std::weak_ptr<bool> alive = m_alive;
  whenIdle([this, alive, path, done] {
    if (alive.expired()) return;
    setBusy(true);
    auto document = std::make_shared<Document>(path);
    auto schema = std::make_shared<projectcontroller::MainThreadSchema>(m_schema, alive);
    GlobalQueue::async([this, alive, document, schema, done] {
      auto error = std::make_shared<std::string>();
      tk::ImagePtr picture;
      std::shared_ptr<VideoAsset> movie;
      bool ok = document->load(*schema, error.get());
      if (ok) {
        picture = tk::Image::fromCImage(document->project->image);
        // The picture lives on screen; the document keeps the project without its pixels.
        document->project->image = {};
        if (!picture || picture->isEmpty()) {
          ok = false;
          *error = "The project's picture could not be prepared for showing.";
        }
      }
      if (ok && document->project->video) {
        // The movie goes into a file of its own, which the picture carries; the document keeps no copy.
        movie = projectcontroller::writeProjectMovie(*document->project->video, *error);
        document->project->video.reset();
        if (!movie) {
          ok = false;
          *error = "The project could not be opened: " + *error;
        }
      }
      tk::MainQueue::async([this, alive, document, picture, movie, ok, error, done] {
        if (alive.expired()) return;
        if (!ok) {
          showAlert(kOpenFailedTitle, "The project " + projectcontroller::quoted(projectcontroller::baseName(document->path())) +
                                          " could not be opened.\n" + *error);
          setBusy(false);
          if (done) done(false);
          return;
        }
        const DocumentProject project = *document->project;
        if (movie) {
          picture->setAssociatedValue(movie);
          setProjectMovieFile(movie->path());
        }
        // The project's signature replaces the user's own, which is remembered.
        rememberUserSignature();
        m_untouched.reset();
        setCurrentDocument(document);
        // Still busy until the screen has the picture: nothing may be saved from the screen before.
        applyProject(project, [this, alive, done, picture] {
          if (alive.expired()) return;
          // What the screen shows now is the saved work.
          m_saved = markOfCurrentWork(picture);
          if (done) done(true);
          setBusy(false);
        }, picture);
      });
    });
  });
}

void ProjectController::applyProject(const DocumentProject& project, Block applied, tk::ImagePtr picture) {
  if (!picture) picture = tk::Image::fromCImage(project.image);
  if (!picture || picture->isEmpty()) {
    CLog::Line("ProjectController: the project has no picture to show");
    return;
  }
  // A movie project's picture carries its movie: the one it carries already, else the project's own.
  std::shared_ptr<VideoAsset> movie = VideoAsset::associatedVideoAsset(*picture);
  std::string movieFile = movie && movie->path() == m_projectMovieFile ? m_projectMovieFile : std::string();
  if (project.video && !movie) {
    std::string why;
    movie = projectcontroller::writeProjectMovie(*project.video, why);
    if (!movie) {
      CLog::Format("ProjectController: %s", why.c_str());
      showAlert(kOpenFailedTitle, "The project " + projectcontroller::quoted(currentProjectName()) + " could not be shown.\n" + why);
      return;
    }
    picture->setAssociatedValue(movie);
    movieFile = movie->path();
  }
  setProjectMovieFile(movieFile);

  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setSignaturePoints(project.signaturePoints.value_or(QByteArray()));
  settings.setSignatureRotation(project.signatureRotation);
  settings.setSignatureScale(project.signatureScale);
  settings.setSignatureOffsetX(project.signatureOffsetX);
  settings.setSignatureOffsetY(project.signatureOffsetY);
  settings.setSignatureOrigin(project.signatureOrigin);
  settings.setSignatureShouldShow(project.signatureShouldShow &&
                                  !DocumentProject::signaturePointsEmpty(project.signaturePoints));
  m_host.editingScreen().showStoredSignature();
  const std::optional<DocumentColor> signatureColor = project.signatureColor;

  std::optional<State> state = StateDocumentSchema::stateOf(project.state);
  if (state) restoreWithoutWaiting(*state, false);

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
  changed();
  m_host.showProjectPicture(
      shown, project.imageName.value_or(std::string()), project.imageData.value_or(QByteArray()), metadata,
      [this, alive, state, applied, crop, picture, signatureColor] {
        if (alive.expired()) return;
        m_loadingDocumentImage = false;
        if (crop) m_host.editingScreen().restoreCrop(picture, *crop);
        if (signatureColor) {
          const DocumentColor& c = *signatureColor;
          m_host.editingScreen().setSignatureColor(tk::Color::rgb(c.red, c.green, c.blue, c.alpha));
        }
        // Taking the picture may have moved the state; the project's state wins.
        EditStateHost* host = m_states.host();
        if (state && host && !state->isEqualToState(State::currentState(host), host)) restoreWithoutWaiting(*state, true);
        m_states.clear();
        m_states.pushState();
        updateTitle();
        if (applied) applied();
        changed();
      });
}

// --- A new picture ---

void ProjectController::restoreWithoutWaiting(const State& state, bool render) {
  EditStateHost* const host = m_states.host();
  if (host == nullptr) return;
  std::weak_ptr<bool> alive = m_alive;
  state.restoreWithoutWaiting(*host, false, render, [this, alive, host, render](unsigned flags, bool screenRenders) {
    if (alive.expired() || m_states.host() != host) return;
    if (render && !screenRenders) State::queueRedraw(*host, flags);
  });
}

void ProjectController::dropDocumentForNewPicture() {
  const State defaults = m_states.defaultState();
  restoreWithoutWaiting(defaults, false);
  m_states.clear();
  setCurrentDocument(nullptr);
  restoreUserSignature();
}

void ProjectController::takePicture(const tk::ImagePtr& image, const std::string& name, Done done) {
  if (!image || image->isEmpty()) {
    CLog::Line("ProjectController: no picture to show");
    if (done) done(false);
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  auto show = [this, alive, image, name, done] {
    if (alive.expired()) return;
    // The open project is left as it is on disk; the picture starts a new untitled document.
    if (m_document) dropDocumentForNewPicture();
    m_untouched.reset();
    m_host.showNewPicture(image, name, [this, alive, done] {
      if (alive.expired()) return;
      setProjectMovieFile({});
      // The screen recorded the new picture's state before asking for its first painting: the mark takes
      // the painting's values from that recording instead of waiting here behind the painting.
      m_untouched = markOfCurrentWork(nullptr, PaintingValues::AsRecorded);
      updateTitle();
      changed();
      if (done) done(true);
    });
  };
  whenIdle([this, alive, show] {
    if (alive.expired()) return;
    // Untitled work is followed by the new picture as it always was; a project asks first.
    if (m_document) {
      confirmProjectChanges(show);
    } else {
      show();
    }
  });
}

void ProjectController::takeRestoredWork(bool unchanged) {
  if (!m_document) {
    if (unchanged) {
      m_untouched = markOfCurrentWork();
    } else {
      m_untouched.reset();
    }
  }
  updateTitle();
  changed();
}

// --- Example projects ---

void ProjectController::openExampleProject(const std::string& path, Done done) {
  std::weak_ptr<bool> alive = m_alive;
  openProjectAtPath(path, true, [this, alive, done](bool ok) {
    if (alive.expired()) return;
    if (ok) {
      m_documentIsExample = true;
      updateTitle();
      changed();
    }
    if (done) done(ok);
  });
}

// --- Revert, close, new ---

void ProjectController::revertCurrentProject() {
  if (!m_document || !m_document->project) return;
  std::weak_ptr<bool> alive = m_alive;
  tk::AlertControllerPtr alert = tk::AlertController::make(
      "Do you want to revert to the most recently saved version of " + projectcontroller::quoted(currentProjectName()) + "?",
      kRevertMessage);
  tk::AlertActionPtr revert =
      tk::AlertAction::make(kRevertTitle, tk::AlertActionStyle::Default, [this, alive](tk::AlertAction&) {
        if (alive.expired()) return;
        whenIdle([this, alive] {
          if (alive.expired() || !m_document || !m_document->project || !m_saved) return;
          const tk::ImagePtr picture = m_saved->picture;
          setBusy(true);
          applyProject(*m_document->project, [this, alive, picture] {
            if (alive.expired()) return;
            m_saved = markOfCurrentWork(picture);
            setBusy(false);
          }, picture);
        });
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
  whenIdle([this, alive, closingApplication, closed] {
    if (alive.expired()) return;
    confirmProjectChanges([this, alive, closingApplication, closed] {
      if (alive.expired()) return;
      // Also when quitting: the user's own signature is what the next start finds.
      restoreUserSignature();
      if (!closingApplication) {
        if (m_host.editingScreen().hasImage()) {
          const State defaults = m_states.defaultState();
          restoreWithoutWaiting(defaults, false);
          m_states.clear();
          m_host.showNoPicture();
        }
        setProjectMovieFile({});
        m_untouched.reset();
        setCurrentDocument(nullptr);
        changed();
      }
      if (closed) closed();
    });
  });
}

void ProjectController::newProject() {
  // With nothing open a new project starts from a photo.
  if (!m_document && !m_host.editingScreen().hasImage()) {
    m_host.askForPicture();
    return;
  }
  closeProject(false);
}

// --- The project's movie and the user's own signature ---

void ProjectController::setProjectMovieFile(std::string path) {
  if (path == m_projectMovieFile) return;
  // Only files this controller wrote are given up; the screen lets go of the movie with its picture.
  QVFileUtility::markUniqueFilenameForDelete(m_projectMovieFile);
  m_projectMovieFile = std::move(path);
}

void ProjectController::rememberUserSignature() {
  if (m_userSignature) return;
  m_userSignature = UserSignature{PigmoraAppSettings::sharedInstance().currentSignature(),
                                  m_host.editingScreen().signatureColor()};
}

void ProjectController::restoreUserSignature() {
  if (!m_userSignature) return;
  UserSignature user = std::move(*m_userSignature);
  m_userSignature.reset();
  user.signature.shouldShow = user.signature.shouldShow && !DocumentProject::signaturePointsEmpty(user.signature.points);
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setCurrentSignature(user.signature);
  m_host.editingScreen().showStoredSignature();
  if (user.color) m_host.editingScreen().setSignatureColor(*user.color);
  // Showing it may store the screen's signature on the way: the user's own is what the settings keep.
  settings.setCurrentSignature(user.signature);
  settings.saveSettings();
}
