#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentCanvasFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/editing/PigmoraSelectionThumbnails.h"
#include "app/editing/SelectionToolbar.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using namespace std::chrono_literals;
using QV::Foundation::CLogCapture;

// The editing screen as the strip sees it: it records every call.
class RecordingHost final : public SelectionToolbarHost {
public:
  struct sChange {
    std::string text;
    EditType editType;
    bool adjustmentChanged;
    bool shouldRender;
  };

  EditType editType() const override { return currentType; }
  bool editTypeChangePending() const override { return pending; }
  bool editSelectionViewWillChange(PigmoraSelectionView& item) override {
    asked.push_back(item.text());
    return item.text() != refusedText;
  }
  void editSelectionViewChanged(PigmoraSelectionView& item, EditType type, bool adjustmentChanged,
                                bool shouldRender) override {
    changes.push_back({item.text(), type, adjustmentChanged, shouldRender});
  }
  void pushState() override { ++pushes; }
  void showSignatureEditSelection() override { ++signatureShown; }
  void hideSignatureEditSelection() override { ++signatureHidden; }

  EditType currentType = EditType::Brush;
  bool pending = false;
  std::string refusedText = "Reset";
  std::vector<std::string> asked;
  std::vector<sChange> changes;
  int pushes = 0;
  int signatureShown = 0;
  int signatureHidden = 0;
};

// Lists given by the test; every thumbnail closure answers a small image and counts its calls.
class FixedSource final : public SelectionItemSource {
public:
  std::vector<std::string> itemNames(EditType editType) const override {
    auto found = lists.find(editTypeNumber(editType));
    return found == lists.end() ? std::vector<std::string>{} : found->second;
  }
  PigmoraSelectionView::ImageBlock thumbnail(EditType, const std::string&) const override {
    return [image = image] { return image; };
  }
  std::vector<std::string> newItemNames(EditType editType) const override {
    auto found = newNames.find(editTypeNumber(editType));
    return found == newNames.end() ? std::vector<std::string>{} : found->second;
  }

  std::map<int, std::vector<std::string>> lists;
  std::map<int, std::vector<std::string>> newNames;
  tk::ImagePtr image = PigmoraSelectionThumbnails::missingThumbnail();
};

std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

class SelectionToolbarTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    m_settings = std::make_unique<PigmoraAppSettings>(m_folder.filePath("settings.ini"));
    m_source = std::make_shared<FixedSource>();
    m_source->lists[0] = {"None", "~Oil", "O1", "O2", "O3", "~Washed", "W1", "W2"};
    m_source->lists[1] = {"Normal", "Vivid", "Muted"};
    m_source->lists[2] = {"Auto", "None", "Linen"};
    m_source->lists[4] = {"Realism", "Brightness", "Reset"};
    m_toolbar = SelectionToolbar::make(m_host, m_source, m_settings.get());
  }
  void TearDown() override {
    m_toolbar.reset();
    m_window.reset();
    tk::testing::ToolkitTest::TearDown();
  }

  // A window with the strip along its bottom.
  void MakeStrip(double width = 300.0, double height = 120.0) {
    m_window = tk::Window::make(tk::Rect(0, 0, width, height));
    m_window->makeKeyAndVisible();
    m_strip = tk::ScrollView::make(tk::Rect(0, 0, width, height));
    m_window->addSubview(m_strip);
    m_toolbar->initializeSelectionViewController(m_strip);
  }

  void Tap(const tk::Point& at) {
    m_window->sendTouch(tk::TouchPhase::Began, at);
    m_window->sendTouch(tk::TouchPhase::Ended, at);
    tk::MainQueue::drain();
  }

  // The centre of an entry's view in the window.
  tk::Point CenterOf(const PigmoraSelectionViewPtr& item) {
    const tk::View& view = *item->displayView()->view();
    return view.convertPoint(tk::Point(view.bounds().size.width / 2, view.bounds().size.height / 2), nullptr);
  }

  QTemporaryDir m_folder;
  std::unique_ptr<PigmoraAppSettings> m_settings;
  RecordingHost m_host;
  std::shared_ptr<FixedSource> m_source;
  std::shared_ptr<SelectionToolbar> m_toolbar;
  std::shared_ptr<tk::Window> m_window;
  std::shared_ptr<tk::ScrollView> m_strip;
};

// --- Lists ---

TEST_F(SelectionToolbarTest, TheFullListKeepsHeadingsAndTheChoiceListNumbersTheChoices) {
  const auto& full = m_toolbar->viewsForEditType(EditType::Brush);
  const auto& choices = m_toolbar->viewControllersForEditType(EditType::Brush);
  ASSERT_EQ(full.size(), 8u);
  ASSERT_EQ(choices.size(), 6u);
  EXPECT_TRUE(full[1]->separator());
  EXPECT_EQ(full[1]->text(), "Oil");
  EXPECT_EQ(full[1]->index(), 0u);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    EXPECT_FALSE(choices[i]->separator());
    EXPECT_EQ(choices[i]->index(), i);
  }
  EXPECT_EQ(choices[1]->text(), "O1");
  // Built once: the same items on every call.
  EXPECT_EQ(m_toolbar->viewControllersForEditType(EditType::Brush, true)[1], choices[1]);
  EXPECT_EQ(m_toolbar->selectionViewWithName("W2", EditType::Brush), choices[5]);
  EXPECT_EQ(m_toolbar->selectionViewWithName("Oil", EditType::Brush), nullptr);  // a heading is no choice
}

TEST_F(SelectionToolbarTest, TypesWithoutAListAnswerNothing) {
  for (EditType type : {EditType::Signature, static_cast<EditType>(7), EditType::None}) {
    EXPECT_TRUE(m_toolbar->viewControllersForEditType(type).empty()) << editTypeNumber(type);
    EXPECT_TRUE(m_toolbar->viewsForEditType(type).empty()) << editTypeNumber(type);
    EXPECT_EQ(m_toolbar->favoriteViewsForEditType(type), nullptr) << editTypeNumber(type);
    EXPECT_FALSE(SelectionToolbar::hasSelectionSlot(type)) << editTypeNumber(type);
    EXPECT_EQ(m_toolbar->selectedEditViewForEditType(type), nullptr) << editTypeNumber(type);
  }
  EXPECT_EQ(m_toolbar->favoriteViewsForEditType(EditType::Adjust), nullptr);
  EXPECT_NE(m_toolbar->favoriteViewsForEditType(EditType::Canvas), nullptr);
  // Selecting for a type without a slot does nothing.
  m_toolbar->setSelectedEditViewWithIndex(0, EditType::Signature, true);
  EXPECT_TRUE(m_host.changes.empty());
}

TEST_F(SelectionToolbarTest, AdjustItemsUseTheSmallSubtleLook) {
  for (const auto& item : m_toolbar->viewControllersForEditType(EditType::Adjust)) {
    EXPECT_TRUE(item->useSmallSelection());
    EXPECT_TRUE(item->useSubtleSelection());
  }
  EXPECT_FALSE(m_toolbar->viewControllersForEditType(EditType::Brush)[0]->useSmallSelection());
}

TEST_F(SelectionToolbarTest, TheProgramsStyleListHasItsHeadings) {
  RecordingHost host;
  auto toolbar = SelectionToolbar::make(host, nullptr, m_settings.get());
  const auto& full = toolbar->viewsForEditType(EditType::Brush);
  ASSERT_EQ(full.size(), AdjustmentStyleFactory::styleTypes().size());
  EXPECT_EQ(full[0]->text(), "None");
  EXPECT_TRUE(full[1]->separator());
  EXPECT_EQ(full[1]->text(), "Oil");
  EXPECT_EQ(toolbar->viewsForEditType(EditType::Color).front()->text(), "Normal");
  EXPECT_EQ(toolbar->viewsForEditType(EditType::Canvas)[0]->text(), "Auto");
  EXPECT_EQ(toolbar->viewsForEditType(EditType::Canvas)[1]->text(), "None");
  EXPECT_EQ(toolbar->viewsForEditType(EditType::Adjust).back()->text(), "Reset");
}

// --- Favourites and indexes ---

TEST_F(SelectionToolbarTest, FavouritesAreAddressedFromOneHundredThousand) {
  CLogCapture log;
  m_toolbar->setFavoriteNames(EditType::Brush, {"O3", "Missing", "W1"});
  EXPECT_EQ(log.Count("Missing"), 1);
  const auto* favorites = m_toolbar->favoriteViewsForEditType(EditType::Brush);
  ASSERT_NE(favorites, nullptr);
  ASSERT_EQ(favorites->size(), 3u);
  EXPECT_TRUE((*favorites)[0]->separator());
  EXPECT_EQ((*favorites)[0]->text(), "Favorites");
  EXPECT_EQ((*favorites)[0]->index(), 100000u);
  EXPECT_EQ((*favorites)[2]->index(), 100002u);

  // 100002 is the third entry: the second favourite after the heading.
  const PigmoraSelectionViewPtr second = m_toolbar->selectionViewForIndex(100002, EditType::Brush);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(), "W1");
  const PigmoraSelectionViewPtr source = SelectionToolbar::favoriteSource(*second);
  EXPECT_EQ(source, m_toolbar->selectionViewWithName("W1", EditType::Brush));
  EXPECT_NE(second, source);
  EXPECT_EQ(second->image()(), m_source->image);
  // Below 100000 the choice list answers.
  EXPECT_EQ(m_toolbar->selectionViewForIndex(2, EditType::Brush)->text(), "O2");

  m_toolbar->setSelectedEditViewWithIndex(100001, EditType::Brush, false);
  EXPECT_EQ(m_toolbar->selectedEditViewForEditType(EditType::Brush)->text(), "O3");
  EXPECT_EQ(m_toolbar->selectedEditViewForEditType(EditType::Brush)->index(), 100001u);
}

TEST_F(SelectionToolbarTest, IndexesBeyondTheListsAreRefusedWithALine) {
  CLogCapture log;
  EXPECT_EQ(m_toolbar->selectionViewForIndex(6, EditType::Brush), nullptr);
  EXPECT_EQ(m_toolbar->selectionViewForIndex(100000, EditType::Color), nullptr);  // no favourites yet
  EXPECT_EQ(m_toolbar->selectionViewForIndex(0, EditType::Adjust)->text(), "Realism");
  EXPECT_EQ(m_toolbar->selectionViewForIndex(100000, EditType::Adjust), nullptr);  // the adjust type has no favourites
  EXPECT_EQ(log.Count("no item at index"), 3);
  m_toolbar->setFavoriteNames(EditType::Brush, {});
  EXPECT_TRUE(m_toolbar->favoriteViewsForEditType(EditType::Brush)->empty());
}

// --- Selecting ---

TEST_F(SelectionToolbarTest, AFirstSelectionAppliesNothingAndALaterOneDoes) {
  const auto& choices = m_toolbar->viewControllersForEditType(EditType::Color);
  m_toolbar->setSelectedEditView(choices[0], EditType::Color, true);
  ASSERT_EQ(m_host.changes.size(), 1u);
  EXPECT_FALSE(m_host.changes[0].adjustmentChanged);
  EXPECT_TRUE(m_host.changes[0].shouldRender);
  EXPECT_TRUE(choices[0]->selected());

  // The same item again changes nothing.
  m_toolbar->setSelectedEditView(choices[0], EditType::Color, true);
  EXPECT_EQ(m_host.changes.size(), 1u);

  m_toolbar->setSelectedEditView(choices[2], EditType::Color, false);
  ASSERT_EQ(m_host.changes.size(), 2u);
  EXPECT_TRUE(m_host.changes[1].adjustmentChanged);
  EXPECT_FALSE(m_host.changes[1].shouldRender);
  EXPECT_EQ(m_host.changes[1].text, "Muted");
  EXPECT_FALSE(choices[0]->selected());
  EXPECT_TRUE(choices[2]->selected());
  m_toolbar->setSelectedEditView(nullptr, EditType::Color, true);
  EXPECT_EQ(m_toolbar->selectedEditViewForEditType(EditType::Color), choices[2]);
}

TEST_F(SelectionToolbarTest, OnlyTheCurrentTypesViewsShowASelection) {
  MakeStrip();
  m_host.currentType = EditType::Brush;
  m_toolbar->setSelectionViewsForEditType(EditType::Brush);
  const auto& choices = m_toolbar->viewControllersForEditType(EditType::Brush);
  ASSERT_NE(choices[2]->displayView(), nullptr);
  EXPECT_DOUBLE_EQ(choices[2]->displayView()->overlaySelectionView()->alpha(), 0.0);
  m_toolbar->setSelectedEditView(choices[2], EditType::Brush, false);
  EXPECT_DOUBLE_EQ(choices[2]->displayView()->overlaySelectionView()->alpha(), 1.0);

  // For another type the state changes, the views do not.
  m_host.currentType = EditType::Color;
  m_toolbar->setSelectedEditView(choices[3], EditType::Brush, false);
  EXPECT_TRUE(choices[3]->selected());
  EXPECT_FALSE(choices[2]->selected());
  EXPECT_DOUBLE_EQ(choices[2]->displayView()->overlaySelectionView()->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(choices[3]->displayView()->overlaySelectionView()->alpha(), 0.0);
}

TEST_F(SelectionToolbarTest, TheFirstLayoutChoosesTheFirstRealChoice) {
  struct sCase {
    std::vector<std::string> names;
    std::string chosen;
  };
  const sCase cases[] = {
      {{"None", "~Oil", "O1", "O2"}, "O1"},  // the style list's shape
      {{"Auto", "None", "Linen"}, "Auto"},   // the canvas list's shape
      {{"~Heading", "A", "B"}, "A"},
      {{"~Heading", "None", "B"}, "B"},
  };
  for (const sCase& c : cases) {
    RecordingHost host;
    auto source = std::make_shared<FixedSource>();
    source->lists[2] = c.names;
    auto toolbar = SelectionToolbar::make(host, source, m_settings.get());
    auto strip = tk::ScrollView::make(tk::Rect(0, 0, 300, 120));
    toolbar->initializeSelectionViewController(strip);
    host.currentType = EditType::Canvas;
    toolbar->setSelectionViewsForEditType(EditType::Canvas);
    ASSERT_NE(toolbar->selectedEditViewForEditType(EditType::Canvas), nullptr);
    EXPECT_EQ(toolbar->selectedEditViewForEditType(EditType::Canvas)->text(), c.chosen);
    ASSERT_EQ(host.changes.size(), 1u);
    EXPECT_FALSE(host.changes[0].adjustmentChanged);
    // A later layout keeps the selection.
    toolbar->setSelectionViewsForEditType(EditType::Canvas);
    EXPECT_EQ(host.changes.size(), 1u);
  }
}

// --- The "new" badge ---

TEST_F(SelectionToolbarTest, TheNewBadgeClearsOnTheFirstSelectionForGood) {
  m_source->newNames[0] = {"O2", "W1"};
  m_settings->setValueForKey("versionSpecificBrushTypes", QStringList{"W1"});
  const auto o2 = m_toolbar->selectionViewWithName("O2", EditType::Brush);
  const auto w1 = m_toolbar->selectionViewWithName("W1", EditType::Brush);
  const auto o1 = m_toolbar->selectionViewWithName("O1", EditType::Brush);
  EXPECT_EQ(o2->indicatorViewType(), PigmoraSelectionView::kIndicatorNew);
  EXPECT_EQ(w1->indicatorViewType(), PigmoraSelectionView::kIndicatorNone);  // already seen
  EXPECT_EQ(o1->indicatorViewType(), PigmoraSelectionView::kIndicatorNone);  // not new

  m_toolbar->setSelectedEditView(o2, EditType::Brush, true);
  EXPECT_EQ(o2->indicatorViewType(), PigmoraSelectionView::kIndicatorNone);
  m_toolbar->setSelectedEditView(o1, EditType::Brush, true);
  m_toolbar->setSelectedEditView(o2, EditType::Brush, true);
  EXPECT_EQ(m_settings->valueForKey("versionSpecificBrushTypes").toStringList(), (QStringList{"W1", "O2"}));
  // Stored: settings read again from the file know it.
  PigmoraAppSettings reread(m_settings->filePath());
  reread.loadSettings();
  EXPECT_EQ(reread.valueForKey("versionSpecificBrushTypes").toStringList(), (QStringList{"W1", "O2"}));
}

TEST_F(SelectionToolbarTest, TheBadgeShowsOnTheLaidOutEntry) {
  m_source->newNames[1] = {"Vivid"};
  MakeStrip();
  m_host.currentType = EditType::Color;
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  const auto vivid = m_toolbar->selectionViewWithName("Vivid", EditType::Color);
  ASSERT_NE(vivid->displayView(), nullptr);
  EXPECT_NE(vivid->displayView()->indicatorView(), nullptr);
  Tap(CenterOf(vivid));
  EXPECT_EQ(vivid->displayView()->indicatorView(), nullptr);
}

// --- Laying out the strip ---

TEST_F(SelectionToolbarTest, EntriesAreLaidOutSideBySideFromTheMargin) {
  MakeStrip(300, 120);
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  const auto entries = m_toolbar->stripDisplayViews();
  ASSERT_EQ(entries.size(), 3u);
  const tk::Size size = entries[0]->view()->bounds().size;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i]->view()->frame(),
              tk::Rect(10 + size.width * double(i), (120 - size.height) / 2, size.width, size.height));
    EXPECT_TRUE(entries[i]->view()->layer().shouldRasterize());
  }
  EXPECT_EQ(m_strip->contentSize(), tk::Size(10 + 3 * size.width + 10, size.height));
  EXPECT_EQ(m_host.signatureHidden, 1);

  // A list that begins with a heading starts at the edge.
  m_source->lists[4] = {"~Tone", "Brightness"};
  auto toolbar = SelectionToolbar::make(m_host, m_source, m_settings.get());
  toolbar->initializeSelectionViewController(m_strip);
  toolbar->setSelectionViewsForEditType(EditType::Adjust);
  EXPECT_DOUBLE_EQ(toolbar->stripDisplayViews().front()->view()->frame().origin.x, 0.0);
}

TEST_F(SelectionToolbarTest, TheSignatureTypeShowsTheEditorInstead) {
  MakeStrip();
  m_toolbar->setSelectionViewsForEditType(EditType::Brush);
  const std::size_t shown = m_toolbar->stripDisplayViews().size();
  m_toolbar->setSelectionViewsForEditType(EditType::Signature);
  EXPECT_EQ(m_host.signatureShown, 1);
  EXPECT_EQ(m_toolbar->stripDisplayViews().size(), shown);
}

TEST_F(SelectionToolbarTest, ThePoolGrowsForListsLongerThanItsFirstSize) {
  m_source->lists[0] = Numbered("S", 150);
  MakeStrip();
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  EXPECT_EQ(m_toolbar->displayViewPool().size(), 120u);
  m_toolbar->setSelectionViewsForEditType(EditType::Brush);
  EXPECT_EQ(m_toolbar->displayViewPool().size(), 150u);
  EXPECT_EQ(m_toolbar->stripDisplayViews().size(), 150u);
  // Switching back reuses the pool and shows only the shorter list.
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  EXPECT_EQ(m_toolbar->displayViewPool().size(), 150u);
  EXPECT_EQ(m_toolbar->stripDisplayViews().size(), 3u);
}

TEST_F(SelectionToolbarTest, TheProgramsWholeStyleListIsShown) {
  RecordingHost host;
  auto toolbar = SelectionToolbar::make(host, nullptr, m_settings.get());
  auto strip = tk::ScrollView::make(tk::Rect(0, 0, 400, 120));
  toolbar->initializeSelectionViewController(strip);
  toolbar->setSelectionViewsForEditType(EditType::Brush);
  EXPECT_EQ(toolbar->stripDisplayViews().size(), AdjustmentStyleFactory::styleTypes().size());
}

TEST_F(SelectionToolbarTest, EntriesFarFromTheStoredPositionLoadInTheBackground) {
  m_source->lists[0] = Numbered("S", 20);
  MakeStrip(300, 120);
  m_toolbar->setScrollViewPosition(0.0f, EditType::Brush);
  m_toolbar->setSelectionViewsForEditType(EditType::Brush);
  for (PigmoraSelectionDisplayView* entry : m_toolbar->stripDisplayViews()) {
    const double x = entry->view()->frame().origin.x;
    EXPECT_EQ(entry->asyncLoad(), x > 300.0) << x;
    if (!entry->asyncLoad()) {
      EXPECT_NE(entry->contentViewImage(), nullptr) << x;
    }
  }
  // The background ones arrive on the main queue.
  EXPECT_TRUE(tk::MainQueue::spinUntil(
      [&] {
        for (PigmoraSelectionDisplayView* entry : m_toolbar->stripDisplayViews()) {
          if (entry->contentViewImage() == nullptr) return false;
        }
        return true;
      },
      10s));
}

TEST_F(SelectionToolbarTest, RebindingClearsTheThumbnailsOfTheEntriesTakenOff) {
  MakeStrip();
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  PigmoraSelectionDisplayView* first = m_toolbar->stripDisplayViews().front();
  ASSERT_NE(first->contentViewImage(), nullptr);
  m_source->image = tk::Image::make(QImage(2, 2, QImage::Format_RGBA8888));
  m_toolbar->setSelectionViewsForEditType(EditType::Adjust);
  EXPECT_EQ(m_toolbar->stripDisplayViews().front(), first);
  EXPECT_EQ(first->contentViewImage(), m_source->image);
}

// --- Tapping ---

TEST_F(SelectionToolbarTest, ATapSelectsTheItemAsOneUndoStep) {
  MakeStrip();
  m_host.currentType = EditType::Color;
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  m_host.changes.clear();
  const auto muted = m_toolbar->selectionViewWithName("Muted", EditType::Color);
  Tap(CenterOf(muted));
  EXPECT_EQ(m_toolbar->selectedEditViewForEditType(EditType::Color), muted);
  ASSERT_EQ(m_host.changes.size(), 1u);
  EXPECT_TRUE(m_host.changes[0].adjustmentChanged);
  EXPECT_TRUE(m_host.changes[0].shouldRender);
  // Recorded before the change and again once the render queue has taken it.
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return m_host.pushes == 2; }, 10s));
  EXPECT_EQ(m_host.asked, std::vector<std::string>{"Muted"});
}

TEST_F(SelectionToolbarTest, AnItemTheScreenRefusesIsNotSelected) {
  MakeStrip();
  m_host.currentType = EditType::Adjust;
  m_toolbar->setSelectionViewsForEditType(EditType::Adjust);
  const auto realism = m_toolbar->selectedEditViewForEditType(EditType::Adjust);
  ASSERT_NE(realism, nullptr);
  Tap(CenterOf(m_toolbar->selectionViewWithName("Reset", EditType::Adjust)));
  EXPECT_EQ(m_toolbar->selectedEditViewForEditType(EditType::Adjust), realism);
  EXPECT_EQ(m_host.asked, std::vector<std::string>{"Reset"});
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return m_host.pushes == 2; }, 10s));
}

TEST_F(SelectionToolbarTest, HeadingsAndEmptyPlacesIgnoreTaps) {
  MakeStrip(600, 120);
  m_host.currentType = EditType::Brush;
  m_toolbar->setSelectionViewsForEditType(EditType::Brush);
  const auto selected = m_toolbar->selectedEditViewForEditType(EditType::Brush);
  Tap(CenterOf(m_toolbar->viewsForEditType(EditType::Brush)[1]));  // "~Oil"
  Tap(tk::Point(3, 3));
  EXPECT_EQ(m_toolbar->selectedEditViewForEditType(EditType::Brush), selected);
  EXPECT_TRUE(m_host.asked.empty());
  EXPECT_EQ(m_host.pushes, 0);
  m_toolbar->selectSelectionView(nullptr);
  EXPECT_TRUE(m_host.asked.empty());
}

TEST_F(SelectionToolbarTest, ATapScrollsACutOffNeighbourIntoViewButForTwelvePoints) {
  m_source->lists[0] = Numbered("S", 10);
  MakeStrip(200, 120);
  m_host.currentType = EditType::Brush;
  m_toolbar->setSelectionViewsForEditType(EditType::Brush);
  const auto entries = m_toolbar->stripDisplayViews();
  // The second entry ends inside the strip, the third is cut off by the right edge.
  const tk::View& third = *entries[2]->view();
  ASSERT_GT(third.frame().maxX(), 200.0);
  ASSERT_LT(entries[1]->view()->frame().maxX(), 200.0);
  Tap(CenterOf(entries[1]->selection()));
  advance(SelectionToolbar::kAutoScrollDuration);
  EXPECT_DOUBLE_EQ(m_strip->contentOffset().x, third.frame().maxX() - 200.0 - 12.0);

  // Tapping the last entry does not scroll forward.
  m_strip->setContentOffset(tk::Point(m_strip->contentSize().width - 200.0, 0));
  const double before = m_strip->contentOffset().x;
  Tap(CenterOf(entries.back()->selection()));
  advance(SelectionToolbar::kAutoScrollDuration);
  EXPECT_DOUBLE_EQ(m_strip->contentOffset().x, before);
}

TEST_F(SelectionToolbarTest, ATapScrollsACutOffPreviousEntryBack) {
  m_source->lists[0] = Numbered("S", 10);
  MakeStrip(200, 120);
  m_toolbar->setSelectionViewsForEditType(EditType::Brush);
  const auto entries = m_toolbar->stripDisplayViews();
  const double width = entries[0]->view()->bounds().size.width;
  // Scrolled so that the fourth entry is cut off on the left and the fifth and sixth show whole.
  m_strip->setContentOffset(tk::Point(10 + 3 * width + 32, 0));
  ASSERT_LE(entries[5]->view()->frame().maxX(), m_strip->contentOffset().x + 200.0);
  m_toolbar->autoScrollToNextSelectionView(entries[4]->view().get());
  advance(SelectionToolbar::kAutoScrollDuration);
  EXPECT_DOUBLE_EQ(m_strip->contentOffset().x, entries[3]->view()->frame().minX() + 12.0);
  // A view that is no entry changes nothing.
  m_toolbar->autoScrollToNextSelectionView(m_strip.get());
}

// --- Scroll positions ---

TEST_F(SelectionToolbarTest, ScrollingIsRecordedForTheCurrentTypeOutsideSwitches) {
  m_source->lists[1] = Numbered("C", 20);
  MakeStrip(200, 120);
  m_host.currentType = EditType::Color;
  m_host.pending = true;
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  m_host.pending = false;
  m_strip->setContentOffset(tk::Point(150, 0));
  EXPECT_FLOAT_EQ(m_toolbar->scrollViewPositionForEditType(EditType::Color), 150.0f);
  m_host.pending = true;
  m_strip->setContentOffset(tk::Point(40, 0));
  EXPECT_FLOAT_EQ(m_toolbar->scrollViewPositionForEditType(EditType::Color), 150.0f);
  EXPECT_EQ(m_toolbar->scrollViewPositionsForEditTypes(), (std::vector<float>{0, 150, 0, 0, 0}));

  // The stored position is shown again when the type's strip is laid out.
  m_toolbar->setSelectionViewsForEditType(EditType::Brush);
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  EXPECT_DOUBLE_EQ(m_strip->contentOffset().x, 150.0);
}

TEST_F(SelectionToolbarTest, ApplyingAPositionStaysWithinTheContent) {
  m_source->lists[1] = Numbered("C", 20);
  MakeStrip(200, 120);
  m_host.pending = true;
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  const double limit = m_strip->contentSize().width - 200.0;
  m_toolbar->setScrollViewPosition(static_cast<float>(limit + 500.0), EditType::Color);
  m_toolbar->applyScrollViewPositionForEditType(EditType::Color, false);
  EXPECT_NEAR(m_strip->contentOffset().x, limit, 1e-3);
  m_toolbar->setScrollViewPosition(30.0f, EditType::Color);
  m_toolbar->applyScrollViewPositionForEditType(EditType::Color, true);
  advance(tk::ScrollView::kAnimationDuration);
  EXPECT_DOUBLE_EQ(m_strip->contentOffset().x, 30.0);
  CLogCapture log;
  m_toolbar->setScrollViewPosition(1.0f, static_cast<EditType>(9));
  EXPECT_EQ(log.Count("no scroll position"), 1);
  EXPECT_FLOAT_EQ(m_toolbar->scrollViewPositionForEditType(static_cast<EditType>(9)), 0.0f);
}

TEST_F(SelectionToolbarTest, AMissingStripIsRefused) {
  CLogCapture log;
  m_toolbar->initializeSelectionViewController(nullptr);
  m_toolbar->setSelectionViewsForEditType(EditType::Brush);
  EXPECT_EQ(log.Count("missing strip"), 1);
  EXPECT_EQ(log.Count("before it is given"), 1);
  EXPECT_EQ(m_toolbar->selectedEditViewForEditType(EditType::Brush), nullptr);
}

TEST_F(SelectionToolbarTest, StyleAndColourThumbnailsComeInListOrder) {
  m_toolbar->setSelectionViewThumbnails();
  const std::vector<tk::ImagePtr> thumbnails = m_toolbar->selectionViewThumbnails();
  EXPECT_EQ(thumbnails.size(), 6u + 3u);
}

// --- What the editing state reads ---

TEST_F(SelectionToolbarTest, TheSelectedIndexesAndTextsOfTheEditingState) {
  EXPECT_EQ(m_toolbar->selectedIndex(EditType::Brush), 0u);
  EXPECT_EQ(m_toolbar->selectedAssociatedIndex(EditType::Brush), 0u);
  m_toolbar->setSelectedEditViewWithIndex(3, EditType::Brush, false);
  EXPECT_EQ(m_toolbar->selectedIndex(EditType::Brush), 3u);
  EXPECT_EQ(m_toolbar->selectedAssociatedIndex(EditType::Brush), 3u);
  m_toolbar->setFavoriteNames(EditType::Brush, {"W2", "O2"});
  m_toolbar->setSelectedEditViewWithIndex(100002, EditType::Brush, false);
  EXPECT_EQ(m_toolbar->selectedIndex(EditType::Brush), 100002u);
  EXPECT_EQ(m_toolbar->selectedAssociatedIndex(EditType::Brush), 2u);  // "O2" in the choice list
  EXPECT_EQ(m_toolbar->selectionText(100001, EditType::Brush), "W2");
  EXPECT_EQ(m_toolbar->selectionText(1, EditType::Brush), "O1");
  EXPECT_EQ(m_toolbar->selectionText(99, EditType::Brush), "");
}

// --- Thumbnails ---

TEST_F(SelectionToolbarTest, ThumbnailsAreResizedOnlyWhenForcedOrGenerated) {
  AppConstants::setNativeScreenBoundsForTesting(tk::Rect(0, 0, 1024, 768), 2.0);
  const tk::ImagePtr image = tk::Image::make(QImage(40, 20, QImage::Format_RGBA8888));
  auto view = tk::View::make(tk::Rect(0, 0, 10, 10));
  EXPECT_EQ(SelectionToolbar::resizeThumbnail(image, view.get()), image);
  const tk::ImagePtr resized = SelectionToolbar::resizeThumbnail(image, view.get(), true);
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->pixels().size(), QSize(40, 20));  // covers 20 x 20 pixels
  EXPECT_DOUBLE_EQ(resized->scale(), 2.0);
  EXPECT_EQ(SelectionToolbar::resizeThumbnail(nullptr, view.get(), true), nullptr);
  AppConstants::resetForTesting();
}

// Paints every item a flat orange.
class FlatPainter final : public SelectionThumbnailPainter {
public:
  QImage paint(const QImage&, const Look&, int side) override {
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(QColor(255, 128, 0));
    return image;
  }
};

// The program's own lists, with the colours laid out in a strip, and an empty thumbnail cache.
struct ProgramColours {
  explicit ProgramColours(PigmoraAppSettings* settings)
      : toolbar(SelectionToolbar::make(host, nullptr, settings)), strip(tk::ScrollView::make(tk::Rect(0, 0, 400, 120))) {
    QDir(PigmoraSelectionThumbnails::cacheDirectory()).removeRecursively();
    toolbar->initializeSelectionViewController(strip);
    host.currentType = EditType::Color;
    toolbar->setSelectionViewsForEditType(EditType::Color);
  }
  ~ProgramColours() { QDir(PigmoraSelectionThumbnails::cacheDirectory()).removeRecursively(); }
  RecordingHost host;
  std::shared_ptr<SelectionToolbar> toolbar;
  std::shared_ptr<tk::ScrollView> strip;
};

TEST_F(SelectionToolbarTest, GeneratedThumbnailsReplaceTheShownOnes) {
  ProgramColours colours(m_settings.get());
  const std::shared_ptr<SelectionToolbar>& toolbar = colours.toolbar;
  toolbar->setFavoriteNames(EditType::Color, {"Vivid"});
  const auto vivid = toolbar->selectionViewWithName("Vivid", EditType::Color);
  ASSERT_NE(vivid->displayView(), nullptr);
  // Nothing cached yet: the red square.
  EXPECT_EQ(vivid->displayView()->contentViewImage()->pixels().size(), QSize(1, 1));

  QImage picture(16, 16, QImage::Format_RGBA8888);
  picture.fill(Qt::gray);
  auto renderer = PigmoraSelectionThumbnailRenderer::make(std::make_shared<FlatPainter>(),
                                                          [](EditType, const std::string&) { return SelectionThumbnailPainter::Look(); });
  toolbar->generateThumbnails(tk::Image::make(picture), renderer);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return renderer->pendingCount() == 0; }, 20s));
  const tk::ImagePtr shown = vivid->displayView()->contentViewImage();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->pixels().pixelColor(2, 2), QColor(255, 128, 0));
  const tk::ImagePtr favorite = (*toolbar->favoriteViewsForEditType(EditType::Color))[1]->image()();
  EXPECT_EQ(favorite->pixels().pixelColor(2, 2), QColor(255, 128, 0));
}


// Paints each item in its canvas's ground colour.
class GroundPainter final : public SelectionThumbnailPainter {
public:
  QImage paint(const QImage&, const Look& look, int side) override {
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(QColor::fromRgbF(float(look.canvas.red), float(look.canvas.green), float(look.canvas.blue)));
    return image;
  }
};

// "Auto" has no thumbnail of its own: it shows the one of the canvas it stands for, as soon as that one is
// painted, and another when the style's canvas changes.
TEST_F(SelectionToolbarTest, TheAutomaticCanvasShowsTheThumbnailOfTheCanvasItStandsFor) {
  RecordingHost host;
  auto toolbar = SelectionToolbar::make(host, nullptr, m_settings.get());
  auto strip = tk::ScrollView::make(tk::Rect(0, 0, 2400, 120));
  QDir(PigmoraSelectionThumbnails::cacheDirectory()).removeRecursively();
  toolbar->initializeSelectionViewController(strip);
  host.currentType = EditType::Canvas;
  toolbar->setSelectionViewsForEditType(EditType::Canvas);
  toolbar->setAutoCanvas("Burlap");

  auto painter = std::make_shared<GroundPainter>();
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter);
  QImage picture(16, 16, QImage::Format_RGBA8888);
  picture.fill(Qt::gray);
  toolbar->generateThumbnails(tk::Image::make(picture), renderer);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return renderer->pendingCount() == 0; }, 20s));
  EXPECT_FALSE(QFile::exists(PigmoraSelectionThumbnails::cachePath(
      PigmoraSelectionThumbnails::thumbnailNameForString(AdjustmentCanvasFactory::thumbnailKeyForCanvas("Auto")))))
      << "no thumbnail of its own";

  const auto automatic = toolbar->selectionViewWithName("Auto", EditType::Canvas);
  ASSERT_NE(automatic, nullptr);
  const auto shownColour = [&] {
    const tk::ImagePtr shown = automatic->image() ? automatic->image()() : nullptr;
    return shown ? shown->pixels().pixel(2, 2) : QRgb(0);
  };
  const auto burlap = AdjustmentCanvasFactory::canvasLook("Burlap");
  EXPECT_EQ(shownColour(), QColor::fromRgbF(float(burlap->red), float(burlap->green), float(burlap->blue)).rgb());

  toolbar->setAutoCanvas("Umber Ground");
  const auto umber = AdjustmentCanvasFactory::canvasLook("Umber Ground");
  EXPECT_EQ(shownColour(), QColor::fromRgbF(float(umber->red), float(umber->green), float(umber->blue)).rgb());
  QDir(PigmoraSelectionThumbnails::cacheDirectory()).removeRecursively();
}

// Paints every item in the colour of the picture's first pixel; call n waits until n calls are allowed.
class GatedPainter final : public SelectionThumbnailPainter {
public:
  QImage paint(const QImage& picture, const Look&, int side) override {
    std::unique_lock lock(m_mutex);
    const int call = ++m_calls;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return call <= m_allowed; });
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(picture.pixelColor(0, 0));
    return image;
  }
  void allow(int calls) {
    std::lock_guard lock(m_mutex);
    m_allowed = calls;
    m_changed.notify_all();
  }
  int calls() {
    std::lock_guard lock(m_mutex);
    return m_calls;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_calls = 0;
  int m_allowed = 0;
};

tk::ImagePtr Flat(const QColor& colour) {
  QImage picture(16, 16, QImage::Format_RGBA8888);
  picture.fill(colour);
  return tk::Image::make(picture);
}

TEST_F(SelectionToolbarTest, ANewPicturesThumbnailsReplaceTheOldOnesAtOnceNotWhenTheyArrive) {
  ProgramColours colours(m_settings.get());
  const std::shared_ptr<SelectionToolbar>& toolbar = colours.toolbar;
  const auto normal = toolbar->selectionViewWithName("Normal", EditType::Color);
  const auto vivid = toolbar->selectionViewWithName("Vivid", EditType::Color);
  ASSERT_NE(vivid->displayView(), nullptr);
  auto painter = std::make_shared<GatedPainter>();
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, [](EditType, const std::string&) {
    return SelectionThumbnailPainter::Look();
  });
  // Opens the gate whatever happens, so the render queue is never left waiting.
  struct Gate {
    std::shared_ptr<GatedPainter> painter;
    ~Gate() { painter->allow(1 << 20); }
  } gate{painter};

  // The first picture: its thumbnails arrive.
  toolbar->generateThumbnails(Flat(Qt::gray), renderer);
  painter->allow(1 << 20);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return renderer->pendingCount() == 0; }, 20s));
  ASSERT_NE(vivid->displayView()->contentViewImage(), nullptr);
  EXPECT_EQ(vivid->displayView()->contentViewImage()->pixels().pixelColor(2, 2), QColor(Qt::gray));
  EXPECT_TRUE(toolbar->thumbnailIsCurrent(EditType::Color, "Vivid"));

  // Another picture: the grey thumbnails go before any new one is painted, and asking again gives
  // nothing, though the cache still holds the grey ones.
  const int before = painter->calls();
  painter->allow(before);
  toolbar->generateThumbnails(Flat(Qt::blue), renderer);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return painter->calls() == before + 1; }, 20s));
  EXPECT_EQ(vivid->displayView()->contentViewImage(), nullptr);
  EXPECT_EQ(vivid->image()(), nullptr);
  EXPECT_FALSE(toolbar->thumbnailIsCurrent(EditType::Color, "Vivid"));

  // A third picture while the second's first thumbnail (the base style's) is under way: that thumbnail,
  // once painted and written to the cache, is not shown.
  toolbar->generateThumbnails(Flat(Qt::red), renderer);
  painter->allow(before + 1);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return painter->calls() == before + 2; }, 20s));
  const auto base = toolbar->viewsForEditType(EditType::Brush).front();
  ASSERT_EQ(base->text(), "None");
  EXPECT_FALSE(toolbar->thumbnailIsCurrent(EditType::Brush, "None"));
  EXPECT_EQ(base->image()(), nullptr);
  EXPECT_EQ(PigmoraSelectionThumbnails::thumbnailForString("None")->pixels().pixelColor(2, 2), QColor(Qt::blue))
      << "the cache holds the second picture's";

  // The third picture's thumbnails arrive one by one.
  painter->allow(1 << 20);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return renderer->pendingCount() == 0; }, 20s));
  for (const auto& item : {normal, vivid}) {
    ASSERT_NE(item->displayView()->contentViewImage(), nullptr) << item->text();
    EXPECT_EQ(item->displayView()->contentViewImage()->pixels().pixelColor(2, 2), QColor(Qt::red)) << item->text();
  }
}

TEST_F(SelectionToolbarTest, ForgettingTakesTheShownThumbnailsAwayBeforeTheNewPictureArrives) {
  MakeStrip();
  m_host.currentType = EditType::Color;
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  const auto vivid = m_toolbar->selectionViewWithName("Vivid", EditType::Color);
  ASSERT_NE(vivid->displayView(), nullptr);
  ASSERT_NE(vivid->displayView()->contentViewImage(), nullptr) << "before any picture the source's thumbnail shows";
  EXPECT_TRUE(m_toolbar->thumbnailIsCurrent(EditType::Color, "Vivid"));
  m_toolbar->forgetThumbnails();
  EXPECT_EQ(vivid->displayView()->contentViewImage(), nullptr);
  EXPECT_EQ(vivid->image()(), nullptr);
  EXPECT_FALSE(m_toolbar->thumbnailIsCurrent(EditType::Color, "Vivid"));
  // Bound again (a list laid out anew), it still shows none.
  m_toolbar->setSelectionViewsForEditType(EditType::Color);
  EXPECT_EQ(vivid->displayView()->contentViewImage(), nullptr);
}

TEST_F(SelectionToolbarTest, ItemsShowTheCaptionsAndToolTipsOfTheirSource) {
  RecordingHost host;
  auto toolbar = SelectionToolbar::make(host, nullptr, m_settings.get());
  const auto oil = toolbar->selectionViewWithName("O1", EditType::Brush);
  ASSERT_NE(oil, nullptr);
  EXPECT_EQ(oil->caption(), "Oil 1");
  EXPECT_EQ(oil->toolTip(), AdjustmentStyleFactory::styleDescription("O1"));
  const auto heading = toolbar->viewsForEditType(EditType::Brush)[1];
  ASSERT_TRUE(heading->separator());
  EXPECT_EQ(heading->caption(), "Oil");
  EXPECT_EQ(heading->toolTip(), "");
  // Colours are named as they stand; a favourite carries its choice's caption and tip.
  EXPECT_EQ(toolbar->selectionViewWithName("Vivid", EditType::Color)->caption(), "Vivid");
  toolbar->setFavoriteNames(EditType::Brush, {"WX"});
  const auto favorite = (*toolbar->favoriteViewsForEditType(EditType::Brush))[1];
  EXPECT_EQ(favorite->text(), "WX");
  EXPECT_EQ(favorite->caption(), "Washed 4");
  EXPECT_EQ(favorite->toolTip(), AdjustmentStyleFactory::styleDescription("WX"));
}

}  // namespace
