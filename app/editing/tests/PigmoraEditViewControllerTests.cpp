#include "app/editing/PigmoraEditViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <any>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/tests/EditingFakes.h"
#include "app/editing/tests/EditingTest.h"
#include "app/editing/tests/RenderBeginGate.h"
#include "app/media/ImageMetadata.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ContentView.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace editing_testing {
namespace {

using Screen = PigmoraEditViewController;

// The names of the screen's and the colour analysis's notifications, in the order they were posted.
class NotificationLog {
public:
  NotificationLog() {
    m_token = tk::NotificationCenter::defaultCenter().addObserver("", nullptr, [this](const tk::Notification& n) {
      if (n.name.rfind("kPigmoraEditViewController", 0) == 0 || n.name.rfind("ColorAnalysis", 0) == 0) {
        names.push_back(n.name);
        last[n.name] = n.userInfo;
      }
    });
  }
  ~NotificationLog() { tk::NotificationCenter::defaultCenter().removeObserver(m_token); }
  int count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }

  std::vector<std::string> names;
  std::map<std::string, tk::UserInfo> last;

private:
  tk::NotificationCenter::Token m_token = 0;
};

class PigmoraEditViewControllerTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    MakeWindow(480, 400);
    m_screen = Screen::make();
    m_screenPointer = m_screen.get();
    m_toolbar = std::make_shared<RecordingToolbar>(m_screenPointer);
    m_presets = std::make_shared<RecordingPresets>();
    m_panel = std::make_shared<RecordingPanel>();
    m_screen->setSelectionToolbar(m_toolbar);
    m_screen->setPresets(m_presets);
    m_screen->setPanningPanel(m_panel);
  }
  void TearDown() override {
    SettleRendering();
    m_window.reset();
    m_screen.reset();
    EditingTest::TearDown();
  }
  // Puts the screen in the window: its view loads and it appears.
  void Show() {
    m_window->setRootViewController(m_screen);
    m_window->layoutIfNeeded();
  }
  GraphicsContentViewController& content() { return *m_screen->graphicsContentViewController(); }

  std::shared_ptr<Screen> m_screen;
  Screen* m_screenPointer = nullptr;
  std::shared_ptr<RecordingToolbar> m_toolbar;
  std::shared_ptr<RecordingPresets> m_presets;
  std::shared_ptr<RecordingPanel> m_panel;
};

TEST_F(PigmoraEditViewControllerTest, LoadingSwitchesToColourCanvasThenStyleAndFillsEachSlotWithoutApplying) {
  NotificationLog log;
  Show();
  EXPECT_EQ(Screen::sharedInstance(), m_screen.get());
  EXPECT_EQ(m_toolbar->layouts, (std::vector<EditType>{EditType::Color, EditType::Canvas, EditType::Brush}));
  EXPECT_EQ(m_screen->editType(), EditType::Brush);
  EXPECT_EQ(m_screen->lastEditType(), EditType::Canvas);
  EXPECT_EQ(m_screen->editSelection(EditType::Brush), std::optional<std::string>("None"));
  EXPECT_EQ(m_screen->editSelection(EditType::Color), std::optional<std::string>("Natural"));
  EXPECT_EQ(m_screen->editSelection(EditType::Canvas), std::optional<std::string>("Auto"));
  EXPECT_EQ(m_screen->editSelection(EditType::Adjust), std::nullopt);
  EXPECT_EQ(m_screen->editSelection(EditType::Signature), std::nullopt) << "the signature has no selection slot";
  // The first selections applied nothing; the automatic canvas took the style's canvas.
  EXPECT_TRUE(m_presets->colors.empty());
  EXPECT_EQ(m_presets->canvases, (std::vector<std::string>{"Linen"}));
  EXPECT_EQ(m_screen->autoCanvasName(), "Linen");
  EXPECT_EQ(log.count(Screen::kEditTypeAdjustmentChangedNotification), 0);
  EXPECT_EQ(log.count(Screen::kEditTypeChangedNotification), 3);
  EXPECT_EQ(log.count(Screen::kAutoCanvasChangedNotification), 1);
  EXPECT_EQ(log.count(Screen::kWillAppearNotification), 1);
  EXPECT_EQ(log.count(Screen::kDidAppearNotification), 1);
  // The toolbar shows the style's button selected.
  EXPECT_TRUE(m_screen->buttonForEditType(EditType::Brush)->isSelected());
  EXPECT_FALSE(m_screen->buttonForEditType(EditType::Canvas)->isSelected());
  EXPECT_EQ(m_screen->buttonForEditType(static_cast<EditType>(5)), nullptr);
  EXPECT_EQ(m_screen->colorForEditType(static_cast<EditType>(5)), std::nullopt);
}

TEST_F(PigmoraEditViewControllerTest, TheSameEditTypeAgainOnlyExpandsACollapsedPanel) {
  Show();
  m_screen->setEditType(EditType::Color);
  m_panel->expanded = false;
  NotificationLog log;
  m_screen->setEditType(EditType::Color);
  EXPECT_EQ(m_panel->expansions, 1);
  EXPECT_TRUE(log.names.empty());
  EXPECT_EQ(m_screen->lastEditType(), EditType::Brush);
}

TEST_F(PigmoraEditViewControllerTest, ALaterSelectionAppliesThePresetAndPostsTheType) {
  Show();
  NotificationLog log;
  m_screen->editSelectionViewChanged("Warm", EditType::Color, true, true);
  ASSERT_EQ(log.count(Screen::kEditTypeAdjustmentChangedNotification), 1);
  EXPECT_EQ(std::any_cast<unsigned>(log.last[Screen::kEditTypeAdjustmentChangedNotification].at(Screen::kEditTypeKey)), 1u);
  // The render closure runs on the main queue after the frame in flight.
  SettleRendering();
  EXPECT_EQ(m_presets->colors, (std::vector<std::string>{"Warm"}));

  // A style change brings its own canvas while the automatic canvas is selected.
  m_screen->editSelectionViewChanged("O1", EditType::Brush, true, false);
  EXPECT_EQ(m_presets->canvases.back(), "Canvas O");
  EXPECT_EQ(m_toolbar->autoCanvases.back(), "Canvas O");
  // A canvas chosen by hand is applied as it is.
  m_screen->editSelectionViewChanged("Linen", EditType::Canvas, true, false);
  EXPECT_EQ(m_presets->canvases.back(), "Linen");
  EXPECT_FALSE(m_screen->updateAutoCanvas());
}

TEST_F(PigmoraEditViewControllerTest, TheResetItemResetsAndIsNeverSelected) {
  Show();
  m_screen->editSelectionViewChanged("Realism", EditType::Adjust, true, false);
  EXPECT_TRUE(m_screen->editSelectionViewWillChange("Realism"));
  EXPECT_EQ(m_presets->defaultsResets, 0);
  EXPECT_FALSE(m_screen->editSelectionViewWillChange("Reset"));
  EXPECT_EQ(m_presets->defaultsResets, 1);
  EXPECT_EQ(m_screen->editSelection(EditType::Adjust), std::optional<std::string>("Realism"));
}

TEST_F(PigmoraEditViewControllerTest, AnEditTypeOutOfRangeIsRefused) {
  Show();
  QV::Foundation::CLogCapture capture;
  NotificationLog log;
  m_screen->setEditType(static_cast<EditType>(7));
  m_screen->editSelectionViewChanged("x", EditType::Signature, true, true);
  EXPECT_EQ(m_screen->editType(), EditType::Brush);
  EXPECT_TRUE(log.names.empty());
  EXPECT_EQ(capture.Count("edit type"), 2);
}

// --- The intake ---

TEST_F(PigmoraEditViewControllerTest, TheIntakeAnnouncesThePictureThenTheAppearanceInOrderAndAsksForTheFirstPainting) {
  Show();
  NotificationLog log;
  bool completed = false;
  bool pausedWhenSet = false;
  const tk::NotificationCenter::Token changedToken = tk::NotificationCenter::defaultCenter().addObserver(
      Screen::kImageChangedNotification, nullptr, [&](const tk::Notification&) {
        pausedWhenSet = QV::Graphics::CommonRenderThreading::sharedInstance().pauseThreading();
      });
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "photo", {}, {}, false, [&] { completed = true; });
  tk::NotificationCenter::defaultCenter().removeObserver(changedToken);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(pausedWhenSet) << "the intake posts its render-queue steps in order; it never pauses render threading";
  EXPECT_FALSE(QV::Graphics::CommonRenderThreading::sharedInstance().pauseThreading());
  EXPECT_FALSE(m_screen->hasImageChanged());
  EXPECT_FALSE(m_screen->shouldPromptToDiscard());
  // The painting view has the preview-size pixels and the working copies are gone.
  EXPECT_EQ(m_screen->graphicsView()->currentImageSize(), tk::Size(1280, 960));
  EXPECT_EQ(content().previewSizedImage(), nullptr);
  EXPECT_EQ(content().fullResolutionImageSize(), tk::Size(64, 48));
  EXPECT_EQ(content().imageName(), "photo");
  // The first frame was asked for: it comes back from the render queue and is shown, and the painting's own
  // analysis follows it.
  ASSERT_TRUE(RunUntil([&] { return m_screen->graphicsView()->renderOutputImage() != nullptr; }));
  ASSERT_TRUE(RunUntil([&] { return log.count("ColorAnalysisWillChange") >= 2; }));
  const std::vector<std::string> expected = {
      "ColorAnalysisWillChange",                          // the 512-point copy of the new picture
      Screen::kImageChangedNotification,                  // set
      Screen::kWillAppearNotification,                    // shown, first draw requested
      "ColorAnalysisWillChange",                          // the painting's own analysis
  };
  std::vector<std::string> head(log.names.begin(), log.names.begin() + std::min(log.names.size(), expected.size()));
  EXPECT_EQ(head, expected);
}

// The first painting of a new picture is asked for, not waited for: while it renders, the main thread goes
// on turning; the painting is shown when it comes back.
TEST_F(PigmoraEditViewControllerTest, TheMainThreadAnswersWhileTheFirstPaintingRenders) {
  Show();
  CameraGraphicsView& painting = *m_screen->graphicsView();
  // The render hooks are taken over by the coalescing of render blocks on its first use: that is done now,
  // while nothing renders, so that the hook below stays in place.
  painting.applyRenderBlock([] {});
  SettleRendering();
  RenderBeginGate gate(painting);
  int shown = 0;
  const tk::NotificationCenter::Token shownToken = tk::NotificationCenter::defaultCenter().addObserver(
      CameraGraphicsView::kGraphicsViewDidShowPaintingNotification, &painting,
      [&](const tk::Notification&) { ++shown; });

  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "photo", {}, {}, false);
  const auto entered = [&] { return gate.entered(); };
  ASSERT_TRUE(tk::MainQueue::spinUntil(entered, std::chrono::seconds(20)));
  // The render is held: the main queue still runs what is posted to it.
  bool turned = false;
  tk::MainQueue::async([&] { turned = true; });
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return turned; }, std::chrono::seconds(20)));
  EXPECT_FALSE(gate.open()) << "the intake waited on the main thread for its first painting";
  EXPECT_TRUE(RunUntil([&] { return shown > 0; }));
  EXPECT_NE(painting.renderOutputImage(), nullptr);
  EXPECT_EQ(painting.currentImageSize(), tk::Size(1280, 960));

  tk::NotificationCenter::defaultCenter().removeObserver(shownToken);
  SettleRendering();
  gate.restoreHook();
}

// A photo opened while the render queue is busy painting the last one: the intake, a layout of the
// painting view at a new size and reads of the painting's adjustments (as the side bar and the undo record
// make them) all go on without waiting for the render queue; the new picture is painted once it is free.
TEST_F(PigmoraEditViewControllerTest, APhotoOpenedWhileAPaintingRendersIsTakenInWithoutWaitingForIt) {
  Show();
  CameraGraphicsView& painting = *m_screen->graphicsView();
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "first", {}, {}, false);
  ASSERT_TRUE(RunUntil([&] { return painting.renderOutputImage() != nullptr; }));
  painting.applyRenderBlock([] {});
  SettleRendering();
  RenderBeginGate gate(painting);
  painting.drawView();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return gate.entered(); }, std::chrono::seconds(20)));

  bool completed = false;
  m_screen->clearAndSetFullSizeImage(QuadrantImage(48, 64), "second", {}, {}, false, [&] { completed = true; });
  // A new size of the view itself (its bounds, which it paints at): its frame is in its container's
  // coordinates, where the view is scaled down to the picture's size, and a frame of 300 x 400 there would
  // make it paint 6000 x 8000 pixels.
  painting.setBounds(tk::Rect(0, 0, 300, 400));
  painting.layoutSubviews();
  const tk::Rect viewport = painting.cameraViewport();
  for (const char* name : {"Global Strength", "CA 1 Exposure", "Unsharp Mask Strength"}) painting.getAdjustment(name);
  painting.getVignette();
  painting.getEdge();
  painting.signatureStrokeEnabled();
  bool turned = false;
  tk::MainQueue::async([&] { turned = true; });
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return turned; }, std::chrono::seconds(20)));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(gate.open()) << "the main thread waited for the render under way";
  EXPECT_EQ(painting.currentImageSize(), tk::Size(960, 1280));
  EXPECT_GT(viewport.size.width, 0.0);

  // Once the render queue is free the new picture is painted.
  const tk::ImagePtr before = painting.renderOutputImage();
  EXPECT_TRUE(RunUntil([&] { return painting.renderOutputImage() != before; }));
  SettleRendering();
  gate.restoreHook();
}

TEST_F(PigmoraEditViewControllerTest, TheAnimatedIntakeRunsBehindThePaintingCover) {
  Show();
  bool completed = false;
  NotificationLog log;
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "", {}, {}, true, [&] { completed = true; });
  EXPECT_FALSE(completed) << "the picture is set once the cover is up";
  // The colour-analysis copy is made on a worker meanwhile: the main thread does not wait for it first.
  EXPECT_EQ(log.count("ColorAnalysisWillChange"), 0);
  // The old picture's thumbnails went at once; the new ones are made once the picture is set.
  EXPECT_EQ(m_toolbar->thumbnailsForgotten, 1);
  EXPECT_EQ(m_toolbar->thumbnailPreparations, 0);
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  advance(0.2);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(QV::Graphics::CommonRenderThreading::sharedInstance().pauseThreading());
  // Taken when the picture is set, before the change is announced.
  const auto analysed = std::find(log.names.begin(), log.names.end(), "ColorAnalysisWillChange");
  const auto changed = std::find(log.names.begin(), log.names.end(), Screen::kImageChangedNotification);
  EXPECT_TRUE(analysed < changed);
  EXPECT_TRUE(changed != log.names.end());
  // The cover stays until the first painting has come back from the render queue, then fades.
  EXPECT_TRUE(RunUntil([&] { return !tk::Application::shared().isIgnoringInteractionEvents(); }));
  EXPECT_NE(m_screen->graphicsView()->renderOutputImage(), nullptr);
  EXPECT_EQ(m_screen->graphicsView()->currentImageSize(), tk::Size(1280, 960));
}

TEST_F(PigmoraEditViewControllerTest, OurOwnPaintingWaitsForTheObserverToRunTheContinuationOnce) {
  Show();
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "first", {}, {}, false);
  NotificationLog log;
  ImageMetadata metadata;
  metadata.setSoftware("Dabwork 4.2");
  tk::ImagePtr own = QuadrantImage(32, 64);
  m_screen->clearAndSetFullSizeImage(own, "own", {}, metadata.dictionary(), false);
  ASSERT_EQ(log.names, (std::vector<std::string>{Screen::kImageAppImageNotification}));
  const tk::UserInfo& info = log.last[Screen::kImageAppImageNotification];
  EXPECT_EQ(std::any_cast<tk::ImagePtr>(info.at(Screen::kImageKey)), own);
  // The old picture stays until the observer goes on.
  EXPECT_EQ(content().imageName(), "first");
  EXPECT_EQ(m_screen->graphicsView()->currentImageSize(), tk::Size(1280, 960));

  const auto continuation = std::any_cast<std::function<void()>>(info.at(Screen::kContinuationKey));
  continuation();
  EXPECT_EQ(content().imageName(), "own");
  EXPECT_EQ(m_screen->graphicsView()->currentImageSize(), tk::Size(640, 1280));
  const int changes = log.count(Screen::kImageChangedNotification);
  continuation();
  EXPECT_EQ(log.count(Screen::kImageChangedNotification), changes) << "the continuation runs once";
}

TEST_F(PigmoraEditViewControllerTest, APictureWithoutPixelsIsRefused) {
  Show();
  QV::Foundation::CLogCapture capture;
  NotificationLog log;
  m_screen->clearAndSetFullSizeImage(nullptr, "", {}, {}, false);
  EXPECT_TRUE(log.names.empty());
  EXPECT_EQ(capture.Count("refused"), 1);
}

// --- The detail level ---

TEST_F(PigmoraEditViewControllerTest, TheStoredDetailLevelAgainChangesNothing) {
  Show();
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "", {}, {}, false);
  NotificationLog log;
  m_screen->setDetailLevelForImage(0, false, true);
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(m_screen->graphicsView()->currentImageSize(), tk::Size(1280, 960));
  EXPECT_TRUE(log.names.empty());
}

TEST_F(PigmoraEditViewControllerTest, ANewDetailLevelRepaintsTheFullPictureAtItsSquareAndKeepsTheZoom) {
  Show();
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "", {}, {}, false);
  ContentView& zoom = *content().contentView();
  const double zoomBefore = zoom.absoluteZoomScale();
  QV::Foundation::CLogCapture capture;
  m_screen->setDetailLevelForImage(1, false, true);
  EXPECT_EQ(AppConstants::detailLevel(), 1.0);
  EXPECT_EQ(m_screen->graphicsView()->currentImageSize(), tk::Size(1920, 1440));
  EXPECT_EQ(content().fullSizedImageSize(), tk::Size(64, 48));
  EXPECT_EQ(content().previewSizedImage(), nullptr) << "the working copy goes once the painting has it";
  // The content view zooms in full-size coordinates: the same zoom shows the same part.
  EXPECT_NEAR(zoom.absoluteZoomScale(), zoomBefore, 1e-9);
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(capture.Count("Detail Image Resize:"), 1);
}

TEST_F(PigmoraEditViewControllerTest, AnAsynchronousDetailChangeHoldsInteractionUntilItsMainThreadStep) {
  Show();
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "", {}, {}, false);
  m_screen->setDetailLevelForImage(2, true, false);
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !tk::Application::shared().isIgnoringInteractionEvents(); },
                                       std::chrono::seconds(20)));
  EXPECT_EQ(m_screen->graphicsView()->currentImageSize(), tk::Size(2560, 1920));
}

TEST_F(PigmoraEditViewControllerTest, WithoutAFullResolutionPictureADetailChangeStillEndsCleanly) {
  Show();
  m_screen->setDetailLevelForImage(3, false, true);
  EXPECT_EQ(AppConstants::detailLevel(), 3.0);
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  QV::Foundation::CLogCapture capture;
  m_screen->setDetailLevelForImage(9, false, true);
  EXPECT_EQ(capture.Count("refused"), 1);
  EXPECT_EQ(AppConstants::detailLevel(), 3.0);
}

}  // namespace
}  // namespace editing_testing
