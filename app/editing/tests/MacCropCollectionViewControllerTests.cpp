// The crop side bar over a fake crop screen: the rows and their heights, the sliders following the crop
// (cube-root zoom, degree read-out), Reset and Apply enabling, the buttons' callbacks, the Aspect control
// in both toolkit paths, the heading, and the connection to a crop screen.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacCollectionViewCellReusableView.h"
#include "app/controls/MacSectionCollectionViewCell.h"
#include "app/editing/CropScreenControls.h"
#include "app/editing/MacCropCollectionViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace MacCropCollectionViewControllerTests {

using editing_testing::EditingTest;
using editing_testing::kPi;
using Panel = MacCropCollectionViewController;

// A crop screen that answers what a test sets and writes down what it is asked to do.
class FakeCropScreen : public CropScreenControls {
public:
  std::vector<std::string> calls;
  bool cropped = false;
  bool wasCroppedBefore = false;
  bool animating = false;
  double zoom = 0.0;
  double offset = 0.0;
  tk::View* aspectAnchor = nullptr;
  tk::MenuPtr menu = tk::Menu::make("Aspect");

  void aspect(tk::View* anchor) override {
    aspectAnchor = anchor;
    calls.push_back("aspect");
  }
  tk::MenuPtr aspectMenu() override {
    calls.push_back("aspectMenu");
    return menu;
  }
  void rotate() override { calls.push_back("rotate"); }
  void reset() override {
    calls.push_back("reset");
    cropped = false;
  }
  void cancel() override { calls.push_back("cancel"); }
  void done() override { calls.push_back("done"); }
  bool isCropped() const override { return cropped; }
  bool wasCropped() const override { return wasCroppedBefore; }
  bool isAnimatingPresentation() const override { return animating; }
  double relativeZoomScale() const override { return zoom; }
  void setRelativeZoomScale(double scale) override {
    calls.push_back("zoom");
    zoom = scale;
  }
  double rotationOffsetAngle() const override { return offset; }
  void setRotationOffsetAngle(double angle) override {
    calls.push_back("offset");
    offset = angle;
  }

  // The screen tells of a change of its crop view.
  void post() { tk::NotificationCenter::defaultCenter().post(kStateNotification, this); }
};

class CropSideBarTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    MakeWindow(320, 900);
    m_screen = std::make_shared<FakeCropScreen>();
  }
  void TearDown() override {
    m_panel.reset();
    m_screen.reset();
    EditingTest::TearDown();
  }

  // The window's panel over the fake screen, shown and laid out so that every row exists.
  Panel& show(std::function<void()> finished = {}, std::optional<bool> usesMenu = std::nullopt) {
    m_panel = makeWindowCropSideBar(m_screen, std::move(finished));
    if (usesMenu) m_panel->setUsesAspectMenu(*usesMenu);
    m_panel->view()->setFrame(m_window->bounds());
    m_panel->beginAppearanceTransition(true, false);
    m_window->addSubview(m_panel->view());
    m_panel->endAppearanceTransition();
    m_window->layoutIfNeeded();
    return *m_panel;
  }
  void click(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }
  void press(const MacButtonPtr& button) {
    ASSERT_NE(button, nullptr);
    const tk::Rect bounds = button->bounds();
    click(button->convertPoint(tk::Point(bounds.size.width / 2.0, bounds.size.height / 2.0), nullptr));
  }
  // The user moves a slider row to the value.
  static void moveSlider(const std::shared_ptr<MacSliderCollectionViewCell>& cell, double value) {
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->sliderView()->valueBlock());
    cell->sliderView()->valueBlock()(value);
  }

  std::shared_ptr<FakeCropScreen> m_screen;
  std::shared_ptr<Panel> m_panel;
};

// --- The values as tables ---

TEST_F(CropSideBarTest, TheRowsHaveTheirHeightsAndNothingBeyondThem) {
  const double button = MacAppAppearance::sideBarButtonCellHeight();
  const double slider = MacAppAppearance::sideBarSliderCellHeight();
  const double separator = MacAppAppearance::sideBarSeperatorCellHeight();
  const double small = MacAppAppearance::sideBarSmallButtonCellHeight();
  const std::vector<double> heights{button, slider, separator, button, slider, separator + 6,
                                    small, separator + 6, small, small, separator};
  ASSERT_EQ(heights.size(), std::size_t(Panel::kItemCount));
  for (int item = 0; item < Panel::kItemCount; ++item)
    EXPECT_EQ(Panel::itemHeight(item), heights[std::size_t(item)]) << item;
  EXPECT_FALSE(Panel::itemHeight(Panel::kItemCount).has_value());
  EXPECT_FALSE(Panel::itemHeight(-1).has_value());

  Panel& panel = show();
  tk::CollectionView& view = *panel.collectionView();
  EXPECT_EQ(panel.numberOfItemsInSection(view, 0), Panel::kItemCount);
  EXPECT_EQ(panel.cellForItem(view, tk::IndexPath(0, Panel::kItemCount)), nullptr);
  EXPECT_EQ(panel.cellForItem(view, tk::IndexPath(0, 12)), nullptr);
  for (int item = 0; item < Panel::kItemCount; ++item) {
    const tk::CollectionViewCell* cell = view.cellForItem(tk::IndexPath(0, item));
    ASSERT_NE(cell, nullptr) << item;
    EXPECT_EQ(cell->bounds().size, tk::Size(MacAppAppearance::sideBarViewWidth(), heights[std::size_t(item)])) << item;
  }
}

TEST_F(CropSideBarTest, TheZoomSliderIsTheCubeRootOfTheRelativeZoom) {
  struct Case {
    double zoom;
    double slider;
  };
  const std::vector<Case> cases{{0.125, 0.5}, {0.0, 0.0}, {1.0, 1.0}, {0.001, 0.1}, {-0.5, 0.0}, {std::nan(""), 0.0}};
  for (const Case& c : cases) EXPECT_NEAR(Panel::zoomSliderValue(c.zoom), c.slider, 1e-12) << c.zoom;

  Panel& panel = show();
  for (const Case& c : cases) {
    m_screen->zoom = c.zoom;
    m_screen->post();
    EXPECT_NEAR(panel.cropZoomCell()->sliderView()->value(), c.slider, 1e-9) << c.zoom;
    EXPECT_EQ(panel.cropZoomCell()->valueLabel()->text(), "");
  }
  // Moving the slider to 0.5 asks the crop view for 0.125, and the slider stays where it was moved.
  m_screen->calls.clear();
  moveSlider(panel.cropZoomCell(), 0.5);
  EXPECT_EQ(m_screen->calls, std::vector<std::string>{"zoom"});
  EXPECT_DOUBLE_EQ(m_screen->zoom, 0.125);
  EXPECT_NEAR(panel.cropZoomCell()->sliderView()->value(), 0.5, 1e-9);
}

TEST_F(CropSideBarTest, TheRotationOffsetSliderShowsWholeDegrees) {
  struct Case {
    double slider;
    const char* label;
  };
  const std::vector<Case> labels{{0.5, ""}, {0.0, "-45"}, {1.0, "45"}, {0.51, ""},
                                 {0.52, "1"}, {0.48, "-1"}, {0.49, ""}, {0.75, "22"}};
  for (const Case& c : labels) EXPECT_EQ(Panel::rotationOffsetLabel(c.slider), c.label) << c.slider;

  struct Angle {
    double angle;
    double slider;
    const char* label;
  };
  const std::vector<Angle> angles{{0.0, 0.5, ""}, {-kPi / 4, 0.0, "-45"}, {kPi / 4, 1.0, "45"}};
  Panel& panel = show();
  for (const Angle& c : angles) {
    EXPECT_NEAR(Panel::rotationOffsetSliderValue(c.angle), c.slider, 1e-12);
    m_screen->offset = c.angle;
    m_screen->post();
    EXPECT_NEAR(panel.cropRotationCell()->sliderView()->value(), c.slider, 1e-9) << c.angle;
    EXPECT_EQ(panel.cropRotationCell()->valueLabel()->text(), c.label) << c.angle;
  }
  m_screen->calls.clear();
  moveSlider(panel.cropRotationCell(), 0.75);
  EXPECT_EQ(m_screen->calls, std::vector<std::string>{"offset"});
  EXPECT_NEAR(m_screen->offset, kPi / 8, 1e-12);
  EXPECT_EQ(panel.cropRotationCell()->valueLabel()->text(), "22");
}

TEST_F(CropSideBarTest, ResetAndApplyFollowWhetherThePictureIsOrWasCropped) {
  struct Case {
    bool cropped;
    bool wasCropped;
    bool reset;
    bool apply;
  };
  const std::vector<Case> cases{
      {false, false, false, false}, {true, false, true, true}, {false, true, false, true}, {true, true, true, true}};
  Panel& panel = show();
  for (const Case& c : cases) {
    m_screen->cropped = c.cropped;
    m_screen->wasCroppedBefore = c.wasCropped;
    m_screen->post();
    EXPECT_EQ(panel.cropIsCropped(), c.cropped);
    EXPECT_EQ(panel.cropWasCropped(), c.wasCropped);
    EXPECT_EQ(panel.cropResetButton()->isEnabled(), c.reset) << c.cropped << c.wasCropped;
    EXPECT_EQ(panel.cropApplyButton()->isEnabled(), c.apply) << c.cropped << c.wasCropped;
  }
}

TEST_F(CropSideBarTest, APictureNeverCroppedKeepsResetAndApplyOffUntilACrop) {
  Panel& panel = show();
  EXPECT_FALSE(panel.cropResetButton()->isEnabled());
  EXPECT_FALSE(panel.cropApplyButton()->isEnabled());
  // Without a notification nothing changes.
  m_screen->cropped = true;
  EXPECT_FALSE(panel.cropResetButton()->isEnabled());
  m_screen->post();
  EXPECT_TRUE(panel.cropResetButton()->isEnabled());
  EXPECT_TRUE(panel.cropApplyButton()->isEnabled());
}

TEST_F(CropSideBarTest, ResettingAPictureCroppedBeforeLeavesApplyOn) {
  m_screen->cropped = true;
  m_screen->wasCroppedBefore = true;
  Panel& panel = show();
  ASSERT_TRUE(panel.cropResetButton()->isEnabled());
  press(panel.cropResetButton());
  EXPECT_EQ(m_screen->calls, std::vector<std::string>{"reset"});
  EXPECT_FALSE(panel.cropResetButton()->isEnabled());
  EXPECT_TRUE(panel.cropApplyButton()->isEnabled());

  // Never cropped before: the reset takes Apply away too.
  m_screen->cropped = true;
  m_screen->wasCroppedBefore = false;
  m_screen->post();
  press(panel.cropResetButton());
  EXPECT_FALSE(panel.cropResetButton()->isEnabled());
  EXPECT_FALSE(panel.cropApplyButton()->isEnabled());
}

// --- The buttons ---

TEST_F(CropSideBarTest, TheButtonsRunTheirCallbacksWithTheirButtons) {
  Panel& panel = show();
  std::vector<std::pair<std::string, MacButton*>> runs;
  const auto recording = [&](const char* name) {
    return [&runs, name](MacButton* button) { runs.emplace_back(name, button); };
  };
  panel.rotateCropBlock = recording("rotate");
  panel.cancelCropBlock = recording("cancel");
  panel.applyCropBlock = recording("apply");
  panel.aspectCropBlock = recording("aspect");
  panel.resetCropBlock = recording("reset");
  m_screen->cropped = true;
  m_screen->post();
  press(panel.cropRotateButton());
  press(panel.cropCancelButton());
  press(panel.cropApplyButton());
  press(panel.cropAspectButton());
  press(panel.cropResetButton());
  const std::vector<std::pair<std::string, MacButton*>> expected{
      {"rotate", panel.cropRotateButton().get()}, {"cancel", panel.cropCancelButton().get()},
      {"apply", panel.cropApplyButton().get()},   {"aspect", panel.cropAspectButton().get()},
      {"reset", panel.cropResetButton().get()}};
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(panel.cropRotateButton()->titleForState(tk::ControlState::Normal), "Rotate 90\u00B0");

  // Unset callbacks are skipped.
  panel.rotateCropBlock = {};
  panel.zoomValueChanged = {};
  press(panel.cropRotateButton());
  moveSlider(panel.cropZoomCell(), 0.3);
  EXPECT_EQ(runs.size(), expected.size());
}

TEST_F(CropSideBarTest, TheAspectControlOpensTheSheetOrTheMenu) {
  // The desktop's toolkit answers below 17: the sheet, anchored to the button lifted by 4 points.
  Panel& sheetPanel = show();
  EXPECT_FALSE(sheetPanel.usesAspectMenu());
  EXPECT_EQ(sheetPanel.cropAspectButton()->transform(), tk::AffineTransform::makeTranslation(0, -4));
  press(sheetPanel.cropAspectButton());
  EXPECT_EQ(m_screen->calls, std::vector<std::string>{"aspect"});
  EXPECT_EQ(m_screen->aspectAnchor, sheetPanel.cropAspectButton().get());
  m_panel.reset();
  m_window->layoutIfNeeded();

  m_screen->calls.clear();
  Panel& menuPanel = show({}, true);
  const MacButtonPtr& button = menuPanel.cropAspectButton();
  ASSERT_TRUE(button->showsMenuAsPrimaryAction());
  button->sendActionsForControlEvents(tk::ControlEvents::MenuActionTriggered);
  EXPECT_EQ(m_screen->calls, std::vector<std::string>{"aspectMenu"});
  EXPECT_EQ(button->menu(), m_screen->menu);
}

// --- The heading ---

TEST_F(CropSideBarTest, TheHeadingReadsCropAndIsBuiltOncePerHeaderView) {
  Panel& panel = show();
  tk::CollectionView& view = *panel.collectionView();
  const tk::IndexPath first(0, 0);
  tk::CollectionReusableViewPtr header =
      panel.viewForSupplementaryElement(view, tk::CollectionElementKind::SectionHeader, first);
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(header->subviews().size(), 1u);
  auto* section = dynamic_cast<MacSectionCollectionViewCell*>(header->subviews().front().get());
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->text(), "CROP");
  EXPECT_TRUE(section->showLine());
  EXPECT_EQ(section->frame().origin.x, 8.0);
  EXPECT_EQ(panel.referenceSizeForHeaderInSection(view, *panel.layout(), 0),
            tk::Size(MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSectionCellHeight()));
  EXPECT_EQ(panel.referenceSizeForHeaderInSection(view, *panel.layout(), 1), tk::Size());
  // A footer, or another section, has none.
  EXPECT_EQ(panel.viewForSupplementaryElement(view, tk::CollectionElementKind::SectionFooter, first), nullptr);
  EXPECT_EQ(panel.viewForSupplementaryElement(view, tk::CollectionElementKind::SectionHeader, tk::IndexPath(1, 0)),
            nullptr);
}

// --- The connection to a crop screen ---

TEST_F(CropSideBarTest, CancelAndApplyWaitForThePresentationAndThenPutTheSideBarsBack) {
  int finished = 0;
  Panel& panel = show([&] { ++finished; });
  m_screen->cropped = true;
  m_screen->animating = true;
  m_screen->post();
  press(panel.cropCancelButton());
  press(panel.cropApplyButton());
  EXPECT_TRUE(m_screen->calls.empty());
  EXPECT_EQ(finished, 0);

  m_screen->animating = false;
  press(panel.cropCancelButton());
  EXPECT_EQ(m_screen->calls, std::vector<std::string>{"cancel"});
  EXPECT_EQ(finished, 1);
  // Apply runs behind the painting cover, once it is up.
  press(panel.cropApplyButton());
  tk::MainQueue::drain();
  advance(1.0);
  tk::MainQueue::drain();
  EXPECT_EQ(m_screen->calls, (std::vector<std::string>{"cancel", "done"}));
  EXPECT_EQ(finished, 2);
}

TEST_F(CropSideBarTest, WithoutACropScreenThePanelShowsAnUncroppedPictureAndDoesNothing) {
  m_panel = makeWindowCropSideBar({});
  m_panel->view()->setFrame(m_window->bounds());
  m_window->addSubview(m_panel->view());
  m_window->layoutIfNeeded();
  m_panel->cropValueChanged();
  EXPECT_FALSE(m_panel->cropResetButton()->isEnabled());
  EXPECT_FALSE(m_panel->cropApplyButton()->isEnabled());
  EXPECT_DOUBLE_EQ(m_panel->cropZoomCell()->sliderView()->value(), 0.0);
  EXPECT_DOUBLE_EQ(m_panel->cropRotationCell()->sliderView()->value(), 0.5);
  press(m_panel->cropRotateButton());
  moveSlider(m_panel->cropZoomCell(), 0.4);
  EXPECT_EQ(m_panel->aspectMenuCropBlock(), nullptr);

  // A crop screen that went away counts as none.
  auto screen = std::make_shared<FakeCropScreen>();
  screen->cropped = true;
  connectCropSideBar(*m_panel, screen);
  m_panel->cropValueChanged();
  EXPECT_TRUE(m_panel->cropResetButton()->isEnabled());
  screen.reset();
  m_panel->cropValueChanged();
  EXPECT_FALSE(m_panel->cropResetButton()->isEnabled());
}

}  // namespace MacCropCollectionViewControllerTests
