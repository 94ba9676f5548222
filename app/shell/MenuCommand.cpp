#include "app/shell/MenuCommand.h"

#include <cstring>

#include "app/shell/MenuIdentifiers.h"

namespace CommandTable {

namespace {

using namespace MenuIdentifiers;
using C = MenuCommand;
using F = FileCommand;

constexpr std::array<CommandRow, kMenuCommandCount> kRows{{
    {C::Paste, "importFromClipboard", kPaste, F::Paste},
    {C::Copy, "exportToClipboard", kCopy, std::nullopt},
    {C::ImportFromFile, "importFromFile", kImportFromFile, std::nullopt},
    {C::ImportFromPhotoLibrary, "importFromPhotoLibrary", kImportFromPhotoLibrary, std::nullopt},
    {C::ImportFromCamera, "importFromCamera", kImportFromCamera, std::nullopt},
    {C::ExportAsJPEG, "exportAsJPEG", kExportAsJPEG, F::ExportJPEG},
    {C::ExportAsPNG, "exportAsPNG", kExportAsPNG, F::ExportPNG},
    {C::ExportAsTIFF, "exportAsTIFF", kExportAsTIFF, F::ExportTIFF},
    {C::Share, "share", kShare, std::nullopt},
    {C::PrintImage, "printImage", kPrint, std::nullopt},
    {C::ShipImage, "shipImage", kShip, std::nullopt},
    {C::NewProject, "newProject", kNewProject, F::NewProject},
    {C::OpenProject, "openProject", kOpenProject, F::OpenProject},
    {C::SaveProjectAs, "saveProjectAs", kSaveProjectAs, F::SaveProjectAs},
    {C::CloseProject, "closeProject", kCloseProject, F::CloseProject},
    {C::SaveCurrentProject, "saveCurrentProject", kSaveProject, F::SaveProject},
    {C::RevertCurrentProject, "revertCurrentProject", kRevertProject, F::RevertProject},
    {C::ViewZoomIn, "viewZoomIn", kZoomIn, std::nullopt},
    {C::ViewZoomOut, "viewZoomOut", kZoomOut, std::nullopt},
    {C::ViewZoomToFit, "viewZoomToFit", kZoomToFit, std::nullopt},
    {C::ViewZoomActualSize, "viewZoomActualSize", kActualSize, std::nullopt},
    {C::ViewShowHideStyles, "viewShowHideStyles", kShowStyles, std::nullopt},
    {C::ViewShowHideAdjustments, "viewShowHideAdjustments", kShowAdjustments, std::nullopt},
    {C::ViewShowHideCompare, "viewShowHideCompare", kShowCompare, std::nullopt},
    {C::EditUndo, "editUndo", kUndo, std::nullopt},
    {C::EditRedo, "editRedo", kRedo, std::nullopt},
    {C::EditReset, "editReset", kResetToDefault, std::nullopt},
    {C::EditAddFavorite, "editAddFavorite", kAddFavorite, std::nullopt},
    {C::EditRemoveFavorite, "editRemoveFavorite", kRemoveFavorite, std::nullopt},
    // Edit > Settings... is the window's own; help and the other platforms have no entry of their own.
    {C::OpenSettings, "openSettings", nullptr, std::nullopt},
    {C::OpenHelp, "openHelp", nullptr, std::nullopt},
    {C::ShowHelp, "showHelp", kShowHelp, std::nullopt},
    {C::ShowSupport, "showSupport", kSupport, std::nullopt},
    {C::ShowCrossPlatform, "showCrossPlatform", nullptr, std::nullopt},
    {C::NewWindow, "newWindow", kNewWindow, std::nullopt},
    {C::ShowAbout, "showAbout", kAbout, std::nullopt},
}};

constexpr bool inCommandOrder() {
  for (std::size_t index = 0; index < kRows.size(); ++index) {
    if (static_cast<std::size_t>(kRows[index].command) != index) return false;
  }
  return true;
}
static_assert(inCommandOrder(), "the rows follow MenuCommand");

}  // namespace

const std::array<CommandRow, kMenuCommandCount>& rows() { return kRows; }

const CommandRow* row(MenuCommand command) {
  const auto index = static_cast<std::size_t>(command);
  return index < kMenuCommandCount ? &rows()[index] : nullptr;
}

const CommandRow* row(FileCommand command) {
  for (const CommandRow& candidate : rows()) {
    if (candidate.fileCommand == command) return &candidate;
  }
  return nullptr;
}

std::optional<MenuCommand> commandFor(const char* identifier) {
  for (const CommandRow& candidate : rows()) {
    if (candidate.identifier && std::strcmp(candidate.identifier, identifier) == 0) return candidate.command;
  }
  return std::nullopt;
}

}  // namespace CommandTable

const char* menuCommandName(MenuCommand command) {
  const CommandRow* found = CommandTable::row(command);
  return found ? found->operation : "unknown";
}
