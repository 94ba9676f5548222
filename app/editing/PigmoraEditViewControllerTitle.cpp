// The editing screen's navigation bar: its items (share, undo, redo), the title that names the edit type
// or the adjustment being changed with its value, the overlay that shows a changed value highlighted and
// resets it, and the undo, redo and reset commands with the shake menu.

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <numbers>

#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "platform/toolkit/animation/Animation.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"

using QV::Foundation::CLog;

namespace {

constexpr int kTitleOverlayTag = 1;
constexpr int kTitleOverlayButtonTag = 2;
constexpr double kTitleViewMargin = 16.0;
constexpr double kTitleOverlayFadeDuration = 0.6;
constexpr double kTitleResetPulseDuration = 0.1;
constexpr double kTitleResetPulseScale = 1.2;
constexpr double kNavigationBarButtonSide = 44.0;
constexpr double kUndoRedoSpinDuration = 0.2;
constexpr double kUndoResetPressDuration = 0.5;
constexpr const char* kRotationAnimationKey = "rotationAnimation";

std::optional<std::string>& lastDrawnTitleSlot() {
  static std::optional<std::string> title;
  return title;
}

// The bar's glyphs, drawn here as template images (their shape takes the button's tint): a hooked arrow
// back ("undo.png"), the same mirrored ("redo.png"), and a tray with an arrow out of it (share).
tk::ImagePtr navigationBarImage(const std::string& name) {
  constexpr double kSide = 24.0;  // points
  constexpr double kScale = 2.0;  // pixels per point
  const bool undo = name == "undo.png";
  const bool redo = name == "redo.png";
  const bool share = name == "share.png";
  if (!undo && !redo && !share) {
    CLog::Line("PigmoraEditViewController: there is no bar image " + name);
    return nullptr;
  }
  const int side = int(kSide * kScale);
  const tk::ImagePtr image = tk::Image::drawn(QSize(side, side), kScale, [&](QPainter& painter) {
    if (redo) {
      painter.translate(kSide, 0);
      painter.scale(-1, 1);
    }
    QPen pen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (share) {
      path.moveTo(8.5, 9.5);
      path.lineTo(5.5, 9.5);
      path.lineTo(5.5, 21);
      path.lineTo(18.5, 21);
      path.lineTo(18.5, 9.5);
      path.lineTo(15.5, 9.5);
      path.moveTo(12, 15);
      path.lineTo(12, 3);
      path.moveTo(8.5, 6.5);
      path.lineTo(12, 3);
      path.lineTo(15.5, 6.5);
    } else {
      // From the head on the upper left, right, round the bend and back along the bottom.
      path.moveTo(5, 9);
      path.lineTo(14, 9);
      path.cubicTo(17.5, 9, 20, 11.5, 20, 14.5);
      path.cubicTo(20, 17.5, 17.5, 20, 14, 20);
      path.lineTo(9, 20);
      path.moveTo(9, 5);
      path.lineTo(5, 9);
      path.lineTo(9, 13);
    }
    painter.drawPath(path);
  });
  return image->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate);
}

tk::ButtonPtr makeNavigationBarButton(const std::string& imageName) {
  tk::ButtonPtr button =
      tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kNavigationBarButtonSide, kNavigationBarButtonSide));
  button->setImage(navigationBarImage(imageName), tk::ControlState::Normal);
  return button;
}

}  // namespace

// --- Navigation bar ---

void PigmoraEditViewController::setUpNavigationBarItems() {
  if (tk::NavigationController* navigation = navigationController())
    AppAppearance::setNavigationBarWithColor(&navigation->navigationBar(), AppAppearance::defaultBackgroundColor());
  std::weak_ptr<bool> alive = m_alive;
  auto whileAlive = [this, alive](void (PigmoraEditViewController::*action)()) {
    return [this, alive, action](tk::Control&, const tk::Event*) {
      if (auto flag = alive.lock(); flag && *flag) (this->*action)();
    };
  };
  if (m_shareItem == nullptr) {
    m_shareItem = AppAppearance::defaultBarButtonItemWithAction(whileAlive(&PigmoraEditViewController::shareButtonTouched), this);
    // The appearance's bar image is not among our resources: the share glyph is drawn here instead.
    auto* shareButton = dynamic_cast<tk::Button*>(m_shareItem->customView().get());
    if (shareButton != nullptr && shareButton->imageForState(tk::ControlState::Normal) == nullptr) {
      shareButton->setImage(navigationBarImage("share.png"), tk::ControlState::Normal);
      shareButton->setBounds(tk::Rect(0, 0, kNavigationBarButtonSide, kNavigationBarButtonSide));
    }
  }
  tk::NavigationItem& item = navigationItem();
  if (AppConstants::useShakeUndoRedo()) {
    item.setRightBarButtonItems({m_shareItem});
    tintNavigationBar(false);
    return;
  }
  if (m_undoButton == nullptr) {
    m_undoButton = makeNavigationBarButton("undo.png");
    m_undoButton->addAction(tk::ControlEvents::TouchUpInside, whileAlive(&PigmoraEditViewController::undoTouched), this);
    auto press = tk::LongPressGestureRecognizer::make([this, alive](tk::GestureRecognizer& recognizer) {
      if (auto flag = alive.lock(); flag && *flag) undoResetTouched(&recognizer);
    });
    press->setMinimumPressDuration(kUndoResetPressDuration);
    m_undoButton->addGestureRecognizer(press);
    m_redoButton = makeNavigationBarButton("redo.png");
    m_redoButton->addAction(tk::ControlEvents::TouchUpInside, whileAlive(&PigmoraEditViewController::redoTouched), this);
    item.setLeftItemsSupplementBackButton(true);
    item.setLeftBarButtonItems({tk::BarButtonItem::withCustomView(m_undoButton)});
    item.setRightBarButtonItems({m_shareItem, tk::BarButtonItem::withCustomView(m_redoButton)});
  }
  tintNavigationBar(false);
}

void PigmoraEditViewController::tintNavigationBar(bool animated) {
  if (tk::NavigationController* navigation = navigationController())
    AppAppearance::setDefaultNavigationBarAppearance(&navigation->navigationBar(), animated);
  // The buttons are custom views of their items: they take the bar's tint themselves.
  const tk::Color tint = AppAppearance::defaultHighlightColor();
  tk::View* share = m_shareItem != nullptr ? m_shareItem->customView().get() : nullptr;
  for (tk::View* view : {static_cast<tk::View*>(m_undoButton.get()), static_cast<tk::View*>(m_redoButton.get()), share})
    if (auto* button = dynamic_cast<tk::Button*>(view)) button->setTintColor(tint);
}

void PigmoraEditViewController::shareButtonTouched() { presentShareViewController(); }

void PigmoraEditViewController::presentShareViewController() {
  if (m_presenters == nullptr || m_content == nullptr) {
    CLog::Line("PigmoraEditViewController: there is no share screen to present");
    return;
  }
  if (CameraGraphicsView* painting = graphicsView()) painting->setSignatureStrokeEnabled(true);
  tk::ImagePtr painting = m_content->cachedProcessedPreviewSizedImage();
  if (painting == nullptr) {
    CLog::Line("PigmoraEditViewController: there is no painting to share");
    return;
  }
  if (CameraGraphicsView* view = graphicsView()) view->deleteTemporaryTextures();
  m_presenters->presentShare(painting, m_content->imageMetadata());
}

// --- Title ---

void PigmoraEditViewController::updateTitle() {
  PigmoraEditAdjustmentsController* adjustments = adjustmentController();
  const PigmoraEditAdjustment* adjustment = adjustments != nullptr ? adjustments->adjustment() : nullptr;
  const std::string value = adjustment != nullptr ? adjustment->adjustmentValueString() : std::string();
  setTitle(adjustmentTitleForAdjustmentValueString(value), adjustments != nullptr && adjustments->gestureActive());
}

std::string PigmoraEditViewController::adjustmentTitleForAdjustmentValueString(const std::string& valueString) const {
  if (m_adjustmentController != nullptr) {
    const std::string name = m_adjustmentController->adjustmentName();
    if (!name.empty()) return name + " " + valueString;
  }
  return AppConstants::titleForEditType(m_editType);
}

void PigmoraEditViewController::setTitle(const std::string& title, bool animated) {
  tk::ViewController::setTitle(title);
  tk::NavigationItem& item = navigationItem();
  auto label = std::dynamic_pointer_cast<tk::Label>(item.titleView());
  if (label == nullptr) {
    label = titleViewLabel();
    item.setTitleView(label);
  }
  label->setAttributedText(attributedTitleForTitle(title));
  const tk::Size fits = label->sizeThatFits(tk::Size(0, 0));
  label->setBounds(tk::Rect(0, 0, fits.width + 2 * kTitleViewMargin, fits.height));
  label->setUserInteractionEnabled(true);
  // The bar places the title view by its size.
  if (tk::View* bar = label->superview()) bar->setNeedsLayout();
  updateAdjustmentTitleOverlay(animated);
}

tk::AttributedString PigmoraEditViewController::attributedTitleForTitle(const std::string& title, bool nameColored,
                                                                        bool valueColored) {
  tk::AttributedString styled(title);
  const int plus = int(styled.text().indexOf(QLatin1Char('+')));
  if (plus < 0) return styled;
  const tk::Color highlight = AppAppearance::defaultHighlightColor();
  tk::TextAttributes name;
  name.foregroundColor = nameColored ? highlight : AppAppearance::defaultNavigationBarTitleColor();
  tk::TextAttributes value;
  value.foregroundColor = valueColored ? highlight : *name.foregroundColor;
  styled.setAttributes(0, plus, name);
  styled.setAttributes(plus, styled.length() - plus, value);
  return styled;
}

tk::LabelPtr PigmoraEditViewController::titleViewLabel() {
  tk::LabelPtr label = tk::Label::make();
  label->setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleWidth |
                             tk::AutoresizingMask::FlexibleRightMargin);
  label->setAutoresizesSubviews(true);
  label->setBackgroundColor(tk::Color::clear());
  label->setTextColor(AppAppearance::defaultNavigationBarTitleColor());
  // The bars' title shadow is clear and unmoved (see AppAppearance), so the label draws none.
  label->setShadowColor(std::nullopt);
  label->setFont(AppAppearance::defaultNavigationBarTitleFont());
  label->setTextAlignment(tk::TextAlignment::Center);
  return label;
}


tk::Label* PigmoraEditViewController::titleView() {
  return dynamic_cast<tk::Label*>(navigationItem().titleView().get());
}

tk::Label* PigmoraEditViewController::titleOverlay() {
  tk::Label* title = titleView();
  return title == nullptr ? nullptr : dynamic_cast<tk::Label*>(title->viewWithTag(kTitleOverlayTag));
}

void PigmoraEditViewController::updateAdjustmentTitleOverlay(bool animated) {
  tk::Label* title = titleView();
  if (title == nullptr) return;
  tk::Label* overlay = titleOverlay();
  if (overlay == nullptr) {
    tk::LabelPtr made = titleViewLabel();
    made->setTag(kTitleOverlayTag);
    made->setUserInteractionEnabled(true);
    tk::ButtonPtr button = tk::Button::make(tk::ButtonType::Custom);
    button->setTag(kTitleOverlayButtonTag);
    button->setBackgroundColor(tk::Color::clear());
    button->setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleWidth |
                                tk::AutoresizingMask::FlexibleRightMargin);
    std::weak_ptr<bool> alive = m_alive;
    button->addAction(
        tk::ControlEvents::TouchUpInside,
        [this, alive](tk::Control&, const tk::Event*) {
          if (auto flag = alive.lock(); flag && *flag) adjustmentTitleReset();
        },
        this);
    made->addSubview(button);
    title->addSubview(made);
    overlay = made.get();
  }
  const std::string shown = this->title();
  overlay->setAttributedText(attributedTitleForTitle(shown, false, true));
  overlay->setFrame(title->bounds());
  if (tk::View* button = overlay->viewWithTag(kTitleOverlayButtonTag)) button->setFrame(overlay->bounds());

  // A value away from its default shows highlighted.
  const PigmoraEditAdjustment* adjustment =
      m_adjustmentController != nullptr ? m_adjustmentController->adjustment() : nullptr;
  const std::string defaultTitle =
      adjustmentTitleForAdjustmentValueString(adjustment != nullptr ? adjustment->adjustmentDefaultValueString() : "");
  const double alpha = shown == defaultTitle ? 0.0 : 1.0;
  if (!animated) {
    overlay->setAlpha(alpha);
    return;
  }
  // The animation block runs at once, inside animate.
  tk::View::animate(kTitleOverlayFadeDuration, [overlay, alpha] { overlay->setAlpha(alpha); });
}

void PigmoraEditViewController::adjustmentTitleReset() {
  if (m_adjustmentController == nullptr || m_adjustmentController->adjustmentName().empty()) return;
  PigmoraEditAdjustment* adjustment = m_adjustmentController->adjustment();
  if (adjustment == nullptr) return;
  StateController::sharedInstance().pushStateWithStateBlock([adjustment] { adjustment->applyDefaultAdjustmentValue(); });
  updateTitle();
  const PigmoraEditAdjustmentViewAttributes attributes = adjustment->adjustmentViewAttributes();
  drawView(attributes.shouldUseCachedTexture, attributes.cachedTextureUse == 1);
  // The title swells and settles as it takes the default.
  tk::Label* title = titleView();
  if (title == nullptr) return;
  std::weak_ptr<tk::Object> weakTitle = title->shared_from_this();
  tk::View::animate(
      kTitleResetPulseDuration,
      [title] { title->setTransform(tk::AffineTransform::makeScale(kTitleResetPulseScale, kTitleResetPulseScale)); },
      [weakTitle](bool) {
        auto view = std::static_pointer_cast<tk::View>(weakTitle.lock());
        if (view == nullptr) return;
        tk::View::animate(kTitleResetPulseDuration, [view] { view->setTransform(tk::AffineTransform::identity()); });
      });
}

const std::optional<std::string>& PigmoraEditViewController::lastDrawnTitle() { return lastDrawnTitleSlot(); }
void PigmoraEditViewController::setLastDrawnTitle(const std::string& title) { lastDrawnTitleSlot() = title; }
void PigmoraEditViewController::resetLastDrawnTitleForTesting() { lastDrawnTitleSlot().reset(); }

// --- Undo, redo and reset ---

void PigmoraEditViewController::undoTouched() {
  StateController::sharedInstance().popState();
  // The title shows the value the state brought back.
  updateTitle();
  animateUndoRedoButton(m_undoButton.get(), false);
}

void PigmoraEditViewController::redoTouched() {
  StateController::sharedInstance().restorePoppedState();
  updateTitle();
  animateUndoRedoButton(m_redoButton.get(), true);
}

void PigmoraEditViewController::undoResetTouched(tk::GestureRecognizer* sender) {
  if (sender != nullptr && sender->state() != tk::GestureRecognizerState::Began) return;
  StateController& states = StateController::sharedInstance();
  if (states.empty() && !AppConstants::useShakeUndoRedo()) return;
  if (viewIfLoaded() == nullptr || viewIfLoaded()->window() == nullptr) {
    CLog::Line("PigmoraEditViewController: the reset prompt needs the screen in a window");
    return;
  }
  if (m_undoButton != nullptr) m_undoButton->setEnabled(false);
  std::weak_ptr<bool> alive = m_alive;
  auto alert = tk::AlertController::make("Reset Image", "Do you want to reset the current image?");
  auto ok = tk::AlertAction::make("OK", tk::AlertActionStyle::Default, [this, alive](tk::AlertAction&) {
    if (auto flag = alive.lock(); !flag || !*flag) return;
    if (m_undoButton != nullptr) m_undoButton->setEnabled(true);
    StateController::sharedInstance().popStateToFirstState();
    updateTitle();
    animateUndoRedoButton(m_undoButton.get(), false);
  });
  alert->addAction(ok);
  alert->addAction(tk::AlertAction::make("Cancel", tk::AlertActionStyle::Cancel, [this, alive](tk::AlertAction&) {
    if (auto flag = alive.lock(); !flag || !*flag) return;
    if (m_undoButton != nullptr) m_undoButton->setEnabled(true);
  }));
  alert->setPreferredAction(ok);
  present(alert, true);
}

void PigmoraEditViewController::animateUndoRedoButton(tk::Button* button, bool reverse) {
  // With shake-to-undo on there are no buttons to turn.
  if (button == nullptr) return;
  auto spin = tk::BasicAnimation::make("transform.rotation");
  spin->fromValue = 0.0;
  spin->toValue = (reverse ? 2.0 : -2.0) * std::numbers::pi;
  spin->duration = kUndoRedoSpinDuration;
  button->layer().addAnimation(spin, kRotationAnimationKey);
}

bool PigmoraEditViewController::canBecomeFirstResponder() const {
  return AppConstants::useShakeUndoRedo() || tk::ViewController::canBecomeFirstResponder();
}

void PigmoraEditViewController::motionEnded(tk::EventSubtype motion, const tk::Event& event) {
  if (motion != tk::EventSubtype::MotionShake || !AppConstants::useShakeUndoRedo()) {
    tk::ViewController::motionEnded(motion, event);
    return;
  }
  showShakeMenu();
}

void PigmoraEditViewController::showShakeMenu() {
  if (viewIfLoaded() == nullptr || viewIfLoaded()->window() == nullptr) {
    CLog::Line("PigmoraEditViewController: the shake menu needs the screen in a window");
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  auto whileAlive = [this, alive](std::function<void()> action) {
    return [this, alive, action](tk::AlertAction&) {
      if (auto flag = alive.lock(); flag && *flag) action();
    };
  };
  if (m_editType == EditType::Signature) {
    // The signature editor keeps its own history.
    if (m_signature == nullptr || !m_signature->signatureEditorHasSignature()) return;
    auto alert = tk::AlertController::make("Undo Signature Change", "");
    alert->addAction(tk::AlertAction::make("Undo", tk::AlertActionStyle::Default,
                                           whileAlive([this] { m_signature->signatureEditorUndoTouched(); })));
    alert->addAction(tk::AlertAction::make("Clear Signature", tk::AlertActionStyle::Default,
                                           whileAlive([this] { m_signature->signatureEditorClearTouched(); })));
    alert->addAction(tk::AlertAction::make("Cancel", tk::AlertActionStyle::Cancel));
    present(alert, true);
    return;
  }
  StateController& states = StateController::sharedInstance();
  const bool canUndo = !states.empty();
  const bool canRedo = states.poppedStateAvailable();
  if (!canUndo && !canRedo) return;
  const std::string title =
      canUndo ? "Undo " + states.popStateDescription() : "Redo " + states.restorePoppedStateDescription();
  auto alert = tk::AlertController::make(title, "");
  alert->addAction(tk::AlertAction::make("Reset to Original", tk::AlertActionStyle::Default,
                                         whileAlive([this] { undoResetTouched(nullptr); })));
  if (canRedo)
    alert->addAction(tk::AlertAction::make("Redo", tk::AlertActionStyle::Default, whileAlive([this] { redoTouched(); })));
  if (canUndo)
    alert->addAction(tk::AlertAction::make("Undo", tk::AlertActionStyle::Default, whileAlive([this] { undoTouched(); })));
  alert->addAction(tk::AlertAction::make("Cancel", tk::AlertActionStyle::Cancel));
  present(alert, true);
}
