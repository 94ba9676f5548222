#include "app/editing/EditingShellScreens.h"

#include "app/editing/EditingSelectionCellDisplay.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "app/controls/StyleDetailViewController.h"
#include "app/editing/AdjustmentGestureLayer.h"
#include "app/editing/CatalogueEditPresets.h"
#include "app/editing/EditingHelp.h"
#include "app/editing/CropPresentationTransition.h"
#include "app/editing/CropViewController.h"
#include "app/editing/EditingSelectionStrip.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/MacCropCollectionViewController.h"
#include "app/editing/PigmoraEditSignatureModeController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/PigmoraViewController.h"
#include "app/editing/SignaturePanelController.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "app/editing/MacSelectionCollectionViewController.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/signature/SignatureStrokes.h"
#include "app/utilities/ContentView.h"
#include "app/shell/EditingNotifications.h"
#include "app/shell/MacAdjustmentCollectionViewController.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StateController.h"
#include "app/shell/PigmoraMacAppController.h"

EditingScreenAdapter::EditingScreenAdapter(std::shared_ptr<PigmoraEditViewController> screen)
    : m_screen(screen ? std::move(screen) : PigmoraEditViewController::make()), m_strip(std::make_shared<EditingSelectionStrip>(*m_screen)) {
  m_screen->setSelectionToolbar(m_strip);
  m_screen->setPresets(std::make_shared<CatalogueEditPresets>());
  // Its help goes to the help presenter.
  m_screen->setPresenters(std::make_shared<EditingHelpPresenters>());
  // Dragging on the painting changes the edit type's adjustment; the adjustment side bar follows.
  auto gestures = std::make_shared<AdjustmentGestureLayer>();
  std::weak_ptr<PigmoraEditViewController> weakScreen = m_screen;
  gestures->setStyleProvider([weakScreen] {
    auto screen = weakScreen.lock();
    return screen ? screen->editSelection(EditType::Brush).value_or(std::string())
                  : std::string();
  });
  gestures->setValueChanged([](const Adjustment1D& control, double value) {
    tk::NotificationCenter::defaultCenter().post(MacAdjustmentCollectionViewController::kValueChangedNotification,
                                                 &control, {{MacAdjustmentCollectionViewController::kValueKey, value}});
  });
  m_screen->setAdjustmentsLayer(std::move(gestures));
  m_signatureMode = std::make_shared<PigmoraEditSignatureModeController>(*m_screen);
  m_screen->setSignatureMode(m_signatureMode);
  // The undo states record the crop screen's crop and put it back.
  class CropKeeper final : public PigmoraEditPictureCrop {
  public:
    CropKeeper(EditingScreenAdapter& adapter, std::weak_ptr<bool> alive) : m_adapter(adapter), m_alive(std::move(alive)) {}
    std::optional<PictureCrop> pictureCrop() const override {
      return m_alive.expired() ? std::nullopt : m_adapter.pictureCrop();
    }
    void showPictureCrop(const std::optional<PictureCrop>& crop) override {
      if (!m_alive.expired()) m_adapter.showPictureCrop(crop);
    }

  private:
    EditingScreenAdapter& m_adapter;
    std::weak_ptr<bool> m_alive;
  };
  m_screen->setPictureCropKeeper(std::make_shared<CropKeeper>(*this, m_alive));
  m_observer = tk::NotificationCenter::defaultCenter().addObserver(
      PigmoraEditViewController::kEditTypeChangedNotification, nullptr, [this](const tk::Notification&) {
        if (m_editTypeChanged) m_editTypeChanged(m_screen->editType());
      });
}

EditingScreenAdapter::~EditingScreenAdapter() {
  tk::NotificationCenter::defaultCenter().removeObserver(m_observer);
  // Requests still waiting for the cover hear that nothing will be drawn.
  for (auto& waiting : m_waitingForCover)
    if (waiting) tk::MainQueue::async([waiting] { waiting(nullptr); });
}

void EditingScreenAdapter::useWindowLayout() {
  m_screen->useWindowLayout();
  m_strip->leaveStripForWindow();
}

tk::ViewControllerPtr EditingScreenAdapter::viewController() { return m_screen; }

tk::ViewPtr EditingScreenAdapter::editTypeStrip() { return m_screen->windowEditTypeStrip(); }

EditType EditingScreenAdapter::editType() const { return m_screen->editType(); }

void EditingScreenAdapter::setEditType(EditType editType) { m_screen->setEditType(editType); }

void EditingScreenAdapter::clearAndSetFullSizeImage(const tk::ImagePtr& image, const std::string& imageName,
                                                    const QVariantMap& metadata, std::function<void()> completion) {
  setProjectPicture(image, imageName, QByteArray(), metadata, std::move(completion));
}

void EditingScreenAdapter::setProjectPicture(const tk::ImagePtr& image, const std::string& imageName,
                                             const QByteArray& imageData, const QVariantMap& metadata,
                                             std::function<void()> completion) {
  putPicture(image, imageName, imageData, metadata, true, std::move(completion));
}

void EditingScreenAdapter::putPicture(const tk::ImagePtr& image, const std::string& imageName,
                                      const QByteArray& imageData, const QVariantMap& metadata, bool animated,
                                      std::function<void()> completion) {
  if (image != nullptr && !image->isEmpty()) {
    m_cleared = false;
    m_pictureToken = std::make_shared<const int>(0);
  }
  // A picture that does not come from the crop screen starts without a crop, and the crops the history
  // recorded belong to the picture that goes.
  if (!m_cropUpdatingImage) {
    if (m_crop) m_crop->setImage(nullptr);
    StateController& states = StateController::sharedInstance();
    if (states.host() == m_screen.get()) states.forgetPictureCrops();
  }
  applyGraphicsBackgroundColor();
  applyRenderActivityHandlers();
  m_screen->clearAndSetFullSizeImage(image, imageName, imageData, metadata, animated, std::move(completion));
  applyRenderActivityHandlers();
}

void EditingScreenAdapter::resetAdjustments() { m_screen->resetAdjustments(); }

ContentView* EditingScreenAdapter::zoomableContentView() const {
  const GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  return content ? content->contentView() : nullptr;
}

void EditingScreenAdapter::setGraphicsBackgroundColor(const tk::Color& color) {
  if (graphicsBackgroundColor() == color) return;
  EditingScreen::setGraphicsBackgroundColor(color);
  applyGraphicsBackgroundColor();
}

void EditingScreenAdapter::applyGraphicsBackgroundColor() {
  const std::optional<tk::Color> color = graphicsBackgroundColor();
  GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  if (!color || content == nullptr || !content->isViewLoaded()) return;
  content->view()->setBackgroundColor(*color);
  if (ContentView* zoomable = content->contentView(); zoomable && zoomable->scrollView())
    zoomable->scrollView()->setBackgroundColor(*color);
}

bool EditingScreenAdapter::foldOverlays() {
  const std::shared_ptr<StyleDetailViewController>& dial = m_screen->detailViewController();
  return dial != nullptr && dial->foldArc();
}

bool EditingScreenAdapter::endSignatureEditing() {
  if (m_screen->editType() != EditType::Signature) return false;
  // The editor's Done: its delegate, the signature mode, takes the screen back and posts the dismissal.
  m_signatureMode->editor().doneTouched();
  return true;
}

void EditingScreenAdapter::setShowSignatureHandles(bool show, bool animated) {
  if (PlacementViewController* placement = PigmoraEditSignatureModeController::signaturePlacementViewController())
    placement->setShowInteractionView(show, animated);
}

std::optional<tk::Color> EditingScreenAdapter::signatureColor() const {
  return m_signatureMode->editor().signatureColor();
}

void EditingScreenAdapter::setSignatureColor(const tk::Color& color) {
  PigmoraSignatureView& editor = m_signatureMode->editor();
  editor.setUseAutoColor(false);
  editor.setColorPicked(true);
  editor.setCustomColor(color);
}

void EditingScreenAdapter::showStoredSignature() {
  // Clearing the painting's signature puts the placement back to its defaults: what the settings hold is
  // kept across it.
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  const PigmoraAppSettings::CurrentSignature stored = settings.currentSignature();
  m_signatureMode->editor().clearSignature();
  settings.setCurrentSignature(stored);
  if (const std::shared_ptr<SignaturePanelController> panel = m_signaturePanel.lock()) {
    panel->selectOrCreateCurrentSignature();
    return;
  }
  if (!stored.shouldShow || stored.points.isEmpty()) return;
  std::string error;
  const std::optional<StoredSignature> signature = SignatureStrokeCoder::Decode(stored.points, &error);
  if (!signature) {
    QV::Foundation::CLog::Format("EditingScreenAdapter: the stored signature does not decode: %s", error.c_str());
    return;
  }
  m_signatureMode->editor().createSignatureGraphicsView();
  m_signatureMode->editor().setSignaturePoints(*signature);
  m_signatureMode->signatureViewDidSign();
}

void EditingScreenAdapter::setDetailLevel(int level) {
  if (level < 0 || level > 4) {
    QV::Foundation::CLog::Format("EditingScreenAdapter: there is no detail level %d", level);
    return;
  }
  m_screen->setDetailLevelForImage(static_cast<unsigned>(level), true, true);
}

void EditingScreenAdapter::setShowOriginal(bool show) {
  if (CameraGraphicsView* view = m_screen->graphicsView()) view->setShowOriginal(show);
}

void EditingScreenAdapter::setRenderActivityHandlers(std::function<void()> began, std::function<void()> finished) {
  EditingScreen::setRenderActivityHandlers(std::move(began), std::move(finished));
  applyRenderActivityHandlers();
}

void EditingScreenAdapter::applyRenderActivityHandlers() {
  CameraGraphicsView* view = m_screen->graphicsView();
  if (view == nullptr) return;
  // The flag is read on the render queue: written only when it changes.
  if (renderActivityBegan() && !view->showActivityIndicatorOnRender) view->showActivityIndicatorOnRender = true;
  view->activityViewWillBegin = renderActivityBegan();
  view->activityViewWillFinish = renderActivityFinished();
}

bool EditingScreenAdapter::showsOriginal() const {
  const CameraGraphicsView* view = m_screen->graphicsView();
  return view && view->showOriginal();
}

bool EditingScreenAdapter::holdsMovie() const {
  const CameraGraphicsView* view = m_screen->graphicsView();
  return view && view->hasVideoAsset();
}

bool EditingScreenAdapter::playsMovie() const {
  const CameraGraphicsView* view = m_screen->graphicsView();
  return view && view->playingVideoAsset;
}

bool EditingScreenAdapter::processesMovie() const {
  const CameraGraphicsView* view = m_screen->graphicsView();
  return view && view->processingVideoAsset;
}

void EditingScreenAdapter::playMovie() {
  if (CameraGraphicsView* view = m_screen->graphicsView()) view->playVideoAsset();
}

void EditingScreenAdapter::stopMovie() {
  if (CameraGraphicsView* view = m_screen->graphicsView()) view->stopVideoAsset();
}

void EditingScreenAdapter::cancelMovieProcessing() {
  if (CameraGraphicsView* view = m_screen->graphicsView()) view->cancelVideoAssetProcessing();
}

void EditingScreenAdapter::preparePainting() {
  m_screen->loadViewIfNeeded();
  if (CameraGraphicsView* view = m_screen->graphicsView()) view->preparePainting();
}

void EditingScreenAdapter::redrawPainting() {
  if (hasImage()) m_screen->drawView(false, false);
}

void EditingScreenAdapter::redrawPaintingFinish() {
  if (hasImage()) m_screen->drawView(true, false);
}

bool EditingScreenAdapter::hasImage() const {
  const GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  // The preview-size picture is let go once the painting view has it; the full size stays.
  if (m_cleared || content == nullptr) return false;
  const tk::Size& size = content->fullSizedImageSize();
  return size.width != 0.0 || size.height != 0.0;
}

tk::ImagePtr EditingScreenAdapter::sourcePicture() const {
  const GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  return hasImage() ? content->fullResolutionImage() : nullptr;
}

std::shared_ptr<const void> EditingScreenAdapter::pictureToken() const {
  return hasImage() ? m_pictureToken : nullptr;
}

std::string EditingScreenAdapter::imageName() const {
  const GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  return hasImage() ? content->imageName() : std::string();
}

QVariantMap EditingScreenAdapter::imageMetadata() const {
  const GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  return hasImage() ? content->imageMetadata() : QVariantMap();
}

QByteArray EditingScreenAdapter::imageData() const {
  const GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  return hasImage() ? content->imageData() : QByteArray();
}

void EditingScreenAdapter::clearPicture() {
  GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  if (m_cleared || content == nullptr) return;
  m_cleared = true;
  endCropScreen(false);
  if (m_crop) m_crop->setImage(nullptr);
  content->setFullResolutionImage(nullptr);
  content->clearImageCache();
}

tk::View* EditingScreenAdapter::dropTargetView() {
  GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  return content == nullptr ? nullptr : content->view().get();
}

tk::ImagePtr EditingScreenAdapter::paintingPreview(double side) {
  CameraGraphicsView* painting = m_screen->graphicsView();
  const tk::ImagePtr picture = sourcePicture();
  if (painting == nullptr || picture == nullptr || side < 1.0) return nullptr;
  const tk::Size full = picture->size();
  if (full.width < 1.0 || full.height < 1.0) return nullptr;
  const double scale = std::min({1.0, side / full.width, side / full.height});
  const tk::Size size(std::max(1.0, std::round(full.width * scale)), std::max(1.0, std::round(full.height * scale)));
  // With the signature, as the painting is exported.
  const bool strokes = painting->signatureStrokeEnabled();
  painting->setSignatureStrokeEnabled(true);
  tk::ImagePtr image = painting->drawCurrentImageToImageOfSize(size, true);
  painting->setSignatureStrokeEnabled(strokes);
  return image;
}

void EditingScreenAdapter::processedFullSizedImage(std::function<void(tk::ImagePtr)> completion) {
  GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  if (!hasImage()) {
    if (completion) tk::MainQueue::async([completion] { completion(nullptr); });
    return;
  }
  // One cover at a time: a second cover over the first would take the first one's place and its answer
  // would never come. A request made meanwhile (an export started again right after a cancel) waits.
  if (m_processing) {
    m_waitingForCover.push_back(std::move(completion));
    return;
  }
  m_processing = true;
  std::weak_ptr<bool> alive = m_alive;
  // The exporter, which asks, shows the progress with its Cancel: the cover only dims and holds input.
  content->processedFullSizedImageBehindQuietCover([this, alive, completion](tk::ImagePtr image) {
    if (alive.expired()) {
      if (completion) completion(image);
      return;
    }
    m_processing = false;
    if (completion) completion(image);
    if (alive.expired() || m_processing || m_waitingForCover.empty()) return;
    std::function<void(tk::ImagePtr)> next = std::move(m_waitingForCover.front());
    m_waitingForCover.pop_front();
    processedFullSizedImage(std::move(next));
  });
}

std::shared_ptr<ShareViewController> EditingScreenAdapter::prepareShareScreen(const tk::ImagePtr& image,
                                                                          const QVariantMap& metadata,
                                                                          const tk::ImagePtr& processedImage) {
  if (!m_share) {
    m_shareHost = std::make_unique<EditingShareHost>(*m_screen);
    m_share = ShareViewController::make(*m_shareHost);
    m_shareHost->setShareScreen(m_share);
  }
  m_share->setImage(image, metadata, processedImage);
  return m_share;
}

void EditingScreenAdapter::paintMovie(const std::shared_ptr<VideoAsset>& movie, PaintedMovieCompletion completion) {
  GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  const std::shared_ptr<VideoAssetPainter> painter = content != nullptr ? content->videoAssetPainter() : nullptr;
  if (painter == nullptr || movie == nullptr) {
    QV::Foundation::CLog::Line("EditingScreenAdapter: nothing paints movies; the movie is not painted");
    if (completion) tk::MainQueue::async([completion] { completion(nullptr, false); });
    return;
  }
  painter->processVideoAsset(
      movie, [completion](std::shared_ptr<VideoAsset> painted, bool cancelled) {
        if (completion) completion(std::move(painted), cancelled);
      },
      [](double fraction) {
        tk::NotificationCenter::defaultCenter().post(EditingNotifications::kMovieProgress, nullptr,
                                                     {{EditingNotifications::kProgressKey, fraction}});
      });
}

// --- Crop ---

const std::shared_ptr<CropViewController>& EditingScreenAdapter::cropScreen() {
  if (m_crop) return m_crop;
  m_crop = CropViewController::make();
  m_crop->setRotationOffsetEnabled(true);
  std::weak_ptr<bool> alive = m_alive;
  m_crop->cropBlock = [this, alive](const tk::Rect&) {
    if (alive.expired()) return;
    tk::ImagePtr cropped = m_crop->croppedAndScaledAndRotatedImage();
    if (cropped && hasImage()) {
      showCroppedPicture(cropped);
      // The state before the crop is the newest recorded; the one with the crop (now accepted) follows it
      // as one step.
      StateController& states = StateController::sharedInstance();
      if (states.host() == m_screen.get()) states.pushStateAfterRenderQueue();
    } else {
      QV::Foundation::CLog::Line("EditingScreenAdapter: the crop gave no picture; the picture stays");
    }
    dismissCropScreen(cropped);
  };
  m_crop->cancelBlock = [this, alive](bool) {
    if (!alive.expired()) dismissCropScreen(nullptr);
  };
  return m_crop;
}

void EditingScreenAdapter::presentCropScreen() {
  if (cropScreenShowing() || !hasImage()) return;
  // A closing flight still under way ends first: the crop screen can be in one place only.
  finishCropTransition();
  const std::shared_ptr<CropViewController>& crop = cropScreen();
  GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  if (!crop->image()) crop->setImage(content->fullResolutionImage());
  m_cropContainer = std::make_shared<CropViewNavigationController>(crop);
  crop->setHideToolbarAndNavigationBar(true);
  tk::View* editing = m_screen->view().get();
  m_cropContainer->view()->setFrame(editing->bounds());
  m_cropContainer->view()->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth |
                                               tk::AutoresizingMask::FlexibleHeight);

  // The painting flies onto the crop rectangle while the crop screen fades in over it; the crop screen
  // takes its place in the editing screen when the flight is over.
  tk::ViewPtr flight = tk::View::make(tk::Rect(tk::Point(), editing->bounds().size));
  flight->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  editing->addSubview(flight);
  crop->setIsAnimatingPresentation(true);
  std::weak_ptr<bool> alive = m_alive;
  std::shared_ptr<tk::NavigationController> container = m_cropContainer;
  CropPresentationTransition::Setup setup;
  setup.container = flight.get();
  setup.fromView = m_screen->view();
  setup.toView = container->view();
  setup.prepare = [crop] { crop->applyCropState(); };
  setup.source = [content]() -> tk::View* {
    ContentView* zoomable = content->contentView();
    return zoomable ? zoomable->contentView().get() : nullptr;
  };
  setup.destination = [crop]() -> tk::View* {
    return crop->cropView() ? &crop->cropView()->cropRectView() : nullptr;
  };
  // The painting as it shows, from the texture already painted: nothing is painted again on the click.
  setup.image = content->cachedProcessedPreviewSizedImage();
  setup.reverse = false;
  setup.wasCancelled = [] { return false; };
  setup.animateToView = true;
  setup.completion = [this, alive, flight, container] {
    if (alive.expired()) return;
    flight->removeFromSuperview();
    if (m_cropContainer == container) {
      tk::View* editingView = m_screen->view().get();
      m_screen->addChildViewController(container);
      editingView->addSubview(container->view());
      container->view()->setFrame(editingView->bounds());
      container->didMoveToParentViewController(m_screen.get());
    }
    if (m_crop) m_crop->setIsAnimatingPresentation(false);
    if (m_cropContainer == container) container->view()->layoutIfNeeded();
  };
  m_cropTransition = CropPresentationTransition::start(std::move(setup));
}

bool EditingScreenAdapter::cropScreenShowing() const { return m_cropContainer != nullptr; }

bool EditingScreenAdapter::cropScreenAnimating() const { return m_cropTransition && m_cropTransition->isRunning(); }

void EditingScreenAdapter::finishCropTransition() {
  if (CropPresentationTransitionPtr transition = std::move(m_cropTransition)) transition->finish();
  m_cropTransition.reset();
}

void EditingScreenAdapter::endCropScreen(bool apply) {
  if (!cropScreenShowing()) return;
  // The crop screen first takes its place, so that it ends as it would after its flight.
  finishCropTransition();
  // Both blocks take the screen away.
  if (apply && (m_crop->isCropped() || m_crop->wasCropped())) {
    m_crop->done();
  } else {
    m_crop->cancel();
  }
}

void EditingScreenAdapter::dismissCropScreen(const tk::ImagePtr& flyingPicture) {
  if (!m_cropContainer) return;
  finishCropTransition();
  std::shared_ptr<tk::NavigationController> container = std::move(m_cropContainer);
  m_cropContainer.reset();
  container->willMoveToParentViewController(nullptr);
  tk::View* editing = m_screen->view().get();
  GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  if (!tk::View::areAnimationsEnabled() || editing->window() == nullptr || content == nullptr) {
    container->view()->removeFromSuperview();
    container->removeFromParentViewController();
    return;
  }
  // The picture flies back from the crop rectangle onto the painting while the crop screen fades out.
  tk::ViewPtr flight = tk::View::make(tk::Rect(tk::Point(), editing->bounds().size));
  flight->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  editing->addSubview(flight);
  tk::ViewPtr leaving = container->view();
  flight->addSubview(leaving);
  container->removeFromParentViewController();
  std::shared_ptr<CropViewController> crop = m_crop;
  CropPresentationTransition::Setup setup;
  setup.container = flight.get();
  setup.fromView = leaving;
  setup.source = [crop]() -> tk::View* {
    return crop && crop->cropView() ? &crop->cropView()->cropRectView() : nullptr;
  };
  setup.destination = [content]() -> tk::View* {
    ContentView* zoomable = content->contentView();
    return zoomable ? zoomable->contentView().get() : nullptr;
  };
  setup.image = flyingPicture ? flyingPicture : content->cachedProcessedPreviewSizedImage();
  setup.reverse = true;
  setup.wasCancelled = [] { return false; };
  setup.animateToView = false;
  // The container lives as long as its view is shown: the view lays out through it.
  setup.completion = [flight, leaving, container] {
    leaving->removeFromSuperview();
    flight->removeFromSuperview();
  };
  m_cropTransition = CropPresentationTransition::start(std::move(setup));
}

void EditingScreenAdapter::showCroppedPicture(const tk::ImagePtr& picture) {
  const GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  // The cropped picture keeps the Live Photo the picture stands for.
  if (content->hasAssociatedLivePhoto()) picture->setAssociatedValue(content->associatedLivePhoto());
  m_cropUpdatingImage = true;
  m_screen->setShouldResetAdjustments(false);
  m_screen->setPictureChangeKeepsHistory(true);
  // At once, under the cover the crop side bar's Apply puts up: no second cover of the screen's own.
  putPicture(picture, content->imageName(), content->imageData(), content->imageMetadata(), false, {});
  m_screen->setPictureChangeKeepsHistory(false);
  m_screen->setShouldResetAdjustments(true);
  m_cropUpdatingImage = false;
}

std::optional<PictureCrop> EditingScreenAdapter::pictureCrop() const {
  if (!m_crop || !m_crop->image() || !hasImage() || !m_crop->hasCropInfo()) return std::nullopt;
  return PictureCrop{m_crop->relativeCropRect(), m_crop->rotationAngle(), m_crop->acceptedRotationOffsetAngle()};
}

void EditingScreenAdapter::showPictureCrop(const std::optional<PictureCrop>& crop) {
  if (!m_crop || !m_crop->image() || !hasImage()) {
    QV::Foundation::CLog::Line("EditingScreenAdapter: no uncropped picture to crop again; the picture stays");
    return;
  }
  if (cropScreenShowing()) {
    // The crop screen shows the crop being replaced: it closes as its Cancel closes it.
    endCropScreen(false);
    if (PigmoraMacAppController* controller = PigmoraMacAppController::sharedInstance()) controller->cropFinished();
  }
  const tk::ImagePtr uncropped = m_crop->image();
  const PictureCrop accepted = crop.value_or(PictureCrop{});
  m_crop->setRelativeCropRect(accepted.relativeRect, accepted.rotationAngle, accepted.rotationOffsetAngle);
  // A crop view already made shows the crop at once (an empty one: the whole picture).
  m_crop->applyCropState();
  showCroppedPicture(crop ? croppedPicture(uncropped, *crop) : uncropped);
}

std::optional<PictureCrop> EditingScreenAdapter::acceptedCrop(tk::ImagePtr* uncropped) const {
  if (!m_crop || !m_crop->image() || !hasImage() || !(m_crop->isCropped() || m_crop->hasCropInfo())) {
    return std::nullopt;
  }
  if (uncropped) *uncropped = m_crop->image();
  return PictureCrop{m_crop->relativeCropRect(), m_crop->rotationAngle(), m_crop->acceptedRotationOffsetAngle()};
}

tk::ImagePtr EditingScreenAdapter::croppedPicture(const tk::ImagePtr& uncropped, const PictureCrop& crop) const {
  tk::ImagePtr cropped = CropView::croppedAndScaledAndRotatedImageForImage(uncropped, crop.relativeRect,
                                                                          crop.rotationAngle, crop.rotationOffsetAngle);
  return cropped ? cropped : uncropped;
}

void EditingScreenAdapter::restoreCrop(const tk::ImagePtr& uncropped, const PictureCrop& crop) {
  const std::shared_ptr<CropViewController>& screen = cropScreen();
  screen->setImage(uncropped);
  screen->setRelativeCropRect(crop.relativeRect, crop.rotationAngle, crop.rotationOffsetAngle);
}

EditingShellScreens::EditingShellScreens()
    : m_defaults(ShellScreens::makeDefault()), m_home(PigmoraViewController::make()) {
  // The selection side bars' cells draw their items with the editing screen's display views.
  EditingSelectionCellDisplay::install();
}

EditingScreenPtr EditingShellScreens::makeEditingScreen() {
  std::shared_ptr<PigmoraEditViewController> screen;
  if (!m_homeEditingScreenTaken) {
    m_homeEditingScreenTaken = true;
    screen = m_home->editViewController();
  }
  auto adapter = std::make_shared<EditingScreenAdapter>(std::move(screen));
  m_lastScreen = adapter;
  return adapter;
}

tk::ViewControllerPtr EditingShellScreens::makeHomeScreen(const MacLoadPhotoViewControllerPtr& prompt) {
  // One view for the one home screen: a second window keeps the prompt alone.
  if (m_home->isViewLoaded()) return nullptr;
  m_home->setLoadPhotoViewController(prompt);
  return m_home;
}

tk::ViewControllerPtr EditingShellScreens::makeSelectionSideBar(EditType editType, const std::string& name) {
  std::shared_ptr<EditingScreenAdapter> adapter = m_lastScreen.lock();
  if (!adapter || editType < EditType::Brush || editType > EditType::Canvas) {
    return m_defaults->makeSelectionSideBar(editType, name);
  }
  SelectionToolbar& toolbar = adapter->selectionStrip().toolbar();
  const PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  const QStringList stored = editType == EditType::Brush   ? settings.favoriteBrushTypes()
                             : editType == EditType::Color ? settings.favoriteColorTypes()
                                                                            : settings.favoriteCanvasTypes();
  std::vector<std::string> names;
  names.reserve(std::size_t(stored.size()));
  for (const QString& each : stored) names.push_back(each.toStdString());
  toolbar.setFavoriteNames(editType, names);
  auto sideBar =
      MacSelectionCollectionViewController::make(adapter->screenPointer(), toolbar.weak_from_this(), editType, name);
  // The first favourite style is the default state's style.
  if (sideBar && editType == EditType::Brush) {
    sideBar->setFavoritesChanged([] { StateController::sharedInstance().updateDefaultStateForFirstFavorite(); });
  }
  return sideBar;
}

tk::ViewControllerPtr EditingShellScreens::makeRightSideBar(RightSideBar sideBar) {
  std::shared_ptr<EditingScreenAdapter> adapter = m_lastScreen.lock();
  if (sideBar == RightSideBar::Crop) {
    // The side bar drives the crop screen of the editing screen made last; after Apply or Cancel the
    // window puts its side bars back.
    std::weak_ptr<CropScreenControls> crop;
    if (adapter) crop = std::static_pointer_cast<CropScreenControls>(adapter->cropScreen());
    return makeWindowCropSideBar(crop, [] {
      if (PigmoraMacAppController* controller = PigmoraMacAppController::sharedInstance()) controller->cropFinished();
    });
  }
  if (sideBar == RightSideBar::Signature && adapter) {
    m_signaturePanel = SignaturePanelController::make(adapter);
    adapter->setSignaturePanel(m_signaturePanel);
    return m_signaturePanel->panel();
  }
  if (sideBar != RightSideBar::Adjustments || !adapter) return m_defaults->makeRightSideBar(sideBar);
  auto adjustments = MacAdjustmentCollectionViewController::make();
  adjustments->setRows(MacAdjustmentCollectionViewController::standardRows());
  std::weak_ptr<EditingScreenAdapter> weakAdapter = adapter;
  // A change in the painting's finish is redrawn from the cached painting.
  adjustments->setRenderBlock([weakAdapter](const Adjustment1D& changed) {
    auto screen = weakAdapter.lock();
    if (!screen) return;
    if (changed.actsOnFinish())
      screen->redrawPaintingFinish();
    else
      screen->redrawPainting();
  });
  // While a slider is dragged the painting shows each change at the size it is shown at first.
  adjustments->setInteractionBlock([weakAdapter](bool finished) {
    auto screen = weakAdapter.lock();
    if (CameraGraphicsView* painting = screen ? screen->screen().graphicsView() : nullptr)
      painting->setAdjustmentDragging(!finished);
  });
  adjustments->setStyleProvider([weakAdapter] {
    auto screen = weakAdapter.lock();
    return screen ? screen->screen().editSelection(EditType::Brush).value_or(std::string())
                  : std::string();
  });
  // The application controller records the undo steps around a reset; without one the reset is the
  // screen's alone.
  adjustments->setResetAdjustmentsBlock([weakAdapter](bool render) {
    if (PigmoraMacAppController* controller = PigmoraMacAppController::sharedInstance()) {
      controller->resetAdjustments(render);
      return;
    }
    auto screen = weakAdapter.lock();
    if (!screen) return;
    screen->resetAdjustments();
    if (render) screen->redrawPainting();
  });
  return adjustments;
}
