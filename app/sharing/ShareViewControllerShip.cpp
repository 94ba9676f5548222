// The share screen's ship panel: ordering the painting as a canvas print.

#include <algorithm>
#include <cmath>

#include "app/sharing/PrintStoreProtocol.h"
#include "app/sharing/PrintStoreSettings.h"
#include "app/sharing/ShareViewController.h"
#include "app/utilities/AnimationUtility.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace {

CanvasShareUtility& catalogue() { return CanvasShareUtility::sharedInstance(); }

// The current product when the catalogue has loaded one that offers sizes.
ProductPtr productWithSizes() {
  if (!catalogue().productInfoLoaded()) return nullptr;
  ProductPtr product = catalogue().product();
  return product != nullptr && product->sizesAvailable() ? product : nullptr;
}

}  // namespace

// --- Opening and closing ---

PickerViewController* ShareViewController::openPicker() const {
  if (m_shipProductShowing) return m_shipProductPicker.get();
  if (m_shipFrameShowing) return m_shipFramePicker.get();
  if (m_shipSizeShowing) return m_shipSizePicker.get();
  return nullptr;
}

void ShareViewController::toggleShip() {
  m_shipShowing = !m_shipShowing;
  if (m_shipShowing) {
    shipViewWillAppear();
    layOutShipViews();
    AnimationUtility::animateViews(m_mainViews, AnimationUtility::scaleOut());
    AnimationUtility::animateViews(m_shipViews, AnimationUtility::scaleInWithBounce(), kGroupDelay);
  } else {
    m_shipStoreDidCheckout = false;
    if (PickerViewController* picker = openPicker()) {
      m_shipProductShowing = m_shipFrameShowing = m_shipSizeShowing = false;
      AnimationUtility::animateView(picker->view(), AnimationUtility::scaleOut());
      showDoneButton(false);
    } else {
      AnimationUtility::animateViews(m_shipViews, AnimationUtility::scaleOut(), 0.0, true);
    }
    AnimationUtility::animateViews(m_mainViews, AnimationUtility::scaleInWithBounce(), kGroupDelay, true);
  }
  setNavigationControllerAppearance();
}

void ShareViewController::shipViewWillAppear() {
  canvasShareViewController().productInfoForPrintImageSize(processedImageSizeUsingPrintSizeMaxDimensions());
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(kShipHelpDelay, [this, alive] {
    if (!alive.expired()) presentShipHelp();
  }, this);
}

void ShareViewController::presentShipHelp() {
  // A screen whose sheet went meanwhile shows no help over the window.
  if (!isViewLoaded() || view()->window() == nullptr) return;
  // A store that failed already says why in its alert: the card is not laid over it (it stays due).
  if (m_canvasShare && m_canvasShare->error() && PrintStoreSettings::storeConfigured()) return;
  m_shipHelpShowing = true;
  std::weak_ptr<bool> alive = m_alive;
  m_host.presentShipHelp(view().get(), [this, alive] {
    if (alive.expired()) return;
    m_shipHelpShowing = false;
    // A failure that came while the card showed is told once it has gone.
    if (std::optional<AppError> error = std::move(m_deferredStoreError)) {
      m_deferredStoreError.reset();
      if (m_shipShowing) showStoreError(*error);
    }
  });
}

void ShareViewController::showStoreError(const AppError& error) {
  if (m_shipHelpShowing) {
    m_deferredStoreError = error;
    return;
  }
  ErrorUtility::sharedInstance().showAlertForError(&error, CanvasShareViewControllerWebkit::kShippingNotAvailableTitle);
}

void ShareViewController::cancelShipIfShowing() {
  if (!m_shipShowing) return;
  dismissShareViewController();
  toggleShip();
}

void ShareViewController::cancelShipButtonTouched() {
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(kCancelShipDelay, [this, alive] {
    if (!alive.expired() && m_shipShowing) toggleShip();
  }, this);
  if (m_cancelBlock) m_cancelBlock();
}

// --- Sizes ---

tk::Size ShareViewController::printImageSize(const tk::Size& processed, double contentPreviewSize,
                                             double defaultPreviewSize) {
  const double largest = std::max(contentPreviewSize, kPrintSizeMaximumDimension);
  const auto fitted = [&processed](double side) {
    return PositioningUtility::resizedImageSizeForImageSize(processed, tk::ContentMode::ScaleAspectFit, tk::Size(side, side));
  };
  if (processed.width > largest || processed.height > largest) return fitted(largest);
  if (processed.width < defaultPreviewSize || processed.height < defaultPreviewSize) return fitted(defaultPreviewSize);
  return processed;
}

tk::Size ShareViewController::processedImageSizeUsingPrintSizeMaxDimensions() const {
  return printImageSize(processedImageSize(), AppConstants::contentPreviewSize(), AppConstants::defaultContentPreviewSize());
}

// --- The store's flow and page ---

CanvasShareViewControllerWebkit& ShareViewController::canvasShareViewController() {
  if (!m_canvasShare) {
    m_canvasShare = CanvasShareViewControllerWebkit::make();
    m_canvasShare->setDelegate(this);
    m_canvasShare->view();
  }
  return *m_canvasShare;
}

void ShareViewController::setCanvasShareViewController(std::shared_ptr<CanvasShareViewControllerWebkit> flow) {
  if (m_canvasShare) m_canvasShare->setDelegate(nullptr);
  m_canvasShare = std::move(flow);
  if (m_canvasShare) m_canvasShare->setDelegate(this);
}

void ShareViewController::shareToCanvas() {
  CanvasShareViewControllerWebkit& flow = canvasShareViewController();
  flow.resetErrors();
  flow.setCanvasTypeAndSize(canvasType(), canvasSize());
  flow.sharePreviewImageForPrintImageSize(m_image, processedImageSizeUsingPrintSizeMaxDimensions());
  if (flow.error()) return;
  std::weak_ptr<bool> alive = m_alive;
  processImageForSharing([this, alive](const tk::ImagePtr& image) {
    if (alive.expired() || !m_canvasShare || m_canvasShare->error()) return;
    m_canvasShare->sharePrintImage(image);
    if (!m_canvasShare->error()) presentShareViewController();
  });
}

void ShareViewController::presentShareViewController() {
  CanvasShareViewControllerWebkit& flow = canvasShareViewController();
  tk::View* host = navigationController() != nullptr ? navigationController()->view().get() : view().get();
  const tk::ViewPtr& page = flow.view();
  page->setFrame(host->bounds());
  page->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  host->addSubview(page);
  flow.viewWillAppear(true);
  AnimationUtility::animateView(page, AnimationUtility::scaleInWithBounce());
}

void ShareViewController::dismissShareViewController() {
  if (!m_canvasShare || m_canvasShare->view()->superview() == nullptr) return;
  setNavigationControllerAppearance();
  m_canvasShare->viewWillDisappear(true);
  const tk::ViewPtr page = m_canvasShare->view();
  AnimationUtility::animateView(page, AnimationUtility::scaleOut(), [page](bool) { page->removeFromSuperview(); });
}

void ShareViewController::productInfoButtonTouched() {
  if (m_productPage) return;
  CanvasProductViewControllerPtr page = CanvasProductViewController::make();
  page->setDelegate(this);
  page->setCanvasType(canvasType(), canvasSize());
  if (m_preview) page->view()->setBackgroundColor(m_preview->backgroundWallView()->backgroundColor());
  m_productPage = tk::NavigationController::make(page);
  tk::ViewController* presenter = navigationController() != nullptr ? static_cast<tk::ViewController*>(navigationController()) : this;
  presenter->present(m_productPage, true);
}

void ShareViewController::closeWithSheet() {
  std::shared_ptr<tk::NavigationController> page = std::move(m_productPage);
  m_productPage = nullptr;
  if (page != nullptr && page->presentingViewController() != nullptr) page->dismiss(false);
  if (isViewLoaded()) m_host.dismissShipHelp(view().get());
  cancelShipIfShowing();
}

void ShareViewController::canvasProductViewControllerDidFinish(CanvasProductViewController&, bool order) {
  std::shared_ptr<tk::NavigationController> page = std::move(m_productPage);
  m_productPage = nullptr;
  if (page == nullptr) return;
  std::weak_ptr<bool> alive = m_alive;
  page->dismiss(true, [this, alive, page, order] {
    if (!alive.expired() && order) checkoutButtonTouched();
  });
}

// --- Title and navigation items ---

void ShareViewController::setTitleViewWithString(const std::string& text, bool showIndicator) {
  m_shipTitleText = text;
  m_shipTitleIndicator = showIndicator;
  tk::ButtonPtr title = tk::Button::make(tk::ButtonType::Custom);
  title->titleLabel()->setFont(AppAppearance::defaultTitleFont());
  // Read on the bar's light or dark ground.
  title->setTitleColor(tk::Color::dynamic(AppAppearance::defaultNeutralColor(), AppAppearance::defaultLightColor()),
                       tk::ControlState::Normal);
  title->setTitle(showIndicator ? " " + text + " " : text, tk::ControlState::Normal);
  if (showIndicator) {
    std::weak_ptr<bool> alive = m_alive;
    title->setAction(tk::ControlEvents::TouchUpInside, [this, alive](tk::Control&, const tk::Event*) {
      if (!alive.expired()) productInfoButtonTouched();
    });
    if (tk::ImagePtr arrow = tk::Image::named(kPriceIndicatorImage))
      title->setImage(arrow->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate), tk::ControlState::Normal);
  }
  title->sizeToFit();
  if (showIndicator && title->currentImage() != nullptr) {
    // The chevron after the price: the title moved left by the image's width, the image right by the title's.
    const double imageWidth = title->imageView()->frame().size.width;
    const double titleWidth = title->titleLabel()->frame().size.width;
    title->setTitleEdgeInsets(tk::EdgeInsets(0, -imageWidth, 0, imageWidth));
    title->setImageEdgeInsets(tk::EdgeInsets(0, titleWidth, 0, -titleWidth));
  }
  navigationItem().setTitleView(title);
}

void ShareViewController::setTitleViewWithShipPrice() {
  if (!m_shipShowing) return;
  if (!catalogue().productInfoLoaded()) return setTitleViewWithString(kCalculatingTitle, false);
  ProductPtr product = productWithSizes();
  if (product == nullptr) return setTitleViewWithString(kUnavailableTitle, false);
  const double price = product->totalPriceForCanvasType(canvasType(), canvasSize());
  setTitleViewWithString(product->localeFormattedPrice(price), !DeviceUtility::isIPad());
}

void ShareViewController::setShipNavigationItems() {
  tk::NavigationItem& item = navigationItem();
  item.setTitle(kShipTitle);
  setTitleViewWithShipPrice();
  std::weak_ptr<bool> alive = m_alive;
  const auto action = [this, alive](void (ShareViewController::*member)()) {
    return [this, alive, member](tk::BarButtonItem&) {
      if (!alive.expired()) (this->*member)();
    };
  };
  tk::BarButtonItemPtr order =
      tk::BarButtonItem::withTitle(kOrderTitle, tk::BarButtonItemStyle::Done, action(&ShareViewController::checkoutButtonTouched));
  // Without a print store there is nowhere to order from (the ship help says how to name one).
  order->setEnabled(PrintStoreSettings::storeConfigured());
  std::vector<tk::BarButtonItemPtr> right{order};
  if (DeviceUtility::isIPad()) {
    right.push_back(tk::BarButtonItem::fixedSpace(20.0));
    right.push_back(tk::BarButtonItem::withTitle(kDetailsTitle, tk::BarButtonItemStyle::Done,
                                                 action(&ShareViewController::productInfoButtonTouched)));
  }
  item.setRightBarButtonItems(right);
  item.setLeftBarButtonItem(tk::BarButtonItem::withTitle(m_shipStoreDidCheckout ? kDoneTitle : kCancelTitle,
                                                         tk::BarButtonItemStyle::Done,
                                                         action(&ShareViewController::cancelShipButtonTouched)));
}

// --- Pickers ---

PickerViewControllerPtr ShareViewController::makePicker(double itemWidth, CircularView& button,
                                                        std::function<void(const std::string&)> chosen) {
  PickerViewControllerPtr picker = PickerViewController::make();
  picker->setItemWidth(itemWidth);
  const tk::Rect frame = button.frame();
  picker->view()->setFrame(tk::Rect(0, frame.origin.y, view()->bounds().size.width, kPickerHeightShare * frame.size.height));
  picker->view()->setHidden(true);
  std::weak_ptr<bool> alive = m_alive;
  picker->setSelectedBlock([this, alive, chosen](const std::string& item) {
    if (alive.expired()) return;
    if (item == kLoadingItem || item == kNoSizesItem || item == kNoFramesItem || item == kNoProductsItem) return;
    chosen(item);
    setTitleViewWithShipPrice();
  });
  m_foregroundView->addSubview(picker->view());
  return picker;
}

PickerViewControllerPtr ShareViewController::createShipSizePicker() {
  return makePicker(kSizePickerItemWidth, *m_shipSize, [this](const std::string& item) {
    if (ProductPtr product = productWithSizes()) setCanvasTypeAndCanvasSize(canvasType(), product->sizeDisplayNameToSize(item));
  });
}

PickerViewControllerPtr ShareViewController::createShipFramePicker() {
  return makePicker(kFramePickerItemWidth, *m_shipFrame, [this](const std::string& item) {
    if (ProductPtr product = productWithSizes()) setCanvasTypeAndCanvasSize(product->frameDisplayNameToCanvasType(item), canvasSize());
  });
}

PickerViewControllerPtr ShareViewController::createShipProductPicker() {
  return makePicker(kProductPickerItemWidth, *m_shipProduct, [this](const std::string& item) {
    if (ProductPtr product = catalogue().productForProductDisplayName(item))
      setProductTypeAndUpdateCanvasTypeAndSize(product->productType());
  });
}

void ShareViewController::refreshShipSizePicker() {
  if (!m_shipSizePicker) return;
  ProductPtr product = productWithSizes();
  if (product == nullptr) {
    const char* placeholder = catalogue().productInfoLoaded() ? kNoSizesItem : kLoadingItem;
    m_shipSizePicker->setItems({placeholder});
    m_shipSizePicker->setSelectedItem(placeholder);
    return;
  }
  m_shipSizePicker->setItems(product->sizeDisplayNames());
  m_shipSizePicker->setSelectedItem(CanvasShareUtility::displayNameForSize(canvasSize()));
}

void ShareViewController::refreshShipFramePicker() {
  if (!m_shipFramePicker) return;
  ProductPtr product = productWithSizes();
  if (product == nullptr) {
    const char* placeholder = catalogue().productInfoLoaded() ? kNoFramesItem : kLoadingItem;
    m_shipFramePicker->setItems({placeholder});
    m_shipFramePicker->setSelectedItem(placeholder);
    return;
  }
  m_shipFramePicker->setItems(product->frameDisplayNames());
  m_shipFramePicker->setSelectedItem(product->canvasTypeToDisplayName(canvasType()));
}

void ShareViewController::refreshShipProductPicker() {
  if (!m_shipProductPicker) return;
  ProductPtr product = productWithSizes();
  if (product == nullptr) {
    const char* placeholder = catalogue().productInfoLoaded() ? kNoProductsItem : kLoadingItem;
    m_shipProductPicker->setItems({placeholder});
    m_shipProductPicker->setSelectedItem(placeholder);
    return;
  }
  std::vector<std::string> names = catalogue().productDisplayNames();
  // Three products: the first in the middle.
  if (names.size() == 3) std::swap(names[0], names[1]);
  m_shipProductPicker->setItems(names);
  m_shipProductPicker->setSelectedItem(product->productName());
}

void ShareViewController::refreshShipPickers() {
  refreshShipProductPicker();
  refreshShipSizePicker();
  refreshShipFramePicker();
}

void ShareViewController::togglePicker(PickerViewControllerPtr& picker, bool& showing, CircularView& button,
                                       PickerViewControllerPtr (ShareViewController::*create)(),
                                       void (ShareViewController::*refresh)()) {
  showing = !showing;
  if (showing) {
    if (!picker) picker = (this->*create)();
    (this->*refresh)();
    picker->setPickerColor(button.button()->backgroundColor().value_or(tk::Color::gray()).withAlpha(button.buttonAlpha()));
    picker->setPickerDarkness(button.buttonDarkness());
    AnimationUtility::animateViews(m_shipViews, AnimationUtility::scaleOut());
    AnimationUtility::animateView(picker->view(), AnimationUtility::scaleInWithBounce(), kGroupDelay);
    showDoneButton(true);
  } else {
    AnimationUtility::animateView(picker->view(), AnimationUtility::scaleOut());
    AnimationUtility::animateViews(m_shipViews, AnimationUtility::scaleInWithBounce(), kGroupDelay, true);
    showDoneButton(false);
  }
}

void ShareViewController::toggleShipSizePicker() {
  togglePicker(m_shipSizePicker, m_shipSizeShowing, *m_shipSize, &ShareViewController::createShipSizePicker,
               &ShareViewController::refreshShipSizePicker);
}

void ShareViewController::toggleShipFramePicker() {
  togglePicker(m_shipFramePicker, m_shipFrameShowing, *m_shipFrame, &ShareViewController::createShipFramePicker,
               &ShareViewController::refreshShipFramePicker);
}

void ShareViewController::toggleShipProductPicker() {
  togglePicker(m_shipProductPicker, m_shipProductShowing, *m_shipProduct, &ShareViewController::createShipProductPicker,
               &ShareViewController::refreshShipProductPicker);
}

void ShareViewController::closeOpenPicker() {
  if (m_shipProductShowing) toggleShipProductPicker();
  else if (m_shipFrameShowing) toggleShipFramePicker();
  else if (m_shipSizeShowing) toggleShipSizePicker();
}

// --- The choice ---

void ShareViewController::layOutShipViews() {
  ProductPtr product = catalogue().product();
  const bool frames = product == nullptr || product->framesAvailable();
  if (!m_shipProductShowing) m_shipFrame->setHidden(!frames || !m_shipShowing || openPicker() != nullptr);
  m_shipViews = frames ? std::vector<tk::ViewPtr>{m_shipProduct, m_shipFrame, m_shipSize}
                       : std::vector<tk::ViewPtr>{m_shipProduct, m_shipSize};
  if (!m_shipViews.empty() && m_created) PositioningUtility::positionViewsWithArc(m_shipViews, kMainArc, kMainSpacing);
}

void ShareViewController::setCanvasTypeAndCanvasSize(std::int32_t canvasType, const tk::Size& canvasSize) {
  m_canvasType = canvasType;
  m_canvasSize = canvasSize;
  if (m_preview) m_preview->setCanvasType(canvasType, canvasSize);
}

void ShareViewController::setProductTypeAndUpdateCanvasTypeAndSize(std::int32_t productType) {
  const tk::Size size = canvasSize();
  const std::int32_t type = canvasType();
  catalogue().setProductType(productType);
  layOutShipViews();
  ProductPtr product = catalogue().product();
  std::int32_t newType = type;
  tk::Size newSize = size;
  if (product != nullptr) {
    newType = product->nextAvailableCanvasType(type);
    if (product->sizesAvailable() && !product->sizeAvailable(size)) newSize = product->nextAvailableSize(size);
  }
  setCanvasTypeAndCanvasSize(newType, newSize);
  m_shipProduct->setViewText(CanvasShareUtility::defaultTextForProductType(productType));
}

void ShareViewController::canvasPreviewViewControllerDidChangeCanvasSize(CanvasPreviewViewController&,
                                                                        const tk::Size& canvasSize) {
  canvasPreviewDidChangeCanvasSize(canvasSize);
}

void ShareViewController::canvasPreviewViewControllerDidChangeCanvasType(CanvasPreviewViewController&,
                                                                        std::int32_t canvasType) {
  canvasPreviewDidChangeCanvasType(canvasType);
}

void ShareViewController::canvasPreviewViewControllerDidChangeProductType(CanvasPreviewViewController&,
                                                                         std::int32_t productType) {
  canvasPreviewDidChangeProductType(productType);
}

void ShareViewController::canvasPreviewViewControllerDidTap(CanvasPreviewViewController& controller, tk::View*) {
  canvasPreviewDidTap(controller.isZoomed());
}

void ShareViewController::canvasPreviewViewControllerWillZoom(CanvasPreviewViewController&, bool zoomIn) {
  canvasPreviewWillZoom(zoomIn);
}

void ShareViewController::canvasPreviewDidChangeCanvasSize(const tk::Size& canvasSize) {
  m_canvasSize = canvasSize;
  if (m_shipSizePicker) m_shipSizePicker->setSelectedItem(CanvasShareUtility::displayNameForSize(canvasSize));
  setTitleViewWithShipPrice();
}

void ShareViewController::canvasPreviewDidChangeCanvasType(std::int32_t canvasType) {
  m_canvasType = canvasType;
  if (ProductPtr product = productWithSizes(); product && m_shipFramePicker)
    m_shipFramePicker->setSelectedItem(product->canvasTypeToDisplayName(canvasType));
  setTitleViewWithShipPrice();
}

void ShareViewController::canvasPreviewDidChangeProductType(std::int32_t productType) {
  setProductTypeAndUpdateCanvasTypeAndSize(productType);
  if (ProductPtr product = productWithSizes(); product && m_shipProductPicker)
    m_shipProductPicker->setSelectedItem(product->productName());
  setTitleViewWithShipPrice();
}

// --- The flow's reports ---

void ShareViewController::canvasShareViewControllerDidLoadProductInfo(CanvasShareViewControllerWebkit& controller,
                                                                      CanvasShareUtility&) {
  // A store that did not answer with its products says why at once (not only when Order is pressed).
  // Without a store the ship help tells how to name one and Order is disabled: no alert.
  const std::optional<AppError>& error = controller.error();
  if (error && m_shipShowing &&
      !(error->domain == PrintStoreProtocol::kPrintStoreErrorDomain && error->code == PrintStoreProtocol::kPrintStoreNotSetUp))
    showStoreError(*error);
  if (ProductPtr product = productWithSizes(); product && !product->sizeAvailable(canvasSize()))
    setCanvasTypeAndCanvasSize(canvasType(), product->nextAvailableSize(canvasSize()));
  layOutShipViews();
  setTitleViewWithShipPrice();
  refreshShipPickers();
}

void ShareViewController::canvasShareViewControllerDidUpdateProductType(CanvasShareViewControllerWebkit&,
                                                                       std::int32_t productType) {
  setCanvasTypeAndCanvasSize(CanvasShareUtility::defaultCanvasTypeForProductType(productType), canvasSize());
}

void ShareViewController::canvasShareViewControllerDidUpdateCanvasType(CanvasShareViewControllerWebkit&,
                                                                      std::int32_t canvasType) {
  setCanvasTypeAndCanvasSize(canvasType, canvasSize());
}

void ShareViewController::canvasShareViewControllerDidUpdateCanvasSize(CanvasShareViewControllerWebkit&,
                                                                      const tk::Size& canvasSize) {
  setCanvasTypeAndCanvasSize(canvasType(), canvasSize);
}

void ShareViewController::canvasShareViewControllerDidTapDismiss(CanvasShareViewControllerWebkit&, bool) {
  dismissShareViewController();
}

void ShareViewController::canvasShareViewControllerDidCheckout(CanvasShareViewControllerWebkit&, bool) {
  m_shipStoreDidCheckout = true;
}

void ShareViewController::canvasShareViewControllerDidFailWithError(CanvasShareViewControllerWebkit&,
                                                                   const AppError& error) {
  showStoreError(error);
  dismissShareViewController();
}

void ShareViewController::applicationDidBecomeActive() {
  if (!m_shipShowing || !m_canvasShare || !m_canvasShare->error()) return;
  m_canvasShare->resetErrors();
  catalogue().clearProductInfo();
  refreshShipPickers();
  setTitleViewWithShipPrice();
  shipViewWillAppear();
}
