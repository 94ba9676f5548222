#pragma once

// The screen on which a finished painting, or painted movie, leaves the application: it saves it to the
// photo album, hands it to outside services and orders it as a canvas print (the ship panel). Its
// background is the live canvas preview of the painting; in front float circular buttons in three groups,
// one shown at a time: the main group (Save, Share, Ship), the share group (the outside services) and the
// ship group (product, frame, size).
//
// The editing screen keeps one share screen for its life and hands it the preview-sized painting, the
// picture's metadata and, when it has one, the painting already made for sharing; without one, the first
// share makes it (behind the editing screen's processing cover) and keeps it until the image changes.
// What the screen needs of the editing screen and the settings comes through its host.
//
// The ship panel is the screen's state in which the painting is ordered as a canvas print from the print
// store: the ship group over the canvas preview, the price in the title, Order, Details and Cancel (Done
// after a checkout); each of the group's buttons opens a picker of the catalogue's choices. The current
// choice lives in the catalogue's product type and the preview's canvas type and size, which the panel
// keeps in step. Order uploads a small preview and the print image and lays the store's page over the
// screen; every failure of the store shows under "Shipping Not Available" and takes the page away. Main
// thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QVariantMap>

#include "app/controls/CircularView.h"
#include "app/controls/PickerViewController.h"
#include "app/sharing/CanvasPreviewViewController.h"
#include "app/sharing/CanvasProductViewController.h"
#include "app/sharing/CanvasShareViewControllerWebkit.h"
#include "app/sharing/ShareScreenHost.h"
#include "app/sharing/ShareServices.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

class ShareViewController;
using ShareViewControllerPtr = std::shared_ptr<ShareViewController>;

class ShareViewController : public tk::ViewController,
                            public CanvasShareViewControllerDelegate,
                            public CanvasPreviewViewControllerDelegate,
                            public CanvasProductViewControllerDelegate {
public:
  static constexpr const char* kNibName = "ShareViewController";
  // The arcs the groups stand on (arc, spacing).
  static constexpr double kMainArc = 5.0, kMainSpacing = 24.0;
  static constexpr double kShareArc = 10.0, kShareSpacing = 12.0;
  // A group's change: the leaving group scales out, the coming one scales in this much later.
  static constexpr double kGroupDelay = 0.2;
  static constexpr double kDoneFadeDuration = 0.2;
  static constexpr double kIndicatorFadeDuration = 0.2;
  static constexpr double kIndicatorAlpha = 0.6;
  // The movie's play mark over the preview.
  static constexpr int kVideoButtonTag = 1;
  // The buttons' colour: the highlight colour held to this brightness and saturation.
  static constexpr double kButtonMaximumBrightness = 0.85;
  static constexpr double kButtonMaximumSaturation = 0.5;
  static constexpr double kDisabledShipAlpha = 0.6;
  // The largest canvas the preview first shows the painting on, in inches.
  static constexpr double kPreviewMaximumInches = 24.0;
  // The album save's metadata options: the digitised date now, the product keyword and software, upright.
  static constexpr int kAlbumMetadataOptions = 44;
  // Texts.
  static constexpr const char* kSaveTitle = "Save";
  static constexpr const char* kSavedTitle = "Saved";
  static constexpr const char* kReadyText = "Ready";
  static constexpr const char* kShareTitle = "Share";
  static constexpr const char* kShipTitle = "Ship";
  static constexpr const char* kDoneTitle = "Done";
  static constexpr const char* kNewTitle = "New";
  static constexpr const char* kNewImageTitle = "New Image";
  static constexpr const char* kNewImageMessage = "Do you want to discard the current image?";

  // --- Ship panel ---
  static constexpr double kPickerHeightShare = 0.8;
  static constexpr double kSizePickerItemWidth = 120.0;
  static constexpr double kFramePickerItemWidth = 240.0;
  static constexpr double kProductPickerItemWidth = 140.0;
  static constexpr double kShipHelpDelay = 0.5;
  static constexpr double kCancelShipDelay = 0.2;
  // The print image is fitted into a square of the larger of this and the content preview size.
  static constexpr double kPrintSizeMaximumDimension = 1700.0;
  static constexpr const char* kLoadingItem = "Loading";
  static constexpr const char* kNoSizesItem = "No sizes available";
  static constexpr const char* kNoFramesItem = "No frames available";
  static constexpr const char* kNoProductsItem = "No products available";
  static constexpr const char* kCalculatingTitle = "Calculating";
  static constexpr const char* kUnavailableTitle = "Unavailable";
  static constexpr const char* kOrderTitle = "Order";
  static constexpr const char* kDetailsTitle = "Details";
  static constexpr const char* kCancelTitle = "Cancel";
  static constexpr const char* kPriceIndicatorImage = "downArrowIndicator";

  // The outside services a button of the share group hands the painting to.
  enum class Service { Mail, Message, Facebook, Twitter, Instagram };
  using ServiceHandler = std::function<void(Service service, const tk::ImagePtr& processedImage)>;

  static ShareViewControllerPtr make(ShareScreenHost& host);
  explicit ShareViewController(ShareScreenHost& host);
  ~ShareViewController() override;

  // --- Content ---
  void setImage(const tk::ImagePtr& image, const QVariantMap& metadata, const tk::ImagePtr& processedImage);
  void setImage(const tk::ImagePtr& image, const QVariantMap& metadata) { setImage(image, metadata, nullptr); }
  void setImage(const tk::ImagePtr& image);
  const tk::ImagePtr& image() const { return m_image; }
  const tk::ImagePtr& processedImage() const { return m_processedImage; }
  const QVariantMap& metadata() const { return m_metadata; }
  bool imageShouldBeProcessed() const { return m_imageShouldBeProcessed; }
  // Lets the painting go (the screen does so itself when it goes away).
  void clearImageCache();
  // The painting for sharing, made once per image; block runs only with a painting.
  void processImageForSharing(std::function<void(const tk::ImagePtr&)> block, const std::string& completionString);
  void processImageForSharing(std::function<void(const tk::ImagePtr&)> block) {
    processImageForSharing(std::move(block), kReadyText);
  }
  tk::Size processedImageSize() const;
  bool isVideoAsset() const;

  // --- Building, groups and touches ---
  // Builds the buttons and groups once; a second call does nothing.
  void createBackgroundCanvasPreviewViewController();
  const std::vector<tk::ViewPtr>& mainViews() const { return m_mainViews; }
  const std::vector<tk::ViewPtr>& shareViews() const { return m_shareViews; }
  const std::vector<tk::ViewPtr>& shipViews() const { return m_shipViews; }
  std::vector<tk::ViewPtr> currentViews() const;
  void shareTouched(CircularView& sender);
  void share(CircularView& sender);
  void shareToAlbum();
  // Hands the painting to the outside service.
  void shareWithService(Service service, const tk::ImagePtr& image);
  void toggleShare();
  void doneButtonTouched();
  void newButtonTouched();
  // The canvas preview was tapped; zoomed: it is zoomed in.
  void canvasPreviewDidTap(bool zoomed);
  void canvasPreviewWillZoom(bool zoomingIn);
  void showCurrentViews(bool show, double delay = 0.0, bool animated = true);
  void showDoneButton(bool show);
  void showCompletionIndicator(const std::string& text);
  void setNavigationControllerAppearance();

  // What the share group's buttons run; by default the outside services (mail, and the social services
  // with an account set up). The share group shows only the services that can be used here.
  void setServiceHandler(ServiceHandler handler) { m_serviceHandler = std::move(handler); }
  ShareServices& shareServices() { return m_services; }
  // Run when the user cancels the ship panel (the desktop's sheet goes with it).
  void setCancelBlock(std::function<void()> block) { m_cancelBlock = std::move(block); }
  const std::function<void()>& cancelBlock() const { return m_cancelBlock; }

  // --- Ship panel ---
  void toggleShip();
  // Asks the store for the products of the print image's size; the ship help follows kShipHelpDelay later.
  void shipViewWillAppear();
  // The ship help over the screen's view (the host shows it once), while the view is in a window.
  void presentShipHelp();
  // The alert "Shipping Not Available" with the store's failure and its reason; while the ship help
  // shows, once it has gone.
  void showStoreError(const AppError& error);
  void cancelShipIfShowing();
  void cancelShipButtonTouched();
  void checkoutButtonTouched() { shareToCanvas(); }
  void shareToCanvas();
  // Details (or the price title): the product page of the preview's choice, over the screen.
  void productInfoButtonTouched();
  // The product page while it shows.
  const std::shared_ptr<tk::NavigationController>& productPage() const { return m_productPage; }
  // The sheet the screen shows in closes from outside (the desktop's canvas-print sheet, for another
  // picture): the product page goes at once without an order, the ship help it showed goes, and the ship
  // panel closes as Cancel leaves it.
  void closeWithSheet();
  // The store's flow, made on first use with this screen as its delegate.
  CanvasShareViewControllerWebkit& canvasShareViewController();
  void setCanvasShareViewController(std::shared_ptr<CanvasShareViewControllerWebkit> flow);
  void presentShareViewController();
  void dismissShareViewController();
  void setTitleViewWithShipPrice();
  void setTitleViewWithString(const std::string& text, bool showIndicator);
  // The text of the price title last set (tests and the window).
  const std::string& shipTitleText() const { return m_shipTitleText; }
  bool shipTitleIndicator() const { return m_shipTitleIndicator; }
  PickerViewControllerPtr createShipSizePicker();
  PickerViewControllerPtr createShipFramePicker();
  PickerViewControllerPtr createShipProductPicker();
  void refreshShipPickers();
  void refreshShipSizePicker();
  void refreshShipFramePicker();
  void refreshShipProductPicker();
  void toggleShipSizePicker();
  void toggleShipFramePicker();
  void toggleShipProductPicker();
  const PickerViewControllerPtr& shipSizePicker() const { return m_shipSizePicker; }
  const PickerViewControllerPtr& shipFramePicker() const { return m_shipFramePicker; }
  const PickerViewControllerPtr& shipProductPicker() const { return m_shipProductPicker; }
  void setProductTypeAndUpdateCanvasTypeAndSize(std::int32_t productType);
  // The print image's size for a processed painting of that size (see the file comment of the panel).
  static tk::Size printImageSize(const tk::Size& processed, double contentPreviewSize, double defaultPreviewSize);
  tk::Size processedImageSizeUsingPrintSizeMaxDimensions() const;
  bool shipStoreDidCheckout() const { return m_shipStoreDidCheckout; }
  // Back from another application: a store that failed is asked again.
  void applicationDidBecomeActive();
  // The canvas preview behind the buttons (made with the buttons).
  const CanvasPreviewViewControllerPtr& backgroundCanvasPreviewViewController() const { return m_preview; }
  // The canvas preview's choice (type and size in inches) and its changes.
  std::int32_t canvasType() const { return m_preview ? m_preview->canvasType() : m_canvasType; }
  tk::Size canvasSize() const { return m_preview ? m_preview->canvasSize() : m_canvasSize; }
  void setCanvasTypeAndCanvasSize(std::int32_t canvasType, const tk::Size& canvasSize);
  void canvasPreviewDidChangeCanvasSize(const tk::Size& canvasSize);
  void canvasPreviewDidChangeCanvasType(std::int32_t canvasType);
  void canvasPreviewDidChangeProductType(std::int32_t productType);
  // --- CanvasProductViewControllerDelegate ---
  // The product page finished; order: the user asked to order.
  void canvasProductViewControllerDidFinish(CanvasProductViewController& controller, bool order) override;

  // --- CanvasPreviewViewControllerDelegate ---
  void canvasPreviewViewControllerDidChangeCanvasSize(CanvasPreviewViewController& controller,
                                                      const tk::Size& canvasSize) override;
  void canvasPreviewViewControllerDidChangeCanvasType(CanvasPreviewViewController& controller,
                                                      std::int32_t canvasType) override;
  void canvasPreviewViewControllerDidChangeProductType(CanvasPreviewViewController& controller,
                                                       std::int32_t productType) override;
  void canvasPreviewViewControllerDidTap(CanvasPreviewViewController& controller, tk::View* view) override;
  void canvasPreviewViewControllerWillZoom(CanvasPreviewViewController& controller, bool zoomIn) override;

  // --- CanvasShareViewControllerDelegate ---
  void canvasShareViewControllerDidLoadProductInfo(CanvasShareViewControllerWebkit& controller,
                                                   CanvasShareUtility& catalogue) override;
  void canvasShareViewControllerDidUpdateProductType(CanvasShareViewControllerWebkit& controller,
                                                     std::int32_t productType) override;
  void canvasShareViewControllerDidUpdateCanvasType(CanvasShareViewControllerWebkit& controller,
                                                    std::int32_t canvasType) override;
  void canvasShareViewControllerDidUpdateCanvasSize(CanvasShareViewControllerWebkit& controller,
                                                    const tk::Size& canvasSize) override;
  void canvasShareViewControllerDidTapDismiss(CanvasShareViewControllerWebkit& controller, bool dismiss) override;
  void canvasShareViewControllerDidCheckout(CanvasShareViewControllerWebkit& controller, bool checkout) override;
  void canvasShareViewControllerDidFailWithError(CanvasShareViewControllerWebkit& controller,
                                                 const AppError& error) override;

  // --- State ---
  bool shareShowing() const { return m_shareShowing; }
  bool shipShowing() const { return m_shipShowing; }
  // The ship panel's open picker, or null.
  PickerViewController* openPicker() const;
  bool viewsShowing() const { return m_viewsShowing; }

  // --- Outlets ---
  const tk::ViewPtr& foregroundView() { return (view(), m_foregroundView); }
  const tk::ImageViewPtr& foregroundImageView() { return (view(), m_foregroundImageView); }
  const tk::ViewPtr& backgroundView() { return (view(), m_backgroundView); }
  const CircularViewPtr& shareAlbum() { return (view(), m_shareAlbum); }
  const CircularViewPtr& shareShare() { return (view(), m_shareShare); }
  const CircularViewPtr& shareCanvas() { return (view(), m_shareCanvas); }
  const CircularViewPtr& shareMail() { return (view(), m_shareMail); }
  const CircularViewPtr& shareMessage() { return (view(), m_shareMessage); }
  const CircularViewPtr& shareFacebook() { return (view(), m_shareFacebook); }
  const CircularViewPtr& shareTwitter() { return (view(), m_shareTwitter); }
  const CircularViewPtr& shareInstagram() { return (view(), m_shareInstagram); }
  const CircularViewPtr& shipSize() { return (view(), m_shipSize); }
  const CircularViewPtr& shipFrame() { return (view(), m_shipFrame); }
  const CircularViewPtr& shipProduct() { return (view(), m_shipProduct); }
  const tk::ButtonPtr& shareDone() { return (view(), m_shareDone); }
  const tk::LabelPtr& shareDoneLabel() { return (view(), m_shareDoneLabel); }

  // --- tk::ViewController ---
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

private:
  std::vector<CircularViewPtr> allButtons() const;
  void markMovie(bool movie);
  // Ship panel.
  void closeOpenPicker();
  void togglePicker(PickerViewControllerPtr& picker, bool& showing, CircularView& button,
                    PickerViewControllerPtr (ShareViewController::*create)(), void (ShareViewController::*refresh)());
  PickerViewControllerPtr makePicker(double itemWidth, CircularView& button, std::function<void(const std::string&)> chosen);
  void setShipNavigationItems();
  void layOutShipViews();

  ShareScreenHost& m_host;
  tk::ImagePtr m_image;
  tk::ImagePtr m_processedImage;
  QVariantMap m_metadata;
  bool m_imageShouldBeProcessed = false;
  bool m_created = false;

  bool m_shareShowing = false;
  bool m_shipShowing = false;
  bool m_viewsShowing = false;
  bool m_shipProductShowing = false;
  bool m_shipFrameShowing = false;
  bool m_shipSizeShowing = false;
  bool m_shipStoreDidCheckout = false;
  bool m_shipHelpShowing = false;
  std::optional<AppError> m_deferredStoreError;
  std::int32_t m_canvasType = 0;
  tk::Size m_canvasSize = tk::Size(16, 20);
  std::string m_shipTitleText;
  bool m_shipTitleIndicator = false;
  PickerViewControllerPtr m_shipSizePicker, m_shipFramePicker, m_shipProductPicker;
  std::shared_ptr<CanvasShareViewControllerWebkit> m_canvasShare;
  CanvasPreviewViewControllerPtr m_preview;
  std::shared_ptr<tk::NavigationController> m_productPage;

  tk::ViewPtr m_foregroundView;
  tk::ImageViewPtr m_foregroundImageView;
  tk::ViewPtr m_backgroundView;
  CircularViewPtr m_shareAlbum, m_shareShare, m_shareCanvas, m_shareMail, m_shareMessage, m_shareFacebook,
      m_shareTwitter, m_shareInstagram, m_shipSize, m_shipFrame, m_shipProduct;
  tk::ButtonPtr m_shareDone;
  tk::LabelPtr m_shareDoneLabel;
  std::vector<tk::ViewPtr> m_mainViews, m_shareViews, m_shipViews;

  ServiceHandler m_serviceHandler;
  ShareServices m_services;
  std::function<void()> m_cancelBlock;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
