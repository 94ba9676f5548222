#include <gtest/gtest.h>

#include <QPainter>

#include <string>
#include <vector>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

ImagePtr solidImage(const QColor& color, int width, int height) {
  QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(color);
  return Image::make(pixels);
}

class ButtonTest : public tk::testing::ToolkitTest {};

TEST_F(ButtonTest, ValuesFallBackToTheNormalState) {
  auto button = Button::make();
  const unsigned H = ControlState::Highlighted, D = ControlState::Disabled, S = ControlState::Selected;
  button->setTitle("Save", ControlState::Normal);
  button->setTitle("Saving", H);
  button->setTitleColor(Color::red(), ControlState::Normal);
  auto normal = solidImage(Qt::red, 4, 4), selected = solidImage(Qt::blue, 4, 4);
  button->setImage(normal, ControlState::Normal);
  button->setImage(selected, S);
  struct Case {
    unsigned state;
    std::string title;
    ImagePtr image;
  };
  const std::vector<Case> cases = {
      {ControlState::Normal, "Save", normal}, {H, "Saving", normal}, {D, "Save", normal},
      {S, "Save", selected},                  {S | H, "Save", normal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(button->titleForState(c.state), c.title) << c.state;
    EXPECT_EQ(button->imageForState(c.state), c.image) << c.state;
    EXPECT_EQ(button->titleColorForState(c.state), Color::red()) << c.state;
  }
  // The subviews follow the state.
  button->setHighlighted(true);
  EXPECT_EQ(button->titleLabel()->text(), "Saving");
  button->setHighlighted(false);
  EXPECT_EQ(button->titleLabel()->text(), "Save");
  EXPECT_EQ(button->titleLabel()->textColor(), Color::red());
  // Removing the normal value leaves nothing to fall back to.
  button->setTitle(std::nullopt, ControlState::Normal);
  EXPECT_FALSE(button->titleForState(D).has_value());
  EXPECT_TRUE(button->titleLabel()->isHidden());
  // A styled title wins over the plain one.
  AttributedString styled("Styled");
  button->setAttributedTitle(styled, ControlState::Normal);
  EXPECT_EQ(button->titleLabel()->text(), "Styled");
}

TEST_F(ButtonTest, TitleColoursByTypeWhenNoneIsSet) {
  auto custom = Button::make(ButtonType::Custom);
  auto system = Button::make(ButtonType::System);
  EXPECT_EQ(custom->titleColorForState(ControlState::Normal), Color::whiteColor());
  EXPECT_EQ(system->titleColorForState(ControlState::Normal), Control::defaultTintColor());
  system->setTintColor(Color::green());
  EXPECT_EQ(system->currentTitleColor(), Color::green());
  EXPECT_NE(system->titleColorForState(ControlState::Disabled), Color::green());
}

class ButtonLayoutTest : public ButtonTest {
protected:
  void SetUp() override {
    ButtonTest::SetUp();
    button = Button::make(ButtonType::Custom, Rect(0, 0, 200, 50));
    button->setTitle("Export", ControlState::Normal);
    button->setImage(solidImage(Qt::black, 20, 20), ControlState::Normal);
    titleWidth = button->titleLabel()->sizeThatFits(Size()).width;
    titleHeight = button->titleLabel()->sizeThatFits(Size()).height;
  }
  Rect imageFrame() {
    button->layoutIfNeeded();
    return button->imageView()->frame();
  }
  Rect titleFrame() {
    button->layoutIfNeeded();
    return button->titleLabel()->frame();
  }
  ButtonPtr button;
  double titleWidth = 0, titleHeight = 0;
};

TEST_F(ButtonLayoutTest, ImageAndTitleSitSideBySideAsAPair) {
  const double left = (200 - 20 - titleWidth) / 2;
  EXPECT_DOUBLE_EQ(imageFrame().minX(), left);
  EXPECT_DOUBLE_EQ(imageFrame().minY(), 15);
  EXPECT_DOUBLE_EQ(titleFrame().minX(), left + 20);
  EXPECT_DOUBLE_EQ(titleFrame().midY(), 25);

  // Forced right to left: the image goes right of the title.
  button->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
  EXPECT_DOUBLE_EQ(titleFrame().minX(), left);
  EXPECT_DOUBLE_EQ(imageFrame().minX(), left + titleWidth);
  button->setSemanticContentAttribute(SemanticContentAttribute::Unspecified);

  // Content insets and alignments.
  button->setContentEdgeInsets(EdgeInsets(5, 10, 5, 10));
  button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
  button->setContentVerticalAlignment(ContentVerticalAlignment::Top);
  EXPECT_EQ(imageFrame().origin, Point(10, 5));
  EXPECT_EQ(titleFrame().origin, Point(30, 5));
  button->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
  EXPECT_DOUBLE_EQ(titleFrame().maxX(), 190);
}

TEST_F(ButtonLayoutTest, EdgeInsetsMoveOnePartOnly) {
  const Rect image = imageFrame(), title = titleFrame();
  // The common way to put the image after the title: move it right by the title's width.
  button->setImageEdgeInsets(EdgeInsets(0, titleWidth, 0, -titleWidth));
  EXPECT_DOUBLE_EQ(imageFrame().minX(), image.minX() + titleWidth);
  EXPECT_EQ(titleFrame(), title);
  button->setImageEdgeInsets(EdgeInsets());
  button->setTitleEdgeInsets(EdgeInsets(0, 8, 0, 0));
  EXPECT_DOUBLE_EQ(titleFrame().minX(), title.minX() + 4);  // half: the pair is centred in a narrower area
  EXPECT_EQ(imageFrame(), image);
}

TEST_F(ButtonLayoutTest, SizeThatFitsIsThePairWithContentInsets) {
  button->setContentEdgeInsets(EdgeInsets(4, 6, 4, 6));
  button->setTitleEdgeInsets(EdgeInsets(0, 100, 0, 0));  // does not count
  const Size size = button->sizeThatFits(Size());
  EXPECT_DOUBLE_EQ(size.width, std::ceil(20 + titleWidth + 12));
  EXPECT_DOUBLE_EQ(size.height, std::ceil(std::max(20.0, titleHeight) + 8));
  button->setBackgroundImage(solidImage(Qt::gray, 300, 80), ControlState::Normal);
  EXPECT_EQ(button->sizeThatFits(Size()), Size(300, 80));
  button->sizeToFit();
  EXPECT_EQ(button->bounds().size, Size(300, 80));
}

TEST_F(ButtonTest, ImagesDarkenWhenHighlightedAndFadeWhenDisabled) {
  auto button = Button::make(ButtonType::Custom, Rect(0, 0, 40, 40));
  auto image = solidImage(QColor(200, 200, 200), 10, 10);
  button->setImage(image, ControlState::Normal);
  auto shown = [&] { return QColor::fromRgba(button->imageView()->image()->pixels().pixel(5, 5)); };
  EXPECT_EQ(button->imageView()->image(), image);
  button->setHighlighted(true);
  EXPECT_LT(shown().red(), 160);
  EXPECT_EQ(shown().alpha(), 255);
  button->setAdjustsImageWhenHighlighted(false);
  EXPECT_EQ(button->imageView()->image(), image);
  button->setHighlighted(false);
  button->setEnabled(false);
  EXPECT_LT(shown().alpha(), 128);
  // An image of the state's own is shown as it is.
  auto disabled = solidImage(Qt::gray, 10, 10);
  button->setImage(disabled, ControlState::Disabled);
  EXPECT_EQ(button->imageView()->image(), disabled);

  // A system button dims its content instead.
  auto system = Button::make(ButtonType::System);
  system->setImage(image, ControlState::Normal);
  system->setHighlighted(true);
  EXPECT_EQ(system->imageView()->image(), image);
  EXPECT_LT(system->imageView()->alpha(), 0.5);
}

TEST_F(ButtonTest, ATapSendsThePrimaryAction) {
  auto window = Window::make(Rect(0, 0, 100, 100));
  window->makeKeyAndVisible();
  auto button = Button::make(ButtonType::Custom, Rect(10, 10, 50, 30));
  window->addSubview(button);
  unsigned seen = 0;
  button->addAction(ControlEvents::TouchUpInside | ControlEvents::PrimaryActionTriggered,
                    [&](Control&, const Event*) { ++seen; });
  window->sendTouch(TouchPhase::Began, Point(20, 20));
  EXPECT_TRUE(button->isHighlighted());
  window->sendTouch(TouchPhase::Ended, Point(20, 20));
  EXPECT_EQ(seen, 1u);  // both events, one call
  // The menu is kept for later.
  EXPECT_EQ(button->menu(), nullptr);
  button->setShowsMenuAsPrimaryAction(true);
  EXPECT_TRUE(button->showsMenuAsPrimaryAction());
}

TEST_F(ButtonTest, DrawsResizableBackgroundsAndTintedTemplates) {
  auto window = Window::make(Rect(0, 0, 120, 60));
  window->setBackgroundColor(Color::whiteColor());
  // A 9 x 9 background: red caps of 3 points round a blue middle.
  QImage pixels(9, 9, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::red);
  {
    QPainter p(&pixels);
    p.fillRect(3, 3, 3, 3, Qt::blue);
  }
  auto background = Image::make(pixels)->resizable(EdgeInsets(3, 3, 3, 3), Image::ResizingMode::Stretch);
  auto button = Button::make(ButtonType::Custom, Rect(0, 0, 120, 60));
  button->setBackgroundImage(background, ControlState::Normal);
  QImage shape(10, 10, QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::black);
  button->setImage(Image::make(shape)->withRenderingMode(Image::RenderingMode::AlwaysTemplate), ControlState::Normal);
  button->setTintColor(Color::green());
  window->addSubview(button);
  const QImage image = window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(image, 1, 1), QColor(255, 0, 0)));       // a cap
  EXPECT_TRUE(colorNear(pixelAt(image, 20, 30), QColor(0, 0, 255)));     // the stretched middle
  EXPECT_TRUE(colorNear(pixelAt(image, 60, 30), QColor(0, 255, 0)));     // the template image in the tint
}

}  // namespace
}  // namespace tk
