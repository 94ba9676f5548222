// Help > Dabwork Help in the desktop window: the help of the screen in view (the photo prompt, the painting,
// the signature), shown over a dimmed window whether or not it was shown before; and the editing
// screen's own help, which counts as shown and shows nothing.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/editing/EditingHelp.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/help/HelpCardViews.h"
#include "app/help/HelpViewController.h"
#include "app/shell/MainWindow.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ViewUtility.h"

namespace editing_testing {
namespace WindowHelpTests {

class WindowHelpTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    ViewUtility::resetForTesting();
    m_window = MakeEditingWindow(900, 800, m_adapter);
    ASSERT_NE(m_adapter, nullptr);
    m_help = std::make_unique<EditingHelpCommand>(*m_window);
  }
  void TearDown() override {
    HelpViewController& presenter = HelpViewController::sharedInstance();
    for (int i = 0; i < 10 && presenter.isShowingHelp(); ++i) {
      presenter.dismissHelpView();
      advance(1.0);
    }
    Settle();
    m_help.reset();
    m_window.reset();
    ViewUtility::resetForTesting();
    EditingTest::TearDown();
  }
  void SetPicture(const tk::ImagePtr& picture, const std::string& name) {
    m_window->setPicture(picture, name);
    Settle();
  }
  // Shows the help and takes every card away in turn, noting the types shown.
  std::vector<int> ShowAndTapThrough() {
    std::vector<int> shown;
    HelpViewController& presenter = HelpViewController::sharedInstance();
    m_help->showHelp();
    for (int i = 0; i < 10 && presenter.isShowingHelp(); ++i) {
      shown.push_back(presenter.helpType());
      EXPECT_NE(ViewUtility::fullScreenView(), nullptr);
      advance(1.0);
      presenter.dismissHelpView();
      advance(1.0);
    }
    EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
    return shown;
  }

  std::unique_ptr<MainWindow> m_window;
  EditingScreenAdapter* m_adapter = nullptr;
  std::unique_ptr<EditingHelpCommand> m_help;
};

TEST_F(WindowHelpTest, ThePhotoPromptsHelpIsTheIntroAndTheWelcome) {
  const EditingHelpCommand::ScreenHelp help = m_help->helpForScreenInView();
  EXPECT_EQ(help.types, (std::vector<int>{HelpType::Intro, HelpType::New}));
  EXPECT_EQ(help.view, m_window->editingColumn().loadPhotoView().get());
  EXPECT_EQ(ShowAndTapThrough(), (std::vector<int>{HelpType::Intro, HelpType::New}));
}

TEST_F(WindowHelpTest, APaintingsHelpIsSwipeZoomAndUndoAndWhileSigningTheSignature) {
  SetPicture(QuadrantImage(64, 48), "quadrants");
  // The editing screen's own chain counts as shown: nothing came up.
  EXPECT_FALSE(HelpViewController::sharedInstance().isShowingHelp());
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);

  EditingHelpCommand::ScreenHelp help = m_help->helpForScreenInView();
  EXPECT_EQ(help.types, (std::vector<int>{HelpType::EditAdjust, HelpType::Pan, HelpType::Undo}));
  EXPECT_EQ(help.view, m_adapter->screen().graphicsContentViewController()->contentView());
  EXPECT_EQ(ShowAndTapThrough(), (std::vector<int>{HelpType::EditAdjust, HelpType::Pan, HelpType::Undo}));

  m_adapter->setEditType(EditType::Signature);
  Settle();
  EXPECT_FALSE(HelpViewController::sharedInstance().isShowingHelp());
  help = m_help->helpForScreenInView();
  EXPECT_EQ(help.types, std::vector<int>{HelpType::Sign});
  EXPECT_EQ(ShowAndTapThrough(), std::vector<int>{HelpType::Sign});
}

TEST_F(WindowHelpTest, AskingAgainWhileACardShowsChangesNothing) {
  m_help->showHelp();
  HelpViewController& presenter = HelpViewController::sharedInstance();
  ASSERT_TRUE(presenter.isShowingHelp());
  const HelpViewPtr card = presenter.helpView();
  m_help->showHelp();
  EXPECT_EQ(presenter.helpView(), card);
}

}  // namespace WindowHelpTests
}  // namespace editing_testing
