#include "app/controls/ButtonView.h"

#include "app/utilities/AppAppearance.h"
#include "app/utilities/PositioningUtility.h"

ButtonView::ButtonView(const tk::Rect& frame) : tk::View(frame) { initialize(); }

ButtonViewPtr ButtonView::make(const tk::Rect& frame) { return std::make_shared<ButtonView>(frame); }

void ButtonView::initialize() {
  setBackgroundColor(tk::Color::clear());
  m_button = tk::Button::make(tk::ButtonType::Custom, bounds());
  m_button->setBackgroundColor(AppAppearance::nonAdaptableBackgroundColor());
  m_button->layer().setCornerRadius(bounds().size.width / 2.0);
  m_button->titleLabel()->setFont(AppAppearance::defaultButtonFont());
  m_button->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) { toggleShowing(true); });
  addSubview(m_button);
  PositioningUtility::positionViewAtCenter(m_button.get());

  m_imageView = tk::ImageView::make(bounds().insetBy(kImageInset, kImageInset));
  m_imageView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_imageView->setUserInteractionEnabled(false);
  addSubview(m_imageView);
}

void ButtonView::setShowing(bool showing, bool animated) {
  m_showing = showing;
  // The block may release the view.
  if (Block block = m_block) block(showing, animated);
}

void ButtonView::toggleShowing(bool animated, Block completion) {
  setShowing(!m_showing, animated);
  std::weak_ptr<tk::View> weak = sharedAs<tk::View>();
  tk::View::transition(
      m_button.get(), animated ? kTransitionDuration : 0.0, tk::AnimationOptions::TransitionCrossDissolve,
      [this] { m_button->setTransform(tk::AffineTransform()); },
      [this, weak, animated, completion = std::move(completion)](bool) {
        if (!completion) return;
        if (weak.lock())
          completion(m_showing, animated);
      });
}

void ButtonView::setTitle(const std::string& title) { m_button->setTitle(title, tk::ControlState::Normal); }

void ButtonView::setImage(tk::ImagePtr image) { m_imageView->setImage(std::move(image)); }

void ButtonView::setText(const std::string& text) {
  if (!m_label) {
    const tk::Size size = bounds().size;
    m_label = tk::Label::make(tk::Rect(0, size.height, size.width, kCaptionHeight));
    m_label->setFont(AppAppearance::defaultButtonFont());
    m_label->setTextAlignment(tk::TextAlignment::Center);
    m_label->setTextColor(AppAppearance::defaultLightColor());
    addSubview(m_label);
  }
  m_label->setText(text);
}
