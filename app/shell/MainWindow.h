#pragma once

// The desktop window: real Qt chrome around toolkit screens. A horizontal QSplitter holds three columns:
// - the selection column (SelectionColumnViewController, kSelectionColumnWidth wide): the edit-type
//   strip over the style, colour or canvas list;
// - the middle column (EditingColumnViewController): the editing screen, under the load-photo view
//   until the first picture;
// - the right column (kRightColumnWidth wide): a stack of the adjustment, crop and signature side bars,
//   one showing at a time.
// Each column's toolkit screens are shown by a tk::WindowHost. The two side columns have fixed widths
// and start hidden; the first picture shows both. The window's size limits are those the start-up sets
// (WindowSizeRestrictions). The editing screen takes the window's layout (EditingScreen::useWindowLayout):
// its edit-type strip heads the selection column, and its undo and redo are the Edit menu's. Above the
// columns: the menu bar (MenuBarTable) and the toolbar (WindowToolbar), which show the window's one action
// per command (CommandActions), as does the context menu over the painting; over the painting, top right,
// the compare button. An application-wide filter takes the window's own keys (KeyTable's plain keys) before
// any widget of the window, so that a slider or a list does not keep the arrows; typing into a text field
// is left alone. A preview over the editing column (or Space for its previewable item) comes first: Space,
// Escape and Return are its own then (ViewControllerPreviewing), not the movie's or the sheet's. When a dialog, an alert or a menu closes and leaves no widget with the keyboard, the window
// takes it back for the painting. The application controller (PigmoraMacAppController) drives the window through AppWindow.
// Main thread.

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/shell/AppWindow.h"
#include "app/shell/EditingColumnViewController.h"
#include "app/shell/MenuBarTable.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/RecentDocuments.h"
#include "app/shell/SelectionColumnViewController.h"
#include "app/shell/SettingsSheetPresenter.h"
#include "app/shell/ShellScreens.h"
#include "app/shell/WindowSizeRules.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

class CommandActions;
class CompareActivityIndicator;
class PigmoraHorizontalActivityView;
class QAction;
class QCloseEvent;
class QKeyEvent;
class QMenu;
class QToolButton;
class WindowToolbar;
class QSplitter;
class QStackedWidget;

class MainWindow : public QMainWindow, public AppWindow, public WindowSizeRestrictions {
public:
  static constexpr const char* kTitle = "Dabwork";
  // The name of what the window shows (a project's or a picture's; empty: none), which titles the window
  // ("NAME — Dabwork") and names what leaves it (the print job).
  void setDocumentName(const std::string& name);
  const std::string& documentName() const { return m_documentName; }
  static constexpr int kRightSideBarCount = 3;
  // The compare button's size and its distance from the editing column's top right corner.
  static constexpr int kCompareButtonWidth = 72;
  static constexpr int kCompareButtonHeight = 35;
  static constexpr int kCompareButtonMargin = 12;

  explicit MainWindow(std::shared_ptr<ShellScreens> screens, QWidget* parent = nullptr);
  ~MainWindow() override;

  static double selectionColumnWidth();
  static double rightColumnWidth();

  // --- Columns ---
  QSplitter* splitter() const { return m_splitter; }
  tk::WindowHost* selectionHost() const { return m_selectionHost; }
  tk::WindowHost* editingHost() const { return m_editingHost; }
  QStackedWidget* rightColumn() const { return m_rightColumn; }
  tk::WindowHost* rightHost(ShellScreens::RightSideBar sideBar) const;

  SelectionColumnViewController& selectionColumn() const { return *m_selectionColumn; }
  EditingColumnViewController& editingColumn() const { return *m_editingColumn; }
  EditingScreen& editingScreen() const override { return *m_editingScreen; }
  // The editing column presents the window's sheets.
  tk::ViewController* sheetPresenter() const override { return m_editingColumn.get(); }
  const tk::ViewControllerPtr& rightSideBar(ShellScreens::RightSideBar sideBar) const;

  // Whether a side column shows; setting shows or hides both.
  bool sideColumnsVisible() const override { return m_selectionVisible || m_rightVisible; }
  void setSideColumnsVisible(bool visible) override;
  // The load-photo view of the editing column (hiding fades it out).
  bool loadPhotoViewShowing() const override;
  void setLoadPhotoViewShowing(bool showing) override;
  void hideLoadPhotoViewAtOnce() override;
  // The side bar the right column shows.
  ShellScreens::RightSideBar currentRightSideBar() const override { return m_currentRightSideBar; }
  void showRightSideBar(ShellScreens::RightSideBar sideBar) override;

  // A new picture (opened or pasted): handed to the picture taker when one is set (the project commands,
  // for which a new picture starts a new document), else shown at once.
  void setPicture(const tk::ImagePtr& image, const std::string& name);
  void setPictureTaker(std::function<void(const tk::ImagePtr&, const std::string&)> taker) {
    m_pictureTaker = std::move(taker);
  }
  // Hands the picture to the editing screen. The first picture fades the load-photo view out and shows
  // both side columns; the title names the picture. done runs once the screen has the picture.
  void showPicture(const tk::ImagePtr& image, const std::string& name, std::function<void()> done = {});

  // Run by the load-photo view's button and by File > Open Photo.
  void setOpenPhotoHandler(std::function<void()> handler);
  // Asks for a photo as File > Open Photo does (nothing without its handler).
  void openPhoto();

  // --- Commands: one action each, named by its identifier, shown by the menu bar, the toolbar and the
  // context menu alike; choosing it anywhere runs the command once ---
  CommandActions& commandActions() const { return *m_actions; }

  // --- Menu bar (MenuBarTable: one table, laid out by one function; actions carry their identifiers) ---
  // The File menu's project, export and paste commands (AppWindow::FileCommand) run their handlers. An
  // entry without a handler is disabled; one with a handler is enabled when the command validator allows
  // it (always without a validator). Every other command goes to the menu performer and is enabled by the
  // menu validator (disabled without one); Open Photo, Open Recent and Quit are the window's own. Every
  // entry is validated again whenever a menu opens and on revalidateMenus().
  void setFileCommandHandler(FileCommand command, std::function<void()> handler);
  // The menu entry of the command (for tests and the menu's validation).
  QAction* fileCommandAction(FileCommand command) const;
  // The action of the identifier (MenuIdentifiers) in the menu bar as built now, or null.
  QAction* menuAction(const std::string& identifier) const;
  // The top-level menu of the identifier ("File", "Edit", "View", "Help"), or null.
  QMenu* menu(const std::string& identifier) const;
  const MenuBarShape& menuShape() const { return m_menuShape; }
  void setMenuHandlers(MenuValidator validator, MenuPerformer performer) override;
  // A command that nothing carries out is disabled in the menu bar and the context menu, its tool tip
  // saying so (MenuBarTable::unavailableNote); the File commands, Open Photo and Open Recent are available
  // with their handlers whatever the rule says.
  void setAvailabilityRule(AvailabilityRule rule) override;
  // Whether anything carries out the command of the identifier.
  bool commandAvailable(const std::string& identifier) const;
  // A picture with or without a movie changes the entries: the bar is built again (each entry keeps its
  // action). The side-bar commands' titles change in place.
  void rebuildMenus(const MenuBarShape& shape) override;
  // Asked when the window is about to close (the close button, Quit): true closes now; false keeps the
  // window, and the handler calls closeWithoutAsking() later when the window may go.
  void setCloseRequestHandler(std::function<bool()> handler) override;
  // The window's place and size, kept in the settings file (group "Window") when it closes and put back
  // at the next start; false when none was kept or it cannot be used.
  static constexpr const char* kGeometryKey = "Window/geometry";
  void saveGeometryForNextStart();
  bool restoreSavedGeometry();
  void closeWithoutAsking() override;
  bool windowHidden() const override { return !isVisible(); }
  void setCommandValidator(CommandValidator validator) override;
  // Sets the state of every command again: the menu bar's (whether shown now or not, so that the toolbar
  // and the context menu showing them are right too) and the toolbar's own.
  void revalidateMenus() override;
  void revalidateFileMenu() { revalidateMenus(); }
  // --- Edit menu: Undo and Redo go through the shared StateController (or the menu performer); each is
  // enabled while a picture is loaded and there is a change to undo (redo), and its title names that
  // change ("Undo Style"), in the order the language of the translation in use puts them.
  QAction* undoAction() const { return menuAction(MenuIdentifiers::kUndo); }
  QAction* redoAction() const { return menuAction(MenuIdentifiers::kRedo); }
  // The titles for a change description (empty: the bare command word).
  static QString undoTitle(const std::string& description);
  static QString redoTitle(const std::string& description);
  // The language of the menus' translation ("en" without one).
  static std::string languageCode();
  // Enables and retitles Undo and Redo from the undo stacks; runs after every change of the stacks.
  void revalidateEditMenu();

  // --- Edit > Settings...: the settings sheet over the editing column ---
  void showSettingsSheet();
  SettingsSheetPresenter& settingsSheet() { return m_settingsSheet; }

  // --- File > Open Recent ---
  RecentDocuments& recentDocuments() { return m_recentDocuments; }
  // Opens a recent document chosen from the menu; a document that is gone leaves the list.
  void setRecentDocumentOpener(std::function<void(const QString& path)> opener) { m_openRecent = std::move(opener); }

  // --- Toolbar, keys, context menu, compare button ---
  WindowToolbar* toolbar() const override { return m_toolbar; }
  void setKeyHandler(KeyHandler handler) override { m_keyHandler = std::move(handler); }
  void setContextMenuHandlers(ContextMenuRule rule, std::function<void(const std::string&)> chosen) override;
  // The context menu for a point of the editing column (points), as it would open there, holding the
  // commands' actions (validated now); null for none. The zoom levels are the toolbar's commands: chosen
  // here they go to the toolbar's selection handler (to the context menu's when the toolbar has none).
  std::unique_ptr<QMenu> makeContextMenu(const tk::Point& point);
  void setTitleChangedHandler(std::function<void()> handler) override { m_titleChanged = std::move(handler); }
  QToolButton* compareButton() const { return m_compareButton; }
  // Whether the compare button is asked for; it is on screen only while there is a picture to compare
  // with, never over the load-photo view nor while the crop screen (with its side bar) is in front.
  bool compareButtonShowing() const override;
  // A screen shown over the editing column (the photo library, the camera) covers the painting: the
  // compare button, which floats above the column, hides meanwhile. One call with true and one with
  // false per screen shown.
  void setEditingCovered(bool covered);
  void setCompareButtonShowing(bool showing) override;
  static constexpr const char* kCompareToolTip = "Press and hold to see the photo without the paint (or hold O)";
  void setCompareHandler(std::function<void(bool pressed)> handler) override { m_compareHandler = std::move(handler); }
  // The render-activity indicator in the compare button (CompareActivityIndicator), made with the button's
  // first showing. While it shows, the button's title gives way to it and clicks pass the button by.
  CompareActivityIndicator* compareActivityIndicator() const { return m_compareActivity; }
  PigmoraHorizontalActivityView* compareActivityView() const override;
  bool compareActivityShowing() const override { return m_compareActivityShowing; }
  void setCompareActivityShowing(bool showing) override;
  // The tint of the compare button's face and indicator: "555356" in light mode, "9c9a9e" in dark mode.
  static tk::Color compareTintColor();

  // --- Columns one by one ---
  bool selectionColumnVisible() const override { return m_selectionVisible; }
  void setSelectionColumnVisible(bool visible) override;
  bool rightColumnVisible() const override { return m_rightVisible; }
  void setRightColumnVisible(bool visible) override;
  SelectionListStepping* currentSelectionList() const override;

  // --- WindowSizeRestrictions (points are the window's logical pixels; the limits are kept as given and
  // handed to Qt rounded to whole pixels) ---
  tk::Size minimumSize() const override;
  void setMinimumSize(const tk::Size& size) override;
  tk::Size maximumSize() const override;
  void setMaximumSize(const tk::Size& size) override;

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  class EventFilter;
  friend class EventFilter;

  tk::WindowHost* makeHost(tk::ViewControllerPtr root, bool key);
  void buildMenuBar();
  // Runs the command of an action chosen in any menu or on the toolbar.
  void commandChosen(const std::string& identifier);
  void menuEntryChosen(const MenuEntry& entry);
  void fillRecentMenu(QMenu& menu);
  bool filterKey(QWidget* receiver, QKeyEvent& event);
  // After a dialog, an alert or a menu closed: when no widget that shows has the keyboard any more, the
  // window becomes active again and the painting (the editing column) takes the keys, so that the
  // window's shortcuts and keys work without a click first.
  void takeFocusBack();
  void placeCompareButton();
  // Puts the compare button on screen or takes it off, as asked and as the picture allows.
  void updateCompareButton();
  static std::optional<FileCommand> fileCommandFor(const std::string& identifier);

  std::shared_ptr<ShellScreens> m_screens;
  EditingScreenPtr m_editingScreen;
  std::shared_ptr<SelectionColumnViewController> m_selectionColumn;
  std::shared_ptr<EditingColumnViewController> m_editingColumn;
  std::array<tk::ViewControllerPtr, kRightSideBarCount> m_rightSideBars;
  std::array<tk::WindowHost*, kRightSideBarCount> m_rightHosts{};

  QSplitter* m_splitter = nullptr;
  tk::WindowHost* m_selectionHost = nullptr;
  tk::WindowHost* m_editingHost = nullptr;
  QStackedWidget* m_rightColumn = nullptr;

  tk::Size m_minimumSize;
  tk::Size m_maximumSize{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  bool m_selectionVisible = false;
  bool m_rightVisible = false;
  ShellScreens::RightSideBar m_currentRightSideBar = ShellScreens::RightSideBar::Adjustments;
  std::function<void()> m_openPhoto;
  std::function<void(const tk::ImagePtr&, const std::string&)> m_pictureTaker;
  std::array<std::function<void()>, kFileCommandCount> m_fileHandlers;
  std::string m_documentName;
  CommandValidator m_commandValidator;
  std::function<bool()> m_closeRequest;
  bool m_closingWithoutAsking = false;

  CommandActions* m_actions = nullptr;
  MenuBarShape m_menuShape;
  // The actions of the entries the menu bar shows now.
  std::map<std::string, QAction*> m_menuActions;
  // File > Open Recent, kept from one build of the bar to the next.
  QMenu* m_recentMenu = nullptr;
  MenuValidator m_menuValidator;
  MenuPerformer m_menuPerformer;
  AvailabilityRule m_availability;
  RecentDocuments m_recentDocuments;
  std::function<void(const QString&)> m_openRecent;
  SettingsSheetPresenter m_settingsSheet;

  WindowToolbar* m_toolbar = nullptr;
  EventFilter* m_eventFilter = nullptr;
  KeyHandler m_keyHandler;
  std::set<std::string> m_heldKeys;
  ContextMenuRule m_contextMenuRule;
  std::function<void(const std::string&)> m_contextMenuChosen;
  std::function<void()> m_titleChanged;
  QToolButton* m_compareButton = nullptr;
  CompareActivityIndicator* m_compareActivity = nullptr;
  bool m_compareActivityShowing = false;
  int m_screensOverEditing = 0;
  bool m_compareShowing = false;
  std::function<void(bool)> m_compareHandler;
};
