#include "app/shell/MacAdjustmentCollectionViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/AdjustmentTarget.h"
#include "app/controls/MacAppAppearance.h"
#include "app/shell/EditingNotifications.h"
#include "app/shell/tests/ShellTest.h"
#include "foundation/CDispatchQueue.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"

namespace {

// A painting that keeps values in single precision, as the renderer does; every default is given.
class FloatTarget final : public IAdjustmentTarget {
public:
  void setAdjustment(const std::string& name, float value) override { values[name] = value; }
  float getAdjustment(const std::string& name) override {
    return values.count(name) ? values[name] : (defaults.count(name) ? defaults[name] : 0.0f);
  }
  Values defaultAdjustments() override { return defaults; }
  void setAdjustmentDefaults() override { values = defaults; }
  void setAdjustmentDefaultsExcluding(const std::vector<std::string>& excluded) override {
    for (const auto& [name, value] : adjustmentDefaultsExcluding(excluded)) values[name] = value;
  }
  Values adjustmentDefaultsExcluding(const std::vector<std::string>& excluded) override {
    Values result;
    for (const auto& [name, value] : defaults)
      if (std::find(excluded.begin(), excluded.end(), name) == excluded.end()) result[name] = value;
    return result;
  }
  void setDryBrushTexture(const tk::ImagePtr&) override {}
  void setDryBrushBlendMode(unsigned) override {}
  void setCanvasTexture(const tk::ImagePtr&, const tk::ImagePtr&, const tk::Color&, double, double, double) override {}

  Values defaults;
  Values values;
};

// The painting's values read as the painting view reads them: a block on the render queue, waited for.
class RenderQueueTarget final : public IAdjustmentTarget {
public:
  explicit RenderQueueTarget(IAdjustmentTarget& values) : m_values(values) {}
  void setAdjustment(const std::string& name, float value) override { m_values.setAdjustment(name, value); }
  float getAdjustment(const std::string& name) override {
    float value = 0.0f;
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { value = m_values.getAdjustment(name); });
    return value;
  }
  Values defaultAdjustments() override { return m_values.defaultAdjustments(); }
  void setAdjustmentDefaults() override { m_values.setAdjustmentDefaults(); }
  void setAdjustmentDefaultsExcluding(const std::vector<std::string>& excluded) override {
    m_values.setAdjustmentDefaultsExcluding(excluded);
  }
  Values adjustmentDefaultsExcluding(const std::vector<std::string>& excluded) override {
    return m_values.adjustmentDefaultsExcluding(excluded);
  }
  void setDryBrushTexture(const tk::ImagePtr&) override {}
  void setDryBrushBlendMode(unsigned) override {}
  void setCanvasTexture(const tk::ImagePtr&, const tk::ImagePtr&, const tk::Color&, double, double, double) override {}

private:
  IAdjustmentTarget& m_values;
};

class AdjustmentSideBarTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Defaults that single precision cannot hold exactly.
    m_target.defaults = {{"Global Strength", 0.3f}, {"Color Density", 0.1f}, {"CA 1 Exposure", 0.7f}};
    m_target.values = m_target.defaults;
    AdjustmentGraphicsFactory::setTarget(&m_target);
    AdjustmentStyleFactory::resetForTesting();
    m_sideBar = MacAdjustmentCollectionViewController::make();
    m_sideBar->setRows({{"Paint", AdjustmentsFactory::adjustmentForAdjustment("Paint"), nullptr},
                        {"Density", AdjustmentsFactory::adjustmentForAdjustment("Density"), nullptr},
                        {"Exposure", AdjustmentsFactory::adjustmentForAdjustment("Exposure"), nullptr}});
    m_sideBar->setResetAdjustmentsBlock([this](bool render) {
      m_resets.push_back(render);
      m_target.setAdjustmentDefaults();
    });
    m_window = tk::Window::make(tk::Rect(0, 0, MacAppAppearance::sideBarRightColumnWidth(), 900));
    m_window->setRootViewController(m_sideBar);
    m_window->makeKeyAndVisible();
    m_window->layoutIfNeeded();
    tk::MainQueue::drain();
  }
  void TearDown() override {
    m_window.reset();
    m_sideBar.reset();
    AdjustmentGraphicsFactory::setTarget(nullptr);
    ShellTest::TearDown();
  }
  // A value change as a row posts it, and the evaluation it starts.
  void valueChanged(const std::string& title, double value) {
    AdjustmentsFactory::adjustmentForAdjustment(title)->setAdjustmentValue(value);
    tk::NotificationCenter::defaultCenter().post(MacAdjustmentCollectionViewController::kValueChangedNotification,
                                                 m_sideBar->adjustmentCell(title));
    tk::MainQueue::drain();
  }
  bool resetEnabled() const { return m_sideBar->adjustmentsResetButton()->isEnabled(); }

  FloatTarget m_target;
  std::shared_ptr<MacAdjustmentCollectionViewController> m_sideBar;
  tk::WindowPtr m_window;
  std::vector<bool> m_resets;
};

TEST(AdjustmentSideBarRuleTest, AValueDiffersFromItsDefaultBeyondTheToleranceOrWhenNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    double defaultValue;
    bool differs;
  };
  const std::vector<Case> cases = {
      {0.3, 0.3, false},
      {double(0.3f), 0.3, false},  // a single-precision copy of the default is on it
      {0.3 + 0.9e-6, 0.3, false},
      {0.3 + 1.1e-6, 0.3, true},
      {0.3 - 1.1e-6, 0.3, true},
      {0.0, 1.0, true},
      {nan, 0.5, true},
      {0.5, nan, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MacAdjustmentCollectionViewController::valueDiffersFromDefault(c.value, c.defaultValue), c.differs)
        << c.value << " against " << c.defaultValue;
  }
}

TEST(AdjustmentSideBarRuleTest, TheStandardRowsAreTheStrengthsThenTheAdjustmentTypesWithoutReset) {
  const auto rows = MacAdjustmentCollectionViewController::standardRows();
  std::vector<std::string> titles;
  for (const auto& row : rows) {
    titles.push_back(row.title);
    EXPECT_NE(row.adjustment, nullptr) << row.title;
  }
  const std::vector<std::string> expected = {
      "Paint",      "Color",       "Canvas", "Realism", "Brightness", "Contrast", "Saturation", "Density",
      "Vibrance",   "Exposure",    "Shadows", "Highlights", "Temperature", "Hue",   "Faces",      "Thickness",
      "Sheen",      "Grain",       "Texture", "Sharpness", "Edge",      "Vignette"};
  EXPECT_EQ(titles, expected);
  EXPECT_EQ(AdjustmentsFactory::adjustmentForAdjustment("Reset"), nullptr);
  EXPECT_EQ(AdjustmentsFactory::adjustmentForAdjustment("Nothing"), nullptr);
  // One shared control per title.
  EXPECT_EQ(AdjustmentsFactory::adjustmentForAdjustment("Hue"), AdjustmentsFactory::adjustmentForAdjustment("Hue"));
}

TEST_F(AdjustmentSideBarTest, TheRowsHeadingAndFooterHaveTheSideBarsSizes) {
  tk::CollectionView& list = *m_sideBar->collectionView();
  ASSERT_EQ(list.numberOfItemsInSection(0), 3);
  const double rowHeight = MacAppAppearance::sideBarSliderCellHeight();
  EXPECT_TRUE(rowHeight == 50.0 || rowHeight == 66.0);
  for (int item = 0; item < 3; ++item) {
    const auto attributes = list.layoutAttributesForItem(tk::IndexPath(0, item));
    ASSERT_TRUE(attributes.has_value());
    EXPECT_EQ(attributes->frame().size, tk::Size(280, rowHeight)) << item;
  }
  const auto header = list.layoutAttributesForSupplementaryElement(tk::CollectionElementKind::SectionHeader,
                                                                   tk::IndexPath(0, 0));
  const auto footer = list.layoutAttributesForSupplementaryElement(tk::CollectionElementKind::SectionFooter,
                                                                   tk::IndexPath(0, 0));
  ASSERT_TRUE(header && footer);
  EXPECT_EQ(header->frame().size.height, 74.0);
  EXPECT_EQ(footer->frame().size.height, 70.0);
  // Each row shows its title, and its slider sits at the value with the default marked.
  MacAdjustmentCollectionViewCell* exposure = m_sideBar->adjustmentCell("Exposure");
  ASSERT_NE(exposure, nullptr);
  EXPECT_EQ(exposure->titleLabel()->text(), "Exposure");
  EXPECT_NEAR(exposure->sliderView()->value(), 0.7, 1e-6);
  EXPECT_NEAR(exposure->sliderView()->defaultValue(), 0.7, 1e-6);
  EXPECT_EQ(exposure->valueLabel()->text(), "");
}

TEST_F(AdjustmentSideBarTest, ResetIsEnabledExactlyWhileARowIsOffItsDefault) {
  ASSERT_NE(m_sideBar->adjustmentsResetButton(), nullptr);
  // Right after start every row is on its default (its single-precision value against the default).
  EXPECT_FALSE(resetEnabled());
  EXPECT_FALSE(m_sideBar->adjustmentsHaveValue());

  valueChanged("Density", 0.6);
  EXPECT_TRUE(resetEnabled());
  EXPECT_TRUE(m_sideBar->adjustmentsHaveValue());

  // Back exactly onto the default: the stored single-precision value is no longer the double default.
  valueChanged("Density", 0.1);
  EXPECT_FALSE(resetEnabled());

  valueChanged("Exposure", 0.2);
  valueChanged("Paint", 0.9);
  EXPECT_TRUE(resetEnabled());
}

TEST_F(AdjustmentSideBarTest, PressingResetDisablesTheButtonAtOnceAndHandsTheResetOn) {
  valueChanged("Exposure", 0.2);
  ASSERT_TRUE(resetEnabled());
  m_sideBar->adjustmentsResetButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_FALSE(resetEnabled());
  EXPECT_FALSE(m_sideBar->adjustmentsHaveValue());
  EXPECT_EQ(m_resets, std::vector<bool>({true}));
  EXPECT_NEAR(AdjustmentsFactory::adjustmentForAdjustment("Exposure")->adjustmentValue(), 0.7, 1e-6);

  // The controller's word after the reset has the rows show their values again.
  MacAdjustmentCollectionViewCell* exposure = m_sideBar->adjustmentCell("Exposure");
  exposure->sliderView()->setSliderPositionWithValue(0.2);
  tk::NotificationCenter::defaultCenter().post(MacAdjustmentCollectionViewController::kValueChangedNotification,
                                               this);
  tk::MainQueue::drain();
  EXPECT_NEAR(exposure->sliderView()->value(), 0.7, 1e-6);
  EXPECT_FALSE(resetEnabled());
}

TEST_F(AdjustmentSideBarTest, MovingASliderSetsTheAdjustmentAndTellsTheSideBar) {
  int renders = 0;
  std::string changed;
  m_sideBar->setRenderBlock([&](const Adjustment1D& adjustment) {
    ++renders;
    changed = adjustment.title();
  });
  m_window->layoutIfNeeded();
  MacAdjustmentCollectionViewCell* paint = m_sideBar->adjustmentCell("Paint");
  ASSERT_NE(paint, nullptr);
  paint->sliderView()->setValue(0.85);
  tk::MainQueue::drain();
  EXPECT_NEAR(m_target.values["Global Strength"], 0.85, 1e-6);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(changed, "Paint");
  EXPECT_EQ(paint->valueLabel()->text(), "85");
  EXPECT_TRUE(resetEnabled());
}

TEST_F(AdjustmentSideBarTest, AValueToldWithItsAdjustmentMovesThatRowAloneAndRendersNothing) {
  int renders = 0;
  m_sideBar->setRenderBlock([&](const Adjustment1D&) { ++renders; });
  m_window->layoutIfNeeded();
  MacAdjustmentCollectionViewCell* paint = m_sideBar->adjustmentCell("Paint");
  MacAdjustmentCollectionViewCell* density = m_sideBar->adjustmentCell("Density");
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(density, nullptr);
  const double densityShown = density->sliderView()->value();
  // A drag on the painting set Paint; Density changed too without anyone saying so.
  const Adjustment1DPtr control = AdjustmentsFactory::adjustmentForAdjustment("Paint");
  control->setAdjustmentValue(0.62);
  m_target.values["Color Density"] = 0.9f;
  tk::NotificationCenter::defaultCenter().post(MacAdjustmentCollectionViewController::kValueChangedNotification,
                                               control.get(),
                                               {{MacAdjustmentCollectionViewController::kValueKey, 0.62}});
  tk::MainQueue::drain();
  EXPECT_NEAR(paint->sliderView()->value(), 0.62, 1e-3);
  EXPECT_EQ(paint->valueLabel()->text(), "62");
  EXPECT_DOUBLE_EQ(density->sliderView()->value(), densityShown) << "the other rows are not read again";
  EXPECT_EQ(renders, 0) << "the sender has the painting drawn";
  EXPECT_TRUE(resetEnabled());

  // Without a value the rows are all read again, as after an undo.
  tk::NotificationCenter::defaultCenter().post(MacAdjustmentCollectionViewController::kValueChangedNotification,
                                               control.get());
  tk::MainQueue::drain();
  EXPECT_NEAR(density->sliderView()->value(), 0.9, 1e-3);
}

// Rows read again after a change made elsewhere (a style, an undo) read their values in the render queue's
// order and do not wait there on the main thread for a render queued after the change.
TEST_F(AdjustmentSideBarTest, RowsReadAgainDoNotWaitOnTheMainThreadForARenderQueuedAfterTheChange) {
  QV::Graphics::CommonRenderThreading& threading = QV::Graphics::CommonRenderThreading::sharedInstance();
  // A render queue of this test's own; the others here run without one.
  const auto before = threading.rendererQueue();
  threading.setRendererQueue(std::make_shared<QV::Foundation::CDispatchQueue>("adjustment side bar test"));
  RenderQueueTarget painting(m_target);
  AdjustmentGraphicsFactory::setTarget(&painting);
  MacAdjustmentCollectionViewCell* density = m_sideBar->adjustmentCell("Density");
  ASSERT_NE(density, nullptr);
  // The change, then a long render queued behind it: held until released, or for a few seconds at most.
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false, renderEnded = false;
  threading.executeBlock([this] { m_target.values["Color Density"] = 0.9f; });
  tk::NotificationCenter::defaultCenter().post(MacAdjustmentCollectionViewController::kValueChangedNotification,
                                               AdjustmentsFactory::adjustmentForAdjustment("Paint").get());
  threading.executeBlock([&] {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(5), [&] { return released; });
    renderEnded = true;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return std::fabs(density->sliderView()->value() - 0.9) < 1e-3; },
                                       std::chrono::seconds(20)));
  {
    std::lock_guard lock(mutex);
    EXPECT_FALSE(renderEnded) << "the row waited on the main thread for the render queued after the change";
    released = true;
  }
  changed.notify_all();
  threading.executeBlockAndWaitForCompletion([] {});
  threading.setRendererQueue(before);
  AdjustmentGraphicsFactory::setTarget(&m_target);
}

TEST_F(AdjustmentSideBarTest, AStyleChangeMovesOnlyTheStyleSpecificDefaults) {
  AdjustmentStyleFactory::registerPreset("Heavy", [] { AdjustmentGraphicsFactory::setAdjustment("Color Density", 0.45); });
  std::string style;
  m_sideBar->setStyleProvider([&] { return style; });
  const auto before = m_sideBar->defaultAdjustmentValues();
  EXPECT_NEAR(before.at("Density"), 0.1, 1e-6);

  style = "Heavy";
  // Another edit type's change leaves the defaults alone.
  tk::NotificationCenter::defaultCenter().post(EditingNotifications::kEditTypeAdjustmentChanged, nullptr,
                                               {{EditingNotifications::kEditTypeKey, std::any(unsigned(1))}});
  EXPECT_NEAR(m_sideBar->defaultAdjustmentValues().at("Density"), 0.1, 1e-6);

  tk::NotificationCenter::defaultCenter().post(EditingNotifications::kEditTypeAdjustmentChanged, nullptr,
                                               {{EditingNotifications::kEditTypeKey, std::any(unsigned(0))}});
  tk::MainQueue::drain();
  const auto after = m_sideBar->defaultAdjustmentValues();
  EXPECT_NEAR(after.at("Density"), 0.45, 1e-6);
  EXPECT_EQ(after.at("Paint"), before.at("Paint"));
  EXPECT_EQ(after.at("Exposure"), before.at("Exposure"));
  EXPECT_NEAR(m_sideBar->adjustmentCell("Density")->sliderView()->defaultValue(), 0.45, 1e-6);

  // The row holding the new style's value does not count as changed.
  valueChanged("Density", 0.45);
  EXPECT_FALSE(resetEnabled());
}

TEST_F(AdjustmentSideBarTest, AReusedHeaderOrFooterIsNotFilledTwice) {
  tk::CollectionView& list = *m_sideBar->collectionView();
  for (int round = 0; round < 3; ++round) {
    list.reloadData();
    m_window->layoutIfNeeded();
    for (const char* kind : {tk::CollectionElementKind::SectionHeader, tk::CollectionElementKind::SectionFooter}) {
      tk::CollectionReusableView* view = list.supplementaryView(kind, tk::IndexPath(0, 0));
      ASSERT_NE(view, nullptr) << kind;
      // The heading alone; the separator and the button.
      EXPECT_EQ(view->subviews().size(), std::string(kind) == tk::CollectionElementKind::SectionHeader ? 1u : 2u);
    }
  }
  EXPECT_EQ(m_sideBar->viewForSupplementaryElement(list, tk::CollectionElementKind::SectionHeader, tk::IndexPath(1, 0)),
            nullptr);
}

TEST_F(AdjustmentSideBarTest, ABadValueIsRefusedAndOthersAreClamped) {
  Adjustment1DPtr exposure = AdjustmentsFactory::adjustmentForAdjustment("Exposure");
  exposure->setAdjustmentValue(std::nan(""));
  EXPECT_NEAR(exposure->adjustmentValue(), 0.7, 1e-6);
  exposure->setAdjustmentValue(1.5);
  EXPECT_NEAR(exposure->adjustmentValue(), 1.0, 1e-6);
  exposure->setAdjustmentValue(-2.0);
  EXPECT_NEAR(exposure->adjustmentValue(), 0.0, 1e-6);
}

}  // namespace
