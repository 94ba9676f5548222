#include "app/sharing/CanvasProductViewController.h"

#include "app/media/ImageUtility.h"
#include "app/sharing/CanvasShareUtility.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/FlexibleSize.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"

namespace {

// The page's layout (points): the margins, rows and price column of the product view; the panels' height
// and the side of their pictures.
constexpr double kMargin = 24.0, kRowHeight = 30.0, kPriceWidth = 160.0, kProductViewHeight = 268.0;
constexpr double kPanelHeight = 300.0, kPictureSide = 28.0;

tk::Color textColor() { return tk::Color::white(0.16); }
tk::Color secondaryTextColor() { return tk::Color::white(0.38); }
// Before the share screen gives the page the colour of the preview's wall.
tk::Color defaultPageColor() { return tk::Color::rgb(0.855, 0.828, 0.788); }

tk::LabelPtr makeLabel(const tk::Rect& frame, const tk::Font& font, const tk::Color& color,
                       tk::TextAlignment alignment = tk::TextAlignment::Left) {
  auto label = tk::Label::make(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  return label;
}

// One panel about a kind of product: a heading, a few lines of text, and a picture (tag 1, tinted with the
// highlight colour when the page is filled) before each point.
tk::ViewPtr makePanel(const std::string& heading, const std::string& text,
                      std::initializer_list<std::pair<const char*, const char*>> points) {
  auto panel = tk::View::make(tk::Rect(0.0, 0.0, CanvasProductViewController::kColumnWidth, kPanelHeight));
  const double width = CanvasProductViewController::kColumnWidth - 2.0 * kMargin;
  panel->addSubview(makeLabel(tk::Rect(kMargin, 16.0, width, kRowHeight), AppAppearance::defaultBoldTitleFont(),
                              textColor()));
  static_cast<tk::Label&>(*panel->subviews().back()).setText(heading);
  auto body = makeLabel(tk::Rect(kMargin, 50.0, width, 84.0), AppAppearance::defaultSmallFont(), secondaryTextColor());
  body->setNumberOfLines(0);
  body->setText(text);
  panel->addSubview(body);
  double y = 148.0;
  for (const auto& [picture, line] : points) {
    auto image = tk::ImageView::make(tk::Rect(kMargin, y, kPictureSide, kPictureSide));
    image->setContentMode(tk::ContentMode::ScaleAspectFit);
    image->setTag(CanvasProductViewController::kTintedImageTag);
    image->setImage(tk::Image::named(picture));
    panel->addSubview(image);
    auto label = makeLabel(tk::Rect(kMargin + kPictureSide + 14.0, y, width - kPictureSide - 14.0, kPictureSide),
                           AppAppearance::defaultSmallFont(), textColor());
    label->setText(line);
    panel->addSubview(label);
    y += kPictureSide + 16.0;
  }
  return panel;
}

}  // namespace

CanvasProductViewController::CanvasProductViewController() = default;
CanvasProductViewController::~CanvasProductViewController() = default;

CanvasProductViewControllerPtr CanvasProductViewController::make() {
  return std::make_shared<CanvasProductViewController>();
}

// The interface's layout: the labels of the product view in two columns (names at the left, prices at the
// right), a rule above the total, and the three panels.
void CanvasProductViewController::loadView() {
  auto root = tk::View::make(tk::Rect(0.0, 0.0, kDefaultViewWidth, kDefaultViewHeight));
  root->setBackgroundColor(defaultPageColor());
  m_scrollView = tk::ScrollView::make(root->bounds());
  m_scrollView->setAutoresizingMask(kFlexibleSize);
  root->addSubview(m_scrollView);

  const double width = kColumnWidth - 2.0 * kMargin;
  const double nameWidth = width - kPriceWidth;
  const double priceX = kMargin + nameWidth;
  m_productView = tk::View::make(tk::Rect(0.0, 0.0, kColumnWidth, kProductViewHeight));
  m_productLabel = makeLabel(tk::Rect(kMargin, 24.0, width, 36.0), AppAppearance::defaultFontOfSize(26.0), textColor());
  m_sizeLabel = makeLabel(tk::Rect(kMargin, 80.0, nameWidth, kRowHeight), AppAppearance::defaultFont(), textColor());
  m_sizeTotalLabel = makeLabel(tk::Rect(priceX, 80.0, kPriceWidth, kRowHeight), AppAppearance::defaultFont(),
                               textColor(), tk::TextAlignment::Right);
  m_frameLabel = makeLabel(tk::Rect(kMargin, 80.0 + kRowHeight, nameWidth, kRowHeight), AppAppearance::defaultFont(),
                           textColor());
  m_frameTotalLabel = makeLabel(tk::Rect(priceX, 80.0 + kRowHeight, kPriceWidth, kRowHeight),
                                AppAppearance::defaultFont(), textColor(), tk::TextAlignment::Right);
  m_edgeLabel = makeLabel(tk::Rect(kMargin, 80.0 + 2.0 * kRowHeight, nameWidth, kRowHeight),
                          AppAppearance::defaultSmallFont(), secondaryTextColor());
  auto rule = tk::View::make(tk::Rect(kMargin, 80.0 + 3.0 * kRowHeight + 14.0, width, 1.0));
  rule->setBackgroundColor(tk::Color::white(0.0, 0.2));
  auto totalCaption = makeLabel(tk::Rect(kMargin, 80.0 + 3.0 * kRowHeight + 26.0, nameWidth, kRowHeight),
                                AppAppearance::defaultBoldTitleFont(), textColor());
  totalCaption->setText("Total");
  m_totalLabel = makeLabel(tk::Rect(priceX, 80.0 + 3.0 * kRowHeight + 26.0, kPriceWidth, kRowHeight),
                           AppAppearance::defaultBoldTitleFont(), textColor(), tk::TextAlignment::Right);
  for (const tk::ViewPtr& part : std::initializer_list<tk::ViewPtr>{
           m_productLabel, m_sizeLabel, m_sizeTotalLabel, m_frameLabel, m_frameTotalLabel, m_edgeLabel, rule,
           totalCaption, m_totalLabel})
    m_productView->addSubview(part);

  m_productCanvasInfoView = makePanel(
      "Canvas", "Your painting printed with fade-resistant inks on cotton canvas and stretched over a wooden frame, "
                "with its sides wrapped in black or white, or set in a floating frame.",
      {{"shippingbox", "Arrives ready to hang"}, {"heart", "Archival inks and canvas"}});
  m_productPrintInfoView = makePanel(
      "Framed Print", "Your painting printed on fine-art paper behind clear glazing, in a black, white or wooden "
                      "frame, with or without a wide mat around it.",
      {{"shippingbox", "Arrives framed and ready to hang"}, {"heart", "Acid-free paper and mat"}});
  m_productPosterInfoView = makePanel(
      "Poster", "Your painting printed on heavy matte paper, without a frame, to pin up or to frame yourself.",
      {{"shippingbox", "Ships rolled in a sturdy tube"}, {"heart", "Heavy matte paper"}});
  setView(root);
}

void CanvasProductViewController::setCanvasType(std::int32_t canvasType, const tk::Size& inches) {
  m_canvasType = canvasType;
  m_canvasSize = inches;
}

const tk::ViewPtr& CanvasProductViewController::panelPointer(std::int32_t canvasType) const {
  switch (CanvasShareUtility::productTypeForCanvasType(canvasType)) {
    case CanvasShareUtility::kProductTypeFramedPrint: return m_productPrintInfoView;
    case CanvasShareUtility::kProductTypePoster: return m_productPosterInfoView;
    default: return m_productCanvasInfoView;
  }
}

tk::View* CanvasProductViewController::productInfoViewForCanvasType(std::int32_t canvasType) const {
  return panelPointer(canvasType).get();
}

void CanvasProductViewController::previewButtonTouched() {
  if (m_delegate) m_delegate->canvasProductViewControllerDidFinish(*this, false);
}

void CanvasProductViewController::orderButtonTouched() {
  if (m_delegate) m_delegate->canvasProductViewControllerDidFinish(*this, true);
}

void CanvasProductViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  AppAppearance::setHighlightedBarButtonItemAppearance();
  if (tk::NavigationController* navigation = navigationController()) {
    tk::NavigationBar& bar = navigation->navigationBar();
    bar.setTranslucent(true);
    AppAppearance::setNavigationBarWithColor(
        &bar, AppearanceUtility::colorWithColor(AppAppearance::nonAdaptableBackgroundColor(), 0.8));
  }
  setEdgesForExtendedLayout(tk::RectEdge::All);
  m_scrollView->setContentInsetAdjustmentBehavior(tk::ContentInsetAdjustmentBehavior::Automatic);
  setTitle(kTitle);

  tk::NavigationItem& item = navigationItem();
  auto product = tk::BarButtonItem::withTitle(kProductButtonTitle, tk::BarButtonItemStyle::Done,
                                              [this](tk::BarButtonItem&) { previewButtonTouched(); }, this);
  auto order = tk::BarButtonItem::withTitle(kOrderButtonTitle, tk::BarButtonItemStyle::Done,
                                            [this](tk::BarButtonItem&) { orderButtonTouched(); }, this);
  AppAppearance::setHighlightedBarButtonItemAppearanceForButton(product.get());
  AppAppearance::setHighlightedBarButtonItemAppearanceForButton(order.get());
  item.setLeftBarButtonItem(product);
  item.setRightBarButtonItem(order);

  const std::optional<tk::Color> background = view()->backgroundColor();
  m_scrollView->setBackgroundColor(background);
  m_productView->setBackgroundColor(background);
  setProductInfo();
}

// The product's name and the size's display name; the variant's display name split into the frame and,
// in parentheses, the edge or mat; the three prices in the product's currency; then the product view and
// the product's panel stacked in a new container, which becomes the scroll view's content.
void CanvasProductViewController::setProductInfo() {
  loadViewIfNeeded();
  const ProductPtr product = CanvasShareUtility::sharedInstance().product();
  m_productLabel->setText(product ? product->productName() : std::string());
  m_sizeLabel->setText(CanvasShareUtility::displayNameForSize(m_canvasSize));

  const std::string frame = product ? product->canvasTypeToDisplayName(m_canvasType) : std::string();
  const std::size_t open = frame.find('(');
  if (open != std::string::npos) {
    m_frameLabel->setText(frame.substr(0, open));
    const std::size_t edgeStart = open + 1;
    m_edgeLabel->setText(frame.size() > edgeStart ? frame.substr(edgeStart, frame.size() - 1 - edgeStart) : std::string());
    m_edgeLabel->setHidden(false);
  } else {
    m_frameLabel->setText(frame);
    m_edgeLabel->setHidden(true);
  }

  if (product) {
    const double sizePrice = product->priceForCanvasSize(m_canvasSize);
    const double framePrice = product->priceForCanvasType(m_canvasType, m_canvasSize);
    m_sizeTotalLabel->setText(product->localeFormattedPrice(sizePrice));
    m_frameTotalLabel->setText(product->localeFormattedPrice(framePrice));
    m_totalLabel->setText(product->localeFormattedPrice(sizePrice + framePrice));
  } else {
    m_sizeTotalLabel->setText({});
    m_frameTotalLabel->setText({});
    m_totalLabel->setText({});
  }

  tk::View* panel = productInfoViewForCanvasType(m_canvasType);
  m_productInfoView = panel;
  panel->setBackgroundColor(view()->backgroundColor());
  for (const tk::ViewPtr& subview : panel->subviews()) {
    auto* picture = dynamic_cast<tk::ImageView*>(subview.get());
    if (!picture || picture->tag() != kTintedImageTag) continue;
    picture->setBackgroundColor(tk::Color::clear());
    // Tinted from the picture as the panel was made, so that filling the page again does not darken it.
    static const char kUntinted = 0;
    if (!picture->hasAssociatedValue(&kUntinted)) picture->setAssociatedValue(&kUntinted, picture->image());
    const tk::ImagePtr untinted = *picture->associatedValue<tk::ImagePtr>(&kUntinted);
    if (untinted)
      picture->setImage(ImageUtility::tintedImage(untinted, AppAppearance::defaultHighlightColor(),
                                                  ImageUtility::BlendMode::Multiply));
  }

  // The views leave the container of the last filling, which goes.
  tk::View* oldContainer = m_productView->superview();
  m_productView->removeFromSuperview();
  for (const tk::ViewPtr& each : {m_productCanvasInfoView, m_productPrintInfoView, m_productPosterInfoView})
    each->removeFromSuperview();
  if (oldContainer) oldContainer->removeFromSuperview();

  const tk::Size productSize = m_productView->frame().size;
  const tk::Size panelSize = panel->frame().size;
  auto container = tk::View::make(tk::Rect(0.0, 0.0, panelSize.width, productSize.height + panelSize.height));
  m_productView->setFrame(tk::Rect(tk::Point(), productSize));
  panel->setFrame(tk::Rect(tk::Point(0.0, productSize.height), panelSize));
  container->addSubview(m_productView);
  container->addSubview(panelPointer(m_canvasType));
  m_scrollView->addSubview(container);
  m_scrollView->setContentSize(container->bounds().size);
}

// The column is centred: the insets at the left and the right share the width the panel leaves.
void CanvasProductViewController::viewDidLayoutSubviews() {
  tk::ViewController::viewDidLayoutSubviews();
  const double panelWidth = m_productInfoView ? m_productInfoView->frame().size.width : kColumnWidth;
  const double side = (view()->bounds().size.width - panelWidth) / 2.0;
  m_scrollView->setContentInset(tk::EdgeInsets(AppConstants::defaultNavigationBarHeight(), side, 0.0, side));
}
