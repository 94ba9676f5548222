#include <gtest/gtest.h>

#include <string>

#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacLoadPhotoViewController.h"
#include "app/controls/tests/ControlPictures.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/TraitCollection.h"
#include "platform/toolkit/views/Window.h"

namespace load_photo_testing {
namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class MacLoadPhotoViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    tk::Image::addResourceDirectory(std::string(DABWORK_TEST_RESOURCE_DIR) + "/icons");
    m_window = tk::Window::make(tk::Rect(0, 0, 600, 400));
    m_controller = MacLoadPhotoViewController::make();
    m_controller->setImportHandler([this] { ++m_imports; });
    m_window->setRootViewController(m_controller);
    m_window->makeKeyAndVisible();
    m_window->layoutIfNeeded();
  }
  void TearDown() override {
    m_controller.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  void click(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }
  static tk::Point middleOf(const tk::View& view) {
    return view.convertPoint(tk::Point(view.bounds().width() / 2.0, view.bounds().height() / 2.0), nullptr);
  }

  tk::WindowPtr m_window;
  MacLoadPhotoViewControllerPtr m_controller;
  int m_imports = 0;
};

TEST_F(MacLoadPhotoViewControllerTest, ThePanelStandsInTheMiddleWithTheArrowOnItsRoundButtonAboveTheLabel) {
  const tk::View& panel = *m_controller->importMediaBackgroundView();
  EXPECT_EQ(panel.frame(), tk::Rect((600 - MacLoadPhotoViewController::kPanelWidth) / 2.0,
                                    (400 - MacLoadPhotoViewController::kPanelHeight) / 2.0,
                                    MacLoadPhotoViewController::kPanelWidth, MacLoadPhotoViewController::kPanelHeight));
  EXPECT_EQ(m_controller->importMediaLabel()->text(), "Import Media");

  const tk::Rect button = m_controller->importMediaButtonBackground()->frame();
  const tk::Rect arrow = m_controller->importMediaButtonArrow()->frame();
  EXPECT_EQ(button.size, tk::Size(64.0, 64.0));
  EXPECT_DOUBLE_EQ(button.midX(), panel.bounds().width() / 2.0);
  EXPECT_DOUBLE_EQ(arrow.midX(), button.midX());
  EXPECT_DOUBLE_EQ(arrow.midY(), button.midY());
  ASSERT_NE(m_controller->importMediaButtonArrow()->image(), nullptr) << "the generated arrow";
  EXPECT_LE(button.maxY(), m_controller->importMediaLabel()->frame().minY());

  // The panel follows the window's middle when the window grows.
  m_window->setFrame(tk::Rect(0, 0, 1000, 700));
  m_window->layoutIfNeeded();
  EXPECT_EQ(middleOf(panel), tk::Point(500.0, 350.0));
}

TEST_F(MacLoadPhotoViewControllerTest, AClickInsideThePanelImportsAndAClickBesideItDoesNot) {
  click(tk::Point(20, 20));
  EXPECT_EQ(m_imports, 0) << "the empty area around the panel";
  click(middleOf(*m_controller->importMediaButtonArrow()));
  EXPECT_EQ(m_imports, 1);
  const tk::View& panel = *m_controller->importMediaBackgroundView();
  click(panel.convertPoint(tk::Point(6, panel.bounds().height() - 6), nullptr));
  EXPECT_EQ(m_imports, 2) << "a corner of the panel counts";

  m_controller->view()->setHidden(true);
  EXPECT_FALSE(m_controller->contentViewTapped(middleOf(panel)));
  EXPECT_EQ(m_imports, 2) << "a hidden prompt takes no clicks";
}

TEST_F(MacLoadPhotoViewControllerTest, TheButtonIsTintedWithALightArrowAndThePanelStandsOffTheAreaInBothLooks) {
  for (tk::UserInterfaceStyle style : {tk::UserInterfaceStyle::Light, tk::UserInterfaceStyle::Dark}) {
    m_window->setOverrideUserInterfaceStyle(style);
    const QImage picture = m_window->renderToImage();
    controls_testing::keepPicture(picture, style == tk::UserInterfaceStyle::Light ? "LoadPhotoLight" : "LoadPhotoDark");
    const tk::Rect button = m_controller->importMediaButtonBackground()->convertRect(
        m_controller->importMediaButtonBackground()->bounds(), nullptr);
    tk::TraitCollection traits;
    traits.userInterfaceStyle = style;
    const QColor tint = MacAppAppearance::defaultSystemTintColor().toQt(traits);
    EXPECT_TRUE(colorNear(pixelAt(picture, button.minX() + 10, button.midY()), tint, 10)) << "the round button";
    EXPECT_TRUE(colorNear(pixelAt(picture, button.midX(), button.minY() + 26), QColor(Qt::white), 24))
        << "the arrow's shaft";
    const tk::Rect panel = m_controller->importMediaBackgroundView()->convertRect(
        m_controller->importMediaBackgroundView()->bounds(), nullptr);
    EXPECT_NE(pixelAt(picture, panel.minX() + 20, panel.maxY() - 8), pixelAt(picture, 20, 20))
        << "the panel is not the area's colour";
  }
}

}  // namespace
}  // namespace load_photo_testing
