#pragma once

// The toolbar at the top of the desktop window, built by one function from a table of layouts:
// - basic (no picture): Style, Import, space, the title, space, Signature, Crop, Ship, Export, Adjustments;
// - with zoom items (a picture is shown): Style, Import, Zoom, Detail, Undo, Redo, space, the title, space,
//   Signature, Crop, Ship, Export, Adjustments;
// - Done (the crop side bar or the signature panel is open): Style, Import, space, the title, space, Done.
// Every item is a widget whose object name is its identifier (MenuIdentifiers; the spaces are
// "FlexibleSpace"): buttons and menu buttons are QToolButtons, the title a QLabel. Import, Zoom and Detail
// open menus: the three imports; the zoom levels 25 % to 200 % and Zoom to Fit (disabled and checked while
// the picture is there already); the five detail levels, the current one checked. The Zoom item's text is
// the zoom label ("150%").
//
// Each button and menu entry shows the window's action of its command (CommandActions), the very action the
// menu bar and the context menu show: Undo and Redo are Edit > Undo and Redo, Ship is File > Ship..., the
// Import menu holds File > Import's entries and the Zoom menu View > Zoom to Fit. The window's validation
// sets the state of those (and a menu asks for it as it is about to show). The other items and entries are
// the toolbar's own commands: choosing one calls the selection handler with its identifier; revalidate()
// enables each by the enabling rule, by identifier, and an item or entry whose command nothing carries out
// (the availability rule) is disabled and its tool tip says so. Main thread.

#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

class CommandActions;
class QAction;
class QLabel;
class QToolButton;

class WindowToolbar : public QToolBar {
public:
  enum class Layout { Basic, WithZoomItems, Done };

  using Selected = std::function<void(const std::string& identifier)>;
  using EnabledRule = std::function<bool(const std::string& identifier)>;

  // Shows the actions, which must outlive the toolbar.
  explicit WindowToolbar(CommandActions& actions, QWidget* parent = nullptr);

  // The identifiers of the layout's items, left to right.
  static const std::vector<const char*>& identifiers(Layout layout);
  // The identifiers of the items shown now, left to right (read from the widgets).
  std::vector<std::string> currentIdentifiers() const;
  // The entries of the Import, Zoom and Detail menus, top to bottom.
  static const std::vector<const char*>& menuEntries(const std::string& item);
  // The command an item or menu entry shows: the menu bar's where the menu bar has the command (the Ship
  // item shows File > Ship...), else the toolbar's own, of the same identifier.
  static std::string commandFor(const std::string& identifier);
  // The menu bar's entry whose command an item or entry sends, if any: the Ship item sends File > Ship...'s
  // (it shows that very action), the Export item File > Share's (from a button of its own), Undo, Redo, the
  // imports and Zoom to Fit the entries of their own identifiers.
  static const char* menuEntrySent(const std::string& identifier);
  // Whether the item or entry shows a command of the menu bar rather than one of the toolbar's own.
  static bool showsMenuBarCommand(const std::string& identifier);
  // The action an item or menu entry shows.
  QAction* action(const std::string& identifier) const;

  Layout layout() const { return m_layout; }
  // Builds the items of the layout; nothing when it is the current one.
  void setLayout(Layout layout);

  void setSelectedHandler(Selected handler) { m_selected = std::move(handler); }
  // Hands one of the toolbar's own commands, chosen wherever it shows, to the selection handler; false
  // without one.
  bool select(const std::string& identifier) const;
  void setEnabledRule(EnabledRule rule);
  // Whether anything carries out the command of an item or entry (none: everything is carried out).
  void setAvailabilityRule(EnabledRule rule);
  // Sets the state of the toolbar's own commands by the rules again.
  void revalidate();

  // The title in the middle ("Harbour — Edited").
  QString title() const { return m_titleText; }
  void setTitle(const QString& title);
  // The Zoom item's label, a whole percentage.
  int zoomPercent() const { return m_zoomPercent; }
  void setZoomPercent(int percent);
  // What the Detail menu checks, asked on revalidate(): the detail level 0 (coarse) to 4 (finest); other
  // values check Coarse Detail.
  void setDetailLevelQuery(std::function<int()> query) { m_detailLevel = std::move(query); }

  // The widget of the item shown now, or null.
  QWidget* item(const std::string& identifier) const;
  QLabel* titleLabel() const;
  QToolButton* zoomButton() const;

private:
  void build();
  QWidget* makeItem(const char* identifier);
  // Gives the items' actions their glyphs (and the detail levels' their pictures) in the palette's colours.
  void paintGlyphs();
  bool available(const std::string& identifier) const { return !m_available || m_available(identifier); }
  // The toolbar's own commands: its items and menu entries that show no command of the menu bar.
  static const std::vector<std::string>& ownCommands();

  CommandActions& m_actions;
  Layout m_layout = Layout::Basic;
  bool m_built = false;
  Selected m_selected;
  EnabledRule m_enabled;
  EnabledRule m_available;
  QString m_titleText;
  int m_zoomPercent = 100;
  std::function<int()> m_detailLevel;
};
