#include "app/sharing/MacSaveActivity.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <optional>

#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace save_activity_testing {
namespace {

using Item = tk::SharePresenter::Item;

class CountingProvider : public ActivityItemProvider {
public:
  explicit CountingProvider(std::optional<Item> answer) : m_answer(std::move(answer)) {}
  std::optional<Item> item() override {
    ++asked;
    return m_answer;
  }
  int asked = 0;

private:
  std::optional<Item> m_answer;
};

class MacSaveActivityTest : public tk::testing::ToolkitTest {
protected:
  MacSaveActivityPtr counting(const std::string& name) {
    return MacSaveActivity::activityWithName(name, tk::ImagePtr(), [this] { ++runs; });
  }
  int runs = 0;
};

TEST_F(MacSaveActivityTest, TheTitleIsAlsoTheTypeAndTheCategoryIsAction) {
  QImage pixels(4, 4, QImage::Format_ARGB32);
  pixels.fill(Qt::black);
  const tk::ImagePtr symbol = tk::Image::make(pixels);
  const MacSaveActivityPtr activity = MacSaveActivity::activityWithName("Export as PNG...", symbol, [] {});
  EXPECT_EQ(activity->activityTitle(), "Export as PNG...");
  EXPECT_EQ(activity->activityType(), "Export as PNG...");
  EXPECT_EQ(activity->activityImage(), symbol);
  EXPECT_EQ(MacSaveActivity::activityCategory(), 0);
  EXPECT_EQ(counting("Ship...")->activityType(), counting("Ship...")->activityType())
      << "two activities of one title share one type";
}

TEST_F(MacSaveActivityTest, ASymbolWithoutAnIconGivesNoImage) {
  const MacSaveActivityPtr activity = MacSaveActivity::activityWithName("Export...", "no.such.symbol", [] {});
  EXPECT_EQ(activity->activityImage(), nullptr);
  EXPECT_EQ(activity->activityTitle(), "Export...");
}

TEST_F(MacSaveActivityTest, OfferedForExactlyOneItem) {
  const MacSaveActivityPtr activity = counting("Export as JPEG...");
  EXPECT_FALSE(activity->canPerformWithActivityItems({}));
  EXPECT_TRUE(activity->canPerformWithActivityItems({Item::text("one")}));
  EXPECT_FALSE(activity->canPerformWithActivityItems({Item::text("one"), Item::text("two")}));
}

TEST_F(MacSaveActivityTest, PerformingRunsTheBlockForAPreparedItem) {
  const MacSaveActivityPtr activity = counting("Export as TIFF...");
  activity->performActivity();
  EXPECT_EQ(runs, 0) << "nothing prepared";
  activity->prepareWithActivityItems({Item::file(QUrl::fromLocalFile("/tmp/DabworkExport.tiff"))});
  EXPECT_EQ(activity->activityItems().size(), 1u);
  activity->performActivity();
  EXPECT_EQ(runs, 1);
}

TEST_F(MacSaveActivityTest, AProviderIsAskedForItsItemAndAnEmptyOneRunsNothing) {
  const MacSaveActivityPtr activity = counting("Export...");
  auto empty = std::make_shared<CountingProvider>(std::nullopt);
  activity->prepareWithActivityItems({empty});
  activity->performActivity();
  EXPECT_EQ(empty->asked, 1);
  EXPECT_EQ(runs, 0);

  auto full = std::make_shared<CountingProvider>(Item::file(QUrl::fromLocalFile("/tmp/DabworkExport.jpg")));
  activity->prepareWithActivityItems({full});
  activity->performActivity();
  EXPECT_EQ(full->asked, 1);
  EXPECT_EQ(runs, 1);
}

TEST_F(MacSaveActivityTest, WithoutABlockNothingRuns) {
  const MacSaveActivityPtr activity = MacSaveActivity::activityWithName("Ship...", tk::ImagePtr(), {});
  activity->prepareWithActivityItems({Item::text("one")});
  activity->performActivity();
  EXPECT_FALSE(activity->activityBlock());
}

TEST_F(MacSaveActivityTest, TheShareListEntryKeepsTheActivityAndPerformsIt) {
  tk::SharePresenter::Activity entry;
  {
    const MacSaveActivityPtr activity = counting("Ship...");
    entry = activity->shareActivity({Item::text("painting")});
  }
  EXPECT_EQ(entry.type, "Ship...");
  EXPECT_EQ(entry.title, "Ship...");
  ASSERT_TRUE(entry.perform);
  entry.perform();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace save_activity_testing
