#include "app/sharing/CanvasProductViewController.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <string>
#include <vector>

#include "app/sharing/CanvasShareUtility.h"
#include "app/utilities/AppConstants.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Window.h"

namespace canvas_product_page_testing {
namespace {

// The store's answer for one framed print (black frame, without or with the mat) and one canvas (black
// frame), each in one size.
const char* const kProductInfo = R"({"products": [
  {"product": {"code": "FP", "name": "Framed Print", "currency": "USD", "locale": "en_US",
               "frames": [{"code": "BF", "name": "Black Frame"}],
               "edges": [{"code": "NOMA", "name": "No Mat"}, {"code": "250MA", "name": "Wide Mat"}],
               "sizes": [{"width": 16, "height": 20, "price": 49.95,
                          "frames": [{"code": "BF", "additional_cost": 10}],
                          "edges": [{"code": "NOMA", "additional_cost": 0}, {"code": "250MA", "additional_cost": 15}]}]}},
  {"product": {"code": "S", "name": "Canvas",
               "frames": [{"code": "BF", "name": "Black Frame"}],
               "sizes": [{"width": 16, "height": 20, "price": 79, "frames": [{"code": "BF", "additional_cost": 30}]}]}}
]})";

class RecordingDelegate final : public CanvasProductViewControllerDelegate {
public:
  void canvasProductViewControllerDidFinish(CanvasProductViewController&, bool order) override { answers.push_back(order); }
  std::vector<bool> answers;
};

class CanvasProductViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    tk::Image::addResourceDirectory(std::string(DABWORK_TEST_RESOURCE_DIR) + "/icons");
    catalogue().setProductInfo(QJsonDocument::fromJson(kProductInfo).object());
    catalogue().setProductType(CanvasShareUtility::kProductTypeFramedPrint);
    m_page = CanvasProductViewController::make();
    m_page->setDelegate(&m_delegate);
  }

  void TearDown() override {
    m_window.reset();
    m_page.reset();
    catalogue().setProductInfo(QJsonValue());
    catalogue().setProductType(CanvasShareUtility::kProductTypeCanvas);
    ToolkitTest::TearDown();
  }

  static CanvasShareUtility& catalogue() { return CanvasShareUtility::sharedInstance(); }
  static ProductPtr framedPrint() { return catalogue().productForProductType(CanvasShareUtility::kProductTypeFramedPrint); }

  // Shows the page in a navigation controller in a window of the given width.
  void show(double width = 1024.0) {
    m_navigation = tk::NavigationController::make(m_page);
    m_window = tk::Window::make(tk::Rect(0.0, 0.0, width, 768.0));
    m_window->setRootViewController(m_navigation);
    m_window->makeKeyAndVisible();
    m_window->layoutIfNeeded();
  }

  RecordingDelegate m_delegate;
  CanvasProductViewControllerPtr m_page;
  tk::NavigationControllerPtr m_navigation;
  tk::WindowPtr m_window;
};

TEST_F(CanvasProductViewControllerTest, AFrameWithAnEdgeInParenthesesIsSplitIntoTwoLabels) {
  m_page->setCanvasType(6, tk::Size(16.0, 20.0));
  m_page->setProductInfo();
  EXPECT_EQ(m_page->productLabel()->text(), "Framed Print");
  EXPECT_EQ(m_page->sizeLabel()->text(), CanvasShareUtility::displayNameForSize(tk::Size(16.0, 20.0)));
  EXPECT_EQ(m_page->frameLabel()->text(), "Black Frame ") << "the blank before the parenthesis stays";
  EXPECT_EQ(m_page->edgeLabel()->text(), "No Mat");
  EXPECT_FALSE(m_page->edgeLabel()->isHidden());
}

TEST_F(CanvasProductViewControllerTest, AFrameWithoutAnEdgeHidesTheEdgeLabelAndLeavesItsText) {
  m_page->setCanvasType(9, tk::Size(16.0, 20.0));
  m_page->setProductInfo();
  EXPECT_EQ(m_page->edgeLabel()->text(), "Wide Mat");
  catalogue().setProductType(CanvasShareUtility::kProductTypeCanvas);
  m_page->setCanvasType(0, tk::Size(16.0, 20.0));
  m_page->setProductInfo();
  EXPECT_EQ(m_page->productLabel()->text(), "Canvas");
  EXPECT_EQ(m_page->frameLabel()->text(), "Black Frame");
  EXPECT_TRUE(m_page->edgeLabel()->isHidden());
  EXPECT_EQ(m_page->edgeLabel()->text(), "Wide Mat");
}

TEST_F(CanvasProductViewControllerTest, ShowsThePricesOfTheSizeTheFrameAndTheirSumInTheStoresCurrency) {
  m_page->setCanvasType(9, tk::Size(16.0, 20.0));
  m_page->setProductInfo();
  const ProductPtr product = framedPrint();
  ASSERT_TRUE(product);
  EXPECT_EQ(m_page->sizeTotalLabel()->text(), product->localeFormattedPrice(49.95));
  EXPECT_EQ(m_page->frameTotalLabel()->text(), product->localeFormattedPrice(25.0));
  EXPECT_EQ(m_page->totalLabel()->text(), product->localeFormattedPrice(double(49.95f) + 25.0));
  EXPECT_NE(m_page->sizeTotalLabel()->text().find("49.95"), std::string::npos);
  EXPECT_NE(m_page->totalLabel()->text().find("74.95"), std::string::npos);
  EXPECT_NE(m_page->totalLabel()->text().find('$'), std::string::npos);
}

TEST_F(CanvasProductViewControllerTest, WithoutAProductOnlyTheSizeIsShown) {
  catalogue().setProductInfo(QJsonValue());
  m_page->setCanvasType(6, tk::Size(16.0, 20.0));
  m_page->setProductInfo();
  EXPECT_EQ(m_page->productLabel()->text(), "");
  EXPECT_EQ(m_page->frameLabel()->text(), "");
  EXPECT_EQ(m_page->edgeLabel()->text(), "");
  EXPECT_TRUE(m_page->edgeLabel()->isHidden());
  EXPECT_EQ(m_page->sizeTotalLabel()->text(), "");
  EXPECT_EQ(m_page->frameTotalLabel()->text(), "");
  EXPECT_EQ(m_page->totalLabel()->text(), "");
  EXPECT_EQ(m_page->sizeLabel()->text(), CanvasShareUtility::displayNameForSize(tk::Size(16.0, 20.0)));
  EXPECT_FALSE(m_page->sizeLabel()->text().empty());
}

TEST_F(CanvasProductViewControllerTest, EachProductHasItsPanel) {
  m_page->loadViewIfNeeded();
  for (int type = 0; type <= 5; ++type)
    EXPECT_EQ(m_page->productInfoViewForCanvasType(type), m_page->productCanvasInfoView().get()) << type;
  for (int type = 6; type <= 11; ++type)
    EXPECT_EQ(m_page->productInfoViewForCanvasType(type), m_page->productPrintInfoView().get()) << type;
  EXPECT_EQ(m_page->productInfoViewForCanvasType(12), m_page->productPosterInfoView().get());
}

TEST_F(CanvasProductViewControllerTest, TheProductViewAndThePanelAreStackedAsTheScrollViewsContent) {
  m_page->setCanvasType(12, tk::Size(18.0, 24.0));
  m_page->setProductInfo();
  tk::View* panel = m_page->productInfoView();
  ASSERT_EQ(panel, m_page->productPosterInfoView().get());
  tk::View* container = m_page->productView()->superview();
  ASSERT_TRUE(container);
  EXPECT_EQ(panel->superview(), container);
  EXPECT_EQ(container->superview(), m_page->scrollView().get());
  const double productHeight = m_page->productView()->frame().size.height;
  EXPECT_EQ(m_page->productView()->frame().origin, tk::Point(0.0, 0.0));
  EXPECT_EQ(panel->frame().origin, tk::Point(0.0, productHeight));
  EXPECT_EQ(container->bounds().size, tk::Size(panel->frame().size.width, productHeight + panel->frame().size.height));
  EXPECT_EQ(m_page->scrollView()->contentSize(), container->bounds().size);

  // Filled again for another product, the views move into a new container and the old one goes.
  m_page->setCanvasType(3, tk::Size(18.0, 24.0));
  m_page->setProductInfo();
  EXPECT_NE(m_page->productView()->superview(), nullptr);
  EXPECT_EQ(m_page->productCanvasInfoView()->superview(), m_page->productView()->superview());
  EXPECT_EQ(m_page->productPosterInfoView()->superview(), nullptr);
  EXPECT_EQ(m_page->scrollView()->subviews().size(), 1u);
}

TEST_F(CanvasProductViewControllerTest, ThePanelsPicturesTakeTheHighlightColourOnce) {
  m_page->setCanvasType(0, tk::Size(16.0, 20.0));
  m_page->loadViewIfNeeded();
  std::vector<tk::ImageView*> pictures;
  for (const tk::ViewPtr& view : m_page->productCanvasInfoView()->subviews())
    if (view->tag() == CanvasProductViewController::kTintedImageTag) pictures.push_back(dynamic_cast<tk::ImageView*>(view.get()));
  ASSERT_FALSE(pictures.empty());
  const tk::ImagePtr original = pictures.front()->image();
  ASSERT_TRUE(original);
  m_page->setProductInfo();
  const tk::ImagePtr once = pictures.front()->image();
  EXPECT_NE(once, original);
  EXPECT_EQ(pictures.front()->backgroundColor(), std::optional<tk::Color>(tk::Color::clear()));
  m_page->setProductInfo();
  EXPECT_EQ(pictures.front()->image()->pixels(), once->pixels()) << "a second filling tints the same picture";
}

TEST_F(CanvasProductViewControllerTest, AppearingSetsTheTitleTheTwoButtonsAndFillsThePage) {
  m_page->setCanvasType(6, tk::Size(16.0, 20.0));
  show();
  EXPECT_EQ(m_page->title(), "Details");
  tk::NavigationItem& item = m_page->navigationItem();
  ASSERT_TRUE(item.leftBarButtonItem());
  ASSERT_TRUE(item.rightBarButtonItem());
  EXPECT_EQ(item.leftBarButtonItem()->title(), "Product");
  EXPECT_EQ(item.rightBarButtonItem()->title(), "Order");
  EXPECT_EQ(item.leftBarButtonItem()->style(), tk::BarButtonItemStyle::Done);
  EXPECT_TRUE(m_navigation->navigationBar().isTranslucent());
  EXPECT_EQ(m_page->edgesForExtendedLayout(), tk::RectEdge::All);
  EXPECT_EQ(m_page->frameLabel()->text(), "Black Frame ");
  EXPECT_EQ(m_page->scrollView()->backgroundColor(), m_page->view()->backgroundColor());
}

TEST_F(CanvasProductViewControllerTest, ProductReportsFalseAndOrderTrueAndThePageStays) {
  m_page->setCanvasType(6, tk::Size(16.0, 20.0));
  show();
  m_page->navigationItem().leftBarButtonItem()->performAction();
  m_page->navigationItem().rightBarButtonItem()->performAction();
  EXPECT_EQ(m_delegate.answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(m_navigation->topViewController(), m_page.get());
  m_page->previewButtonTouched();
  EXPECT_EQ(m_delegate.answers.back(), false);
}

TEST_F(CanvasProductViewControllerTest, TheColumnIsCentredByEqualInsetsAtTheSides) {
  m_page->setCanvasType(6, tk::Size(16.0, 20.0));
  show(1024.0);
  ASSERT_EQ(m_page->productInfoView()->frame().size.width, 600.0);
  const tk::EdgeInsets inset = m_page->scrollView()->contentInset();
  EXPECT_EQ(inset.left, 212.0);
  EXPECT_EQ(inset.right, 212.0);
  EXPECT_EQ(inset.top, AppConstants::defaultNavigationBarHeight());
  EXPECT_EQ(inset.bottom, 0.0);
}

}  // namespace
}  // namespace canvas_product_page_testing
