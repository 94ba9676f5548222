#pragma once

// The stable identifiers of the window's commands: the menu bar's actions, groups and submenus, and the
// toolbar's items and menu entries. Each is the command's English title; an action keeps its identifier
// as its object name whatever its (translated, or state-dependent) title says, and every rule that enables
// or checks a command finds it by identifier.

namespace MenuIdentifiers {

// --- Menus ---
inline constexpr const char* kFileMenu = "File";
inline constexpr const char* kEditMenu = "Edit";
inline constexpr const char* kViewMenu = "View";
inline constexpr const char* kHelpMenu = "Help";

// --- Groups and submenus ---
inline constexpr const char* kNewWindowGroup = "New Window";
inline constexpr const char* kProjectOpenGroup = "Project Open";
inline constexpr const char* kProjectGroup = "Project";
inline constexpr const char* kImportMenu = "Import";
inline constexpr const char* kExportMenu = "Export";
inline constexpr const char* kShareGroup = "Share";
inline constexpr const char* kShipGroup = "Ship";
inline constexpr const char* kPrintGroup = "Print";
inline constexpr const char* kQuitGroup = "Quit";
inline constexpr const char* kUndoGroup = "Undo";
inline constexpr const char* kStandardEditGroup = "Standard Edit";
inline constexpr const char* kFavoritesGroup = "Favorites";
inline constexpr const char* kSettingsGroup = "Settings";
inline constexpr const char* kZoomGroup = "Zoom";
inline constexpr const char* kShowStylesGroup = "Show Styles";
inline constexpr const char* kHelpGroup = "Help";
inline constexpr const char* kSupportGroup = "Support";
inline constexpr const char* kOpenRecentMenu = "Open Recent";

// --- File ---
inline constexpr const char* kNewWindow = "New Window";
inline constexpr const char* kNewProject = "New Project";
inline constexpr const char* kOpenProject = "Open Project...";
inline constexpr const char* kOpenPhoto = "Open Photo...";
inline constexpr const char* kClearRecent = "Clear Menu";
inline constexpr const char* kCloseProject = "Close Project";
inline constexpr const char* kSaveProject = "Save Project";
inline constexpr const char* kSaveProjectAs = "Save Project As...";
inline constexpr const char* kRevertProject = "Revert to Saved Project";
inline constexpr const char* kImportFromFile = "Import from File...";
inline constexpr const char* kImportFromPhotoLibrary = "Import from Photo Library...";
inline constexpr const char* kImportFromCamera = "Import from Camera...";
inline constexpr const char* kExportMovie = "Export...";
inline constexpr const char* kExportAsJPEG = "Export as JPEG...";
inline constexpr const char* kExportAsPNG = "Export as PNG...";
inline constexpr const char* kExportAsTIFF = "Export as TIFF...";
inline constexpr const char* kShare = "Share...";
inline constexpr const char* kShip = "Ship...";
inline constexpr const char* kPrint = "Print...";
inline constexpr const char* kQuit = "Quit";

// --- Edit ---
inline constexpr const char* kUndo = "Undo";
inline constexpr const char* kRedo = "Redo";
inline constexpr const char* kResetToDefault = "Reset to Default";
inline constexpr const char* kCopy = "Copy";
inline constexpr const char* kPaste = "Paste";
inline constexpr const char* kAddFavorite = "Add to Favorites";
inline constexpr const char* kRemoveFavorite = "Remove from Favorites";
// Opens the settings sheet over the painting (the window's own command).
inline constexpr const char* kSettings = "Settings...";

// --- View ---
inline constexpr const char* kZoomIn = "Zoom In";
inline constexpr const char* kZoomOut = "Zoom Out";
inline constexpr const char* kZoomToFit = "Zoom to Fit";
inline constexpr const char* kActualSize = "Actual Size";
// The three side-bar commands keep these identifiers; their titles say "Show" or "Hide".
inline constexpr const char* kShowStyles = "Show Styles";
inline constexpr const char* kHideStyles = "Hide Styles";
inline constexpr const char* kShowAdjustments = "Show Adjustments";
inline constexpr const char* kHideAdjustments = "Hide Adjustments";
inline constexpr const char* kShowCompare = "Show Compare Toggle";
inline constexpr const char* kHideCompare = "Hide Compare Toggle";

// --- Help ---
inline constexpr const char* kShowHelp = "Dabwork Help";
inline constexpr const char* kSupport = "Support";
// The desktop's About entry, in the Help menu.
inline constexpr const char* kAbout = "About Dabwork";
inline constexpr const char* kAboutGroup = "About";

// --- Toolbar items ---
inline constexpr const char* kStyleItem = "Style";
inline constexpr const char* kImportItem = "Import";
inline constexpr const char* kFlexibleSpace = "FlexibleSpace";
inline constexpr const char* kTitleItem = "Dabwork";
inline constexpr const char* kSignatureItem = "Signature";
inline constexpr const char* kCropItem = "Crop";
inline constexpr const char* kShipItem = "Ship";
inline constexpr const char* kExportItem = "Export";
inline constexpr const char* kAdjustmentsItem = "Adjustments";
inline constexpr const char* kZoomItem = "Zoom";
inline constexpr const char* kDetailItem = "Detail";
inline constexpr const char* kUndoItem = "Undo";
inline constexpr const char* kRedoItem = "Redo";
inline constexpr const char* kDoneItem = "Done";

// --- The toolbar's zoom and detail menus ---
inline constexpr const char* kZoom25 = "25%";
inline constexpr const char* kZoom50 = "50%";
inline constexpr const char* kZoom75 = "75%";
inline constexpr const char* kZoom100 = "100%";
inline constexpr const char* kZoom200 = "200%";
inline constexpr const char* kFinestDetail = "Finest Detail";
inline constexpr const char* kFinerDetail = "Finer Detail";
inline constexpr const char* kFineDetail = "Fine Detail";
inline constexpr const char* kMediumDetail = "Medium Detail";
inline constexpr const char* kCoarseDetail = "Coarse Detail";

// --- The painting's compare button ---
inline constexpr const char* kCompareButton = "Compare";

}  // namespace MenuIdentifiers
