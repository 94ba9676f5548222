#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <utility>
#include <vector>

#include "app/controls/ButtonBarButtonItem.h"
#include "app/controls/ButtonView.h"
#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacCheckboxView.h"
#include "app/controls/SwitchView.h"
#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class ButtonsAndSwitchesTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 400, 200));
    m_window->setBackgroundColor(tk::Color::rgb(0.2, 0.2, 0.2));
    m_window->makeKeyAndVisible();
  }
  void TearDown() override {
    m_window.reset();
    ToolkitTest::TearDown();
  }
  void click(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }
  static tk::ImagePtr square(int side, QColor color) {
    QImage pixels(side, side, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color);
    return tk::Image::make(pixels);
  }

  tk::WindowPtr m_window;
};

// --- SwitchView ---

TEST_F(ButtonsAndSwitchesTest, ANewSwitchIsAnEmptyWhiteRing) {
  auto view = SwitchView::make(tk::Rect(10, 10, 40, 40));
  EXPECT_FALSE(view->isOn());
  EXPECT_EQ(view->layer().borderWidth(), 1.0);
  EXPECT_EQ(view->layer().cornerRadius(), 20.0);
  EXPECT_EQ(view->onView()->bounds(), tk::Rect(0, 0, 32, 32));
  EXPECT_EQ(view->onView()->center(), tk::Point(20, 20));
  EXPECT_EQ(view->onView()->layer().cornerRadius(), 16.0);
  EXPECT_DOUBLE_EQ(view->onView()->alpha(), 0.0);
  EXPECT_EQ(view->onView()->transform(), tk::AffineTransform::makeScale(0.01, 0.01));
  EXPECT_EQ(view->button()->frame(), view->bounds());
}

TEST_F(ButtonsAndSwitchesTest, ATouchFlipsTheSwitchAnimatedAndTellsTheBlockButCodeDoesNot) {
  auto view = SwitchView::make(tk::Rect(10, 10, 40, 40));
  m_window->addSubview(view);
  std::vector<bool> told;
  view->setChangedBlock([&](bool on) { told.push_back(on); });
  view->setOn(true);
  EXPECT_TRUE(view->isOn());
  EXPECT_TRUE(view->onView()->transform().isIdentity());
  view->setOn(false);
  EXPECT_TRUE(told.empty());

  click(tk::Point(30, 30));
  EXPECT_TRUE(view->isOn());
  EXPECT_EQ(told, (std::vector<bool>{true}));
  EXPECT_DOUBLE_EQ(view->onView()->alpha(), 1.0);  // the model value; the disc grows over 0.2 s
  advance(0.1);
  const QImage halfway = m_window->renderToImage();
  advance(0.15);
  const QImage grown = m_window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(grown, 30, 30), QColor(255, 255, 255), 8));
  EXPECT_TRUE(colorNear(pixelAt(grown, 30, 16), QColor(255, 255, 255), 8));  // 2 points inside the disc's edge
  EXPECT_TRUE(colorNear(pixelAt(grown, 30, 12.5), QColor(51, 51, 51), 8));  // between ring and disc
  EXPECT_FALSE(colorNear(pixelAt(halfway, 30, 16), QColor(255, 255, 255), 8));
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) grown.save(QString(folder) + "/SwitchView.png");

  click(tk::Point(30, 30));
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  advance(0.25);
  EXPECT_TRUE(colorNear(pixelAt(m_window->renderToImage(), 30, 30), QColor(51, 51, 51), 8));
}

// --- ButtonView ---

TEST_F(ButtonsAndSwitchesTest, AButtonViewIsADiscWithAnInsetPictureAndACaptionBelow) {
  auto view = ButtonView::make(tk::Rect(20, 20, 60, 60));
  EXPECT_FALSE(view->isShowing());
  EXPECT_EQ(view->button()->frame(), tk::Rect(0, 0, 60, 60));
  EXPECT_EQ(view->button()->layer().cornerRadius(), 30.0);
  EXPECT_EQ(view->imageView()->frame(), tk::Rect(10, 10, 40, 40));
  EXPECT_FALSE(view->imageView()->isUserInteractionEnabled());
  EXPECT_FALSE(view->label());
  view->setText("Detail");
  ASSERT_TRUE(view->label());
  EXPECT_EQ(view->label()->frame(), tk::Rect(0, 60, 60, 30));
  EXPECT_EQ(view->label()->text(), "Detail");
  const auto label = view->label();
  view->setText("More");
  EXPECT_EQ(view->label(), label);
  view->setTitle("A");
  EXPECT_EQ(view->button()->titleForState(tk::ControlState::Normal), "A");

  m_window->addSubview(view);
  view->setImage(square(8, QColor(255, 0, 0)));
  const QImage image = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/ButtonView.png");
  EXPECT_TRUE(colorNear(pixelAt(image, 50, 50), QColor(255, 0, 0), 8));  // the picture, aspect fit
  const QColor disc = AppAppearance::nonAdaptableBackgroundColor().toQt(view->traitCollection());
  EXPECT_TRUE(colorNear(pixelAt(image, 50, 25), disc, 8));
  EXPECT_TRUE(colorNear(pixelAt(image, 22, 22), QColor(51, 51, 51), 8));  // outside the disc's corner
}

TEST_F(ButtonsAndSwitchesTest, EveryChangeOfShowingIsToldAndTogglingTwiceReturns) {
  auto view = ButtonView::make(tk::Rect(20, 20, 60, 60));
  m_window->addSubview(view);
  std::vector<std::pair<bool, bool>> told;
  view->setBlock([&](bool showing, bool animated) { told.emplace_back(showing, animated); });
  view->setShowing(true);
  view->setShowing(true, false);
  EXPECT_EQ(told, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}}));
  told.clear();

  view->toggleShowing();
  view->toggleShowing(false);
  EXPECT_TRUE(view->isShowing());
  EXPECT_EQ(told, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));

  told.clear();
  std::vector<std::pair<bool, bool>> completed;
  view->toggleShowing(true, [&](bool showing, bool animated) { completed.emplace_back(showing, animated); });
  advance(0.2);
  EXPECT_TRUE(completed.empty());
  advance(0.15);
  EXPECT_EQ(completed, (std::vector<std::pair<bool, bool>>{{false, true}}));

  // A touch on the disc toggles, animated.
  click(tk::Point(50, 50));
  EXPECT_EQ(told, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
}

// --- MacCheckboxView ---

TEST_F(ButtonsAndSwitchesTest, ANewCheckboxIsCheckedAtTheLeftEdge) {
  auto view = MacCheckboxView::make(tk::Rect(100, 100, 120, 41));
  view->layoutIfNeeded();
  EXPECT_TRUE(view->isChecked());
  EXPECT_EQ(view->checkboxButton()->frame(), tk::Rect(4, 11, 19, 19));
  EXPECT_FALSE(view->checkboxButton()->isUserInteractionEnabled());
  ASSERT_TRUE(view->checkmarkImageView());
  EXPECT_EQ(view->checkmarkImageView()->superview(), view->checkboxButton().get());
  EXPECT_NEAR(view->checkmarkImageView()->frame().size.width, 11.02, 1e-9);
  EXPECT_EQ(view->checkmarkImageView()->center(), tk::Point(9.5, 9.5));
  EXPECT_EQ(view->checkboxButton()->layer().cornerRadius(), 4.0);
  EXPECT_EQ(view->checkboxButton()->layer().borderWidth(), 1.0);
}

TEST_F(ButtonsAndSwitchesTest, SettingTheSameStateOnlyRedrawsAndAChangeIsTold) {
  auto view = MacCheckboxView::make(tk::Rect(100, 100, 120, 41));
  std::vector<bool> told;
  view->setCheckChanged([&](bool checked) { told.push_back(checked); });
  view->setChecked(true);
  EXPECT_TRUE(told.empty());
  ASSERT_TRUE(view->checkmarkImageView());
  view->setChecked(false);
  EXPECT_EQ(told, (std::vector<bool>{false}));
  EXPECT_FALSE(view->checkmarkImageView());
  EXPECT_TRUE(view->checkboxButton()->subviews().size() == 0 ||
              view->checkboxButton()->subviews().back()->frame().size.width != MacCheckboxView::kCheckmarkSide);
  view->setChecked(true);
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
  // Exactly one check mark, whatever happened before.
  int marks = 0;
  for (const auto& subview : view->checkboxButton()->subviews())
    if (subview == view->checkmarkImageView()) ++marks;
  EXPECT_EQ(marks, 1);
}

TEST_F(ButtonsAndSwitchesTest, AClickWithinTenPointsOfTheBoxToggles) {
  struct Case {
    tk::Point point;  // window coordinates
    bool toggles;
  };
  // The box spans x 104...123 and y 111...130 in the window.
  const std::vector<Case> cases = {{{113, 120}, true},  {{131, 120}, true},  {{135, 120}, false},
                                   {{113, 138}, true},  {{113, 139.5}, true}, {{150, 120}, false},
                                   {{132.5, 139.5}, true}, {{113, 140.8}, false}};
  for (const Case& c : cases) {
    auto view = MacCheckboxView::make(tk::Rect(100, 100, 120, 41));
    m_window->addSubview(view);
    view->layoutIfNeeded();
    int told = 0;
    view->setCheckChanged([&](bool) { ++told; });
    click(c.point);
    EXPECT_EQ(view->isChecked(), !c.toggles) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(told, c.toggles ? 1 : 0);
    view->removeFromSuperview();
  }
  EXPECT_TRUE(MacCheckboxView::togglesAt(tk::Point(-8, 9)));
  EXPECT_FALSE(MacCheckboxView::togglesAt(tk::Point(-12, 9)));
}

TEST_F(ButtonsAndSwitchesTest, TheCheckboxFollowsTheInterfaceStyleWithoutTellingItsOwner) {
  auto view = MacCheckboxView::make(tk::Rect(100, 100, 120, 41));
  m_window->addSubview(view);
  view->setChecked(false);
  int told = 0;
  view->setCheckChanged([&](bool) { ++told; });
  const tk::Color light = view->checkboxButton()->layer().borderColor();
  view->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  const tk::Color dark = view->checkboxButton()->layer().borderColor();
  EXPECT_NE(light, dark);
  EXPECT_EQ(dark, tk::Color::black().withAlpha(0.4));
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(view->isChecked());
}

TEST_F(ButtonsAndSwitchesTest, TheCheckedBoxShowsItsWhiteMarkOnTheAccentColour) {
  auto view = MacCheckboxView::make(tk::Rect(100, 100, 120, 41));
  m_window->addSubview(view);
  const QImage image = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/MacCheckboxView.png");
  const QColor accent = MacAppAppearance::defaultSystemTintColor().toQt(view->traitCollection());
  EXPECT_TRUE(colorNear(pixelAt(image, 106.5, 127.5), accent, 40));
  // The tick's corner stands a little left of and below the box's centre.
  bool white = false;
  for (double x = 110; x < 118; x += 0.5)
    for (double y = 114; y < 128; y += 0.5) white = white || colorNear(pixelAt(image, x, y), QColor(255, 255, 255), 30);
  EXPECT_TRUE(white);
  view->setChecked(false);
  const QImage unchecked = m_window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(unchecked, 113.5, 120.5), QColor(255, 255, 254), 12));
}

// --- ButtonBarButtonItem ---

TEST_F(ButtonsAndSwitchesTest, ATitleWithAPictureGetsASpaceAndThePictureOnItsRight) {
  auto item = ButtonBarButtonItem::make("Detail", tk::Font::systemFont(13), square(16, QColor(0, 200, 0)), false);
  EXPECT_TRUE(item->hasImage());
  EXPECT_EQ(item->title(), "Detail");
  EXPECT_EQ(item->button()->titleForState(tk::ControlState::Normal), "Detail ");
  EXPECT_EQ(item->customView(), item->containerView());
  EXPECT_DOUBLE_EQ(item->button()->alpha(), 0.725);
  EXPECT_TRUE(item->button()->isRightToLeft());
  EXPECT_EQ(item->button()->imageEdgeInsets(), (tk::EdgeInsets{2, 2, 2, 2}));

  const tk::Rect button = item->button()->frame();
  const tk::Rect container = item->containerView()->frame();
  EXPECT_EQ(container, tk::Rect(0, 0, button.size.width + 6, 44));
  EXPECT_DOUBLE_EQ(button.size.width, item->button()->sizeThatFits(tk::Size()).width + 14);
  EXPECT_DOUBLE_EQ(item->button()->center().x, container.size.width / 2.0);
  EXPECT_DOUBLE_EQ(item->button()->center().y, 22.0 + 3.0);
  item->button()->layoutIfNeeded();
  EXPECT_GT(item->button()->imageView()->frame().origin.x, item->button()->titleLabel()->frame().origin.x);

  // Without a picture the title is plain; a null picture changes nothing.
  auto plain = ButtonBarButtonItem::make("Detail", tk::Font::systemFont(13), nullptr, true);
  EXPECT_FALSE(plain->hasImage());
  EXPECT_EQ(plain->button()->titleForState(tk::ControlState::Normal), "Detail");
  EXPECT_EQ(plain->button()->layer().borderWidth(), 1.0);
  EXPECT_EQ(plain->button()->layer().cornerRadius(), 8.0);
  plain->setBorder(false);
  EXPECT_EQ(plain->button()->layer().borderWidth(), 1.0);
  const double before = plain->containerView()->frame().size.width;
  plain->setTitle("A much longer title");
  EXPECT_EQ(plain->buttonTitle(), "A much longer title");
  EXPECT_GT(plain->containerView()->frame().size.width, before);
}

TEST_F(ButtonsAndSwitchesTest, TheBarButtonActsOnlyOnceTargetAndActionAreBothSet) {
  auto item = ButtonBarButtonItem::make("Share", tk::Font::systemFont(13));
  m_window->addSubview(item->containerView());
  const tk::Point middle = item->button()->center();
  int calls = 0;
  tk::BarButtonItem* sender = nullptr;
  int owner = 0;

  item->setTarget(&owner);
  click(middle);
  EXPECT_EQ(calls, 0);
  item->setAction([&](tk::BarButtonItem& i) {
    ++calls;
    sender = &i;
  });
  click(middle);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sender, item.get());
  EXPECT_EQ(item->target(), &owner);
  click(middle);
  EXPECT_EQ(calls, 2);  // wired once, however often both are set

  auto reverse = ButtonBarButtonItem::make("Other", tk::Font::systemFont(13));
  int reverseCalls = 0;
  reverse->setAction([&](tk::BarButtonItem&) { ++reverseCalls; });
  reverse->buttonActionRaised();
  EXPECT_EQ(reverseCalls, 0);
  reverse->setTarget(&owner);
  reverse->buttonActionRaised();
  EXPECT_EQ(reverseCalls, 1);

  item->setEnabled(false);
  EXPECT_FALSE(item->isEnabled());
  EXPECT_FALSE(item->button()->isEnabled());
  click(middle);
  EXPECT_EQ(calls, 2);
}

TEST_F(ButtonsAndSwitchesTest, ABarButtonKeptAfterItsItemWentDoesNothing) {
  auto item = ButtonBarButtonItem::make("Share", tk::Font::systemFont(13));
  int owner = 0;
  int calls = 0;
  item->setTarget(&owner);
  item->setAction([&](tk::BarButtonItem&) { ++calls; });
  const tk::ViewPtr container = item->containerView();
  m_window->addSubview(container);
  const tk::Point middle = item->button()->center();
  item.reset();
  click(middle);
  EXPECT_EQ(calls, 0);
}

TEST_F(ButtonsAndSwitchesTest, AMenuOpensFromTheBarButton) {
  auto item = ButtonBarButtonItem::make("Size", tk::Font::systemFont(13));
  auto menu = tk::Menu::make("Size", {tk::Action::make("Small")});
  item->setMenu(menu);
  EXPECT_EQ(item->menu(), menu);
  EXPECT_EQ(item->button()->menu(), menu);
  EXPECT_TRUE(item->button()->showsMenuAsPrimaryAction());
}

TEST_F(ButtonsAndSwitchesTest, DrawsTheBarButtonWithItsBorder) {
  auto item = ButtonBarButtonItem::make("Detail", tk::Font::systemFont(13), square(16, QColor(0, 200, 0)), true);
  m_window->addSubview(item->containerView());
  const QImage image = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/ButtonBarButtonItem.png");
  const tk::Rect picture = item->button()->convertRect(item->button()->imageView()->frame(), nullptr);
  // The picture, at the button's alpha over the ground.
  const QColor expected(static_cast<int>(51 * 0.275 + 0 * 0.725), static_cast<int>(51 * 0.275 + 200 * 0.725),
                        static_cast<int>(51 * 0.275));
  EXPECT_TRUE(colorNear(pixelAt(image, picture.midX(), picture.midY()), expected, 10));
  EXPECT_TRUE(colorNear(pixelAt(image, 2, 40), QColor(51, 51, 51), 3));
}

}  // namespace
