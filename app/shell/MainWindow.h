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
// its edit-type strip heads the selection column, and its undo and redo are the Edit menu's. The
// application controller (PigmoraMacAppController) drives the window through AppWindow. Main thread.

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/AppWindow.h"
#include "app/shell/EditingColumnViewController.h"
#include "app/shell/SelectionColumnViewController.h"
#include "app/shell/ShellScreens.h"
#include "app/shell/WindowSizeRules.h"
#include "platform/toolkit/Window.h"
#include "platform/toolkit/WindowHost.h"

class QAction;
class QCloseEvent;
class QSplitter;
class QStackedWidget;

class MainWindow : public QMainWindow, public AppWindow, public WindowSizeRestrictions {
public:
  static constexpr const char* kTitle = "Dabwork";
  static constexpr int kRightSideBarCount = 3;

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
  const tk::ViewControllerPtr& rightSideBar(ShellScreens::RightSideBar sideBar) const;

  // Whether the two side columns show.
  bool sideColumnsVisible() const override { return m_sideColumnsVisible; }
  void setSideColumnsVisible(bool visible) override;
  // The load-photo view of the editing column (hiding fades it out).
  bool loadPhotoViewShowing() const override;
  void setLoadPhotoViewShowing(bool showing) override;
  // The side bar the right column shows.
  ShellScreens::RightSideBar currentRightSideBar() const { return m_currentRightSideBar; }
  void showRightSideBar(ShellScreens::RightSideBar sideBar);

  // Hands the picture to the editing screen. The first picture fades the load-photo view out and shows
  // both side columns; the title names the picture.
  void setPicture(const tk::ImagePtr& image, const std::string& name);

  // Run by the load-photo view's button and by File > Open Photo.
  void setOpenPhotoHandler(std::function<void()> handler);

  // --- File menu ---
  // The File menu's commands (AppWindow::FileCommand) other than Open Photo and Quit. An entry without a
  // handler is disabled; one with a handler is enabled when the command validator allows it (always
  // without a validator). The entries are validated again whenever the File menu opens and after
  // revalidateMenus().
  void setFileCommandHandler(FileCommand command, std::function<void()> handler);
  // The menu entry of the command (for tests and the menu's validation).
  QAction* fileCommandAction(FileCommand command) const;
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
  // Validates the File menu's entries and the Edit menu's Undo and Redo.
  void revalidateMenus() override;
  void revalidateFileMenu();
  // --- Edit menu: Undo and Redo go through the shared StateController; each is enabled while a picture is
  // loaded and there is a change to undo (redo), and its title names that change ("Undo Style").
  QAction* undoAction() const { return m_undoAction; }
  QAction* redoAction() const { return m_redoAction; }
  // The titles for a change description (empty: the bare command word).
  static QString undoTitle(const std::string& description);
  static QString redoTitle(const std::string& description);
  // Enables and retitles Undo and Redo from the undo stacks; runs after every change of the stacks.
  void revalidateEditMenu();

  // --- WindowSizeRestrictions (points are the window's logical pixels; the limits are kept as given and
  // handed to Qt rounded to whole pixels) ---
  tk::Size minimumSize() const override;
  void setMinimumSize(const tk::Size& size) override;
  tk::Size maximumSize() const override;
  void setMaximumSize(const tk::Size& size) override;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  tk::WindowHost* makeHost(tk::ViewControllerPtr root, bool key);
  void buildMenus();
  void buildEditMenu();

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
  bool m_sideColumnsVisible = false;
  ShellScreens::RightSideBar m_currentRightSideBar = ShellScreens::RightSideBar::Adjustments;
  std::function<void()> m_openPhoto;
  std::array<QAction*, kFileCommandCount> m_fileActions{};
  std::array<std::function<void()>, kFileCommandCount> m_fileHandlers;
  CommandValidator m_commandValidator;
  std::function<bool()> m_closeRequest;
  bool m_closingWithoutAsking = false;
  QAction* m_undoAction = nullptr;
  QAction* m_redoAction = nullptr;
};
