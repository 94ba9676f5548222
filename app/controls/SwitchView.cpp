#include "app/controls/SwitchView.h"

SwitchView::SwitchView(const tk::Rect& frame) : tk::View(frame) { initialize(); }

SwitchViewPtr SwitchView::make(const tk::Rect& frame) { return std::make_shared<SwitchView>(frame); }

void SwitchView::initialize() {
  setBackgroundColor(tk::Color::clear());
  const tk::Size size = bounds().size;
  layer().setBorderWidth(1.0);
  layer().setBorderColor(tk::Color::whiteColor());
  layer().setCornerRadius(size.width / 2.0);

  m_onView = tk::View::make(tk::Rect(kDiscInset, kDiscInset, size.width - 2.0 * kDiscInset, size.height - 2.0 * kDiscInset));
  m_onView->setBackgroundColor(tk::Color::whiteColor());
  m_onView->layer().setCornerRadius(m_onView->bounds().size.width / 2.0);
  addSubview(m_onView);
  setOn(false);

  m_button = tk::Button::make(tk::ButtonType::Custom, bounds());
  m_button->setBackgroundColor(tk::Color::clear());
  m_button->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) { switchTouched(); });
  addSubview(m_button);
}

void SwitchView::setOn(bool on, bool animated) {
  m_on = on;
  tk::View::animate(animated ? kAnimationDuration : 0.0, [this, on] {
    m_onView->setTransform(on ? tk::AffineTransform() : tk::AffineTransform::makeScale(kOffScale, kOffScale));
    m_onView->setAlpha(on ? 1.0 : 0.0);
  });
}

void SwitchView::switchTouched() {
  setOn(!m_on, true);
  // The block may release the switch.
  if (ChangedBlock block = m_changedBlock) block(m_on);
}
