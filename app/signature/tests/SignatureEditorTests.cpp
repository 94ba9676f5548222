// The colour chooser (its swatches, selection and closures, and the refill from the colour analysis) and
// the signature editor (hint, toolbar, undo, clear, colours) over a real pad drawn with injected touches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/signature/ColorViewController.h"
#include "app/signature/PigmoraSignatureView.h"
#include "app/signature/SignatureGraphicsController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/DebounceUtility.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::TouchPhase;

bool Same(const std::optional<tk::Color>& a, const tk::Color& b) {
  return a.has_value() && AppearanceUtility::isEqualToColor(*a, b);
}

ColorAnalysisPtr Analysis(const tk::Color& background, const tk::Color& primary, const tk::Color& secondary,
                          const tk::Color& third) {
  return std::make_shared<ColorAnalysis>(background, primary, secondary, third, tk::Color::whiteColor());
}

void PostAnalysis(const ColorAnalysisPtr& analysis) {
  tk::NotificationCenter::defaultCenter().post(AppAppearance::kColorAnalysisChangedNotification, analysis.get(),
                                               {{AppAppearance::kAnalysisKey, analysis}});
}

class ColorChooserTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_chooser = ColorViewController::make();
    m_chooser->loadViewIfNeeded();
    m_chooser->setColorBlock([this](const tk::Color& color) { m_colors.push_back(color); });
    m_chooser->setCustomColorBlock([this](bool custom, tk::Button*, const ColorViewController::ReselectBlock& reselect) {
      m_custom.push_back(custom);
      m_reselect = reselect;
    });
  }
  std::vector<tk::Button*> AnalysisSwatches() const {
    return {m_chooser->thirdColorButton(), m_chooser->fourthColorButton(), m_chooser->fifthColorButton(),
            m_chooser->customColorButton()};
  }

  std::shared_ptr<ColorViewController> m_chooser;
  std::vector<tk::Color> m_colors;
  std::vector<bool> m_custom;
  ColorViewController::ReselectBlock m_reselect;
};

TEST_F(ColorChooserTest, SixRoundSwatchesInTwoRowsOfThreeWhiteBlackAndARedCustomOne) {
  struct Row {
    tk::Button* button;
    double x, y;
  };
  const double inset = ColorViewController::kPanelInset, side = ColorViewController::kSwatchSide;
  const double gap = ColorViewController::kSwatchGap;
  const std::vector<Row> rows = {
      {m_chooser->firstColorButton(), inset, inset},
      {m_chooser->secondColorButton(), inset + side + gap, inset},
      {m_chooser->thirdColorButton(), inset + 2 * (side + gap), inset},
      {m_chooser->fourthColorButton(), inset, inset + side + gap},
      {m_chooser->fifthColorButton(), inset + side + gap, inset + side + gap},
      {m_chooser->customColorButton(), inset + 2 * (side + gap), inset + side + gap},
  };
  for (const Row& row : rows) {
    ASSERT_NE(row.button, nullptr);
    EXPECT_EQ(row.button->frame(), tk::Rect(row.x, row.y, side, side));
    EXPECT_DOUBLE_EQ(row.button->layer().cornerRadius(), side / 2.0);
    EXPECT_DOUBLE_EQ(row.button->layer().borderWidth(), 0.0);
  }
  EXPECT_TRUE(Same(m_chooser->firstColorButton()->backgroundColor(), tk::Color::whiteColor()));
  EXPECT_TRUE(Same(m_chooser->secondColorButton()->backgroundColor(), tk::Color::black()));
  EXPECT_TRUE(Same(m_chooser->customColorButton()->backgroundColor(), tk::Color::red()));
  EXPECT_NE(m_chooser->customColorButton()->imageForState(tk::ControlState::Normal), nullptr);
  EXPECT_EQ(m_chooser->lastSelectedButton(), nullptr);
}

// The refill rules: which analysis colours reach the four analysis swatches.
TEST_F(ColorChooserTest, AnalysisSwatchesAreRefilledByTheRules) {
  const tk::Color blue = tk::Color::rgb(0.1, 0.3, 0.8);
  const tk::Color green = tk::Color::rgb(0.2, 0.6, 0.3);
  const tk::Color orange = tk::Color::rgb(0.9, 0.5, 0.1);
  const tk::Color brown = tk::Color::rgb(0.5, 0.3, 0.2);
  const tk::Color nearWhite = tk::Color::rgb(0.95, 0.93, 0.92);
  const tk::Color nearBlack = tk::Color::rgb(0.05, 0.02, 0.08);
  const AppearanceUtility::Colors blueVariants = AppearanceUtility::colorPalette({blue}, 4);
  struct Case {
    const char* name;
    ColorAnalysisPtr analysis;
    std::vector<tk::Color> expected;  // third, fourth, fifth, custom; empty: unchanged
  };
  const std::vector<Case> cases = {
      {"four usable colours in order", Analysis(blue, green, orange, brown), {blue, green, orange, brown}},
      {"white, black and near greys leave all", Analysis(tk::Color::whiteColor(), tk::Color::black(), nearWhite,
                                                         tk::Color::rgb(0.92, 0.95, 0.99)), {}},
      {"one usable colour is padded with its variants",
       Analysis(tk::Color::whiteColor(), blue, nearBlack, tk::Color::black()), blueVariants},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_chooser = ColorViewController::make();
    m_chooser->loadViewIfNeeded();
    std::vector<tk::Color> before;
    for (tk::Button* swatch : AnalysisSwatches()) before.push_back(*swatch->backgroundColor());
    PostAnalysis(c.analysis);
    const std::vector<tk::Color>& expected = c.expected.empty() ? before : c.expected;
    const std::vector<tk::Button*> swatches = AnalysisSwatches();
    for (std::size_t i = 0; i < swatches.size(); ++i) EXPECT_TRUE(Same(swatches[i]->backgroundColor(), expected[i])) << i;
    EXPECT_TRUE(Same(m_chooser->firstColorButton()->backgroundColor(), tk::Color::whiteColor()));
    EXPECT_TRUE(Same(m_chooser->secondColorButton()->backgroundColor(), tk::Color::black()));
  }
}

TEST_F(ColorChooserTest, ARefillKeepsTheSelectionAndThePublishedColour) {
  PostAnalysis(Analysis(tk::Color::rgb(0.1, 0.3, 0.8), tk::Color::rgb(0.2, 0.6, 0.3), tk::Color::rgb(0.9, 0.5, 0.1),
                        tk::Color::rgb(0.5, 0.3, 0.2)));
  m_chooser->setButtonSelected(m_chooser->thirdColorButton());
  const tk::Color published = m_chooser->selectedColor();
  m_colors.clear();
  PostAnalysis(Analysis(tk::Color::rgb(0.7, 0.1, 0.1), tk::Color::rgb(0.1, 0.7, 0.1), tk::Color::rgb(0.1, 0.1, 0.7),
                        tk::Color::rgb(0.6, 0.6, 0.1)));
  EXPECT_TRUE(Same(m_chooser->thirdColorButton()->backgroundColor(), tk::Color::rgb(0.7, 0.1, 0.1)));
  EXPECT_EQ(m_chooser->lastSelectedButton(), m_chooser->thirdColorButton());
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(m_chooser->selectedColor(), published));
  EXPECT_TRUE(m_colors.empty());
}

TEST_F(ColorChooserTest, TouchingASwatchPublishesItsColourSelectsItAndTellsWhetherItIsTheCustomOne) {
  struct Case {
    tk::Button* button;
    bool custom;
    bool analysis;
  };
  const std::vector<Case> cases = {
      {m_chooser->firstColorButton(), false, false},  {m_chooser->secondColorButton(), false, false},
      {m_chooser->thirdColorButton(), false, true},   {m_chooser->fifthColorButton(), false, true},
      {m_chooser->customColorButton(), true, true},
  };
  tk::Button* previous = nullptr;
  for (const Case& c : cases) {
    m_colors.clear();
    m_custom.clear();
    c.button->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
    ASSERT_EQ(m_colors.size(), 1u);
    EXPECT_TRUE(Same(c.button->backgroundColor(), m_colors[0]));
    ASSERT_EQ(m_custom.size(), 1u);
    EXPECT_EQ(m_custom[0], c.custom);
    EXPECT_EQ(m_chooser->lastSelectedButton(), c.button);
    EXPECT_DOUBLE_EQ(c.button->layer().borderWidth(), ColorViewController::kSelectedBorderWidth);
    if (previous != nullptr) {
      EXPECT_DOUBLE_EQ(previous->layer().borderWidth(), 0.0);
    }
    EXPECT_EQ(m_chooser->selectedButtonIsColorAnalysisColor(), c.analysis);
    previous = c.button;
  }
  m_chooser->clearSelectedButton();
  EXPECT_FALSE(m_chooser->selectedButtonIsColorAnalysisColor());
  EXPECT_DOUBLE_EQ(previous->layer().borderWidth(), 0.0);
}

TEST_F(ColorChooserTest, TheReselectClosurePublishesANewCustomColourWithoutRaisingAgain) {
  m_chooser->setButtonSelected(m_chooser->customColorButton());
  ASSERT_TRUE(m_reselect);
  const tk::Color chosen = tk::Color::rgb(0.3, 0.4, 0.5);
  m_chooser->customColorButton()->setBackgroundColor(chosen);
  m_colors.clear();
  m_custom.clear();
  m_reselect();
  ASSERT_EQ(m_colors.size(), 1u);
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(m_colors[0], chosen));
  EXPECT_TRUE(m_custom.empty());
  m_chooser->setButtonSelected(m_chooser->firstColorButton(), false);
  EXPECT_TRUE(m_custom.empty());
  EXPECT_EQ(m_colors.size(), 2u);
}

TEST_F(ColorChooserTest, NoSwatchIsRefusedWithoutAClosure) {
  m_chooser->setButtonSelected(nullptr);
  EXPECT_TRUE(m_colors.empty());
  EXPECT_TRUE(m_custom.empty());
}

class RecordingEditorDelegate : public PigmoraSignatureViewDelegate {
public:
  void pigmoraSignatureViewWillAppear(PigmoraSignatureView&) override { ++appeared; }
  void pigmoraSignatureViewDidSign(PigmoraSignatureView&) override { ++signs; }
  void pigmoraSignatureViewColorDidChange(PigmoraSignatureView&, const tk::Color& color) override {
    colors.push_back(color);
  }
  void pigmoraSignatureViewDidDismiss(PigmoraSignatureView&) override { ++dismissed; }
  int appeared = 0;
  int signs = 0;
  int dismissed = 0;
  std::vector<tk::Color> colors;
};

class SignatureEditorTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    SignatureGraphicsController::ForgetLeftStrokes();
    DebounceUtility::resetForTesting();
    m_alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    m_window = tk::Window::make(tk::Rect(0, 0, 900, 300));
    m_window->makeKeyAndVisible();
    m_editor = PigmoraSignatureView::make();
    m_editor->loadViewIfNeeded();
    m_editor->setDelegate(&m_delegate);
    m_editor->createSignatureGraphicsView();
    m_window->addSubview(m_editor->view());
  }
  void TearDown() override {
    m_editor.reset();
    m_window.reset();
    tk::AlertPresenter::setShared(m_previousAlerts);
    SignatureGraphicsController::ForgetLeftStrokes();
    DebounceUtility::resetForTesting();
    PigmoraSignatureView::setShouldResetSignature(false);
    ToolkitTest::TearDown();
  }
  bool CanSign() const { return m_editor->graphicsView() != nullptr && m_editor->graphicsView()->isSigningAvailable(); }
  void Touch(TouchPhase phase, double x, double y) {
    advance(0.02);
    const tk::Point origin = m_editor->graphicsView()->convertPoint(tk::Point(x, y), nullptr);
    m_window->sendTouch(phase, origin);
  }
  void DrawLine(double x0, double x1, double y) {
    Touch(TouchPhase::Began, x0, y);
    for (double x = x0 + 10.0; x <= x1; x += 10.0) Touch(TouchPhase::Moved, x, y);
    Touch(TouchPhase::Ended, x1, y);
  }
  std::vector<std::string> ToolbarTitles() const {
    std::vector<std::string> titles;
    for (const tk::BarButtonItemPtr& item : m_editor->toolbar()->items())
      titles.push_back(item->isFlexibleSpace() ? "|" : item->isFixedSpace() ? "_" : item->title());
    return titles;
  }

  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
  std::shared_ptr<tk::testing::RecordingAlertPresenter> m_alerts;
  tk::WindowPtr m_window;
  RecordingEditorDelegate m_delegate;
  std::shared_ptr<PigmoraSignatureView> m_editor;
};

TEST_F(SignatureEditorTest, ANewEditorShowsTheHintAndOnlyDone) {
  ASSERT_TRUE(CanSign()) << "no graphics device for the pad";
  EXPECT_EQ(m_editor->labelView()->text(), PigmoraSignatureView::kSignHereText);
  EXPECT_DOUBLE_EQ(m_editor->labelView()->alpha(), 1.0);
  EXPECT_EQ(ToolbarTitles(), (std::vector<std::string>{"|", "Done"}));
  EXPECT_FALSE(m_editor->containsSignature());
  EXPECT_EQ(m_editor->drawToImage(), nullptr);
  // Not the pad's list with its one empty stroke.
  const StoredSignature points = m_editor->signaturePoints();
  ASSERT_TRUE(std::holds_alternative<SegmentList>(points));
  EXPECT_TRUE(std::get<SegmentList>(points).empty());
  EXPECT_EQ(m_editor->graphicsView()->frame().size, PigmoraSignatureView::padSize());
}

TEST_F(SignatureEditorTest, TheFirstStrokeHidesTheHintAndUndoingItBringsItBack) {
  ASSERT_TRUE(CanSign()) << "no graphics device for the pad";
  DrawLine(100, 300, 100);
  EXPECT_TRUE(m_editor->containsSignature());
  EXPECT_EQ(m_delegate.signs, 1);
  advance(PigmoraSignatureView::kHintFadeDuration + 0.01);
  EXPECT_DOUBLE_EQ(m_editor->labelView()->alpha(), 0.0);
  EXPECT_EQ(ToolbarTitles(), (std::vector<std::string>{"Clear", "_", "Undo", "|", "Color", "_", "|", "Done"}));
  EXPECT_NE(m_editor->drawToImage(), nullptr);

  m_editor->undoButton()->performAction();
  EXPECT_FALSE(m_editor->containsSignature());
  EXPECT_EQ(m_delegate.signs, 2);
  advance(PigmoraSignatureView::kHintFadeDuration + 0.01);
  EXPECT_DOUBLE_EQ(m_editor->labelView()->alpha(), 1.0);
  EXPECT_EQ(ToolbarTitles(), (std::vector<std::string>{"|", "Done"}));
}

TEST_F(SignatureEditorTest, ClearAsksFirstCancelKeepsAndOkClears) {
  ASSERT_TRUE(CanSign()) << "no graphics device for the pad";
  DrawLine(100, 300, 100);
  const int signs = m_delegate.signs;
  m_editor->clearButton()->performAction();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->message(), "Do you want to clear the signature?");
  ASSERT_TRUE(m_alerts->tap("Cancel"));
  tk::MainQueue::runPending();
  EXPECT_TRUE(m_editor->containsSignature());
  EXPECT_EQ(m_delegate.signs, signs);

  m_editor->clearButton()->performAction();
  ASSERT_TRUE(m_alerts->tap("OK"));
  tk::MainQueue::runPending();
  EXPECT_FALSE(m_editor->containsSignature());
  EXPECT_FALSE(m_editor->graphicsView()->hasSignature());
  EXPECT_EQ(m_delegate.signs, signs + 1);
  EXPECT_EQ(ToolbarTitles(), (std::vector<std::string>{"|", "Done"}));
}

TEST_F(SignatureEditorTest, ColoursInUseReachThePadAndTheDelegateOthersAreOnlyKept) {
  m_delegate.colors.clear();
  const tk::Color automatic = tk::Color::rgb(0.2, 0.5, 0.9);
  m_editor->setAutoColor(automatic);  // not in use: kept only
  EXPECT_TRUE(m_delegate.colors.empty());
  m_editor->setUseAutoColor(true);
  ASSERT_EQ(m_delegate.colors.size(), 1u);
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(m_delegate.colors[0], automatic));
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(m_editor->graphicsView()->signatureColor(), automatic));
  m_editor->setUseAutoColor(true);  // unchanged: nobody hears
  m_editor->setCustomColor(tk::Color::black());  // not in use while automatic
  EXPECT_EQ(m_delegate.colors.size(), 1u);
  m_editor->setUseAutoColor(false);
  ASSERT_EQ(m_delegate.colors.size(), 2u);
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(m_editor->signatureColor(), tk::Color::black()));
}

TEST_F(SignatureEditorTest, TheColorTitleIsLiftedToReadOnTheToolbar) {
  const tk::Color button = tk::Color::rgb(0.0, 0.0, 1.0);
  m_editor->setSignatureButtonColor(button);
  struct Case {
    tk::Color signature;
    tk::Color expected;
  };
  const std::vector<Case> cases = {
      {tk::Color::whiteColor(), AppearanceUtility::colorWithMinimumBrightness(
                                    AppearanceUtility::blendWithColor(tk::Color::whiteColor(), button, 0.3), 0.4, 0.65)},
      {tk::Color::black(), AppearanceUtility::colorWithMinimumBrightness(tk::Color::black(), 0.4, 0.65)},
  };
  for (const Case& c : cases) {
    m_editor->setCustomColor(c.signature);
    const auto attributes = m_editor->colorButton()->titleTextAttributes(tk::ControlState::Normal);
    ASSERT_TRUE(attributes && attributes->foregroundColor);
    EXPECT_TRUE(AppearanceUtility::isEqualToColor(*attributes->foregroundColor, c.expected));
    double h = 0, s = 0, b = 0, a = 0;
    attributes->foregroundColor->getHue(&h, &s, &b, &a);
    EXPECT_GE(b, 0.4 - 1e-9);
  }
}

TEST_F(SignatureEditorTest, ResettingTheColourActsOnlyOnAnalysisSwatchesAndWhenAllowed) {
  m_editor->createColorViewController();
  ColorViewController& chooser = *m_editor->colorViewController();
  chooser.setButtonSelected(chooser.thirdColorButton());
  m_editor->resetSignatureColor(true);  // not allowed yet
  EXPECT_EQ(chooser.lastSelectedButton(), chooser.thirdColorButton());
  PigmoraSignatureView::setShouldResetSignature(true);
  m_editor->resetSignatureColor(true);
  EXPECT_EQ(chooser.lastSelectedButton(), chooser.firstColorButton());
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(m_editor->customColor(), tk::Color::whiteColor()));
  chooser.setButtonSelected(chooser.secondColorButton());
  m_editor->resetSignatureColor(false);  // black stays
  EXPECT_EQ(chooser.lastSelectedButton(), chooser.secondColorButton());
  chooser.setButtonSelected(chooser.customColorButton());
  m_editor->resetSignatureColor(false);
  EXPECT_EQ(chooser.lastSelectedButton(), nullptr);
}

TEST_F(SignatureEditorTest, DoneAndAppearingTellTheDelegate) {
  m_editor->doneButton()->performAction();
  EXPECT_EQ(m_delegate.dismissed, 1);
  const int appeared = m_delegate.appeared;
  m_editor->viewWillAppear(false);
  EXPECT_EQ(m_delegate.appeared, appeared + 1);
}

TEST_F(SignatureEditorTest, AnEditorWithoutAPadAnswersEmptyValues) {
  auto bare = PigmoraSignatureView::make();
  bare->loadViewIfNeeded();
  bare->setSignaturePoints(SegmentList{});
  bare->undoTouched();
  EXPECT_FALSE(bare->containsSignature());
  EXPECT_EQ(bare->drawToImage(), nullptr);
  EXPECT_EQ(bare->boundingBox(), tk::Rect());
  EXPECT_FALSE(bare->signatureImage().has_value());
}

}  // namespace
