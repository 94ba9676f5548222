// The signature side bar over callbacks a test installs (rows and heights, the Rotation Offset slider and
// its degree read-out, Reset enabling, the Show Signature check box against the setting, the hosted
// views) and the list of saved signatures (the highlighted row after a deletion, deleting only after
// the user agrees, the delete button under the pointer, the context menu).

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacSectionCollectionViewCell.h"
#include "app/editing/MacSignatureCollectionViewController.h"
#include "app/editing/SignaturePanelController.h"
#include "app/editing/SignatureSelectionTableViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/signature/SignatureStrokes.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"

namespace SignatureSideBarTests {

using editing_testing::EditingTest;
using editing_testing::kPi;
using Panel = MacSignatureCollectionViewController;
using List = SignatureSelectionTableViewController;

void PostState() { tk::NotificationCenter::defaultCenter().post(Panel::kStateNotification); }

class SignatureSideBarTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    MakeWindow(320, 1600);
    m_alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    m_shouldShow = PigmoraAppSettings::sharedInstance().signatureShouldShow();
  }
  void TearDown() override {
    PigmoraAppSettings::sharedInstance().setSignatureShouldShow(m_shouldShow);
    m_panel.reset();
    m_list.reset();
    tk::MainQueue::drain();
    tk::AlertPresenter::setShared(m_previousAlerts);
    EditingTest::TearDown();
  }

  // A panel (the one made already, else a new one) over a placement the test sets through rotation and
  // transformed, shown and laid out.
  Panel& show() {
    if (!m_panel) m_panel = Panel::make();
    m_panel->view()->setFrame(tk::Rect(0, 0, 320, 800));
    m_panel->rotationOffetValueChanged = [this](double value) {
      values.push_back(value);
      rotation = value * kPi / 2 - kPi / 4;
    };
    m_panel->signatureRotationOffsetBlock = [this] { return rotation; };
    m_panel->isTransformedBlock = [this] { return transformed; };
    m_panel->resetTransformBlock = [this](MacButton*) {
      ++resets;
      transformed = false;
    };
    m_panel->signatureEnabledBlock = [this](bool enabled) { enabled_.push_back(enabled); };
    m_panel->beginAppearanceTransition(true, false);
    m_window->addSubview(m_panel->view());
    m_panel->endAppearanceTransition();
    m_window->layoutIfNeeded();
    return *m_panel;
  }

  // A list of count pictures (each its own), in the window, with row selected highlighted.
  List& showList(int count, int selected) {
    m_list = List::make();
    std::vector<tk::ImagePtr> images;
    for (int i = 0; i < count; ++i) {
      QImage pixels(40, 20, QImage::Format_ARGB32_Premultiplied);
      pixels.fill(QColor(10 * i, 0, 0));
      images.push_back(tk::Image::make(pixels));
    }
    m_list->setSignatureImages(images);
    m_list->setSelectedIndexPathRow(selected);
    m_list->view()->setFrame(tk::Rect(0, 0, 320, 1500));
    m_list->deleteBlock = [this](int row) { told.push_back("delete " + std::to_string(row)); };
    m_list->changedBlock = [this] { told.push_back("changed"); };
    m_list->selectBlock = [this](int row) { told.push_back("select " + std::to_string(row)); };
    m_window->addSubview(m_list->view());
    m_window->layoutIfNeeded();
    return *m_list;
  }
  std::optional<int> highlightedRow() {
    const std::optional<tk::IndexPath> path = m_list->tableView().indexPathForSelectedRow();
    if (!path) return std::nullopt;
    return path->item;
  }
  SignatureSelectionTableViewCell* cell(int row) {
    return dynamic_cast<SignatureSelectionTableViewCell*>(m_list->tableView().cellForRow(tk::IndexPath(0, row)));
  }
  // The user agrees to (or declines) the deletion the list asks about.
  void answer(const char* title) {
    ASSERT_NE(m_alerts->current(), nullptr) << "the list did not ask";
    ASSERT_TRUE(m_alerts->tap(title));
    tk::MainQueue::drain();
    m_window->layoutIfNeeded();
  }

  void click(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }
  void press(const tk::View& view) {
    const tk::Rect bounds = view.bounds();
    click(view.convertPoint(tk::Point(bounds.size.width / 2.0, bounds.size.height / 2.0), nullptr));
  }
  static void moveSlider(const std::shared_ptr<MacSliderCollectionViewCell>& cell, double value) {
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->sliderView()->valueBlock());
    cell->sliderView()->valueBlock()(value);
  }

  std::shared_ptr<tk::testing::RecordingAlertPresenter> m_alerts;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
  std::shared_ptr<Panel> m_panel;
  std::shared_ptr<List> m_list;
  bool m_shouldShow = false;
  double rotation = 0.0;
  bool transformed = false;
  int resets = 0;
  std::vector<double> values;
  std::vector<bool> enabled_;
  std::vector<std::string> told;
};

// --- The side bar ---

TEST_F(SignatureSideBarTest, TheRowsHaveTheirHeightsAndTheListRowIsAsTallAsThePanel) {
  const double button = MacAppAppearance::sideBarButtonCellHeight();
  const double slider = MacAppAppearance::sideBarSliderCellHeight();
  const double separator = MacAppAppearance::sideBarSeperatorCellHeight();
  const double section = MacAppAppearance::sideBarSectionCellHeight();
  const double small = MacAppAppearance::sideBarSmallButtonCellHeight();
  const std::vector<double> heights{button, separator * 0.5, slider, section * 0.5, small,
                                    separator + 6, section * 0.5, 200.0, section * double(0.1f), section, 800.0};
  ASSERT_EQ(heights.size(), std::size_t(Panel::kItemCount));
  for (int item = 0; item < Panel::kItemCount; ++item)
    EXPECT_EQ(Panel::itemHeight(item, 800.0), heights[std::size_t(item)]) << item;
  EXPECT_FALSE(Panel::itemHeight(Panel::kItemCount, 800.0).has_value());
  EXPECT_FALSE(Panel::itemHeight(-1, 800.0).has_value());
  EXPECT_EQ(Panel::itemHeight(Panel::SelectionItem, 0.0), 0.0) << "no view yet";

  Panel& panel = show();
  tk::CollectionView& view = *panel.collectionView();
  EXPECT_EQ(panel.numberOfItemsInSection(view, 0), Panel::kItemCount);
  EXPECT_EQ(panel.cellForItem(view, tk::IndexPath(0, Panel::kItemCount)), nullptr);
  for (int item = 0; item < Panel::kItemCount; ++item) {
    const tk::CollectionViewCell* cell = view.cellForItem(tk::IndexPath(0, item));
    ASSERT_NE(cell, nullptr) << item;
    EXPECT_EQ(cell->bounds().size, tk::Size(MacAppAppearance::sideBarViewWidth(), heights[std::size_t(item)])) << item;
  }
  // A taller panel makes a taller list row.
  panel.view()->setFrame(tk::Rect(0, 0, 320, 1000));
  m_window->layoutIfNeeded();
  const tk::CollectionViewCell* list = view.cellForItem(tk::IndexPath(0, Panel::SelectionItem));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->bounds().size.height, 1000.0);
}

TEST_F(SignatureSideBarTest, TheSeparatorsShowNoTextAndTheColourRowItsLabel) {
  Panel& panel = show();
  tk::CollectionView& view = *panel.collectionView();
  for (int item : {Panel::FirstSeparator, Panel::SecondSeparator, Panel::ThirdSeparator, Panel::FourthSeparator}) {
    auto* cell = dynamic_cast<MacSectionCollectionViewCell*>(view.cellForItem(tk::IndexPath(0, item)));
    ASSERT_NE(cell, nullptr) << item;
    EXPECT_EQ(cell->text(), "") << item;
    EXPECT_TRUE(cell->showLine()) << item;
  }
  auto* color = dynamic_cast<MacSectionCollectionViewCell*>(view.cellForItem(tk::IndexPath(0, Panel::ColorLabelItem)));
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->text(), "Color");
  // A reloaded list reuses the cells: the separators still show nothing.
  view.reloadData();
  m_window->layoutIfNeeded();
  for (int item : {Panel::FirstSeparator, Panel::SecondSeparator, Panel::ThirdSeparator, Panel::FourthSeparator}) {
    auto* cell = dynamic_cast<MacSectionCollectionViewCell*>(view.cellForItem(tk::IndexPath(0, item)));
    ASSERT_NE(cell, nullptr) << item;
    EXPECT_EQ(cell->text(), "") << item;
  }
}

TEST_F(SignatureSideBarTest, TheRotationSliderFollowsThePlacementInWholeDegrees) {
  struct Case {
    double angle;
    double slider;
    const char* label;
  };
  const std::vector<Case> cases{{0.0, 0.5, ""}, {-kPi / 4, 0.0, "-45"}, {kPi / 4, 1.0, "45"},
                                {kPi / 8, 0.75, "22"}, {-0.01, 0.5 - 0.02 / kPi, ""}};
  Panel& panel = show();
  for (const Case& c : cases) {
    EXPECT_EQ(Panel::rotationOffsetLabel(c.slider), c.label) << c.angle;
    rotation = c.angle;
    PostState();
    EXPECT_NEAR(panel.signatureRotationCell()->sliderView()->value(), c.slider, 1e-9) << c.angle;
    EXPECT_EQ(panel.signatureRotationCell()->valueLabel()->text(), c.label) << c.angle;
  }
  EXPECT_TRUE(values.empty()) << "a refresh moves the slider without telling anyone";
  // The user moves it to 0.75: the placement is asked for that value, a turn of pi/8.
  moveSlider(panel.signatureRotationCell(), 0.75);
  ASSERT_EQ(values, std::vector<double>{0.75});
  EXPECT_NEAR(rotation, kPi / 8, 1e-12);
  EXPECT_NEAR(panel.signatureRotationCell()->sliderView()->value(), 0.75, 1e-9);
  EXPECT_EQ(panel.signatureRotationCell()->valueLabel()->text(), "22");
  // Without a rotation getter the slider stays where it is.
  panel.signatureRotationOffsetBlock = {};
  rotation = -kPi / 4;
  PostState();
  EXPECT_NEAR(panel.signatureRotationCell()->sliderView()->value(), 0.75, 1e-9);
}

TEST_F(SignatureSideBarTest, ResetIsEnabledWhileThePlacementDiffersAndATapDisablesIt) {
  Panel& panel = show();
  ASSERT_NE(panel.transformResetButton(), nullptr);
  EXPECT_FALSE(panel.transformResetButton()->isEnabled()) << "the default placement";
  transformed = true;
  EXPECT_FALSE(panel.transformResetButton()->isEnabled()) << "nothing changes without a refresh";
  PostState();
  EXPECT_TRUE(panel.signatureIsTransformed());
  EXPECT_TRUE(panel.transformResetButton()->isEnabled());
  press(*panel.transformResetButton());
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(panel.transformResetButton()->isEnabled());
  transformed = true;
  PostState();
  EXPECT_TRUE(panel.transformResetButton()->isEnabled());
  // Without the question Reset stays off, and a tap without a callback still disables it.
  panel.isTransformedBlock = {};
  PostState();
  EXPECT_FALSE(panel.transformResetButton()->isEnabled());
  panel.resetTransformBlock = {};
  panel.transformResetButton()->setEnabled(true);
  press(*panel.transformResetButton());
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(panel.transformResetButton()->isEnabled());
}

TEST_F(SignatureSideBarTest, TheShowSignatureBoxFollowsTheSetting) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setSignatureShouldShow(true);
  Panel& panel = show();
  ASSERT_NE(panel.signatureEnabledCheckbox(), nullptr);
  EXPECT_TRUE(panel.signatureEnabledCheckbox()->isChecked());
  // The user clears the box: the callback hears it.
  enabled_.clear();
  press(*panel.signatureEnabledCheckbox());
  EXPECT_EQ(enabled_, std::vector<bool>{false});
  // The setting was not changed by the callback: the next refresh shows it, and tells its value again.
  enabled_.clear();
  PostState();
  EXPECT_TRUE(panel.signatureEnabledCheckbox()->isChecked());
  EXPECT_EQ(enabled_, std::vector<bool>{true});
  settings.setSignatureShouldShow(false);
  PostState();
  EXPECT_FALSE(panel.signatureEnabledCheckbox()->isChecked());
  enabled_.clear();
  PostState();
  EXPECT_TRUE(enabled_.empty()) << "an unchanged box tells no one";
}

TEST_F(SignatureSideBarTest, HostedViewsGoIntoTheirRowsBeforeOrAfterTheRowsExist) {
  auto early = tk::View::make(tk::Rect(0, 0, 10, 10));
  m_panel = Panel::make();
  m_panel->setSignatureColorView(early);
  Panel& panel = show();
  ASSERT_NE(panel.signatureColorCell(), nullptr);
  EXPECT_EQ(early->superview(), panel.signatureColorCell().get());
  EXPECT_EQ(early->bounds().size, panel.signatureColorCell()->bounds().size);
  ASSERT_NE(panel.signatureSelectionCell(), nullptr);
  EXPECT_TRUE(panel.signatureSelectionCell()->subviews().size() >= 1u);
  auto late = tk::View::make(tk::Rect(0, 0, 10, 10));
  panel.setSignatureSelectionView(late);
  EXPECT_EQ(late->superview(), panel.signatureSelectionCell().get());
}

TEST_F(SignatureSideBarTest, NewSignatureRunsItsCallbackWithItsLiftedButton) {
  Panel& panel = show();
  std::vector<MacButton*> pressed;
  panel.newSignatureBlock = [&](MacButton* button) { pressed.push_back(button); };
  ASSERT_NE(panel.newSignatureButton(), nullptr);
  EXPECT_EQ(panel.newSignatureButton()->transform(), tk::AffineTransform::makeTranslation(0, -4));
  EXPECT_EQ(panel.newSignatureButton()->titleForState(tk::ControlState::Normal), "New Signature");
  panel.newSignatureButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(pressed, std::vector<MacButton*>{panel.newSignatureButton().get()});
  panel.newSignatureBlock = {};
  panel.newSignatureButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(pressed.size(), 1u);
}

// --- The saved signatures ---

TEST_F(SignatureSideBarTest, TheHighlightedRowStaysOnItsSignatureWhenARowIsDeleted) {
  struct Case {
    int selected;
    int deleted;
    int after;
  };
  // The current row deleted: the one before it; the first while current: still the first.
  const std::vector<Case> cases{{2, 2, 1}, {0, 0, 0}, {3, 1, 2}, {1, 3, 1}, {4, 4, 3}, {0, 2, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(List::selectedRowAfterDeleting(c.selected, c.deleted), c.after) << c.selected << " " << c.deleted;
    showList(5, c.selected);
    EXPECT_EQ(highlightedRow(), c.selected);
    m_list->deleteSignatureAtRow(c.deleted);
    EXPECT_EQ(m_list->selectedIndexPathRow(), c.after);
    EXPECT_EQ(highlightedRow(), c.after) << c.selected << " " << c.deleted;
    EXPECT_EQ(m_list->tableView().numberOfRowsInSection(0), 4);
    m_list->view()->removeFromSuperview();
  }
}

TEST_F(SignatureSideBarTest, DeletingARowAsksFirstAndOnlyDeleteRemovesIt) {
  List& list = showList(3, 2);
  const tk::ImagePtr kept = list.signatureImages()[0];
  ASSERT_NE(cell(1), nullptr);
  cell(1)->deleteButtonTouched();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), List::kConfirmTitle);
  answer("Cancel");
  EXPECT_EQ(list.signatureImages().size(), 3u);
  EXPECT_TRUE(told.empty());

  cell(1)->deleteButtonTouched();
  answer("Delete");
  EXPECT_EQ(told, (std::vector<std::string>{"delete 1", "changed"}));
  ASSERT_EQ(list.signatureImages().size(), 2u);
  EXPECT_EQ(list.signatureImages()[0], kept);
  EXPECT_EQ(list.selectedIndexPathRow(), 1) << "the highlighted signature moved up a row";
  EXPECT_EQ(highlightedRow(), 1);
}

TEST_F(SignatureSideBarTest, TheDeleteButtonShowsOnlyUnderThePointer) {
  showList(2, 0);
  SignatureSelectionTableViewCell* first = cell(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->deleteButton()->isHidden());
  const tk::Point inside = first->convertPoint(tk::Point(10, first->bounds().size.height / 2), nullptr);
  m_window->sendHover(inside);
  EXPECT_FALSE(first->deleteButton()->isHidden());
  // At nine tenths of the row's width, centred.
  EXPECT_NEAR(first->deleteButton()->center().x, 0.9 * first->contentView().bounds().size.width, 1e-9);
  EXPECT_NEAR(first->deleteButton()->center().y, 0.5 * first->contentView().bounds().size.height, 1e-9);
  m_window->sendHoverExit();
  EXPECT_TRUE(first->deleteButton()->isHidden());
  // A click on the shown button asks about its row.
  m_window->sendHover(inside);
  press(*first->deleteButton());
  tk::MainQueue::drain();
  ASSERT_NE(m_alerts->current(), nullptr);
  answer("Delete");
  EXPECT_EQ(told, (std::vector<std::string>{"delete 0", "changed"}));
}

TEST_F(SignatureSideBarTest, TheContextMenuAndTheTablesDeleteStyleAskLikeTheButton) {
  List& list = showList(3, 0);
  SignatureSelectionTableViewCell* second = cell(1);
  ASSERT_NE(second, nullptr);
  tk::ContextMenuConfigurationPtr configuration =
      second->contextMenuConfigurationForLocation(*tk::ContextMenuInteraction::of(*second), tk::Point(5, 5));
  ASSERT_NE(configuration, nullptr);
  EXPECT_EQ(configuration->identifier(), "");
  tk::MenuPtr menu = configuration->makeMenu();
  ASSERT_EQ(menu->children().size(), 1u);
  auto* action = dynamic_cast<tk::Action*>(menu->children()[0].get());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->title(), "Delete");
  EXPECT_EQ(action->identifier(), "Delete");
  action->perform();
  answer("Delete");
  EXPECT_EQ(told, (std::vector<std::string>{"delete 1", "changed"}));

  told.clear();
  list.commitEditingStyle(list.tableView(), tk::TableViewCellEditingStyle::Delete, tk::IndexPath(0, 1));
  answer("Delete");
  EXPECT_EQ(told, (std::vector<std::string>{"delete 1", "changed"}));
  EXPECT_EQ(list.signatureImages().size(), 1u);
  // Deleting the last row leaves an empty list and still tells row 0.
  told.clear();
  list.commitEditingStyle(list.tableView(), tk::TableViewCellEditingStyle::Delete, tk::IndexPath(0, 0));
  answer("Delete");
  EXPECT_EQ(told, (std::vector<std::string>{"delete 0", "changed"}));
  EXPECT_TRUE(list.signatureImages().empty());
  EXPECT_FALSE(highlightedRow().has_value());
}

TEST_F(SignatureSideBarTest, AListRefilledWhileAskingDeletesTheSignatureAskedAbout) {
  List& list = showList(3, 0);
  const std::vector<tk::ImagePtr> before = list.signatureImages();
  list.confirmDeleteSignatureAtRow(2);
  // The holder refills the list with the asked picture first.
  list.setSignatureImages({before[2], before[0], before[1]});
  answer("Delete");
  EXPECT_EQ(told, (std::vector<std::string>{"delete 0", "changed"}));
  EXPECT_EQ(list.signatureImages(), (std::vector<tk::ImagePtr>{before[0], before[1]}));
  // Gone altogether: nothing is deleted.
  told.clear();
  list.confirmDeleteSignatureAtRow(0);
  list.setSignatureImages({before[1]});
  answer("Delete");
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(list.signatureImages().size(), 1u);
  // A row outside the list is not asked about.
  list.confirmDeleteSignatureAtRow(5);
  list.deleteSignatureAtRow(-1);
  EXPECT_EQ(m_alerts->current(), nullptr);
  EXPECT_TRUE(told.empty());
}

TEST_F(SignatureSideBarTest, ChoosingARowHighlightsItAndARowPastTheEndHighlightsNothing) {
  List& list = showList(3, 7);
  EXPECT_FALSE(highlightedRow().has_value());
  ASSERT_NE(cell(2), nullptr);
  press(*cell(2));
  tk::MainQueue::drain();
  EXPECT_EQ(told, std::vector<std::string>{"select 2"});
  EXPECT_EQ(list.selectedIndexPathRow(), 2);
  EXPECT_EQ(highlightedRow(), 2);
}

// --- The holder's rules ---

TEST_F(SignatureSideBarTest, OnlyStoredSignaturesWithStrokesOrAPictureAreNotEmpty) {
  SegmentList strokes(1);
  strokes[0].points.push_back({{0.2f, 0.3f}, 0.02f});
  strokes[0].points.push_back({{0.4f, 0.3f}, 0.02f});
  QV::Foundation::CImage picture(4, 2, QV::Foundation::CImage::EFormat::Grey8);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool empty;
  };
  const std::vector<Case> cases{
      {"no bytes", QByteArray(), true},
      {"bytes that do not decode", QByteArray("not a signature"), true},
      {"no strokes", SignatureStrokeCoder::Encode(SegmentList{}), true},
      {"strokes", SignatureStrokeCoder::Encode(strokes), false},
      {"a photographed signature", SignatureStrokeCoder::Encode(picture), false},
  };
  for (const Case& c : cases) EXPECT_EQ(SignaturePanelController::signaturePointsEmpty(c.bytes), c.empty) << c.name;
}

TEST_F(SignatureSideBarTest, APreservedPlacementComesBackAfterTheStep) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setSignatureRotation(0.3);
  settings.setSignatureScale(0.07);
  settings.setSignatureOffsetX(0.1);
  settings.setSignatureOffsetY(0.2);
  settings.setSignatureOrigin(3);
  settings.setSignatureIsNormalized(true);
  bool ran = false;
  SignaturePanelController::preserveSignaturePlacement([&] {
    ran = true;
    settings.setSignatureRotation(0.0);
    settings.setSignatureScale(1.0);
    settings.setSignatureOffsetX(0.0);
    settings.setSignatureOffsetY(0.0);
    settings.setSignatureOrigin(0);
    settings.setSignatureIsNormalized(false);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(settings.signatureRotation(), 0.3);
  EXPECT_EQ(settings.signatureScale(), 0.07);
  EXPECT_EQ(settings.signatureOffsetX(), 0.1);
  EXPECT_EQ(settings.signatureOffsetY(), 0.2);
  EXPECT_EQ(settings.signatureOrigin(), 3);
  EXPECT_TRUE(settings.signatureIsNormalized());
}

}  // namespace SignatureSideBarTests
