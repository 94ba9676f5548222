#include "app/shell/LaunchOptions.h"

#include <QUrl>

namespace {

// The shortcut type an option word stands for; empty for an unknown word.
QString shortcutForWord(const QString& word) {
  if (word == QLatin1String(LaunchOptions::kLoadPhotoWord)) return QString::fromLatin1(LaunchOptions::kLoadPhotoShortcut);
  if (word == QLatin1String(LaunchOptions::kTakePhotoWord)) return QString::fromLatin1(LaunchOptions::kTakePhotoShortcut);
  return {};
}

}  // namespace

QString LaunchOptions::linkScheme(const QString& argument) {
  const qsizetype colon = argument.indexOf(':');
  // One letter before the colon is no scheme (it may be a drive-like name); a slash first means a path.
  if (colon < 2) return {};
  for (qsizetype index = 0; index < colon; ++index) {
    const QChar c = argument.at(index);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (index == 0 ? !letter : !(letter || other)) return {};
  }
  return argument.left(colon).toLower();
}

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
  LaunchOptions options;
  bool optionsEnded = false;
  for (const QString& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.startsWith('-') && argument.size() > 1) {
      if (argument == "-h" || argument == "--help") {
        options.showHelp = true;
      } else if (argument == "-v" || argument == "--version") {
        options.showVersion = true;
      } else if (argument == QLatin1String(kNewWindowOption)) {
        options.newWindow = true;
      } else if (argument.startsWith(QLatin1String(kShortcutOption)) && options.shortcut.isEmpty() &&
                 !shortcutForWord(argument.mid(qsizetype(qstrlen(kShortcutOption)))).isEmpty()) {
        options.shortcut = shortcutForWord(argument.mid(qsizetype(qstrlen(kShortcutOption))));
      } else {
        options.ignored << argument;
      }
      continue;
    }
    if (argument.isEmpty()) {
      options.ignored << argument;
      continue;
    }
    const QString scheme = optionsEnded ? QString() : linkScheme(argument);
    if (scheme.isEmpty()) {
      if (options.fileToOpen.isEmpty()) options.fileToOpen = argument; else options.ignored << argument;
    } else if (scheme == QLatin1String(kURLScheme)) {
      if (options.urlToOpen.isEmpty()) options.urlToOpen = argument; else options.ignored << argument;
    } else if (scheme == QLatin1String("file")) {
      // A local file as a link (launchers hand files over this way); another machine's file is refused.
      const QUrl url(argument);
      if (!url.isValid() || !url.isLocalFile() || url.path().isEmpty() ||
          !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
        options.refused << argument;
      } else if (options.fileToOpen.isEmpty()) {
        options.fileToOpen = url.path(QUrl::FullyDecoded);
      } else {
        options.ignored << argument;
      }
    } else {
      options.refused << argument;
    }
  }
  return options;
}

QString LaunchOptions::usage() {
  return QStringLiteral(
      "Usage: Dabwork [OPTION]... [FILE | LINK]\n"
      "Turns photos into paintings.\n"
      "\n"
      "  FILE                    a picture (JPEG, PNG, TIFF, HEIC, camera RAW), a movie or a project to\n"
      "                          open at start; a file: link names a local file\n"
      "  LINK                    a dabwork: link (dabwork:edit opens the photo library on its first\n"
      "                          picture); links of other schemes are refused\n"
      "  --shortcut=load-photo   start with the photo library (Load Photo)\n"
      "  --shortcut=take-photo   start with the camera (Take Photo)\n"
      "  --new-window            open a window of its own, even while Dabwork is running\n"
      "  --                      every argument after it is a file, even one that looks like a link\n"
      "  -h, --help              show this text\n"
      "  -v, --version           show the version\n"
      "\n"
      "When Dabwork is already running, the file, link or shortcut goes to its window and this start ends\n"
      "(not with --new-window).\n");
}
