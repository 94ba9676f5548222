#include <gtest/gtest.h>

#include <vector>

#include "app/controls/PageView.h"
#include "app/controls/tests/ControlPictures.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class PageViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 200, 150));
    m_window->makeKeyAndVisible();
    m_pages = PageView::make(tk::Rect(0, 0, 200, 150));
    m_window->addSubview(m_pages);
  }
  void TearDown() override {
    m_pages->stopAnimating();
    m_pages.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  static std::vector<tk::ViewPtr> coloured(const std::vector<tk::Color>& colours) {
    std::vector<tk::ViewPtr> views;
    for (const tk::Color& c : colours) {
      auto view = tk::View::make();
      view->setBackgroundColor(c);
      views.push_back(view);
    }
    return views;
  }
  void threePages() { m_pages->setPageViews(coloured({tk::Color::red(), tk::Color::green(), tk::Color::blue()})); }

  tk::WindowPtr m_window;
  PageViewPtr m_pages;
};

TEST_F(PageViewTest, PagesLieSideBySideInAScrollViewOnePointShort) {
  threePages();
  ASSERT_EQ(m_pages->pages().size(), 3u);
  EXPECT_EQ(m_pages->pages()[2]->frame(), tk::Rect(400, 0, 200, 150));
  EXPECT_EQ(m_pages->scrollView()->contentSize(), tk::Size(599, 150));
  EXPECT_TRUE(m_pages->scrollView()->isPagingEnabled());
  EXPECT_EQ(m_pages->pageControl()->numberOfPages(), 3);
  EXPECT_FALSE(m_pages->pageControl()->isHidden());
  EXPECT_EQ(m_pages->currentPage(), 0u);
}

TEST_F(PageViewTest, TheCurrentPageIsTheOneWhoseCentreIsNearestTheLeftEdge) {
  struct Case {
    double offset;
    unsigned page;
  };
  for (const Case& c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{250, 1}, Case{300, 2}, Case{-50, 0}}) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(PageView::pageForOffset(c.offset, 200), c.page);
  }
  EXPECT_EQ(PageView::nextPage(0, 3), 1u);
  EXPECT_EQ(PageView::nextPage(2, 3), 0u);  // from the last back to the first
  EXPECT_EQ(PageView::nextPage(0, 1), 0u);
  EXPECT_EQ(PageView::nextPage(0, 0), 0u);
}

TEST_F(PageViewTest, TurningStartsAfterTwoSecondsAndTurnsEveryFourWrappingFromTwoToZero) {
  threePages();
  m_pages->beginAnimating();
  advance(1.9);
  EXPECT_EQ(m_pages->currentPage(), 0u);
  EXPECT_FALSE(m_pages->animationTimer());
  advance(0.2);  // 2 s: the first turn at once
  ASSERT_TRUE(m_pages->animationTimer());
  EXPECT_EQ(m_pages->pageControl()->currentPage(), 1);
  advance(1.0);
  EXPECT_EQ(m_pages->currentPage(), 1u);
  advance(3.0);  // 6 s
  EXPECT_EQ(m_pages->pageControl()->currentPage(), 2);
  advance(1.0);
  EXPECT_EQ(m_pages->currentPage(), 2u);
  advance(3.0);  // 10 s: from the last page back to the first
  EXPECT_EQ(m_pages->pageControl()->currentPage(), 0);
  advance(1.0);
  EXPECT_EQ(m_pages->currentPage(), 0u);
  EXPECT_DOUBLE_EQ(m_pages->scrollView()->contentOffset().x, 0.0);

  m_pages->stopAnimating();
  EXPECT_FALSE(m_pages->isAnimating());
  advance(10.0);
  EXPECT_EQ(m_pages->currentPage(), 0u);
}

TEST_F(PageViewTest, StoppingBeforeTheStartCancelsIt) {
  threePages();
  m_pages->beginAnimating();
  advance(1.0);
  m_pages->stopAnimating();
  advance(10.0);
  EXPECT_EQ(m_pages->currentPage(), 0u);
  EXPECT_FALSE(m_pages->animationTimer());
}

TEST_F(PageViewTest, OnePageHidesTheIndicatorAndKeepsShowingIt) {
  m_pages->setPageViews(coloured({tk::Color::red()}));
  EXPECT_TRUE(m_pages->pageControl()->isHidden());
  m_pages->startAnimationTimer();
  advance(9.0);
  EXPECT_EQ(m_pages->currentPage(), 0u);
  EXPECT_EQ(m_pages->pageControl()->currentPage(), 0);
}

TEST_F(PageViewTest, ASwipeToPageOneStopsTheTurning) {
  threePages();
  m_pages->beginAnimating();
  advance(0.5);
  // A quick drag to the left, lifted while moving: the scroll view glides onto page 1.
  m_window->sendTouch(tk::TouchPhase::Began, tk::Point(150, 75));
  for (int step = 1; step <= 5; ++step) {
    advance(0.01);
    m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(150 - 12 * step, 75));
  }
  m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(90, 75));
  advance(2.0);
  EXPECT_EQ(m_pages->currentPage(), 1u);
  EXPECT_EQ(m_pages->pageControl()->currentPage(), 1);
  EXPECT_FALSE(m_pages->isAnimating());
  advance(10.0);
  EXPECT_EQ(m_pages->currentPage(), 1u);
}

TEST_F(PageViewTest, DecoratorsOnlyWhenThereAreNoMoreThanPages) {
  threePages();
  int made = 0;
  auto decorator = [&made]() {
    ++made;
    return tk::View::make(tk::Rect(0, 0, 10, 10));
  };
  m_pages->setPageDecorators({decorator, decorator, decorator, decorator});
  EXPECT_EQ(made, 0);
  m_pages->setPageDecorators({});
  m_pages->setPageDecorators({decorator, decorator});
  EXPECT_EQ(made, 2);
  ASSERT_EQ(m_pages->pages()[1]->subviews().size(), 1u);
  EXPECT_EQ(m_pages->pages()[1]->subviews()[0]->frame(), tk::Rect(0, 0, 200, 150));
  EXPECT_TRUE(m_pages->pages()[2]->subviews().empty());
}

TEST_F(PageViewTest, DrawsTheCurrentPageWithItsIndicator) {
  QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(0, 128, 0));
  QImage second(40, 30, QImage::Format_ARGB32_Premultiplied);
  second.fill(QColor(128, 0, 0));
  m_pages->setPageImages({tk::Image::make(picture), tk::Image::make(second)});
  const QImage first = m_window->renderToImage();
  controls_testing::keepPicture(first, "PageView");
  EXPECT_TRUE(colorNear(pixelAt(first, 30, 30), QColor(0, 128, 0)));
  // White dots near the bottom edge.
  const QImage bottom = first.copy(60, 100, 80, 40);
  EXPECT_GT(controls_testing::countPixels(bottom, [](const QColor& c) { return c.red() > 200 && c.green() > 200; }), 4);
  m_pages->scrollPages();
  advance(1.0);
  EXPECT_TRUE(colorNear(pixelAt(m_window->renderToImage(), 30, 30), QColor(128, 0, 0)));
}

}  // namespace
