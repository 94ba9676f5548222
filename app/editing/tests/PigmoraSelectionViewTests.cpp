#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/editing/PigmoraSelectionArtwork.h"
#include "app/editing/PigmoraSelectionDisplayView.h"
#include "app/editing/PigmoraSelectionView.h"
#include "app/editing/SelectionToolbarItems.h"
#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/ToolTipInteraction.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using namespace std::chrono_literals;

tk::ImagePtr SolidImage(QColor color, int side = 4) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return tk::Image::make(image);
}

// A closure that counts its calls and answers a fixed image.
struct sCountingImage {
  int calls = 0;
  tk::ImagePtr image = SolidImage(Qt::green);
  PigmoraSelectionView::ImageBlock block() {
    return [this] {
      ++calls;
      return image;
    };
  }
};

class PigmoraSelectionViewTest : public tk::testing::ToolkitTest {};

// --- The item ---

TEST_F(PigmoraSelectionViewTest, ATextBeginningWithTheMarkMakesAHeadingWithoutThumbnail) {
  struct sCase {
    std::string text;
    bool separator;
    std::string shown;
  };
  const sCase cases[] = {
      {"~", true, ""},
      {"~Oil", true, "Oil"},
      {"~~Oil", true, "~Oil"},  // one mark only
      {"Oil", false, "Oil"},
      {"O~1", false, "O~1"},
      {"", false, ""},
  };
  for (const sCase& c : cases) {
    sCountingImage image;
    auto item = PigmoraSelectionView::selectionViewWithImage(image.block(), c.text, false);
    EXPECT_EQ(item->separator(), c.separator) << c.text;
    EXPECT_EQ(item->text(), c.shown) << c.text;
    EXPECT_EQ(static_cast<bool>(item->image()), !c.separator) << c.text;
    EXPECT_EQ(PigmoraSelectionView::selectionIsSeparator(c.text), c.separator) << c.text;
  }
}

TEST_F(PigmoraSelectionViewTest, SettingTheHeadingFlagStripsOnlyWhenSet) {
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "AB", true);
  EXPECT_TRUE(item->selected());
  item->setSeparator(false);
  EXPECT_EQ(item->text(), "AB");
  item->setSeparator(true);
  EXPECT_EQ(item->text(), "B");
  item->setSeparator(true);
  EXPECT_EQ(item->text(), "");
}

TEST_F(PigmoraSelectionViewTest, TheSelectionClosureRunsOnEverySelectAndNeverOnDeselect) {
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "O1", false);
  int runs = 0;
  PigmoraSelectionView* seen = nullptr;
  item->setSelectionBlock([&](PigmoraSelectionView& selected) {
    ++runs;
    seen = &selected;
  });
  item->setSelected(true);
  item->setSelected(true);  // already selected: runs again
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(seen, item.get());
  item->setSelected(false);
  item->setSelected(false, false);
  EXPECT_EQ(runs, 2);
  item->setSelected(true, false);
  EXPECT_EQ(runs, 3);
}

TEST_F(PigmoraSelectionViewTest, AClosureThatClearsItselfRunsOnce) {
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "O1", false);
  int runs = 0;
  item->setSelectionBlock([&](PigmoraSelectionView& selected) {
    ++runs;
    selected.setSelectionBlock({});
  });
  item->setSelected(true);
  item->setSelected(true);
  EXPECT_EQ(runs, 1);
}

TEST_F(PigmoraSelectionViewTest, SelectionWillSelectRunsTheActionAtOnce) {
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "O1", false);
  bool ran = false;
  item->selectionWillSelect([&] { ran = true; });
  EXPECT_TRUE(ran);
  item->selectionWillSelect({});  // nothing to run is no failure
}

TEST_F(PigmoraSelectionViewTest, SetTextMakesANewTextObject) {
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "O1", false);
  const auto before = item->textObject();
  item->setText("O1");
  EXPECT_NE(item->textObject(), before);
  EXPECT_EQ(item->text(), "O1");
}

// --- The display view ---

TEST_F(PigmoraSelectionViewTest, BindingShowsTheItemAndLinksBothWays) {
  sCountingImage image;
  auto item = PigmoraSelectionView::selectionViewWithImage(image.block(), "O1", true);
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setSelection(item);
  EXPECT_EQ(item->displayView(), display.get());
  EXPECT_TRUE(display->circular());
  EXPECT_EQ(display->label()->text(), "O1");
  EXPECT_EQ(display->contentViewImage(), image.image);
  EXPECT_EQ(image.calls, 1);
  EXPECT_DOUBLE_EQ(display->overlaySelectionView()->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(display->contentView()->alpha(), 1.0) << "the ring marks the choice; its look stays bright";
  EXPECT_EQ(display->label()->textColor(), AppAppearance::defaultTintColor());
  EXPECT_EQ(PigmoraSelectionDisplayView::displayViewForView(display->view().get()), display.get());
  EXPECT_EQ(PigmoraSelectionDisplayView::displayViewForView(display->label()), nullptr);
  ASSERT_NE(display->contentView()->layer().mask(), nullptr);
  EXPECT_EQ(display->contentView()->layer().mask()->contents(),
            PigmoraSelectionArtwork::imageNamed(PigmoraSelectionArtwork::kCircularMask));
}

TEST_F(PigmoraSelectionViewTest, SelectedStatesFollowTheTable) {
  struct sCase {
    bool selected;
    bool subtle;
    double ring;
    double thumbnail;
    tk::Color caption;
  };
  const sCase cases[] = {
      {true, true, 1.0, 1.0, AppAppearance::defaultTintColor()},
      {true, false, 1.0, 1.0, AppAppearance::defaultTintColor()},
      {false, true, 0.0, 1.0, AppAppearance::defaultSecondaryTintColor()},
      {false, false, 0.0, 1.0, AppAppearance::defaultSecondaryTintColor()},
  };
  for (const sCase& c : cases) {
    auto item = PigmoraSelectionView::selectionViewWithImage({}, "Realism", c.selected);
    item->setUseSubtleSelection(c.subtle);
    auto display = PigmoraSelectionDisplayView::selectionDisplayView();
    display->setSelection(item);
    EXPECT_DOUBLE_EQ(display->overlaySelectionView()->alpha(), c.ring) << c.selected << c.subtle;
    EXPECT_DOUBLE_EQ(display->contentView()->alpha(), c.thumbnail) << c.selected << c.subtle;
    EXPECT_EQ(display->textColor(), c.caption);
    EXPECT_EQ(display->label()->textColor(), c.caption);
  }
}

TEST_F(PigmoraSelectionViewTest, TheCaptionAndToolTipAreTheItemsReadableOnes) {
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "WX", false);
  EXPECT_EQ(item->caption(), "WX") << "without a caption of its own, the text";
  item->setCaption("Washed 4");
  item->setToolTip("Thin, watery washes.");
  EXPECT_EQ(item->text(), "WX") << "the code stays the item's identity";
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setSelection(item);
  EXPECT_EQ(display->label()->text(), "Washed 4");
  // The name in full, then the item's own tip.
  EXPECT_EQ(display->toolTip(), "Washed 4\nThin, watery washes.");
  EXPECT_EQ(tk::ToolTipInteraction::toolTipAt(*display->view(), display->contentView()->center()),
            "Washed 4\nThin, watery washes.");
  // Another item without a tip of its own shows its name alone; unbinding takes the tip away.
  display->setSelection(PigmoraSelectionView::selectionViewWithImage({}, "Cold-Pressed Paper", false));
  EXPECT_EQ(display->label()->text(), "Cold-Pressed Paper");
  EXPECT_EQ(display->toolTip(), "Cold-Pressed Paper");
  display->setSelection(item);
  display->setSelection(nullptr);
  EXPECT_EQ(display->toolTip(), "");
}

TEST_F(PigmoraSelectionViewTest, EveryCaptionOfTheListsShowsWhole) {
  // Every style, colour, canvas and adjustment name of the lists, in both layouts: wrapped at words,
  // smaller where it must be, never below the floor, never cut.
  const SelectionToolbarItems source;
  for (const bool small : {false, true}) {
    auto display = std::make_shared<PigmoraSelectionDisplayView>(small);
    for (const EditType type : {EditType::Brush, EditType::Color, EditType::Canvas, EditType::Adjust}) {
      for (const std::string& name : source.itemNames(type)) {
        auto item = PigmoraSelectionView::selectionViewWithImage({}, name, false);
        if (item->separator()) continue;
        item->setCaption(source.caption(type, name));
        display->setSelection(item);
        const tk::Label& caption = *display->label();
        EXPECT_TRUE(tk::testing::showsWholeText(caption)) << small;
        EXPECT_GE(caption.font().pointSize(), PigmoraSelectionDisplayView::kCaptionFloorSize) << caption.text();
        EXPECT_EQ(display->toolTip().substr(0, caption.text().size()), caption.text());
      }
    }
  }
}

TEST_F(PigmoraSelectionViewTest, ALongCaptionWrapsThenShrinksAndAShortOneKeepsItsSize) {
  const tk::Font font = AppAppearance::defaultSmallFont();
  const tk::Size room = PigmoraSelectionDisplayView::regularLayout().caption.size;
  // One short word: the small font as it is.
  EXPECT_EQ(PigmoraSelectionDisplayView::captionFontSize("Oil 1", font, room), font.pointSize());
  // Two words that do not share a line: wrapped, still at the small font.
  EXPECT_EQ(PigmoraSelectionDisplayView::captionFontSize("Coarse Linen", font, room), font.pointSize());
  // A word wider than the caption: smaller, but not below the floor.
  const double smaller = PigmoraSelectionDisplayView::captionFontSize("Complementary", font, room);
  EXPECT_LT(smaller, font.pointSize());
  EXPECT_GE(smaller, PigmoraSelectionDisplayView::kCaptionFloorSize);
  // Nothing fits: the floor, and the label ends the text in an ellipsis.
  EXPECT_EQ(PigmoraSelectionDisplayView::captionFontSize("Supercalifragilisticexpialidocious", font, room),
            PigmoraSelectionDisplayView::kCaptionFloorSize);
}

TEST_F(PigmoraSelectionViewTest, SelectingWithoutUpdateRunsTheClosureButLeavesTheView) {
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "O1", false);
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setSelection(item);
  int runs = 0;
  item->setSelectionBlock([&](PigmoraSelectionView&) { ++runs; });
  item->setSelected(true, false);
  EXPECT_EQ(runs, 1);
  EXPECT_DOUBLE_EQ(display->overlaySelectionView()->alpha(), 0.0);
  item->setSelected(true);
  EXPECT_DOUBLE_EQ(display->overlaySelectionView()->alpha(), 1.0);
}

TEST_F(PigmoraSelectionViewTest, AShownThumbnailStaysUntilItIsCleared) {
  sCountingImage first;
  sCountingImage second;
  second.image = SolidImage(Qt::blue);
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setSelection(PigmoraSelectionView::selectionViewWithImage(first.block(), "O1", false));
  display->setSelection(PigmoraSelectionView::selectionViewWithImage(second.block(), "O2", false));
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(display->contentViewImage(), first.image);
  display->clearContentViewImage();
  display->setSelection(PigmoraSelectionView::selectionViewWithImage(second.block(), "O3", false));
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(display->contentViewImage(), second.image);
}

TEST_F(PigmoraSelectionViewTest, AnItemShowsInOneDisplayViewAtATime) {
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "O1", false);
  auto first = PigmoraSelectionDisplayView::selectionDisplayView();
  auto second = PigmoraSelectionDisplayView::selectionDisplayView();
  first->setSelection(item);
  second->setSelection(item);
  EXPECT_EQ(item->displayView(), second.get());
  EXPECT_EQ(first->selection(), nullptr);
  // Rebinding to another item lets the first go; a display view that goes lets its item go.
  second->setSelection(PigmoraSelectionView::selectionViewWithImage({}, "O2", false));
  EXPECT_EQ(item->displayView(), nullptr);
  auto kept = second->selection();
  second.reset();
  EXPECT_EQ(kept->displayView(), nullptr);
  // Changes of an unbound item reach no view.
  kept->setSelected(true);
  kept->setIndicatorViewType(1);
}

TEST_F(PigmoraSelectionViewTest, ItemChangesReachItsDisplayView) {
  sCountingImage image;
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "O1", false);
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setSelection(item);
  EXPECT_EQ(display->contentViewImage(), nullptr);
  item->setImage(image.block());
  EXPECT_EQ(display->contentViewImage(), image.image);
  item->setIndicatorViewType(PigmoraSelectionView::kIndicatorNew);
  EXPECT_NE(display->indicatorView(), nullptr);
  item->setText("Renamed");
  EXPECT_EQ(display->label()->text(), "O1");
}

TEST_F(PigmoraSelectionViewTest, TheNewBadgeComesAndGoesAndOtherKindsLeaveIt) {
  auto item = PigmoraSelectionView::selectionViewWithImage({}, "O1", false);
  item->setIndicatorViewType(PigmoraSelectionView::kIndicatorNew);
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setSelection(item);
  tk::View* badge = display->indicatorView();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->superview(), display->view().get());
  const tk::Rect thumbnail = display->contentView()->frame();
  EXPECT_EQ(badge->frame(), tk::Rect(0, thumbnail.origin.y + thumbnail.size.height - 20, thumbnail.size.width, 20));
  ASSERT_EQ(badge->subviews().size(), 1u);
  auto* label = dynamic_cast<tk::Label*>(badge->subviews().front().get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "New");
  EXPECT_EQ(label->frame(), tk::Rect(4, -2, thumbnail.size.width, 20));

  display->setIndicatorViewType(2);
  EXPECT_EQ(display->indicatorView(), badge);
  // The badge goes with its last owner: keep it to see it leave the view.
  tk::ViewPtr kept;
  for (const tk::ViewPtr& subview : display->view()->subviews()) {
    if (subview.get() == badge) kept = subview;
  }
  ASSERT_NE(kept, nullptr);
  display->setIndicatorViewType(PigmoraSelectionView::kIndicatorNone);
  EXPECT_EQ(display->indicatorView(), nullptr);
  EXPECT_EQ(kept->superview(), nullptr);
}

TEST_F(PigmoraSelectionViewTest, AHeadingShowsATurnedTabAndAChoiceAfterItUnhidesTheParts) {
  sCountingImage choiceImage;
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setTintColor(tk::Color::red());
  display->setSelection(PigmoraSelectionView::selectionViewWithImage(choiceImage.block(), "O1", false));
  ASSERT_NE(display->overlaySelectionView()->image(), nullptr);

  display->setSelection(PigmoraSelectionView::selectionViewWithImage({}, "~Oil", false));
  EXPECT_TRUE(display->contentView()->isHidden());
  EXPECT_TRUE(display->overlaySelectionView()->isHidden());
  EXPECT_TRUE(display->label()->isHidden());
  EXPECT_EQ(display->contentViewImage(), nullptr);
  EXPECT_EQ(display->overlaySelectionView()->image(), nullptr);
  ASSERT_NE(display->separatorView(), nullptr);
  ASSERT_NE(display->separatorLabel(), nullptr);
  EXPECT_EQ(display->separatorView()->bounds().size, tk::Size(28, 102));
  EXPECT_EQ(display->separatorView()->center(), tk::Point(display->view()->bounds().size.width / 2,
                                                          display->view()->bounds().size.height / 2));
  EXPECT_DOUBLE_EQ(display->separatorView()->layer().cornerRadius(), 6.0);
  EXPECT_EQ(display->separatorLabel()->text(), "Oil");
  EXPECT_NEAR(display->separatorLabel()->transform().b, -1.0, 1e-9);  // a quarter turn anticlockwise

  sCountingImage nextImage;
  display->setSelection(PigmoraSelectionView::selectionViewWithImage(nextImage.block(), "O2", false));
  EXPECT_FALSE(display->contentView()->isHidden());
  EXPECT_FALSE(display->overlaySelectionView()->isHidden());
  EXPECT_FALSE(display->label()->isHidden());
  EXPECT_EQ(display->separatorView(), nullptr);
  EXPECT_EQ(display->contentViewImage(), nextImage.image);
  // The ring comes back with the next tint.
  EXPECT_EQ(display->overlaySelectionView()->image(), nullptr);
  display->setTintColor(tk::Color::red());
  EXPECT_NE(display->overlaySelectionView()->image(), nullptr);
}

TEST_F(PigmoraSelectionViewTest, TheRingPictureFollowsShapeSizeAndTint) {
  auto small = PigmoraSelectionView::selectionViewWithImage({}, "Realism", false);
  small->setUseSmallSelection(true);
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setSelection(small);
  EXPECT_EQ(display->overlaySelectionView()->image(),
            PigmoraSelectionArtwork::imageNamed(PigmoraSelectionArtwork::kSmallCircularRing));

  auto regular = PigmoraSelectionDisplayView::selectionDisplayView();
  regular->setSelection(PigmoraSelectionView::selectionViewWithImage({}, "O1", false));
  EXPECT_EQ(regular->overlaySelectionView()->image(),
            PigmoraSelectionArtwork::imageNamed(PigmoraSelectionArtwork::kCircularRing));
  regular->setCircular(false);
  regular->setTintColor(std::nullopt);
  EXPECT_EQ(regular->overlaySelectionView()->image(),
            PigmoraSelectionArtwork::imageNamed(PigmoraSelectionArtwork::kSquareRing));
  // A tint multiplies the white ring with the colour.
  regular->setCircular(true);
  regular->setTintColor(tk::Color::rgb(1, 0, 0));
  const tk::ImagePtr tinted = regular->overlaySelectionView()->image();
  ASSERT_NE(tinted, nullptr);
  const QImage pixels = tinted->pixels().convertToFormat(QImage::Format_ARGB32);
  // The ring's left edge, half way down.
  const QColor edge = pixels.pixelColor(2, pixels.height() / 2);
  EXPECT_GT(edge.alpha(), 200);
  EXPECT_GT(edge.red(), 200);
  EXPECT_LT(edge.green(), 40);
}

TEST_F(PigmoraSelectionViewTest, OverlayPicturesAreDrawnOnceAndUnknownNamesAreRefused) {
  const tk::ImagePtr mask = PigmoraSelectionArtwork::imageNamed(PigmoraSelectionArtwork::kCircularMask);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(PigmoraSelectionArtwork::imageNamed(PigmoraSelectionArtwork::kCircularMask), mask);
  const QImage pixels = mask->pixels();
  EXPECT_EQ(pixels.pixelColor(pixels.width() / 2, pixels.height() / 2).alpha(), 255);
  EXPECT_EQ(pixels.pixelColor(0, 0).alpha(), 0);  // outside the disc
  const QImage square = PigmoraSelectionArtwork::imageNamed(PigmoraSelectionArtwork::kSquareMask)->pixels();
  EXPECT_EQ(square.pixelColor(square.width() / 2, 1).alpha(), 255);
  QV::Foundation::CLogCapture log;
  EXPECT_EQ(PigmoraSelectionArtwork::imageNamed("nothing.png"), nullptr);
  EXPECT_EQ(log.Count("no overlay picture"), 1);
}

// --- Loading in the background ---

// A thumbnail closure that waits until it is released.
struct sGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  bool entered = false;
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  bool waitEntered() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return entered; });
  }
  PigmoraSelectionView::ImageBlock block(tk::ImagePtr image) {
    return [this, image] {
      std::unique_lock lock(mutex);
      entered = true;
      changed.notify_all();
      changed.wait_for(lock, 10s, [&] { return open; });
      return image;
    };
  }
};

TEST_F(PigmoraSelectionViewTest, ABackgroundThumbnailArrivesOnTheMainQueue) {
  const tk::ImagePtr image = SolidImage(Qt::red);
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setAsyncLoad(true);
  display->setSelection(PigmoraSelectionView::selectionViewWithImage([image] { return image; }, "O1", false));
  EXPECT_EQ(display->contentViewImage(), nullptr);
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return display->contentViewImage() != nullptr; }, 10s));
  EXPECT_EQ(display->contentViewImage(), image);
}

TEST_F(PigmoraSelectionViewTest, ABackgroundThumbnailOfAnItemNoLongerShownIsDropped) {
  sGate gate;
  const tk::ImagePtr late = SolidImage(Qt::red);
  const tk::ImagePtr current = SolidImage(Qt::blue);
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setAsyncLoad(true);
  display->setSelection(PigmoraSelectionView::selectionViewWithImage(gate.block(late), "O1", false));
  ASSERT_TRUE(gate.waitEntered());
  // Rebound before the first closure finished.
  display->setSelection(PigmoraSelectionView::selectionViewWithImage([current] { return current; }, "O1", false));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return display->contentViewImage() != nullptr; }, 10s));
  EXPECT_EQ(display->contentViewImage(), current);
  gate.release();
  // Once the late result has been handed back and let go, only this test holds the picture.
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return late.use_count() == 1; }, 10s));
  EXPECT_EQ(display->contentViewImage(), current);
}

}  // namespace

// --- Drawing ---

namespace {

class PigmoraSelectionDrawingTest : public tk::testing::ToolkitTest {};

TEST_F(PigmoraSelectionDrawingTest, ASelectedItemShowsItsDiscUndimmedUnderTheTintedRing) {
  auto window = tk::Window::make(tk::Rect(0, 0, 76, 110));
  window->setBackgroundColor(tk::Color::black());
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setTintColor(tk::Color::rgb(1, 0, 0));
  display->setSelection(PigmoraSelectionView::selectionViewWithImage([] { return SolidImage(Qt::green, 32); }, "O1", true));
  window->addSubview(display->view());
  const QImage image = window->renderToImage();
  const tk::Rect thumbnail = display->contentView()->frame();
  const double cx = thumbnail.origin.x + thumbnail.size.width / 2;
  const double cy = thumbnail.origin.y + thumbnail.size.height / 2;
  // The middle: the thumbnail's own green, not darkened.
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, cx, cy), QColor(0, 255, 0), 12));
  // The corner of the square lies outside the disc: the mask leaves the background.
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, thumbnail.origin.x + 1, thumbnail.origin.y + 1),
                                     QColor(0, 0, 0), 12));
  // The ring along the disc's left edge is red.
  const QColor ring = tk::testing::pixelAt(image, thumbnail.origin.x + 1, cy);
  EXPECT_GT(ring.red(), 150);
  EXPECT_LT(ring.green(), 80);
}

TEST_F(PigmoraSelectionDrawingTest, AHeadingDrawsItsTabAndNoThumbnail) {
  auto window = tk::Window::make(tk::Rect(0, 0, 76, 110));
  window->setBackgroundColor(tk::Color::black());
  auto display = PigmoraSelectionDisplayView::selectionDisplayView();
  display->setSelection(PigmoraSelectionView::selectionViewWithImage({}, "~Oil", false));
  window->addSubview(display->view());
  const QImage image = window->renderToImage();
  const QColor tab = tk::testing::pixelAt(image, 38, 20);
  const QColor beside = tk::testing::pixelAt(image, 8, 20);
  EXPECT_FALSE(tk::testing::colorNear(tab, beside, 8));
  EXPECT_TRUE(tk::testing::colorNear(beside, QColor(0, 0, 0), 8));
}

}  // namespace
