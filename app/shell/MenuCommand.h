#pragma once

// The window's commands as one table. A command has one row: its value (MenuCommand, what the
// application delegate takes from the menus and hands on, unchanged, to the application controller:
// PigmoraAppDelegate::performMenuCommand), the name of the controller's operation that carries it out
// (menuCommandName, which the log lines use), the stable identifier of the menu entry that sends it
// (MenuIdentifiers: the entry's title, key and enabling rule are found by it in the menu bar's table, the
// key table and the command rules), and, for the File menu's project, export and paste commands that the
// window runs itself, the window's slot for the command's handler (FileCommand). Main thread.

#include <array>
#include <cstddef>
#include <optional>

enum class MenuCommand {
  Paste,  // importFromClipboard
  Copy,   // exportToClipboard
  ImportFromFile,
  ImportFromPhotoLibrary,
  ImportFromCamera,
  ExportAsJPEG,
  ExportAsPNG,
  ExportAsTIFF,
  Share,
  PrintImage,
  ShipImage,
  NewProject,
  OpenProject,
  SaveProjectAs,
  CloseProject,
  SaveCurrentProject,
  RevertCurrentProject,
  ViewZoomIn,
  ViewZoomOut,
  ViewZoomToFit,
  ViewZoomActualSize,
  ViewShowHideStyles,
  ViewShowHideAdjustments,
  ViewShowHideCompare,
  EditUndo,
  EditRedo,
  EditReset,
  EditAddFavorite,
  EditRemoveFavorite,
  OpenSettings,
  OpenHelp,
  ShowHelp,
  ShowSupport,
  ShowCrossPlatform,
  NewWindow,
  ShowAbout,
};

inline constexpr std::size_t kMenuCommandCount = static_cast<std::size_t>(MenuCommand::ShowAbout) + 1;

// The File menu's commands that the window runs with handlers of its own (AppWindow::FileCommand): all but
// Open Photo and Quit.
enum class FileCommand {
  NewProject,
  OpenProject,
  Paste,
  SaveProject,
  SaveProjectAs,
  RevertProject,
  ExportJPEG,
  ExportPNG,
  ExportTIFF,
  CloseProject,
};
inline constexpr int kFileCommandCount = static_cast<int>(FileCommand::CloseProject) + 1;

struct CommandRow {
  MenuCommand command;
  // The controller's operation ("importFromClipboard" for Paste).
  const char* operation;
  // The identifier of the menu entry that sends the command; null when no menu entry does.
  const char* identifier;
  // The window's own handler slot, for the commands the window runs itself.
  std::optional<FileCommand> fileCommand;
};

namespace CommandTable {

// Every command, in the order of MenuCommand.
const std::array<CommandRow, kMenuCommandCount>& rows();
// The row of the command; null for a value outside the list.
const CommandRow* row(MenuCommand command);
// The row of the window's own command; null for a value outside the list.
const CommandRow* row(FileCommand command);
// The command whose menu entry has the identifier, if one has it.
std::optional<MenuCommand> commandFor(const char* identifier);

}  // namespace CommandTable

// The controller's operation for the command ("importFromClipboard" for Paste); "unknown" for a value
// outside the list.
const char* menuCommandName(MenuCommand command);
