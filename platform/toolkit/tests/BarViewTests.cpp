#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>

#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/controls/Toolbar.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class BarViewTest : public tk::testing::ToolkitTest {};

// Both kinds of bar, made in a window of their own width.
struct BarKind {
  const char* name;
  std::function<std::shared_ptr<BarView>(const Rect&)> make;
  bool shadowOnTop;
};

const BarKind kBars[] = {
    {"navigation bar", [](const Rect& frame) { return NavigationBar::make(frame); }, false},
    {"toolbar", [](const Rect& frame) { return Toolbar::make(frame); }, true},
};

TEST_F(BarViewTest, TheLookComesFromTheStandardAppearanceElseTheBarTint) {
  for (const BarKind& kind : kBars) {
    SCOPED_TRACE(kind.name);
    auto bar = kind.make(Rect(0, 0, 200, BarView::kHeight));
    // Unset: the default translucent background.
    EXPECT_EQ(bar->effectiveAppearance().backgroundColor(), BarAppearance().backgroundColor());
    // A tint shows at 0.85 of its alpha while the bar is translucent, opaque otherwise.
    bar->setBarTintColor(Color::red());
    EXPECT_EQ(bar->effectiveAppearance().backgroundColor(), Color::red().withAlpha(0.85));
    bar->setTranslucent(false);
    EXPECT_EQ(bar->effectiveAppearance().backgroundColor(), Color::red());
    // A standard appearance wins over both.
    BarAppearance standard;
    standard.configureWithTransparentBackground();
    bar->setStandardAppearance(standard);
    EXPECT_FALSE(bar->effectiveAppearance().backgroundColor().has_value());
    EXPECT_EQ(bar->sizeThatFits(Size(300, 10)), Size(300, BarView::kHeight));
  }
}

TEST_F(BarViewTest, TheShadowLineRunsAlongTheEdgeThatFacesTheContent) {
  for (const BarKind& kind : kBars) {
    SCOPED_TRACE(kind.name);
    auto window = Window::make(Rect(0, 0, 200, BarView::kHeight));
    window->makeKeyAndVisible();
    auto bar = kind.make(Rect(0, 0, 200, BarView::kHeight));
    bar->setTranslucent(false);
    bar->setBarTintColor(Color::red());
    window->addSubview(bar);
    const QImage image = window->renderToImage();
    const QColor shadow = pixelAt(image, 100, kind.shadowOnTop ? 0.5 : BarView::kHeight - 0.5);
    const QColor otherEdge = pixelAt(image, 100, kind.shadowOnTop ? BarView::kHeight - 0.5 : 0.5);
    // Black at 0.3 over the opaque red tint.
    EXPECT_TRUE(colorNear(shadow, QColor(179, 0, 0)));
    EXPECT_TRUE(colorNear(otherEdge, QColor(255, 0, 0)));
    EXPECT_TRUE(colorNear(pixelAt(image, 100, BarView::kHeight / 2), QColor(255, 0, 0)));
  }
}

TEST_F(BarViewTest, ANewTintMakesTheToolbarsButtonsAgain) {
  auto toolbar = Toolbar::make(Rect(0, 0, 300, Toolbar::kHeight));
  auto item = BarButtonItem::withTitle("Undo", BarButtonItemStyle::Plain);
  toolbar->setItems({item});
  toolbar->layoutIfNeeded();
  auto* before = dynamic_cast<Button*>(item->view());
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->effectiveTintColor(), Color::systemBlue());
  toolbar->setTintColor(Color::green());
  toolbar->layoutIfNeeded();
  auto* after = dynamic_cast<Button*>(item->view());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->effectiveTintColor(), Color::green());
  EXPECT_EQ(toolbar->tintColor(), Color::green());
}

TEST_F(BarViewTest, ANewTintMakesTheNavigationBarsBackButtonAgain) {
  auto bar = NavigationBar::make(Rect(0, 0, 300, NavigationBar::kHeight));
  bar->pushItem(NavigationItem::make("First"));
  bar->pushItem(NavigationItem::make("Second"));
  bar->layoutIfNeeded();
  ASSERT_NE(bar->backButton(), nullptr);
  EXPECT_EQ(bar->backButton()->titleColorForState(ControlState::Normal), Color::systemBlue());
  bar->setTintColor(Color::green());
  bar->layoutIfNeeded();
  ASSERT_NE(bar->backButton(), nullptr);
  EXPECT_EQ(bar->backButton()->titleColorForState(ControlState::Normal), Color::green());
}

}  // namespace
}  // namespace tk
