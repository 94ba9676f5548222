#include "app/signature/PigmoraSignatureView.h"

#include "app/utilities/AnimationUtility.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "app/utilities/ViewUtility.h"
#include "platform/toolkit/controllers/AlertAction.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/TraitCollection.h"

namespace {

bool g_shouldResetSignature = false;

constexpr double kColorButtonMinimumBrightness = 0.4;
constexpr double kColorButtonMaximumSaturation = 0.65;
constexpr double kWhiteBlendFactor = 0.3;

void SetTitleColor(const tk::BarButtonItemPtr& item, const tk::Color& color) {
  if (item == nullptr) return;
  const tk::BarButtonTitleAttributes attributes{color, std::nullopt};
  item->setTitleTextAttributes(attributes, tk::ControlState::Normal);
  item->setTitleTextAttributes(attributes, tk::ControlState::Highlighted);
}

}  // namespace

tk::Size PigmoraSignatureView::padSize() { return {800.0, 206.0}; }

PigmoraSignatureView::PigmoraSignatureView() = default;

PigmoraSignatureView::~PigmoraSignatureView() {
  if (m_graphicsView != nullptr) m_graphicsView->setDelegate(nullptr);
}

std::shared_ptr<PigmoraSignatureView> PigmoraSignatureView::make() { return std::make_shared<PigmoraSignatureView>(); }

void PigmoraSignatureView::loadView() {
  // The container over the toolbar, the hint in the container's middle.
  const tk::Size pad = padSize();
  auto root = tk::View::make(tk::Rect(0, 0, pad.width, pad.height + kToolbarHeight));
  m_signatureView = tk::View::make(tk::Rect(0, 0, pad.width, pad.height));
  m_signatureView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_signatureView->setClipsToBounds(true);
  root->addSubview(m_signatureView);
  m_labelView = tk::Label::make(tk::Rect(0, 0, pad.width, pad.height));
  m_labelView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_labelView->setTextAlignment(tk::TextAlignment::Center);
  m_labelView->setTextColor(tk::Color::white(0.6));
  m_labelView->setUserInteractionEnabled(false);
  m_signatureView->addSubview(m_labelView);
  m_toolbar = tk::Toolbar::make(tk::Rect(0, pad.height, pad.width, kToolbarHeight));
  m_toolbar->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleTopMargin);
  root->addSubview(m_toolbar);

  auto weakAction = [this](void (PigmoraSignatureView::*method)()) {
    std::weak_ptr<tk::Object> weak = weak_from_this();
    return [weak, method](tk::BarButtonItem&) {
      if (auto self = weak.lock()) (static_cast<PigmoraSignatureView*>(self.get())->*method)();
    };
  };
  m_clearButton = tk::BarButtonItem::withTitle(kClearTitle, tk::BarButtonItemStyle::Plain, weakAction(&PigmoraSignatureView::clearTouched));
  m_undoButton = tk::BarButtonItem::withTitle(kUndoTitle, tk::BarButtonItemStyle::Plain, weakAction(&PigmoraSignatureView::undoTouched));
  m_colorButton = tk::BarButtonItem::withTitle(kColorTitle, tk::BarButtonItemStyle::Plain, weakAction(&PigmoraSignatureView::colorTouched));
  m_doneButton = tk::BarButtonItem::withTitle(kDoneTitle, tk::BarButtonItemStyle::Done, weakAction(&PigmoraSignatureView::doneTouched));
  setView(root);
}

void PigmoraSignatureView::viewDidLoad() {
  view()->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  view()->setBackgroundColor(AppAppearance::nonAdaptableDarkBackgroundColor());
  m_signatureView->setBackgroundColor(AppAppearance::nonAdaptableDarkBackgroundColor());
  m_labelView->setAlpha(1.0);
  setUseAutoColor(false);
  setCustomColor(tk::Color::whiteColor());
  setAutoColor(AppAppearance::defaultHighlightColor());
  m_labelView->setFont(AppAppearance::defaultItalicFont());
  m_labelView->setText(kSignHereText);
  showOrHideClearButton();
}

void PigmoraSignatureView::viewWillAppear(bool) {
  if (m_delegate != nullptr) m_delegate->pigmoraSignatureViewWillAppear(*this);
}

void PigmoraSignatureView::viewWillLayoutSubviews() { layoutViews(); }

void PigmoraSignatureView::layoutViews() {
  if (m_graphicsView == nullptr || m_signatureView == nullptr) return;
  m_graphicsView->setCenter(PositioningRectCenter(m_signatureView->bounds()));
}

void PigmoraSignatureView::createSignatureGraphicsView() {
  if (m_graphicsView != nullptr) return;
  loadViewIfNeeded();
  const tk::Size pad = padSize();
  {
    // The pad is dark whatever the desktop's appearance (its ground is taken as it is made), as the
    // editor around it is: the default white signature must show on it.
    tk::TraitCollection dark = tk::TraitCollection::current();
    dark.userInterfaceStyle = tk::UserInterfaceStyle::Dark;
    tk::TraitCollection::Scope scope(dark);
    m_graphicsView = SignatureGraphicsView::make(tk::Rect(m_signatureView->bounds().origin, pad));
  }
  m_signatureView->insertSubview(m_graphicsView, 0);
  m_graphicsView->setDelegate(this);
  m_graphicsView->setSignatureColor(signatureColor());
  if (!m_graphicsView->isSigningAvailable()) m_labelView->setText(kNotAvailableText);
  layoutViews();
}

// --- The signature ---

void PigmoraSignatureView::setContainsSignature(bool contains) {
  m_containsSignature = contains;
  if (m_labelView != nullptr) {
    // The hint stays when the pad cannot sign: it then says so.
    const bool canSign = m_graphicsView == nullptr || m_graphicsView->isSigningAvailable();
    tk::Label* label = m_labelView.get();
    const double alpha = contains && canSign ? 0.0 : 1.0;
    tk::View::animate(kHintFadeDuration, 0.0,
                      tk::AnimationOptions::LayoutSubviews | tk::AnimationOptions::AllowUserInteraction |
                          tk::AnimationOptions::BeginFromCurrentState,
                      [label, alpha] { label->setAlpha(alpha); });
  }
  showOrHideClearButton();
}

StoredSignature PigmoraSignatureView::signaturePoints() const {
  if (m_containsSignature && m_graphicsView != nullptr) return m_graphicsView->signaturePoints();
  return SegmentList{};
}

void PigmoraSignatureView::setSignaturePoints(const StoredSignature& signature) {
  if (m_graphicsView == nullptr) return;
  m_graphicsView->setSignaturePoints(signature);
  setContainsSignature(m_graphicsView->hasSignature());
}

std::optional<QV::Foundation::CImage> PigmoraSignatureView::signatureImage() const {
  if (!m_containsSignature || m_graphicsView == nullptr || !m_graphicsView->useSignatureImage()) return std::nullopt;
  return m_graphicsView->signatureImage();
}

void PigmoraSignatureView::setSignatureImage(const QV::Foundation::CImage& image) {
  if (m_graphicsView == nullptr) return;
  m_graphicsView->setSignatureImage(image);
  setContainsSignature(m_graphicsView->hasSignature());
}

bool PigmoraSignatureView::useSignatureImage() const {
  return m_containsSignature && m_graphicsView != nullptr && m_graphicsView->useSignatureImage();
}

void PigmoraSignatureView::setUseSignatureImage(bool use) {
  if (m_graphicsView == nullptr) return;
  m_graphicsView->setUseSignatureImage(use);
  setContainsSignature(m_graphicsView->hasSignature());
}

tk::ImagePtr PigmoraSignatureView::drawToImage() {
  if (!m_containsSignature || m_graphicsView == nullptr) return nullptr;
  return m_graphicsView->drawToImage();
}

tk::Rect PigmoraSignatureView::boundingBox() const {
  return m_graphicsView != nullptr ? m_graphicsView->boundingBox() : tk::Rect();
}

tk::EdgeInsets PigmoraSignatureView::edgeInsets() const {
  return m_graphicsView != nullptr ? m_graphicsView->edgeInsets() : tk::EdgeInsets();
}

// --- Toolbar ---

void PigmoraSignatureView::showOrHideClearButton() {
  if (m_toolbar == nullptr) return;
  std::vector<tk::BarButtonItemPtr> items;
  if (!m_containsSignature) {
    items = {tk::BarButtonItem::flexibleSpace(), m_doneButton};
  } else if (AppConstants::useShakeUndoRedo()) {
    items = {m_clearButton, tk::BarButtonItem::flexibleSpace(), m_colorButton, tk::BarButtonItem::flexibleSpace(),
             m_doneButton};
  } else {
    items = {m_clearButton, tk::BarButtonItem::fixedSpace(kUndoSpace), m_undoButton, tk::BarButtonItem::flexibleSpace(),
             m_colorButton, tk::BarButtonItem::fixedSpace(4.0 * kUndoSpace), tk::BarButtonItem::flexibleSpace(),
             m_doneButton};
  }
  m_toolbar->setItems(std::move(items), true);
}

void PigmoraSignatureView::clearTouched() {
  auto alert = tk::AlertController::make("Clear", "Do you want to clear the signature?");
  std::weak_ptr<tk::Object> weak = weak_from_this();
  auto ok = tk::AlertAction::make("OK", tk::AlertActionStyle::Default, [weak](tk::AlertAction&) {
    if (auto self = weak.lock()) static_cast<PigmoraSignatureView*>(self.get())->clearSignature();
  });
  alert->addAction(ok);
  alert->addAction(tk::AlertAction::make("Cancel", tk::AlertActionStyle::Cancel));
  alert->setPreferredAction(ok);
  present(alert, true);
}

void PigmoraSignatureView::clearSignature() {
  if (m_graphicsView != nullptr) m_graphicsView->clear();
  setContainsSignature(false);
  tellDidSign();
}

void PigmoraSignatureView::undoTouched() {
  if (m_graphicsView != nullptr) {
    m_graphicsView->removeLastSignatureSegment();
    if (!m_graphicsView->hasSignature()) setContainsSignature(false);
  }
  tellDidSign();
}

void PigmoraSignatureView::doneTouched() {
  if (m_delegate != nullptr) m_delegate->pigmoraSignatureViewDidDismiss(*this);
}

void PigmoraSignatureView::createColorViewController() {
  if (m_colorViewController != nullptr) return;
  m_colorViewController = ColorViewController::make();
  std::weak_ptr<tk::Object> weak = weak_from_this();
  m_colorViewController->setColorBlock([weak](const tk::Color& color) {
    auto self = weak.lock();
    if (!self) return;
    auto& editor = static_cast<PigmoraSignatureView&>(*self);
    // setDefaultColor shows its swatch and sets the colour itself, telling nobody.
    if (editor.m_settingDefaultColor) return;
    if (!editor.m_resettingColor) editor.m_colorPicked = true;
    editor.setCustomColor(color);
  });
  m_colorViewController->loadViewIfNeeded();
}

void PigmoraSignatureView::colorTouched() {
  createColorViewController();
  tk::ViewPtr chooser = m_colorViewController->view();
  ViewUtility::presentFullScreenView(
      [chooser](const tk::ViewPtr& overlay) {
        if (overlay == nullptr) return;
        overlay->addSubview(chooser);
        chooser->setCenter(PositioningRectCenter(overlay->bounds()));
        AnimationUtility::scaleIn()(chooser, {}, 0.0);
      },
      [chooser](tk::View*) {
        AnimationUtility::scaleOut()(chooser, [chooser](bool) {
          chooser->removeFromSuperview();
          ViewUtility::dismissFullScreenView();
        }, 0.0);
      });
}

// --- Colours ---

void PigmoraSignatureView::tellColor() {
  const tk::Color color = signatureColor();
  if (m_graphicsView != nullptr) m_graphicsView->setSignatureColor(color);
  if (m_delegate != nullptr) m_delegate->pigmoraSignatureViewColorDidChange(*this, color);
}

void PigmoraSignatureView::setUseAutoColor(bool use) {
  if (use == m_useAutoColor) return;
  m_useAutoColor = use;
  tellColor();
}

void PigmoraSignatureView::setAutoColor(const tk::Color& color) {
  m_autoColor = color;
  if (!m_useAutoColor) return;
  tellColor();
  updateColorButtonColor();
}

void PigmoraSignatureView::setCustomColor(const tk::Color& color) {
  m_customColor = color;
  if (m_useAutoColor) return;
  tellColor();
  updateColorButtonColor();
}

void PigmoraSignatureView::setSignatureButtonColor(const tk::Color& color) {
  m_signatureButtonColor = color;
  SetTitleColor(m_clearButton, color);
  SetTitleColor(m_undoButton, color);
  SetTitleColor(m_doneButton, color);
  updateColorButtonColor();
}

void PigmoraSignatureView::updateColorButtonColor() {
  tk::Color color = signatureColor();
  if (AppearanceUtility::isEqualToColor(color, tk::Color::whiteColor()))
    color = AppearanceUtility::blendWithColor(color, m_signatureButtonColor, kWhiteBlendFactor);
  color = AppearanceUtility::colorWithMinimumBrightness(color, kColorButtonMinimumBrightness, kColorButtonMaximumSaturation);
  SetTitleColor(m_colorButton, color);
}

void PigmoraSignatureView::setShouldResetSignature(bool reset) { g_shouldResetSignature = reset; }

bool PigmoraSignatureView::shouldResetSignature() { return g_shouldResetSignature; }

void PigmoraSignatureView::setDefaultColor(const tk::Color& color) {
  if (m_colorPicked || m_useAutoColor) return;
  if (m_colorViewController != nullptr) {
    ColorViewController& chooser = *m_colorViewController;
    tk::Button* swatch = AppearanceUtility::isEqualToColor(color, tk::Color::black()) ? chooser.secondColorButton()
                                                                                      : chooser.firstColorButton();
    m_settingDefaultColor = true;
    if (swatch != nullptr) chooser.setButtonSelected(swatch, false);
    m_settingDefaultColor = false;
  }
  m_customColor = color;
  if (m_graphicsView != nullptr) m_graphicsView->setSignatureColor(color);
  updateColorButtonColor();
}

void PigmoraSignatureView::resetSignatureColor(bool select) {
  if (!g_shouldResetSignature || m_colorViewController == nullptr) return;
  ColorViewController& chooser = *m_colorViewController;
  if (chooser.lastSelectedButton() != nullptr && !chooser.selectedButtonIsColorAnalysisColor()) return;
  if (select) {
    m_resettingColor = true;
    chooser.setButtonSelected(chooser.firstColorButton());
    m_resettingColor = false;
    m_colorPicked = false;
  } else if (chooser.lastSelectedButton() != nullptr) {
    chooser.clearSelectedButton();
  }
}

// --- The pad's delegate ---

void PigmoraSignatureView::signatureGraphicsViewGestureWillBegin(SignatureGraphicsView&, const tk::Point&) {
  if (!m_containsSignature) setContainsSignature(true);
}

void PigmoraSignatureView::signatureGraphicsViewGestureWillFinish(SignatureGraphicsView&, const tk::Point&) {
  tellDidSign();
}

void PigmoraSignatureView::tellDidSign() {
  if (m_delegate != nullptr) m_delegate->pigmoraSignatureViewDidSign(*this);
}
