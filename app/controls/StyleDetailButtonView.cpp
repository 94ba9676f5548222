#include "app/controls/StyleDetailButtonView.h"

#include <cstdint>
#include <numbers>

#include "app/utilities/DebounceUtility.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/values/Assign.h"
#include "platform/toolkit/values/Image.h"

namespace {

tk::AffineTransform crossArm(double angle) {
  return tk::AffineTransform::makeRotation(angle).scaled(StyleDetailButtonView::kCrossScale,
                                                         StyleDetailButtonView::kCrossScale);
}

}  // namespace

tk::ImagePtr StyleDetailButtonView::detailImage() { return tk::Image::named("detail"); }

tk::ImagePtr StyleDetailButtonView::detailDismissImage() { return tk::Image::named("detailDismiss"); }

StyleDetailButtonView::StyleDetailButtonView(const tk::Rect& frame) : tk::View(frame) {
  // Each switch debounces its presses under a name of its own, never reused by a later switch.
  static std::uint64_t switches = 0;
  m_pressIdentifier = "StyleDetailButtonView.press." + std::to_string(++switches);

  setBackgroundColor(tk::Color::clear());
  setClipsToBounds(false);
  m_buttonContainerView = tk::View::make(bounds());
  m_buttonContainerView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth |
                                             tk::AutoresizingMask::FlexibleHeight);
  m_buttonContainerView->setClipsToBounds(false);
  addSubview(m_buttonContainerView);

  const double side = bounds().size.width;
  m_button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, side, side));
  m_button->setBackgroundColor(tk::Color::gray());
  m_button->layer().setCornerRadius(side / 2.0);
  std::weak_ptr<bool> alive = m_alive;
  m_button->addAction(tk::ControlEvents::TouchDown, [this, alive](tk::Control&, const tk::Event*) {
    if (alive.lock()) pressBegan();
  });
  m_button->addAction(tk::ControlEvents::TouchUpInside | tk::ControlEvents::TouchUpOutside,
                      [this, alive](tk::Control&, const tk::Event*) {
                        if (alive.lock()) buttonTouchedUp();
                      });
  m_button->addAction(tk::ControlEvents::TouchDragInside | tk::ControlEvents::TouchDragOutside,
                      [this, alive](tk::Control&, const tk::Event* event) {
                        if (!alive.lock() || event == nullptr || event->allTouches().empty()) return;
                        buttonDragged(event->allTouches().front()->locationIn(this));
                      });
  m_buttonContainerView->addSubview(m_button);

  m_iconContainerView = tk::ImageView::make(bounds());
  m_iconContainerView->setUserInteractionEnabled(false);
  m_button->insertSubview(m_iconContainerView, 0);
  const tk::Rect iconFrame = m_iconContainerView->bounds().insetBy(-kIconOutset, -kIconOutset);
  m_firstIcon = tk::ImageView::make(iconFrame);
  m_firstIcon->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_firstIcon->setImage(detailImage());
  m_iconContainerView->addSubview(m_firstIcon);
  m_secondIcon = tk::ImageView::make(iconFrame);
  m_secondIcon->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_secondIcon->setImage(detailDismissImage());
  m_secondIcon->setAlpha(0.0);
  m_iconContainerView->addSubview(m_secondIcon);
}

StyleDetailButtonView::~StyleDetailButtonView() { *m_alive = false; }

StyleDetailButtonViewPtr StyleDetailButtonView::make(const tk::Rect& frame) {
  return std::make_shared<StyleDetailButtonView>(frame);
}

tk::Color StyleDetailButtonView::color() const { return m_button->backgroundColor().value_or(tk::Color::clear()); }

void StyleDetailButtonView::setColor(const tk::Color& color) { m_button->setBackgroundColor(color); }

void StyleDetailButtonView::setShowing(bool showing, bool animated) {
  m_showing = showing;
  // The block may release the switch.
  if (Block block = m_block) block(showing, animated);
}

void StyleDetailButtonView::toggleShowing(bool animated, Completion completion) {
  std::weak_ptr<bool> alive = m_alive;
  setShowing(!m_showing, animated);
  if (!alive.lock()) return;

  m_buttonContainerView->setTransform(tk::AffineTransform::makeScale(kPressedScale, kPressedScale));
  tk::View* container = m_buttonContainerView.get();
  tk::View::animateSpring(kPressDuration, 0.0, kSpringDamping, kSpringVelocity,
                          tk::AnimationOptions::AllowUserInteraction,
                          [container] { container->setTransform(tk::AffineTransform()); });

  const bool showing = m_showing;
  tk::ImageView* first = m_firstIcon.get();
  tk::ImageView* second = m_secondIcon.get();
  tk::View::animateSpring(
      kIconDuration, 0.0, kSpringDamping, kSpringVelocity, tk::AnimationOptions::AllowUserInteraction,
      [first, second, showing] {
        if (showing) {
          first->setImage(detailDismissImage());
          first->setTransform(crossArm(std::numbers::pi / 4.0));
          second->setTransform(crossArm(-std::numbers::pi / 4.0));
          second->setAlpha(1.0);
        } else {
          first->setImage(detailImage());
          first->setTransform(tk::AffineTransform());
          second->setTransform(tk::AffineTransform());
          second->setAlpha(0.0);
        }
      },
      [completion = std::move(completion)](bool finished) {
        if (completion) completion(finished);
      });
}

void StyleDetailButtonView::setRotationAngle(double radians) {
  if (tk::assignChanged(m_rotationAngle, radians))
    m_iconContainerView->setTransform(tk::AffineTransform::makeRotation(radians));
}

void StyleDetailButtonView::pressBegan() {
  // One toggle a press, however often the press is reported before it runs.
  std::weak_ptr<bool> alive = m_alive;
  DebounceUtility::executeBlock(
      [this, alive] {
        if (alive.lock()) buttonTouched();
      },
      m_pressIdentifier, kPressDelay, false);
}

void StyleDetailButtonView::buttonTouched() {
  m_panning = false;
  toggleShowing(true);
}

void StyleDetailButtonView::buttonDragged(const tk::Point& point) {
  if (m_panning) {
    if (PanBlock block = m_panChanged) block(point);
    return;
  }
  if (point.y >= 0.0) return;
  m_panning = true;
  if (PanBlock block = m_panDidBegin) block(point);
}

void StyleDetailButtonView::buttonTouchedUp() {
  if (!m_panning) return;
  PanBlock block = m_panDidFinish;
  m_panning = false;
  if (block) block(tk::Point(0, 0));
}
