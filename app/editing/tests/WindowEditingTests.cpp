// The desktop window with the real editing screen, end to end on the offscreen platform: the selection
// column, the painting in the middle column, choosing from the list, and undo and redo from the Edit
// menu, looked at in the window as drawn; and the application controller's reactions to the screen's
// notifications.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QToolButton>
#include <QPixmap>
#include <QSplitter>
#include <QTemporaryDir>

#include <any>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/controls/StyleDetailViewController.h"
#include "platform/toolkit/layers/ShapeLayer.h"
#include "app/editing/CropPresentationTransition.h"
#include "app/editing/CropRectView.h"
#include "app/editing/CropView.h"
#include "app/editing/CropViewController.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/MacCropCollectionViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/MacSelectionCollectionViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageUtility.h"
#include "app/media/VideoAsset.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/MacAdjustmentCollectionViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/NotAvailableViewController.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/StateController.h"
#include "app/shell/WindowToolbar.h"
#include "app/utilities/ContentView.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DesktopWindowFacts.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/WindowHost.h"
#include "platform/toolkit/presentation/FileDialogPresenter.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"

namespace editing_testing {
namespace WindowEditingTests {

// The mean difference per channel (0...255) between two grabs over a rectangle, read on a grid.
// The entry of a menu or of one of its submenus, by identifier (the entries are the window's actions, not the
// menu's children).
QAction* MenuEntry(const QMenu& menu, const char* identifier) {
  for (QAction* action : menu.actions()) {
    if (action->objectName() == QLatin1String(identifier)) return action;
    if (QAction* inner = action->menu() ? MenuEntry(*action->menu(), identifier) : nullptr) return inner;
  }
  return nullptr;
}

double meanDifference(const QImage& a, const QImage& b, const QRect& area) {
  double sum = 0.0;
  int count = 0;
  for (int y = area.top() + 2; y < area.bottom() - 1; y += 3) {
    for (int x = area.left() + 2; x < area.right() - 1; x += 3) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
      count += 3;
    }
  }
  return count == 0 ? 0.0 : sum / count;
}

// The share of the picture, read on a grid, that is the red of the quadrant picture's top left quarter.
double RedShare(const tk::ImagePtr& picture) {
  const QImage pixels = picture->pixels();
  int red = 0, all = 0;
  for (int y = 0; y < pixels.height(); y += 7)
    for (int x = 0; x < pixels.width(); x += 7, ++all) {
      const QColor c = pixels.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
    }
  return all == 0 ? 0.0 : double(red) / all;
}

class WindowEditingTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    MacSelectionCollectionViewController::resetFavoriteSelectionForTesting();
    m_window = MakeEditingWindow(900, 800, m_adapter);
    ASSERT_NE(m_adapter, nullptr);
  }
  void TearDown() override {
    if (m_paintingsToken != 0) tk::NotificationCenter::defaultCenter().removeObserver(m_paintingsToken);
    Settle();
    m_window.reset();
    MacSelectionCollectionViewController::resetFavoriteSelectionForTesting();
    EditingTest::TearDown();
  }

  PigmoraEditViewController& Screen() { return m_adapter->screen(); }
  MacSelectionCollectionViewController* CurrentList() {
    return dynamic_cast<MacSelectionCollectionViewController*>(m_window->selectionColumn().currentSideBar().get());
  }

  void SetPicture(const tk::ImagePtr& picture, const std::string& name) {
    m_window->setPicture(picture, name);
    Settle();
  }

  QImage Grab(const char* name) {
    Settle();
    const QImage image = m_window->grab().toImage();
    const QString path = QDir(QDir::tempPath()).filePath(QString("DabworkWindowEditing-%1.png").arg(name));
    image.save(path, "PNG");
    return image;
  }

  // The painting's rectangle in the window's pixels.
  QRect PaintingArea() {
    GraphicsContentViewController& content = *Screen().graphicsContentViewController();
    tk::View* container = content.containerView();
    const tk::Rect shown = container->convertRect(container->bounds(), nullptr);
    const QPoint origin = m_window->editingHost()->mapTo(m_window.get(), QPoint(0, 0));
    return QRect(origin.x() + int(std::ceil(shown.minX())), origin.y() + int(std::ceil(shown.minY())),
                 int(std::floor(shown.size.width)) - 1, int(std::floor(shown.size.height)) - 1);
  }

  // From now on counts the paintings the painting view shows, and whether the last one answered the last
  // render asked of it.
  void WatchPaintings() {
    CameraGraphicsView* painting = Screen().graphicsView();
    ASSERT_NE(painting, nullptr);
    m_paintingsToken = tk::NotificationCenter::defaultCenter().addObserver(
        CameraGraphicsView::kGraphicsViewDidShowPaintingNotification, painting, [this](const tk::Notification& note) {
          const auto found = note.userInfo.find(CameraGraphicsView::kPaintingFinalKey);
          ++m_paintingsShown;
          m_lastPaintingFinal = found != note.userInfo.end() && std::any_cast<bool>(found->second);
        });
  }
  // Runs until a painting after the first shown paintings is on screen, answering the last render asked
  // for, and done says yes too.
  bool RunUntilFinalPainting(std::size_t shown, const std::function<bool()>& done = {}) {
    CameraGraphicsView* painting = Screen().graphicsView();
    return RunUntil([&] {
      return m_paintingsShown > shown && m_lastPaintingFinal && painting != nullptr && !painting->rendersPending() &&
             (!done || done());
    });
  }

  std::unique_ptr<MainWindow> m_window;
  EditingScreenAdapter* m_adapter = nullptr;
  tk::NotificationCenter::Token m_paintingsToken = 0;
  std::size_t m_paintingsShown = 0;
  bool m_lastPaintingFinal = false;
};

TEST_F(WindowEditingTest, TheLeftColumnShowsTheStripOverTheListOfTheCurrentType) {
  SetPicture(QuadrantImage(64, 48), "quadrants");
  Grab("start");  // drawing lays the columns out
  SelectionColumnViewController& column = m_window->selectionColumn();
  ASSERT_NE(Screen().windowEditTypeStrip(), nullptr);
  EXPECT_EQ(column.editTypeStrip(), Screen().windowEditTypeStrip());
  EXPECT_EQ(column.editTypeStrip()->frame(),
            tk::Rect(0, 0, MainWindow::selectionColumnWidth(), PigmoraEditViewController::kWindowStripHeight));
  EXPECT_EQ(m_window->selectionHost()->width(), int(MainWindow::selectionColumnWidth()));

  // The style list hangs below the strip, down to the bottom of the column.
  MacSelectionCollectionViewController* list = CurrentList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->editType(), EditType::Brush);
  EXPECT_EQ(list->headerName(), "Paint");
  const double height = column.view()->bounds().size.height;
  EXPECT_EQ(list->view()->frame(), tk::Rect(0, PigmoraEditViewController::kWindowStripHeight,
                                            MainWindow::selectionColumnWidth(),
                                            height - PigmoraEditViewController::kWindowStripHeight));
  EXPECT_NE(list->selectedObjectIndex(), std::string::npos) << "the selected style is in the list";

  // The Color button switches the list below the same strip; Adjust has no list yet and says so.
  Screen().buttonForEditType(EditType::Color)->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  list = CurrentList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->editType(), EditType::Color);
  EXPECT_EQ(list->headerName(), "Color");
  EXPECT_EQ(list->view()->frame().origin.y, PigmoraEditViewController::kWindowStripHeight);
  EXPECT_EQ(column.editTypeStrip(), Screen().windowEditTypeStrip());
  Screen().buttonForEditType(EditType::Canvas)->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_NE(CurrentList(), nullptr);
  EXPECT_EQ(CurrentList()->editType(), EditType::Canvas);
  Screen().buttonForEditType(EditType::Adjust)->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_NE(dynamic_cast<NotAvailableViewController*>(m_window->selectionColumn().currentSideBar().get()), nullptr);

  // The columns as a user sees them: the strip and the list are dark, with the thumbnails' captions.
  const QImage shot = Grab("columns");
  const QPoint left = m_window->selectionHost()->mapTo(m_window.get(), QPoint(0, 0));
  const QColor strip = shot.pixelColor(left.x() + 2, left.y() + 2);
  EXPECT_LT(strip.red() + strip.green() + strip.blue(), 60);
  // Without a list (Adjust), the column under the strip stays dark too, its panel included.
  const QColor below = shot.pixelColor(left.x() + 80, left.y() + m_window->selectionHost()->height() / 2);
  EXPECT_LT(below.red() + below.green() + below.blue(), 60);
}

TEST_F(WindowEditingTest, TheScreenGivesUpItsTabletPartsAndThePaintingFillsTheMiddleColumn) {
  SetPicture(QuadrantImage(800, 600), "quadrants");
  // No bottom panel, no navigation bar: the content view is the whole middle column.
  EXPECT_EQ(Screen().toolbarBackgroundView()->superview(), nullptr);
  EXPECT_EQ(Screen().navigationController(), nullptr);
  tk::View* content = Screen().graphicsContentViewController()->view().get();
  const tk::Rect inColumn = content->convertRect(content->bounds(), nullptr);
  const QSize middle = m_window->editingHost()->size();
  EXPECT_EQ(inColumn, tk::Rect(0, 0, middle.width(), middle.height()));

  // The painting (4:3) fits the column's width and is centred in its height: its quadrants show where they
  // belong, and above and below it the content colour shows.
  const QImage shot = Grab("painting");
  const QRect painting = PaintingArea();
  const QPoint origin = m_window->editingHost()->mapTo(m_window.get(), QPoint(0, 0));
  EXPECT_NEAR(painting.width(), middle.width(), 2);
  EXPECT_NEAR(painting.center().y(), origin.y() + middle.height() / 2, 2);
  auto at = [&](double fx, double fy) {
    return shot.pixelColor(painting.left() + int(fx * painting.width()), painting.top() + int(fy * painting.height()));
  };
  // Painted, but still red top left, green top right, blue bottom left, white bottom right.
  EXPECT_GT(at(0.25, 0.25).red(), at(0.25, 0.25).blue());
  EXPECT_GT(at(0.75, 0.25).green(), at(0.75, 0.25).red());
  EXPECT_GT(at(0.25, 0.75).blue(), at(0.25, 0.75).red());
  const QColor white = at(0.75, 0.75);
  EXPECT_GT(white.red() + white.green() + white.blue(), 400);
  const QColor above = shot.pixelColor(painting.center().x(), (origin.y() + painting.top()) / 2);
  const QColor below =
      shot.pixelColor(painting.center().x(), (painting.bottom() + origin.y() + middle.height()) / 2);
  EXPECT_LT(above.red() + above.green() + above.blue(), 30);
  EXPECT_LT(below.red() + below.green() + below.blue(), 30);
}

TEST_F(WindowEditingTest, ChoosingFromTheListIsOneUndoStepAndTheEditMenuUndoesAndRedoesIt) {
  SetPicture(QuadrantImage(64, 48), "quadrants");
  StateController& states = StateController::sharedInstance();
  QAction* undo = m_window->undoAction();
  QAction* redo = m_window->redoAction();
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  EXPECT_FALSE(undo->isEnabled()) << "nothing to undo after the picture came";
  EXPECT_FALSE(redo->isEnabled());
  const std::size_t before = states.states().size();

  MacSelectionCollectionViewController* list = CurrentList();
  ASSERT_NE(list, nullptr);
  const std::size_t first = list->selectedObjectIndex();
  const std::string firstStyle = *Screen().editSelection(EditType::Brush);
  const std::size_t other = AnotherSelection(*list);
  list->selectObjectAtIndex(other);
  Settle();
  EXPECT_EQ(Screen().editSelection(EditType::Brush), std::optional<std::string>(list->objects()[other]->text()));
  EXPECT_EQ(list->selectedObjectIndex(), other);
  EXPECT_EQ(states.states().size(), before + 1) << "one undo step";
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text(), MainWindow::undoTitle(states.popStateDescription()));
  EXPECT_TRUE(undo->text().startsWith("Undo "));

  undo->trigger();
  Settle();
  EXPECT_EQ(Screen().editSelection(EditType::Brush), std::optional<std::string>(firstStyle));
  EXPECT_EQ(list->selectedObjectIndex(), first);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(redo->isEnabled());
  EXPECT_TRUE(redo->text().startsWith("Redo "));

  redo->trigger();
  Settle();
  EXPECT_EQ(list->selectedObjectIndex(), other);
  EXPECT_FALSE(redo->isEnabled());
}

TEST_F(WindowEditingTest, UndoAndRedoTitlesNameTheChange) {
  EXPECT_EQ(MainWindow::undoTitle(""), "Undo");
  EXPECT_EQ(MainWindow::redoTitle(""), "Redo");
  EXPECT_EQ(MainWindow::undoTitle("Style"), "Undo Style");
  EXPECT_EQ(MainWindow::redoTitle("Color & Canvas"), "Redo Color && Canvas") << "no mnemonic from the text";
}

// A picture set on the screen shows painted; another style repaints it; undo and redo bring each
// painting back, for a small picture and for a real photograph.
TEST_F(WindowEditingTest, AnotherStyleRepaintsAndUndoAndRedoRestoreThePaintings) {
  struct Case {
    const char* name;
    std::string photo;
  };
  const std::string photoPath = std::string(DABWORK_PHOTO_DIR) + "/fruits.jpg";
  for (const Case& each : {Case{"quadrants", ""}, Case{"fruits", photoPath}}) {
    SCOPED_TRACE(each.name);
    tk::ImagePtr picture = QuadrantImage(800, 600);
    if (!each.photo.empty()) {
      if (!QFileInfo::exists(QString::fromStdString(each.photo))) {
        std::printf("No development photographs at %s; the photo case is skipped\n", each.photo.c_str());
        continue;
      }
      DecodedImage decoded = ImageDecoder::decodeFile(each.photo);
      ASSERT_TRUE(decoded.ok()) << decoded.error;
      picture = ImageUtility::resizedImage(tk::Image::fromCImage(decoded.image), {128, 120},
                                           ImageUtility::InterpolationQuality::High);
      ASSERT_NE(picture, nullptr);
    }
    SetPicture(picture, each.name);
    Screen().buttonForEditType(EditType::Brush)->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
    MacSelectionCollectionViewController* list = CurrentList();
    ASSERT_NE(list, nullptr);

    const QImage first = Grab((std::string(each.name) + "-first").c_str());
    const QRect area = PaintingArea();
    ASSERT_GT(area.width(), 100);
    ASSERT_GT(area.height(), 100);
    // Painted: the picture shows, not the empty content colour.
    const QColor middle = first.pixelColor(area.center());
    EXPECT_GT(middle.red() + middle.green() + middle.blue(), 30);

    list->selectObjectAtIndex(AnotherSelection(*list));
    const QImage second = Grab((std::string(each.name) + "-second").c_str());
    EXPECT_GT(meanDifference(first, second, area), 4.0) << "another style paints differently";

    m_window->undoAction()->trigger();
    const QImage undone = Grab((std::string(each.name) + "-undone").c_str());
    EXPECT_LT(meanDifference(first, undone, area), 2.0) << "undo brings the first painting back";

    m_window->redoAction()->trigger();
    const QImage redone = Grab((std::string(each.name) + "-redone").c_str());
    EXPECT_LT(meanDifference(second, redone, area), 2.0) << "redo brings the second painting back";
  }
}

TEST_F(WindowEditingTest, ZoomInFromActualSizeGivesOneHundredAndTwentyFivePercentAndTheLabelFollows) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(640, 480), "zoom");
  Grab("zoom-start");  // drawing lays the columns out
  ContentView* view = m_window->editingScreen().zoomableContentView();
  ASSERT_NE(view, nullptr);
  WindowToolbar& toolbar = *m_window->toolbar();
  EXPECT_EQ(toolbar.currentIdentifiers().size(), WindowToolbar::identifiers(WindowToolbar::Layout::WithZoomItems).size());

  // The toolbar's zoom menu: 100 % is actual size, which the menu bar then shows checked and disabled.
  auto* zoom = qobject_cast<QToolButton*>(toolbar.item(MenuIdentifiers::kZoomItem));
  ASSERT_NE(zoom, nullptr);
  QAction* hundred = MenuEntry(*zoom->menu(), MenuIdentifiers::kZoom100);
  ASSERT_NE(hundred, nullptr);
  hundred->trigger();
  Settle();
  EXPECT_NEAR(view->absoluteZoomScale(), 1.0 / AppConstants::catalystContentViewScale(), 1e-9);
  EXPECT_EQ(controller.zoomPercent(), 100);
  m_window->revalidateMenus();
  QAction* actualSize = m_window->menuAction(MenuIdentifiers::kActualSize);
  EXPECT_FALSE(actualSize->isEnabled());
  EXPECT_TRUE(actualSize->isChecked());

  m_window->menuAction(MenuIdentifiers::kZoomIn)->trigger();
  Settle();
  EXPECT_EQ(controller.zoomPercent(), 125);
  EXPECT_EQ(toolbar.zoomButton()->text(), "125%");
  m_window->revalidateMenus();
  EXPECT_TRUE(actualSize->isEnabled());
  EXPECT_FALSE(actualSize->isChecked());

  // Over the painting the context menu offers the zoom levels.
  const tk::Rect shown = view->scrollView()->convertRect(view->scrollView()->bounds(), nullptr);
  std::unique_ptr<QMenu> menu = m_window->makeContextMenu(tk::Point(shown.midX(), shown.midY()));
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(MenuEntry(*menu, MenuIdentifiers::kZoomIn), nullptr);
}

TEST_F(WindowEditingTest, ActualSizeShowsOnePicturePixelPerScreenPixelAndTheFiguresAreTheRealScale) {
  // The desktop's scale factor: screen pixels per point of the window.
  struct Facts final : DesktopWindowFacts {
    double scale = 1.0;
    double mainWindowScaleFactor() const override { return scale; }
    tk::Size mainWindowScreenSize() const override { return tk::Size(1600, 1000); }
  };
  const auto before = DesktopWindowFacts::installed();
  auto facts = std::make_shared<Facts>();
  DesktopWindowFacts::install(facts);
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(1600, 1200), "pixels");
  Grab("pixels-start");
  ContentView* view = m_window->editingScreen().zoomableContentView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->contentView(), nullptr);
  ASSERT_EQ(view->contentViewSize(), tk::Size(1600, 1200)) << "the content is the picture, one point per pixel";
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    facts->scale = scale;
    m_window->revalidateMenus();
    m_window->menuAction(MenuIdentifiers::kActualSize)->trigger();
    Settle();
    // 100 picture pixels across, measured on the screen.
    const tk::Rect shown = view->contentView()->convertRect(tk::Rect(0, 0, 100, 100), nullptr);
    EXPECT_NEAR(shown.size.width * scale, 100.0, 1e-6);
    EXPECT_EQ(controller.zoomPercent(), 100);
    // Fitted, the figure is what the screen shows of the picture.
    m_window->revalidateMenus();
    m_window->menuAction(MenuIdentifiers::kZoomToFit)->trigger();
    Settle();
    const tk::Rect fitted = view->contentView()->convertRect(tk::Rect(0, 0, 1600, 1200), nullptr);
    EXPECT_EQ(controller.zoomPercent(), static_cast<int>(std::lround(fitted.size.width * scale / 1600.0 * 100.0)));
    EXPECT_LT(controller.zoomPercent(), 100);
  }
  DesktopWindowFacts::install(before);
}

TEST_F(WindowEditingTest, TheEmptyScreenGoesBeforeThePaintingCoverComesOverIt) {
  ASSERT_TRUE(m_window->editingColumn().isLoadPhotoViewShowing());
  // The cover fades in over the window while the picture is handed over; the empty screen's text must
  // not lie under its caption, so the empty screen is gone before, not fading out beside it.
  m_window->setPicture(QuadrantImage(64, 48), "cover");
  EXPECT_FALSE(m_window->editingColumn().isLoadPhotoViewShowing());
  EXPECT_TRUE(m_window->editingColumn().loadPhotoView()->isHidden());
  Settle();
  EXPECT_FALSE(m_window->editingColumn().isLoadPhotoViewShowing());
}

TEST_F(WindowEditingTest, FineDetailAsksTheScreenForLevelTwoAsOneUndoStep) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(64, 48), "detail");
  StateController& states = StateController::sharedInstance();
  auto* detail = qobject_cast<QToolButton*>(m_window->toolbar()->item(MenuIdentifiers::kDetailItem));
  ASSERT_NE(detail, nullptr);
  QAction* fine = MenuEntry(*detail->menu(), MenuIdentifiers::kFineDetail);
  ASSERT_NE(fine, nullptr);
  fine->trigger();
  // The screen resizes the picture on a worker and holds interaction until its main-thread step: the test
  // ends only once that step has run, so that it leaves nothing running into the next test.
  ASSERT_TRUE(RunUntil([] { return !tk::Application::shared().isIgnoringInteractionEvents(); }))
      << "the detail change never finished";
  Settle();
  EXPECT_EQ(AppConstants::detailLevel(), 2.0);
  // Recorded: the change can be undone.
  EXPECT_FALSE(states.empty());
}

// Escape folds the unfolded detail arc, as a click on its switch does, and a second Escape does nothing.
// The painting's overlays are the painting's: the open detail arc lies inside the middle column, the
// compare button goes while the crop screen is in front and the detail dial while signing, and both come
// back with the painting.
TEST_F(WindowEditingTest, ThePaintingsOverlaysStayInsideItsColumnAndGoWhenAnotherScreenIsInFront) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(160, 120), "overlays");
  const std::shared_ptr<StyleDetailViewController>& dial = Screen().detailViewController();
  ASSERT_NE(dial, nullptr);
  QWidget* host = m_window->editingHost();
  const tk::Rect column(0, 0, host->width(), host->height());
  const tk::Point knob = CentreInWindow(*dial->styleButton());
  MouseDrag(host, knob, knob);
  advance(StyleDetailButtonView::kPressDelay + 0.3);
  Settle();
  ASSERT_NE(dial->styleDetailView(), nullptr);
  ASSERT_TRUE(dial->styleButton()->isShowing());
  // Every level and the band under them, where they are drawn in the column.
  for (const tk::ButtonPtr& level : dial->styleDetailView()->buttonViews()) {
    const tk::Rect shown = level->convertRect(level->bounds(), nullptr);
    EXPECT_TRUE(column.contains(shown)) << shown.minX() << " " << shown.minY() << " " << shown.maxX() << " "
                                        << shown.maxY() << " in " << column.size.width;
  }
  const tk::ShapeLayer* band = dial->styleDetailView()->arcLayer();
  ASSERT_NE(band, nullptr);
  const QRectF path = band->path().boundingRect();
  const tk::Rect bandShown = band->convertRectTo(tk::Rect(path.x(), path.y(), path.width(), path.height()), nullptr);
  EXPECT_LE(bandShown.maxX() + band->lineWidth() / 2.0, column.maxX());
  EXPECT_GE(bandShown.minY() - band->lineWidth() / 2.0, column.minY());
  dial->foldArc();
  Settle();

  QToolButton* compare = m_window->compareButton();
  ASSERT_TRUE(compare->isVisible());
  controller.cropSelected();
  Settle();
  ASSERT_TRUE(controller.cropViewShowing());
  EXPECT_FALSE(compare->isVisible()) << "the crop screen is in front of the painting";
  advance(1.0);
  controller.cropSelected();
  Settle();
  advance(1.0);
  Settle();
  ASSERT_FALSE(controller.cropViewShowing());
  EXPECT_TRUE(compare->isVisible()) << "back with the painting";

  EXPECT_FALSE(dial->view()->isHidden());
  controller.signatureSelected();
  Settle();
  ASSERT_TRUE(controller.signatureViewShowing());
  EXPECT_TRUE(dial->view()->isHidden()) << "the signature is in front of the painting";
  advance(1.0);
  controller.signatureSelected();
  Settle();
  advance(1.0);
  Settle();
  ASSERT_FALSE(controller.signatureViewShowing());
  EXPECT_FALSE(dial->view()->isHidden()) << "back with the painting";
}

TEST_F(WindowEditingTest, EscapeFoldsTheDetailArc) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(160, 120), "arc");
  const std::shared_ptr<StyleDetailViewController>& dial = Screen().detailViewController();
  ASSERT_NE(dial, nullptr);
  QWidget* host = m_window->editingHost();
  const tk::Point knob = CentreInWindow(*dial->styleButton());
  MouseDrag(host, knob, knob);
  advance(StyleDetailButtonView::kPressDelay + 0.3);
  ASSERT_TRUE(dial->styleButton()->isShowing());
  ASSERT_NE(dial->styleDetailView(), nullptr);

  auto escape = [&] {
    host->setFocus();
    QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : host;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    const bool taken = QApplication::sendEvent(receiver, &press) && press.isAccepted();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(receiver, &release);
    advance(StyleDetailViewController::kAnimationDuration + 0.5);
    Settle();
    return taken;
  };
  escape();
  EXPECT_FALSE(dial->styleButton()->isShowing()) << "Escape folds the arc";
  EXPECT_DOUBLE_EQ(dial->styleDetailView()->alpha(), 0.0) << "the arc has gone";
  EXPECT_EQ(AppConstants::detailLevel(), 0.0) << "and changes no level";
  escape();
  EXPECT_FALSE(dial->styleButton()->isShowing());
}

// The detail dial in the top right of the painting: a press on its switch unfolds the arc, a level
// tapped there paints the picture at that detail as one undo step, Undo brings the old level back to the
// painting and to the dial, and the toolbar's detail menu and the dial agree either way.
// Holding O shows the photo where the painting is, and letting go brings the painting back: with the
// keyboard on the painting, and after a file dialog closed (nothing clicked since).
TEST_F(WindowEditingTest, HoldingOShowsThePhotoOnScreenAlsoAfterADialogClosed) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  const tk::ImagePtr photo = QuadrantImage(160, 120);
  SetPicture(photo, "compare");
  QApplication::processEvents();
  WatchPaintings();
  const QImage painting = Grab("compare-painting");
  const QRect area = PaintingArea();
  // The photo as the window would show it in the painting's place.
  QImage expected = painting.copy();
  {
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, photo->pixels());
  }
  ASSERT_GT(meanDifference(painting, expected, area), 12.0) << "the painting looks like the photo already";

  auto typeO = [](QEvent::Type type) {
    QWidget* receiver = QApplication::focusWidget();
    ASSERT_NE(receiver, nullptr) << "nothing has the keyboard";
    QKeyEvent event(type, Qt::Key_O, Qt::NoModifier, QStringLiteral("o"));
    QApplication::sendEvent(receiver, &event);
  };
  auto holdAndLetGo = [&](const char* when) {
    std::size_t shown = m_paintingsShown;
    typeO(QEvent::KeyPress);
    ASSERT_TRUE(RunUntilFinalPainting(shown)) << when << ": nothing was shown while O was held";
    const QImage held = Grab("compare-held");
    EXPECT_LT(meanDifference(held, expected, area), 6.0) << when << ": the photo shows while O is held";
    shown = m_paintingsShown;
    typeO(QEvent::KeyRelease);
    ASSERT_TRUE(RunUntilFinalPainting(shown)) << when << ": nothing was shown when O was let go";
    EXPECT_LT(meanDifference(Grab("compare-released"), painting, area), 2.0) << when << ": the painting is back";
  };
  m_window->editingHost()->setFocus();
  holdAndLetGo("focused");

  bool answered = false;
  tk::FileDialogPresenter::shared().saveFile({"Compare.jpg", {"jpg"}, QDir::tempPath().toStdString()},
                                             [&](const std::vector<std::string>&) { answered = true; });
  QApplication::processEvents();
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  ASSERT_TRUE(RunUntil([&] { return answered; }));
  QApplication::processEvents();
  holdAndLetGo("after a dialog");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WindowEditingTest, ALevelTappedOnTheDetailArcRepaintsAtThatDetailAndUndoBringsTheOldLevelBack) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(400, 300), "dial");
  StateController& states = StateController::sharedInstance();
  const GraphicsContentViewController& content = *Screen().graphicsContentViewController();
  const tk::Size coarse = content.previewSizedImageSize();
  EXPECT_EQ(coarse, tk::Size(1280, 960)) << "level 0 works on a square of 1280 points";

  const std::shared_ptr<StyleDetailViewController>& dial = Screen().detailViewController();
  ASSERT_NE(dial, nullptr);
  EXPECT_EQ(dial->view()->superview(), Screen().view().get());
  EXPECT_DOUBLE_EQ(dial->detailViewAngle(), 5.0 * kPi / 4.0);
  // The switch sits 56 points in from the column's right edge (so that the open arc keeps 4 points from
  // it) and 84 points down.
  QWidget* host = m_window->editingHost();
  const tk::Point knob = CentreInWindow(*dial->styleButton());
  EXPECT_NEAR(knob.x, host->width() - 56.1, 0.5);
  EXPECT_NEAR(knob.y, 84.0, 0.5);
  EXPECT_EQ(dial->styleDetailView(), nullptr);

  // A click on the switch unfolds the arc at the current level.
  MouseDrag(host, knob, knob);
  advance(StyleDetailButtonView::kPressDelay + 0.3);
  ASSERT_NE(dial->styleDetailView(), nullptr);
  EXPECT_TRUE(dial->styleButton()->isShowing());
  StyleDetailView& arc = *dial->styleDetailView();
  EXPECT_EQ(arc.selectedLevel(), 0);
  // Turned, the arc opens down and to the left of the switch, inside the column.
  const tk::Point medium = CentreInWindow(*arc.buttonForLevel(1));
  EXPECT_LT(medium.x, knob.x);
  EXPECT_GT(medium.y, knob.y);
  EXPECT_GT(medium.x, 0.0);
  Grab("dial-open");

  const std::size_t before = states.states().size();
  MouseDrag(host, medium, medium);
  ASSERT_TRUE(RunUntil([] { return !tk::Application::shared().isIgnoringInteractionEvents(); }))
      << "the detail change never finished";
  Settle();
  EXPECT_EQ(AppConstants::detailLevel(), 1.0);
  EXPECT_EQ(arc.selectedLevel(), 1);
  EXPECT_EQ(content.previewSizedImageSize(), tk::Size(1920, 1440)) << "level 1 works on a square of 1920 points";
  EXPECT_EQ(states.states().size(), before + 1) << "one undo step";
  auto* detailItem = qobject_cast<QToolButton*>(m_window->toolbar()->item(MenuIdentifiers::kDetailItem));
  ASSERT_NE(detailItem, nullptr);
  QAction* mediumEntry = MenuEntry(*detailItem->menu(), MenuIdentifiers::kMediumDetail);
  ASSERT_NE(mediumEntry, nullptr);
  EXPECT_TRUE(mediumEntry->isChecked()) << "the toolbar's menu shows the dial's level";
  Grab("dial-medium");

  QAction* undo = m_window->undoAction();
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  ASSERT_TRUE(RunUntil([] { return !tk::Application::shared().isIgnoringInteractionEvents(); }));
  Settle();
  EXPECT_EQ(AppConstants::detailLevel(), 0.0);
  EXPECT_EQ(content.previewSizedImageSize(), coarse);
  EXPECT_EQ(arc.selectedLevel(), 0) << "the dial shows the level the undo brought back";
  EXPECT_EQ(states.states().size(), before);

  // A level chosen in the toolbar's menu shows on the dial too, without another undo step.
  QAction* fine = MenuEntry(*detailItem->menu(), MenuIdentifiers::kFineDetail);
  ASSERT_NE(fine, nullptr);
  fine->trigger();
  ASSERT_TRUE(RunUntil([] { return !tk::Application::shared().isIgnoringInteractionEvents(); }));
  Settle();
  EXPECT_EQ(AppConstants::detailLevel(), 2.0);
  EXPECT_EQ(arc.selectedLevel(), 2);
  EXPECT_EQ(states.states().size(), before + 1);
}

// The other way of choosing: press the dial's switch, slide onto the arc (which the turned dial opens
// down and to the left) and let go on a level: the painting takes that level as one undo step and the arc
// folds away.
TEST_F(WindowEditingTest, SlidingFromTheDialsSwitchOntoALevelPicksItWhenLetGoAndFoldsTheArc) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(400, 300), "slide");
  StateController& states = StateController::sharedInstance();
  const std::shared_ptr<StyleDetailViewController>& dial = Screen().detailViewController();
  ASSERT_NE(dial, nullptr);
  QWidget* host = m_window->editingHost();
  const tk::Point knob = CentreInWindow(*dial->styleButton());
  auto mouse = [host](QEvent::Type type, const tk::Point& at) {
    const QPointF point(at.x, at.y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, host->mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(host, &event);
    tk::MainQueue::drain();
  };
  const std::size_t before = states.states().size();

  mouse(QEvent::MouseButtonPress, knob);
  advance(StyleDetailButtonView::kPressDelay + 0.01);
  ASSERT_NE(dial->styleDetailView(), nullptr) << "the press unfolds the arc";
  StyleDetailView& arc = *dial->styleDetailView();
  EXPECT_TRUE(dial->styleButton()->isShowing());
  // Out of the switch towards the arc: down and to the left on the screen, the dial's up.
  const double away = 30.0 / std::sqrt(2.0);
  advance(0.02);
  mouse(QEvent::MouseMove, tk::Point(knob.x - away, knob.y + away));
  EXPECT_TRUE(dial->styleButton()->isPanning());
  EXPECT_EQ(arc.dragLevel(), 0) << "the drag starts at the level shown";
  advance(0.3);
  const tk::Point fine = CentreInWindow(*arc.buttonForLevel(2));
  mouse(QEvent::MouseMove, fine);
  EXPECT_EQ(arc.dragLevel(), 2);
  EXPECT_EQ(AppConstants::detailLevel(), 0.0) << "nothing is chosen before the finger lifts";
  advance(0.02);
  mouse(QEvent::MouseButtonRelease, fine);
  EXPECT_FALSE(dial->styleButton()->isShowing()) << "letting go folds the arc";
  ASSERT_TRUE(RunUntil([] { return !tk::Application::shared().isIgnoringInteractionEvents(); }))
      << "the detail change never finished";
  Settle();
  EXPECT_EQ(AppConstants::detailLevel(), 2.0);
  EXPECT_EQ(arc.selectedLevel(), 2);
  EXPECT_DOUBLE_EQ(arc.alpha(), 0.0);
  EXPECT_FALSE(dial->styleButton()->isShowing()) << "the press that began the slide switched on only once";
  EXPECT_EQ(states.states().size(), before + 1) << "one undo step";
}

TEST_F(WindowEditingTest, TheControllerHearsTheScreenUnderItsOwnNames) {
  using Controller = PigmoraMacAppController;
  const std::pair<const char*, const char*> names[] = {
      {Controller::kEditWillAppearNotification, PigmoraEditViewController::kWillAppearNotification},
      {Controller::kEditDidAppearNotification, PigmoraEditViewController::kDidAppearNotification},
      {Controller::kViewLayoutChangedNotification, PigmoraEditViewController::kViewLayoutChangedNotification},
      {Controller::kImageAppImageNotification, PigmoraEditViewController::kImageAppImageNotification},
      {Controller::kImageChangedNotification, PigmoraEditViewController::kImageChangedNotification},
      {Controller::kEditTypeChangedNotification, PigmoraEditViewController::kEditTypeChangedNotification},
      {Controller::kEditTypeAdjustmentChangedNotification,
       PigmoraEditViewController::kEditTypeAdjustmentChangedNotification},
      {Controller::kAutoCanvasChangedNotification, PigmoraEditViewController::kAutoCanvasChangedNotification},
      {Controller::kSignatureDismissedNotification, PigmoraEditViewController::kSignatureDismissedNotification},
      {Controller::kImageKey, PigmoraEditViewController::kImageKey},
      {Controller::kContinuationKey, PigmoraEditViewController::kContinuationKey},
      {Controller::kEditTypeKey, PigmoraEditViewController::kEditTypeKey},
  };
  for (const auto& [shell, editing] : names) EXPECT_STREQ(shell, editing);
}

TEST_F(WindowEditingTest, OurOwnPaintingIsAskedAboutAndContinuingShowsItWithBothSideBars) {
  std::shared_ptr<tk::AlertPresenter> previous;
  auto alerts = tk::testing::RecordingAlertPresenter::install(&previous);
  {
    PigmoraMacAppController controller;
    controller.initializeWithWindow(*m_window);
    ImageMetadata metadata;
    metadata.setSoftware("Dabwork 4.2");
    m_window->editingScreen().clearAndSetFullSizeImage(QuadrantImage(64, 48), "own", metadata.dictionary(), {});
    Settle();
    ASSERT_NE(alerts->current(), nullptr);
    EXPECT_EQ(alerts->current()->title(), "Dabwork Image");
    EXPECT_FALSE(m_window->editingScreen().hasImage());
    EXPECT_FALSE(m_window->sideColumnsVisible());

    ASSERT_TRUE(alerts->tap(PigmoraMacAppController::kContinueTitle));
    Settle();
    EXPECT_TRUE(m_window->editingScreen().hasImage());
    EXPECT_TRUE(m_window->sideColumnsVisible());
    EXPECT_FALSE(m_window->editingColumn().isLoadPhotoViewShowing());
  }
  tk::AlertPresenter::setShared(previous);
}

// A movie opened in the window has one export item at once, with the export key, and a still after it has
// the three formats again.
TEST_F(WindowEditingTest, AMoviesExportMenuIsOneItemWithTheExportKeyFromTheStart) {
  using namespace MenuIdentifiers;
  QTemporaryDir folder;
  const std::string path = folder.filePath("clip.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(path, 64, 48, 6));
  std::string error;
  const std::shared_ptr<VideoAsset> movie = VideoAsset::open(path, &error);
  ASSERT_NE(movie, nullptr) << error;
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(movie->imageForVideoAsset(), "clip");
  QAction* exportMovie = m_window->menuAction(kExportMovie);
  ASSERT_NE(exportMovie, nullptr) << "the movie's export item";
  EXPECT_EQ(exportMovie->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_E));
  for (const char* still : {kExportAsJPEG, kExportAsPNG, kExportAsTIFF})
    EXPECT_EQ(m_window->menuAction(still), nullptr) << still;

  SetPicture(QuadrantImage(64, 48), "still");
  EXPECT_EQ(m_window->menuAction(kExportMovie), nullptr);
  ASSERT_NE(m_window->menuAction(kExportAsJPEG), nullptr);
  EXPECT_EQ(m_window->menuAction(kExportAsJPEG)->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_E));
}

TEST_F(WindowEditingTest, MovingAnAdjustmentSliderRepaintsThePaintingAndResetBringsItBack) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(800, 600), "adjust");
  ASSERT_TRUE(m_window->rightColumnVisible());
  auto* adjustments = dynamic_cast<MacAdjustmentCollectionViewController*>(
      m_window->rightSideBar(ShellScreens::RightSideBar::Adjustments).get());
  ASSERT_NE(adjustments, nullptr);
  tk::WindowHost* host = m_window->rightHost(ShellScreens::RightSideBar::Adjustments);
  const QImage first = Grab("adjust-first");
  const QRect area = PaintingArea();
  ASSERT_NE(adjustments->adjustmentsResetButton(), nullptr);
  EXPECT_FALSE(adjustments->adjustmentsResetButton()->isEnabled()) << "everything at its default";

  // Drag the Brightness knob most of the way to the right, with the mouse.
  MacAdjustmentCollectionViewCell* row = adjustments->adjustmentCell("Brightness");
  ASSERT_NE(row, nullptr);
  const double before = row->object()->adjustmentValue();
  SliderView& slider = *row->sliderView();
  const tk::Rect track = slider.convertRect(slider.bounds(), nullptr);
  const tk::Point knob = CentreInWindow(*slider.knobView());
  // What follows the release reaches the window by way of the render queue: the painting of the released
  // value, the undo step recorded after it and the reset button's state; each is waited for.
  StateController& states = StateController::sharedInstance();
  const std::size_t steps = states.states().size();
  WatchPaintings();
  MouseDrag(host, knob, tk::Point(track.minX() + track.size.width * 0.95, knob.y));
  const float released = float(slider.value());
  ASSERT_TRUE(RunUntilFinalPainting(0, [&] {
    return states.states().size() == steps + 1 && adjustments->adjustmentsResetButton()->isEnabled();
  })) << "the released value's painting, its undo step or the reset button never came";
  const QImage brighter = Grab("adjust-brighter");
  EXPECT_GT(row->object()->adjustmentValue(), before);
  EXPECT_FLOAT_EQ(states.states().back().adjustmentBrightness, released) << "the step holds the released value";
  EXPECT_GT(meanDifference(first, brighter, area), 4.0) << "the painting was painted again, brighter";
  EXPECT_TRUE(adjustments->adjustmentsResetButton()->isEnabled());

  // "Reset Adjustments", clicked, brings the first painting back and disables itself.
  const std::size_t shown = m_paintingsShown;
  MouseDrag(host, CentreInWindow(*adjustments->adjustmentsResetButton()),
            CentreInWindow(*adjustments->adjustmentsResetButton()));
  ASSERT_TRUE(RunUntilFinalPainting(shown, [&] { return !adjustments->adjustmentsResetButton()->isEnabled(); }))
      << "the reset's painting never came, or the reset button stayed enabled";
  const QImage reset = Grab("adjust-reset");
  EXPECT_DOUBLE_EQ(row->object()->adjustmentValue(), before);
  EXPECT_LT(meanDifference(first, reset, area), 2.0) << "Reset brings the first painting back";
  EXPECT_FALSE(adjustments->adjustmentsResetButton()->isEnabled());
}

// A long render on the render queue, held until released (or for ten seconds at most); released when it
// goes.
class BusyRenderQueue {
public:
  BusyRenderQueue() : m_state(std::make_shared<sState>()) {
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlock([state = m_state] {
      std::unique_lock lock(state->mutex);
      state->changed.wait_for(lock, std::chrono::seconds(10), [&] { return state->released; });
      state->ended = true;
    });
  }
  ~BusyRenderQueue() { release(); }
  BusyRenderQueue(const BusyRenderQueue&) = delete;
  BusyRenderQueue& operator=(const BusyRenderQueue&) = delete;
  bool ended() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->ended;
  }
  void release() {
    {
      std::lock_guard lock(m_state->mutex);
      m_state->released = true;
    }
    m_state->changed.notify_all();
  }

private:
  struct sState {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool ended = false;
  };
  std::shared_ptr<sState> m_state;
};

// While the painting keeps the render queue busy, grabbing a slider, dragging it, letting go, undoing and
// redoing never wait for that render on the main thread; once the queue is free the drag is one undo step
// holding the released value, and undo and redo bring the painting and the slider back together.
TEST_F(WindowEditingTest, ASliderDragUndoAndRedoWhileTheRenderQueueIsBusyDoNotWaitAndKeepSliderAndPaintingTogether) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(800, 600), "busy");
  auto* adjustments = dynamic_cast<MacAdjustmentCollectionViewController*>(
      m_window->rightSideBar(ShellScreens::RightSideBar::Adjustments).get());
  ASSERT_NE(adjustments, nullptr);
  tk::WindowHost* host = m_window->rightHost(ShellScreens::RightSideBar::Adjustments);
  QAction* undo = m_window->undoAction();
  QAction* redo = m_window->redoAction();
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  const QImage first = Grab("busy-first");
  const QRect area = PaintingArea();
  MacAdjustmentCollectionViewCell* row = adjustments->adjustmentCell("Brightness");
  ASSERT_NE(row, nullptr);
  SliderView& slider = *row->sliderView();
  const double before = row->object()->adjustmentValue();
  const double sliderBefore = slider.value();
  StateController& states = StateController::sharedInstance();
  // With a default state taken, every change of the history also asks whether the present is that state.
  states.defaultState();
  const std::size_t steps = states.states().size();
  WatchPaintings();

  const tk::Rect track = slider.convertRect(slider.bounds(), nullptr);
  const tk::Point knob = CentreInWindow(*slider.knobView());
  {
    BusyRenderQueue busy;
    MouseDrag(host, knob, tk::Point(track.minX() + track.size.width * 0.95, knob.y));
    EXPECT_FALSE(busy.ended()) << "the grab or the release waited on the main thread for the render";
    EXPECT_EQ(states.states().size(), steps) << "the step is recorded once the queue has answered";
  }
  const double released = slider.value();
  ASSERT_TRUE(RunUntilFinalPainting(0, [&] { return states.states().size() == steps + 1; }))
      << "the released value's painting or its undo step never came";
  const QImage brighter = Grab("busy-brighter");
  EXPECT_FLOAT_EQ(states.states().back().adjustmentBrightness, float(released));
  EXPECT_NEAR(row->object()->adjustmentValue(), released, 1e-6);
  EXPECT_GT(meanDifference(first, brighter, area), 4.0) << "the painting was painted again, brighter";
  ASSERT_TRUE(undo->isEnabled());

  std::size_t shown = m_paintingsShown;
  {
    BusyRenderQueue busy;
    undo->trigger();
    EXPECT_FALSE(busy.ended()) << "the undo waited on the main thread for the render";
  }
  ASSERT_TRUE(RunUntilFinalPainting(shown, [&] { return std::fabs(slider.value() - sliderBefore) < 0.01; }))
      << "the undo's painting never came, or the slider stayed where it was";
  const QImage undone = Grab("busy-undone");
  EXPECT_NEAR(row->object()->adjustmentValue(), before, 1e-6);
  EXPECT_LT(meanDifference(first, undone, area), 2.0) << "the painting is the first one again";
  EXPECT_EQ(states.states().size(), steps);
  ASSERT_TRUE(redo->isEnabled());

  shown = m_paintingsShown;
  {
    BusyRenderQueue busy;
    redo->trigger();
    EXPECT_FALSE(busy.ended()) << "the redo waited on the main thread for the render";
  }
  ASSERT_TRUE(RunUntilFinalPainting(shown, [&] { return std::fabs(slider.value() - released) < 0.01; }))
      << "the redo's painting never came, or the slider stayed where it was";
  const QImage redone = Grab("busy-redone");
  EXPECT_NEAR(row->object()->adjustmentValue(), released, 1e-6);
  EXPECT_LT(meanDifference(brighter, redone, area), 2.0) << "the painting is the brighter one again";
  EXPECT_EQ(states.states().size(), steps + 1);
  EXPECT_FALSE(redo->isEnabled());
}

TEST_F(WindowEditingTest, DraggingOnThePaintingWithTheMouseChangesTheAdjustmentTheSliderFollowsAndUndoTakesItBack) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(800, 600), "drag");
  Screen().buttonForEditType(EditType::Adjust)
      ->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_NE(Screen().adjustmentController(), nullptr);
  EXPECT_EQ(Screen().adjustmentController()->adjustmentName(), "Realism") << "the Adjust tab's first item";
  Screen().editSelectionViewChanged("Brightness", EditType::Adjust, true, true);
  auto* adjustments = dynamic_cast<MacAdjustmentCollectionViewController*>(
      m_window->rightSideBar(ShellScreens::RightSideBar::Adjustments).get());
  ASSERT_NE(adjustments, nullptr);
  const QImage first = Grab("drag-first");
  MacAdjustmentCollectionViewCell* row = adjustments->adjustmentCell("Brightness");
  ASSERT_NE(row, nullptr);
  const double before = row->object()->adjustmentValue();
  const double sliderBefore = row->sliderView()->value();
  QAction* undo = m_window->undoAction();
  ASSERT_NE(undo, nullptr);
  EXPECT_FALSE(undo->isEnabled());

  // A drag with the mouse across a third of the painting, to the right.
  const QRect area = PaintingArea();
  const QPoint host = m_window->editingHost()->mapTo(m_window.get(), QPoint(0, 0));
  const tk::Point from(area.left() - host.x() + area.width() * 0.3, area.center().y() - host.y());
  MouseDrag(m_window->editingHost(), from, tk::Point(from.x + area.width() / 3.0, from.y));
  const QImage brighter = Grab("drag-brighter");
  EXPECT_NEAR(row->object()->adjustmentValue(), before + 1.0 / 3.0, 0.01);
  EXPECT_NEAR(row->sliderView()->value(), sliderBefore + 1.0 / 3.0, 0.01) << "the side bar's slider follows";
  EXPECT_GT(meanDifference(first, brighter, area), 4.0) << "the painting was painted again, brighter";
  EXPECT_TRUE(adjustments->adjustmentsResetButton()->isEnabled());

  // Undo in the Edit menu takes the whole drag back at once.
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  const QImage undone = Grab("drag-undone");
  EXPECT_NEAR(row->object()->adjustmentValue(), before, 1e-6);
  EXPECT_NEAR(row->sliderView()->value(), sliderBefore, 0.01);
  EXPECT_LT(meanDifference(first, undone, area), 2.0);
  EXPECT_FALSE(undo->isEnabled()) << "the drag was one step";
}

TEST_F(WindowEditingTest, AddingAFavouriteShowsItAtTheTopOfTheList) {
  std::shared_ptr<tk::MenuPresenter> previous;
  auto menus = tk::testing::RecordingMenuPresenter::install(&previous);
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(64, 48), "favourite");
  Grab("favourite-start");  // drawing lays the columns out
  MacSelectionCollectionViewController* list = CurrentList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->favoritesCount(), 0u);
  tk::WindowHost* host = m_window->selectionHost();

  // A secondary click on another style, in view, offers "Add to Favorites".
  const std::size_t other = AnotherSelection(*list);
  const std::string style = list->objects()[other]->text();
  list->listView()->setContentOffset(tk::Point(0, list->itemFrame(int(other) + 1).minY() - 200), false);
  const tk::Point point = list->listView()->convertPoint(list->itemFrame(int(other) + 1).center(), nullptr);
  MouseDrag(host, point, point, Qt::RightButton);
  ASSERT_NE(menus->currentMenu(), nullptr);
  ASSERT_TRUE(menus->choose(MenuIdentifiers::kAddFavorite));
  tk::MainQueue::drain();
  EXPECT_EQ(PigmoraAppSettings::sharedInstance().favoriteBrushTypes(), QStringList{QString::fromStdString(style)});

  // Scrolled back to the top with the wheel, the list shows the heading and the favourite first.
  const QPointF over(host->width() / 2.0, host->height() / 2.0);
  QWheelEvent wheel(over, host->mapToGlobal(over), QPoint(0, 0), QPoint(0, 120 * 100), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(host, &wheel);
  const QImage shot = Grab("favourite-added");
  EXPECT_DOUBLE_EQ(list->listView()->contentOffset().y, 0.0);
  ASSERT_GE(list->objects().size(), 3u);
  EXPECT_TRUE(list->objects()[1]->separator());
  EXPECT_EQ(list->objects()[1]->text(), "Favorites");
  EXPECT_EQ(list->objects()[2]->text(), style);
  EXPECT_EQ(list->objects()[2]->index(), 100001u);
  // Its thumbnail is drawn in the list's first rows, over the dark background.
  tk::View* favourite = list->rowView(2);
  ASSERT_NE(favourite, nullptr);
  const tk::Rect shown = favourite->convertRect(favourite->bounds(), nullptr);
  const tk::Rect visible = list->view()->convertRect(list->view()->bounds(), nullptr);
  // Below "None" and the heading, wholly in view.
  EXPECT_GE(shown.minY(), visible.minY() + list->itemFrame(3).minY());
  EXPECT_LE(shown.maxY(), visible.minY() + list->itemFrame(3).maxY());
  EXPECT_LE(shown.maxY(), visible.maxY());
  const QPoint origin = host->mapTo(m_window.get(), QPoint(0, 0));
  const QColor thumbnail = shot.pixelColor(origin.x() + int(shown.midX()), origin.y() + int(shown.minY() + 30));
  const QColor background = shot.pixelColor(origin.x() + 3, origin.y() + int(shown.midY()));
  EXPECT_GT(std::abs(thumbnail.red() - background.red()) + std::abs(thumbnail.green() - background.green()) +
                std::abs(thumbnail.blue() - background.blue()),
            60);

  // The Edit menu offers to remove the selected style once it is a favourite too.
  list->selectObjectAtIndex(other + 2);
  Settle();
  m_window->revalidateMenus();
  EXPECT_TRUE(m_window->menuAction(MenuIdentifiers::kRemoveFavorite)->isEnabled());
  EXPECT_FALSE(m_window->menuAction(MenuIdentifiers::kAddFavorite)->isEnabled());
  m_window->menuAction(MenuIdentifiers::kRemoveFavorite)->trigger();
  EXPECT_EQ(list->favoritesCount(), 0u);
  EXPECT_TRUE(PigmoraAppSettings::sharedInstance().favoriteBrushTypes().isEmpty());
  tk::MenuPresenter::setShared(previous);
}

TEST_F(WindowEditingTest, TheCropItemFliesThePaintingOntoTheCropScreenAndADraggedHandleAppliedShowsTheCrop) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  SetPicture(QuadrantImage(800, 600), "crop");
  const QImage first = Grab("crop-first");
  const QRect area = PaintingArea();
  ASSERT_NEAR(RedShare(m_adapter->sourcePicture()), 0.25, 0.02);

  // The Crop toolbar item, clicked: the crop side bar opens and the painting starts its flight.
  QWidget* cropItem = m_window->toolbar()->item(MenuIdentifiers::kCropItem);
  ASSERT_NE(cropItem, nullptr);
  const QPoint itemCentre(cropItem->width() / 2, cropItem->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, itemCentre, cropItem->mapToGlobal(itemCentre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(cropItem, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, itemCentre, cropItem->mapToGlobal(itemCentre), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(cropItem, &release);
  ASSERT_TRUE(controller.cropViewShowing());
  ASSERT_TRUE(m_adapter->cropScreenShowing());
  CropViewController& crop = *m_adapter->cropScreen();
  EXPECT_NE(dynamic_cast<CropViewNavigationController*>(crop.navigationController()), nullptr);
  EXPECT_TRUE(crop.isAnimatingPresentation());
  EXPECT_TRUE(controller.cropBusy());
  EXPECT_FALSE(m_window->toolbar()->item(MenuIdentifiers::kStyleItem)->isEnabled());
  const std::shared_ptr<CropPresentationTransition> flight = m_adapter->cropTransition();
  ASSERT_NE(flight, nullptr);
  ASSERT_NE(flight->imageView(), nullptr);

  // It starts on the painting and is headed for the crop rectangle.
  tk::View* painting = Screen().graphicsContentViewController()->contentView()->contentView().get();
  tk::View* flightContainer = flight->imageView()->superview();
  ASSERT_NE(flightContainer, nullptr);
  const tk::Rect start = painting->superview()->convertRect(painting->frame(), flightContainer);
  const tk::Rect rect = crop.cropView()->cropRectView().frame();
  const tk::Rect end = crop.cropView()->cropRectView().superview()->convertRect(rect, flightContainer);
  EXPECT_EQ(flight->sourceFrame(), start);
  EXPECT_EQ(flight->destinationFrame(), end);
  EXPECT_GT(start.size.width, 100.0);
  EXPECT_GT(end.size.width, 100.0);

  // Cancel in the side bar waits while the crop screen animates.
  auto* panel = dynamic_cast<MacCropCollectionViewController*>(
      m_window->rightSideBar(ShellScreens::RightSideBar::Crop).get());
  ASSERT_NE(panel, nullptr);
  tk::WindowHost* sideBarHost = m_window->rightHost(ShellScreens::RightSideBar::Crop);
  ASSERT_NE(sideBarHost, nullptr);
  // The panel's rows are made at its first layout.
  panel->view()->layoutIfNeeded();
  if (panel->collectionView()) panel->collectionView()->layoutIfNeeded();
  ASSERT_NE(panel->cropCancelButton(), nullptr);
  MouseDrag(sideBarHost, CentreInWindow(*panel->cropCancelButton()), CentreInWindow(*panel->cropCancelButton()));
  EXPECT_TRUE(m_adapter->cropScreenShowing());

  // Half way (the clicks took some of the flight), then landed and faded: the crop screen takes its place.
  advance(CropPresentationTransition::kDuration / 2.0 - 0.016);
  m_window->grab().toImage().save(QDir(QDir::tempPath()).filePath("DabworkWindowEditing-crop-flight.png"), "PNG");
  EXPECT_TRUE(crop.isAnimatingPresentation());
  advance(CropPresentationTransition::kDuration * 1.5 + 0.01);
  EXPECT_FALSE(crop.isAnimatingPresentation());
  EXPECT_EQ(flight->imageView(), nullptr);
  ASSERT_NE(crop.view()->window(), nullptr);
  EXPECT_DOUBLE_EQ(painting->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(crop.cropView()->cropRectView().alpha(), 1.0);
  Settle();
  EXPECT_FALSE(controller.cropBusy());

  // The bottom-right handle dragged up and to the left with the mouse, then Apply clicked.
  tk::WindowHost* editingHost = m_window->editingHost();
  CropRectView& cropRect = crop.cropView()->cropRectView();
  const tk::Rect before = cropRect.convertRect(cropRect.bounds(), nullptr);
  const tk::Point corner = CentreInWindow(cropRect.bottomRightCornerView());
  MouseDrag(editingHost, corner,
            tk::Point(corner.x - before.size.width * 0.4, corner.y - before.size.height * 0.4));
  const QImage chosen = Grab("crop-chosen");
  (void)chosen;
  ASSERT_TRUE(crop.isCropped());
  ASSERT_NE(panel->cropApplyButton(), nullptr);
  ASSERT_TRUE(panel->cropApplyButton()->isEnabled());
  MouseDrag(sideBarHost, CentreInWindow(*panel->cropApplyButton()), CentreInWindow(*panel->cropApplyButton()));
  // Apply works behind the painting's cover.
  const QImage cropped = Grab("crop-applied");
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents()) << "the painting's cover has gone";
  EXPECT_FALSE(m_adapter->cropScreenShowing());
  EXPECT_FALSE(controller.cropViewShowing());

  // The window shows the painting of the cropped picture: mostly the red quarter now.
  ASSERT_NE(m_adapter->sourcePicture(), nullptr);
  EXPECT_GT(RedShare(m_adapter->sourcePicture()), 0.45);
  EXPECT_GT(meanDifference(first, cropped, area), 10.0);
  ASSERT_TRUE(m_adapter->acceptedCrop(nullptr).has_value());
  EXPECT_LT(m_adapter->acceptedCrop(nullptr)->relativeRect.size.width, 0.8);
  EXPECT_TRUE(m_window->toolbar()->item(MenuIdentifiers::kStyleItem)->isEnabled());

  // The crop is one step to undo, and redone it comes back.
  advance(1.0);
  Settle();
  m_window->revalidateMenus();
  ASSERT_TRUE(m_window->undoAction()->isEnabled()) << "the crop can be undone";
  EXPECT_FALSE(m_window->redoAction()->isEnabled()) << "nothing to redo after a new step";
  m_window->undoAction()->trigger();
  ASSERT_TRUE(RunUntil([&] { return RedShare(m_adapter->sourcePicture()) < 0.3; })) << "undone: the whole picture";
  Settle();
  m_window->revalidateMenus();
  ASSERT_TRUE(m_window->redoAction()->isEnabled());
  m_window->redoAction()->trigger();
  ASSERT_TRUE(RunUntil([&] { return RedShare(m_adapter->sourcePicture()) > 0.45; })) << "redone: the crop";
}

// A crop applied after another style is one step: undo shows the whole picture with that style still
// chosen and the crop screen without its crop, redo the crop again; also with the history reset for new
// pictures, which a crop is not. A new picture afterwards leaves no crop to undo.
TEST_F(WindowEditingTest, AnAppliedCropIsOneUndoStepThatKeepsTheStyleAndTheCropScreenFollows) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  StateController& states = StateController::sharedInstance();
  for (const bool resetOnNewImage : {false, true}) {
    SCOPED_TRACE(resetOnNewImage ? "reset on new image" : "history kept for new images");
    PigmoraAppSettings::sharedInstance().setResetOnNewImage(resetOnNewImage);
    SetPicture(QuadrantImage(400, 300), "crop-undo");
    ASSERT_NEAR(RedShare(m_adapter->sourcePicture()), 0.25, 0.02);
    Screen().buttonForEditType(EditType::Brush)->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
    MacSelectionCollectionViewController* list = CurrentList();
    ASSERT_NE(list, nullptr);
    list->selectObjectAtIndex(AnotherSelection(*list));
    Settle();
    const std::optional<std::string> style = Screen().editSelection(EditType::Brush);
    const std::size_t steps = states.states().size();

    // The top left quarter (the red one), applied as the crop item applies it.
    controller.cropSelected();
    ASSERT_TRUE(m_adapter->cropScreenShowing());
    m_adapter->finishCropTransition();
    advance(1.0);
    Settle();
    CropViewController& crop = *m_adapter->cropScreen();
    ASSERT_NE(crop.cropView(), nullptr);
    crop.cropView()->setRelativeImageCropRect(tk::Rect(0.0, 0.0, 0.5, 0.5));
    ASSERT_TRUE(crop.isCropped());
    controller.cropSelected();
    advance(1.0);
    Settle();
    ASSERT_FALSE(m_adapter->cropScreenShowing());
    ASSERT_GT(RedShare(m_adapter->sourcePicture()), 0.9);
    const std::optional<PictureCrop> applied = m_adapter->acceptedCrop(nullptr);
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(states.states().size(), steps + 1) << "the crop is one step";
    EXPECT_EQ(Screen().editSelection(EditType::Brush), style);
    m_window->revalidateMenus();
    ASSERT_TRUE(m_window->undoAction()->isEnabled());
    EXPECT_FALSE(m_window->redoAction()->isEnabled());
    EXPECT_EQ(m_window->undoAction()->text(), "Undo Crop");

    m_window->undoAction()->trigger();
    ASSERT_TRUE(RunUntil([&] { return RedShare(m_adapter->sourcePicture()) < 0.3; })) << "undone: the whole picture";
    Settle();
    EXPECT_EQ(Screen().editSelection(EditType::Brush), style) << "the style chosen before the crop stays";
    EXPECT_FALSE(m_adapter->acceptedCrop(nullptr).has_value()) << "the crop screen's crop follows";
    EXPECT_EQ(states.states().size(), steps);
    m_window->revalidateMenus();
    ASSERT_TRUE(m_window->redoAction()->isEnabled());
    EXPECT_EQ(m_window->redoAction()->text(), "Redo Crop");

    m_window->redoAction()->trigger();
    ASSERT_TRUE(RunUntil([&] { return RedShare(m_adapter->sourcePicture()) > 0.9; })) << "redone: the crop";
    Settle();
    EXPECT_EQ(m_adapter->acceptedCrop(nullptr), applied);
    EXPECT_EQ(Screen().editSelection(EditType::Brush), style);
    EXPECT_EQ(states.states().size(), steps + 1);
    m_window->revalidateMenus();
    EXPECT_FALSE(m_window->redoAction()->isEnabled());

    // Another picture: the crop belonged to the one that went.
    SetPicture(QuadrantImage(320, 240), "crop-undo-next");
    advance(1.0);
    Settle();
    for (const State& each : states.states()) EXPECT_FALSE(each.pictureCrop.has_value());
    m_window->revalidateMenus();
    if (m_window->undoAction()->isEnabled()) {
      EXPECT_NE(m_window->undoAction()->text(), "Undo Crop");
    }
  }
}

}  // namespace WindowEditingTests
}  // namespace editing_testing
