#include "app/editing/HomeScreenEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include "app/media/ImageMetadataIO.h"
#include "app/shell/PictureFileOpener.h"
#include "app/utilities/AppConstants.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

// The part of a link after its scheme and colon.
QString resourceSpecifier(const QUrl& url) {
  const QString text = url.toString();
  return text.mid(url.scheme().size() + 1);
}

// A picture's file as it was given, for the formats the editing screen keeps the original of.
QByteArray originalFileData(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > ImageMetadataIO::kMaximumDataSize) return {};
  return file.readAll();
}

}  // namespace

HomeScreenEntries::HomeScreenEntries(Roads roads) : m_roads(std::move(roads)) {}

QString HomeScreenEntries::containerPath() const {
  // The application group's folder is made on first use, not for entries that never see a link.
  if (m_containerPath.isEmpty()) m_containerPath = QString::fromStdString(AppConstants::applicationGroupContainerPath());
  return m_containerPath;
}

HomeScreenEntries::~HomeScreenEntries() { *m_alive = false; }

void HomeScreenEntries::transitionForIntroWillFinish() {
  m_introFinished = true;
  if (!m_waiting) return;
  Block waiting = std::move(m_waiting);
  m_waiting = nullptr;
  dismissApplicationControllersAndExecuteBlock(std::move(waiting));
}

void HomeScreenEntries::dismissApplicationControllersAndExecuteBlock(Block block) {
  if (!m_introFinished) {
    m_waiting = std::move(block);
    return;
  }
  runAfterCleanUp(std::move(block));
}

void HomeScreenEntries::runAfterCleanUp(Block block) {
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(kGateDelay, [this, alive, block = std::move(block)]() mutable {
    if (alive.expired()) return;
    if (m_roads.cleanUp) m_roads.cleanUp();
    tk::MainQueue::after(kGateDelay, [alive, block = std::move(block)] {
      if (!alive.expired() && block) block();
    });
  });
}

void HomeScreenEntries::performActionForShortcutItem(const std::string& type, const Completion& completion) {
  dismissApplicationControllersAndExecuteBlock([this, type] {
    if (type == kLoadPhotoShortcut) {
      if (m_roads.album) m_roads.album();
    } else if (type == kTakePhotoShortcut) {
      if (m_roads.camera) m_roads.camera();
    }
  });
  if (completion) completion(true);
}

bool HomeScreenEntries::openURL(const QUrl& url) {
  if (url.isEmpty() || !url.isValid()) return false;
  if (url.scheme() == kURLScheme) {
    // A file of the application group's container, named with the program's scheme.
    const QString inside = canonicalPathInside(url.path(), containerPath());
    if (!inside.isEmpty()) return openFileURL(QUrl::fromLocalFile(inside));
    const bool edit = resourceSpecifier(url).endsWith(kEditSpecifierSuffix);
    dismissApplicationControllersAndExecuteBlock([this, edit] {
      if (edit && m_roads.albumOnSavedPhotos) m_roads.albumOnSavedPhotos();
    });
    return true;
  }
  return openFileURL(url);
}

QString HomeScreenEntries::idleLinkReason(const QUrl& url) const {
  if (url.scheme() != QLatin1String(kURLScheme)) return {};
  if (!url.isValid()) return QStringLiteral("it is not a valid link");
  if (!canonicalPathInside(url.path(), containerPath()).isEmpty()) return {};
  if (resourceSpecifier(url).endsWith(kEditSpecifierSuffix)) return {};
  return QStringLiteral("Dabwork knows no such link (dabwork:edit opens the photo library)");
}

bool HomeScreenEntries::openFileURL(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  const QString path = url.toLocalFile();
  if (PictureFileOpener::kindOfFile(path) != OpenFileKind::Picture) return false;
  OpenedPicture picture = PictureFileOpener::readPicture(path);
  if (!picture.ok()) return false;
  dismissApplicationControllersAndExecuteBlock([this, image = picture.image, name = picture.name] {
    if (m_roads.openPicture) m_roads.openPicture(image, name);
  });
  return true;
}

void HomeScreenEntries::loadImageAtUrl(const QUrl& url, const LoadCompletion& completion) {
  if (url.isEmpty() || !url.isLocalFile()) return;
  const QString path = url.toLocalFile();
  const QString extension = QFileInfo(path).suffix();
  if (extension.isEmpty()) return;
  const QMimeDatabase database;
  const QMimeType type = database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return;

  tk::ImagePtr image;
  QByteArray data;
  QVariantMap metadata;
  const bool picture = type.name().startsWith(QStringLiteral("image/"));
  const bool movie = type.name().startsWith(QStringLiteral("video/"));
  if (picture || movie) {
    const OpenedPicture opened = PictureFileOpener::readPicture(path);
    if (opened.ok()) {
      image = opened.image;
      metadata = image->metadata();
      if (picture && AppConstants::originalFileSupportedForExtension(extension.toStdString()))
        data = originalFileData(path);
    }
  }
  if (completion) completion(image, data, metadata);
}

QString HomeScreenEntries::canonicalPathInside(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return {};
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  const QString canonicalPath = QFileInfo(path).canonicalFilePath();
  if (canonicalFolder.isEmpty() || canonicalPath.isEmpty()) return {};
  const QStringList folderParts = canonicalFolder.split('/', Qt::SkipEmptyParts);
  const QStringList pathParts = canonicalPath.split('/', Qt::SkipEmptyParts);
  if (pathParts.size() <= folderParts.size()) return {};
  for (qsizetype index = 0; index < folderParts.size(); ++index) {
    if (pathParts[index] != folderParts[index]) return {};
  }
  return canonicalPath;
}
