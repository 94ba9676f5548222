// A selection side bar's cell around a display of the tests' own: where the display sits, how a heading
// is drawn, the thumbnail and tint calls in their order, reuse, and a cell without any display.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/shell/MacSelectionCollectionViewCell.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/AffineTransform.h"

using QV::Foundation::CLogCapture;

namespace {

// An item: a heading or not.
class FakeItem : public tk::Object {
public:
  explicit FakeItem(bool heading) : heading(heading) {}
  bool heading;
};

struct DisplayLog {
  std::vector<std::string> calls;
};

// Records what the cell asks; 76 x 110 like the real display.
class FakeDisplay : public SelectionCellDisplay {
public:
  explicit FakeDisplay(DisplayLog& log) : m_log(log) {
    // Like the real display: the upright tab and its turned text side by side.
    m_root->addSubview(m_tab);
    m_text->setTransform(tk::AffineTransform::makeRotation(-std::numbers::pi / 2.0));
    m_root->addSubview(m_text);
  }
  tk::ViewPtr view() override { return m_root; }
  void setObject(const std::shared_ptr<tk::Object>& object) override {
    m_object = std::dynamic_pointer_cast<FakeItem>(object);
    m_log.calls.push_back(object ? "object" : "none");
  }
  bool showsSeparator() const override { return m_object && m_object->heading; }
  tk::View* separatorView() const override { return m_tab.get(); }
  tk::View* separatorLabel() const override { return m_text.get(); }
  void clearContentViewImage() override { m_log.calls.push_back("clear"); }
  void setTintColor(const std::optional<tk::Color>& color) override {
    m_log.calls.push_back(color ? "tint" : "untint");
  }

private:
  DisplayLog& m_log;
  std::shared_ptr<FakeItem> m_object;
  tk::ViewPtr m_root = tk::View::make(tk::Rect(0, 0, 76, 110));
  tk::ViewPtr m_tab = tk::View::make(tk::Rect(0, 0, 28, 102));
  tk::ViewPtr m_text = tk::View::make(tk::Rect(0, 0, 102, 28));
};

class MacSelectionCollectionViewCellTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    SelectionCellDisplay::setFactory([this] { return std::make_unique<FakeDisplay>(m_log); });
  }
  void TearDown() override {
    SelectionCellDisplay::setFactory({});
    tk::testing::ToolkitTest::TearDown();
  }

  DisplayLog m_log;
};

TEST_F(MacSelectionCollectionViewCellTest, TheDisplayIsAddedRasterisedAndCentredForEveryKindOfItem) {
  struct Case {
    const char* name;
    bool heading;
    tk::Size displaySize;
    bool tabTurned;
  };
  const Case cases[] = {
      {"an item", false, {76, 110}, false},
      {"a heading", true, {76, 30}, true},
      {"an item after a heading", false, {76, 110}, true},
  };
  MacSelectionCollectionViewCell cell(tk::Rect(0, 0, 164, 140));
  SelectionCellDisplay* display = cell.displayView();
  ASSERT_NE(display, nullptr);
  const tk::ViewPtr root = display->view();
  EXPECT_EQ(root->superview(), &cell);
  EXPECT_TRUE(root->layer().shouldRasterize());
  EXPECT_DOUBLE_EQ(root->layer().rasterizationScale(), AppConstants::screenScale());
  EXPECT_EQ(cell.defaultDisplayViewBounds(), tk::Rect(0, 0, 76, 110));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = std::make_shared<FakeItem>(c.heading);
    cell.setObject(item);
    cell.refresh();
    EXPECT_EQ(cell.object(), item);
    EXPECT_EQ(m_log.calls.back(), "object");
    EXPECT_EQ(root->bounds().size, c.displaySize);
    EXPECT_EQ(root->center(), tk::Point(82, 70));
    // A heading lies across the side bar: the tab is turned a quarter turn and its text reads straight.
    // The tab keeps its turn until the next heading is drawn.
    const tk::AffineTransform turned = tk::AffineTransform::makeRotation(std::numbers::pi / 2.0);
    EXPECT_EQ(display->separatorView()->transform() == turned, c.tabTurned);
    if (c.heading) {
      EXPECT_TRUE(display->separatorLabel()->transform().isIdentity());
      // The middle of the shortened display, whose bounds start 40 points down.
      EXPECT_EQ(root->bounds().origin, tk::Point(0, 40));
      EXPECT_EQ(display->separatorView()->center(), tk::Point(38, 55));
      EXPECT_EQ(display->separatorLabel()->center(), tk::Point(38, 55));
    }
  }
}

TEST_F(MacSelectionCollectionViewCellTest, ThumbnailTintAndReuseReachTheDisplayInOrder) {
  MacSelectionCollectionViewCell cell(tk::Rect(0, 0, 164, 140));
  cell.setObject(std::make_shared<FakeItem>(false));
  m_log.calls.clear();
  cell.refreshWithImage();
  cell.refreshWithTintColor(tk::Color::rgb(0.9, 0.2, 0.1));
  cell.refreshWithTintColor(std::nullopt);
  cell.prepareForReuse();
  EXPECT_EQ(m_log.calls,
            (std::vector<std::string>{"clear", "object", "object", "tint", "object", "untint", "clear", "none"}));
}

TEST_F(MacSelectionCollectionViewCellTest, WithoutADisplayTheCellStaysEmptyAndSaysSo) {
  SelectionCellDisplay::setFactory({});
  CLogCapture log;
  MacSelectionCollectionViewCell cell(tk::Rect(0, 0, 164, 140));
  EXPECT_EQ(log.Count("no display installed"), 1);
  EXPECT_EQ(cell.displayView(), nullptr);
  const tk::CollectionViewCell bare(tk::Rect(0, 0, 164, 140));
  EXPECT_EQ(cell.subviews().size(), bare.subviews().size());
  cell.setObject(std::make_shared<FakeItem>(true));
  cell.refresh();
  cell.refreshWithImage();
  cell.refreshWithTintColor(tk::Color::rgb(0.1, 0.2, 0.3));
  cell.prepareForReuse();
  EXPECT_TRUE(m_log.calls.empty());
}

}  // namespace
