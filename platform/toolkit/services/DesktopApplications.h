#pragma once

// The applications of the desktop that open a type of file, as the desktop's menus list them: read from
// the desktop entries ("*.desktop" under "applications" in the XDG data folders, $XDG_DATA_HOME first,
// then each of $XDG_DATA_DIRS; the first entry of an id wins) and ordered by the mimeapps.list files
// ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then "applications" of the data folders; the desktop's own
// "<desktop>-mimeapps.list" before each plain one).
//
// Rules:
// - An entry counts when it is of type Application, is neither hidden nor marked NoDisplay, is shown in
//   the current desktop (OnlyShowIn/NotShowIn against $XDG_CURRENT_DESKTOP), has an Exec line whose
//   program is found, and, with TryExec, the TryExec program is found.
// - For a type, the defaults of [Default Applications] come first, then [Added Associations], then the
//   entries that list the type (or an alias of it) in MimeType=, by name; [Removed Associations] take an
//   entry off unless it is a default. The type's broader types (image/png: none besides the generic
//   application/octet-stream, which is left out; text/x-csrc: text/plain) follow with their own entries.
// - An application starts without a shell: its Exec line split into arguments as the desktop entry rules
//   quote them, the file given where a field code asks for it (%f and %F the path, %u and %U its
//   file URL; %i the icon option, %c the name, %k the entry's file; %% a percent sign; the deprecated
//   codes dropped). An Exec line without a file code gets the path as its last argument.
// Any thread for the reading; launch on the main thread.

#include <optional>
#include <string>
#include <vector>

namespace tk {

struct DesktopApplication {
  std::string id;          // "org.example.Viewer.desktop"
  std::string name;        // what the user reads
  std::string icon;        // the icon's theme name or path; may be empty
  std::string exec;        // the Exec line as written (its string escapes undone)
  std::string entryPath;   // the desktop entry's file
};

class DesktopApplications {
public:
  DesktopApplications() = delete;

  // The MIME type of the file at path (by its name and contents).
  static std::string mimeTypeOf(const std::string& path);
  // The applications for the type, the desktop's choice first.
  static std::vector<DesktopApplication> applicationsFor(const std::string& mimeType);
  // Reads one desktop entry; nullopt when it is not an application the rules count.
  static std::optional<DesktopApplication> readEntry(const std::string& entryPath, const std::string& id);
  // The program and its arguments for opening the file at path; empty when the Exec line cannot be split
  // (an unclosed quote) or names no program.
  static std::vector<std::string> commandLine(const DesktopApplication& application, const std::string& path);
  // Starts the application on the file, detached; false (a log line) when it cannot be started.
  static bool launch(const DesktopApplication& application, const std::string& path);
};

}  // namespace tk
