#pragma once

// The list of recently opened project documents, most recent first, kept in the settings file (group
// "RecentDocuments", key "files") so that File > Open Recent offers them after the next start. Noting a
// document puts it first (once); removing one takes it out where it stands and leaves the others in their
// order, in one write, so that a quit at any moment keeps the list. At most kMaximumCount are kept. In
// debug builds every change writes the list to the log. Main thread.

#include <QString>
#include <QStringList>

class RecentDocuments {
public:
  static constexpr int kMaximumCount = 10;
  static constexpr const char* kSettingsKey = "RecentDocuments/files";

  // The list of the settings file at path (PigmoraAppSettings' file in the program).
  explicit RecentDocuments(QString settingsPath);

  QStringList paths() const;
  // Puts the document first; an empty path is refused (a log line).
  void noteNewRecentDocument(const QString& path);
  // Takes every entry equal to the path out; the others keep their order. Nothing when it is not there.
  void removeRecentDocument(const QString& path);
  void clear();

private:
  void write(const QStringList& paths);
  void debugLog(const QStringList& paths) const;

  QString m_settingsPath;
};
