#pragma once

// What the program was asked at start: a file to open (the first argument that is not an option; "--"
// ends the options, so a file named like one can still be given), and whether it was only asked for its
// usage or version. Qt removes its own options before these are read. Further files and unknown options
// are kept aside so that start-up can say in one line that it ignores them.

#include <QString>
#include <QStringList>

struct LaunchOptions {
  QString fileToOpen;
  bool showHelp = false;
  bool showVersion = false;
  QStringList ignored;

  // The arguments after the program's name.
  static LaunchOptions parse(const QStringList& arguments);
  // The lines --help prints.
  static QString usage();
};
