// The editing screen's title, its changed-value overlay, undo, redo and reset, the shake menu and the
// adjustment gestures, through the real state controller, on the manual clock.

#include <gtest/gtest.h>

#include <QImage>
#include <QStandardPaths>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/tests/EditingAdjustmentFakes.h"
#include "app/editing/tests/EditingFakes.h"
#include "app/editing/tests/EditingTest.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/animation/Animation.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"

namespace editing_testing {
namespace {

using tk::testing::RecordingAlertPresenter;

// The screen with its draws written down (they still reach the painting view).
class CountingScreen : public PigmoraEditViewController {
public:
  std::vector<std::pair<bool, bool>> draws;
  void drawView(bool useCachedTexture, bool fineLayer) override {
    draws.emplace_back(useCachedTexture, fineLayer);
    PigmoraEditViewController::drawView(useCachedTexture, fineLayer);
  }
};

// Answers every colour analysis at once with one whose bright colour is a clear red.
class RedColorAnalysisProvider : public ColorAnalysisProvider {
public:
  void analyzeImage(const tk::ImagePtr&, const tk::Color&, Completion completion) override {
    completion(std::make_shared<ColorAnalysis>(tk::Color::rgb(0.1, 0.1, 0.1), tk::Color::rgb(0.9, 0.1, 0.1),
                                               tk::Color::rgb(0.1, 0.8, 0.2), tk::Color::rgb(0.2, 0.3, 0.9),
                                               tk::Color::rgb(0.95, 0.15, 0.1)));
  }
};

class PigmoraEditViewControllerTitleTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    PigmoraEditViewController::resetLastDrawnTitleForTesting();
    // The shared history starts empty: going back to the first state empties the redo stack too.
    StateController::sharedInstance().popStateToFirstState();
    StateController::sharedInstance().clear();
    m_alerts = RecordingAlertPresenter::install(&m_previousAlerts);
  }
  void TearDown() override {
    SettleRendering();
    m_window.reset();
    m_navigation.reset();
    m_screen.reset();
    tk::AlertPresenter::setShared(m_previousAlerts);
    DeviceUtility::setUserInterfaceIdiomForTesting(std::nullopt);
    PigmoraEditViewController::resetLastDrawnTitleForTesting();
    EditingTest::TearDown();
  }

  // The screen inside a navigation controller in a window, loaded and shown.
  void Show(double width = 480, double height = 400) {
    MakeWindow(width, height);
    m_screen = std::make_shared<CountingScreen>();
    m_screenPointer = m_screen.get();
    m_toolbar = std::make_shared<RecordingToolbar>(m_screenPointer);
    m_presets = std::make_shared<StatefulPresets>();
    m_layer = std::make_shared<FakeAdjustmentsLayer>();
    m_signature = std::make_shared<RecordingSignatureMode>();
    m_presenters = std::make_shared<RecordingPresenters>();
    m_screen->setSelectionToolbar(m_toolbar);
    m_screen->setPresets(m_presets);
    m_screen->setAdjustmentsLayer(m_layer);
    m_screen->setSignatureMode(m_signature);
    m_screen->setPresenters(m_presenters);
    m_navigation = tk::NavigationController::make(m_screen);
    m_window->setRootViewController(m_navigation);
    m_window->layoutIfNeeded();
  }
  // The adjust type with Brightness under the gestures, at its middle value.
  std::shared_ptr<FakeAdjustment> ChooseBrightness(PigmoraEditAdjustmentViewAttributes attributes = {}) {
    m_screen->setEditType(EditType::Adjust);
    auto brightness = std::make_shared<FakeAdjustment>(*m_presets, StateAdjustment::Brightness);
    brightness->attributes = attributes;
    // What choosing an adjustment item will do once the adjust type has its controls.
    m_screen->adjustmentController()->setAdjustmentsEnabled(true);
    m_screen->adjustmentController()->setAdjustment(brightness);
    return brightness;
  }
  // A gesture from x 100 through the given x positions; the last one finishes it.
  void Gesture(const std::vector<double>& xs) {
    FakeGestureController& gestures = *m_layer->gestures;
    gestures.begin({100, 50});
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) gestures.change({xs[i], 50});
    gestures.finish({xs.back(), 50});
  }
  StateController& States() { return StateController::sharedInstance(); }
  double Brightness() { return m_presets->adjustmentValue(StateAdjustment::Brightness); }
  void UseRedHighlight() {
    AppAppearance::setColorAnalysisProvider(std::make_shared<RedColorAnalysisProvider>());
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    AppAppearance::setColorAnalysisWithImage(tk::Image::make(pixels));
    tk::MainQueue::drain();
  }
  tk::Point CentreInWindow(tk::View& view) {
    const tk::Rect frame = view.convertRect(view.bounds(), nullptr);
    return {frame.midX(), frame.midY()};
  }

  std::shared_ptr<CountingScreen> m_screen;
  PigmoraEditViewController* m_screenPointer = nullptr;
  tk::NavigationControllerPtr m_navigation;
  std::shared_ptr<RecordingToolbar> m_toolbar;
  std::shared_ptr<StatefulPresets> m_presets;
  std::shared_ptr<FakeAdjustmentsLayer> m_layer;
  std::shared_ptr<RecordingSignatureMode> m_signature;
  std::shared_ptr<RecordingPresenters> m_presenters;
  std::shared_ptr<RecordingAlertPresenter> m_alerts;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
};

// --- The title ---

TEST_F(PigmoraEditViewControllerTitleTest, TheTitleNamesTheEditTypeInALabelWiderThanItsTextAndFollowsTheType) {
  Show();
  EXPECT_EQ(m_screen->title(), "Paint");
  tk::Label* title = m_screen->titleView();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Paint");
  EXPECT_EQ(title->superview(), &m_navigation->navigationBar()) << "the bar shows the title view";
  EXPECT_NEAR(title->bounds().width(), title->sizeThatFits(tk::Size(0, 0)).width + 32.0, 1e-9);
  EXPECT_TRUE(title->isUserInteractionEnabled());
  EXPECT_EQ(title->textAlignment(), tk::TextAlignment::Center);
  ASSERT_NE(m_screen->titleOverlay(), nullptr);
  EXPECT_EQ(m_screen->titleOverlay()->alpha(), 0.0) << "an edit type's title has nothing to highlight";

  m_screen->setEditType(EditType::Canvas);
  EXPECT_EQ(m_screen->title(), "Canvas");
  EXPECT_EQ(m_screen->titleView(), title) << "the title view is made once";
  // Each switch takes the adjustment away and switches the gestures off.
  EXPECT_GE(m_layer->gestures->disables, 2);
  EXPECT_FALSE(m_layer->adjustments->enabled);
}

struct StyledTitleCase {
  const char* title;
  bool nameColored;
  bool valueColored;
  int plus;  // where the value part begins; -1 when unstyled
  bool nameHighlighted;
  bool valueHighlighted;
};

TEST_F(PigmoraEditViewControllerTitleTest, TheStyledTitleColoursTheNameAndTheValueFromTheFirstPlus) {
  UseRedHighlight();
  const tk::Color highlight = AppAppearance::defaultHighlightColor();
  const tk::Color plain = AppAppearance::defaultNavigationBarTitleColor();
  ASSERT_FALSE(highlight == plain);
  const StyledTitleCase cases[] = {
      {"Brightness +12", false, true, 11, false, true},
      {"Brightness +12", true, false, 11, true, true},  // the value takes the name's colour
      {"Brightness +12", false, false, 11, false, false},
      {"Brightness +12", true, true, 11, true, true},
      {"A+b+c", false, true, 1, false, true},  // the first "+" splits
      {"Paint", true, true, -1, false, false},
      {"", true, true, -1, false, false},
  };
  for (const StyledTitleCase& row : cases) {
    SCOPED_TRACE(std::string(row.title) + (row.nameColored ? " name" : "") + (row.valueColored ? " value" : ""));
    const tk::AttributedString styled =
        PigmoraEditViewController::attributedTitleForTitle(row.title, row.nameColored, row.valueColored);
    EXPECT_EQ(styled.string(), row.title);
    if (row.plus < 0) {
      for (const tk::AttributedString::Run& run : styled.runs()) EXPECT_FALSE(run.attributes.foregroundColor);
      continue;
    }
    for (int i = 0; i < styled.length(); ++i) {
      const bool value = i >= row.plus;
      const std::optional<tk::Color> color = styled.attributesAt(i).foregroundColor;
      ASSERT_TRUE(color) << "character " << i;
      EXPECT_EQ(*color, (value ? row.valueHighlighted : row.nameHighlighted) ? highlight : plain) << "character " << i;
    }
  }
}

TEST_F(PigmoraEditViewControllerTitleTest, AGestureShowsTheAdjustmentWithItsValueAndFadesTheHighlightIn) {
  Show();
  UseRedHighlight();
  ChooseBrightness();
  EXPECT_EQ(m_screen->title(), "Brightness 0");
  tk::Label* overlay = m_screen->titleOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->alpha(), 0.0) << "the default value is not highlighted";

  FakeGestureController& gestures = *m_layer->gestures;
  gestures.begin({100, 50});
  gestures.change({106, 50});
  EXPECT_EQ(m_screen->title(), "Brightness +12");
  EXPECT_EQ(overlay->alpha(), 1.0);
  // While the gesture runs the overlay fades in over 0.6 s.
  advance(0.3);
  const double halfway = overlay->layer().presentation().opacity;
  EXPECT_GT(halfway, 0.0);
  EXPECT_LT(halfway, 1.0);
  advance(0.35);
  EXPECT_EQ(overlay->layer().presentation().opacity, 1.0);
  // The overlay carries the title with the value highlighted, over the whole title view.
  const tk::AttributedString shown = overlay->attributedText();
  EXPECT_EQ(shown.string(), "Brightness +12");
  EXPECT_EQ(*shown.attributesAt(12).foregroundColor, AppAppearance::defaultHighlightColor());
  EXPECT_EQ(*shown.attributesAt(0).foregroundColor, AppAppearance::defaultNavigationBarTitleColor());
  EXPECT_EQ(overlay->frame(), m_screen->titleView()->bounds());

  // Back to the default value: the highlight goes.
  gestures.finish({100, 50});
  EXPECT_EQ(m_screen->title(), "Brightness 0");
  EXPECT_EQ(overlay->alpha(), 0.0);
}

// --- Undo states ---

TEST_F(PigmoraEditViewControllerTitleTest, AGestureIsOneUndoStepThatUndoAndRedoTakeBackAndForth) {
  Show();
  States().pushState();
  ChooseBrightness();
  ASSERT_EQ(States().states().size(), 1u);

  Gesture({103, 104, 106, 106});
  EXPECT_NEAR(Brightness(), 0.56, 1e-6);
  EXPECT_EQ(States().states().size(), 2u) << "one state before the gesture, one after it";
  EXPECT_EQ(m_layer->feedback->calls, (std::vector<std::string>{"begin", "change", "change", "change", "finish"}));
  EXPECT_TRUE(m_screen->shouldPromptToDiscard()) << "a gesture in the adjust type changes the picture by hand";

  Gesture({110});
  EXPECT_EQ(States().states().size(), 3u);

  m_screen->undoTouched();
  EXPECT_NEAR(Brightness(), 0.56, 1e-6);
  EXPECT_EQ(m_screen->title(), "Brightness +12");
  m_screen->undoTouched();
  EXPECT_NEAR(Brightness(), 0.5, 1e-6);
  EXPECT_EQ(m_screen->title(), "Brightness 0");
  m_screen->redoTouched();
  EXPECT_NEAR(Brightness(), 0.56, 1e-6);
  EXPECT_EQ(States().states().size(), 2u);
  EXPECT_EQ(States().poppedStates().size(), 1u);
}

TEST_F(PigmoraEditViewControllerTitleTest, UndoAndRedoWithNothingToDoChangeNothingButStillTurnTheirButtons) {
  Show();
  States().pushState();
  ChooseBrightness();
  m_screen->undoTouched();
  m_screen->redoTouched();
  EXPECT_EQ(States().states().size(), 1u);
  EXPECT_TRUE(States().poppedStates().empty());
  EXPECT_NEAR(Brightness(), 0.5, 1e-6);

  // Undo turns backwards once, redo forwards, each over 0.2 s.
  for (auto [button, turn] : {std::pair{m_screen->navigationBarUndoButton(), -2.0 * std::numbers::pi},
                              std::pair{m_screen->navigationBarRedoButton(), 2.0 * std::numbers::pi}}) {
    ASSERT_NE(button, nullptr);
    auto spin = std::dynamic_pointer_cast<tk::BasicAnimation>(button->layer().animationForKey("rotationAnimation"));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->keyPath, "transform.rotation");
    EXPECT_EQ(std::get<double>(*spin->fromValue), 0.0);
    EXPECT_DOUBLE_EQ(std::get<double>(*spin->toValue), turn);
    EXPECT_EQ(spin->duration, 0.2);
  }
}

TEST_F(PigmoraEditViewControllerTitleTest, TappingTheHighlightedValueResetsItAsOneUndoStep) {
  Show();
  States().pushState();
  PigmoraEditAdjustmentViewAttributes attributes;
  attributes.cachedTextureUse = 1;
  ChooseBrightness(attributes);
  Gesture({106});
  ASSERT_EQ(States().states().size(), 2u);
  m_screen->draws.clear();

  tk::Label* overlay = m_screen->titleOverlay();
  ASSERT_NE(overlay, nullptr);
  auto* button = dynamic_cast<tk::Button*>(overlay->viewWithTag(2));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->frame(), overlay->bounds());
  button->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);

  EXPECT_NEAR(Brightness(), 0.5, 1e-6);
  EXPECT_EQ(m_screen->title(), "Brightness 0");
  EXPECT_EQ(States().states().size(), 3u);
  EXPECT_EQ(m_screen->draws, (std::vector<std::pair<bool, bool>>{{true, true}})) << "cached, fine layer only";
  // The title swells to 1.2 and settles.
  tk::Label* title = m_screen->titleView();
  advance(0.1);
  EXPECT_NEAR(title->layer().presentation().transform.m11, 1.2, 1e-6);
  advance(0.1);
  EXPECT_NEAR(title->layer().presentation().transform.m11, 1.0, 1e-6);

  m_screen->undoTouched();
  EXPECT_NEAR(Brightness(), 0.56, 1e-6);

  // Without an adjustment there is nothing to reset.
  m_screen->setEditType(EditType::Brush);
  const std::size_t states = States().states().size();
  m_screen->adjustmentTitleReset();
  EXPECT_EQ(States().states().size(), states);
}

// --- Drawing during a gesture ---

TEST_F(PigmoraEditViewControllerTitleTest, AGestureDrawsOnlyWhenTheShownValueChanges) {
  Show();
  PigmoraEditAdjustmentViewAttributes realtime;
  realtime.shouldUpdateInRealtime = true;
  realtime.shouldUseCachedTexture = true;
  ChooseBrightness(realtime);
  FakeGestureController& gestures = *m_layer->gestures;
  gestures.begin({100, 50});
  gestures.change({106, 50});      // "+12"
  gestures.change({106.1, 50});    // still "+12"
  gestures.change({106.2, 50});    // still "+12"
  EXPECT_EQ(m_screen->draws.size(), 1u) << "two changes that leave the value as shown draw nothing more";
  gestures.change({110, 50});      // "+20"
  EXPECT_EQ(m_screen->draws.size(), 2u);
  gestures.finish({110, 50});
  EXPECT_EQ(m_screen->draws.size(), 2u) << "the end shows what was drawn last";
  EXPECT_EQ(m_screen->draws.front(), (std::pair<bool, bool>{true, false}));

  // Not in real time: only the end draws.
  m_screen->draws.clear();
  PigmoraEditAdjustmentViewAttributes atTheEnd;
  atTheEnd.shouldUseCachedTexture = false;
  ChooseBrightness(atTheEnd);
  Gesture({104, 108, 112});
  EXPECT_EQ(m_screen->draws, (std::vector<std::pair<bool, bool>>{{false, false}}));
}

// --- The reset prompt ---

TEST_F(PigmoraEditViewControllerTitleTest, ALongPressOnUndoAsksOnceAndOkReturnsToTheFirstState) {
  Show();
  States().pushState();
  ChooseBrightness();
  Gesture({106});
  Gesture({110});
  ASSERT_EQ(States().states().size(), 3u);

  tk::Button* undo = m_screen->navigationBarUndoButton();
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(undo->window(), nullptr) << "the undo button is in the bar";
  const tk::Point centre = CentreInWindow(*undo);
  m_window->sendTouch(tk::TouchPhase::Began, centre);
  advance(0.49);
  EXPECT_TRUE(m_alerts->presented().empty());
  advance(0.02);
  ASSERT_EQ(m_alerts->presented().size(), 1u);
  m_window->sendTouch(tk::TouchPhase::Ended, centre);
  tk::MainQueue::drain();
  EXPECT_EQ(m_alerts->presented().size(), 1u) << "the end of the press asks nothing more";
  EXPECT_EQ(States().states().size(), 3u) << "the press is no undo tap";

  tk::AlertControllerPtr alert = m_alerts->current();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Reset Image");
  EXPECT_EQ(alert->message(), "Do you want to reset the current image?");
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  EXPECT_EQ(alert->preferredAction(), alert->actions()[0]);
  EXPECT_EQ(alert->actions()[1]->style(), tk::AlertActionStyle::Cancel);
  EXPECT_FALSE(undo->isEnabled()) << "no undo while the prompt shows";

  ASSERT_TRUE(m_alerts->tap("OK"));
  tk::MainQueue::drain();
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(States().states().size(), 1u);
  EXPECT_NEAR(Brightness(), 0.5, 1e-6);
  EXPECT_EQ(m_screen->title(), "Brightness 0");
}

TEST_F(PigmoraEditViewControllerTitleTest, CancellingTheResetKeepsTheHistoryAndAnEmptyHistoryAsksNothing) {
  Show();
  m_screen->undoResetTouched(nullptr);
  EXPECT_TRUE(m_alerts->presented().empty()) << "nothing to reset";

  States().pushState();
  ChooseBrightness();
  Gesture({106});
  m_screen->undoResetTouched(nullptr);
  ASSERT_TRUE(m_alerts->tap("Cancel"));
  tk::MainQueue::drain();
  EXPECT_TRUE(m_screen->navigationBarUndoButton()->isEnabled());
  EXPECT_EQ(States().states().size(), 2u);
  EXPECT_NEAR(Brightness(), 0.56, 1e-6);
}

// --- Shake to undo ---

class ShakeTitleTest : public PigmoraEditViewControllerTitleTest {
protected:
  void SetUp() override {
    PigmoraEditViewControllerTitleTest::SetUp();
    // Shake-to-undo belongs to devices that are no tablet.
    DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomPhone);
    ASSERT_TRUE(AppConstants::useShakeUndoRedo());
  }
  void Shake() { m_screen->motionEnded(tk::EventSubtype::MotionShake, tk::Event()); }
  std::vector<std::string> ActionTitles(const tk::AlertController& alert) {
    std::vector<std::string> titles;
    for (const tk::AlertActionPtr& action : alert.actions()) titles.push_back(action->title());
    return titles;
  }
};

TEST_F(ShakeTitleTest, WithShakeToUndoTheBarHasNoUndoButtonsAndTheScreenTakesTheShake) {
  Show();
  EXPECT_TRUE(m_screen->canBecomeFirstResponder());
  EXPECT_EQ(m_screen->navigationBarUndoButton(), nullptr);
  EXPECT_EQ(m_screen->navigationBarRedoButton(), nullptr);
  ASSERT_EQ(m_screen->navigationItem().rightBarButtonItems().size(), 1u);
  EXPECT_EQ(m_screen->navigationItem().rightBarButtonItems().front(), m_screen->shareBarButtonItem());
  EXPECT_TRUE(m_screen->navigationItem().leftBarButtonItems().empty());
  // Nothing to undo or redo: a shake shows nothing.
  Shake();
  EXPECT_TRUE(m_alerts->presented().empty());
}

TEST_F(ShakeTitleTest, AShakeWithOnlyARedoOffersResetRedoAndCancelUnderTheRedoTitle) {
  Show();
  States().pushState();
  ChooseBrightness();
  Gesture({106});
  m_screen->undoTouched();
  ASSERT_TRUE(States().empty());
  ASSERT_TRUE(States().poppedStateAvailable());
  const std::string description = States().restorePoppedStateDescription();
  ASSERT_FALSE(description.empty());

  Shake();
  tk::AlertControllerPtr alert = m_alerts->current();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Redo " + description);
  EXPECT_TRUE(alert->message().empty());
  EXPECT_EQ(ActionTitles(*alert), (std::vector<std::string>{"Reset to Original", "Redo", "Cancel"}));
  EXPECT_EQ(alert->actions().back()->style(), tk::AlertActionStyle::Cancel);
  ASSERT_TRUE(m_alerts->tap("Redo"));
  tk::MainQueue::drain();
  EXPECT_NEAR(Brightness(), 0.56, 1e-6);

  // Now only an undo: its title and "Undo".
  Shake();
  alert = m_alerts->current();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Undo " + States().popStateDescription());
  EXPECT_EQ(ActionTitles(*alert), (std::vector<std::string>{"Reset to Original", "Undo", "Cancel"}));
  // "Reset to Original" asks first, even from the shake menu.
  ASSERT_TRUE(m_alerts->tap("Reset to Original"));
  tk::MainQueue::drain();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), "Reset Image");
}

TEST_F(ShakeTitleTest, InTheSignatureTypeAShakeOffersTheEditorsCommandsOnlyWhenItHoldsASignature) {
  Show();
  States().pushState();
  ChooseBrightness();
  Gesture({106});
  m_screen->setEditType(EditType::Signature);
  Shake();
  EXPECT_TRUE(m_alerts->presented().empty()) << "no signature drawn, nothing to ask";

  m_signature->hasSignature = true;
  Shake();
  tk::AlertControllerPtr alert = m_alerts->current();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Undo Signature Change");
  EXPECT_EQ(ActionTitles(*alert), (std::vector<std::string>{"Undo", "Clear Signature", "Cancel"}));
  ASSERT_TRUE(m_alerts->tap("Clear Signature"));
  tk::MainQueue::drain();
  EXPECT_EQ(m_signature->commands, (std::vector<std::string>{"clear"}));
  EXPECT_EQ(States().states().size(), 2u) << "the editing history is not touched";
}

TEST_F(PigmoraEditViewControllerTitleTest, WithoutShakeToUndoAShakeIsNotTheScreensAndTheBarHoldsUndoShareAndRedo) {
  Show();
  States().pushState();
  ChooseBrightness();
  Gesture({106});
  m_screen->motionEnded(tk::EventSubtype::MotionShake, tk::Event());
  EXPECT_TRUE(m_alerts->presented().empty());
  EXPECT_FALSE(m_screen->canBecomeFirstResponder());

  tk::NavigationItem& item = m_screen->navigationItem();
  EXPECT_TRUE(item.leftItemsSupplementBackButton());
  ASSERT_EQ(item.leftBarButtonItems().size(), 1u);
  EXPECT_EQ(item.leftBarButtonItems()[0]->customView().get(), m_screen->navigationBarUndoButton());
  ASSERT_EQ(item.rightBarButtonItems().size(), 2u);
  EXPECT_EQ(item.rightBarButtonItems()[0], m_screen->shareBarButtonItem());
  EXPECT_EQ(item.rightBarButtonItems()[1]->customView().get(), m_screen->navigationBarRedoButton());
  tk::Button* undo = m_screen->navigationBarUndoButton();
  EXPECT_EQ(undo->bounds().size, tk::Size(44, 44));
  ASSERT_NE(undo->imageForState(tk::ControlState::Normal), nullptr);
  EXPECT_EQ(undo->imageForState(tk::ControlState::Normal)->renderingMode(), tk::Image::RenderingMode::AlwaysTemplate);

  // A click on the undo button in the bar is one undo.
  const tk::Point centre = CentreInWindow(*undo);
  m_window->sendTouch(tk::TouchPhase::Began, centre);
  m_window->sendTouch(tk::TouchPhase::Ended, centre);
  EXPECT_NEAR(Brightness(), 0.5, 1e-6);
}

// --- On screen ---

TEST_F(PigmoraEditViewControllerTitleTest, OnScreenTheChangedValueShowsHighlightedInTheBarAndSharingHandsOverThePainting) {
  Show(480, 400);
  // The look the screen is made for: the bar's grey and the white title of the dark style.
  m_window->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "quadrants", {}, {}, false);
  UseRedHighlight();
  ChooseBrightness();
  m_layer->gestures->begin({100, 50});
  m_layer->gestures->change({106, 50});
  advance(0.7);  // the highlight has faded in
  SettleRendering();
  m_window->layoutIfNeeded();
  const QImage grab = m_window->renderToImage();
  grab.save(QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/editing-title.png");

  // The value part of the title ("+12", the last characters) is drawn in the highlight's red; the name
  // stays in the bar's white.
  tk::Label* title = m_screen->titleView();
  ASSERT_NE(title, nullptr);
  const tk::Rect shown = title->convertRect(title->bounds(), nullptr);
  ASSERT_GT(shown.size.width, 0.0);
  EXPECT_NEAR(shown.midX(), 240.0, 1.0) << "centred in the bar";
  int red = 0, white = 0;
  for (int y = int(shown.minY()); y < int(shown.maxY()); ++y)
    for (int x = int(shown.minX()); x < int(shown.maxX()); ++x) {
      const QColor color = tk::testing::pixelAt(grab, x, y);
      if (color.red() > 200 && color.green() < 90 && color.blue() < 90) ++red;
      if (color.red() > 220 && color.green() > 220 && color.blue() > 220) ++white;
    }
  EXPECT_GT(red, 20) << "the value shows in the highlight";
  EXPECT_GT(white, 20) << "the name shows in the title colour";
  // The bar's glyphs follow the highlight too.
  for (tk::Button* button : {m_screen->navigationBarUndoButton(), m_screen->navigationBarRedoButton()}) {
    ASSERT_TRUE(button->tintColor());
    EXPECT_EQ(*button->tintColor(), AppAppearance::defaultHighlightColor());
  }
  m_layer->gestures->finish({106, 50});

  // Share hands the painting at the preview size over.
  auto* share = dynamic_cast<tk::Button*>(m_screen->shareBarButtonItem()->customView().get());
  ASSERT_NE(share, nullptr);
  ASSERT_NE(share->window(), nullptr) << "the share button is in the bar";
  share->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_EQ(m_presenters->shared.size(), 1u);
  ASSERT_NE(m_presenters->shared.front(), nullptr);
  EXPECT_EQ(m_presenters->shared.front()->size(), tk::Size(1280, 960));
}

TEST_F(PigmoraEditViewControllerTitleTest, WithoutAShareScreenSharingIsRefusedWithALogLine) {
  Show();
  m_screen->setPresenters(nullptr);
  QV::Foundation::CLogCapture capture;
  m_screen->shareButtonTouched();
  EXPECT_EQ(capture.Count("no share screen"), 1);
}

}  // namespace
}  // namespace editing_testing
