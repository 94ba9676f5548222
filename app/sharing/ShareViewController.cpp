#include "app/sharing/ShareViewController.h"

#include <algorithm>
#include <utility>

#include "app/controls/VideoButtonView.h"
#include "app/media/VideoAsset.h"
#include "app/utilities/AnimationUtility.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/PositioningUtility.h"
#include "app/utilities/TransitionFactory.h"
#include "app/utilities/TransitionUtility.h"
#include "app/utilities/VideoUtility.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

// The layout of the screen's own views (ours to choose): circular buttons of this side, their captions
// below, standing this far above the bottom; the done button below them.
constexpr double kButtonSide = 84.0;
constexpr double kButtonsFromBottom = 190.0;
constexpr double kDoneSide = 60.0;
constexpr double kDoneFromBottom = 96.0;
constexpr double kDoneLabelHeight = 24.0;
constexpr double kDefaultWidth = 1024.0;
constexpr double kDefaultHeight = 768.0;
constexpr double kCaptionShadowAlpha = 0.75;
// Zooming the preview shows or hides the buttons this long after it began.
constexpr double kZoomReactionDelay = 0.01;

CircularViewPtr makeButton() {
  // The caption hangs below the circle, outside the view.
  return CircularView::make(tk::Rect(0, 0, kButtonSide, kButtonSide));
}

}  // namespace

ShareViewControllerPtr ShareViewController::make(ShareScreenHost& host) {
  return std::make_shared<ShareViewController>(host);
}

ShareViewController::ShareViewController(ShareScreenHost& host) : m_host(host) {}

ShareViewController::~ShareViewController() {
  *m_alive = false;
  if (m_preview) m_preview->setDelegate(nullptr);
  if (m_canvasShare) m_canvasShare->setDelegate(nullptr);
  tk::MainQueue::cancelAll(this);
}

// --- Content ---

void ShareViewController::setImage(const tk::ImagePtr& image, const QVariantMap& metadata,
                                   const tk::ImagePtr& processedImage) {
  m_metadata = metadata;
  setImage(image);
  m_processedImage = processedImage;
  m_imageShouldBeProcessed = processedImage == nullptr;
}

void ShareViewController::setImage(const tk::ImagePtr& image) {
  m_image = image;
  m_processedImage = nullptr;
  if (m_canvasShare) m_canvasShare->setStoreReady(false);
  CanvasShareUtility::sharedInstance().clearProductInfo();
  refreshShipPickers();
}

void ShareViewController::clearImageCache() {
  m_image = nullptr;
  m_processedImage = nullptr;
  if (m_preview) m_preview->clearImage();
}

void ShareViewController::processImageForSharing(std::function<void(const tk::ImagePtr&)> block,
                                                 const std::string& completionString) {
  if (m_processedImage != nullptr) {
    if (block) block(m_processedImage);
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  m_host.processImageForSharing(m_host.saveHighResolution(), completionString,
                                [this, alive, block](tk::ImagePtr image) {
                                  if (alive.expired() || image == nullptr) return;
                                  m_processedImage = image;
                                  if (block) block(image);
                                });
}

tk::Size ShareViewController::processedImageSize() const {
  if (m_host.saveHighResolution())
    return m_processedImage != nullptr ? m_processedImage->size() : m_host.fullSizedImageSize();
  return m_image != nullptr ? m_image->size() : tk::Size();
}

bool ShareViewController::isVideoAsset() const {
  if (m_imageShouldBeProcessed && m_processedImage == nullptr) return m_host.holdsMovie();
  return m_processedImage != nullptr && VideoAsset::hasAssociatedVideoAsset(*m_processedImage);
}

// --- Views ---

void ShareViewController::loadView() {
  const tk::Rect bounds(0, 0, kDefaultWidth, kDefaultHeight);
  auto root = tk::View::make(bounds);
  root->setBackgroundColor(tk::Color::black());
  m_backgroundView = tk::View::make(bounds);
  m_backgroundView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  root->addSubview(m_backgroundView);
  m_foregroundView = tk::View::make(bounds);
  m_foregroundView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_foregroundImageView = tk::ImageView::make(bounds);
  m_foregroundImageView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_foregroundImageView->setContentMode(tk::ContentMode::ScaleAspectFill);
  m_foregroundImageView->setAlpha(0.0);
  m_foregroundView->addSubview(m_foregroundImageView);
  root->addSubview(m_foregroundView);

  for (CircularViewPtr* button : {&m_shareAlbum, &m_shareShare, &m_shareCanvas, &m_shareMail, &m_shareMessage,
                                  &m_shareFacebook, &m_shareTwitter, &m_shareInstagram, &m_shipSize, &m_shipFrame,
                                  &m_shipProduct}) {
    *button = makeButton();
    (*button)->setHidden(true);
    m_foregroundView->addSubview(*button);
  }
  m_shareDone = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kDoneSide, kDoneSide));
  m_shareDone->setAlpha(0.0);
  m_shareDone->layer().setCornerRadius(kDoneSide / 2.0);
  m_shareDone->setBackgroundColor(tk::Color::white(1.0, 0.25));
  m_shareDone->setAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) { doneButtonTouched(); });
  m_foregroundView->addSubview(m_shareDone);
  m_shareDoneLabel = tk::Label::make(tk::Rect(0, 0, kDoneSide * 2.0, kDoneLabelHeight));
  m_shareDoneLabel->setTextAlignment(tk::TextAlignment::Center);
  m_shareDoneLabel->setAlpha(0.0);
  m_foregroundView->addSubview(m_shareDoneLabel);
  setView(root);
}

void ShareViewController::viewDidLoad() {
  m_shareDoneLabel->setText(kDoneTitle);
}

void ShareViewController::markMovie(bool movie) {
  // The play mark over the preview's painting, for a movie only.
  tk::View* painting = m_preview->backgroundCanvasPreviewView()->imageView().get();
  if (tk::View* mark = painting->viewWithTag(kVideoButtonTag)) mark->removeFromSuperview();
  if (!movie) return;
  auto mark = std::make_shared<VideoButtonView>(tk::Rect(tk::Point(), painting->bounds().size));
  mark->setTag(kVideoButtonTag);
  mark->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  painting->addSubview(mark);
}

std::vector<CircularViewPtr> ShareViewController::allButtons() const {
  return {m_shareAlbum, m_shareShare, m_shareCanvas, m_shareMail, m_shareMessage, m_shareFacebook,
          m_shareTwitter, m_shareInstagram, m_shipSize, m_shipFrame, m_shipProduct};
}

void ShareViewController::createBackgroundCanvasPreviewViewController() {
  view();
  if (m_created) return;
  m_created = true;
  AppAppearance::setDefaultTranslucentViewControllerBehavior(this);
  m_preview = CanvasPreviewViewController::make();
  m_preview->setDelegate(this);
  m_preview->view()->setFrame(m_backgroundView->bounds());
  m_preview->view()->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  addChildViewController(m_preview);
  m_backgroundView->addSubview(m_preview->view());
  m_preview->didMoveToParentViewController(this);
  m_mainViews = {m_shareAlbum, m_shareShare, m_shareCanvas};
  // The outside services that can be used here, in their order.
  const std::vector<std::string> offered = ShareServices::offeredServices();
  const auto isOffered = [&offered](const char* service) {
    return std::find(offered.begin(), offered.end(), service) != offered.end();
  };
  m_shareViews.clear();
  for (const auto& [button, service] : {std::pair{m_shareTwitter, ShareServices::kTwitter},
                                        std::pair{m_shareFacebook, ShareServices::kFacebook},
                                        std::pair{m_shareInstagram, ShareServices::kInstagram},
                                        std::pair{m_shareMail, ShareServices::kMail},
                                        std::pair{m_shareMessage, ShareServices::kMessages}})
    if (isOffered(service)) m_shareViews.push_back(button);
  m_shipViews = {m_shipProduct, m_shipFrame, m_shipSize};

  const tk::ViewPtr shadow = m_backgroundView;
  const struct {
    CircularViewPtr button;
    const char* image;
    const char* caption;
  } buttons[] = {{m_shareAlbum, "shareAlbum", kSaveTitle},
                 {m_shareShare, "shareInstagram", kShareTitle},
                 {m_shareCanvas, "shareCanvas", kShipTitle},
                 {m_shipFrame, "shareCanvasFrame", "Frame"},
                 {m_shipSize, "shareCanvasSize", "Size"},
                 {m_shareTwitter, "shareTwitter", ""},
                 {m_shareFacebook, "shareFacebook", ""},
                 {m_shareInstagram, "shareInstagram", ""},
                 {m_shareMail, "shareMail", ""},
                 {m_shareMessage, "shareMessage", ""}};
  for (const auto& entry : buttons) entry.button->setImage(tk::Image::named(entry.image), entry.caption, shadow);
  m_shipProduct->setViewText("Canvas");
  m_shipProduct->setText("Product");
  m_shipProduct->setShadowView(shadow);
  for (const CircularViewPtr& button : allButtons()) {
    button->setTarget(this, [this](CircularView& sender) { shareTouched(sender); });
    // White captions stay legible over the light wall and the dark figure alike.
    button->label()->setShadowColor(tk::Color::white(0.0, kCaptionShadowAlpha));
    button->label()->setShadowOffset(tk::Size(0.0, 1.0));
  }

  m_backgroundView->superview()->bringSubviewToFront(m_foregroundView.get());
  m_shareDoneLabel->setBackgroundColor(AppAppearance::nonAdaptableBackgroundColor());
  m_shareDoneLabel->setFont(AppAppearance::defaultFont());
}

void ShareViewController::viewDidLayoutSubviews() {
  if (!m_created) return;
  const tk::Rect bounds = m_foregroundView->bounds();
  const double y = bounds.size.height - kButtonsFromBottom;
  for (const std::vector<tk::ViewPtr>* group : {&m_mainViews, &m_shareViews, &m_shipViews}) {
    if (group->empty()) continue;
    tk::ViewPtr first = group->front();
    tk::Rect frame = first->frame();
    frame.origin.y = y;
    first->setFrame(frame);
    if (group == &m_shareViews) PositioningUtility::positionViewsWithArc(*group, kShareArc, kShareSpacing);
    else PositioningUtility::positionViewsWithArc(*group, kMainArc, kMainSpacing);
  }
  const double middle = bounds.size.width / 2.0;
  m_shareDone->setFrame(tk::Rect(middle - kDoneSide / 2.0, bounds.size.height - kDoneFromBottom, kDoneSide, kDoneSide));
  const tk::Rect label = m_shareDoneLabel->frame();
  m_shareDoneLabel->setFrame(tk::Rect(middle - label.size.width / 2.0, m_shareDone->frame().origin.y + kDoneSide,
                                      label.size.width, label.size.height));
}

void ShareViewController::viewWillAppear(bool animated) {
  (void)animated;
  setNavigationControllerAppearance();
  createBackgroundCanvasPreviewViewController();
  m_shareAlbum->setText(m_imageShouldBeProcessed ? kSaveTitle : kSavedTitle);
  m_shareAlbum->setEnabled(m_imageShouldBeProcessed);
  const bool movie = isVideoAsset();
  m_shareCanvas->setEnabled(!movie);
  m_shareCanvas->setAlpha(movie ? kDisabledShipAlpha : 1.0);
  if (isMovingToParentViewController()) {
    m_foregroundImageView->setImage(AppAppearance::blurredColorAnalysisImage());
    m_preview->setImageForCanvasMaxSize(m_image, tk::Size(kPreviewMaximumInches, kPreviewMaximumInches),
                                        m_preview->canvasType());
    markMovie(movie);
    const tk::Color colour = AppearanceUtility::colorWithMaximumBrightness(
        AppAppearance::defaultHighlightColor(), kButtonMaximumBrightness, kButtonMaximumSaturation);
    for (const CircularViewPtr& button : allButtons()) button->setButtonColor(colour);
    // Every arrival in a navigation stack opens the ship panel.
    if (!m_shipShowing) toggleShip();
    showCurrentViews(true, 0.0, false);
  }
}

void ShareViewController::viewWillDisappear(bool animated) {
  (void)animated;
  if (isBeingDismissed() || isMovingFromParentViewController()) {
    clearImageCache();
    if (m_shareShowing) toggleShare();
  }
}

void ShareViewController::setNavigationControllerAppearance() {
  tk::NavigationItem& item = navigationItem();
  if (m_shipShowing) return setShipNavigationItems();
  item.setTitle(kShareTitle);
  item.setTitleView(nullptr);
  item.setLeftBarButtonItem(nullptr);
  item.setRightBarButtonItem(tk::BarButtonItem::withTitle(kNewTitle, tk::BarButtonItemStyle::Done,
                                                          [this](tk::BarButtonItem&) { newButtonTouched(); }));
}

// --- Groups ---

std::vector<tk::ViewPtr> ShareViewController::currentViews() const {
  if (m_shareShowing) return m_shareViews;
  if (m_shipShowing) {
    if (PickerViewController* picker = openPicker()) return {picker->view()};
    return m_shipViews;
  }
  return m_mainViews;
}

void ShareViewController::showCurrentViews(bool show, double delay, bool animated) {
  m_viewsShowing = show;
  m_foregroundView->setUserInteractionEnabled(show);
  const std::vector<tk::ViewPtr> views = currentViews();
  if (animated) {
    AnimationUtility::animateViews(views, show ? AnimationUtility::scaleInWithBounce() : AnimationUtility::scaleOut(), delay);
  } else {
    for (const tk::ViewPtr& current : views) {
      current->setTransform(tk::AffineTransform::identity());
      current->setHidden(!show);
    }
  }
  if (m_shareShowing || openPicker() != nullptr) showDoneButton(show);
}

void ShareViewController::showDoneButton(bool show) {
  const double alpha = show ? 1.0 : 0.0;
  tk::Button* done = m_shareDone.get();
  tk::Label* label = m_shareDoneLabel.get();
  tk::View::animate(kDoneFadeDuration, [done, label, alpha] {
    done->setAlpha(alpha);
    label->setAlpha(alpha);
  });
}

void ShareViewController::toggleShare() {
  m_shareShowing = !m_shareShowing;
  if (m_shareShowing) {
    AnimationUtility::animateViews(m_mainViews, AnimationUtility::scaleOut());
    AnimationUtility::animateViews(m_shareViews, AnimationUtility::scaleInWithBounce(), kGroupDelay);
  } else {
    AnimationUtility::animateViews(m_shareViews, AnimationUtility::scaleOut(), 0.0, true);
    AnimationUtility::animateViews(m_mainViews, AnimationUtility::scaleInWithBounce(), kGroupDelay, true);
  }
  showDoneButton(m_shareShowing);
}

// --- Touches ---

void ShareViewController::shareTouched(CircularView& sender) {
  if (&sender == m_shareShare.get()) return toggleShare();
  if (&sender == m_shareCanvas.get()) return toggleShip();
  if (&sender == m_shipProduct.get()) return toggleShipProductPicker();
  if (&sender == m_shipFrame.get()) return toggleShipFramePicker();
  if (&sender == m_shipSize.get()) return toggleShipSizePicker();
  share(sender);
}

void ShareViewController::share(CircularView& sender) {
  if (&sender == m_shareAlbum.get()) return shareToAlbum();
  const struct {
    CircularView* button;
    Service service;
  } services[] = {{m_shareMail.get(), Service::Mail},
                  {m_shareMessage.get(), Service::Message},
                  {m_shareFacebook.get(), Service::Facebook},
                  {m_shareTwitter.get(), Service::Twitter},
                  {m_shareInstagram.get(), Service::Instagram}};
  for (const auto& entry : services) {
    if (entry.button != &sender) continue;
    std::weak_ptr<bool> alive = m_alive;
    const Service service = entry.service;
    processImageForSharing([this, alive, service](const tk::ImagePtr& image) {
      if (alive.expired()) return;
      if (m_serviceHandler) return m_serviceHandler(service, image);
      shareWithService(service, image);
    });
    return;
  }
}

void ShareViewController::shareWithService(Service service, const tk::ImagePtr& image) {
  m_services.setPresentingViewController(sharedAs<tk::ViewController>());
  switch (service) {
    case Service::Mail: return m_services.shareToEmail(image, m_metadata.isEmpty() ? nullptr : &m_metadata);
    case Service::Message: return m_services.shareToMessage(image);
    case Service::Facebook: return m_services.shareToFacebook(image);
    case Service::Twitter: return m_services.shareToTwitter(image);
    case Service::Instagram: return m_services.shareToInstagram(image);
  }
}

void ShareViewController::shareToAlbum() {
  const bool alreadyProcessed = m_processedImage != nullptr;
  std::weak_ptr<bool> alive = m_alive;
  processImageForSharing(
      [this, alive, alreadyProcessed](const tk::ImagePtr& image) {
        if (alive.expired()) return;
        ImageMetadataUtility::saveToAlbumWithMetadata(image, m_metadata.isEmpty() ? nullptr : &m_metadata,
                                                      kAlbumMetadataOptions, {});
        if (alreadyProcessed) showCompletionIndicator(kSavedTitle);
      },
      kSavedTitle);
}

void ShareViewController::doneButtonTouched() {
  if (m_shareShowing) return toggleShare();
  closeOpenPicker();
}

void ShareViewController::canvasPreviewDidTap(bool zoomed) {
  if (m_shareShowing || openPicker() != nullptr) return doneButtonTouched();
  if (zoomed) return;
  showCurrentViews(!m_viewsShowing);
}

void ShareViewController::canvasPreviewWillZoom(bool zoomingIn) {
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(kZoomReactionDelay, [this, alive, zoomingIn] {
    if (!alive.expired()) showCurrentViews(!zoomingIn);
  }, this);
}

void ShareViewController::newButtonTouched() {
  const bool movie = isVideoAsset();
  const auto worded = [movie](const char* text) {
    return movie ? VideoUtility::imageStringToVideoString(QString::fromUtf8(text)).toStdString() : std::string(text);
  };
  tk::AlertControllerPtr alert = tk::AlertController::make(worded(kNewImageTitle), worded(kNewImageMessage));
  std::weak_ptr<bool> alive = m_alive;
  tk::AlertActionPtr ok = tk::AlertAction::make("OK", tk::AlertActionStyle::Default, [this, alive](tk::AlertAction&) {
    if (!alive.expired()) m_host.startNewPicture();
  });
  alert->addAction(ok);
  alert->addAction(tk::AlertAction::make("Cancel", tk::AlertActionStyle::Cancel));
  alert->setPreferredAction(ok);
  tk::AlertPresenter::shared().presentAlert(alert, [](tk::AlertAction* chosen) {
    if (chosen) chosen->perform();
  });
}

void ShareViewController::showCompletionIndicator(const std::string& text) {
  ApplicationUtility::beginIgnoringInteractionEvents();
  auto activity = std::make_shared<PigmoraHorizontalActivityViewPtr>();
  tk::ViewPtr transition = TransitionFactory::blackTransitionWithAlpha(kIndicatorAlpha);
  TransitionFactory::customTransitionFor(
      transition,
      [activity] {
        *activity = PigmoraHorizontalActivityView::activityView();
        (*activity)->startAnimatingToOneCircle();
        return tk::ViewPtr(*activity);
      },
      text);
  TransitionUtility::fadeToFullScreenTransition(transition, kIndicatorFadeDuration, [activity](bool) {
    const auto fadeOut = [](bool) {
      TransitionUtility::fadeFromLastFullScreenTransition(kIndicatorFadeDuration, 0.0, true,
                                                          [](bool) { ApplicationUtility::endIgnoringInteractionEvents(); });
    };
    if (*activity == nullptr) return fadeOut(true);
    (*activity)->stopAnimating();
    (*activity)->animateToOneCircle(fadeOut);
  });
}
