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
// What the screen needs of the editing screen and the settings comes through its host. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QVariantMap>

#include "app/controls/CircularView.h"
#include "app/sharing/ShareScreenHost.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

class ShareViewController;
using ShareViewControllerPtr = std::shared_ptr<ShareViewController>;

class ShareViewController : public tk::ViewController {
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

  // The outside services a button of the share group hands the painting to.
  enum class Service { Mail, Message, Facebook, Twitter, Instagram };
  using ServiceHandler = std::function<void(Service service, const tk::ImagePtr& processedImage)>;
  // The ship panel's part: opened and closed with the Ship button (shareCanvas), and the product, frame
  // and size buttons.
  using ShipButtonHandler = std::function<void(CircularView& button)>;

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
  void setShipViews(std::vector<tk::ViewPtr> views) { m_shipViews = std::move(views); }
  std::vector<tk::ViewPtr> currentViews() const;
  void shareTouched(CircularView& sender);
  void share(CircularView& sender);
  void shareToAlbum();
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

  void setServiceHandler(ServiceHandler handler) { m_serviceHandler = std::move(handler); }
  void setShipButtonHandler(ShipButtonHandler handler) { m_shipButtonHandler = std::move(handler); }
  // Closes the ship panel's open picker (the done button and a tap on the preview).
  void setClosePickerHandler(std::function<void()> handler) { m_closePicker = std::move(handler); }
  // Run when the user cancels the ship panel (the desktop's sheet goes with it).
  void setCancelBlock(std::function<void()> block) { m_cancelBlock = std::move(block); }
  const std::function<void()>& cancelBlock() const { return m_cancelBlock; }

  // --- State ---
  bool shareShowing() const { return m_shareShowing; }
  bool shipShowing() const { return m_shipShowing; }
  void setShipShowing(bool showing) { m_shipShowing = showing; }
  // The ship panel's open picker, or null.
  const tk::ViewPtr& openPickerView() const { return m_openPickerView; }
  void setOpenPickerView(tk::ViewPtr view) { m_openPickerView = std::move(view); }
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

  ShareScreenHost& m_host;
  tk::ImagePtr m_image;
  tk::ImagePtr m_processedImage;
  QVariantMap m_metadata;
  bool m_imageShouldBeProcessed = false;
  bool m_created = false;

  bool m_shareShowing = false;
  bool m_shipShowing = false;
  bool m_viewsShowing = false;
  tk::ViewPtr m_openPickerView;

  tk::ViewPtr m_foregroundView;
  tk::ImageViewPtr m_foregroundImageView;
  tk::ViewPtr m_backgroundView;
  CircularViewPtr m_shareAlbum, m_shareShare, m_shareCanvas, m_shareMail, m_shareMessage, m_shareFacebook,
      m_shareTwitter, m_shareInstagram, m_shipSize, m_shipFrame, m_shipProduct;
  tk::ButtonPtr m_shareDone;
  tk::LabelPtr m_shareDoneLabel;
  std::vector<tk::ViewPtr> m_mainViews, m_shareViews, m_shipViews;

  ServiceHandler m_serviceHandler;
  ShipButtonHandler m_shipButtonHandler;
  std::function<void()> m_closePicker;
  std::function<void()> m_cancelBlock;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
