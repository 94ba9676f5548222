#pragma once

// What the program was asked at start: a file to open (the first argument that is not an option; "--"
// ends the options, so a file named like one can still be given), a link of the program's own scheme
// ("dabwork:..."), a quick action of the desktop entry (--shortcut=load-photo or --shortcut=take-photo),
// whether it is to open a window of its own (--new-window: File > New Window starts the program so, and
// such a start never hands its request over to a program already running), and whether it was only asked
// for its usage or version. Qt removes its own options before these are
// read. Further files and unknown options are kept aside so that start-up can say in one line that it
// ignores them.
//
// An argument that begins with a URL scheme ("word:") is a link, not a file: "file:" links name local
// files and are opened as files, "dabwork:" links go to the home screen, and a link of any other scheme is
// refused (kept in refused, never opened as a file). After "--" every argument is a file, so a file whose
// name looks like a link can still be given.
//
// The same reading serves the message a second start hands to the running program (LaunchMessage).

#include <QString>
#include <QStringList>

struct LaunchOptions {
  // The quick actions' option words and the shortcut types they stand for.
  static constexpr const char* kShortcutOption = "--shortcut=";
  static constexpr const char* kLoadPhotoWord = "load-photo";
  static constexpr const char* kTakePhotoWord = "take-photo";
  static constexpr const char* kLoadPhotoShortcut = "Load Photo";
  static constexpr const char* kTakePhotoShortcut = "Take Photo";
  static constexpr const char* kURLScheme = "dabwork";
  static constexpr const char* kNewWindowOption = "--new-window";

  QString fileToOpen;
  // A "dabwork:" link, as given.
  QString urlToOpen;
  // "Load Photo" or "Take Photo".
  QString shortcut;
  bool showHelp = false;
  bool showVersion = false;
  // A window of its own: no hand-over, and not the work kept from the last run (the window that asked
  // for this one has it).
  bool newWindow = false;
  QStringList ignored;
  // Links of schemes the program does not open.
  QStringList refused;

  // Whether there is anything to open or do (a file, a link or a quick action).
  bool hasRequest() const { return !fileToOpen.isEmpty() || !urlToOpen.isEmpty() || !shortcut.isEmpty(); }
  // Whether the start offers its request to a program already running (which then takes it and this
  // start ends): a start with a request, unless it is to open a window of its own.
  bool handsOverToRunningProgram() const { return hasRequest() && !newWindow; }
  // Whether the start brings back the work kept at the last quit: a start with no file to open that is
  // not a new window.
  bool restoresKeptWork() const { return fileToOpen.isEmpty() && !newWindow; }

  // The arguments after the program's name.
  static LaunchOptions parse(const QStringList& arguments);
  // The lines --help prints.
  static QString usage();
  // The scheme of an argument written as a link ("word:" with a word of at least two letters, digits,
  // "+", "-" or "." beginning with a letter), lower case; empty for anything else.
  static QString linkScheme(const QString& argument);
};
