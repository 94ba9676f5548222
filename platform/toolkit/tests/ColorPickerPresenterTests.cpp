#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>

#include <optional>
#include <vector>

#include "platform/toolkit/presentation/QtColorPickerPresenter.h"
#include "platform/toolkit/testsupport/RecordingColorPickerPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace tk {
namespace {

using testing::RecordingColorPickerPresenter;

class ColorPickerPresenterTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    presenter = RecordingColorPickerPresenter::install(&previous);
  }
  void TearDown() override {
    ColorPickerPresenter::setShared(previous);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ToolkitTest::TearDown();
  }
  // Picks with closures that write down what they hear.
  void pick(ColorPickerPresenter& picker, const ColorPickerPresenter::Request& request) {
    picker.pickColor(
        request, [this](const Color& color) { changes.push_back(color.toQt()); },
        [this](const std::optional<Color>& chosen) { finishes.push_back(chosen ? chosen->toQt() : QColor()); });
  }

  std::shared_ptr<RecordingColorPickerPresenter> presenter;
  std::shared_ptr<ColorPickerPresenter> previous;
  std::vector<QColor> changes;
  std::vector<QColor> finishes;  // an invalid colour: cancelled
};

TEST_F(ColorPickerPresenterTest, FakeReportsChangesOfContinuousRequestsOnALaterTurn) {
  pick(ColorPickerPresenter::shared(), {Color::red(), "Signature", false, true});
  ASSERT_EQ(presenter->requests().size(), 1u);
  EXPECT_EQ(presenter->requests()[0].title, "Signature");
  EXPECT_TRUE(presenter->isShowingPicker());
  EXPECT_TRUE(presenter->change(Color::rgb(0, 0, 1, 0.5)));
  EXPECT_TRUE(presenter->change(Color::green()));
  EXPECT_TRUE(changes.empty());
  MainQueue::drain();
  // Without an alpha control the colours arrive opaque.
  EXPECT_EQ(changes, (std::vector<QColor>{QColor(0, 0, 255), QColor(0, 255, 0)}));
  EXPECT_TRUE(presenter->finish(Color::green()));
  EXPECT_FALSE(presenter->isShowingPicker());
  EXPECT_FALSE(presenter->change(Color::red()));
  MainQueue::drain();
  EXPECT_EQ(finishes, (std::vector<QColor>{QColor(0, 255, 0)}));
}

TEST_F(ColorPickerPresenterTest, FakeTellsAOneShotRequestOnlyOfTheEndAndDismissalTellsNobody) {
  pick(ColorPickerPresenter::shared(), {Color::red(), {}, true, false});
  presenter->change(Color::rgb(0, 0, 1, 0.5));
  presenter->finish(std::nullopt);
  MainQueue::drain();
  EXPECT_TRUE(changes.empty());
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_FALSE(finishes[0].isValid());
  pick(ColorPickerPresenter::shared(), {Color::red(), {}, true, true});
  ColorPickerPresenter::shared().dismissPicker();
  EXPECT_FALSE(presenter->finish(Color::blue()));
  MainQueue::drain();
  EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(ColorPickerPresenterTest, QtPanelReportsTheUsersColoursWithoutBlocking) {
  QtColorPickerPresenter qt;
  pick(qt, {Color::red(), "Signature", false, true});
  QColorDialog* panel = qt.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(qt.isShowingPicker());
  EXPECT_FALSE(panel->isModal());
  EXPECT_EQ(panel->windowTitle().toStdString(), "Signature");
  EXPECT_EQ(panel->currentColor(), QColor(255, 0, 0));
  EXPECT_FALSE(panel->testOption(QColorDialog::ShowAlphaChannel));
  MainQueue::drain();
  EXPECT_TRUE(changes.empty()) << "the request's own colour is not the user's change";

  panel->setCurrentColor(QColor(0, 0, 255, 128));
  EXPECT_TRUE(changes.empty());
  MainQueue::drain();
  EXPECT_EQ(changes, (std::vector<QColor>{QColor(0, 0, 255)}));
  panel->accept();
  EXPECT_FALSE(qt.isShowingPicker());
  EXPECT_TRUE(finishes.empty());
  MainQueue::drain();
  EXPECT_EQ(finishes, (std::vector<QColor>{QColor(0, 0, 255)}));
}

TEST_F(ColorPickerPresenterTest, QtPanelAskedAgainKeepsShowingForTheNewRequest) {
  QtColorPickerPresenter qt;
  std::vector<QColor> earlier;
  qt.pickColor({Color::red(), {}, false, true}, [&](const Color& color) { earlier.push_back(color.toQt()); }, {});
  QColorDialog* panel = qt.panel();
  pick(qt, {Color::green(), "Again", true, true});
  EXPECT_EQ(qt.panel(), panel);
  EXPECT_EQ(panel->currentColor(), QColor(0, 255, 0));
  EXPECT_TRUE(panel->testOption(QColorDialog::ShowAlphaChannel));
  panel->setCurrentColor(QColor(0, 0, 255, 128));
  MainQueue::drain();
  EXPECT_TRUE(earlier.empty());
  // The panel may pass through the colour before its alpha: what counts is where it settles.
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), QColor(0, 0, 255, 128));
  qt.dismissPicker();
  EXPECT_FALSE(qt.isShowingPicker());
  MainQueue::drain();
  EXPECT_TRUE(finishes.empty());
}

TEST_F(ColorPickerPresenterTest, QtPanelCancelledFinishesWithoutAColour) {
  QtColorPickerPresenter qt;
  pick(qt, {Color::red(), {}, false, false});
  qt.panel()->setCurrentColor(QColor(0, 0, 255));
  qt.panel()->reject();
  MainQueue::drain();
  EXPECT_TRUE(changes.empty());
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_FALSE(finishes[0].isValid());
}

}  // namespace
}  // namespace tk
