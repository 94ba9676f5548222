#include "app/shell/CommandRules.h"

#include <initializer_list>

#include "app/shell/MenuIdentifiers.h"

namespace CommandRules {

namespace {

bool isOneOf(const std::string& identifier, std::initializer_list<const char*> candidates) {
  for (const char* candidate : candidates) {
    if (identifier == candidate) return true;
  }
  return false;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string joined(const std::string& word, const std::string& description, const std::string& language,
                   bool undo) {
  if (description.empty()) return word;
  if (language == "zh-Hans") return undo ? word + description : word + " " + description;
  if (language == "de" || language == "ko") return description + " " + word;
  if (language == "ja") return word + " - " + description;
  return word + " " + description;
}

}  // namespace

bool menuItemEnabled(const std::string& identifier, const CommandState& state) {
  using namespace MenuIdentifiers;
  if (state.signatureShowing || state.cropShowing) return false;
  if (state.presenting || state.exportingAsset) return false;
  const bool picture = state.picture;

  if (identifier == kUndo) return picture && state.undoAvailable;
  if (identifier == kRedo) return picture && state.redoAvailable;
  if (identifier == kResetToDefault) return picture && !state.atDefaultState;
  if (identifier == kFavoritesGroup) return picture && (state.canAddFavorite || state.canRemoveFavorite);
  if (identifier == kAddFavorite) return picture && state.canAddFavorite;
  if (identifier == kRemoveFavorite) return picture && state.canRemoveFavorite;

  if (startsWith(identifier, "Import") || identifier == kOpenProject || identifier == kOpenPhoto ||
      identifier == kPaste || identifier == kOpenRecentMenu) {
    return state.canImport;
  }
  // The toolbar shows Ship also beside a movie, which cannot be shipped.
  if (identifier == kShip) return picture && !state.pictureHasVideo;
  if (isOneOf(identifier, {kExportMovie, kExportMenu, kExportAsJPEG, kExportAsPNG, kExportAsTIFF, kShare, "Share...",
                           kShipGroup, kPrint, kPrintGroup, kCopy})) {
    return picture;
  }
  // With nothing open a new project starts by asking for its photo.
  if (identifier == kNewProject) return picture || state.document || state.windowHidden || state.canImport;
  // Closing needs something open.
  if (identifier == kCloseProject) return (picture || state.document) && !state.windowHidden && state.mainWindowActive;
  if (identifier == kSaveProject) return picture && (state.projectHasChanges || !state.document);
  if (identifier == kSaveProjectAs) return picture;
  if (identifier == kRevertProject) return picture && state.projectHasChanges;
  if (identifier == kZoomIn) return picture && state.zoomable && state.relativeZoomScale != 1.0;
  if (identifier == kZoomOut) return picture && state.zoomable && state.relativeZoomScale != 0.0;
  if (identifier == kZoomToFit) {
    return picture && state.zoomable && state.relativeZoomScale != 0.0 && !state.zoomedToFit;
  }
  if (identifier == kActualSize) {
    return picture && state.zoomable && state.absoluteZoomScale != state.actualSizeZoomScale;
  }
  if (isOneOf(identifier, {kShowStyles, kHideStyles, kShowAdjustments, kHideAdjustments, kShowCompare, kHideCompare})) {
    return picture;
  }
  return true;
}

bool actualSizeChecked(const CommandState& state) { return !menuItemEnabled(MenuIdentifiers::kActualSize, state); }

bool toolbarItemEnabled(const std::string& identifier, const CommandState& state) {
  using namespace MenuIdentifiers;
  const bool usable = state.picture && !state.exportingAsset;
  if (identifier == kDoneItem || identifier == kImportItem || identifier == kZoomItem) return true;
  if (identifier == kStyleItem && (state.signatureShowing || state.cropShowing || state.cropBusy)) return false;
  if (identifier == kCropItem || identifier == kShipItem) return usable && !state.pictureHasVideo;
  if (identifier == kUndoItem) return state.picture && state.undoAvailable && !state.exportingAsset;
  if (identifier == kRedoItem) return state.picture && state.redoAvailable && !state.exportingAsset;
  return usable;
}

std::string undoTitle(const std::string& word, const std::string& description, const std::string& language) {
  return joined(word, description, language, true);
}

std::string redoTitle(const std::string& word, const std::string& description, const std::string& language) {
  return joined(word, description, language, false);
}

}  // namespace CommandRules
