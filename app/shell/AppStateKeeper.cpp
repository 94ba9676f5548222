#include "app/shell/AppStateKeeper.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

using QV::Foundation::CLog;

namespace {

QString documentsFolder() {
  const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
  return folders.isEmpty() ? QDir::homePath() : folders.first();
}

bool writeAtomically(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  std::string why;
  if (!QV::Foundation::QVFileUtility::writeFileAtomically(QFile::encodeName(path).toStdString(), data.constData(),
                                                          static_cast<std::size_t>(data.size()), &why)) {
    CLog::Format("AppStateKeeper: cannot write %s: %s", qPrintable(path), why.c_str());
    return false;
  }
  return true;
}

void removeFile(const QString& path) {
  if (QFileInfo::exists(path) && !QFile::remove(path)) CLog::Format("AppStateKeeper: cannot remove %s", qPrintable(path));
}

}  // namespace

AppStateKeeper::AppStateKeeper(StateController& controller, const QString& folder)
    : m_controller(controller), m_folder(folder.isEmpty() ? documentsFolder() : folder) {}

AppStateKeeper& AppStateKeeper::sharedInstance() {
  static AppStateKeeper keeper(StateController::sharedInstance());
  return keeper;
}

// --- Recording and restoring ---

PigmoraAppState AppStateKeeper::currentState() const {
  PigmoraAppState record;
  if (!m_host) {
    CLog::Line("AppStateKeeper: no application controller to record");
    return record;
  }
  const AppStateHost::TopScreen top = m_host->topScreen();
  if (top == AppStateHost::TopScreen::Other) return record;
  // A session that recorded its work: the state on screen, for the newest of the undo stack may not hold
  // a change whose step is still being recorded (a slider's is recorded once the render queue took it).
  if (!m_controller.states().empty()) {
    const EditStateHost* session = m_controller.host();
    record.state = session ? State::currentState(session) : m_controller.states().back();
  }
  record.imageFromSnap = m_host->imageFromSnap();
  record.imageMetadata = m_host->imageMetadata();
  record.imageSize = m_host->fullSizedImageSize();
  record.editType = m_host->editType();
  record.viewType = top == AppStateHost::TopScreen::Editing ? PigmoraAppState::kViewEditing : PigmoraAppState::kViewShare;
  record.signatureColor = m_host->signatureColor();
  record.imageName = m_host->imageName();
  record.projectPath = m_host->projectPath();
  record.unchanged = m_host->workIsUnchanged();
  return record;
}

void AppStateKeeper::restoreFromImageAndState(const tk::ImagePtr& image, const State& state) {
  if (!image) {
    CLog::Line("AppStateKeeper: no picture to restore the state on");
    return;
  }
  PigmoraAppState record;
  record.state = state;
  record.imageSize = image->size();
  record.viewType = PigmoraAppState::kViewFromImage;
  record.editType = EditType::Brush;
  restore(record, image);
}

void AppStateKeeper::restore(const PigmoraAppState& record, const tk::ImagePtr& image) {
  if (!m_host) {
    CLog::Line("AppStateKeeper: no application controller to restore to");
    return;
  }
  if (!image) {
    CLog::Line("AppStateKeeper: no picture to restore");
    return;
  }
  // A later restore takes the place of one under way.
  const std::uint64_t generation = ++m_restoreGeneration;
  m_reopening.reset();
  m_pending.reset();
  const QString projectPath = QString::fromStdString(record.projectPath);
  if (record.projectPath.empty() || !QFileInfo::exists(projectPath)) {
    if (!record.projectPath.empty())
      CLog::Format("AppStateKeeper: the project %s has gone; its kept picture comes back", qPrintable(projectPath));
    presentKeptPicture(record, image);
    return;
  }
  m_reopening = Reopening{record, image, generation};
  std::weak_ptr<bool> alive = m_alive;
  m_host->reopenProject(record.projectPath, [this, alive, generation](bool opened) {
    if (alive.expired() || !m_reopening || m_reopening->generation != generation) return;
    const Reopening reopening = std::move(*m_reopening);
    m_reopening.reset();
    if (opened) {
      finishRestore(reopening.record, true);
    } else {
      CLog::Line("AppStateKeeper: the project did not open; its kept picture comes back");
      presentKeptPicture(reopening.record, reopening.image);
    }
  });
}

void AppStateKeeper::presentKeptPicture(const PigmoraAppState& record, const tk::ImagePtr& image) {
  // Work kept from a project that cannot be opened keeps the project's name when the picture has none.
  std::string name = record.imageName;
  if (name.empty() && !record.projectPath.empty())
    name = QFileInfo(QString::fromStdString(record.projectPath)).completeBaseName().toStdString();
  // Pending before the editing screen is asked: a screen that takes the picture at once finishes the
  // restore from within.
  if (record.state) m_pending = record;
  m_host->presentEditingScreen(image, record.imageSize, record.imageFromSnap, record.imageMetadata, name);
}

void AppStateKeeper::continueRestoreAndDrawView() {
  if (!m_pending) return;
  const PigmoraAppState record = *m_pending;
  m_pending.reset();
  finishRestore(record, false);
}

void AppStateKeeper::finishRestore(const PigmoraAppState& record, bool reopened) {
  EditStateHost* session = m_controller.host();
  if (!m_host || !session) {
    CLog::Line("AppStateKeeper: no editing screen to finish the restore on");
    return;
  }
  // A project opened again is the saved work itself unless the work had changes at the end.
  const bool layState = record.state && !(reopened && record.unchanged);
  if (layState) {
    // Put back without the main thread waiting for the render queue; the painting asked below comes
    // after the restored values.
    StateController& controller = m_controller;
    record.state->restoreWithoutWaiting(*session, controller.ignoreRestoreOfDetailLevel(), false,
                                        [&controller, session](unsigned, bool) {
                                          if (controller.host() == session) controller.stateWasRestored();
                                        });
    if (record.signatureColor) m_host->setSignatureColor(*record.signatureColor);
  }
  if (record.state || reopened) m_host->setEditType(record.editType);
  if (layState) {
    session->drawView(false, false);
    session->updateColorAnalysis();
  }
  // The history starts at the restored work: what the screen recorded on taking the picture came before
  // the state was put back.
  m_controller.clear();
  m_controller.pushStateAfterRenderQueue();
  m_host->restoredWorkShown(record.unchanged);
}

// --- The cached picture ---

QString AppStateKeeper::cachedImagePath() const {
  return QDir(m_folder).filePath(QStringLiteral("Dabwork.png"));
}

bool AppStateKeeper::cacheImage(const tk::ImagePtr& image) {
  if (!image || image->isEmpty()) {
    CLog::Line("AppStateKeeper: no picture to keep");
    return false;
  }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!image->uprightPixels().save(&buffer, "PNG")) {
    CLog::Line("AppStateKeeper: cannot encode the picture as PNG");
    return false;
  }
  return writeAtomically(cachedImagePath(), data);
}

void AppStateKeeper::uncacheImage() {
  removeFile(cachedImagePath());
}

tk::ImagePtr AppStateKeeper::cachedImage() const {
  const QString path = cachedImagePath();
  const QFileInfo info(path);
  if (!info.exists()) return nullptr;
  if (info.size() > kMaximumImageBytes) {
    CLog::Format("AppStateKeeper: the kept picture %s is too large", qPrintable(path));
    return nullptr;
  }
  QImageReader reader(path, "PNG");
  QImage pixels;
  if (!reader.read(&pixels)) {
    CLog::Format("AppStateKeeper: cannot read the kept picture %s: %s", qPrintable(path),
                 qPrintable(reader.errorString()));
    return nullptr;
  }
  return tk::Image::make(pixels);
}

bool AppStateKeeper::currentStateIsRestorable() const {
  return QFileInfo::exists(cachedImagePath());
}

void AppStateKeeper::restoreFromCachedImage(const PigmoraAppState& record) {
  if (!currentStateIsRestorable()) return;
  if (const tk::ImagePtr image = cachedImage()) restore(record, image);
}

// --- The stored record ---

QString AppStateKeeper::recordPath() const {
  return QDir(m_folder).filePath(QStringLiteral("Dabwork.state"));
}

bool AppStateKeeper::saveRecord(const PigmoraAppState& record) {
  return writeAtomically(recordPath(), record.toCborData());
}

PigmoraAppState AppStateKeeper::loadRecord() const {
  const QString path = recordPath();
  QFile file(path);
  if (!file.exists()) return {};
  if (file.size() > kMaximumRecordBytes) {
    CLog::Format("AppStateKeeper: the kept record %s is too large; starting afresh", qPrintable(path));
    return {};
  }
  if (!file.open(QIODevice::ReadOnly)) {
    CLog::Format("AppStateKeeper: cannot read %s; starting afresh", qPrintable(path));
    return {};
  }
  std::string error;
  std::optional<PigmoraAppState> record = PigmoraAppState::fromCborData(file.readAll(), &error);
  if (!record) {
    CLog::Format("AppStateKeeper: the kept record %s is damaged (%s); starting afresh", qPrintable(path), error.c_str());
    return {};
  }
  return *record;
}

void AppStateKeeper::removeRecord() {
  removeFile(recordPath());
}

// --- Life cycle ---

bool AppStateKeeper::applicationWillTerminate(const tk::ImagePtr& picture) {
  const PigmoraAppState record = currentState();
  if (record.state && picture && cacheImage(picture) && saveRecord(record)) return true;
  // Nothing to come back to, or only half of the pair could be kept: keep neither.
  uncacheImage();
  removeRecord();
  return false;
}

bool AppStateKeeper::restoreAtStart() {
  const bool hadRecord = QFileInfo::exists(recordPath());
  const bool hadPicture = currentStateIsRestorable();
  if (!hadRecord && !hadPicture) return false;
  const PigmoraAppState record = loadRecord();
  const tk::ImagePtr image = cachedImage();
  uncacheImage();
  removeRecord();
  // A damaged file has said so already.
  if (hadRecord != hadPicture) CLog::Line("AppStateKeeper: half of the kept application state is missing; starting afresh");
  if (!record.state || !image) return false;
  if (!m_host) {
    CLog::Line("AppStateKeeper: no application controller to restore to");
    return false;
  }
  restore(record, image);
  return true;
}
