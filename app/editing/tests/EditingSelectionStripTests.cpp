#include "app/editing/EditingSelectionStrip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/PigmoraSelectionThumbnails.h"
#include "app/editing/tests/EditingFakes.h"
#include "app/editing/tests/EditingTest.h"
#include "app/shell/StateController.h"
#include "platform/toolkit/views/ScrollView.h"

namespace editing_testing {
namespace EditingSelectionStripTests {

// Short lists, so that a test can tap the second item of a type.
class ShortLists final : public SelectionItemSource {
public:
  std::vector<std::string> itemNames(EditType editType) const override {
    switch (editType) {
      case EditType::Brush: return {"None", "~Oil", "O1", "O2"};
      case EditType::Color: return {"Natural", "Warm"};
      case EditType::Canvas: return {"Auto", "Linen"};
      case EditType::Adjust: return {"Realism", "Reset"};
      default: return {};
    }
  }
  PigmoraSelectionView::ImageBlock thumbnail(EditType, const std::string&) const override { return {}; }
  std::vector<std::string> newItemNames(EditType) const override { return {}; }
};

// Thumbnails as flat squares, counted.
class FlatPainter final : public SelectionThumbnailPainter {
public:
  QImage paint(const QImage&, const Look&, int side) override {
    ++painted;
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(Qt::darkCyan);
    return image;
  }
  std::atomic<int> painted{0};
};

class EditingSelectionStripTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    MakeWindow(480, 400);
    m_screen = PigmoraEditViewController::make();
    m_painter = std::make_shared<FlatPainter>();
    m_renderer = PigmoraSelectionThumbnailRenderer::make(m_painter);
    m_strip = std::make_shared<EditingSelectionStrip>(*m_screen, std::make_shared<ShortLists>(), m_renderer);
    m_presets = std::make_shared<RecordingPresets>();
    m_screen->setSelectionToolbar(m_strip);
    m_screen->setPresets(m_presets);
  }
  void TearDown() override {
    SettleRendering();
    m_window.reset();
    m_strip.reset();
    m_screen.reset();
    EditingTest::TearDown();
  }
  void Show() {
    m_window->setRootViewController(m_screen);
    m_window->layoutIfNeeded();
  }

  std::shared_ptr<PigmoraEditViewController> m_screen;
  std::shared_ptr<FlatPainter> m_painter;
  std::shared_ptr<PigmoraSelectionThumbnailRenderer> m_renderer;
  std::shared_ptr<EditingSelectionStrip> m_strip;
  std::shared_ptr<RecordingPresets> m_presets;
};

TEST_F(EditingSelectionStripTest, TheStripFillsEachTypesSlotOnLoadingAndSitsAboveTheButtons) {
  Show();
  // The style list begins with "None" and a heading: its first choice is selected.
  EXPECT_EQ(m_screen->editSelection(EditType::Brush), std::optional<std::string>("O1"));
  EXPECT_EQ(m_screen->editSelection(EditType::Color), std::optional<std::string>("Natural"));
  EXPECT_EQ(m_screen->editSelection(EditType::Canvas), std::optional<std::string>("Auto"));
  EXPECT_TRUE(m_presets->colors.empty()) << "a first selection applies nothing";

  tk::ScrollView* strip = m_strip->toolbar().strip();
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(m_screen->toolbarBackgroundView(), nullptr);
  const tk::Rect panel = m_screen->toolbarBackgroundView()->bounds();
  EXPECT_DOUBLE_EQ(strip->frame().size.height, panel.size.height - EditingSelectionStrip::kButtonRowHeight);
  for (EditType type : kEditTypes) {
    const tk::Rect button = m_screen->buttonForEditType(type)->frame();
    EXPECT_DOUBLE_EQ(button.origin.y, strip->frame().size.height) << type;
    EXPECT_DOUBLE_EQ(button.size.height, EditingSelectionStrip::kButtonRowHeight) << type;
  }
  // The style strip shows the style list with its heading.
  EXPECT_EQ(m_strip->toolbar().stripDisplayViews().size(), 4u);
}

TEST_F(EditingSelectionStripTest, ChoosingAnItemAppliesItAsOneUndoStepAndTheStateReadsIt) {
  Show();
  StateController& states = StateController::sharedInstance();
  const PigmoraSelectionViewPtr warm = m_strip->toolbar().selectionViewWithName("Warm", EditType::Color);
  ASSERT_NE(warm, nullptr);
  m_screen->setEditType(EditType::Color);
  m_strip->toolbar().selectSelectionView(warm);
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(EditType::Color), std::optional<std::string>("Warm"));
  EXPECT_EQ(m_presets->colors, (std::vector<std::string>{"Warm"}));
  ASSERT_FALSE(states.empty());
  // What the edit state keeps of the selection.
  EXPECT_EQ(m_screen->selectedIndex(EditType::Color), warm->index());
  EXPECT_EQ(m_screen->selectionText(warm->index(), EditType::Color), "Warm");
  ASSERT_EQ(m_screen->fullList(EditType::Brush).size(), 3u) << "the choice list leaves the heading out";
  EXPECT_EQ(m_screen->fullList(EditType::Brush)[2].text, "O2");
  // One undo goes back to the colour before the tap.
  states.popState();
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(EditType::Color), std::optional<std::string>("Natural"));
  EXPECT_TRUE(states.poppedStateAvailable());
}

TEST_F(EditingSelectionStripTest, ANewPictureHasItsThumbnailsPaintedInTheBackground) {
  Show();
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 48), "quadrants", QByteArray(), QVariantMap(), false, nullptr);
  // The clock runs too: a job that found the painting busy looks again after a while of the toolkit's clock.
  ASSERT_TRUE(RunUntil([&] { return m_renderer->pendingCount() == 0; }));
  EXPECT_GT(m_painter->painted.load(), 0);
}

}  // namespace EditingSelectionStripTests
}  // namespace editing_testing
