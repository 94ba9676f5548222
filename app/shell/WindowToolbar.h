#pragma once

// The toolbar at the top of the desktop window, built by one function from a table of layouts:
// - basic (no picture): Style, Import, space, the title, space, Signature, Crop, Ship, Export, Adjustments;
// - with zoom items (a picture is shown): Style, Import, Zoom, Detail, Undo, Redo, space, the title, space,
//   Signature, Crop, Ship, Export, Adjustments;
// - Done (the crop side bar or the signature panel is open): Style, Import, space, the title, space, Done.
// Every item is a widget whose object name is its identifier (MenuIdentifiers; the spaces are
// "FlexibleSpace"): buttons and menu buttons are QToolButtons, the title a QLabel. Import, Zoom and Detail
// open menus: the three imports; the zoom levels 25 % to 200 % and Zoom to Fit (disabled and checked while
// the picture is zoomed to fit); the five detail levels, the current one checked. The Zoom item's text is
// the zoom label ("150%"). A menu is built afresh each time it is about to show.
//
// Choosing an item or a menu entry calls the selection handler with the identifier of what was chosen.
// Enabling is asked of the enabling rule, by identifier, whenever the layout changes and on revalidate(),
// for the items and for the entries of their menus (when a menu is built). An item or entry whose command
// nothing carries out (the availability rule) is disabled and its tool tip says so.
// Main thread.

#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QToolButton;

class WindowToolbar : public QToolBar {
public:
  enum class Layout { Basic, WithZoomItems, Done };

  using Selected = std::function<void(const std::string& identifier)>;
  using EnabledRule = std::function<bool(const std::string& identifier)>;

  explicit WindowToolbar(QWidget* parent = nullptr);

  // The identifiers of the layout's items, left to right.
  static const std::vector<const char*>& identifiers(Layout layout);
  // The identifiers of the items shown now, left to right (read from the widgets).
  std::vector<std::string> currentIdentifiers() const;
  // The entries of the Import, Zoom and Detail menus, top to bottom.
  static const std::vector<const char*>& menuEntries(const std::string& item);

  Layout layout() const { return m_layout; }
  // Builds the items of the layout; nothing when it is the current one.
  void setLayout(Layout layout);

  void setSelectedHandler(Selected handler) { m_selected = std::move(handler); }
  void setEnabledRule(EnabledRule rule);
  // Whether anything carries out the command of an item or entry (none: everything is carried out).
  void setAvailabilityRule(EnabledRule rule);
  // Enables every item by the rule again.
  void revalidate();

  // The title in the middle ("Harbour — Edited").
  QString title() const { return m_titleText; }
  void setTitle(const QString& title);
  // The Zoom item's label, a whole percentage.
  int zoomPercent() const { return m_zoomPercent; }
  void setZoomPercent(int percent);
  // What the Zoom and Detail menus check, asked when they are built.
  void setZoomedToFitQuery(std::function<bool()> query) { m_zoomedToFit = std::move(query); }
  // The detail level 0 (coarse) to 4 (finest); other values check Coarse Detail.
  void setDetailLevelQuery(std::function<int()> query) { m_detailLevel = std::move(query); }

  // The widget of the item shown now, or null.
  QWidget* item(const std::string& identifier) const;
  QLabel* titleLabel() const;
  QToolButton* zoomButton() const;

private:
  void build();
  QWidget* makeItem(const char* identifier);
  void fillMenu(QMenu& menu, const std::string& item);
  bool available(const std::string& identifier) const { return !m_available || m_available(identifier); }

  Layout m_layout = Layout::Basic;
  bool m_built = false;
  Selected m_selected;
  EnabledRule m_enabled;
  EnabledRule m_available;
  QString m_titleText;
  int m_zoomPercent = 100;
  std::function<bool()> m_zoomedToFit;
  std::function<int()> m_detailLevel;
};
