#include "app/shell/DialogFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

QString dialogFolderKey(DialogFolders::Kind kind) {
  return QString::fromLatin1(DialogFolders::kGroup) + QLatin1Char('/') + QLatin1String(DialogFolders::keyOf(kind));
}

bool isProjectType(const std::string& type) { return type == "dabwork"; }

}  // namespace

DialogFolders::DialogFolders(QString settingsPath) : m_settingsPath(std::move(settingsPath)) {}

DialogFolders::Kind DialogFolders::kindOf(bool save, const std::vector<std::string>& types) {
  if (std::any_of(types.begin(), types.end(), isProjectType)) return Kind::Project;
  return save ? Kind::Export : Kind::Photo;
}

const char* DialogFolders::keyOf(Kind kind) {
  switch (kind) {
    case Kind::Photo: return "photo";
    case Kind::Project: return "project";
    case Kind::Export: return "export";
  }
  return "photo";
}

QString DialogFolders::defaultFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

QString DialogFolders::startFolder(Kind kind) const {
  const QSettings file(m_settingsPath, QSettings::IniFormat);
  const QString kept = file.value(dialogFolderKey(kind)).toString();
  if (!kept.isEmpty() && QFileInfo(kept).isDir()) return kept;
  return defaultFolder();
}

void DialogFolders::remember(Kind kind, const std::string& chosenPath) {
  if (chosenPath.empty()) return;
  const QString folder = QFileInfo(QString::fromStdString(chosenPath)).absolutePath();
  QSettings file(m_settingsPath, QSettings::IniFormat);
  file.setValue(dialogFolderKey(kind), folder);
  file.sync();
}

RememberingFileDialogPresenter::RememberingFileDialogPresenter(std::shared_ptr<tk::FileDialogPresenter> dialogs,
                                                               QString settingsPath)
    : m_dialogs(std::move(dialogs)), m_folders(std::move(settingsPath)) {}

tk::FileDialogPresenter::Chosen RememberingFileDialogPresenter::remembering(DialogFolders::Kind kind, Chosen chosen) {
  // The folders outlive no presenter: the answer holds what it needs by value.
  return [folders = m_folders, kind, chosen = std::move(chosen)](const std::vector<std::string>& paths) mutable {
    if (!paths.empty()) folders.remember(kind, paths.front());
    if (chosen) chosen(paths);
  };
}

void RememberingFileDialogPresenter::openFiles(const OpenRequest& request, Chosen chosen) {
  const DialogFolders::Kind kind = DialogFolders::kindOf(false, request.types);
  OpenRequest started = request;
  if (started.startFolder.empty()) started.startFolder = m_folders.startFolder(kind).toStdString();
  m_dialogs->openFiles(started, remembering(kind, std::move(chosen)));
}

void RememberingFileDialogPresenter::saveFile(const SaveRequest& request, Chosen chosen) {
  const DialogFolders::Kind kind = DialogFolders::kindOf(true, request.types);
  SaveRequest started = request;
  if (started.startFolder.empty()) started.startFolder = m_folders.startFolder(kind).toStdString();
  m_dialogs->saveFile(started, remembering(kind, std::move(chosen)));
}
