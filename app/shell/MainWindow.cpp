#include "app/shell/MainWindow.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QCloseEvent>
#include <QDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

#include "app/controls/MacAppAppearance.h"
#include "app/controls/SheetLayout.h"
#include "app/shell/CommandActions.h"
#include "app/shell/CompareActivityIndicator.h"
#include "app/shell/CommandRules.h"
#include "app/shell/KeyTable.h"
#include "app/shell/SelectionListStepping.h"
#include "app/shell/WindowDragDrop.h"
#include "app/shell/WindowToolbar.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

using QV::Foundation::CLog;

namespace {

// A toolkit window whose unhandled key presses (those that reached the end of the responder chain)
// become the application's keyboard notification, one per delivery, carrying the first press.
class KeyNotifyingWindow : public tk::Window {
public:
  void pressesBegan(const tk::PressSet& presses, const tk::Event&) override { post(presses); }
  void pressesEnded(const tk::PressSet& presses, const tk::Event&) override { post(presses); }
  void pressesCancelled(const tk::PressSet& presses, const tk::Event&) override { post(presses); }

private:
  static void post(const tk::PressSet& presses) {
    if (presses.empty()) return;
    const tk::PressPtr& first = presses.front();
    tk::NotificationCenter::defaultCenter().post(PigmoraAppDelegate::kKeyboardNotification, first.get(),
                                                 {{PigmoraAppDelegate::kPressKey, first}});
  }
};

bool isTextInput(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
         qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// Whether the widget shows a toolkit window whose first responder edits text and takes the key as typing
// or editing (a text view that is being typed in).
bool toolkitTextTakes(const QWidget* widget, const QKeyEvent& event) {
  const auto* host = dynamic_cast<const tk::WindowHost*>(widget);
  if (!host) return false;
  const tk::Responder* responder = host->window().firstResponder();
  return responder && responder->acceptsTextInput() &&
         responder->takesKeyBeforeCommands(tk::WindowHost::keyFromQt(event.key(), event.modifiers(), event.text()));
}

int toPixels(double points) {
  return static_cast<int>(std::clamp(std::round(points), 0.0, static_cast<double>(QWIDGETSIZE_MAX)));
}

}  // namespace

// Sees every key of the application (so that no slider or list swallows the window's own keys first) and
// the editing column's resizes (the compare button keeps its corner).
class MainWindow::EventFilter : public QObject {
public:
  explicit EventFilter(MainWindow& window) : QObject(&window), m_window(window) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize && watched == m_window.m_editingHost) {
      m_window.placeCompareButton();
      return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (type == QEvent::Hide && widget && widget->isWindow() && widget != &m_window && closesOverWindow(*widget)) {
      // Once what closed has gone (and the answer it gave has had its turn), the keys come back here.
      QPointer<MainWindow> window(&m_window);
      tk::MainQueue::async([window] {
        if (window) window->takeFocusBack();
      });
      return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    if (!widget) return false;
    return m_window.filterKey(widget, *static_cast<QKeyEvent*>(event));
  }

private:
  // A dialog, an alert or a menu: what takes the keys while it shows and leaves nobody holding them when it
  // closes. Tool tips and the like never had them.
  static bool closesOverWindow(const QWidget& widget) {
    return qobject_cast<const QDialog*>(&widget) != nullptr || widget.windowType() == Qt::Popup;
  }

  MainWindow& m_window;
};

MainWindow::MainWindow(std::shared_ptr<ShellScreens> screens, QWidget* parent)
    : QMainWindow(parent),
      m_screens(std::move(screens)),
      m_recentDocuments(PigmoraAppSettings::sharedInstance().filePath()) {
  if (!m_screens) {
    CLog::Line("MainWindow: no screens given; the stand-ins are shown");
    m_screens = ShellScreens::makeDefault();
  }
  setWindowTitle(kTitle);
  m_editingScreen = m_screens->makeEditingScreen();
  if (!m_editingScreen) {
    CLog::Line("MainWindow: the screens made no editing screen; the stand-in is shown");
    m_editingScreen = ShellScreens::makeDefault()->makeEditingScreen();
  }

  // The screen hands its tablet parts to the window before the window asks for its strip.
  m_editingScreen->useWindowLayout();

  // The selection column: the strip over the current list, which follows the edit type.
  m_selectionColumn = SelectionColumnViewController::make();
  m_selectionColumn->setEditTypeStrip(m_editingScreen->editTypeStrip());
  for (EditType type : {EditType::Brush, EditType::Color, EditType::Canvas}) {
    m_selectionColumn->setSelectionSideBar(type,
                                           m_screens->makeSelectionSideBar(type, AppConstants::titleForEditType(type)));
  }
  m_selectionColumn->setCurrentEditType(m_editingScreen->editType());
  // Types without a list (signature, adjust) leave the strip alone in the column.
  m_editingScreen->setEditTypeChangedHandler([this](EditType editType) { m_selectionColumn->setCurrentEditType(editType); });

  std::weak_ptr<ShellScreens> shellScreens = m_screens;
  m_editingColumn = EditingColumnViewController::make(
      m_editingScreen, [shellScreens](const MacLoadPhotoViewControllerPtr& prompt) -> tk::ViewControllerPtr {
        const std::shared_ptr<ShellScreens> shell = shellScreens.lock();
        return shell ? shell->makeHomeScreen(prompt) : nullptr;
      });
  m_editingColumn->setOpenPhotoHandler([this] {
    if (m_openPhoto) m_openPhoto();
  });
  // The empty screen has nothing to compare with.
  m_editingColumn->setLoadPhotoViewChangedHandler([this](bool) { updateCompareButton(); });

  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_splitter->setChildrenCollapsible(false);
  m_splitter->setHandleWidth(1);
  m_splitter->setStyleSheet("QSplitter::handle { background: black; }");

  m_selectionHost = makeHost(m_selectionColumn, false);
  m_selectionHost->setFixedWidth(toPixels(selectionColumnWidth()));
  m_editingHost = makeHost(m_editingColumn, true);
  // Pictures, movies and projects dropped on the painting (or on the empty window's prompt) open; the
  // painting can be dragged out.
  WindowDragDrop::enable(*this);
  m_editingHost->setMinimumWidth(1);
  m_rightColumn = new QStackedWidget(m_splitter);
  m_rightColumn->setFixedWidth(toPixels(rightColumnWidth()));
  for (int index = 0; index < kRightSideBarCount; ++index) {
    auto sideBar = static_cast<ShellScreens::RightSideBar>(index);
    m_rightSideBars[index] = m_screens->makeRightSideBar(sideBar);
    m_rightHosts[index] = makeHost(m_rightSideBars[index], false);
    m_rightColumn->addWidget(m_rightHosts[index]);
  }
  m_rightColumn->setCurrentIndex(static_cast<int>(m_currentRightSideBar));

  m_splitter->addWidget(m_selectionHost);
  m_splitter->addWidget(m_editingHost);
  m_splitter->addWidget(m_rightColumn);
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setStretchFactor(2, 0);
  setCentralWidget(m_splitter);

  // Both split views start with their side column hidden; the first picture shows them.
  m_selectionHost->hide();
  m_rightColumn->hide();

  // One action per command, for the menu bar, the toolbar and the context menu alike.
  m_actions = new CommandActions(this);
  m_actions->setChosenHandler([this](const std::string& identifier) { commandChosen(identifier); });
  m_actions->setValidation([this] { revalidateMenus(); });
  m_recentMenu = new QMenu(this);
  m_recentMenu->setObjectName(QLatin1String(MenuIdentifiers::kOpenRecentMenu));
  m_recentMenu->menuAction()->setObjectName(QLatin1String(MenuIdentifiers::kOpenRecentMenu));
  // Open Recent lists the documents as it opens.
  connect(m_recentMenu, &QMenu::aboutToShow, this, [this] { fillRecentMenu(*m_recentMenu); });
  fillRecentMenu(*m_recentMenu);

  m_toolbar = new WindowToolbar(*m_actions, this);
  addToolBar(Qt::TopToolBarArea, m_toolbar);
  m_toolbar->setTitle(kTitle);

  // Over the painting, top right; it shows with the picture.
  m_compareButton = new QToolButton(m_editingHost);
  m_compareButton->setObjectName(QLatin1String(MenuIdentifiers::kCompareButton));
  m_compareButton->setText(MenuBarTable::translate(MenuIdentifiers::kCompareButton));
  m_compareButton->setToolTip(MenuBarTable::translate(kCompareToolTip));
  m_compareButton->setFixedSize(kCompareButtonWidth, kCompareButtonHeight);
  m_compareButton->hide();
  connect(m_compareButton, &QToolButton::pressed, this, [this] {
    if (m_compareHandler) m_compareHandler(true);
  });
  connect(m_compareButton, &QToolButton::released, this, [this] {
    if (m_compareHandler) m_compareHandler(false);
  });

  m_editingHost->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_editingHost, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    std::unique_ptr<QMenu> menu = makeContextMenu(tk::Point(position.x(), position.y()));
    if (menu) menu->exec(m_editingHost->mapToGlobal(position));
  });

  m_eventFilter = new EventFilter(*this);
  m_editingHost->installEventFilter(m_eventFilter);
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(m_eventFilter);

  buildMenuBar();
  StateController::sharedInstance().setStateChanged([this] { revalidateMenus(); });
  revalidateMenus();
}

MainWindow::~MainWindow() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(m_eventFilter);
  // Quitting does not close the window first: its place is kept here too.
  if (testAttribute(Qt::WA_WState_Created)) saveGeometryForNextStart();
  // The first-launch restore is scheduled with this object as owner.
  tk::MainQueue::cancelAll(static_cast<WindowSizeRestrictions*>(this));
  m_editingScreen->setEditTypeChangedHandler({});
  m_editingColumn->setLoadPhotoViewChangedHandler({});
  StateController::sharedInstance().setStateChanged({});
}

double MainWindow::selectionColumnWidth() { return MacAppAppearance::sideBarSelectionViewWidth(); }

double MainWindow::rightColumnWidth() { return MacAppAppearance::sideBarRightColumnWidth(); }

tk::WindowHost* MainWindow::makeHost(tk::ViewControllerPtr root, bool key) {
  auto window = std::make_shared<KeyNotifyingWindow>();
  // The screens follow the desktop's light or dark style.
  tk::TraitCollection traits = window->windowTraits();
  traits.userInterfaceStyle = AppAppearance::desktopInterfaceStyle();
  window->setWindowTraits(traits);
  window->setRootViewController(std::move(root));
  auto* host = new tk::WindowHost(window, m_splitter);
  if (key) window->makeKeyAndVisible();
  return host;
}

void MainWindow::setFileCommandHandler(FileCommand command, std::function<void()> handler) {
  const int index = static_cast<int>(command);
  if (index < 0 || index >= kFileCommandCount) {
    CLog::Format("MainWindow: no file command %d", index);
    return;
  }
  m_fileHandlers[index] = std::move(handler);
  revalidateMenus();
}

void MainWindow::setCommandValidator(CommandValidator validator) {
  m_commandValidator = std::move(validator);
  revalidateMenus();
}

void MainWindow::setMenuHandlers(MenuValidator validator, MenuPerformer performer) {
  m_menuValidator = std::move(validator);
  m_menuPerformer = std::move(performer);
  revalidateMenus();
}

void MainWindow::setAvailabilityRule(AvailabilityRule rule) {
  m_availability = std::move(rule);
  revalidateMenus();
}

bool MainWindow::commandAvailable(const std::string& identifier) const {
  using namespace MenuIdentifiers;
  if (identifier == kQuit || identifier == kSettings || identifier == kOpenRecentMenu) return true;
  if (identifier == kOpenPhoto) return static_cast<bool>(m_openPhoto);
  if (const std::optional<FileCommand> command = fileCommandFor(identifier)) {
    return static_cast<bool>(m_fileHandlers[static_cast<int>(*command)]);
  }
  return !m_availability || m_availability(identifier);
}

std::optional<AppWindow::FileCommand> MainWindow::fileCommandFor(const std::string& identifier) {
  // The command the entry sends (a movie's one "Export..." sends the JPEG export's), and the window's slot
  // for it.
  const MenuEntry* entry = MenuBarTable::entry(identifier.c_str());
  if (!entry || !entry->command) return std::nullopt;
  const CommandRow* row = CommandTable::row(*entry->command);
  return row ? row->fileCommand : std::nullopt;
}

QAction* MainWindow::fileCommandAction(FileCommand command) const {
  for (const auto& [identifier, action] : m_menuActions) {
    if (fileCommandFor(identifier) == command) return action;
  }
  return nullptr;
}

QAction* MainWindow::menuAction(const std::string& identifier) const {
  const auto found = m_menuActions.find(identifier);
  return found == m_menuActions.end() ? nullptr : found->second;
}

QMenu* MainWindow::menu(const std::string& identifier) const {
  for (QAction* action : menuBar()->actions()) {
    if (action->menu() && action->menu()->objectName().toStdString() == identifier) return action->menu();
  }
  return nullptr;
}

void MainWindow::rebuildMenus(const MenuBarShape& shape) {
  if (shape == m_menuShape) return;
  const bool sameEntries = shape.pictureHasVideo == m_menuShape.pictureHasVideo;
  m_menuShape = shape;
  if (!sameEntries) {
    buildMenuBar();
    return;
  }
  // Only the Show and Hide titles change: the actions stay (and whoever holds them).
  for (const char* identifier :
       {MenuIdentifiers::kShowStyles, MenuIdentifiers::kShowAdjustments, MenuIdentifiers::kShowCompare}) {
    const MenuEntry* entry = MenuBarTable::entry(identifier);
    if (QAction* action = menuAction(identifier); action && entry) action->setText(MenuBarTable::title(*entry, shape));
  }
}

void MainWindow::buildMenuBar() {
  m_menuActions.clear();
  MenuBarTable::build(*menuBar(), m_menuShape, [this](const MenuEntry& entry) {
    QAction* action = entry.identifier == std::string(MenuIdentifiers::kOpenRecentMenu)
                          ? m_recentMenu->menuAction()
                          : m_actions->action(entry.identifier);
    m_menuActions[entry.identifier] = action;
    return action;
  });
  for (QAction* top : menuBar()->actions()) {
    if (QMenu* each = top->menu()) connect(each, &QMenu::aboutToShow, this, [this] { revalidateMenus(); });
  }
  revalidateMenus();
}

void MainWindow::commandChosen(const std::string& identifier) {
  if (const MenuEntry* entry = MenuBarTable::entry(identifier.c_str())) {
    menuEntryChosen(*entry);
    return;
  }
  // The toolbar's own commands (the context menu shows its zoom levels too).
  if (m_toolbar && m_toolbar->select(identifier)) return;
  if (m_contextMenuChosen) {
    const std::function<void(const std::string&)> chosen = m_contextMenuChosen;
    chosen(identifier);
  }
}

void MainWindow::menuEntryChosen(const MenuEntry& entry) {
  const std::string identifier = entry.identifier;
  if (identifier == MenuIdentifiers::kOpenPhoto) {
    if (m_openPhoto) m_openPhoto();
    return;
  }
  if (identifier == MenuIdentifiers::kQuit) {
    close();
    return;
  }
  if (identifier == MenuIdentifiers::kSettings) {
    showSettingsSheet();
    return;
  }
  if (const std::optional<FileCommand> command = fileCommandFor(identifier)) {
    const int index = static_cast<int>(*command);
    if (m_fileHandlers[index]) {
      // A copy: the handler may replace itself.
      const std::function<void()> handler = m_fileHandlers[index];
      handler();
      return;
    }
  }
  if (entry.command && m_menuPerformer) {
    m_menuPerformer(*entry.command);
    return;
  }
  // Without an application controller the window still walks the undo stacks.
  if (identifier == MenuIdentifiers::kUndo) {
    StateController::sharedInstance().popState();
  } else if (identifier == MenuIdentifiers::kRedo) {
    StateController::sharedInstance().restorePoppedState();
  } else {
    CLog::Format("MainWindow: nothing carries out \"%s\"", entry.identifier);
  }
}

void MainWindow::fillRecentMenu(QMenu& menu) {
  menu.clear();
  const QStringList paths = m_recentDocuments.paths();
  for (const QString& path : paths) {
    QAction* action = menu.addAction(QFileInfo(path).completeBaseName());
    action->setObjectName(path);
    action->setToolTip(path);
    connect(action, &QAction::triggered, this, [this, path] {
      if (!QFileInfo::exists(path)) {
        CLog::Format("MainWindow: the recent document %s is gone", qUtf8Printable(path));
        m_recentDocuments.removeRecentDocument(path);
        return;
      }
      if (m_openRecent) m_openRecent(path);
    });
  }
  if (!paths.isEmpty()) menu.addSeparator();
  QAction* clear = menu.addAction(MenuBarTable::translate(MenuIdentifiers::kClearRecent));
  clear->setObjectName(QLatin1String(MenuIdentifiers::kClearRecent));
  clear->setEnabled(!paths.isEmpty());
  connect(clear, &QAction::triggered, this, [this] { m_recentDocuments.clear(); });
}

void MainWindow::revalidateMenus() {
  using namespace MenuIdentifiers;
  // Every command of the menu bar, also one the bar does not show now (Ship with a movie): the toolbar may.
  for (const MenuEntry& entry : MenuBarTable::entries()) {
    const std::string identifier = entry.identifier;
    QAction* action = identifier == kOpenRecentMenu ? m_recentMenu->menuAction() : m_actions->find(identifier);
    if (!action) continue;
    const bool available = commandAvailable(identifier);
    action->setToolTip(available ? QString() : MenuBarTable::unavailableNote(identifier.c_str()));
    bool enabled = false;
    if (!available) {
      enabled = false;
    } else if (identifier == kQuit || identifier == kSettings) {
      enabled = true;
    } else if (identifier == kOpenPhoto || identifier == kOpenRecentMenu) {
      enabled = (identifier == kOpenRecentMenu || static_cast<bool>(m_openPhoto)) &&
                (!m_menuValidator || m_menuValidator(identifier));
    } else if (identifier == kUndo || identifier == kRedo) {
      continue;
    } else if (const std::optional<FileCommand> command = fileCommandFor(identifier)) {
      const int index = static_cast<int>(*command);
      enabled = static_cast<bool>(m_fileHandlers[index]) && (!m_commandValidator || m_commandValidator(*command));
    } else {
      enabled = m_menuValidator && m_menuValidator(identifier);
    }
    action->setEnabled(enabled);
    // The actual-size command is checked exactly while it is disabled.
    if (action->isCheckable()) action->setChecked(!enabled);
  }
  revalidateEditMenu();
  if (m_toolbar) m_toolbar->revalidate();
}

void MainWindow::setCloseRequestHandler(std::function<bool()> handler) { m_closeRequest = std::move(handler); }

void MainWindow::closeWithoutAsking() {
  m_closingWithoutAsking = true;
  close();
  m_closingWithoutAsking = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_closeRequest && !m_closingWithoutAsking && !m_closeRequest()) {
    event->ignore();
    return;
  }
  saveGeometryForNextStart();
  QMainWindow::closeEvent(event);
}

void MainWindow::saveGeometryForNextStart() {
  QSettings file(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
  file.setValue(QString::fromLatin1(kGeometryKey), saveGeometry());
  file.sync();
}

bool MainWindow::restoreSavedGeometry() {
  QSettings file(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
  const QByteArray geometry = file.value(QString::fromLatin1(kGeometryKey)).toByteArray();
  // restoreGeometry keeps the window on a screen and within its limits; a damaged value changes nothing.
  return !geometry.isEmpty() && restoreGeometry(geometry);
}

std::string MainWindow::languageCode() {
  const QString code = MenuBarTable::translate("LanguageCode");
  return code == QLatin1String("LanguageCode") ? std::string("en") : code.toStdString();
}

QString MainWindow::undoTitle(const std::string& description) {
  const std::string escaped = QString::fromStdString(description).replace('&', "&&").toStdString();
  return QString::fromStdString(
      CommandRules::undoTitle(MenuBarTable::translate(MenuIdentifiers::kUndo).toStdString(), escaped, languageCode()));
}

QString MainWindow::redoTitle(const std::string& description) {
  const std::string escaped = QString::fromStdString(description).replace('&', "&&").toStdString();
  return QString::fromStdString(
      CommandRules::redoTitle(MenuBarTable::translate(MenuIdentifiers::kRedo).toStdString(), escaped, languageCode()));
}

void MainWindow::revalidateEditMenu() {
  QAction* undo = undoAction();
  QAction* redo = redoAction();
  if (!undo || !redo) return;
  const StateController& states = StateController::sharedInstance();
  const bool hasImage = m_editingScreen->hasImage();
  const bool canUndo = m_menuValidator ? m_menuValidator(MenuIdentifiers::kUndo) : hasImage && !states.empty();
  const bool canRedo =
      m_menuValidator ? m_menuValidator(MenuIdentifiers::kRedo) : hasImage && states.poppedStateAvailable();
  undo->setEnabled(canUndo);
  undo->setText(undoTitle(canUndo ? states.popStateDescription() : std::string()));
  redo->setEnabled(canRedo);
  redo->setText(redoTitle(canRedo ? states.restorePoppedStateDescription() : std::string()));
}

tk::WindowHost* MainWindow::rightHost(ShellScreens::RightSideBar sideBar) const {
  const int index = static_cast<int>(sideBar);
  if (index < 0 || index >= kRightSideBarCount) return nullptr;
  return m_rightHosts[index];
}

const tk::ViewControllerPtr& MainWindow::rightSideBar(ShellScreens::RightSideBar sideBar) const {
  static const tk::ViewControllerPtr none;
  const int index = static_cast<int>(sideBar);
  if (index < 0 || index >= kRightSideBarCount) return none;
  return m_rightSideBars[index];
}

void MainWindow::setSideColumnsVisible(bool visible) {
  setSelectionColumnVisible(visible);
  setRightColumnVisible(visible);
}

void MainWindow::setSelectionColumnVisible(bool visible) {
  if (visible == m_selectionVisible) return;
  m_selectionVisible = visible;
  m_selectionHost->setVisible(visible);
  // The column takes its place now, not at the next layout pass.
  m_splitter->refresh();
}

void MainWindow::setRightColumnVisible(bool visible) {
  if (visible == m_rightVisible) return;
  m_rightVisible = visible;
  m_rightColumn->setVisible(visible);
  m_splitter->refresh();
  updateCompareButton();
}

SelectionListStepping* MainWindow::currentSelectionList() const {
  return dynamic_cast<SelectionListStepping*>(m_selectionColumn->currentSideBar().get());
}

void MainWindow::showRightSideBar(ShellScreens::RightSideBar sideBar) {
  const int index = static_cast<int>(sideBar);
  if (index < 0 || index >= kRightSideBarCount) {
    CLog::Format("MainWindow: no right side bar %d", index);
    return;
  }
  if (sideBar == m_currentRightSideBar) return;
  m_currentRightSideBar = sideBar;
  m_rightColumn->setCurrentIndex(index);
  updateCompareButton();
}

void MainWindow::setDocumentName(const std::string& name) {
  m_documentName = name;
  setWindowTitle(name.empty() ? QString(kTitle) : QString::fromStdString(name) + QString::fromUtf8(" \u2014 ") + kTitle);
}

void MainWindow::setPicture(const tk::ImagePtr& image, const std::string& name) {
  if (m_pictureTaker) {
    m_pictureTaker(image, name);
    return;
  }
  showPicture(image, name);
}

void MainWindow::showPicture(const tk::ImagePtr& image, const std::string& name, std::function<void()> done) {
  if (!image || image->isEmpty()) {
    CLog::Line("MainWindow: no picture to show");
    return;
  }
  // The empty screen goes before the painting cover comes over the window.
  hideLoadPhotoViewAtOnce();
  m_editingScreen->clearAndSetFullSizeImage(image, name, image->metadata(), std::move(done));
  setSideColumnsVisible(true);
  revalidateMenus();
  setWindowTitle(name.empty() ? QString(kTitle)
                              : QString::fromStdString(name) + QString::fromUtf8(" \u2014 ") + kTitle);
}

bool MainWindow::loadPhotoViewShowing() const { return m_editingColumn->isLoadPhotoViewShowing(); }

void MainWindow::setLoadPhotoViewShowing(bool showing) {
  if (showing) {
    m_editingColumn->showLoadPhotoView();
  } else {
    m_editingColumn->hideLoadPhotoView(true);
  }
}

void MainWindow::hideLoadPhotoViewAtOnce() { m_editingColumn->hideLoadPhotoView(false); }

void MainWindow::showSettingsSheet() { m_settingsSheet.present(*m_editingColumn); }

void MainWindow::setOpenPhotoHandler(std::function<void()> handler) { m_openPhoto = std::move(handler); }

void MainWindow::openPhoto() {
  if (m_openPhoto) m_openPhoto();
}

tk::Size MainWindow::minimumSize() const { return m_minimumSize; }

void MainWindow::setMinimumSize(const tk::Size& size) {
  m_minimumSize = size;
  QMainWindow::setMinimumSize(toPixels(size.width), toPixels(size.height));
}

tk::Size MainWindow::maximumSize() const { return m_maximumSize; }

void MainWindow::setMaximumSize(const tk::Size& size) {
  m_maximumSize = size;
  QMainWindow::setMaximumSize(toPixels(size.width), toPixels(size.height));
}

// --- Keys ---

void MainWindow::takeFocusBack() {
  // Another dialog or menu still open (one that answered the first, a submenu's parent) keeps the keys.
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return;
  if (!isVisible() || isMinimized()) return;
  QWidget* focus = QApplication::focusWidget();
  // Keys that still reach a widget of this window, or of another window that shows, stay where they go.
  if (focus != nullptr && focus->isVisible() && (focus->window() != this || isActiveWindow())) return;
  activateWindow();
  QWidget* target = m_editingHost->isVisible() ? static_cast<QWidget*>(m_editingHost) : this;
  target->setFocus(Qt::ActiveWindowFocusReason);
}

bool MainWindow::filterKey(QWidget* receiver, QKeyEvent& event) {
  if (receiver->window() != this) return false;
  // Typing goes to the field.
  QWidget* focus = QApplication::focusWidget();
  if (isTextInput(focus) || isTextInput(receiver)) return false;
  if (toolkitTextTakes(focus, event) || toolkitTextTakes(receiver, event)) return false;
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const std::string key = KeyTable::identifierFor(QKeySequence(QKeyCombination(modifiers, Qt::Key(event.key()))));
  using namespace KeyTable;
  // The help key has no modifier: it runs its menu entry from here, before a screen takes it as a plain key.
  if (key == MenuIdentifiers::kShowHelp) {
    QAction* help = menuAction(key);
    if (help == nullptr) return false;
    if (event.type() == QEvent::KeyPress && !event.isAutoRepeat() && help->isEnabled()) help->trigger();
    return true;
  }
  // Space presses a focused button (keys reach only the focused widget and its parents).
  const bool buttonTakesSpace =
      key == kPlayMovie && (qobject_cast<const QAbstractButton*>(focus) || qobject_cast<const QAbstractButton*>(receiver));
  // A preview over the editing column takes Space, Escape and Return (and Space previews the item with the
  // keyboard's focus) before the movie and the sheets, wherever the focus is.
  if (event.type() == QEvent::KeyPress && !buttonTakesSpace) {
    tk::Window& editing = m_editingHost->window();
    const tk::Key pressed = tk::WindowHost::keyFromQt(event.key(), event.modifiers(), event.text());
    if (tk::ViewControllerPreviewing::takesKey(editing, pressed)) {
      if (!event.isAutoRepeat()) tk::ViewControllerPreviewing::handleKey(editing, pressed);
      return true;
    }
  }
  if (key != kCompare && key != kPreviousItem && key != kNextItem && key != kStopProcessing && key != kPlayMovie) {
    return false;
  }
  if (buttonTakesSpace) return false;
  const bool held = m_heldKeys.count(key) > 0;
  // A key held down repeats as pairs of releases and presses: none of them counts.
  if (event.isAutoRepeat()) return held;
  if (event.type() == QEvent::KeyPress) {
    if (!m_keyHandler || !m_keyHandler(key, true)) {
      // Escape that stops nothing closes the sheet in front, as its close button does, or else folds
      // what is unfolded over the painting.
      if (key != kStopProcessing) return false;
      if (sheet_layout::closeFrontmostSheet(m_editingHost->window())) return true;
      return m_editingScreen && m_editingScreen->foldOverlays();
    }
    m_heldKeys.insert(key);
    return true;
  }
  if (!held) return false;
  m_heldKeys.erase(key);
  if (m_keyHandler) m_keyHandler(key, false);
  return true;
}

// --- Context menu ---

void MainWindow::setContextMenuHandlers(ContextMenuRule rule, std::function<void(const std::string&)> chosen) {
  m_contextMenuRule = std::move(rule);
  m_contextMenuChosen = std::move(chosen);
}

std::unique_ptr<QMenu> MainWindow::makeContextMenu(const tk::Point& point) {
  using namespace MenuIdentifiers;
  // Nothing over the compare button.
  if (m_compareButton->isVisible() &&
      m_compareButton->geometry().contains(QPoint(static_cast<int>(point.x), static_cast<int>(point.y)))) {
    return nullptr;
  }
  const ContextMenu kind = m_contextMenuRule ? m_contextMenuRule(point) : ContextMenu::Import;
  if (kind == ContextMenu::None) return nullptr;
  // The entries are the commands' own actions, in the state they have now.
  revalidateMenus();
  auto menu = std::make_unique<QMenu>();
  menu->setObjectName(QStringLiteral("ContextMenu"));
  menu->setToolTipsVisible(true);
  auto add = [this](QMenu& into, const char* identifier) { into.addAction(m_actions->action(identifier)); };
  if (kind == ContextMenu::Import) {
    // The imports as the menu bar has them.
    for (const char* identifier : {kImportFromFile, kImportFromPhotoLibrary, kImportFromCamera}) add(*menu, identifier);
    return menu;
  }
  QMenu* levels = menu->addMenu(MenuBarTable::translate(kZoomGroup));
  levels->setObjectName(QLatin1String(kZoomGroup));
  for (const char* identifier : {kZoom25, kZoom50, kZoom75, kZoom100, kZoom200}) add(*levels, identifier);
  for (const char* identifier : {kZoomIn, kZoomOut, kZoomToFit, kActualSize}) add(*menu, identifier);
  return menu;
}

// --- Compare button ---

bool MainWindow::compareButtonShowing() const { return m_compareShowing; }

void MainWindow::setCompareButtonShowing(bool showing) {
  m_compareShowing = showing;
  if (showing && m_compareActivity == nullptr) {
    m_compareActivity = new CompareActivityIndicator(m_compareButton);
    m_compareActivity->setColor(compareTintColor(), m_editingHost->window().windowTraits());
    m_compareActivity->show();
  }
  updateCompareButton();
}

tk::Color MainWindow::compareTintColor() {
  return AppearanceUtility::dynamicColorWithLightModeColor(AppearanceUtility::colorWithHexString("555356"),
                                                           AppearanceUtility::colorWithHexString("9c9a9e"));
}

PigmoraHorizontalActivityView* MainWindow::compareActivityView() const {
  return m_compareActivity ? &m_compareActivity->activityView() : nullptr;
}

void MainWindow::setCompareActivityShowing(bool showing) {
  if (m_compareActivity == nullptr || showing == m_compareActivityShowing) return;
  m_compareActivityShowing = showing;
  if (showing) {
    // The discs take the button's face; clicks pass it by until they have gone.
    m_compareActivity->setColor(compareTintColor(), m_editingHost->window().windowTraits());
    m_compareButton->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_compareButton->setText(QString());
    m_compareActivity->showActivity();
    return;
  }
  QPointer<QToolButton> button(m_compareButton);
  m_compareActivity->hideActivity([button] {
    if (button) button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  });
  m_compareButton->setText(MenuBarTable::translate(MenuIdentifiers::kCompareButton));
}

void MainWindow::setEditingCovered(bool covered) {
  m_screensOverEditing = std::max(0, m_screensOverEditing + (covered ? 1 : -1));
  updateCompareButton();
}

void MainWindow::updateCompareButton() {
  if (!m_compareButton) return;
  // The button belongs to the painting: the crop screen in front of it (with its side bar) hides it too.
  const bool cropInFront = rightColumnVisible() && m_currentRightSideBar == ShellScreens::RightSideBar::Crop;
  const bool visible = m_compareShowing && m_editingScreen->hasImage() && !m_editingColumn->loadPhotoViewCovers() &&
                       m_screensOverEditing == 0 && !cropInFront;
  if (visible == m_compareButton->isVisibleTo(this)) return;
  m_compareButton->setVisible(visible);
  if (visible) {
    placeCompareButton();
    m_compareButton->raise();
  }
}

void MainWindow::placeCompareButton() {
  m_compareButton->move(m_editingHost->width() - kCompareButtonWidth - kCompareButtonMargin, kCompareButtonMargin);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowTitleChange && m_titleChanged) m_titleChanged();
}
