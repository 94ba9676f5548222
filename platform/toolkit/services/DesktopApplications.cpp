#include "platform/toolkit/services/DesktopApplications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <map>
#include <set>

#include "foundation/CLog.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

constexpr const char* kGenericType = "application/octet-stream";

QString environmentValue(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// A folder list from the environment, or its default when unset or empty.
QStringList folderList(const char* name, const QString& fallback) {
  QString value = environmentValue(name);
  if (value.isEmpty()) value = fallback;
  QStringList folders;
  for (const QString& folder : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(folder)) folders.push_back(QDir::cleanPath(folder));
  return folders;
}

QString singleFolder(const char* name, const QString& fallback) {
  const QString value = environmentValue(name);
  return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

// The data folders, the user's first.
QStringList dataFolders() {
  QStringList folders{singleFolder("XDG_DATA_HOME", QDir::homePath() + "/.local/share")};
  folders += folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  return folders;
}

QStringList configFolders() {
  QStringList folders{singleFolder("XDG_CONFIG_HOME", QDir::homePath() + "/.config")};
  folders += folderList("XDG_CONFIG_DIRS", "/etc/xdg");
  return folders;
}

QStringList currentDesktops() {
  return environmentValue("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// The keys of one group of an ini-like file of the desktop's ("[Group]" lines, "Key=Value" lines,
// comments with "#"); later keys of the same name are ignored.
std::map<QString, QString> readGroup(const QString& path, const QString& group) {
  std::map<QString, QString> keys;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return keys;
  bool inGroup = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
      continue;
    }
    if (!inGroup) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0) continue;
    keys.emplace(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
  }
  return keys;
}

// A string value with its escapes (\s \n \t \r \\) undone.
QString unescaped(const QString& value) {
  QString text;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != QLatin1Char('\\') || i + 1 == value.size()) {
      text += c;
      continue;
    }
    const QChar next = value[++i];
    if (next == QLatin1Char('s')) text += QLatin1Char(' ');
    else if (next == QLatin1Char('n')) text += QLatin1Char('\n');
    else if (next == QLatin1Char('t')) text += QLatin1Char('\t');
    else if (next == QLatin1Char('r')) text += QLatin1Char('\r');
    else if (next == QLatin1Char('\\')) text += QLatin1Char('\\');
    else text += QLatin1Char('\\') + next;
  }
  return text;
}

QStringList listValue(const std::map<QString, QString>& keys, const char* key) {
  const auto found = keys.find(QLatin1String(key));
  if (found == keys.end()) return {};
  return found->second.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString value(const std::map<QString, QString>& keys, const char* key) {
  const auto found = keys.find(QLatin1String(key));
  return found == keys.end() ? QString() : unescaped(found->second);
}

bool isTrue(const std::map<QString, QString>& keys, const char* key) { return value(keys, key) == QLatin1String("true"); }

// The program a command's first word names, found as the desktop would find it; empty when it is not.
QString foundProgram(const QString& program) {
  if (program.isEmpty()) return {};
  if (QDir::isAbsolutePath(program)) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? program : QString();
  }
  return QStandardPaths::findExecutable(program);
}

struct Split {
  QStringList words;
  std::vector<bool> quoted;
  bool ok = true;
};

// The Exec line's arguments: separated by blanks; a double-quoted one may hold blanks, and in it a
// backslash takes the next of " ` $ \ as it stands.
Split splitExec(const QString& exec) {
  Split split;
  QString word;
  bool inWord = false, inQuotes = false, wasQuoted = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (inQuotes) {
      if (c == QLatin1Char('"')) {
        inQuotes = false;
      } else if (c == QLatin1Char('\\') && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
        word += exec[++i];
      } else {
        word += c;
      }
      continue;
    }
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
      if (inWord) {
        split.words.push_back(word);
        split.quoted.push_back(wasQuoted);
      }
      word.clear();
      inWord = wasQuoted = false;
      continue;
    }
    inWord = true;
    if (c == QLatin1Char('"')) {
      inQuotes = wasQuoted = true;
      continue;
    }
    word += c;
  }
  if (inQuotes) split.ok = false;
  if (inWord) {
    split.words.push_back(word);
    split.quoted.push_back(wasQuoted);
  }
  return split;
}

bool shownInCurrentDesktop(const std::map<QString, QString>& keys) {
  const QStringList desktops = currentDesktops();
  const QStringList only = listValue(keys, "OnlyShowIn");
  const QStringList not_ = listValue(keys, "NotShowIn");
  const auto current = [&desktops](const QStringList& names) {
    return std::any_of(names.begin(), names.end(), [&desktops](const QString& name) { return desktops.contains(name); });
  };
  if (!only.isEmpty() && !current(only)) return false;
  return !current(not_);
}

// The desktop entries by id, the first found of each id, with the types each lists.
struct Catalogue {
  std::map<std::string, DesktopApplication> applications;
  std::map<std::string, QStringList> types;
};

Catalogue readCatalogue() {
  Catalogue catalogue;
  std::set<std::string> seen;
  for (const QString& data : dataFolders()) {
    const QString root = data + "/applications";
    QDirIterator entries(root, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    QStringList paths;
    while (entries.hasNext()) paths.push_back(entries.next());
    paths.sort();
    for (const QString& path : paths) {
      // The id: the path under "applications" with its folder separators turned into dashes.
      QString id = QDir(root).relativeFilePath(path);
      id.replace(QLatin1Char('/'), QLatin1Char('-'));
      const std::string key = id.toStdString();
      if (!seen.insert(key).second) continue;  // a user's entry hides the system's of the same id
      std::optional<DesktopApplication> application = DesktopApplications::readEntry(path.toStdString(), key);
      if (!application) continue;
      catalogue.types[key] = listValue(readGroup(path, QStringLiteral("Desktop Entry")), "MimeType");
      catalogue.applications.emplace(key, std::move(*application));
    }
  }
  return catalogue;
}

// The mimeapps.list files, most important first.
QStringList mimeappsFiles() {
  QStringList names;
  for (const QString& desktop : currentDesktops()) names.push_back(desktop.toLower() + "-mimeapps.list");
  names.push_back(QStringLiteral("mimeapps.list"));
  QStringList files;
  const auto add = [&](const QString& folder) {
    for (const QString& name : names) files.push_back(folder + "/" + name);
  };
  for (const QString& folder : configFolders()) add(folder);
  for (const QString& folder : dataFolders()) add(folder + "/applications");
  return files;
}

void appendUnique(std::vector<std::string>& list, const std::string& id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

}  // namespace

std::string DesktopApplications::mimeTypeOf(const std::string& path) {
  return QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).name().toStdString();
}

std::optional<DesktopApplication> DesktopApplications::readEntry(const std::string& entryPath, const std::string& id) {
  const QString path = QString::fromStdString(entryPath);
  const std::map<QString, QString> keys = readGroup(path, QStringLiteral("Desktop Entry"));
  if (value(keys, "Type") != QLatin1String("Application")) return std::nullopt;
  if (isTrue(keys, "Hidden") || isTrue(keys, "NoDisplay") || !shownInCurrentDesktop(keys)) return std::nullopt;
  const QString tryExec = value(keys, "TryExec");
  if (!tryExec.isEmpty() && foundProgram(tryExec).isEmpty()) return std::nullopt;
  DesktopApplication application;
  application.id = id;
  application.name = value(keys, "Name").toStdString();
  application.icon = value(keys, "Icon").toStdString();
  application.exec = value(keys, "Exec").toStdString();
  application.entryPath = entryPath;
  if (application.name.empty()) return std::nullopt;
  const std::vector<std::string> command = commandLine(application, "/dev/null");
  if (command.empty() || foundProgram(QString::fromStdString(command.front())).isEmpty()) return std::nullopt;
  return application;
}

std::vector<std::string> DesktopApplications::commandLine(const DesktopApplication& application, const std::string& path) {
  const Split split = splitExec(QString::fromStdString(application.exec));
  if (!split.ok || split.words.isEmpty()) return {};
  const QString file = QString::fromStdString(path);
  const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
  std::vector<std::string> arguments;
  bool fileGiven = false;
  for (qsizetype w = 0; w < split.words.size(); ++w) {
    const QString& word = split.words[w];
    // A code standing alone may give no argument or two.
    if (!split.quoted[std::size_t(w)]) {
      if (word == QLatin1String("%i")) {
        if (!application.icon.empty()) {
          arguments.push_back("--icon");
          arguments.push_back(application.icon);
        }
        continue;
      }
      if (word.size() == 2 && word[0] == QLatin1Char('%') && QStringLiteral("dDnNvm").contains(word[1])) continue;
    }
    QString expanded;
    for (qsizetype i = 0; i < word.size(); ++i) {
      if (word[i] != QLatin1Char('%') || i + 1 == word.size()) {
        expanded += word[i];
        continue;
      }
      const QChar code = word[++i];
      if (code == QLatin1Char('%')) {
        expanded += QLatin1Char('%');
      } else if (code == QLatin1Char('f') || code == QLatin1Char('F')) {
        expanded += file;
        fileGiven = true;
      } else if (code == QLatin1Char('u') || code == QLatin1Char('U')) {
        expanded += url;
        fileGiven = true;
      } else if (code == QLatin1Char('c')) {
        expanded += QString::fromStdString(application.name);
      } else if (code == QLatin1Char('k')) {
        expanded += QString::fromStdString(application.entryPath);
      }
      // Any other code (the deprecated ones inside a word, %i inside a word) gives nothing.
    }
    arguments.push_back(expanded.toStdString());
  }
  if (!fileGiven) arguments.push_back(path);
  if (arguments.front().empty()) return {};
  return arguments;
}

std::vector<DesktopApplication> DesktopApplications::applicationsFor(const std::string& mimeType) {
  const QMimeDatabase database;
  const QMimeType type = database.mimeTypeForName(QString::fromStdString(mimeType));
  // The type itself with its aliases, then each broader type but the generic one.
  std::vector<QStringList> levels;
  if (type.isValid()) {
    levels.push_back(QStringList{type.name()} + type.aliases());
    for (const QString& ancestor : type.allAncestors())
      if (ancestor != QLatin1String(kGenericType)) levels.push_back(QStringList{ancestor} + database.mimeTypeForName(ancestor).aliases());
  } else {
    levels.push_back(QStringList{QString::fromStdString(mimeType)});
  }

  const Catalogue catalogue = readCatalogue();
  const QStringList lists = mimeappsFiles();
  std::vector<std::string> order;
  std::set<std::string> removed;
  for (const QStringList& names : levels) {
    std::vector<std::string> defaults, added, listing;
    for (const QString& list : lists) {
      const auto read = [&](const char* group, std::vector<std::string>* into, std::set<std::string>* taken) {
        const std::map<QString, QString> keys = readGroup(list, QLatin1String(group));
        for (const QString& name : names) {
          const auto found = keys.find(name);
          if (found == keys.end()) continue;
          for (const QString& id : found->second.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (into) appendUnique(*into, id.trimmed().toStdString());
            if (taken) taken->insert(id.trimmed().toStdString());
          }
        }
      };
      read("Default Applications", &defaults, nullptr);
      read("Added Associations", &added, nullptr);
      read("Removed Associations", nullptr, &removed);
    }
    // The entries that list the type, by name.
    std::vector<const DesktopApplication*> listed;
    for (const auto& [id, types] : catalogue.types) {
      const bool lists = std::any_of(types.begin(), types.end(), [&names](const QString& t) { return names.contains(t.trimmed()); });
      if (lists) listed.push_back(&catalogue.applications.at(id));
    }
    std::stable_sort(listed.begin(), listed.end(), [](const DesktopApplication* a, const DesktopApplication* b) {
      return QString::fromStdString(a->name).localeAwareCompare(QString::fromStdString(b->name)) < 0;
    });
    for (const DesktopApplication* application : listed) listing.push_back(application->id);
    for (const std::string& id : defaults)
      if (catalogue.applications.count(id)) appendUnique(order, id);
    for (const std::vector<std::string>* ids : {&added, &listing})
      for (const std::string& id : *ids)
        if (catalogue.applications.count(id) && !removed.count(id)) appendUnique(order, id);
  }
  std::vector<DesktopApplication> applications;
  for (const std::string& id : order) applications.push_back(catalogue.applications.at(id));
  return applications;
}

bool DesktopApplications::launch(const DesktopApplication& application, const std::string& path) {
  const std::vector<std::string> command = commandLine(application, path);
  const QString program = command.empty() ? QString() : foundProgram(QString::fromStdString(command.front()));
  if (program.isEmpty()) {
    CLog::Line("DesktopApplications: " + application.id + " names no program that can be started");
    return false;
  }
  QStringList arguments;
  for (std::size_t i = 1; i < command.size(); ++i) arguments.push_back(QString::fromStdString(command[i]));
  if (!QProcess::startDetached(program, arguments)) {
    CLog::Line("DesktopApplications: " + application.id + " could not be started");
    return false;
  }
  return true;
}

}  // namespace tk
