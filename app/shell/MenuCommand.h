#pragma once

// The menu commands the application delegate takes from the menus and hands on, unchanged, to the
// application controller (PigmoraAppDelegate::performMenuCommand). Each has the name of the controller's
// operation that carries it out (menuCommandName), which the log lines use. Main thread.

#include <cstddef>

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
};

inline constexpr std::size_t kMenuCommandCount = static_cast<std::size_t>(MenuCommand::ShowCrossPlatform) + 1;

// The controller's operation for the command ("importFromClipboard" for Paste); "unknown" for a value
// outside the list.
const char* menuCommandName(MenuCommand command);
