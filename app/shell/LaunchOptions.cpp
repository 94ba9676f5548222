#include "app/shell/LaunchOptions.h"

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
      } else {
        options.ignored << argument;
      }
      continue;
    }
    if (options.fileToOpen.isEmpty() && !argument.isEmpty()) {
      options.fileToOpen = argument;
    } else {
      options.ignored << argument;
    }
  }
  return options;
}

QString LaunchOptions::usage() {
  return QStringLiteral(
      "Usage: Dabwork [FILE]\n"
      "Turns photos into paintings.\n"
      "\n"
      "  FILE           a picture (JPEG, PNG, TIFF, HEIC, camera RAW) to open at start\n"
      "  -h, --help     show this text\n"
      "  -v, --version  show the version\n");
}
