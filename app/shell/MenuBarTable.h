#pragma once

// The window's menu bar as a table, and the one function that lays the window's actions out in a QMenuBar
// by it. Each entry names
// its menu, its group (entries of one group sit together, between separators) or submenu, its stable
// identifier (the action's object name, MenuIdentifiers) and the command it sends (MenuCommand, the command
// table's row of that identifier); an entry without a command is the window's own (Open Photo, the Open
// Recent submenu, Quit, Settings). Keys come from the one
// key table (KeyTable). Titles are translated from the English identifier.
//
// What the bar looks like depends on a few facts that are fixed while it is built (MenuBarShape): a
// picture with a movie gets a single "Export..." and no Ship or Print; the three side-bar commands say
// "Hide" for what shows and "Show" for what does not. The window builds the bar again when one of these
// changes. Main thread.

#include <QKeySequence>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "app/shell/MenuCommand.h"

class QAction;
class QMenuBar;

struct MenuEntry {
  enum class Shown { Always, StillPicture, MoviePicture };

  const char* menu;
  const char* group;
  // The group is a submenu (titled by its identifier) rather than a run of entries between separators.
  bool submenu;
  const char* identifier;
  std::optional<MenuCommand> command;
  Shown shown = Shown::Always;
};

struct MenuBarShape {
  bool pictureHasVideo = false;
  bool stylesShown = false;
  bool adjustmentsShown = false;
  bool compareShown = true;
  bool operator==(const MenuBarShape&) const = default;
};

namespace MenuBarTable {

// Every entry, in the order the bar shows them.
const std::vector<MenuEntry>& entries();
// The entry of the identifier, or null.
const MenuEntry* entry(const char* identifier);
// The entry's key equivalent from the key table; a movie's one "Export..." has the key of the JPEG export,
// whose command it sends.
QKeySequence keysFor(const MenuEntry& entry);
// The title the entry shows in the shape (translated).
QString title(const MenuEntry& entry, const MenuBarShape& shape);
// Translates an English menu text.
QString translate(const char* english);
// The tool tip of a command that nothing in this build carries out ("Share is not available yet."): such a
// command is disabled wherever it appears, and says why.
QString unavailableNote(const char* identifier);

// Takes everything off the bar and builds it for the shape from the window's actions (CommandActions):
// actionFor gives the entry's action (for a submenu entry such as Open Recent, the submenu's own action),
// which the bar titles, gives its key and disables until the window validates it. An entry keeps its action
// from one build to the next, so that whatever else shows the action (the toolbar, the context menu) stays
// in step. Menus and submenus carry their identifiers as object names and show their entries' tool tips
// (unavailableNote). The menus of the build before go.
using ActionFor = std::function<QAction*(const MenuEntry& entry)>;
void build(QMenuBar& bar, const MenuBarShape& shape, const ActionFor& actionFor);

}  // namespace MenuBarTable
