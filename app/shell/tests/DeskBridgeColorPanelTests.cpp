// The desktop bridge's colour panel over the colour picker presenter: opening once and replacing only the
// block while it shows, closing only a showing panel, the colour given to the panel, short and broken
// arrays ignored, and the user's colours reported as four sRGB numbers (also through the real dialog).

#include <gtest/gtest.h>

#include <QColor>
#include <QColorDialog>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "app/shell/DeskBridge.h"
#include "foundation/CLog.h"
#include "platform/toolkit/presentation/QtColorPickerPresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingColorPickerPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using Array = DeskBridge::ColorArray;

void expectArrayNear(const Array& actual, const Array& expected, float tolerance = 1e-4f) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t index = 0; index < actual.size(); ++index)
    EXPECT_NEAR(actual[index], expected[index], tolerance) << "component " << index;
}

class DeskBridgeColorPanelTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    DeskBridge::resetColorPanelForTesting();
    m_presenter = tk::testing::RecordingColorPickerPresenter::install(&m_previous);
  }
  void TearDown() override {
    DeskBridge::resetColorPanelForTesting();
    tk::MainQueue::drain();
    tk::ColorPickerPresenter::setShared(m_previous);
    ToolkitTest::TearDown();
  }

  // A block that writes down what it hears.
  DeskBridge::ColorChangedBlock recorder(std::vector<Array>& heard) {
    return [&heard](const Array& color) { heard.push_back(color); };
  }

  std::shared_ptr<tk::ColorPickerPresenter> m_previous;
  std::shared_ptr<tk::testing::RecordingColorPickerPresenter> m_presenter;
};

TEST_F(DeskBridgeColorPanelTest, ShowingOpensAContinuousPanelOnTheColourGiven) {
  DeskBridge::setColorPanelColor({1.0f, 0.0f, 0.0f, 1.0f});
  // Giving the colour neither opens the panel nor asks anything of it.
  EXPECT_TRUE(m_presenter->requests().empty());
  std::vector<Array> heard;
  DeskBridge::showColorPanel(recorder(heard));
  ASSERT_EQ(m_presenter->requests().size(), 1u);
  const tk::ColorPickerPresenter::Request& request = m_presenter->requests().front();
  EXPECT_EQ(request.color, tk::Color::rgb(1, 0, 0, 1));
  EXPECT_TRUE(request.continuous);
  EXPECT_FALSE(request.showsAlpha);
  EXPECT_TRUE(DeskBridge::colorPanelIsVisible());

  ASSERT_TRUE(m_presenter->change(tk::Color::rgb(0.25, 0.5, 0.75)));
  tk::MainQueue::drain();
  ASSERT_EQ(heard.size(), 1u);
  expectArrayNear(heard[0], {0.25f, 0.5f, 0.75f, 1.0f});
}

TEST_F(DeskBridgeColorPanelTest, ShowingWhileVisibleOnlyReplacesTheBlock) {
  std::vector<Array> first, second;
  DeskBridge::showColorPanel(recorder(first));
  DeskBridge::showColorPanel(recorder(second));
  EXPECT_EQ(m_presenter->requests().size(), 1u);
  m_presenter->change(tk::Color::green());
  tk::MainQueue::drain();
  EXPECT_TRUE(first.empty());
  ASSERT_EQ(second.size(), 1u);
  expectArrayNear(second[0], {0.0f, 1.0f, 0.0f, 1.0f});
}

TEST_F(DeskBridgeColorPanelTest, HidingClosesOnlyAShowingPanelAndKeepsTheBlock) {
  DeskBridge::hideColorPanel();  // nothing shows: nothing happens
  EXPECT_TRUE(m_presenter->requests().empty());
  std::vector<Array> heard;
  DeskBridge::showColorPanel(recorder(heard));
  DeskBridge::hideColorPanel();
  EXPECT_FALSE(m_presenter->isShowingPicker());
  EXPECT_FALSE(DeskBridge::colorPanelIsVisible());
  // The block outlives the hiding, and the next opening asks for the panel again.
  DeskBridge::colorUpdate(tk::Color::blue());
  ASSERT_EQ(heard.size(), 1u);
  DeskBridge::showColorPanel(recorder(heard));
  EXPECT_EQ(m_presenter->requests().size(), 2u);
  EXPECT_EQ(m_presenter->requests().back().color, tk::Color::blue());
}

TEST_F(DeskBridgeColorPanelTest, HidingTheWindowClosesTheShowingPanel) {
  DeskBridge::showColorPanel({});
  ASSERT_TRUE(DeskBridge::colorPanelIsVisible());
  DeskBridge::hideWindow();
  EXPECT_FALSE(m_presenter->isShowingPicker());
}

TEST_F(DeskBridgeColorPanelTest, AColourGivenWhileShowingGoesToThePanelWithoutAReport) {
  std::vector<Array> heard;
  DeskBridge::showColorPanel(recorder(heard));
  DeskBridge::setColorPanelColor({0.0f, 0.0f, 1.0f, 1.0f, 0.5f});  // numbers beyond the fourth are ignored
  ASSERT_EQ(m_presenter->requests().size(), 2u);
  EXPECT_EQ(m_presenter->requests().back().color, tk::Color::rgb(0, 0, 1, 1));
  tk::MainQueue::drain();
  EXPECT_TRUE(heard.empty());
  // The older opening's closures went quiet; the new one reports.
  m_presenter->change(tk::Color::red());
  tk::MainQueue::drain();
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(DeskBridgeColorPanelTest, ShortOrBrokenArraysAreIgnoredAndComponentsClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Array given;
    tk::Color expected;  // the colour the next opening asks for
  };
  const std::vector<Case> cases{
      {{}, tk::Color::whiteColor()},
      {{1.0f, 0.0f, 0.0f}, tk::Color::whiteColor()},
      {{nan, 0.0f, 0.0f, 1.0f}, tk::Color::whiteColor()},
      {{0.0f, inf, 0.0f, 1.0f}, tk::Color::whiteColor()},
      {{-0.5f, 2.0f, 0.5f, 1.5f}, tk::Color::rgb(0.0, 1.0, 0.5, 1.0)},
  };
  for (const Case& c : cases) {
    DeskBridge::resetColorPanelForTesting();
    QV::Foundation::CLogCapture log;
    DeskBridge::setColorPanelColor(c.given);
    DeskBridge::showColorPanel({});
    ASSERT_FALSE(m_presenter->requests().empty());
    EXPECT_EQ(m_presenter->requests().back().color, c.expected) << c.given.size();
  }
}

TEST_F(DeskBridgeColorPanelTest, ReportsAreSRGBComponentsWhateverTheColoursModel) {
  struct Case {
    tk::Color color;
    Array expected;
  };
  const std::vector<Case> cases{
      {tk::Color::white(0.5), {0.5f, 0.5f, 0.5f, 1.0f}},             // a grey: its level three times
      {tk::Color::hsb(0.0, 1.0, 1.0), {1.0f, 0.0f, 0.0f, 1.0f}},     // hue, saturation, brightness
      {tk::Color::hsb(1.0 / 3.0, 1.0, 0.5), {0.0f, 0.5f, 0.0f, 1.0f}},
      {tk::Color::rgb(1.2, -0.1, 0.5, 0.8), {1.0f, 0.0f, 0.5f, 0.8f}},  // extended: clamped
      {tk::Color::clear(), {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) expectArrayNear(DeskBridge::colorArray(c.color), c.expected);

  // Without a block the report is dropped; with one it hears the same numbers.
  DeskBridge::colorUpdate(tk::Color::white(0.5));
  std::vector<Array> heard;
  DeskBridge::showColorPanel(recorder(heard));
  m_presenter->change(tk::Color::white(0.25));
  tk::MainQueue::drain();
  ASSERT_EQ(heard.size(), 1u);
  expectArrayNear(heard[0], {0.25f, 0.25f, 0.25f, 1.0f});
}

TEST_F(DeskBridgeColorPanelTest, ClosingThePanelWithANewColourReportsItOnce) {
  std::vector<Array> heard;
  DeskBridge::showColorPanel(recorder(heard));
  m_presenter->change(tk::Color::red());
  tk::MainQueue::drain();
  // The user closes with the colour already reported: nothing more.
  m_presenter->finish(tk::Color::red());
  tk::MainQueue::drain();
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_FALSE(DeskBridge::colorPanelIsVisible());
  // Another opening closed with a colour not yet reported, then one cancelled.
  DeskBridge::showColorPanel(recorder(heard));
  m_presenter->finish(tk::Color::blue());
  tk::MainQueue::drain();
  ASSERT_EQ(heard.size(), 2u);
  expectArrayNear(heard[1], {0.0f, 0.0f, 1.0f, 1.0f});
  DeskBridge::showColorPanel(recorder(heard));
  m_presenter->finish(std::nullopt);
  tk::MainQueue::drain();
  EXPECT_EQ(heard.size(), 2u);
}

// The real dialog behind the presenter: a colour the user sets in it, in another of Qt's colour models,
// reaches the block as sRGB numbers.
TEST_F(DeskBridgeColorPanelTest, TheQtDialogsColoursReachTheBlockAsSRGB) {
  auto qtPresenter = std::make_shared<tk::QtColorPickerPresenter>();
  tk::ColorPickerPresenter::setShared(qtPresenter);
  DeskBridge::setColorPanelColor({1.0f, 0.0f, 0.0f, 1.0f});
  std::vector<Array> heard;
  DeskBridge::showColorPanel(recorder(heard));
  QColorDialog* dialog = qtPresenter->panel();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0));
  tk::MainQueue::drain();
  EXPECT_TRUE(heard.empty());  // its own colour is no change

  dialog->setCurrentColor(QColor::fromHsvF(2.0f / 3.0f, 1.0f, 1.0f));
  tk::MainQueue::drain();
  ASSERT_EQ(heard.size(), 1u);
  expectArrayNear(heard[0], {0.0f, 0.0f, 1.0f, 1.0f}, 0.01f);

  DeskBridge::hideColorPanel();
  EXPECT_FALSE(qtPresenter->isShowingPicker());
  DeskBridge::resetColorPanelForTesting();
  tk::MainQueue::drain();
}

}  // namespace
