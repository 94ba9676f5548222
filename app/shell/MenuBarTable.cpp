#include "app/shell/MenuBarTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstring>

#include "app/shell/KeyTable.h"
#include "app/shell/MenuIdentifiers.h"

namespace MenuBarTable {

namespace {

bool shownFor(const MenuEntry& entry, const MenuBarShape& shape) {
  switch (entry.shown) {
    case MenuEntry::Shown::Always: return true;
    case MenuEntry::Shown::StillPicture: return !shape.pictureHasVideo;
    case MenuEntry::Shown::MoviePicture: return shape.pictureHasVideo;
  }
  return true;
}

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace

QKeySequence keysFor(const MenuEntry& entry) {
  // A movie's one export item stands where the still's JPEG export does, with the same command: its key too.
  if (same(entry.identifier, MenuIdentifiers::kExportMovie)) return KeyTable::keysFor(MenuIdentifiers::kExportAsJPEG);
  return KeyTable::keysFor(entry.identifier);
}

const std::vector<MenuEntry>& entries() {
  using namespace MenuIdentifiers;
  using C = MenuCommand;
  using S = MenuEntry::Shown;
  static const std::vector<MenuEntry> table{
      {kFileMenu, kProjectOpenGroup, false, kNewProject, C::NewProject},
      {kFileMenu, kProjectOpenGroup, false, kOpenProject, C::OpenProject},
      {kFileMenu, kProjectOpenGroup, false, kOpenRecentMenu, std::nullopt},
      {kFileMenu, kProjectOpenGroup, false, kOpenPhoto, std::nullopt},
      {kFileMenu, kProjectGroup, false, kCloseProject, C::CloseProject},
      {kFileMenu, kProjectGroup, false, kSaveProject, C::SaveCurrentProject},
      {kFileMenu, kProjectGroup, false, kSaveProjectAs, C::SaveProjectAs},
      {kFileMenu, kProjectGroup, false, kRevertProject, C::RevertCurrentProject},
      {kFileMenu, kImportMenu, true, kImportFromFile, C::ImportFromFile},
      {kFileMenu, kImportMenu, true, kImportFromPhotoLibrary, C::ImportFromPhotoLibrary},
      {kFileMenu, kImportMenu, true, kImportFromCamera, C::ImportFromCamera},
      {kFileMenu, kExportMenu, false, kExportMovie, C::ExportAsJPEG, S::MoviePicture},
      {kFileMenu, kExportMenu, true, kExportAsJPEG, C::ExportAsJPEG, S::StillPicture},
      {kFileMenu, kExportMenu, true, kExportAsPNG, C::ExportAsPNG, S::StillPicture},
      {kFileMenu, kExportMenu, true, kExportAsTIFF, C::ExportAsTIFF, S::StillPicture},
      {kFileMenu, kShareGroup, false, kShare, C::Share},
      {kFileMenu, kShipGroup, false, kShip, C::ShipImage, S::StillPicture},
      {kFileMenu, kPrintGroup, false, kPrint, C::PrintImage, S::StillPicture},
      {kFileMenu, kQuitGroup, false, kQuit, std::nullopt},
      {kEditMenu, kUndoGroup, false, kUndo, C::EditUndo},
      {kEditMenu, kUndoGroup, false, kRedo, C::EditRedo},
      {kEditMenu, kUndoGroup, false, kResetToDefault, C::EditReset},
      {kEditMenu, kStandardEditGroup, false, kCopy, C::Copy},
      {kEditMenu, kStandardEditGroup, false, kPaste, C::Paste},
      {kEditMenu, kFavoritesGroup, false, kAddFavorite, C::EditAddFavorite},
      {kEditMenu, kFavoritesGroup, false, kRemoveFavorite, C::EditRemoveFavorite},
      {kEditMenu, kSettingsGroup, false, kSettings, std::nullopt},
      {kViewMenu, kZoomGroup, false, kZoomIn, C::ViewZoomIn},
      {kViewMenu, kZoomGroup, false, kZoomOut, C::ViewZoomOut},
      {kViewMenu, kZoomGroup, false, kZoomToFit, C::ViewZoomToFit},
      {kViewMenu, kZoomGroup, false, kActualSize, C::ViewZoomActualSize},
      {kViewMenu, kShowStylesGroup, false, kShowStyles, C::ViewShowHideStyles},
      {kViewMenu, kShowStylesGroup, false, kShowAdjustments, C::ViewShowHideAdjustments},
      {kViewMenu, kShowStylesGroup, false, kShowCompare, C::ViewShowHideCompare},
      {kHelpMenu, kHelpGroup, false, kShowHelp, C::ShowHelp},
      {kHelpMenu, kSupportGroup, false, kSupport, C::ShowSupport},
  };
  return table;
}

const MenuEntry* entry(const char* identifier) {
  for (const MenuEntry& candidate : entries()) {
    if (same(candidate.identifier, identifier)) return &candidate;
  }
  return nullptr;
}

QString translate(const char* english) { return QCoreApplication::translate("Menu", english); }

QString unavailableNote(const char* identifier) {
  QString name = translate(identifier);
  if (name.endsWith(QLatin1String("..."))) name.chop(3);
  return translate("%1 is not available yet.").arg(name);
}

QString title(const MenuEntry& entry, const MenuBarShape& shape) {
  using namespace MenuIdentifiers;
  const char* english = entry.identifier;
  if (same(english, kShowStyles)) english = shape.stylesShown ? kHideStyles : kShowStyles;
  if (same(english, kShowAdjustments)) english = shape.adjustmentsShown ? kHideAdjustments : kShowAdjustments;
  if (same(english, kShowCompare)) english = shape.compareShown ? kHideCompare : kShowCompare;
  // The identifiers write an ellipsis as three dots; the titles show the character.
  QString text = translate(english);
  if (text.endsWith(QLatin1String("..."))) text = text.chopped(3) + QChar(0x2026);
  return text;
}

void build(QMenuBar& bar, const MenuBarShape& shape, const ActionMade& made) {
  bar.clear();
  QMenu* menu = nullptr;
  const char* lastGroup = nullptr;
  QMenu* submenu = nullptr;
  for (const MenuEntry& item : entries()) {
    if (!shownFor(item, shape)) continue;
    if (!menu || menu->objectName() != QLatin1String(item.menu)) {
      menu = bar.addMenu(translate(item.menu));
      menu->setObjectName(QLatin1String(item.menu));
      menu->setToolTipsVisible(true);
      lastGroup = nullptr;
      submenu = nullptr;
    }
    if (!lastGroup || !same(lastGroup, item.group)) {
      // A new group: a separator after the group before it; a submenu group gets its menu.
      if (lastGroup) menu->addSeparator();
      lastGroup = item.group;
      submenu = nullptr;
      if (item.submenu) {
        submenu = menu->addMenu(translate(item.group));
        submenu->setObjectName(QLatin1String(item.group));
        submenu->setToolTipsVisible(true);
        submenu->menuAction()->setObjectName(QLatin1String(item.group));
      }
    }
    QMenu* target = item.submenu && submenu ? submenu : menu;
    QAction* action = nullptr;
    if (same(item.identifier, MenuIdentifiers::kOpenRecentMenu)) {
      QMenu* recent = target->addMenu(title(item, shape));
      recent->setObjectName(QLatin1String(item.identifier));
      action = recent->menuAction();
    } else {
      action = target->addAction(title(item, shape));
      const QKeySequence keys = keysFor(item);
      if (!keys.isEmpty()) action->setShortcut(keys);
      if (same(item.identifier, MenuIdentifiers::kActualSize)) action->setCheckable(true);
      if (same(item.identifier, MenuIdentifiers::kQuit)) action->setMenuRole(QAction::QuitRole);
    }
    action->setObjectName(QLatin1String(item.identifier));
    action->setEnabled(false);
    if (made) made(action, item);
  }
}

}  // namespace MenuBarTable
