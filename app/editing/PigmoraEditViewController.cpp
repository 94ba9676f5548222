#include "app/editing/PigmoraEditViewController.h"

#include "app/adjustments/AdjustmentColorFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/controls/MacAppAppearance.h"
#include "app/controls/StyleDetailViewController.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraViewController.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageUtility.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/ContentView.h"
#include "app/utilities/LogUtility.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "graphics/platform/ReleasedTextureMemory.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Label.h"

using QV::Foundation::CLog;
using QV::Graphics::CommonRenderThreading;

namespace {

PigmoraEditViewController* g_sharedInstance = nullptr;

void post(const char* name, tk::UserInfo userInfo = {}) {
  tk::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

}  // namespace

// --- Creation and the shared instance ---

PigmoraEditViewController::PigmoraEditViewController() { m_buttonColors.fill(AppAppearance::defaultTintColor()); }

PigmoraEditViewController::~PigmoraEditViewController() {
  *m_alive = false;
  if (m_colorAnalysisObserver != 0) tk::NotificationCenter::defaultCenter().removeObserver(m_colorAnalysisObserver);
  if (g_sharedInstance == this) g_sharedInstance = nullptr;
  if (StateController::sharedInstance().host() == this) StateController::sharedInstance().setHost(nullptr);
}

std::shared_ptr<PigmoraEditViewController> PigmoraEditViewController::make() {
  return std::make_shared<PigmoraEditViewController>();
}

PigmoraEditViewController* PigmoraEditViewController::sharedInstance() { return g_sharedInstance; }
void PigmoraEditViewController::setSharedInstance(PigmoraEditViewController* controller) { g_sharedInstance = controller; }

CameraGraphicsView* PigmoraEditViewController::graphicsView() const {
  return m_content == nullptr ? nullptr : m_content->graphicsView();
}

int PigmoraEditViewController::slotIndex(EditType editType) {
  switch (editType) {
    case EditType::Brush:
    case EditType::Color:
    case EditType::Canvas:
      return editTypeNumber(editType);
    case EditType::Adjust:
      return 3;
    default:
      return -1;
  }
}

// --- Life cycle ---

void PigmoraEditViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  const tk::Rect bounds = root.bounds();
  const double toolbarHeight = std::max(0.0, bounds.size.height - AppConstants::defaultContentViewFrame().size.height -
                                                 AppConstants::defaultBottomSafeAreaInsetHeight());
  const double contentHeight = bounds.size.height - toolbarHeight - AppConstants::defaultBottomSafeAreaInsetHeight();

  m_content = GraphicsContentViewController::make();
  addChildViewController(m_content);
  m_content->view()->setFrame(tk::Rect(0, 0, bounds.size.width, contentHeight));
  m_content->view()->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  root.addSubview(m_content->view());
  m_content->didMoveToParentViewController(this);

  m_toolbarBackgroundView = tk::View::make(tk::Rect(0, contentHeight, bounds.size.width, toolbarHeight));
  m_toolbarBackgroundView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth |
                                               tk::AutoresizingMask::FlexibleTopMargin);
  // Dark under the light titles, whatever the desktop's mode.
  m_toolbarBackgroundView->setBackgroundColor(AppAppearance::defaultDarkColor());
  root.addSubview(m_toolbarBackgroundView);
  buildToolbar();

  // Each switch lays out the type's strip and fills an empty slot with its first choice, unapplied.
  m_editType = EditType::None;
  setEditType(EditType::Color);
  setEditType(EditType::Canvas);
  setEditType(EditType::Brush);
  if (auto style = editSelection(EditType::Brush)) AdjustmentStyleFactory::setStyle(*style);
  updateAutoCanvas();

  if (AppConstants::useDetailAdjustment()) buildDetailViewController();

  setSharedInstance(this);
  StateController::sharedInstance().setHost(this);
  std::weak_ptr<bool> alive = m_alive;
  m_colorAnalysisObserver = tk::NotificationCenter::defaultCenter().addObserver(
      AppAppearance::kColorAnalysisChangedNotification, nullptr, [this, alive](const tk::Notification&) {
        if (auto flag = alive.lock(); flag && *flag) colorAnalysisChanged();
      });
  colorAnalysisChanged();
}

void PigmoraEditViewController::buildDetailViewController() {
  const tk::Rect bounds = view()->bounds();
  m_detailViewController = StyleDetailViewController::make();
  addChildViewController(m_detailViewController);
  tk::View& dial = *m_detailViewController->view();
  dial.setFrame(tk::Rect(bounds.size.width - kDetailViewInsetFromRight, kDetailViewTop, kDetailViewWidth,
                         kDetailViewHeight));
  dial.setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleBottomMargin);
  m_detailViewController->setDetailViewAngle(kDetailViewAngle);
  // The open arc stays inside the screen, which would cut off what reaches past its edges: the dial moves
  // in by as much (its margins to the right and top edges are kept from then on).
  const tk::Rect reach = m_detailViewController->openArcBounds();
  const tk::Rect dialFrame = dial.frame();
  const double overRight = dialFrame.minX() + reach.maxX() + kDetailViewEdgeMargin - bounds.size.width;
  const double overTop = kDetailViewEdgeMargin - (dialFrame.minY() + reach.minY());
  dial.setFrame(dialFrame.offsetBy(-std::max(0.0, overRight), std::max(0.0, overTop)));
  view()->addSubview(m_detailViewController->view());
  m_detailViewController->didMoveToParentViewController(this);
  // A level chosen on the dial is one undo step.
  std::weak_ptr<bool> alive = m_alive;
  m_detailViewController->setBlock([this, alive](long level) {
    if (auto flag = alive.lock(); !flag || !*flag) return;
    if (level < 0) return;
    StateController::sharedInstance().pushStateWithStateBlock(
        [this, level] { setDetailLevelForImage(static_cast<unsigned>(level), true, true); });
  });
}

void PigmoraEditViewController::buildToolbar() {
  const tk::Rect panel = m_toolbarBackgroundView->bounds();
  const double width = panel.size.width / kEditTypeCount;
  for (EditType type : kEditTypes) {
    const double left = static_cast<double>(editTypeIndex(type)) * width;
    tk::ButtonPtr button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(left, 0, width, panel.size.height));
    button->setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleWidth |
                                tk::AutoresizingMask::FlexibleRightMargin);
    button->setTitle(AppConstants::titleForEditType(type), tk::ControlState::Normal);
    button->setTag(editTypeNumber(type) + 1);
    std::weak_ptr<bool> alive = m_alive;
    button->addAction(tk::ControlEvents::TouchUpInside, [this, alive, type](tk::Control&, const tk::Event*) {
      if (auto flag = alive.lock(); !flag || !*flag) return;
      switch (type) {
        case EditType::Brush: toolbarBrushButtonTouched(); break;
        case EditType::Color: toolbarColorButtonTouched(); break;
        case EditType::Canvas: toolbarCanvasButtonTouched(); break;
        case EditType::Signature: toolbarSignatureButtonTouched(); break;
        default: toolbarAdjustmentsButtonTouched(); break;
      }
    });
    m_toolbarBackgroundView->addSubview(button);
    m_toolbarButtons[editTypeIndex(type)] = button;
  }
}

void PigmoraEditViewController::useWindowLayout() {
  if (m_windowStrip != nullptr) return;
  loadViewIfNeeded();
  tk::View& root = *view();
  m_toolbarBackgroundView->removeFromSuperview();
  m_content->view()->setFrame(root.bounds());
  m_content->view()->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);

  const double width = MacAppAppearance::sideBarSelectionViewWidth();
  m_windowStrip = tk::View::make(tk::Rect(0, 0, width, kWindowStripHeight));
  m_windowStrip->setBackgroundColor(AppAppearance::defaultDarkColor());
  m_windowStrip->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  const std::array<EditType, 4> types = {EditType::Brush, EditType::Color, EditType::Canvas, EditType::Adjust};
  std::vector<tk::ButtonPtr> buttons;
  for (EditType type : types) {
    const tk::ButtonPtr& button = m_toolbarButtons[editTypeIndex(type)];
    if (button == nullptr) continue;
    button->removeFromSuperview();
    buttons.push_back(button);
  }
  // The titles take the largest size, down to the smallest the strip allows, at which every title keeps
  // its padding on both sides, so that the four read as four tabs and not as one line of words.
  const auto titlesWidth = [&buttons](double fontSize) {
    double total = 0.0;
    for (const tk::ButtonPtr& button : buttons) {
      if (const tk::LabelPtr& label = button->titleLabel()) {
        label->setFont(AppAppearance::defaultFontOfSize(fontSize, tk::Font::kWeightSemibold));
      }
      total += button->sizeThatFits(tk::Size()).width;
    }
    return total;
  };
  const double padding = 2.0 * kWindowStripTitlePadding * double(buttons.size());
  double fontSize = kWindowStripFontSize;
  double titles = titlesWidth(fontSize);
  while (titles + padding > width && fontSize > kWindowStripMinimumFontSize) {
    fontSize = std::max(kWindowStripMinimumFontSize, fontSize - 0.5);
    titles = titlesWidth(fontSize);
  }
  // Each button is as wide as its title plus an even share of the room left, so that no title is cut.
  const double spare = buttons.empty() ? 0.0 : (width - titles) / double(buttons.size());
  double x = 0.0;
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    const tk::ButtonPtr& button = buttons[index];
    const double buttonWidth =
        spare >= 0.0 ? button->sizeThatFits(tk::Size()).width + spare : width / double(buttons.size());
    button->setFrame(tk::Rect(x, 0, buttonWidth, kWindowStripHeight));
    button->setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleWidth |
                                tk::AutoresizingMask::FlexibleRightMargin);
    m_windowStrip->addSubview(button);
    if (index > 0) {
      // A short rule between two tabs.
      tk::ViewPtr rule = tk::View::make(
          tk::Rect(x, kWindowStripRuleInset, 1.0, kWindowStripHeight - 2.0 * kWindowStripRuleInset - 1.0));
      rule->setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleRightMargin);
      rule->setBackgroundColor(AppAppearance::defaultNeutralColor());
      m_windowStrip->addSubview(rule);
    }
    x += buttonWidth;
  }
  // A hairline parts the strip from the list under it.
  tk::ViewPtr line = tk::View::make(tk::Rect(0, kWindowStripHeight - 1.0, width, 1.0));
  line->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleTopMargin);
  line->setBackgroundColor(AppAppearance::defaultNeutralColor());
  m_windowStrip->addSubview(line);
}

void PigmoraEditViewController::viewWillAppear(bool animated) {
  setUpNavigationBarItems();
  if (!m_signatureLoaded && m_signature != nullptr) {
    m_signatureLoaded = true;
    m_signature->signatureViewDidLoad();
  }
  if (m_imageChanged) {
    const bool thumbnails = m_toolbar != nullptr && m_toolbar->prepareThumbnails();
    // A camera picture reached the painting view when it was set.
    if (thumbnails || !m_content->imageFromSnap()) m_content->restorePreviewSizedImage();
    if (m_signature != nullptr) m_signature->refreshSignatureView(false);
    m_imageChanged = false;
    // The undo record reads the adjustments on the render queue without the main thread waiting there
    // (the queue may still be busy with the previous picture); it is asked before the first painting, so
    // that its read does not come behind that painting.
    StateController::sharedInstance().pushStateAfterRenderQueue();
    // A new picture shows at once painted at the size it is shown, then in full. The first painting is
    // asked for, not waited for: the intake lets the render queue go first, the cover stays until the
    // painting comes back, and the window answers meanwhile.
    if (CameraGraphicsView* painting = graphicsView()) painting->drawViewQuicklyThenInFull();
  }
  if (m_editType == EditType::Signature && m_signature != nullptr) m_signature->signatureViewWillAppear(false);
  m_content->clearImageCache();
  if (m_delegate != nullptr) m_delegate->pigmoraEditViewControllerViewWillAppear(*this, animated);
  post(kWillAppearNotification);
}

void PigmoraEditViewController::viewDidAppear(bool) {
  if (m_presenters != nullptr) {
    std::vector<int> help = {5, 6, 7};
    if (m_content->hasAssociatedVideoAsset()) help.push_back(8);
    m_presenters->presentHelpTypes(help, m_content->contentView());
  }
  post(kDidAppearNotification);
}

void PigmoraEditViewController::viewWillDisappear(bool) {
  viewWillDisappearAndMovingFromParentViewController(isMovingFromParentViewController() || isBeingDismissed());
}

void PigmoraEditViewController::viewWillLayoutSubviews() { post(kViewLayoutChangedNotification); }

void PigmoraEditViewController::viewWillDisappearAndMovingFromParentViewController(bool movingFromParent) {
  if (!movingFromParent || m_content == nullptr) return;
  if (CameraGraphicsView* painting = graphicsView()) painting->deleteTemporaryTextures();
  m_content->clearImageCache();
  m_content->setFullResolutionImage(nullptr);
}

// --- Image intake ---

void PigmoraEditViewController::clearAndSetFullSizeImage(const tk::ImagePtr& image, const std::string& imageName,
                                                         const QByteArray& imageData, const QVariantMap& metadata,
                                                         bool animated, Block completion) {
  if (image == nullptr || image->isEmpty()) {
    CLog::Line("PigmoraEditViewController: a picture without pixels is refused");
    return;
  }
  loadViewIfNeeded();
  std::weak_ptr<PigmoraEditViewController> weak = std::static_pointer_cast<PigmoraEditViewController>(shared_from_this());
  Block continuation = [weak, image, imageName, imageData, metadata, animated, completion] {
    if (auto self = weak.lock()) self->continueIntake(image, imageName, imageData, metadata, animated, completion);
  };
  if (ImageMetadata(metadata).hasSoftwareMetadata(kProductSoftwarePrefix)) {
    // One of our own paintings: the observer decides, and goes on by running the continuation once.
    auto once = std::make_shared<Block>(std::move(continuation));
    Block runOnce = [once] {
      if (!*once) return;
      Block run = std::move(*once);
      *once = nullptr;
      run();
    };
    post(kImageAppImageNotification, {{kImageKey, image}, {kContinuationKey, runOnce}});
    return;
  }
  continuation();
}

void PigmoraEditViewController::continueIntake(const tk::ImagePtr& image, const std::string& imageName,
                                               const QByteArray& imageData, const QVariantMap& metadata, bool animated,
                                               const Block& completion) {
  // The list's thumbnails are the old picture's: they go now, before the cover and the new painting.
  if (m_toolbar != nullptr) m_toolbar->forgetThumbnails();
  // The working-size copy, its faces, the full-size copy and the colour-analysis copy are made on workers
  // while the cover fades in; setImageStep takes them.
  m_content->prepareImage(image, AppConstants::useDetailAdjustment());
  m_colorAnalysisCopy = GlobalQueueTask<tk::ImagePtr>([image] {
    return ImageUtility::resizedImageWithContentMode(image, tk::ContentMode::ScaleAspectFill,
                                                     {kColorAnalysisSide, kColorAnalysisSide},
                                                     ImageUtility::InterpolationQuality::Low);
  });

  if (!animated) {
    setImageStep(image, imageName, imageData, metadata, completion);
    return;
  }
  std::weak_ptr<PigmoraEditViewController> weak = std::static_pointer_cast<PigmoraEditViewController>(shared_from_this());
  PigmoraViewController::beginEditViewControllerTransition([weak, image, imageName, imageData, metadata, completion] {
    auto self = weak.lock();
    if (self != nullptr) {
      if (CameraGraphicsView* painting = self->graphicsView()) painting->animateNextRender = true;
      self->setImageStep(image, imageName, imageData, metadata, completion);
    }
    // The cover goes once the first painting asked above is on screen: its render shows it before a block
    // queued behind it runs. Without a render queue this runs at once.
    CommonRenderThreading::sharedInstance().executeBlock([] {
      CommonRenderThreading::sharedInstance().executeBlockOnMainThread(
          [] { PigmoraViewController::finishEditViewControllerTransition(); });
    });
  });
}

void PigmoraEditViewController::setImageStep(const tk::ImagePtr& image, const std::string& imageName,
                                             const QByteArray& imageData, const QVariantMap& metadata,
                                             const Block& completion) {
  analyseColorAnalysisCopy();
  viewWillDisappearAndMovingFromParentViewController(true);
  // The picture before is let go (its textures behind the blocks just asked): what the heaps kept of it goes
  // back to the system.
  CommonRenderThreading::sharedInstance().executeBlock([] { QV::Graphics::ReturnReleasedMemory(); });
  // The full-size picture is in place before the change is announced: the menus ask it whether the picture
  // is a movie.
  if (AppConstants::useDetailAdjustment()) m_content->setFullResolutionImage(image);
  setImage(image, image->size(), false, false, metadata, imageName, imageData);
  viewWillAppear(false);
  updateColorAnalysis();
  if (completion) completion();
}

void PigmoraEditViewController::analyseColorAnalysisCopy() {
  if (!m_colorAnalysisCopy.valid()) return;
  LogUtility::startTiming();
  // Made here when no worker has begun it yet, else waited for.
  const tk::ImagePtr analysisCopy = m_colorAnalysisCopy.take();
  LogUtility::stopTiming("clearAndSetFullSizeImage color analysis copy taken");
  AppAppearance::setColorAnalysisWithImage(analysisCopy);
  // The colours made of the photo's own take them from this photo once it is analysed.
  std::weak_ptr<bool> alive = m_alive;
  AdjustmentColorFactory::analyzePhoto(analysisCopy, [this, alive] {
    if (auto flag = alive.lock(); !flag || !*flag) return;
    if (CameraGraphicsView* painting = graphicsView()) painting->drawViewAndUseCachedTexture(false);
  });
}

void PigmoraEditViewController::setImage(const tk::ImagePtr& image, const tk::Size& imageSize, bool fromSnap,
                                         bool promptToDiscard, const QVariantMap& metadata, const std::string& imageName,
                                         const QByteArray& imageData) {
  loadViewIfNeeded();
  if (!m_pictureChangeKeepsHistory && PigmoraAppSettings::sharedInstance().resetOnNewImage()) {
    StateController& states = StateController::sharedInstance();
    states.setIgnoreRestoreOfDetailLevel(true);
    states.popStateToFirstState();
    states.setIgnoreRestoreOfDetailLevel(false);
  }
  m_content->setImage(image, imageSize, fromSnap, metadata, imageName, imageData);
  imageChanged();
  m_shouldPromptToDiscard = promptToDiscard;
}

void PigmoraEditViewController::imageChanged() {
  m_shouldPromptToDiscard = false;
  m_imageChanged = true;
  post(kImageChangedNotification);
}

// --- Edit types and selections ---

std::optional<std::string> PigmoraEditViewController::editSelection(EditType editType) const {
  const int slot = slotIndex(editType);
  return slot < 0 ? std::nullopt : m_selections[std::size_t(slot)];
}

void PigmoraEditViewController::setEditType(EditType editType) {
  if (!isEditType(editType)) {
    CLog::Line("PigmoraEditViewController: there is no edit type " + std::to_string(editTypeNumber(editType)));
    return;
  }
  if (m_panning != nullptr && !m_panning->bottomViewExpanded()) m_panning->expandBottomView();
  if (editType == m_editType) return;

  setTintColorForSelectionViews();
  if (m_editType == EditType::Signature && m_signature != nullptr) m_signature->signatureViewWillDisappear(true);
  if (editType == EditType::Signature && m_content != nullptr && m_content->contentView() != nullptr) {
    ContentView* content = m_content->contentView();
    content->setAbsoluteZoomScale(content->zoomToFitZoomScale(), true);
  }

  m_editTypeChangePending = true;
  m_lastEditType = m_editType;
  m_editType = editType;
  // The detail dial belongs to the painting: while signing, the signature is in front and the dial goes
  // (its arc folded), to come back with the painting.
  if (m_detailViewController && m_detailViewController->isViewLoaded()) {
    const bool signing = editType == EditType::Signature;
    if (signing) m_detailViewController->foldArc();
    m_detailViewController->view()->setHidden(signing);
  }
  setToolbarButtonSelected(buttonForEditType(editType));
  if (m_toolbar != nullptr) m_toolbar->layoutItemsForEditType(editType);
  setAdjustmentForEditType(editType, false, true);
  m_editTypeChangePending = false;

  if (editType == EditType::Signature && m_signature != nullptr) m_signature->signatureViewWillAppear(true);
  post(kEditTypeChangedNotification, {{kEditTypeKey, static_cast<unsigned>(editTypeNumber(editType))}});
}

void PigmoraEditViewController::editSelectionViewChanged(const std::string& itemText, EditType editType,
                                                         bool adjustmentChanged, bool shouldRender) {
  const int slot = slotIndex(editType);
  if (slot < 0) {
    CLog::Line("PigmoraEditViewController: edit type " + std::to_string(editTypeNumber(editType)) + " has no selection");
    return;
  }
  m_selections[std::size_t(slot)] = itemText;
  setAdjustmentForEditType(editType, adjustmentChanged, shouldRender);
}

bool PigmoraEditViewController::editSelectionViewWillChange(const std::string& itemText) {
  if (itemText != kResetItemText) return true;
  resetAdjustments();
  if (CameraGraphicsView* painting = graphicsView()) painting->drawViewAndUseCachedTexture(true);
  return false;
}

void PigmoraEditViewController::setAdjustmentForEditType(EditType editType, bool adjustmentChanged, bool shouldRender) {
  setTintColorForSelectionViews();
  CameraGraphicsView* painting = graphicsView();
  if (adjustmentChanged && editType <= EditType::Canvas && painting != nullptr) {
    std::weak_ptr<bool> alive = m_alive;
    painting->applyRenderBlock(
        [this, alive, editType, shouldRender] {
          if (auto flag = alive.lock(); !flag || !*flag) return;
          const std::string text = editSelection(editType).value_or(std::string());
          if (editType == EditType::Brush) {
            AdjustmentStyleFactory::setStyle(text);
            updateAutoCanvas();
          } else if (editType == EditType::Color) {
            if (m_presets != nullptr) m_presets->setColor(text);
          } else if (!updateAutoCanvas() && m_presets != nullptr) {
            m_presets->setCanvas(text);
          }
          if (!shouldRender) return;
          if (CameraGraphicsView* view = graphicsView()) view->drawViewAndUseCachedTexture(false);
          if (editType == EditType::Color) updateColorAnalysis();
        },
        shouldRender);
  }
  if (editType == m_editType) updateCanvasGestures();
  if (adjustmentChanged) post(kEditTypeAdjustmentChangedNotification,
                               {{kEditTypeKey, static_cast<unsigned>(editTypeNumber(editType))}});
}

void PigmoraEditViewController::updateCanvasGestures() {
  std::shared_ptr<PigmoraEditAdjustment> adjustment;
  CameraGraphicsView* painting = graphicsView();
  ContentView* surface = m_content != nullptr ? m_content->contentView() : nullptr;
  if (m_adjustmentsLayer != nullptr && painting != nullptr && surface != nullptr)
    adjustment = m_adjustmentsLayer->adjustmentForEditType(m_editType, editSelection(m_editType).value_or(std::string()));
  PigmoraEditAdjustmentsController* adjustments = adjustmentController();
  PigmoraEditGestureController* gestures = gestureController();
  if (adjustment == nullptr || adjustments == nullptr || gestures == nullptr) {
    switchOffCanvasGestures();
    return;
  }
  // One touch drags the adjustment; scrolling the painting takes two.
  m_content->setUseTwoTouchPanning(true);
  adjustments->setAdjustment(std::move(adjustment));
  adjustments->setAdjustmentsEnabled(true);
  gestures->enableGestures(*surface, *painting);
  updateTitle();
}

void PigmoraEditViewController::switchOffCanvasGestures() {
  if (m_content != nullptr) m_content->setUseTwoTouchPanning(false);
  if (PigmoraEditAdjustmentsController* adjustments = adjustmentController()) {
    adjustments->setAdjustment(nullptr);
    adjustments->setAdjustmentsEnabled(false);
  }
  if (PigmoraEditGestureController* gestures = gestureController()) gestures->disableGestures();
  // Without an adjustment the title names the edit type.
  updateTitle();
}

void PigmoraEditViewController::resetAdjustments() {
  if (m_presets != nullptr) m_presets->setAdjustmentDefaults();
  if (auto style = editSelection(EditType::Brush)) AdjustmentStyleFactory::setDefaultAdjustmentValuesForStyle(*style);
  updateTitle();
}

bool PigmoraEditViewController::updateAutoCanvas() {
  if (m_presets == nullptr) return false;
  const std::string style = editSelection(EditType::Brush).value_or(std::string());
  const std::string canvas = m_presets->canvasForStyle(style);
  if (canvas != m_autoCanvasName) {
    m_autoCanvasName = canvas;
    if (m_toolbar != nullptr) m_toolbar->autoCanvasChanged(canvas);
    post(kAutoCanvasChangedNotification);
  }
  const std::optional<std::string> selected = editSelection(EditType::Canvas);
  if (!selected || !m_presets->isAutoCanvas(*selected)) return false;
  m_presets->setCanvas(canvas);
  return true;
}

// --- Colour analysis and the toolbar ---

void PigmoraEditViewController::updateColorAnalysis() {
  std::weak_ptr<bool> alive = m_alive;
  Block analyse = [this, alive] {
    if (auto flag = alive.lock(); !flag || !*flag) return;
    CameraGraphicsView* painting = graphicsView();
    if (painting == nullptr) return;
    painting->setSignatureStrokeEnabled(false);
    tk::ImagePtr analysis = m_content->cachedProcessedAnalysisSizedImageWithoutSignature();
    if (analysis != nullptr) AppAppearance::setColorAnalysisWithImage(analysis);
    // While signing the overlay shows the signature: the painting stays without it.
    painting->setSignatureStrokeEnabled(m_editType != EditType::Signature);
    if (m_signature != nullptr) m_signature->resetSignatureColor(false);
  };
  CameraGraphicsView* painting = graphicsView();
  if (painting != nullptr && CommonRenderThreading::sharedInstance().threadingActive()) {
    // After the next frame; the painting view calls this on the render queue.
    painting->nextRenderBlock = [analyse] { tk::MainQueue::async(analyse); };
    return;
  }
  analyse();
}

void PigmoraEditViewController::colorAnalysisChanged() {
  const AppearanceUtility::Colors tetrad = AppearanceUtility::tetradColors(AppAppearance::defaultHighlightColor());
  if (tetrad.size() >= 4) {
    m_buttonColors[editTypeIndex(EditType::Brush)] = tetrad[3];
    m_buttonColors[editTypeIndex(EditType::Color)] = tetrad[0];
    m_buttonColors[editTypeIndex(EditType::Canvas)] = tetrad[1];
    m_buttonColors[editTypeIndex(EditType::Adjust)] = tetrad[2];
    m_buttonColors[editTypeIndex(EditType::Signature)] = tetrad[3];
  }
  for (EditType type : kEditTypes) {
    tk::Button* button = m_toolbarButtons[editTypeIndex(type)].get();
    if (button == nullptr) continue;
    button->setTitleColor(m_buttonColors[editTypeIndex(type)], tk::ControlState::Selected);
    button->setTitleColor(AppAppearance::defaultSecondaryTintColor(), tk::ControlState::Normal);
  }
  setTintColorForSelectionViews();
  tintNavigationBar(true);
  // The title's highlighted parts take the new highlight.
  if (titleView() != nullptr) setTitle(title(), false);
}

void PigmoraEditViewController::setTintColorForSelectionViews() {
  if (m_signature != nullptr) m_signature->setSignatureColor(m_buttonColors[editTypeIndex(EditType::Signature)]);
  if (m_toolbar == nullptr) return;
  for (EditType type : {EditType::Brush, EditType::Color, EditType::Canvas, EditType::Adjust})
    m_toolbar->tintSelectedItem(type, m_buttonColors[editTypeIndex(type)]);
}

std::optional<tk::Color> PigmoraEditViewController::colorForEditType(EditType editType) const {
  if (!isEditType(editType)) return std::nullopt;
  return m_buttonColors[editTypeIndex(editType)];
}

tk::Button* PigmoraEditViewController::buttonForEditType(EditType editType) const {
  if (!isEditType(editType)) return nullptr;
  return m_toolbarButtons[editTypeIndex(editType)].get();
}

void PigmoraEditViewController::setToolbarButtonSelected(tk::Button* button) {
  for (const tk::ButtonPtr& each : m_toolbarButtons)
    if (each != nullptr) each->setSelected(each.get() == button);
}

void PigmoraEditViewController::toolbarBrushButtonTouched() { setEditType(EditType::Brush); }
void PigmoraEditViewController::toolbarColorButtonTouched() { setEditType(EditType::Color); }
void PigmoraEditViewController::toolbarCanvasButtonTouched() { setEditType(EditType::Canvas); }
void PigmoraEditViewController::toolbarAdjustmentsButtonTouched() { setEditType(EditType::Adjust); }
void PigmoraEditViewController::toolbarSignatureButtonTouched() {
  setEditType(EditType::Signature);
  if (m_presenters != nullptr && m_content != nullptr) m_presenters->presentHelpTypes({1}, m_content->contentView());
}
