// The window's commands end to end on the real desktop window, driven with synthesised Qt events: the one
// key table, the toolbar's layouts, the enabling of the menu bar with and without a picture, the Undo and
// Redo titles in the languages that order them differently, hold-O compare, the arrow keys in the
// selection list, the detail menu, the context menu, and File > Open Recent.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/media/VideoAsset.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/shell/CommandRules.h"
#include "app/shell/DialogFolders.h"
#include "app/shell/KeyTable.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/RecentDocuments.h"
#include "app/shell/SelectionListStepping.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/WindowFileCommands.h"
#include "app/shell/WindowShareCommands.h"
#include "app/shell/WindowToolbar.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/shell/tests/ShellTest.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "platform/toolkit/controls/TextView.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/testsupport/RecordingPrintPresenter.h"
#include "platform/toolkit/testsupport/RecordingSharePresenter.h"

namespace WindowCommandsTests {

using namespace MenuIdentifiers;

tk::ImagePtr tinyPicture() { return dabwork::testing::FlatPicture(8, 6); }

// A selection list of a header and five objects, the third a separator.
class SteppingList : public tk::ViewController, public SelectionListStepping {
public:
  int selected = 0;
  std::vector<int> chosen;

  int steppingItemCount() const override { return 6; }
  int steppingSelectedObject() const override { return selected; }
  bool steppingItemIsSeparator(int item) const override { return item == 3; }
  void steppingSelectItem(int item) override {
    chosen.push_back(item);
    if (item > 0) selected = item - 1;
  }
};

// The default screens, with the stepping list as the styles list.
class SteppingScreens : public ShellScreens {
public:
  std::shared_ptr<SteppingList> list = std::make_shared<SteppingList>();
  std::shared_ptr<ShellScreens> defaults = ShellScreens::makeDefault();

  EditingScreenPtr makeEditingScreen() override { return defaults->makeEditingScreen(); }
  tk::ViewControllerPtr makeSelectionSideBar(EditType editType, const std::string& name) override {
    return editType == EditType::Brush ? tk::ViewControllerPtr(list) : defaults->makeSelectionSideBar(editType, name);
  }
  tk::ViewControllerPtr makeRightSideBar(RightSideBar sideBar) override { return defaults->makeRightSideBar(sideBar); }
};

class WindowCommandsTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    m_detailLevel = AppConstants::detailLevel();
  }

  void TearDown() override {
    m_controller.reset();
    m_commands.reset();
    m_delegate.reset();
    AppConstants::setDetailLevel(m_detailLevel);
    ShellTest::TearDown();
  }

  // The program's start-up: the window, its File commands and the controller that answers for it.
  void start(std::shared_ptr<ShellScreens> screens = nullptr) {
    m_delegate = std::make_unique<PigmoraAppDelegate>(std::move(screens));
    m_delegate->didFinishLaunching();
    PigmoraAppSettings::sharedInstance().setFirstLaunch(false);
    ASSERT_TRUE(m_delegate->connectScene(1000.0));
    m_commands = std::make_unique<WindowFileCommands>(*m_delegate->window(), StateController::sharedInstance());
    m_controller = std::make_unique<PigmoraMacAppController>();
    m_controller->initializeWithWindow(*m_delegate->window());
    m_controller->setProjectController(&m_commands->projects());
    // As the program does: the imports go to the delegate's open dialog.
    m_controller->setMenuCommandHandler(MenuCommand::ImportFromFile, [] {});
  }

  MainWindow& window() { return *m_delegate->window(); }
  WindowToolbar& toolbar() { return *window().toolbar(); }

  void showPicture() {
    window().setPicture(tinyPicture(), "Harbour");
    tk::MainQueue::drain();
    advance(EditingColumnViewController::kFadeDuration);
  }

  static void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    tk::MainQueue::drain();
  }

  static bool key(QWidget* receiver, QEvent::Type type, Qt::Key which, bool repeat = false, const QString& text = {}) {
    QKeyEvent event(type, which, Qt::NoModifier, text, repeat);
    QApplication::sendEvent(receiver, &event);
    return event.isAccepted();
  }

  // The entry of a menu or of one of its submenus, by identifier (the entries are the window's actions, not
  // the menu's children).
  static QAction* menuEntry(const QMenu& menu, const char* identifier) {
    for (QAction* action : menu.actions()) {
      if (action->objectName() == QLatin1String(identifier)) return action;
      if (QAction* inner = action->menu() ? menuEntry(*action->menu(), identifier) : nullptr) return inner;
    }
    return nullptr;
  }

  // The entry of a toolbar item's menu.
  QAction* toolbarMenuEntry(const char* item, const char* entry) {
    auto* button = qobject_cast<QToolButton*>(toolbar().item(item));
    if (!button || !button->menu()) return nullptr;
    Q_EMIT button->menu()->aboutToShow();
    return menuEntry(*button->menu(), entry);
  }

  std::unique_ptr<PigmoraAppDelegate> m_delegate;
  std::unique_ptr<WindowFileCommands> m_commands;
  std::unique_ptr<PigmoraMacAppController> m_controller;
  double m_detailLevel = 2.0;
};

std::vector<std::string> names(const std::vector<const char*>& identifiers) {
  return std::vector<std::string>(identifiers.begin(), identifiers.end());
}

TEST(KeyTableTest, NoTwoCommandsShareAKeySequence) {
  std::map<QKeySequence, std::string> seen;
  for (const KeyTable::Binding& binding : KeyTable::bindings()) {
    ASSERT_FALSE(binding.keys.isEmpty()) << binding.identifier;
    const auto [where, fresh] = seen.emplace(binding.keys, binding.identifier);
    EXPECT_TRUE(fresh) << binding.identifier << " and " << where->second << " share "
                       << binding.keys.toString().toStdString();
  }
  // The layout's Control is Meta here, so Show Styles is not Save.
  EXPECT_EQ(KeyTable::keysFor(kShowStyles), QKeySequence(Qt::META | Qt::Key_S));
  EXPECT_EQ(KeyTable::keysFor(kSaveProject), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(KeyTable::keysFor(kImportFromCamera), QKeySequence(Qt::META | Qt::SHIFT | Qt::CTRL | Qt::Key_I));
  EXPECT_EQ(KeyTable::identifierFor(QKeySequence(Qt::META | Qt::Key_S)), kShowStyles);
  EXPECT_EQ(KeyTable::identifierFor(QKeySequence(Qt::Key_O)), KeyTable::kCompare);
  EXPECT_EQ(KeyTable::identifierFor(QKeySequence(Qt::CTRL | Qt::Key_J)), "");
}

TEST_F(WindowCommandsTest, TheMenuBarTakesItsKeysFromTheTableAndNoTwoEntriesShareOne) {
  start();
  std::set<QKeySequence> shortcuts;
  int withKeys = 0;
  std::vector<QMenu*> menus;
  for (QAction* top : window().menuBar()->actions()) {
    if (top->menu()) menus.push_back(top->menu());
  }
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(menus[0]->objectName(), "File");
  EXPECT_EQ(menus[3]->objectName(), "Help");
  for (std::size_t index = 0; index < menus.size(); ++index) {
    for (QAction* action : menus[index]->actions()) {
      if (action->menu()) menus.push_back(action->menu());
      if (action->shortcut().isEmpty()) continue;
      ++withKeys;
      EXPECT_TRUE(shortcuts.insert(action->shortcut()).second) << action->objectName().toStdString();
      EXPECT_EQ(action->shortcut(), KeyTable::keysFor(action->objectName().toStdString()));
    }
  }
  EXPECT_GE(withKeys, 20);
  // The file commands kept from before, under their identifiers.
  EXPECT_EQ(window().fileCommandAction(AppWindow::FileCommand::OpenProject), window().menuAction(kOpenProject));
  EXPECT_NE(window().menuAction(kOpenPhoto), nullptr);
  EXPECT_NE(window().menuAction(kExportAsTIFF), nullptr);
  EXPECT_EQ(window().menuAction(kExportMovie), nullptr) << "a still picture has the Export submenu";
}

// The menu commands the delegate hands on run the File menu's own handlers once the File commands are
// handed on to the controller, as the program does at start.
TEST_F(WindowCommandsTest, TheFileCommandsHandedOnRunAsTheirMenuEntriesDo) {
  start();
  showPicture();
  EXPECT_FALSE(m_controller->canPerformMenuCommand(MenuCommand::ExportAsPNG)) << "nothing handed on yet";
  m_commands->handOnTo(*m_controller);
  for (const CommandRow& row : CommandTable::rows()) {
    if (row.fileCommand) {
      EXPECT_TRUE(m_controller->canPerformMenuCommand(row.command)) << row.operation;
    }
  }
  QImage red(5, 4, QImage::Format_RGB32);
  red.fill(qRgb(220, 10, 10));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(red.save(&buffer, "PNG"));
  tk::Pasteboard::general().setData(bytes, "public.png");
  EXPECT_TRUE(m_delegate->performMenuCommand(MenuCommand::Paste));
  tk::MainQueue::spinUntil([&] { return window().editingScreen().sourcePicture() &&
                                        window().editingScreen().sourcePicture()->size() == tk::Size(5, 4); },
                           std::chrono::seconds(20));
  EXPECT_EQ(window().editingScreen().sourcePicture()->size(), tk::Size(5, 4));
  tk::Pasteboard::general().clear();
}

TEST_F(WindowCommandsTest, TheToolbarShowsItsThreeLayoutsAsWidgetsNamedByIdentifier) {
  start();
  EXPECT_EQ(toolbar().currentIdentifiers(), names(WindowToolbar::identifiers(WindowToolbar::Layout::Basic)));
  EXPECT_EQ(toolbar().currentIdentifiers(),
            (std::vector<std::string>{"Style", "Import", "FlexibleSpace", "Dabwork", "FlexibleSpace", "Signature",
                                      "Crop", "Ship", "Export", "Adjustments"}));
  auto* title = window().findChild<QLabel*>(QLatin1String(kTitleItem));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Dabwork");

  showPicture();
  EXPECT_EQ(toolbar().currentIdentifiers(),
            (std::vector<std::string>{"Style", "Import", "Zoom", "Detail", "Undo", "Redo", "FlexibleSpace", "Dabwork",
                                      "FlexibleSpace", "Signature", "Crop", "Ship", "Export", "Adjustments"}));
  auto* zoom = window().findChild<QToolButton*>(QLatin1String(kZoomItem));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->text(), "100%");
  EXPECT_EQ(zoom->toolButtonStyle(), Qt::ToolButtonTextOnly);
  // Items with a glyph show it alone, their title as the tool tip (Ship and Export, which nothing carries out
  // here, say so after it); the Detail menu's entries are pictures.
  for (const char* item : {kStyleItem, kImportItem, kDetailItem, kUndoItem, kRedoItem, kSignatureItem, kCropItem,
                           kShipItem, kExportItem, kAdjustmentsItem}) {
    SCOPED_TRACE(item);
    auto* button = window().findChild<QToolButton*>(QLatin1String(item));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(button->toolTip().startsWith(QLatin1String(item))) << button->toolTip().toStdString();
  }
  QAction* finest = toolbarMenuEntry(kDetailItem, kFinestDetail);
  ASSERT_NE(finest, nullptr);
  EXPECT_FALSE(finest->icon().isNull());
  EXPECT_TRUE(finest->text().isEmpty());
  EXPECT_EQ(finest->toolTip().toStdString(), kFinestDetail);
  EXPECT_EQ(toolbar().titleLabel()->text().toStdString(), m_commands->projects().currentProjectName());
  EXPECT_TRUE(window().selectionColumnVisible());

  // Crop: the Done layout; the styles column steps aside and the crop side bar shows.
  click(toolbar().item(kCropItem));
  EXPECT_EQ(toolbar().currentIdentifiers(),
            (std::vector<std::string>{"Style", "Import", "FlexibleSpace", "Dabwork", "FlexibleSpace", "Done"}));
  EXPECT_TRUE(m_controller->cropViewShowing());
  EXPECT_FALSE(window().selectionColumnVisible());
  EXPECT_FALSE(toolbar().item(kStyleItem)->isEnabled());
  // Every menu command waits while the crop side bar shows.
  window().revalidateMenus();
  EXPECT_FALSE(window().menuAction(kSaveProjectAs)->isEnabled());

  // While the crop screen opens the command is busy: Done is dropped, not queued.
  EXPECT_TRUE(m_controller->cropBusy());
  click(toolbar().item(kDoneItem));
  EXPECT_TRUE(m_controller->cropViewShowing());
  advance(PigmoraMacAppController::kCropOpeningBusyTime - 0.01);
  EXPECT_TRUE(m_controller->cropBusy());
  advance(0.01);
  EXPECT_FALSE(m_controller->cropBusy());
  EXPECT_FALSE(toolbar().item(kStyleItem)->isEnabled()) << "the crop side bar still shows";

  click(toolbar().item(kDoneItem));
  EXPECT_EQ(toolbar().currentIdentifiers(), names(WindowToolbar::identifiers(WindowToolbar::Layout::WithZoomItems)));
  EXPECT_FALSE(m_controller->cropViewShowing());
  EXPECT_TRUE(window().selectionColumnVisible());
  EXPECT_TRUE(window().rightColumnVisible()) << "the adjustments showed before the crop";
  // Closing is busy too, for a shorter time; Style waits for it.
  EXPECT_TRUE(m_controller->cropBusy());
  EXPECT_FALSE(toolbar().item(kStyleItem)->isEnabled());
  click(toolbar().item(kCropItem));
  EXPECT_FALSE(m_controller->cropViewShowing()) << "a Crop during the closing is dropped";
  advance(PigmoraMacAppController::kCropClosingBusyTime);
  EXPECT_FALSE(m_controller->cropBusy());
  EXPECT_TRUE(toolbar().item(kStyleItem)->isEnabled());
}

TEST_F(WindowCommandsTest, AnotherPictureClosesTheCropSideBarAndItsLayoutGoes) {
  start();
  showPicture();
  click(toolbar().item(kCropItem));
  ASSERT_TRUE(m_controller->cropViewShowing());
  advance(PigmoraMacAppController::kCropOpeningBusyTime);

  showPicture();
  EXPECT_FALSE(m_controller->cropViewShowing());
  EXPECT_EQ(toolbar().currentIdentifiers(), names(WindowToolbar::identifiers(WindowToolbar::Layout::WithZoomItems)));
  EXPECT_TRUE(window().selectionColumnVisible()) << "the styles column is back";
}

TEST_F(WindowCommandsTest, SigningStandsThePaintingOnBlackWithoutCompareOrZoomAndItsEndPutsTheSideBarsBack) {
  enum class End { Done, Dismissal, SignatureAgain };
  struct Case {
    bool adjustmentsBefore;
    End end;
  } cases[] = {{true, End::Done},      {false, End::Done},      {true, End::Dismissal},
               {false, End::Dismissal}, {true, End::SignatureAgain}, {false, End::SignatureAgain}};
  start();
  showPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "adjustments before " << c.adjustmentsBefore << ", end " << int(c.end));
    if (window().rightColumnVisible() != c.adjustmentsBefore) click(toolbar().item(kAdjustmentsItem));
    ASSERT_EQ(window().rightColumnVisible(), c.adjustmentsBefore);
    const EditingScreen& screen = window().editingScreen();
    EXPECT_EQ(screen.graphicsBackgroundColor(), PigmoraMacAppController::graphicsBackgroundColor());
    ASSERT_TRUE(window().compareButtonShowing());

    click(toolbar().item(kSignatureItem));
    ASSERT_TRUE(m_controller->signatureViewShowing());
    EXPECT_EQ(screen.graphicsBackgroundColor(), tk::Color::black());
    EXPECT_FALSE(window().compareButtonShowing());
    EXPECT_EQ(toolbar().currentIdentifiers(), names(WindowToolbar::identifiers(WindowToolbar::Layout::Done)));
    // The panel has finished opening: Done and Signature are taken again.
    advance(PigmoraMacAppController::kSignatureOpeningBusyTime);

    switch (c.end) {
      case End::Done: click(toolbar().item(kDoneItem)); break;
      case End::Dismissal:
        tk::NotificationCenter::defaultCenter().post(PigmoraMacAppController::kSignatureDismissedNotification);
        break;
      case End::SignatureAgain: m_controller->itemSelected(kSignatureItem); break;
    }
    EXPECT_FALSE(m_controller->signatureViewShowing());
    EXPECT_EQ(window().currentRightSideBar(), ShellScreens::RightSideBar::Adjustments);
    EXPECT_EQ(window().rightColumnVisible(), c.adjustmentsBefore);
    EXPECT_TRUE(window().selectionColumnVisible());
    EXPECT_EQ(screen.graphicsBackgroundColor(), PigmoraMacAppController::graphicsBackgroundColor());
    EXPECT_TRUE(window().compareButtonShowing());
    EXPECT_EQ(toolbar().currentIdentifiers(), names(WindowToolbar::identifiers(WindowToolbar::Layout::WithZoomItems)));
    // A second dismissal, with nothing signing, changes nothing.
    tk::NotificationCenter::defaultCenter().post(PigmoraMacAppController::kSignatureDismissedNotification);
    EXPECT_EQ(window().rightColumnVisible(), c.adjustmentsBefore);
    EXPECT_TRUE(window().compareButtonShowing());
    advance(PigmoraMacAppController::kSignatureClosingBusyTime);
  }
}

TEST_F(WindowCommandsTest, ACompareHiddenFromTheViewMenuStaysHiddenAfterSigning) {
  start();
  showPicture();
  window().menuAction(kShowCompare)->trigger();
  ASSERT_FALSE(window().compareButtonShowing());
  click(toolbar().item(kSignatureItem));
  advance(PigmoraMacAppController::kSignatureOpeningBusyTime);
  click(toolbar().item(kDoneItem));
  EXPECT_FALSE(window().compareButtonShowing());
  advance(PigmoraMacAppController::kSignatureClosingBusyTime);
  // Shown again from the menu, it is there, and it goes and comes back around the next signing.
  window().menuAction(kShowCompare)->trigger();
  EXPECT_TRUE(window().compareButtonShowing());
  click(toolbar().item(kSignatureItem));
  EXPECT_FALSE(window().compareButtonShowing());
  advance(PigmoraMacAppController::kSignatureOpeningBusyTime);
  click(toolbar().item(kDoneItem));
  EXPECT_TRUE(window().compareButtonShowing());
}

TEST_F(WindowCommandsTest, TheMenuItemsAreEnabledByThePicture) {
  start();
  const struct {
    const char* identifier;
    bool withoutPicture;
    bool withPicture;
  } cases[] = {
      {kNewWindow, true, true},
      {kNewProject, true, true},         {kOpenProject, true, true},      {kOpenPhoto, true, true},
      {kCloseProject, false, true},      {kSaveProject, false, true},     {kSaveProjectAs, false, true},
      {kRevertProject, false, false},    {kImportFromFile, true, true},   {kExportAsJPEG, false, true},
      {kExportAsPNG, false, true},       {kExportAsTIFF, false, true},    {kUndo, false, false},
      {kRedo, false, false},             {kPaste, true, true},            {kShowStyles, false, true},
      {kShowAdjustments, false, true},   {kShowCompare, false, true},     {kQuit, true, true},
      // Nothing carries these out yet, or the stand-in screen cannot zoom.
      {kImportFromCamera, false, false}, {kPrint, false, false},          {kZoomIn, false, false},
      {kActualSize, false, false},       {kAddFavorite, false, false},
  };
  auto check = [&](bool picture) {
    Q_EMIT window().menu(kFileMenu)->aboutToShow();
    for (const auto& c : cases) {
      QAction* action = window().menuAction(c.identifier);
      ASSERT_NE(action, nullptr) << c.identifier;
      EXPECT_EQ(action->isEnabled(), picture ? c.withPicture : c.withoutPicture)
          << c.identifier << (picture ? " with" : " without") << " a picture";
    }
  };
  check(false);
  // Disabled, the actual-size command carries its check mark.
  EXPECT_TRUE(window().menuAction(kActualSize)->isChecked());
  showPicture();
  check(true);
  // The side-bar commands say what they will do.
  EXPECT_EQ(window().menuAction(kShowStyles)->text(), "Hide Styles");
  click(toolbar().item(kStyleItem));
  EXPECT_EQ(window().menuAction(kShowStyles)->text(), "Show Styles");
  EXPECT_EQ(window().menuAction(kShowAdjustments)->text(), "Hide Adjustments");
}

// Where a command shows: its menu bar entry, toolbar item, toolbar menu entry and context menu entry (each
// named by the identifier it has there), with whether it is enabled and its tool tip.
struct CommandPlaces {
  MenuCommand command;
  std::vector<const char*> menuBar;
  std::vector<const char*> toolbarItems;
  std::vector<const char*> importEntries;  // in the toolbar's Import menu and the context menu
};

TEST_F(WindowCommandsTest, ACommandNothingCarriesOutIsDisabledWhereverItShowsAndSaysWhy) {
  start();
  showPicture();
  const CommandPlaces cases[] = {
      {MenuCommand::Share, {kShare}, {kExportItem}, {}},
      {MenuCommand::ShipImage, {kShip}, {kShipItem}, {}},
      {MenuCommand::PrintImage, {kPrint}, {}, {}},
      {MenuCommand::Copy, {kCopy}, {}, {}},
      {MenuCommand::ImportFromPhotoLibrary, {kImportFromPhotoLibrary}, {}, {kImportFromPhotoLibrary}},
      {MenuCommand::ImportFromCamera, {kImportFromCamera}, {}, {kImportFromCamera}},
      {MenuCommand::ShowHelp, {kShowHelp}, {}, {}},
      {MenuCommand::ShowSupport, {kSupport}, {}, {}},
      {MenuCommand::ShowAbout, {kAbout}, {}, {}},
  };
  // Every place of the case: its name, whether it is enabled and its tool tip.
  auto places = [&](const CommandPlaces& c) {
    std::vector<std::tuple<std::string, bool, QString>> found;
    window().revalidateMenus();
    for (const char* identifier : c.menuBar) {
      QAction* action = window().menuAction(identifier);
      EXPECT_NE(action, nullptr) << identifier;
      if (action) found.emplace_back(std::string("menu bar ") + identifier, action->isEnabled(), action->toolTip());
    }
    for (const char* identifier : c.toolbarItems) {
      QWidget* item = toolbar().item(identifier);
      EXPECT_NE(item, nullptr) << identifier;
      if (item) found.emplace_back(std::string("toolbar ") + identifier, item->isEnabled(), item->toolTip());
    }
    std::unique_ptr<QMenu> context = window().makeContextMenu(tk::Point(40, 40));
    for (const char* identifier : c.importEntries) {
      QAction* entry = toolbarMenuEntry(kImportItem, identifier);
      EXPECT_NE(entry, nullptr) << identifier;
      if (entry) found.emplace_back(std::string("+ menu ") + identifier, entry->isEnabled(), entry->toolTip());
      QAction* contextEntry = context ? menuEntry(*context, identifier) : nullptr;
      EXPECT_NE(contextEntry, nullptr) << identifier;
      if (contextEntry) {
        found.emplace_back(std::string("context menu ") + identifier, contextEntry->isEnabled(), contextEntry->toolTip());
      }
    }
    return found;
  };
  for (const CommandPlaces& c : cases) {
    for (const auto& [place, enabled, toolTip] : places(c)) {
      EXPECT_FALSE(enabled) << place;
      EXPECT_TRUE(toolTip.endsWith(QLatin1String("is not available yet."))) << place << ": " << toolTip.toStdString();
    }
  }
  EXPECT_EQ(MenuBarTable::unavailableNote(kImportFromCamera), "Import from Camera is not available yet.");
  // The export button names what it would do.
  EXPECT_EQ(toolbar().item(kExportItem)->toolTip(), "Export: Share is not available yet.");
  // The menus show the tool tips.
  EXPECT_TRUE(window().menu(kHelpMenu)->toolTipsVisible());
  // Given something to carry it out (and, for Import from Camera, a camera), each is enabled everywhere
  // and the note goes.
  DeviceUtility::setCameraQuery([] { return true; });
  for (const CommandPlaces& c : cases) {
    int ran = 0;
    m_controller->setMenuCommandHandler(c.command, [&ran] { ++ran; });
    for (const auto& [place, enabled, toolTip] : places(c)) {
      EXPECT_TRUE(enabled) << place;
      EXPECT_FALSE(toolTip.contains(QLatin1String("not available"))) << place;
    }
    m_controller->setMenuCommandHandler(c.command, {});
  }
  // Without a camera Import from Camera stays disabled, handler or not, with no note.
  DeviceUtility::setCameraQuery([] { return false; });
  m_controller->setMenuCommandHandler(MenuCommand::ImportFromCamera, [] {});
  Q_EMIT window().menu(kFileMenu)->aboutToShow();
  EXPECT_FALSE(window().menuAction(kImportFromCamera)->isEnabled());
  EXPECT_FALSE(window().menuAction(kImportFromCamera)->toolTip().contains(QLatin1String("not available")));
  DeviceUtility::setCameraQuery([] { return true; });
  Q_EMIT window().menu(kFileMenu)->aboutToShow();
  EXPECT_TRUE(window().menuAction(kImportFromCamera)->isEnabled());
  m_controller->setMenuCommandHandler(MenuCommand::ImportFromCamera, {});
  DeviceUtility::setCameraQuery({});
  // A command the program carries out never had the note.
  EXPECT_TRUE(window().menuAction(kImportFromFile)->isEnabled());
  EXPECT_FALSE(window().menuAction(kImportFromFile)->toolTip().contains(QLatin1String("not available")));
  EXPECT_TRUE(toolbar().item(kImportItem)->isEnabled());
}

// One action per command: the toolbar's button and menu entries and the context menu's entries of a command
// the menu bar has are the very actions the menu bar holds, so enabling, titling or checking it once shows
// everywhere at once.
TEST_F(WindowCommandsTest, TheToolbarAndTheContextMenuShowTheMenuBarsOwnActions) {
  start();
  showPicture();
  // The buttons.
  for (const auto& [item, command] : {std::pair{kUndoItem, kUndo}, {kRedoItem, kRedo}, {kShipItem, kShip}}) {
    SCOPED_TRACE(item);
    auto* button = qobject_cast<QToolButton*>(toolbar().item(item));
    ASSERT_NE(button, nullptr);
    QAction* action = window().menuAction(command);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(button->defaultAction(), action);
    EXPECT_EQ(toolbar().action(item), action);
  }
  QAction* undo = window().menuAction(kUndo);
  EXPECT_TRUE(window().menu(kEditMenu)->actions().contains(undo)) << "the Edit menu holds it";
  // The entries of the toolbar's menus and of the context menu.
  std::unique_ptr<QMenu> context = window().makeContextMenu(tk::Point(40, 40));
  ASSERT_NE(context, nullptr);
  for (const char* entry : WindowToolbar::menuEntries(kImportItem)) {
    SCOPED_TRACE(entry);
    QAction* action = window().menuAction(entry);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(toolbarMenuEntry(kImportItem, entry), action);
    EXPECT_EQ(menuEntry(*context, entry), action);
  }
  EXPECT_EQ(toolbarMenuEntry(kZoomItem, kZoomToFit), window().menuAction(kZoomToFit));

  // Enabled and disabled, titled and checked once: the menu entry and the button together.
  auto* undoButton = qobject_cast<QToolButton*>(toolbar().item(kUndoItem));
  ASSERT_NE(undoButton, nullptr);
  undo->setEnabled(true);
  EXPECT_TRUE(undoButton->isEnabled());
  undo->setText(QStringLiteral("Undo Harbour"));
  EXPECT_EQ(undoButton->toolTip(), "Undo Harbour");
  undo->setEnabled(false);
  EXPECT_FALSE(undoButton->isEnabled());
  EXPECT_FALSE(undo->isEnabled());

  // The rules set it once too: Ship, which nothing carries out, says so in the File menu and on the
  // toolbar; given something to carry it out, both are enabled and the note goes from both.
  QAction* ship = window().menuAction(kShip);
  QWidget* shipButton = toolbar().item(kShipItem);
  window().revalidateMenus();
  EXPECT_FALSE(ship->isEnabled());
  EXPECT_FALSE(shipButton->isEnabled());
  EXPECT_EQ(shipButton->toolTip(), ship->toolTip());
  EXPECT_EQ(ship->toolTip(), MenuBarTable::unavailableNote(kShip));
  int shipped = 0;
  m_controller->setMenuCommandHandler(MenuCommand::ShipImage, [&shipped] { ++shipped; });
  window().revalidateMenus();
  EXPECT_TRUE(ship->isEnabled());
  EXPECT_TRUE(shipButton->isEnabled());
  EXPECT_EQ(shipButton->toolTip(), ship->toolTip());
  EXPECT_FALSE(shipButton->toolTip().contains(QLatin1String("not available")));
  // Chosen from either place, the command runs once.
  click(shipButton);
  EXPECT_EQ(shipped, 1);
  ship->trigger();
  EXPECT_EQ(shipped, 2);
  m_controller->setMenuCommandHandler(MenuCommand::ShipImage, {});

  // The zoom entry's check mark is the action's, in the View menu and the toolbar's Zoom menu alike.
  QAction* fit = window().menuAction(kZoomToFit);
  ASSERT_TRUE(fit->isCheckable());
  EXPECT_EQ(toolbarMenuEntry(kZoomItem, kZoomToFit)->isChecked(), fit->isChecked());
}

TEST_F(WindowCommandsTest, TheCompareButtonShowsOnlyOverAPictureAndSaysToPressAndHold) {
  start();
  QToolButton* compare = window().compareButton();
  ASSERT_NE(compare, nullptr);
  EXPECT_FALSE(compare->isVisibleTo(&window())) << "the empty screen has nothing to compare with";
  EXPECT_TRUE(compare->toolTip().startsWith(QLatin1String("Press and hold"))) << compare->toolTip().toStdString();
  // Asked for with nothing to compare with, it stays away.
  window().setCompareButtonShowing(true);
  EXPECT_FALSE(compare->isVisibleTo(&window()));

  showPicture();
  EXPECT_TRUE(compare->isVisibleTo(&window()));
  // The project closes: the empty screen again, without the button.
  m_commands->showNoPicture();
  EXPECT_TRUE(window().loadPhotoViewShowing());
  EXPECT_FALSE(compare->isVisibleTo(&window()));
  showPicture();
  EXPECT_TRUE(compare->isVisibleTo(&window()));
  // Hidden from the View menu, it stays hidden with a picture.
  m_controller->viewShowHideCompare();
  EXPECT_FALSE(compare->isVisibleTo(&window()));
}

// The title and the File menu follow the project: a save takes " — Edited" away even when the name stays,
// and after Close Project there is nothing to close and a new project can be started.
TEST_F(WindowCommandsTest, TheTitleAndTheFileMenuFollowSavingAndClosing) {
  start();
  showPicture();
  ProjectController& projects = m_commands->projects();
  const std::string path = m_folder.filePath("Harbour.dabwork").toStdString();
  ASSERT_TRUE(dabwork::testing::SaveProjectAndWait(projects, path));
  EXPECT_EQ(toolbar().title().toStdString(), "Harbour");

  dabwork::testing::ShowASignature();
  m_controller->revalidateMenuItems();
  m_controller->updateToolbar();
  EXPECT_EQ(toolbar().title().toStdString(), "Harbour \u2014 Edited");
  // Saved under the same name: the window's title does not change, the toolbar's loses " — Edited".
  std::optional<bool> saved;
  projects.saveCurrentProject([&](bool ok) { saved = ok; });
  ASSERT_EQ(dabwork::testing::WaitForAnswer(saved), std::optional<bool>(true));
  EXPECT_EQ(toolbar().title().toStdString(), "Harbour");
  EXPECT_FALSE(window().menuAction(kSaveProject)->isEnabled());

  window().menuAction(kCloseProject)->trigger();
  dabwork::testing::WaitUntilIdle(projects);
  ASSERT_FALSE(window().editingScreen().hasImage());
  EXPECT_FALSE(window().menuAction(kCloseProject)->isEnabled()) << "nothing to close";
  EXPECT_TRUE(window().menuAction(kNewProject)->isEnabled());
  EXPECT_EQ(toolbar().title().toStdString(), PigmoraMacAppController::kAppName);
  // New Project then asks for a photo.
  recordFileDialogs();
  window().menuAction(kNewProject)->trigger();
  tk::MainQueue::drain();
  EXPECT_EQ(m_dialogs->waiting(), 1u);
}

TEST(UndoTitleTest, TheLanguageOrdersTheWordAndTheChange) {
  const struct {
    const char* language;
    const char* undo;
    const char* redo;
  } cases[] = {
      {"en", "Undo Style", "Redo Style"},
      {"de", "Style Undo", "Style Redo"},
      {"ko", "Style Undo", "Style Redo"},
      {"ja", "Undo - Style", "Redo - Style"},
      {"zh-Hans", "UndoStyle", "Redo Style"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandRules::undoTitle("Undo", "Style", c.language), c.undo) << c.language;
    EXPECT_EQ(CommandRules::redoTitle("Redo", "Style", c.language), c.redo) << c.language;
    EXPECT_EQ(CommandRules::undoTitle("Undo", "", c.language), "Undo") << c.language;
  }
  EXPECT_EQ(MainWindow::languageCode(), "en");
}

// Types a key as the desktop delivers it: shortcuts first, then to the widget with the keyboard (the
// active window itself when none has it; nowhere without one).
void typeKey(Qt::Key which, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  if (receiver) QTest::keyClick(receiver, which, modifiers);
}

TEST_F(WindowCommandsTest, AfterADialogOrAMenuClosedTheWindowsShortcutsWorkWithoutAClick) {
  start();
  showPicture();
  QApplication::processEvents();
  ASSERT_TRUE(window().isActiveWindow());
  const struct {
    const char* identifier;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } shortcuts[] = {
      {kSaveProject, Qt::Key_S, Qt::ControlModifier},
      {kExportAsPNG, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier},
      {kExportAsTIFF, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier},
  };
  // What closes over the window: a real file dialog (as File > Export as JPEG shows it), cancelled; and a
  // menu of the menu bar, closed without a choice.
  const std::vector<std::pair<const char*, std::function<void()>>> closings{
      {"file dialog",
       [&] {
         window().menuAction(kExportAsJPEG)->trigger();
         tk::MainQueue::drain();
         QApplication::processEvents();
         auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
         ASSERT_NE(dialog, nullptr);
         ASSERT_EQ(QApplication::focusWidget()->window(), dialog);
         dialog->reject();
       }},
      {"menu",
       [&] {
         QMenu* file = window().menu(kFileMenu);
         file->popup(window().mapToGlobal(QPoint(10, 10)));
         QApplication::processEvents();
         ASSERT_EQ(QApplication::activePopupWidget(), file);
         file->close();
       }},
  };
  for (const auto& [what, close] : closings) {
    close();
    tk::MainQueue::drain();
    QApplication::processEvents();
    EXPECT_TRUE(window().isActiveWindow()) << what;
    EXPECT_EQ(QApplication::focusWidget(), window().editingHost()) << what;
    // The dialogs the keys bring up are recorded from here on.
    recordFileDialogs();
    for (const auto& shortcut : shortcuts) {
      QAction* action = window().menuAction(shortcut.identifier);
      ASSERT_NE(action, nullptr) << shortcut.identifier;
      ASSERT_TRUE(action->isEnabled()) << shortcut.identifier;
      QSignalSpy triggered(action, &QAction::triggered);
      typeKey(shortcut.key, shortcut.modifiers);
      EXPECT_EQ(triggered.count(), 1) << what << ": " << shortcut.identifier;
      tk::MainQueue::drain();
      while (m_dialogs->waiting() > 0) m_dialogs->answer({});
      tk::MainQueue::drain();
    }
    tk::FileDialogPresenter::setShared(m_previousDialogs);
    m_dialogs.reset();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WindowCommandsTest, HoldingOShowsTheOriginalAndKeyRepeatsChangeNothing) {
  start();
  QWidget* host = window().editingHost();
  // Without a picture the key is not taken.
  key(host, QEvent::KeyPress, Qt::Key_O, false, "o");
  EXPECT_FALSE(window().editingScreen().showsOriginal());
  key(host, QEvent::KeyRelease, Qt::Key_O, false, "o");

  showPicture();
  EXPECT_TRUE(key(host, QEvent::KeyPress, Qt::Key_O, false, "o"));
  EXPECT_TRUE(window().editingScreen().showsOriginal());
  // Held: the desktop repeats it as release and press pairs.
  for (int repeat = 0; repeat < 3; ++repeat) {
    key(host, QEvent::KeyRelease, Qt::Key_O, true, "o");
    EXPECT_TRUE(window().editingScreen().showsOriginal()) << repeat;
    key(host, QEvent::KeyPress, Qt::Key_O, true, "o");
    EXPECT_TRUE(window().editingScreen().showsOriginal()) << repeat;
  }
  key(host, QEvent::KeyRelease, Qt::Key_O, false, "o");
  EXPECT_FALSE(window().editingScreen().showsOriginal());

  // The compare button does the same while held.
  ASSERT_TRUE(window().compareButtonShowing());
  QToolButton* compare = window().compareButton();
  const QPointF centre(compare->width() / 2.0, compare->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, centre, compare->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(compare, &press);
  EXPECT_TRUE(window().editingScreen().showsOriginal());
  QMouseEvent release(QEvent::MouseButtonRelease, centre, compare->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(compare, &release);
  EXPECT_FALSE(window().editingScreen().showsOriginal());

  // Hidden from the View menu, it is no longer there.
  window().menuAction(kShowCompare)->trigger();
  EXPECT_FALSE(window().compareButtonShowing());
  EXPECT_EQ(window().menuAction(kShowCompare)->text(), "Show Compare Toggle");
}

// A stand-in screen holding a movie it plays, stops and paints for an export on request.
class MovieScreen : public StandInEditingScreen {
public:
  bool movie = true;
  bool playing = false;
  bool processing = false;
  int cancels = 0;

  bool holdsMovie() const override { return movie; }
  bool playsMovie() const override { return playing; }
  bool processesMovie() const override { return processing; }
  void playMovie() override { playing = true; }
  void stopMovie() override { playing = false; }
  void cancelMovieProcessing() override {
    ++cancels;
    processing = false;
  }
};

// The default screens, with the movie screen as the editing screen.
class MovieScreens : public ShellScreens {
public:
  std::shared_ptr<MovieScreen> screen = std::make_shared<MovieScreen>();
  std::shared_ptr<ShellScreens> defaults = ShellScreens::makeDefault();

  EditingScreenPtr makeEditingScreen() override { return screen; }
  tk::ViewControllerPtr makeSelectionSideBar(EditType editType, const std::string& name) override {
    return defaults->makeSelectionSideBar(editType, name);
  }
  tk::ViewControllerPtr makeRightSideBar(RightSideBar sideBar) override { return defaults->makeRightSideBar(sideBar); }
};

// F1 runs Help > Dabwork Help from wherever the window's keys go, once a press, and only while something
// carries it out.
TEST_F(WindowCommandsTest, TheHelpKeyRunsDabworkHelp) {
  start();
  QWidget* host = window().editingHost();
  int shown = 0;
  EXPECT_EQ(KeyTable::keysFor(kShowHelp), QKeySequence(Qt::Key_F1));
  key(host, QEvent::KeyPress, Qt::Key_F1);
  key(host, QEvent::KeyRelease, Qt::Key_F1);
  m_controller->setMenuCommandHandler(MenuCommand::ShowHelp, [&shown] { ++shown; });
  window().revalidateMenus();
  EXPECT_TRUE(key(host, QEvent::KeyPress, Qt::Key_F1));
  key(host, QEvent::KeyPress, Qt::Key_F1, true);
  key(host, QEvent::KeyRelease, Qt::Key_F1);
  tk::MainQueue::drain();
  EXPECT_EQ(shown, 1);
  showPicture();
  key(host, QEvent::KeyPress, Qt::Key_F1);
  key(host, QEvent::KeyRelease, Qt::Key_F1);
  tk::MainQueue::drain();
  EXPECT_EQ(shown, 2);
  m_controller->setMenuCommandHandler(MenuCommand::ShowHelp, {});
}

TEST_F(WindowCommandsTest, SpacePlaysAndStopsTheMovieAndEscapeStopsItsPainting) {
  auto screens = std::make_shared<MovieScreens>();
  MovieScreen& screen = *screens->screen;
  start(screens);
  QWidget* host = window().editingHost();
  // Without a picture the key does nothing.
  key(host, QEvent::KeyPress, Qt::Key_Space, false, " ");
  key(host, QEvent::KeyRelease, Qt::Key_Space, false, " ");
  EXPECT_FALSE(screen.playing);

  showPicture();
  EXPECT_TRUE(key(host, QEvent::KeyPress, Qt::Key_Space, false, " "));
  EXPECT_TRUE(screen.playing);
  // Held, the key repeats without playing and stopping in turn.
  key(host, QEvent::KeyRelease, Qt::Key_Space, true, " ");
  key(host, QEvent::KeyPress, Qt::Key_Space, true, " ");
  EXPECT_TRUE(screen.playing);
  key(host, QEvent::KeyRelease, Qt::Key_Space, false, " ");
  EXPECT_TRUE(screen.playing) << "the release changes nothing";
  EXPECT_TRUE(key(host, QEvent::KeyPress, Qt::Key_Space, false, " "));
  key(host, QEvent::KeyRelease, Qt::Key_Space, false, " ");
  EXPECT_FALSE(screen.playing);

  // Escape without a movie being painted does nothing.
  key(host, QEvent::KeyPress, Qt::Key_Escape);
  key(host, QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_EQ(screen.cancels, 0);
  // While the movie is painted Space leaves it alone and Escape stops the painting.
  screen.processing = true;
  key(host, QEvent::KeyPress, Qt::Key_Space, false, " ");
  key(host, QEvent::KeyRelease, Qt::Key_Space, false, " ");
  EXPECT_FALSE(screen.playing);
  EXPECT_TRUE(key(host, QEvent::KeyPress, Qt::Key_Escape));
  key(host, QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_EQ(screen.cancels, 1);
  EXPECT_FALSE(screen.processing);

  // A picture without a movie: Space does nothing.
  screen.movie = false;
  key(host, QEvent::KeyPress, Qt::Key_Space, false, " ");
  key(host, QEvent::KeyRelease, Qt::Key_Space, false, " ");
  EXPECT_FALSE(screen.playing);
}

TEST_F(WindowCommandsTest, SpaceTypedInATextViewOrPressingAFocusedButtonIsNotTakenForTheMovie) {
  auto screens = std::make_shared<MovieScreens>();
  MovieScreen& screen = *screens->screen;
  start(screens);
  showPicture();
  auto* host = window().editingHost();

  // A text view being typed in gets the space (and an O) as text.
  tk::TextViewPtr text = tk::TextView::make(tk::Rect(0, 0, 200, 40));
  host->window().addSubview(text);
  ASSERT_TRUE(text->becomeFirstResponder());
  key(host, QEvent::KeyPress, Qt::Key_Space, false, " ");
  key(host, QEvent::KeyRelease, Qt::Key_Space, false, " ");
  EXPECT_FALSE(screen.playing);
  key(host, QEvent::KeyPress, Qt::Key_O, false, "o");
  EXPECT_FALSE(window().editingScreen().showsOriginal());
  key(host, QEvent::KeyRelease, Qt::Key_O, false, "o");
  EXPECT_EQ(text->text(), " o");
  text->resignFirstResponder();
  text->removeFromSuperview();

  // A focused button is pressed by the space, the movie stays as it is.
  QToolButton* compare = window().compareButton();
  ASSERT_TRUE(compare->isVisible());
  compare->setFocusPolicy(Qt::StrongFocus);
  compare->setFocus();
  key(compare, QEvent::KeyPress, Qt::Key_Space, false, " ");
  key(compare, QEvent::KeyRelease, Qt::Key_Space, false, " ");
  EXPECT_FALSE(screen.playing);
  compare->clearFocus();

  // Elsewhere it plays the movie.
  EXPECT_TRUE(key(host, QEvent::KeyPress, Qt::Key_Space, false, " "));
  key(host, QEvent::KeyRelease, Qt::Key_Space, false, " ");
  EXPECT_TRUE(screen.playing);
}

TEST_F(WindowCommandsTest, TheArrowsStepTheListJumpingASeparatorEvenFromASlider) {
  auto screens = std::make_shared<SteppingScreens>();
  start(screens);
  showPicture();
  SteppingList& list = *screens->list;
  ASSERT_EQ(window().currentSelectionList(), &list);
  // A slider with the focus does not keep the arrows.
  auto* slider = new QSlider(Qt::Horizontal, window().editingHost());
  slider->setValue(50);
  EXPECT_TRUE(key(slider, QEvent::KeyPress, Qt::Key_Down));
  key(slider, QEvent::KeyRelease, Qt::Key_Down);
  EXPECT_EQ(slider->value(), 50);
  // From the first object (item 1) down to item 2.
  ASSERT_EQ(list.chosen, std::vector<int>{2});
  // From item 2 down: item 3 is a separator, so item 4.
  key(window().editingHost(), QEvent::KeyPress, Qt::Key_Down);
  key(window().editingHost(), QEvent::KeyRelease, Qt::Key_Down);
  EXPECT_EQ(list.chosen.back(), 4);
  // Up from item 4 jumps back over it too.
  key(window().editingHost(), QEvent::KeyPress, Qt::Key_Up);
  key(window().editingHost(), QEvent::KeyRelease, Qt::Key_Up);
  EXPECT_EQ(list.chosen.back(), 2);

  // The rule at the ends: the last item stays, the first object goes up to the header.
  auto separatorAt3 = [](int item) { return item == 3; };
  EXPECT_EQ(SelectionListStepping::targetItem(4, true, 6, separatorAt3), 5);
  EXPECT_EQ(SelectionListStepping::targetItem(0, false, 6, separatorAt3), 0);
  EXPECT_EQ(SelectionListStepping::targetItem(-1, false, 6, separatorAt3), 0);
  EXPECT_EQ(SelectionListStepping::targetItem(0, true, 0, separatorAt3), -1);
  delete slider;
}

TEST_F(WindowCommandsTest, FineDetailAsksForLevelTwoAndTheMenuChecksIt) {
  start();
  showPicture();
  AppConstants::setDetailLevel(4);
  QAction* fine = toolbarMenuEntry(kDetailItem, kFineDetail);
  ASSERT_NE(fine, nullptr);
  EXPECT_FALSE(fine->isChecked());
  fine->trigger();
  EXPECT_EQ(AppConstants::detailLevel(), 2.0);
  EXPECT_TRUE(toolbarMenuEntry(kDetailItem, kFineDetail)->isChecked());
  EXPECT_FALSE(toolbarMenuEntry(kDetailItem, kFinestDetail)->isChecked());
  // Outside 1...5 nothing changes.
  m_controller->detailLevelSelected(6);
  EXPECT_EQ(AppConstants::detailLevel(), 2.0);
}

TEST_F(WindowCommandsTest, TheContextMenuOffersTheImportsAndNothingOverTheCompareButton) {
  start();
  std::unique_ptr<QMenu> menu = window().makeContextMenu(tk::Point(40, 40));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->objectName(), kImportFromFile);

  showPicture();
  const QRect compare = window().compareButton()->geometry();
  EXPECT_EQ(window().makeContextMenu(tk::Point(compare.center().x(), compare.center().y())), nullptr);
  // The stand-in screen has no zoomable view: the imports again.
  menu = window().makeContextMenu(tk::Point(40, 40));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions()[0]->objectName(), kImportFromFile);
  // While the signature panel shows, none.
  click(toolbar().item(kSignatureItem));
  ASSERT_TRUE(m_controller->signatureViewShowing());
  EXPECT_EQ(window().makeContextMenu(tk::Point(40, 40)), nullptr);
}

TEST_F(WindowCommandsTest, RemovingARecentDocumentKeepsTheOthersInOrder) {
  start();
  RecentDocuments& recent = window().recentDocuments();
  recent.clear();
  for (const char* name : {"A", "B", "C"}) {
    const QString path = m_folder.filePath(QString("%1.dabwork").arg(name));
    recent.noteNewRecentDocument(path);
  }
  const QString a = m_folder.filePath("A.dabwork"), b = m_folder.filePath("B.dabwork"),
                c = m_folder.filePath("C.dabwork");
  ASSERT_EQ(recent.paths(), (QStringList{c, b, a}));
  recent.removeRecentDocument(b);
  EXPECT_EQ(recent.paths(), (QStringList{c, a}));
  // Kept in the settings file: another list over the same file reads the same.
  EXPECT_EQ(RecentDocuments(PigmoraAppSettings::sharedInstance().filePath()).paths(), (QStringList{c, a}));
  // Not there: nothing changes; noted again: first, once.
  recent.removeRecentDocument(b);
  recent.noteNewRecentDocument(a);
  EXPECT_EQ(recent.paths(), (QStringList{a, c}));

  // File > Open Recent lists them; one that is gone leaves the list when chosen.
  auto* openRecent = window().menuAction(kOpenRecentMenu)->menu();
  ASSERT_NE(openRecent, nullptr);
  Q_EMIT openRecent->aboutToShow();
  QAction* first = openRecent->findChild<QAction*>(a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "A");
  first->trigger();
  EXPECT_EQ(recent.paths(), (QStringList{c}));
  openRecent->findChild<QAction*>(QLatin1String(kClearRecent))->trigger();
  EXPECT_TRUE(recent.paths().isEmpty());
}

// Share and Print hand on the export file: the painting at full size written as DabworkExport into the
// private temporary folder. Share offers it with the window's own export activities; Print turns the page
// to the picture's shape.
class WindowShareCommandsTest : public WindowCommandsTest {
protected:
  void SetUp() override {
    WindowCommandsTest::SetUp();
    recordFileDialogs();
    m_shares = tk::testing::RecordingSharePresenter::install(&m_previousShares);
    m_prints = tk::testing::RecordingPrintPresenter::install(&m_previousPrints);
  }
  void TearDown() override {
    WindowCommandsTest::TearDown();
    tk::SharePresenter::setShared(m_previousShares);
    tk::PrintPresenter::setShared(m_previousPrints);
  }

  void showPictureOfSize(int width, int height) {
    window().setPicture(dabwork::testing::FlatPicture(width, height), "Lake");
    tk::MainQueue::drain();
    advance(EditingColumnViewController::kFadeDuration);
  }

  std::shared_ptr<tk::testing::RecordingSharePresenter> m_shares;
  std::shared_ptr<tk::testing::RecordingPrintPresenter> m_prints;
  std::shared_ptr<tk::SharePresenter> m_previousShares;
  std::shared_ptr<tk::PrintPresenter> m_previousPrints;
};

TEST_F(WindowShareCommandsTest, ShareAndPrintAreEnabledWithAPictureOnceHandedOn) {
  start();
  m_commands->handOnTo(*m_controller);
  EXPECT_FALSE(m_controller->menuItemEnabled(kShare)) << "no picture";
  EXPECT_FALSE(m_controller->menuItemEnabled(kPrint));
  EXPECT_FALSE(m_commands->shareCommands().share());
  EXPECT_FALSE(m_commands->shareCommands().printImage());
  showPictureOfSize(30, 20);
  EXPECT_TRUE(m_controller->canPerformMenuCommand(MenuCommand::Share));
  EXPECT_TRUE(m_controller->canPerformMenuCommand(MenuCommand::PrintImage));
  EXPECT_TRUE(m_controller->menuItemEnabled(kShare));
  EXPECT_TRUE(m_controller->menuItemEnabled(kPrint));
  EXPECT_TRUE(m_shares->requests().empty());
  EXPECT_TRUE(m_prints->requests().empty());
}

TEST_F(WindowShareCommandsTest, ShareOffersTheJpegExportFileWithTheExportActivities) {
  start();
  m_commands->handOnTo(*m_controller);
  showPictureOfSize(30, 20);
  ASSERT_TRUE(m_controller->performMenuCommand(MenuCommand::Share));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_shares->requests().empty(); }, std::chrono::seconds(20)));
  const tk::SharePresenter::Request& request = m_shares->requests().front();
  ASSERT_EQ(request.items.size(), 1u);
  const QString path = request.items.front().url.toLocalFile();
  EXPECT_TRUE(path.endsWith("/DabworkExport.jpg")) << path.toStdString();
  EXPECT_EQ(QImage(path).size(), QSize(30, 20));
  std::vector<std::string> titles;
  for (const auto& activity : request.activities) titles.push_back(activity.title);
  EXPECT_EQ(titles, (std::vector<std::string>{WindowShareCommands::kExportAsJPEGTitle, WindowShareCommands::kExportAsPNGTitle,
                                              WindowShareCommands::kExportAsTIFFTitle, WindowShareCommands::kShipTitle}));
  EXPECT_NE(request.view, nullptr);
  // Choosing Export as PNG... asks where to save, as File > Export > PNG does.
  ASSERT_TRUE(m_shares->complete(WindowShareCommands::kExportAsPNGTitle, true));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_dialogs->saveRequests().empty(); }, std::chrono::seconds(5)));
  EXPECT_EQ(m_dialogs->saveRequests().back().suggestedName, "Lake.png");
}

// The full-size painting is kept between shares, and another picture is shared as itself, not as the
// painting kept for the first.
TEST_F(WindowShareCommandsTest, AnotherPictureIsSharedAfterTheKeptPaintingOfTheFirst) {
  start();
  m_commands->handOnTo(*m_controller);
  const auto sharedSize = [&] {
    const std::size_t before = m_shares->requests().size();
    EXPECT_TRUE(m_controller->performMenuCommand(MenuCommand::Share));
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return m_shares->requests().size() > before; }, std::chrono::seconds(20)));
    if (m_shares->requests().size() <= before) return QSize();
    return QImage(m_shares->requests().back().items.front().url.toLocalFile()).size();
  };
  showPictureOfSize(30, 20);
  EXPECT_EQ(sharedSize(), QSize(30, 20));
  EXPECT_TRUE(m_commands->exporter().hasProcessedFullSizedImage());
  showPictureOfSize(20, 30);
  EXPECT_FALSE(m_commands->exporter().hasProcessedFullSizedImage());
  EXPECT_EQ(sharedSize(), QSize(20, 30));
}

TEST_F(WindowShareCommandsTest, ShipIsOfferedWhileTheShipCommandIsCarriedOut) {
  start();
  m_commands->handOnTo(*m_controller);
  int ships = 0;
  m_controller->setMenuCommandHandler(MenuCommand::ShipImage, [&] { ++ships; });
  showPictureOfSize(30, 20);
  ASSERT_TRUE(m_commands->shareCommands().share());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_shares->requests().empty(); }, std::chrono::seconds(20)));
  ASSERT_EQ(m_shares->requests().front().activities.size(), 4u);
  EXPECT_EQ(m_shares->requests().front().activities.back().title, WindowShareCommands::kShipTitle);
  ASSERT_TRUE(m_shares->complete(WindowShareCommands::kShipTitle, true));
  tk::MainQueue::drain();
  EXPECT_EQ(ships, 0) << "the ship command follows the list's closing";
  advance(WindowShareCommands::kShipDelay);
  EXPECT_EQ(ships, 1);
}

TEST_F(WindowShareCommandsTest, PrintTurnsThePageToThePicturesShape) {
  start();
  m_commands->handOnTo(*m_controller);
  const struct {
    int width, height;
    tk::PrintPresenter::Orientation orientation;
  } cases[] = {{30, 20, tk::PrintPresenter::Orientation::Landscape},
               {20, 30, tk::PrintPresenter::Orientation::Portrait},
               {25, 25, tk::PrintPresenter::Orientation::Portrait}};
  std::size_t printed = 0;
  for (const auto& c : cases) {
    showPictureOfSize(c.width, c.height);
    ASSERT_TRUE(m_controller->performMenuCommand(MenuCommand::PrintImage));
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return m_prints->requests().size() > printed; }, std::chrono::seconds(20)));
    const tk::ImagePtr& image = m_prints->requests().back().image;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), tk::Size(c.width, c.height));
    EXPECT_EQ(tk::PrintPresenter::orientationFor(image->size()), c.orientation) << c.width << "x" << c.height;
    EXPECT_TRUE(m_prints->answer(true));
    tk::MainQueue::drain();
    printed = m_prints->requests().size();
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(WindowShareCommands::exportFilePath(PictureExporter::Format::PNG, false))));
}

// A print to a file proposes the picture's name in the folder the last export went to (the Pictures folder
// before any), not "Dabwork.pdf" at home.
TEST_F(WindowShareCommandsTest, PrintProposesThePicturesNameInTheLastExportFolder) {
  start();
  m_commands->handOnTo(*m_controller);
  showPictureOfSize(30, 20);
  const auto printed = [&] {
    const std::size_t before = m_prints->requests().size();
    EXPECT_TRUE(m_controller->performMenuCommand(MenuCommand::PrintImage));
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return m_prints->requests().size() > before; }, std::chrono::seconds(20)));
    tk::PrintPresenter::Request request = m_prints->requests().back();
    m_prints->answer(false);
    tk::MainQueue::drain();
    return request;
  };
  const tk::PrintPresenter::Request first = printed();
  EXPECT_EQ(first.jobName, "Lake");
  EXPECT_EQ(first.fileFolder, DialogFolders::defaultFolder().toStdString());
  QTemporaryDir exports;
  ASSERT_TRUE(exports.isValid());
  DialogFolders(PigmoraAppSettings::sharedInstance().filePath())
      .remember(DialogFolders::Kind::Export, exports.filePath("Lake.png").toStdString());
  EXPECT_EQ(printed().fileFolder, QDir(exports.path()).absolutePath().toStdString());
}

// The share list opens beside the toolbar's share button and keeps clear of the compare button.
TEST_F(WindowShareCommandsTest, TheShareListOpensBesideItsButtonAndKeepsClearOfCompare) {
  start();
  m_commands->handOnTo(*m_controller);
  showPictureOfSize(30, 20);
  ASSERT_TRUE(window().compareButton()->isVisible());
  QWidget* button = m_commands->shareCommands().shareButton();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(m_controller->performMenuCommand(MenuCommand::Share));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_shares->requests().empty(); }, std::chrono::seconds(20)));
  const tk::SharePresenter::Request& request = m_shares->requests().front();
  ASSERT_NE(request.view, nullptr);
  EXPECT_EQ(request.anchor, WindowShareCommands::widgetRectIn(button, *request.view));
  EXPECT_EQ(request.anchor.size, tk::Size(button->width(), button->height()));
  ASSERT_EQ(request.keepClear.size(), 1u);
  EXPECT_EQ(request.keepClear.front(), WindowShareCommands::widgetRectIn(window().compareButton(), *request.view));
  EXPECT_FALSE(request.anchor.isEmpty());
  // The button lies above the editing column, in the toolbar.
  EXPECT_LE(request.anchor.maxY(), 0.0);
  // The File menu's entry opens a list: its title says so.
  EXPECT_EQ(window().menuAction(kShare)->text(), QString("Share") + QChar(0x2026));
}

// A picture whose every pixel differs from its neighbours, so that a copy that loses or moves pixels shows.
tk::ImagePtr patternedPicture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * 11 + y * 7) % 256));
  return tk::Image::make(image);
}

// The picture's pixels as RGB values, row by row (whatever its format and attached colour space).
std::vector<QRgb> rgbPixels(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::vector<QRgb> pixels;
  pixels.reserve(std::size_t(rgb.width()) * std::size_t(rgb.height()) + 1);
  pixels.push_back(QRgb(rgb.width()) << 16 | QRgb(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) pixels.push_back(rgb.pixel(x, y) & 0xFFFFFFu);
  return pixels;
}

// The enabling rule for every place a command shows: with a picture, a command is enabled exactly while
// something carries it out; taking its handler away disables it again.
TEST_F(WindowCommandsTest, ACommandIsEnabledOnlyWhileItHasAHandler) {
  start();
  showPicture();
  const struct {
    MenuCommand command;
    const char* identifier;
    const char* toolbarItem;  // null: none
  } cases[] = {{MenuCommand::Copy, kCopy, nullptr},         {MenuCommand::Share, kShare, kExportItem},
               {MenuCommand::PrintImage, kPrint, nullptr},  {MenuCommand::ShipImage, kShip, kShipItem},
               {MenuCommand::ShowHelp, kShowHelp, nullptr}};
  // A command without a toolbar item counts as both.
  auto toolbarEnabled = [&](const char* item) { return item == nullptr || m_controller->toolbarItemEnabled(item); };
  auto toolbarDisabled = [&](const char* item) { return item == nullptr || !m_controller->toolbarItemEnabled(item); };
  for (const auto& c : cases) {
    EXPECT_FALSE(m_controller->commandAvailable(c.identifier)) << c.identifier;
    EXPECT_FALSE(m_controller->menuItemEnabled(c.identifier)) << c.identifier;
    EXPECT_FALSE(m_controller->canPerformMenuCommand(c.command)) << c.identifier;
    EXPECT_TRUE(toolbarDisabled(c.toolbarItem)) << c.identifier;
    m_controller->setMenuCommandHandler(c.command, [] {});
    EXPECT_TRUE(m_controller->commandAvailable(c.identifier)) << c.identifier;
    EXPECT_TRUE(m_controller->menuItemEnabled(c.identifier)) << c.identifier;
    EXPECT_TRUE(m_controller->canPerformMenuCommand(c.command)) << c.identifier;
    EXPECT_TRUE(toolbarEnabled(c.toolbarItem)) << c.identifier;
    m_controller->setMenuCommandHandler(c.command, {});
    EXPECT_FALSE(m_controller->commandAvailable(c.identifier)) << c.identifier;
    EXPECT_FALSE(m_controller->menuItemEnabled(c.identifier)) << c.identifier;
    EXPECT_TRUE(toolbarDisabled(c.toolbarItem)) << c.identifier;
  }
}

// Copy: Edit > Copy puts the painting on the clipboard as its pixels, its PNG data and the URL of the PNG
// file it wrote, the same pixels the PNG export writes.
TEST_F(WindowShareCommandsTest, EditCopyPutsTheExportedPaintingOnTheClipboard) {
  start();
  m_commands->handOnTo(*m_controller);
  window().setPicture(patternedPicture(40, 25), "Lake");
  tk::MainQueue::drain();
  advance(EditingColumnViewController::kFadeDuration);
  window().revalidateMenus();
  QAction* copy = window().menuAction(kCopy);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->isEnabled());
  EXPECT_FALSE(copy->toolTip().endsWith(QLatin1String("is not available yet."))) << copy->toolTip().toStdString();

  tk::Pasteboard::general().setString("before");
  const long before = tk::Pasteboard::general().changeCount();
  copy->trigger();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return tk::Pasteboard::general().changeCount() != before; },
                                       std::chrono::seconds(20)));
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasImage());
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("image/png")));
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/x-qt-image")));
  ASSERT_TRUE(mime->hasUrls());
  ASSERT_EQ(mime->urls().size(), 1);
  const QString file = mime->urls().front().toLocalFile();
  EXPECT_EQ(file.toStdString(), WindowShareCommands::copyFilePath());

  // The painting as the PNG export writes it.
  const QString exported = QString::fromStdString(WindowShareCommands::exportFilePath(PictureExporter::Format::PNG, false));
  bool exportFinished = false;
  bool exportOk = false;
  m_commands->exporter().exportToPath(PictureExporter::Format::PNG, exported.toStdString(), [&](bool ok, const std::string&) {
    exportOk = ok;
    exportFinished = true;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return exportFinished; }, std::chrono::seconds(20)));
  ASSERT_TRUE(exportOk);
  ASSERT_EQ(QImage(exported).size(), QSize(40, 25));
  const std::vector<QRgb> expected = rgbPixels(QImage(exported));

  // The clipboard's picture, its PNG data and the file it names: all the export's pixels.
  const tk::ImagePtr pasted = tk::Pasteboard::general().image();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(rgbPixels(pasted->uprightPixels()), expected);
  EXPECT_EQ(rgbPixels(qvariant_cast<QImage>(mime->imageData())), expected);
  EXPECT_EQ(rgbPixels(QImage::fromData(mime->data(QStringLiteral("image/png")), "PNG")), expected);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(rgbPixels(QImage(file, "PNG")), expected);

  // Paste takes it back in.
  EXPECT_TRUE(m_controller->canImportFromClipboard());
}

TEST_F(WindowShareCommandsTest, CopyIsDisabledWithoutAPictureAndLeavesTheClipboardAlone) {
  start();
  m_commands->handOnTo(*m_controller);
  window().revalidateMenus();
  EXPECT_FALSE(window().menuAction(kCopy)->isEnabled());
  EXPECT_FALSE(m_controller->canExportToClipboard());
  EXPECT_FALSE(m_controller->canPerformMenuCommand(MenuCommand::Copy));
  tk::Pasteboard::general().setString("kept");
  const long before = tk::Pasteboard::general().changeCount();
  EXPECT_FALSE(m_controller->performMenuCommand(MenuCommand::Copy));
  EXPECT_FALSE(m_commands->shareCommands().copyToClipboard());
  tk::MainQueue::drain();
  EXPECT_EQ(tk::Pasteboard::general().changeCount(), before);
  EXPECT_EQ(tk::Pasteboard::general().string(), std::optional<std::string>("kept"));
  // With a picture it is enabled.
  showPictureOfSize(30, 20);
  window().revalidateMenus();
  EXPECT_TRUE(window().menuAction(kCopy)->isEnabled());
  EXPECT_TRUE(m_controller->canExportToClipboard());
}

// A picture that stands for a movie is copied as the painting shows, at the picture's size.
TEST_F(WindowShareCommandsTest, CopyOfAMoviePutsThePaintingAsItShowsOnTheClipboard) {
  start();
  m_commands->handOnTo(*m_controller);
  const std::string moviePath = m_folder.filePath("Clip.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(moviePath, 32, 18, 4));
  const std::shared_ptr<VideoAsset> movie = VideoAsset::open(moviePath);
  ASSERT_NE(movie, nullptr);
  tk::ImagePtr frame = movie->imageForVideoAsset();
  ASSERT_NE(frame, nullptr);
  window().setPicture(frame, "Clip");
  tk::MainQueue::drain();
  advance(EditingColumnViewController::kFadeDuration);
  const long before = tk::Pasteboard::general().changeCount();
  ASSERT_TRUE(m_controller->performMenuCommand(MenuCommand::Copy));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return tk::Pasteboard::general().changeCount() != before; },
                                       std::chrono::seconds(20)));
  const tk::ImagePtr pasted = tk::Pasteboard::general().image();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->uprightPixels().size(), QSize(32, 18));
  EXPECT_EQ(rgbPixels(QImage(QString::fromStdString(WindowShareCommands::copyFilePath()), "PNG")),
            rgbPixels(pasted->uprightPixels()));
}

// The compare button doubles as the painting's render-activity indicator.
TEST_F(WindowCommandsTest, TheCompareButtonShowsTheRenderActivityWithoutFlickerBetweenRenders) {
  auto screens = std::make_shared<MovieScreens>();
  MovieScreen& screen = *screens->screen;
  screen.movie = false;
  start(screens);
  QToolButton* compare = window().compareButton();
  const QString title = compare->text();
  // Until the button first shows, the painting keeps its own indicator.
  EXPECT_EQ(window().compareActivityView(), nullptr);
  EXPECT_FALSE(screen.renderActivityBegan());

  showPicture();
  PigmoraHorizontalActivityView* indicator = window().compareActivityView();
  ASSERT_NE(indicator, nullptr);
  ASSERT_TRUE(screen.renderActivityBegan());
  ASSERT_TRUE(screen.renderActivityFinished());
  EXPECT_EQ(indicator->alpha(), 0.0);
  EXPECT_EQ(indicator->transform(), tk::AffineTransform::makeScale(0.1, 0.1));
  // Shown again, it makes no second indicator.
  m_controller->viewShowHideCompare();
  m_controller->viewShowHideCompare();
  ASSERT_TRUE(compare->isVisibleTo(&window()));
  EXPECT_EQ(window().compareActivityView(), indicator);

  screen.renderActivityBegan()();
  EXPECT_TRUE(window().compareActivityShowing());
  EXPECT_TRUE(indicator->isAnimating());
  EXPECT_TRUE(compare->text().isEmpty()) << "the discs take the button's face";
  EXPECT_TRUE(compare->testAttribute(Qt::WA_TransparentForMouseEvents));
  advance(0.25);
  EXPECT_EQ(indicator->alpha(), 1.0);
  EXPECT_EQ(indicator->transform(), tk::AffineTransform::makeScale(0.4, 0.4));

  // A render that ends and another that starts within the delay: the indicator stays up.
  screen.renderActivityFinished()();
  advance(PigmoraMacAppController::kHideActivityDelay / 2);
  screen.renderActivityBegan()();
  advance(PigmoraMacAppController::kHideActivityDelay * 3);
  EXPECT_TRUE(window().compareActivityShowing());
  EXPECT_TRUE(compare->text().isEmpty());

  // The last render ends: after the delay the discs shrink away and the title comes back; once they have
  // gone the button takes clicks again.
  screen.renderActivityFinished()();
  EXPECT_TRUE(window().compareActivityShowing());
  advance(PigmoraMacAppController::kHideActivityDelay + 0.01);
  tk::MainQueue::drain();
  EXPECT_FALSE(window().compareActivityShowing());
  EXPECT_EQ(compare->text(), title);
  EXPECT_TRUE(compare->testAttribute(Qt::WA_TransparentForMouseEvents));
  advance(0.25);
  tk::MainQueue::drain();
  EXPECT_FALSE(compare->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_EQ(indicator->alpha(), 0.0);

  // Not while the movie plays, nor while another activity view made since is about.
  screen.playing = true;
  screen.renderActivityBegan()();
  EXPECT_FALSE(window().compareActivityShowing());
  screen.playing = false;
  {
    PigmoraHorizontalActivityViewPtr other = PigmoraHorizontalActivityView::activityView();
    screen.renderActivityBegan()();
    EXPECT_FALSE(window().compareActivityShowing());
  }
  screen.renderActivityBegan()();
  EXPECT_TRUE(window().compareActivityShowing());
  screen.renderActivityFinished()();
  advance(PigmoraMacAppController::kHideActivityDelay + 0.3);
  tk::MainQueue::drain();
  EXPECT_FALSE(window().compareActivityShowing());
}

}  // namespace WindowCommandsTests
