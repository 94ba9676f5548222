#include "app/editing/PigmoraViewController.h"

#include <QString>

#include <algorithm>

#include "app/controls/MacAppAppearance.h"
#include "app/editing/CameraImportCommand.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/HomeSheet.h"
#include "app/editing/InfoViewController.h"
#include "app/editing/PhotoLibraryImportCommand.h"
#include "app/editing/ReferenceViewController.h"
#include "app/help/NewsItemViewController.h"
#include "app/help/NewsViewController.h"
#include "app/media/VideoAsset.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AnimationUtility.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/FlexibleSize.h"
#include "app/utilities/LocationUtility.h"
#include "app/utilities/VideoUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/input/ToolTipInteraction.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Image.h"

using QV::Foundation::CLog;

namespace {

// Process-wide: the album border's decision has been taken; a push of the album is under way.
bool s_borderDecided = false;
bool s_albumPushing = false;

constexpr double kAlbumCornerShare = 1.0 / 6.0;
constexpr double kCaptionFontSize = 13.0;
constexpr double kDisabledAlpha = 0.35;

tk::Color TileColor() { return tk::Color::dynamic(tk::Color::white(0.0, 0.06), tk::Color::white(1.0, 0.08)); }

tk::ImagePtr TemplateIcon(const char* name) {
  const tk::ImagePtr icon = tk::Image::named(name);
  return icon ? icon->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate) : nullptr;
}

tk::LabelPtr MakeCaption(const char* text) {
  tk::LabelPtr label = tk::Label::make();
  label->setText(home_sheet::localizedText(text));
  label->setFont(AppAppearance::defaultFontOfSize(kCaptionFontSize, tk::Font::kWeightMedium));
  label->setTextColor(MacAppAppearance::defaultSideBarLabelColor());
  label->setTextAlignment(tk::TextAlignment::Center);
  return label;
}

void OnTouchUpInside(tk::Button& button, std::function<void()> action) {
  button.addAction(tk::ControlEvents::TouchUpInside, [action = std::move(action)](tk::Control&, const tk::Event*) {
    if (action) action();
  });
}

}  // namespace

PigmoraViewController::PigmoraViewController() = default;

PigmoraViewController::~PigmoraViewController() {
  if (m_colorAnalysisObserver != 0) tk::NotificationCenter::defaultCenter().removeObserver(m_colorAnalysisObserver);
  if (m_editViewController && m_editViewController->delegate() == this) m_editViewController->setDelegate(nullptr);
  if (m_photoLibraryImport) m_photoLibraryImport->setPreviewDelegate(nullptr);
  if (m_cameraImport) m_cameraImport->setScreenDelegate(nullptr);
}

std::shared_ptr<PigmoraViewController> PigmoraViewController::make() {
  return std::make_shared<PigmoraViewController>();
}

void PigmoraViewController::resetForTesting() {
  s_borderDecided = false;
  s_albumPushing = false;
}

// --- The editing screen ---

const std::shared_ptr<PigmoraEditViewController>& PigmoraViewController::editViewController() {
  if (!m_editViewController) {
    // Its view loads when the window takes the screen, after the window's parts are in place. The window
    // takes dropped pictures and projects itself (WindowDragDrop, which posts the document notification).
    m_editViewController = PigmoraEditViewController::make();
    m_editViewController->setDelegate(this);
  }
  return m_editViewController;
}

bool PigmoraViewController::shouldPromptToDiscard(const tk::ImagePtr& image, bool fromSnap) {
  return fromSnap || (image != nullptr && VideoAsset::hasAssociatedVideoAsset(*image));
}

void PigmoraViewController::setEditViewControllerWithImage(const tk::ImagePtr& image, const tk::Size& imageSize,
                                                           bool fromSnap, const QVariantMap& metadata) {
  editViewController()->setImage(image, imageSize, fromSnap, shouldPromptToDiscard(image, fromSnap), metadata);
}

void PigmoraViewController::pigmoraEditViewControllerViewWillAppear(PigmoraEditViewController&, bool) {
  // The screen sits in the window's column from the start and is never pushed: the covers of the roads
  // are the editing screen's own and end with its intake.
}

// --- The roads ---

void PigmoraViewController::setPhotoLibraryImport(PhotoLibraryImportCommand* command) {
  if (m_photoLibraryImport) {
    m_photoLibraryImport->setPreviewDelegate(nullptr);
    m_photoLibraryImport->importer().setIndexedHandler({});
  }
  m_photoLibraryImport = command;
  if (!command) return;
  command->setPreviewDelegate(this);
  std::weak_ptr<bool> alive = m_alive;
  command->importer().setIndexedHandler([this, alive] {
    // Later, so that the indexing's own completion ends first.
    tk::MainQueue::async([this, alive] {
      if (!alive.expired()) refreshAlbumImageView();
    });
  });
  // The thumbnail is the library's newest photo, once the library has been read.
  command->importer().openLibraryIfNeeded();
}

void PigmoraViewController::setCameraImport(CameraImportCommand* command) {
  if (m_cameraImport) m_cameraImport->setScreenDelegate(nullptr);
  m_cameraImport = command;
  if (command) command->setScreenDelegate(this);
  refreshCameraButton();
}

bool PigmoraViewController::ownPaintingAnswered(const tk::ImagePtr& image) const {
  return image != nullptr && m_answeredPainting.lock() == image;
}

// --- Buttons ---

void PigmoraViewController::albumButtonTouched() { presentAlbumViewController(); }

void PigmoraViewController::cameraButtonTouched() { presentCameraViewController(); }

void PigmoraViewController::presentAlbumViewController() {
  if (!m_photoLibraryImport) {
    CLog::Line("PigmoraViewController: there is no photo library to show");
    return;
  }
  // A second touch while the album comes in is ignored.
  if (s_albumPushing) return;
  s_albumPushing = true;
  if (!m_photoLibraryImport->run()) {
    s_albumPushing = false;
    return;
  }
  const PhotoPreviewViewControllerPtr& preview = m_photoLibraryImport->importer().preview();
  if (preview && !preview->assetsError().empty())
    CLog::Format("PigmoraViewController: %s", preview->assetsError().c_str());
  const tk::NavigationControllerPtr& container = m_photoLibraryImport->importer().container();
  if (!container) {
    s_albumPushing = false;
    return;
  }
  tk::ViewPtr screen = container->view();
  screen->setAlpha(0.0);
  tk::View::animate(
      kAlbumPushDuration, [screen] { screen->setAlpha(1.0); }, [](bool) { s_albumPushing = false; });
}

void PigmoraViewController::presentCameraViewController() {
  if (!m_cameraImport) {
    CLog::Line("PigmoraViewController: there is no camera road");
    return;
  }
  m_cameraImport->run();
}

void PigmoraViewController::settingsButtonTouched() {
  // The window's settings sheet saves the settings when they changed (the application controller then
  // applies geotagging again) and nothing otherwise.
  if (m_presentSettings) m_presentSettings();
}

template <typename Panel>
void PigmoraViewController::presentPanel(std::shared_ptr<Panel>& field) {
  if (m_shownPanel) return;
  field = Panel::make();
  std::weak_ptr<bool> alive = m_alive;
  std::weak_ptr<Panel> panel = field;
  field->setDismissBlock([this, alive, panel] {
    if (alive.expired()) return;
    if (const auto shown = panel.lock()) dismissPanel(shown);
  });
  showPanel(field);
}

void PigmoraViewController::infoButtonTouched() { presentPanel(m_infoViewController); }

void PigmoraViewController::referenceButtonTouched() { presentPanel(m_referenceViewController); }

void PigmoraViewController::newsButtonTouched() { presentPanel(m_newsViewController); }

void PigmoraViewController::showPanel(const tk::ViewControllerPtr& panel) {
  loadViewIfNeeded();
  m_shownPanel = panel;
  std::weak_ptr<bool> alive = m_alive;
  AnimationUtility::animateView(m_contentView, AnimationUtility::fadeOut(), [this, alive, panel](bool) {
    if (alive.expired() || m_shownPanel != panel) return;
    tk::View& root = *view();
    addChildViewController(panel);
    const tk::ViewPtr& sheet = panel->view();
    sheet->setFrame(root.bounds());
    sheet->setAutoresizingMask(kFlexibleSize);
    root.addSubview(sheet);
    panel->didMoveToParentViewController(this);
    AnimationUtility::animateView(sheet, AnimationUtility::fadeIn());
  });
}

void PigmoraViewController::dismissPanel(tk::ViewControllerPtr panel) {
  if (!panel || m_shownPanel != panel) return;
  // The panel's field goes as the fade-out begins.
  m_shownPanel = nullptr;
  if (panel == m_infoViewController) m_infoViewController = nullptr;
  if (panel == m_referenceViewController) m_referenceViewController = nullptr;
  if (panel == m_newsViewController) {
    // An item sheet still open over the list goes with it, at once.
    if (const auto& sheet = m_newsViewController->newsItemViewController(); sheet && sheet->presentingViewController())
      sheet->dismiss(false);
    m_newsViewController = nullptr;
    // The items opened meanwhile count as seen now.
    if (m_newsButton) m_newsButton->refreshIsNewBadge();
  }
  std::weak_ptr<bool> alive = m_alive;
  AnimationUtility::animateView(panel->view(), AnimationUtility::fadeOut(), [this, alive, panel](bool) {
    panel->detachFromParent();
    if (alive.expired() || m_shownPanel) return;
    AnimationUtility::animateView(m_contentView, AnimationUtility::fadeIn());
  });
}

void PigmoraViewController::dismissPanels() { dismissPanel(m_shownPanel); }

void PigmoraViewController::refreshCameraButton() {
  if (!m_cameraButton) return;
  const bool enabled = m_cameraImport != nullptr && DeviceUtility::hasCamera();
  m_cameraButton->setEnabled(enabled);
  m_cameraButton->setAlpha(enabled ? 1.0 : kDisabledAlpha);
  m_cameraLabel->setAlpha(enabled ? 1.0 : kDisabledAlpha);
}

// --- The album thumbnail ---

void PigmoraViewController::colorAnalysisChanged() {
  if (s_borderDecided || AppAppearance::colorAnalysisImage() == nullptr) return;
  s_borderDecided = true;
  const ColorAnalysisPtr analysis = AppAppearance::currentColorAnalysis();
  showAlbumImageViewBorder(analysis != nullptr &&
                           AppearanceUtility::colorLuminance(analysis->backgroundColor()) < kBorderLuminance);
}

void PigmoraViewController::showAlbumImageViewBorder(bool show) {
  if (!m_albumImageView) return;
  tk::Layer& layer = m_albumImageView->layer();
  if (show) {
    layer.setBorderColor(tk::Color::white(1.0, kBorderAlpha));
    layer.setBorderWidth(kBorderWidth);
  } else {
    layer.setBorderWidth(0.0);
  }
}

void PigmoraViewController::refreshAlbumImageView() {
  if (!m_photoLibraryImport || !m_albumImageView) return;
  const std::shared_ptr<photos::PhotoLibrary>& library = m_photoLibraryImport->importer().library();
  if (!library) return;
  // The gallery's own newest-photo thumbnail, from a gallery that is never shown.
  const PhotoCollectionViewPtr gallery = PhotoCollectionView::make(tk::Rect(), library);
  const tk::ImagePtr thumbnail = gallery->savedPhotoGroupImage();
  if (thumbnail) {
    m_albumImageView->setContentMode(tk::ContentMode::ScaleAspectFill);
    m_albumImageView->setImage(thumbnail);
    if (AppAppearance::colorAnalysisImage() == nullptr) AppAppearance::setColorAnalysisWithImage(thumbnail);
  }
  showAlbumImageViewBorder(thumbnail == nullptr);
}

// --- The intro ---

void PigmoraViewController::transitionForIntroWillFinish() {
  m_transitionForIntroFinished = true;
  // The gate of the entries from outside opens with it, running what waited.
  entries().transitionForIntroWillFinish();
}

// --- Geotagging and the life cycle ---

void PigmoraViewController::enableGeotagging() {
  if (PigmoraAppSettings::sharedInstance().useGeotagging()) {
    LocationUtility::sharedInstance().startUpdating();
  } else {
    LocationUtility::sharedInstance().stopUpdating();
  }
}

void PigmoraViewController::disableGeotagging() {
  if (PigmoraAppSettings::sharedInstance().useGeotagging()) LocationUtility::sharedInstance().stopUpdating();
}

void PigmoraViewController::applicationWillResignActive() { disableGeotagging(); }

void PigmoraViewController::applicationDidBecomeActive() {
  AppAppearance::setDefaultAccessibilityAppearance();
  if (m_cameraImport && m_cameraImport->screen()) m_cameraImport->screen()->resetZoom();
  enableGeotagging();
  refreshCameraButton();
}

void PigmoraViewController::applicationDidEnterBackground() { PigmoraAppSettings::sharedInstance().saveSettings(); }

void PigmoraViewController::beginShareViewControllerTransition(const Block& block) {
  if (block) block();
}

// --- The camera screen's delegate ---

void PigmoraViewController::pigmoraCameraViewControllerDidCaptureImage(PigmoraCameraViewController& screen,
                                                                      const tk::ImagePtr& image,
                                                                      const tk::ImagePtr& originalImage,
                                                                      const tk::Size& imageSize,
                                                                      const QVariantMap& metadata) {
  // The shot waits for Use Photo; the command shows it on the screen and keeps the whole picture.
  m_highResolutionImageFromSnap = image;
  m_highResolutionImageFromSnapSize = imageSize;
  if (m_cameraImport)
    m_cameraImport->pigmoraCameraViewControllerDidCaptureImage(screen, image, originalImage, imageSize, metadata);
}

void PigmoraViewController::pigmoraCameraViewControllerDidConfirm(PigmoraCameraViewController& screen, bool confirmed) {
  // The command hands the photo to the window as an opened file (a new picture behind the intake's cover).
  if (m_cameraImport) m_cameraImport->pigmoraCameraViewControllerDidConfirm(screen, confirmed);
  m_highResolutionImageFromSnap = nullptr;
}

void PigmoraViewController::pigmoraCameraViewControllerDidRetake(PigmoraCameraViewController& screen, bool retake) {
  m_highResolutionImageFromSnap = nullptr;
  if (m_cameraImport) m_cameraImport->pigmoraCameraViewControllerDidRetake(screen, retake);
}

void PigmoraViewController::pigmoraCameraViewControllerDidCancel(PigmoraCameraViewController& screen, bool cancelled) {
  m_highResolutionImageFromSnap = nullptr;
  if (m_cameraImport) m_cameraImport->pigmoraCameraViewControllerDidCancel(screen, cancelled);
}

// --- The album preview's delegate ---

void PigmoraViewController::assetPreviewViewControllerWillLoadImage(PhotoPreviewViewController& preview,
                                                                    const tk::IndexPath&, std::function<void()> load,
                                                                    std::function<void()> cancel) {
  m_presentingShareView = false;
  if (!preview.selectedAssetHasSoftwareMetadata(kProductName)) {
    // The editing screen's intake puts up the painting cover itself.
    if (load) load();
    return;
  }
  showAppImagePrompt(preview, std::move(load), std::move(cancel));
}

std::pair<std::string, std::string> PigmoraViewController::appImagePromptTexts(bool video) {
  QString title = QString::fromStdString(home_sheet::localizedText(kAppImageTitle));
  QString message = QString::fromStdString(home_sheet::localizedText(kAppImageMessage));
  if (video) {
    title = VideoUtility::imageStringToVideoString(title);
    message = VideoUtility::imageStringToVideoString(message);
  }
  message.replace(QStringLiteral("%@"), QString::fromLatin1(kProductName));
  return {title.toStdString(), message.toStdString()};
}

void PigmoraViewController::showAppImagePrompt(PhotoPreviewViewController& preview, std::function<void()> load,
                                               std::function<void()> cancel) {
  const auto [title, message] = appImagePromptTexts(preview.selectedAssetIsVideo());
  std::weak_ptr<bool> alive = m_alive;
  tk::AlertControllerPtr alert = tk::AlertController::make(title, message, tk::AlertControllerStyle::Alert);
  tk::AlertActionPtr proceed = tk::AlertAction::make(
      home_sheet::localizedText(kContinueTitle), tk::AlertActionStyle::Default, [this, alive, load](tk::AlertAction&) {
        tk::MainQueue::after(kContinueDelay, [this, alive, load] {
          if (alive.expired()) return;
          // Asked once: the editing screen's intake is not to ask again.
          m_answerNextPicture = true;
          if (load) load();
        });
      });
  alert->addAction(proceed);
  alert->addAction(tk::AlertAction::make(home_sheet::localizedText(kShareTitle), tk::AlertActionStyle::Default,
                                         [this, alive, load](tk::AlertAction&) {
                                           if (alive.expired()) return;
                                           m_presentingShareView = true;
                                           beginShareViewControllerTransition(load);
                                         }));
  alert->addAction(tk::AlertAction::make(home_sheet::localizedText(kCancelTitle), tk::AlertActionStyle::Cancel,
                                         [cancel](tk::AlertAction&) {
                                           if (cancel) cancel();
                                         }));
  alert->setPreferredAction(proceed);
  tk::AlertPresenter::shared().presentAlert(alert, [](tk::AlertAction* chosen) {
    if (chosen) chosen->perform();
  });
}

bool PigmoraViewController::assetPreviewViewControllerShouldLoadFullResolutionImage(PhotoPreviewViewController&,
                                                                                    const tk::IndexPath&) {
  return m_presentingShareView;
}

void PigmoraViewController::assetPreviewViewControllerDidLoadImage(PhotoPreviewViewController& preview,
                                                                   const PhotoPreviewResult& result) {
  const bool answered = m_answerNextPicture;
  m_answerNextPicture = false;
  if (!result.image) return;
  const tk::ImagePtr picture = result.fullResolutionImage ? result.fullResolutionImage : result.image;
  if (m_presentingShareView) {
    // Straight to the share screen with the picture as it is, without the painting cover.
    if (m_photoLibraryImport) m_photoLibraryImport->importer().cancel();
    picture->setMetadata(result.metadata);
    if (!m_share || !m_share(picture)) CLog::Line("PigmoraViewController: the share screen did not show");
    return;
  }
  if (answered) m_answeredPainting = picture;
  if (m_photoLibraryImport) m_photoLibraryImport->importer().assetPreviewViewControllerDidLoadImage(preview, result);
}

void PigmoraViewController::assetPreviewViewControllerDidFailToLoadImage(PhotoPreviewViewController& preview,
                                                                         const std::string& message) {
  m_answerNextPicture = false;
  if (m_photoLibraryImport)
    m_photoLibraryImport->importer().assetPreviewViewControllerDidFailToLoadImage(preview, message);
}

// --- The view ---

void PigmoraViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  buildView();
  std::weak_ptr<bool> alive = m_alive;
  m_colorAnalysisObserver = tk::NotificationCenter::defaultCenter().addObserver(
      AppAppearance::kColorAnalysisChangedNotification, nullptr, [this, alive](const tk::Notification&) {
        if (!alive.expired()) colorAnalysisChanged();
      });
  colorAnalysisChanged();
  refreshCameraButton();
  refreshAlbumImageView();
}

void PigmoraViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  tk::NotificationCenter::defaultCenter().post(kWillAppearNotification);
}

tk::ButtonPtr PigmoraViewController::makeSmallButton(const char* iconName, Block action) {
  tk::ButtonPtr button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kSmallButtonSide, kSmallButtonSide));
  button->setImage(TemplateIcon(iconName), tk::ControlState::Normal);
  button->setTintColor(MacAppAppearance::defaultSideBarLabelColor());
  button->setBackgroundColor(TileColor());
  button->layer().setCornerRadius(kSmallButtonSide / 2.0);
  OnTouchUpInside(*button, std::move(action));
  m_infoSettingsBackgroundView->addSubview(button);
  return button;
}

void PigmoraViewController::buildView() {
  tk::View& root = *view();
  root.setAutoresizingMask(kFlexibleSize);
  root.setBackgroundColor(MacAppAppearance::defaultContentViewColor());
  m_contentView = tk::View::make(root.bounds());
  m_contentView->setAutoresizingMask(kFlexibleSize);
  root.addSubview(m_contentView);

  std::weak_ptr<bool> alive = m_alive;
  auto act = [this, alive](void (PigmoraViewController::*action)()) {
    return [this, alive, action] {
      if (!alive.expired()) (this->*action)();
    };
  };

  m_albumCameraBackgroundView = tk::View::make();
  m_contentView->addSubview(m_albumCameraBackgroundView);

  m_albumButton = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kAlbumButtonSide, kAlbumButtonSide));
  m_albumImageView = tk::ImageView::make(m_albumButton->bounds());
  m_albumImageView->setAutoresizingMask(kFlexibleSize);
  m_albumImageView->setContentMode(tk::ContentMode::Center);
  m_albumImageView->setImage(TemplateIcon("homeAlbum"));
  m_albumImageView->setTintColor(MacAppAppearance::defaultSideBarLabelColor());
  m_albumImageView->setBackgroundColor(TileColor());
  m_albumImageView->setUserInteractionEnabled(false);
  m_albumButton->addSubview(m_albumImageView);
  for (tk::View* rounded :
       {static_cast<tk::View*>(m_albumImageView.get()), static_cast<tk::View*>(m_albumButton.get())}) {
    rounded->layer().setCornerRadius(rounded->bounds().width() * kAlbumCornerShare);
    rounded->setClipsToBounds(true);
  }
  OnTouchUpInside(*m_albumButton, act(&PigmoraViewController::albumButtonTouched));
  m_albumCameraBackgroundView->addSubview(m_albumButton);
  m_albumLabel = MakeCaption(kAlbumCaption);
  m_albumCameraBackgroundView->addSubview(m_albumLabel);

  m_cameraButton = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kCameraButtonSide, kCameraButtonSide));
  m_cameraButton->setBackgroundColor(MacAppAppearance::defaultSystemTintColor());
  m_cameraImageView = tk::ImageView::make(m_cameraButton->bounds());
  m_cameraImageView->setAutoresizingMask(kFlexibleSize);
  m_cameraImageView->setContentMode(tk::ContentMode::Center);
  m_cameraImageView->setImage(TemplateIcon("homeCamera"));
  m_cameraImageView->setTintColor(tk::Color::whiteColor());
  m_cameraImageView->setUserInteractionEnabled(false);
  m_cameraButton->addSubview(m_cameraImageView);
  m_cameraButton->layer().setCornerRadius(kCameraButtonSide / 2.0);
  m_cameraButton->setClipsToBounds(true);
  OnTouchUpInside(*m_cameraButton, act(&PigmoraViewController::cameraButtonTouched));
  m_albumCameraBackgroundView->addSubview(m_cameraButton);
  m_cameraLabel = MakeCaption(kCameraCaption);
  m_albumCameraBackgroundView->addSubview(m_cameraLabel);

  // Today's open-file prompt, under the two buttons.
  if (m_loadPhoto) {
    addChildViewController(m_loadPhoto);
    m_loadPhoto->view()->setAutoresizingMask(tk::AutoresizingMask::None);
    m_contentView->addSubview(m_loadPhoto->view());
    m_loadPhoto->didMoveToParentViewController(this);
  }

  m_infoSettingsBackgroundView = tk::View::make();
  m_contentView->addSubview(m_infoSettingsBackgroundView);
  m_settingsButton = makeSmallButton("homeSettings", act(&PigmoraViewController::settingsButtonTouched));
  m_infoButton = makeSmallButton("homeInfo", act(&PigmoraViewController::infoButtonTouched));
  m_referenceButton = makeSmallButton("homeReference", act(&PigmoraViewController::referenceButtonTouched));
  m_newsButton = NewsButton::make(tk::Rect(0.0, 0.0, kNewsButtonWidth, kNewsButtonHeight));
  // In the home screen's label colour, light or dark as the system is.
  m_newsButton->setContentColor(MacAppAppearance::defaultSideBarLabelColor());
  OnTouchUpInside(*m_newsButton, act(&PigmoraViewController::newsButtonTouched));
  m_infoSettingsBackgroundView->addSubview(m_newsButton);
  tk::ToolTipInteraction::of(*m_settingsButton).setDefaultToolTip(home_sheet::localizedText("Settings"));
  tk::ToolTipInteraction::of(*m_infoButton).setDefaultToolTip(home_sheet::localizedText("About"));
  tk::ToolTipInteraction::of(*m_referenceButton).setDefaultToolTip(home_sheet::localizedText("Gestures"));
}

void PigmoraViewController::viewDidLayoutSubviews() {
  if (!m_contentView) return;
  const tk::Rect bounds = view()->bounds();
  const double width = bounds.width();
  const double height = bounds.height();

  // The album and camera buttons side by side, centred on each other, captions under them.
  const double groupWidth = kAlbumButtonSide + kGroupGap + kCameraButtonSide;
  const double groupHeight = kAlbumButtonSide + kCaptionHeight;
  const double promptHeight = m_loadPhoto ? MacLoadPhotoViewController::kPanelHeight + kPromptGap : 0.0;
  const double stripTop = height - kStripBottomMargin - kSmallButtonSide;
  // The group and the prompt stand together in the middle of the room above the strip, raised a little.
  const double stackHeight = groupHeight + promptHeight;
  const double top = std::max(0.0, (stripTop - stackHeight) / 2.0 - kGroupRaise / 2.0);
  m_albumCameraBackgroundView->setFrame(tk::Rect((width - groupWidth) / 2.0, top, groupWidth, groupHeight));
  m_albumButton->setFrame(tk::Rect(0.0, 0.0, kAlbumButtonSide, kAlbumButtonSide));
  m_albumLabel->setFrame(tk::Rect(-kGroupGap / 2.0, kAlbumButtonSide, kAlbumButtonSide + kGroupGap, kCaptionHeight));
  const double cameraLeft = kAlbumButtonSide + kGroupGap;
  const double cameraTop = (kAlbumButtonSide - kCameraButtonSide) / 2.0;
  m_cameraButton->setFrame(tk::Rect(cameraLeft, cameraTop, kCameraButtonSide, kCameraButtonSide));
  m_cameraLabel->setFrame(tk::Rect(cameraLeft - kGroupGap / 2.0, kAlbumButtonSide, kCameraButtonSide + kGroupGap,
                                   kCaptionHeight));

  if (m_loadPhoto) {
    m_loadPhoto->view()->setFrame(tk::Rect((width - MacLoadPhotoViewController::kPanelWidth) / 2.0,
                                           top + groupHeight + kPromptGap, MacLoadPhotoViewController::kPanelWidth,
                                           MacLoadPhotoViewController::kPanelHeight));
  }

  const double stripWidth = 3.0 * (kSmallButtonSide + kSmallButtonGap) + kNewsButtonWidth;
  m_infoSettingsBackgroundView->setFrame(tk::Rect((width - stripWidth) / 2.0, stripTop, stripWidth, kSmallButtonSide));
  double x = 0.0;
  for (const tk::ButtonPtr& button : {m_settingsButton, m_infoButton, m_referenceButton}) {
    button->setFrame(tk::Rect(x, 0.0, kSmallButtonSide, kSmallButtonSide));
    x += kSmallButtonSide + kSmallButtonGap;
  }
  // The news button last, centred on the strip's height; its badge stands out above the strip.
  m_newsButton->setFrame(
      tk::Rect(x, (kSmallButtonSide - kNewsButtonHeight) / 2.0, kNewsButtonWidth, kNewsButtonHeight));
}
