#include "app/shell/MenuBarTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstring>

#include "app/shell/KeyTable.h"
#include "app/shell/MenuCommand.h"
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
  using S = MenuEntry::Shown;
  // The command an entry sends is the command table's for its identifier (or for the entry it stands in
  // for); entries the table does not name are the window's own.
  auto item = [](const char* menu, const char* group, bool submenu, const char* identifier, S shown = S::Always,
                  const char* sends = nullptr) {
    return MenuEntry{menu, group, submenu, identifier, CommandTable::commandFor(sends ? sends : identifier), shown};
  };
  static const std::vector<MenuEntry> table{
      item(kFileMenu, kNewWindowGroup, false, kNewWindow),
      item(kFileMenu, kProjectOpenGroup, false, kNewProject),
      item(kFileMenu, kProjectOpenGroup, false, kOpenProject),
      item(kFileMenu, kProjectOpenGroup, false, kOpenRecentMenu),
      item(kFileMenu, kProjectOpenGroup, false, kOpenPhoto),
      item(kFileMenu, kProjectGroup, false, kCloseProject),
      item(kFileMenu, kProjectGroup, false, kSaveProject),
      item(kFileMenu, kProjectGroup, false, kSaveProjectAs),
      item(kFileMenu, kProjectGroup, false, kRevertProject),
      item(kFileMenu, kImportMenu, true, kImportFromFile),
      item(kFileMenu, kImportMenu, true, kImportFromPhotoLibrary),
      item(kFileMenu, kImportMenu, true, kImportFromCamera),
      item(kFileMenu, kExportMenu, false, kExportMovie, S::MoviePicture, kExportAsJPEG),
      item(kFileMenu, kExportMenu, true, kExportAsJPEG, S::StillPicture),
      item(kFileMenu, kExportMenu, true, kExportAsPNG, S::StillPicture),
      item(kFileMenu, kExportMenu, true, kExportAsTIFF, S::StillPicture),
      item(kFileMenu, kShareGroup, false, kShare),
      item(kFileMenu, kShipGroup, false, kShip, S::StillPicture),
      item(kFileMenu, kPrintGroup, false, kPrint, S::StillPicture),
      item(kFileMenu, kQuitGroup, false, kQuit),
      item(kEditMenu, kUndoGroup, false, kUndo),
      item(kEditMenu, kUndoGroup, false, kRedo),
      item(kEditMenu, kUndoGroup, false, kResetToDefault),
      item(kEditMenu, kStandardEditGroup, false, kCopy),
      item(kEditMenu, kStandardEditGroup, false, kPaste),
      item(kEditMenu, kFavoritesGroup, false, kAddFavorite),
      item(kEditMenu, kFavoritesGroup, false, kRemoveFavorite),
      item(kEditMenu, kSettingsGroup, false, kSettings),
      item(kViewMenu, kZoomGroup, false, kZoomIn),
      item(kViewMenu, kZoomGroup, false, kZoomOut),
      item(kViewMenu, kZoomGroup, false, kZoomToFit),
      item(kViewMenu, kZoomGroup, false, kActualSize),
      item(kViewMenu, kShowStylesGroup, false, kShowStyles),
      item(kViewMenu, kShowStylesGroup, false, kShowAdjustments),
      item(kViewMenu, kShowStylesGroup, false, kShowCompare),
      item(kHelpMenu, kHelpGroup, false, kShowHelp),
      item(kHelpMenu, kSupportGroup, false, kSupport),
      item(kHelpMenu, kAboutGroup, false, kAbout),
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

namespace {

bool checkable(const MenuEntry& entry) {
  // The two commands that take the picture to a zoom of their own carry a check mark (while the picture is
  // there already, MainWindow::revalidateMenus).
  return same(entry.identifier, MenuIdentifiers::kActualSize) || same(entry.identifier, MenuIdentifiers::kZoomToFit);
}

void takeMenusOff(QMenuBar& bar) {
  std::vector<QMenu*> menus;
  for (QAction* top : bar.actions()) {
    if (QMenu* menu = top->menu()) menus.push_back(menu);
  }
  bar.clear();
  for (QMenu* menu : menus) {
    // The entries' actions outlive the menus: they leave them now (so that no key of theirs counts twice),
    // and the menus go once whatever is being chosen from them has finished.
    for (QMenu* submenu : menu->findChildren<QMenu*>()) submenu->clear();
    menu->clear();
    menu->deleteLater();
  }
}

}  // namespace

void build(QMenuBar& bar, const MenuBarShape& shape, const ActionFor& actionFor) {
  takeMenusOff(bar);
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
    QAction* action = actionFor ? actionFor(item) : nullptr;
    if (!action) continue;
    QMenu* target = item.submenu && submenu ? submenu : menu;
    target->addAction(action);
    action->setText(title(item, shape));
    if (!action->menu()) {
      action->setShortcut(keysFor(item));
      action->setCheckable(checkable(item));
      if (same(item.identifier, MenuIdentifiers::kQuit)) action->setMenuRole(QAction::QuitRole);
    }
    action->setEnabled(false);
  }
}

}  // namespace MenuBarTable
