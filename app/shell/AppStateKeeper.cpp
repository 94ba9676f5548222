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
  m_host->presentEditingScreen(image, record.imageSize, record.imageFromSnap, record.imageMetadata);
  // A restore without a state also ends an earlier one: its state belongs to another picture.
  if (record.state)
    m_pending = record;
  else
    m_pending.reset();
}

void AppStateKeeper::continueRestoreAndDrawView() {
  if (!m_pending) return;
  const PigmoraAppState record = *m_pending;
  m_pending.reset();
  EditStateHost* session = m_controller.host();
  if (!m_host || !session) {
    CLog::Line("AppStateKeeper: no editing screen to finish the restore on");
    return;
  }
  if (record.state) {
    // Put back without the main thread waiting for the render queue; the painting asked below comes
    // after the restored values.
    StateController& controller = m_controller;
    record.state->restoreWithoutWaiting(*session, controller.ignoreRestoreOfDetailLevel(), false,
                                        [&controller, session](unsigned, bool) {
                                          if (controller.host() == session) controller.stateWasRestored();
                                        });
    m_host->setEditType(record.editType);
    if (record.signatureColor) m_host->setSignatureColor(*record.signatureColor);
    session->drawView(false, false);
    session->updateColorAnalysis();
  }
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
  restore(record, image);
  return restorePending();
}
