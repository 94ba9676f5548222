#include "app/shell/MenuCommand.h"

const char* menuCommandName(MenuCommand command) {
  static const char* const names[kMenuCommandCount] = {
      "importFromClipboard",
      "exportToClipboard",
      "importFromFile",
      "importFromPhotoLibrary",
      "importFromCamera",
      "exportAsJPEG",
      "exportAsPNG",
      "exportAsTIFF",
      "share",
      "printImage",
      "shipImage",
      "newProject",
      "openProject",
      "saveProjectAs",
      "closeProject",
      "saveCurrentProject",
      "revertCurrentProject",
      "viewZoomIn",
      "viewZoomOut",
      "viewZoomToFit",
      "viewZoomActualSize",
      "viewShowHideStyles",
      "viewShowHideAdjustments",
      "viewShowHideCompare",
      "editUndo",
      "editRedo",
      "editReset",
      "editAddFavorite",
      "editRemoveFavorite",
      "openSettings",
      "openHelp",
      "showHelp",
      "showSupport",
      "showCrossPlatform",
  };
  const auto index = static_cast<std::size_t>(command);
  return index < kMenuCommandCount ? names[index] : "unknown";
}
