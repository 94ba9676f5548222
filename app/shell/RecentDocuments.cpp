#include "app/shell/RecentDocuments.h"

#include <QSettings>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

RecentDocuments::RecentDocuments(QString settingsPath) : m_settingsPath(std::move(settingsPath)) {}

QStringList RecentDocuments::paths() const {
  QSettings file(m_settingsPath, QSettings::IniFormat);
  return file.value(QString::fromLatin1(kSettingsKey)).toStringList();
}

void RecentDocuments::noteNewRecentDocument(const QString& path) {
  if (path.isEmpty()) {
    CLog::Line("RecentDocuments: a document without a path is not noted");
    return;
  }
  QStringList list = paths();
  list.removeAll(path);
  list.prepend(path);
  while (list.size() > kMaximumCount) list.removeLast();
  write(list);
}

void RecentDocuments::removeRecentDocument(const QString& path) {
  QStringList list = paths();
  if (list.removeAll(path) == 0) return;
  write(list);
}

void RecentDocuments::clear() { write({}); }

void RecentDocuments::write(const QStringList& list) {
  QSettings file(m_settingsPath, QSettings::IniFormat);
  if (list.isEmpty()) {
    file.remove(QString::fromLatin1(kSettingsKey));
  } else {
    file.setValue(QString::fromLatin1(kSettingsKey), list);
  }
  file.sync();
  if (file.status() != QSettings::NoError) CLog::Line("RecentDocuments: the list could not be written");
  debugLog(list);
}

void RecentDocuments::debugLog(const QStringList& list) const {
#ifndef NDEBUG
  for (const QString& path : list) CLog::Format("RecentDocuments: %s", qUtf8Printable(path));
#else
  (void)list;
#endif
}
