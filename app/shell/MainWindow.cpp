#include "app/shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

#include "app/shell/MacAppAppearance.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "platform/toolkit/MainQueue.h"
#include "platform/toolkit/NotificationCenter.h"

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

int toPixels(double points) {
  return static_cast<int>(std::clamp(std::round(points), 0.0, static_cast<double>(QWIDGETSIZE_MAX)));
}

}  // namespace

MainWindow::MainWindow(std::shared_ptr<ShellScreens> screens, QWidget* parent)
    : QMainWindow(parent), m_screens(std::move(screens)) {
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
  for (int type = 0; type < SelectionColumnViewController::kEditTypeCount; ++type) {
    m_selectionColumn->setSelectionSideBar(type,
                                           m_screens->makeSelectionSideBar(type, AppConstants::titleForEditType(type)));
  }
  m_selectionColumn->setCurrentEditType(m_editingScreen->editType());
  // Types without a list (signature, adjust) leave the strip alone in the column.
  m_editingScreen->setEditTypeChangedHandler([this](int editType) { m_selectionColumn->setCurrentEditType(editType); });

  m_editingColumn = EditingColumnViewController::make(m_editingScreen);
  m_editingColumn->setOpenPhotoHandler([this] {
    if (m_openPhoto) m_openPhoto();
  });

  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_splitter->setChildrenCollapsible(false);
  m_splitter->setHandleWidth(1);
  m_splitter->setStyleSheet("QSplitter::handle { background: black; }");

  m_selectionHost = makeHost(m_selectionColumn, false);
  m_selectionHost->setFixedWidth(toPixels(selectionColumnWidth()));
  m_editingHost = makeHost(m_editingColumn, true);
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
  buildMenus();
  buildEditMenu();
}

MainWindow::~MainWindow() {
  // Quitting does not close the window first: its place is kept here too.
  if (testAttribute(Qt::WA_WState_Created)) saveGeometryForNextStart();
  // The first-launch restore is scheduled with this object as owner.
  tk::MainQueue::cancelAll(static_cast<WindowSizeRestrictions*>(this));
  m_editingScreen->setEditTypeChangedHandler({});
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

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  auto command = [this, file](FileCommand which, const QString& title, const QKeySequence& shortcut, QMenu* menu) {
    QAction* action = (menu ? menu : file)->addAction(title);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    action->setEnabled(false);
    const int index = static_cast<int>(which);
    connect(action, &QAction::triggered, this, [this, index] {
      if (m_fileHandlers[index]) m_fileHandlers[index]();
    });
    m_fileActions[index] = action;
  };
  command(FileCommand::NewProject, tr("New Project"), QKeySequence::New, nullptr);
  QAction* open = file->addAction(tr("Open Photo\u2026"));
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, [this] {
    if (m_openPhoto) m_openPhoto();
  });
  command(FileCommand::OpenProject, tr("Open Project\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), nullptr);
  command(FileCommand::Paste, tr("Paste Photo"), QKeySequence::Paste, nullptr);
  file->addSeparator();
  command(FileCommand::SaveProject, tr("Save Project"), QKeySequence::Save, nullptr);
  command(FileCommand::SaveProjectAs, tr("Save Project As\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
          nullptr);
  command(FileCommand::RevertProject, tr("Revert to Saved"), QKeySequence(), nullptr);
  QMenu* exportMenu = file->addMenu(tr("Export"));
  command(FileCommand::ExportJPEG, tr("JPEG\u2026"), QKeySequence(Qt::CTRL | Qt::Key_E), exportMenu);
  command(FileCommand::ExportPNG, tr("PNG\u2026"), QKeySequence(), exportMenu);
  command(FileCommand::ExportTIFF, tr("TIFF\u2026"), QKeySequence(), exportMenu);
  file->addSeparator();
  command(FileCommand::CloseProject, tr("Close Project"), QKeySequence(Qt::CTRL | Qt::Key_W), nullptr);
  QAction* quit = file->addAction(tr("Quit"));
  quit->setShortcut(QKeySequence::Quit);
  quit->setMenuRole(QAction::QuitRole);
  connect(quit, &QAction::triggered, this, [this] { close(); });
  connect(file, &QMenu::aboutToShow, this, [this] { revalidateFileMenu(); });
}

void MainWindow::setFileCommandHandler(FileCommand command, std::function<void()> handler) {
  const int index = static_cast<int>(command);
  if (index < 0 || index >= kFileCommandCount) {
    CLog::Format("MainWindow: no file command %d", index);
    return;
  }
  m_fileHandlers[index] = std::move(handler);
  m_fileActions[index]->setEnabled(static_cast<bool>(m_fileHandlers[index]) &&
                                   (!m_commandValidator || m_commandValidator(command)));
}

void MainWindow::setCommandValidator(CommandValidator validator) {
  m_commandValidator = std::move(validator);
  revalidateFileMenu();
}

void MainWindow::revalidateFileMenu() {
  for (int index = 0; index < kFileCommandCount; ++index) {
    if (!m_fileActions[index]) continue;
    const auto command = static_cast<FileCommand>(index);
    m_fileActions[index]->setEnabled(static_cast<bool>(m_fileHandlers[index]) &&
                                     (!m_commandValidator || m_commandValidator(command)));
  }
}

void MainWindow::revalidateMenus() {
  revalidateFileMenu();
  revalidateEditMenu();
}

QAction* MainWindow::fileCommandAction(FileCommand command) const {
  const int index = static_cast<int>(command);
  if (index < 0 || index >= kFileCommandCount) return nullptr;
  return m_fileActions[index];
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

void MainWindow::buildEditMenu() {
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  m_undoAction = edit->addAction(undoTitle({}));
  m_undoAction->setShortcut(QKeySequence::Undo);
  connect(m_undoAction, &QAction::triggered, this, [] { StateController::sharedInstance().popState(); });
  m_redoAction = edit->addAction(redoTitle({}));
  m_redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  connect(m_redoAction, &QAction::triggered, this, [] { StateController::sharedInstance().restorePoppedState(); });
  connect(edit, &QMenu::aboutToShow, this, [this] { revalidateEditMenu(); });
  StateController::sharedInstance().setStateChanged([this] { revalidateMenus(); });
  revalidateEditMenu();
}

QString MainWindow::undoTitle(const std::string& description) {
  QString title = tr("Undo");
  if (!description.empty()) title += ' ' + QString::fromStdString(description).replace('&', "&&");
  return title;
}

QString MainWindow::redoTitle(const std::string& description) {
  QString title = tr("Redo");
  if (!description.empty()) title += ' ' + QString::fromStdString(description).replace('&', "&&");
  return title;
}

void MainWindow::revalidateEditMenu() {
  if (!m_undoAction || !m_redoAction) return;
  const StateController& states = StateController::sharedInstance();
  const bool hasImage = m_editingScreen->hasImage();
  const bool canUndo = hasImage && !states.empty();
  const bool canRedo = hasImage && states.poppedStateAvailable();
  m_undoAction->setEnabled(canUndo);
  m_undoAction->setText(undoTitle(canUndo ? states.popStateDescription() : std::string()));
  m_redoAction->setEnabled(canRedo);
  m_redoAction->setText(redoTitle(canRedo ? states.restorePoppedStateDescription() : std::string()));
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
  if (visible == m_sideColumnsVisible) return;
  m_sideColumnsVisible = visible;
  m_selectionHost->setVisible(visible);
  m_rightColumn->setVisible(visible);
  // The columns take their places now, not at the next layout pass.
  m_splitter->refresh();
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
}

void MainWindow::setPicture(const tk::ImagePtr& image, const std::string& name) {
  if (!image || image->isEmpty()) {
    CLog::Line("MainWindow: no picture to show");
    return;
  }
  m_editingScreen->clearAndSetFullSizeImage(image, name, image->metadata(), {});
  m_editingColumn->hideLoadPhotoView(true);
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

void MainWindow::setOpenPhotoHandler(std::function<void()> handler) { m_openPhoto = std::move(handler); }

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
