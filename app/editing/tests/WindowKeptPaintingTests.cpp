// The full-size painting kept between exports, with the real editing screen painting on the GPU in the
// desktop window, its File commands handed to the application controller as the program hands them: a
// second export, share, copy or print of an unchanged painting paints nothing, and every change of the
// painting after an export has the next export painted again, showing the change.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QToolButton>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/editing/CropView.h"
#include "app/editing/CropViewController.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/MacSelectionCollectionViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/editing/tests/WindowCommandsTest.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/shell/MacAdjustmentCollectionViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuCommand.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/ShellServices.h"
#include "app/shell/ProjectController.h"
#include "app/shell/StateController.h"
#include "app/shell/WindowFileCommands.h"
#include "app/shell/WindowToolbar.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/controls/SliderView.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/testsupport/RecordingPrintPresenter.h"
#include "platform/toolkit/testsupport/RecordingSharePresenter.h"

namespace editing_testing {
namespace WindowKeptPaintingTests {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class WindowKeptPaintingTest : public WindowCommandsTest {
protected:
  WindowKeptPaintingTest() : WindowCommandsTest(1000, 800) {}

  void BeforeWindow() override {
    tk::Pasteboard::general().clear();
    // The window takes the default state as it starts, whatever an earlier test's window took.
    StateController::sharedInstance().forgetDefaultStateForTesting();
  }
  void AfterWindow() override { tk::Pasteboard::general().clear(); }

  void SetUp() override {
    WindowCommandsTest::SetUp();
    if (HasFatalFailure()) return;
    m_shares = tk::testing::RecordingSharePresenter::install(&m_previousShares);
    m_prints = tk::testing::RecordingPrintPresenter::install(&m_previousPrints);
    m_controller = std::make_unique<PigmoraMacAppController>();
    m_controller->initializeWithWindow(*m_window);
    m_controller->setProjectController(&m_commands->projects());
    m_commands->handOnTo(*m_controller);
  }

  void TearDown() override {
    Settle();
    // The controller holds the File commands' handlers: it goes first.
    m_controller.reset();
    WindowCommandsTest::TearDown();
    tk::SharePresenter::setShared(m_previousShares);
    tk::PrintPresenter::setShared(m_previousPrints);
  }

  PigmoraEditViewController& Screen() { return m_adapter->screen(); }
  GraphicsContentViewController& Content() { return *Screen().graphicsContentViewController(); }
  std::size_t Paintings() { return Content().fullSizedPaintingCount(); }
  PictureExporter& Exporter() { return m_commands->exporter(); }

  // Exports the painting as PNG under the name in the test's folder and reads it back (null when the
  // export failed).
  QImage ExportPng(const QString& name) {
    const QString path = m_folder.filePath(name);
    bool finished = false, ok = false;
    std::string error;
    Exporter().exportToPath(PictureExporter::Format::PNG, path.toStdString(), [&](bool written, const std::string& why) {
      finished = true;
      ok = written;
      error = why;
    });
    EXPECT_TRUE(RunUntil([&] { return finished; })) << "the export of " << name.toStdString() << " never ended";
    EXPECT_TRUE(ok) << error;
    Settle();
    return ok ? QImage(path) : QImage();
  }

  MacSelectionCollectionViewController* ListOf(EditType type) {
    Screen().buttonForEditType(type)->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
    Settle();
    return dynamic_cast<MacSelectionCollectionViewController*>(m_window->selectionColumn().currentSideBar().get());
  }

  // Chooses another item of the edit type's list, as a click in the list does.
  void ChooseAnother(EditType type) {
    MacSelectionCollectionViewController* list = ListOf(type);
    ASSERT_NE(list, nullptr);
    const std::size_t before = StateController::sharedInstance().states().size();
    list->selectObjectAtIndex(AnotherSelection(*list));
    ASSERT_TRUE(RunUntil([&] { return StateController::sharedInstance().states().size() > before; }))
        << "the choice was never recorded";
    Settle();
  }

  // Drags the side bar's Brightness knob most of the way to the right with the mouse.
  void DragBrightness() {
    auto* adjustments = dynamic_cast<MacAdjustmentCollectionViewController*>(
        m_window->rightSideBar(ShellScreens::RightSideBar::Adjustments).get());
    ASSERT_NE(adjustments, nullptr);
    m_window->grab();  // lays the side bar out
    MacAdjustmentCollectionViewCell* row = adjustments->adjustmentCell("Brightness");
    ASSERT_NE(row, nullptr);
    SliderView& slider = *row->sliderView();
    const tk::Rect track = slider.convertRect(slider.bounds(), nullptr);
    const tk::Point knob = CentreInWindow(*slider.knobView());
    const std::size_t before = StateController::sharedInstance().states().size();
    MouseDrag(m_window->rightHost(ShellScreens::RightSideBar::Adjustments), knob,
              tk::Point(track.minX() + track.size.width * 0.95, knob.y));
    ASSERT_TRUE(RunUntil([&] { return StateController::sharedInstance().states().size() > before; }))
        << "the drag was never recorded";
    Settle();
  }

  // Medium Detail of the toolbar's detail menu (null when there is none).
  QAction* MediumDetail() {
    auto* detail = qobject_cast<QToolButton*>(m_window->toolbar()->item(MenuIdentifiers::kDetailItem));
    if (detail == nullptr || detail->menu() == nullptr) return nullptr;
    for (QAction* action : detail->menu()->actions())
      if (action->objectName() == QLatin1String(MenuIdentifiers::kMediumDetail)) return action;
    return nullptr;
  }

  // Medium Detail chosen from the toolbar's detail menu, once painted.
  void ChooseMediumDetail() {
    QAction* medium = MediumDetail();
    ASSERT_NE(medium, nullptr);
    medium->trigger();
    ASSERT_TRUE(RunUntil([] { return !tk::Application::shared().isIgnoringInteractionEvents(); }))
        << "the detail change never finished";
    Settle();
  }

  // Edit > Reset to Default, answered Reset, once recorded and painted (the detail level goes back too:
  // the screen holds interaction until the picture is at its size).
  void ResetToDefault() {
    Choose(m_window->menuAction(MenuIdentifiers::kResetToDefault));
    ASSERT_NE(m_alerts->current(), nullptr) << "no question before the reset";
    StateController& states = StateController::sharedInstance();
    const std::size_t before = states.states().size();
    ASSERT_TRUE(m_alerts->tap(PigmoraMacAppController::kResetTitle));
    ASSERT_TRUE(RunUntil([&] { return states.states().size() > before; })) << "the reset was never recorded";
    ASSERT_TRUE(RunUntil([] { return !tk::Application::shared().isIgnoringInteractionEvents(); }));
    Settle();
  }

  // The top-left quarter chosen in the crop screen and applied.
  void CropToTopLeftQuarter() {
    m_adapter->presentCropScreen();
    ASSERT_TRUE(m_adapter->cropScreenShowing());
    CropViewController& crop = *m_adapter->cropScreen();
    ASSERT_NE(crop.cropView(), nullptr);
    tk::MainQueue::drain();
    crop.cropView()->setImageCropRect({0, 0, kWidth / 2.0, kHeight / 2.0});
    Settle();
    ASSERT_TRUE(crop.isCropped());
    m_adapter->endCropScreen(true);
    ASSERT_TRUE(RunUntil([&] { return !m_adapter->cropScreenShowing(); }));
    Settle();
  }

  void Choose(QAction* action) {
    ASSERT_NE(action, nullptr);
    m_window->revalidateMenus();
    ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    action->trigger();
    Settle();
  }

  std::unique_ptr<PigmoraMacAppController> m_controller;
  std::shared_ptr<tk::testing::RecordingSharePresenter> m_shares;
  std::shared_ptr<tk::testing::RecordingPrintPresenter> m_prints;
  std::shared_ptr<tk::SharePresenter> m_previousShares;
  std::shared_ptr<tk::PrintPresenter> m_previousPrints;
};

TEST_F(WindowKeptPaintingTest, ASecondExportShareCopyOrPrintOfAnUnchangedPaintingPaintsNothing) {
  ShowProjectPicture(kWidth, kHeight);
  const std::size_t start = Paintings();
  const QImage first = ExportPng("first.png");
  ASSERT_EQ(first.size(), QSize(kWidth, kHeight));
  EXPECT_EQ(Paintings(), start + 1);
  EXPECT_TRUE(Exporter().hasProcessedFullSizedImage());

  // Again, as JPEG: written from the kept painting at once. The painting would come only behind its cover,
  // which fades in on the toolkit's clock; the clock does not move here.
  const QString again = m_folder.filePath("again.jpg");
  bool finished = false, ok = false;
  Exporter().exportToPath(PictureExporter::Format::JPEG, again.toStdString(), [&](bool written, const std::string&) {
    finished = true;
    ok = written;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return finished; }, std::chrono::seconds(30)));
  EXPECT_TRUE(ok);
  EXPECT_LT(MeanDifference(QImage(again), first), 3.0) << "the same painting, within the JPEG's loss";

  // Share, Copy and Print take the same painting.
  ASSERT_TRUE(m_controller->performMenuCommand(MenuCommand::Share));
  ASSERT_TRUE(RunUntil([&] { return !m_shares->requests().empty(); }));
  const QString shared = m_shares->requests().back().items.front().url.toLocalFile();
  EXPECT_LT(MeanDifference(QImage(shared), first), 3.0);
  const long clipboard = tk::Pasteboard::general().changeCount();
  ASSERT_TRUE(m_controller->performMenuCommand(MenuCommand::Copy));
  ASSERT_TRUE(RunUntil([&] { return tk::Pasteboard::general().changeCount() != clipboard; }));
  const tk::ImagePtr copied = tk::Pasteboard::general().image();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(MeanDifference(copied->pixels(), first), 0.0);
  ASSERT_TRUE(m_controller->performMenuCommand(MenuCommand::PrintImage));
  ASSERT_TRUE(RunUntil([&] { return !m_prints->requests().empty(); }));
  ASSERT_NE(m_prints->requests().back().image, nullptr);
  EXPECT_EQ(MeanDifference(m_prints->requests().back().image->pixels(), first), 0.0);
  EXPECT_EQ(ExportPng("last.png"), first);
  EXPECT_EQ(Paintings(), start + 1) << "one painting for all of them";
}

// Each change after an export: the next export paints again and writes the changed painting (the one the
// screen paints when asked afresh), not the one kept from before.
TEST_F(WindowKeptPaintingTest, EveryChangeAfterAnExportIsPaintedAgainByTheNextExport) {
  // Opened as a photo is; the state Reset to Default goes back to is taken from the screen as it first
  // shows the picture (unless an earlier test took it).
  m_window->setPicture(QuadrantImage(kWidth, kHeight), "Quadrants");
  ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage(); }));
  Settle();
  StateController::sharedInstance().defaultState();
  const auto another = [this] {
    // The same quadrants turned half round: another picture of the same size.
    const QImage turned = QuadrantImage(kWidth, kHeight)->pixels().mirrored(true, true);
    bool shown = false;
    m_commands->showProjectPicture(tk::Image::make(turned), "Turned", QByteArray(), {}, [&] { shown = true; });
    ASSERT_TRUE(RunUntil([&] { return shown; }));
    Settle();
  };
  struct Row {
    const char* name;
    std::function<void()> prepare;  // before the export whose painting is kept
    std::function<void()> change;
  };
  const Row rows[] = {
      {"another style", {}, [&] { ChooseAnother(EditType::Brush); }},
      {"another colour", {}, [&] { ChooseAnother(EditType::Color); }},
      {"another canvas", {}, [&] { ChooseAnother(EditType::Canvas); }},
      {"an adjustment", {}, [&] { DragBrightness(); }},
      {"the detail level", {}, [&] { ChooseMediumDetail(); }},
      {"undo", [&] { ChooseAnother(EditType::Brush); }, [&] { Choose(m_window->undoAction()); }},
      {"redo", [&] { ChooseAnother(EditType::Brush); Choose(m_window->undoAction()); },
       [&] { Choose(m_window->redoAction()); }},
      {"reset to the default", [&] { ChooseAnother(EditType::Brush); }, [&] { ResetToDefault(); }},
      {"a crop", {}, [&] { CropToTopLeftQuarter(); }},
      {"another picture", {}, another},
  };
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ++number;
    if (row.prepare) row.prepare();
    ASSERT_FALSE(HasFatalFailure());
    const QImage before = ExportPng(QString("before-%1.png").arg(number));
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(Exporter().hasProcessedFullSizedImage());

    row.change();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Exporter().hasProcessedFullSizedImage()) << "the kept painting outlived the change";
    const std::size_t paintings = Paintings();
    const QImage after = ExportPng(QString("after-%1.png").arg(number));
    EXPECT_EQ(Paintings(), paintings + 1) << "the export after the change did not paint";
    ASSERT_EQ(after.size(), QSize(kWidth, kHeight));
    EXPECT_GT(MeanDifference(after, before), 1.0) << "the change does not show in the export";
    const QImage fresh = FullSizePainting();
    EXPECT_LT(MeanDifference(after, fresh), 0.5) << "the export is not the painting as it is now";
  }
}

// A movie's painting is kept with its painted movie; of the settings only the movie's export options
// drop it, and the next export then paints the movie again in the new format.
TEST_F(WindowKeptPaintingTest, AMoviesKeptPaintingGoesOnlyWithAChangeOfItsExportSettings) {
  // The movie is painted with the settings as the program reads them.
  struct ProgramSettingsReader {
    std::shared_ptr<const AppSettingsReader> previous = AppSettingsReader::installed();
    ProgramSettingsReader() { AppSettingsReader::install(std::make_shared<PigmoraAppSettingsReader>()); }
    ~ProgramSettingsReader() { AppSettingsReader::install(previous); }
  } reader;
  const std::string source = m_folder.filePath("Quarters.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(source, 64, 48, 6));
  OpenPictureFile(source);
  ASSERT_TRUE(Content().hasAssociatedVideoAsset());
  // The codec of the movie exported under the name ("" when the export failed).
  const auto exportMovie = [&](const char* name) {
    const std::string path = m_folder.filePath(name).toStdString();
    bool finished = false, ok = false;
    Exporter().exportToPath(PictureExporter::Format::JPEG, path, [&](bool written, const std::string&) {
      finished = true;
      ok = written;
    });
    EXPECT_TRUE(RunUntil([&] { return finished; }));
    Settle();
    EXPECT_TRUE(ok) << name;
    return ok ? dabwork::testing::Probe(path, "v:0", "codec_name") : std::string();
  };
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  const std::size_t start = Paintings();
  EXPECT_EQ(exportMovie("one.mov"), "h264");
  EXPECT_EQ(exportMovie("two.mov"), "h264");
  EXPECT_EQ(Paintings(), start + 1);

  settings.setUseGeotagging(!settings.useGeotagging());
  ASSERT_TRUE(settings.saveSettings());
  tk::MainQueue::drain();
  EXPECT_TRUE(Exporter().hasProcessedFullSizedImage()) << "a setting that paints nothing dropped the painting";

  settings.setVideoExportFormat("hevc");
  ASSERT_TRUE(settings.saveSettings());
  tk::MainQueue::drain();
  EXPECT_FALSE(Exporter().hasProcessedFullSizedImage());
  EXPECT_EQ(exportMovie("three.mov"), "hevc");
  EXPECT_EQ(Paintings(), start + 2);
}

TEST_F(WindowKeptPaintingTest, ClosingTheProjectLetsTheKeptPaintingGo) {
  ShowProjectPicture(kWidth, kHeight);
  ASSERT_FALSE(ExportPng("kept.png").isNull());
  ASSERT_TRUE(Exporter().hasProcessedFullSizedImage());
  Trigger(Command::CloseProject);
  Settle();
  if (m_alerts->current() != nullptr) {
    ASSERT_TRUE(m_alerts->tap(ProjectController::kDontSaveTitle));
  }
  Settle();
  ASSERT_FALSE(m_adapter->hasImage());
  EXPECT_FALSE(Exporter().hasProcessedFullSizedImage());
}

// Reset to Default goes back to the painting the window started with, the first time it is used too.
TEST_F(WindowKeptPaintingTest, TheFirstResetToDefaultGoesBackToTheStartingPainting) {
  m_window->setPicture(QuadrantImage(kWidth, kHeight), "Quadrants");
  ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage(); }));
  Settle();
  const QImage start = ExportPng("start.png");
  ASSERT_FALSE(start.isNull());
  ChooseAnother(EditType::Brush);
  ASSERT_FALSE(HasFatalFailure());
  const QImage changed = ExportPng("changed.png");
  ASSERT_GT(MeanDifference(changed, start), 1.0) << "another style paints the same";

  ResetToDefault();
  ASSERT_FALSE(HasFatalFailure());
  const QImage reset = ExportPng("reset.png");
  ASSERT_FALSE(reset.isNull());
  EXPECT_GT(MeanDifference(reset, changed), 1.0) << "the first Reset to Default changed nothing";
  EXPECT_LT(MeanDifference(reset, start), 0.5) << "the reset is not the painting the window started with";
  m_window->revalidateMenus();
  EXPECT_FALSE(m_window->menuAction(MenuIdentifiers::kResetToDefault)->isEnabled()) << "at the default already";
}

// An export asked for while another detail level is still being painted waits for it and writes the
// painting at the new level.
TEST_F(WindowKeptPaintingTest, AnExportDuringADetailChangeWritesTheNewPainting) {
  ShowProjectPicture(kWidth, kHeight);
  QAction* medium = MediumDetail();
  ASSERT_NE(medium, nullptr);
  medium->trigger();
  // No waiting: the export starts while the picture is brought to the new level.
  const QString path = m_folder.filePath("during.png");
  bool finished = false, ok = false;
  std::string error;
  Exporter().exportToPath(PictureExporter::Format::PNG, path.toStdString(), [&](bool written, const std::string& why) {
    finished = true;
    ok = written;
    error = why;
  });
  ASSERT_TRUE(RunUntil([&] { return finished; })) << "the export never ended";
  EXPECT_TRUE(ok) << "the export failed: " << error;
  ASSERT_TRUE(RunUntil([] { return !tk::Application::shared().isIgnoringInteractionEvents(); }));
  Settle();
  const QImage during(path);
  ASSERT_FALSE(during.isNull());
  EXPECT_EQ(during.size(), QSize(kWidth, kHeight));
  const QImage now = FullSizePainting();
  EXPECT_LT(MeanDifference(during, now), 0.5) << "the export is not the painting at the new level";
  for (const tk::AlertControllerPtr& alert : m_alerts->presented())
    EXPECT_NE(alert->title(), PictureExporter::kFailedTitle) << alert->message();
}

}  // namespace WindowKeptPaintingTests
}  // namespace editing_testing
