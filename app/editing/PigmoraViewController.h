#pragma once

// The home screen: the screen the program starts on. It owns the one editing screen for the life of the
// program (made on first use), and it is the delegate through which the camera screen and the photo
// library's preview hand their pictures to it. Main thread.
//
// On the desktop the home screen's view is what the window's editing column shows before a picture
// arrives: the album button (the library's newest photo as its thumbnail), the camera button (enabled
// while a camera is connected), the open-file prompt (MacLoadPhotoViewController) and a strip of small
// buttons: settings (the window's settings sheet), information (InfoViewController), the gesture
// reference (ReferenceViewController) and the round news button (NewsButton, with the count of unseen news
// as its badge), which opens the news list (NewsViewController). A panel takes the place of the home
// screen's contents inside its view, fading, and gives it back the same way when it is dismissed; when
// the news list goes, the news button counts the unseen news again. The window fades the whole view away
// when the first picture arrives.
//
// The roads: the album button runs the window's Import from Photo Library (PhotoLibraryImportCommand)
// and the camera button its Import from Camera (CameraImportCommand), with the home screen as the
// delegate of their screens, passing their pictures on to the commands, which hand them to the window as
// an opened file is. A photo library picture that names this program as its software first asks whether
// to go on painting it or to share it as it is.
//
// The painting cover: the dark, non-interactive cover with a small activity indicator and the caption
// "Painting..." that hides the whole window while a new picture is handed to the editing screen and
// painted for the first time. The cover keeps no state of its own (the transition utilities remember the
// last full-screen transition); every caller that puts it up takes it down again, and interaction stays
// stopped from the one call to the other.
//
// The desktop has no intro: the home screen counts it as finished from the start, so that work waiting
// for the intro runs at once.
//
// Previewing the album's items (enablePreviewing): while the album shows, a press held still on one of its
// thumbnails, or Space for its selected one, shows the item's picture large (PreviewViewController, in the
// picture's shape) with "Edit" and "Crop" under it (the desktop's gestures for the firm press: DesktopFacts). Going into the
// preview selects the item in the album with a small bounce of the large picture; "Edit" then runs the
// album's Done and "Crop" its crop. The source view is the navigation controller's view; on the desktop,
// where the home screen stands in the window's editing column without one, it is that column's view,
// where the album shows too.

#include <QVariantMap>

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/editing/HomeScreenEntries.h"
#include "app/editing/PreviewViewController.h"

#include "app/controls/MacLoadPhotoViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/help/NewsButton.h"
#include "app/media/camera/PigmoraCameraViewController.h"
#include "app/media/gallery/PhotoPreviewViewController.h"
#include "app/shell/EditingNotifications.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class CameraImportCommand;
class InfoViewController;
class NewsViewController;
class PhotoLibraryImportCommand;
class ReferenceViewController;

class PigmoraViewController : public tk::ViewController,
                              public PigmoraEditViewControllerDelegate,
                              public PigmoraCameraViewControllerDelegate,
                              public AssetPreviewViewControllerDelegate,
                              public tk::ViewControllerPreviewingDelegate {
public:
  using Block = std::function<void()>;

  static constexpr const char* kPaintingCaption = "Painting...";
  static constexpr double kCoverAlpha = 0.6;
  static constexpr double kCoverFadeDuration = 0.2;

  // Posted (object none) when the home screen's view is about to appear.
  static constexpr const char* kWillAppearNotification = EditingNotifications::kStartWillAppear;

  // The prompt for a photo library picture this program made. A movie's texts say "Video" and "video".
  static constexpr const char* kProductName = "Dabwork";
  static constexpr const char* kAppImageTitle = "Dabwork Image";
  static constexpr const char* kAppImageMessage =
      "This image was previously created with %@. You can continue to apply effects over the existing painting "
      "or go directly to sharing.";
  static constexpr const char* kContinueTitle = "Continue";
  static constexpr const char* kShareTitle = "Share";
  static constexpr const char* kCancelTitle = "Cancel";
  // "Continue" goes on this long after the prompt went.
  static constexpr double kContinueDelay = 0.5;

  // The album thumbnail's border: shown when the first colour analysis' background is darker than this.
  static constexpr double kBorderLuminance = 0.05;
  static constexpr double kBorderWidth = 1.0;
  static constexpr double kBorderAlpha = 0.6;

  // The desktop view, in points: the album and camera buttons side by side with their captions under
  // them, the group standing this far above the middle; the open-file prompt under the group; the strip
  // of small buttons at the foot.
  static constexpr double kAlbumButtonSide = 132.0;
  static constexpr double kCameraButtonSide = 104.0;
  static constexpr double kGroupGap = 48.0;
  static constexpr double kCaptionHeight = 24.0;
  static constexpr double kGroupRaise = 40.0;
  static constexpr double kPromptGap = 28.0;
  static constexpr double kSmallButtonSide = 36.0;
  static constexpr double kSmallButtonGap = 20.0;
  static constexpr double kStripBottomMargin = 24.0;
  static constexpr double kPanelFadeDuration = 0.2;
  static constexpr double kAlbumPushDuration = 0.25;
  static constexpr const char* kAlbumCaption = "Photo Library";
  static constexpr const char* kCameraCaption = "Camera";
  // The news button: a pill of its own in the strip, as high as the small buttons less two points.
  static constexpr double kNewsButtonWidth = 96.0;
  static constexpr double kNewsButtonHeight = 34.0;

  PigmoraViewController();
  ~PigmoraViewController() override;
  static std::shared_ptr<PigmoraViewController> make();

  // --- The painting cover ---
  // Covers the window, stops interaction events and runs the block (may be empty) once the cover is fully
  // shown. Where there is nothing to cover the block still runs, right away.
  static void beginEditViewControllerTransition(Block block);
  // Fades the last full-screen cover out and lets interaction events through again once it has gone.
  static void finishEditViewControllerTransition();

  // --- The editing screen ---
  // Made on first use with the home screen as its delegate; kept for good. Its view loads when the
  // window takes it, once its parts are in place. Pictures and projects dropped on its painting are the
  // window's (WindowDragDrop, which posts "kPigmoraViewControllerDocumentNotification" for a project).
  const std::shared_ptr<PigmoraEditViewController>& editViewController();
  bool hasEditViewController() const { return m_editViewController != nullptr; }
  // Hands a picture to the editing screen without the intake's cover; the screen asks before the picture
  // is thrown away for a camera shot and for a picture with a movie.
  void setEditViewControllerWithImage(const tk::ImagePtr& image, const tk::Size& imageSize, bool fromSnap,
                                      const QVariantMap& metadata);
  // The discard-prompt rule of setEditViewControllerWithImage.
  static bool shouldPromptToDiscard(const tk::ImagePtr& image, bool fromSnap);

  // --- The roads (set by the program; all optional; a command must outlive the home screen or be
  // taken back with null first) ---
  void setPhotoLibraryImport(PhotoLibraryImportCommand* command);
  void setCameraImport(CameraImportCommand* command);
  // What the settings button runs (the window's settings sheet).
  void setSettingsPresenter(Block presenter) { m_presentSettings = std::move(presenter); }
  // Where "Share" of the prompt sends the picture (the share screen); answers whether it showed.
  void setShareHandler(std::function<bool(const tk::ImagePtr&)> handler) { m_share = std::move(handler); }
  // The open-file prompt, shown under the album and camera buttons (set before the view loads).
  void setLoadPhotoViewController(MacLoadPhotoViewControllerPtr prompt) { m_loadPhoto = std::move(prompt); }
  const MacLoadPhotoViewControllerPtr& loadPhotoViewController() const { return m_loadPhoto; }
  // The prompt's title and message (placeholder filled), in movie words for a movie.
  static std::pair<std::string, std::string> appImagePromptTexts(bool video);
  // Whether the picture, a painting of ours, was asked about already on its way here.
  bool ownPaintingAnswered(const tk::ImagePtr& image) const;

  // --- Buttons ---
  void albumButtonTouched();
  void cameraButtonTouched();
  void settingsButtonTouched();
  void infoButtonTouched();
  void referenceButtonTouched();
  void newsButtonTouched();
  void presentAlbumViewController();
  void presentCameraViewController();
  // The camera button follows whether a camera is connected.
  void refreshCameraButton();

  // --- The album thumbnail ---
  void colorAnalysisChanged();
  void showAlbumImageViewBorder(bool show);
  // The library's newest photo as the album thumbnail (a colour analysis of it when there is none yet);
  // the border shows exactly when there is no such photo.
  void refreshAlbumImageView();

  // --- The intro (none on the desktop) ---
  bool transitionForIntroFinished() const { return m_transitionForIntroFinished; }
  void transitionForIntroWillFinish();

  // --- Geotagging and the application's life cycle ---
  void enableGeotagging();
  void disableGeotagging();
  void applicationWillResignActive();
  void applicationDidBecomeActive();
  void applicationDidEnterBackground();

  // Runs the block at once: the share road shows no cover.
  void beginShareViewControllerTransition(const Block& block);

  // --- State ---
  bool presentingShareView() const { return m_presentingShareView; }
  const tk::ImagePtr& highResolutionImageFromSnap() const { return m_highResolutionImageFromSnap; }
  const tk::Size& highResolutionImageFromSnapSize() const { return m_highResolutionImageFromSnapSize; }
  const std::shared_ptr<InfoViewController>& infoViewController() const { return m_infoViewController; }
  const std::shared_ptr<ReferenceViewController>& referenceViewController() const { return m_referenceViewController; }
  const std::shared_ptr<NewsViewController>& newsViewController() const { return m_newsViewController; }
  // The panel showing in place of the contents, or null.
  const tk::ViewControllerPtr& shownPanel() const { return m_shownPanel; }
  // The panel showing goes, as its own close button takes it (the clean-up before an entry from outside);
  // a news item sheet open over the news list goes at once.
  void dismissPanels();

  // --- Views (null until the view loads) ---
  const tk::ViewPtr& contentView() const { return m_contentView; }
  const tk::ViewPtr& albumCameraBackgroundView() const { return m_albumCameraBackgroundView; }
  const tk::ButtonPtr& albumButton() const { return m_albumButton; }
  const tk::ImageViewPtr& albumImageView() const { return m_albumImageView; }
  const tk::ButtonPtr& cameraButton() const { return m_cameraButton; }
  const tk::ImageViewPtr& cameraImageView() const { return m_cameraImageView; }
  const tk::ViewPtr& infoSettingsBackgroundView() const { return m_infoSettingsBackgroundView; }
  const tk::ButtonPtr& settingsButton() const { return m_settingsButton; }
  const tk::ButtonPtr& infoButton() const { return m_infoButton; }
  const tk::ButtonPtr& referenceButton() const { return m_referenceButton; }
  const NewsButtonPtr& newsButton() const { return m_newsButton; }

  // --- Life cycle ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // --- The editing screen's delegate ---
  void pigmoraEditViewControllerViewWillAppear(PigmoraEditViewController& controller, bool animated) override;

  // --- The camera screen's delegate ---
  void pigmoraCameraViewControllerDidCaptureImage(PigmoraCameraViewController& screen, const tk::ImagePtr& image,
                                                 const tk::ImagePtr& originalImage, const tk::Size& imageSize,
                                                 const QVariantMap& metadata) override;
  void pigmoraCameraViewControllerDidConfirm(PigmoraCameraViewController& screen, bool confirmed) override;
  void pigmoraCameraViewControllerDidRetake(PigmoraCameraViewController& screen, bool retake) override;
  void pigmoraCameraViewControllerDidCancel(PigmoraCameraViewController& screen, bool cancelled) override;

  // --- The album preview's delegate ---
  void assetPreviewViewControllerWillLoadImage(PhotoPreviewViewController& preview, const tk::IndexPath& path,
                                               std::function<void()> load, std::function<void()> cancel) override;
  bool assetPreviewViewControllerShouldLoadFullResolutionImage(PhotoPreviewViewController& preview,
                                                               const tk::IndexPath& path) override;
  void assetPreviewViewControllerDidLoadImage(PhotoPreviewViewController& preview,
                                              const PhotoPreviewResult& result) override;
  void assetPreviewViewControllerDidFailToLoadImage(PhotoPreviewViewController& preview,
                                                    const std::string& message) override;

  // Tests: forgets the process-wide flags (the border decision and the album push).
  static void resetForTesting();

private:
  void buildView();
  tk::ButtonPtr makeSmallButton(const char* iconName, Block action);
  // Makes the panel into the field with its dismissal installed, and shows it (unless one shows).
  template <typename Panel>
  void presentPanel(std::shared_ptr<Panel>& field);
  // The panel takes the contents' place, fading; its dismissal gives it back.
  void showPanel(const tk::ViewControllerPtr& panel);
  // By value: the caller may pass the shown panel's own field, which the dismissal empties.
  void dismissPanel(tk::ViewControllerPtr panel);
  void showAppImagePrompt(PhotoPreviewViewController& preview, std::function<void()> load,
                          std::function<void()> cancel);

  std::shared_ptr<PigmoraEditViewController> m_editViewController;
  PhotoLibraryImportCommand* m_photoLibraryImport = nullptr;
  CameraImportCommand* m_cameraImport = nullptr;
  Block m_presentSettings;
  std::function<bool(const tk::ImagePtr&)> m_share;
  MacLoadPhotoViewControllerPtr m_loadPhoto;

  tk::ViewPtr m_contentView;
  tk::ViewPtr m_albumCameraBackgroundView;
  tk::ButtonPtr m_albumButton;
  tk::ImageViewPtr m_albumImageView;
  tk::LabelPtr m_albumLabel;
  tk::ButtonPtr m_cameraButton;
  tk::ImageViewPtr m_cameraImageView;
  tk::LabelPtr m_cameraLabel;
  tk::ViewPtr m_infoSettingsBackgroundView;
  tk::ButtonPtr m_settingsButton;
  tk::ButtonPtr m_infoButton;
  tk::ButtonPtr m_referenceButton;
  NewsButtonPtr m_newsButton;

  std::shared_ptr<InfoViewController> m_infoViewController;
  std::shared_ptr<ReferenceViewController> m_referenceViewController;
  std::shared_ptr<NewsViewController> m_newsViewController;
  tk::ViewControllerPtr m_shownPanel;

  tk::ImagePtr m_highResolutionImageFromSnap;
  tk::Size m_highResolutionImageFromSnapSize;
  bool m_presentingShareView = false;
  bool m_transitionForIntroFinished = true;
  // The next picture of the album was asked about already (its prompt's Continue).
  bool m_answerNextPicture = false;
  std::weak_ptr<tk::Image> m_answeredPainting;
  tk::NotificationCenter::Token m_colorAnalysisObserver = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
  // --- Entries from outside ---
  // Quick actions, links of the program's scheme and files handed over by other programs, and loading a
  // file by URL: the gate and the logic are HomeScreenEntries', which reaches the screens through the
  // roads the window gives it. On the desktop there is no intro: the window's wiring calls
  // transitionForIntroWillFinish once it is up.
  HomeScreenEntries& entries();
  void setEntryRoads(HomeScreenEntries::Roads roads) { entries().setRoads(std::move(roads)); }
  void dismissApplicationControllersAndExecuteBlock(Block block);
  void performActionForShortcutItem(const std::string& type, const HomeScreenEntries::Completion& completion);
  bool openURL(const QUrl& url);
  QString idleLinkReason(const QUrl& url) { return entries().idleLinkReason(url); }
  static void loadImageAtUrl(const QUrl& url, const HomeScreenEntries::LoadCompletion& completion);

  // --- Previewing the album's items ---
  static constexpr const char* kPreviewEditTitle = "Edit";
  static constexpr const char* kPreviewCropTitle = "Crop";
  // The preview controller's view as it is made (points).
  static constexpr double kPreviewViewSide = 100.0;
  // The bounce of the large picture when an item is gone into: a spring to this scale and back.
  static constexpr double kSelectionBounceScale = 1.05;
  static constexpr double kSelectionBounceDuration = 0.2;
  static constexpr double kSelectionBounceDamping = 0.8;
  static constexpr double kSelectionBounceVelocity = 1.0;

  // Registers (true) or unregisters (false) the home screen for previewing over its source view, where
  // the traits report force touch as available; the context (or none) goes to AppConstants either way.
  // Without a source view nothing is registered (a log line).
  void enablePreviewing(bool enable);
  const tk::ViewControllerPreviewingPtr& previewingContext() const { return m_previewingContext; }
  // The album item under the last preview.
  const std::optional<tk::IndexPath>& previewingIndexPath() const { return m_previewingIndexPath; }
  // The album's "Select Photo" screen, once the album has been shown (null before, or without a road).
  PhotoPreviewViewControllerPtr assetPreviewViewController() const;
  // The view previews are asked for over: the navigation controller's, else the parent's (see above).
  tk::View* previewingSourceView() const;

  tk::ViewControllerPtr previewingContextViewControllerForLocation(tk::ViewControllerPreviewing& context,
                                                                   const tk::Point& location) override;
  void previewingContextCommitViewController(tk::ViewControllerPreviewing& context,
                                             tk::ViewController& controller) override;
  // The album's selected item, when it has a cell on screen.
  std::optional<tk::Point> previewingContextLocationForKeyboard(tk::ViewControllerPreviewing& context) override;
  // Selects the previewed item in the album without animation, bounces the large picture (interaction
  // stopped meanwhile) and then runs completion (may be empty) with true. Nothing happens without the
  // album's screen or a previewed item.
  void transitionToPhotoCollectionSelection(std::function<void(bool)> completion);

private:
  // The album's gallery controller when its view is loaded and in a window, else null.
  tk::ViewController* shownPhotoCollectionViewController() const;

  std::unique_ptr<HomeScreenEntries> m_entries;
  tk::ViewControllerPreviewingPtr m_previewingContext;
  std::optional<tk::IndexPath> m_previewingIndexPath;
};
