#include "app/controls/VideoButtonView.h"

#include "app/utilities/PositioningUtility.h"
#include "platform/toolkit/values/Image.h"

namespace {

// The play image, drawn by the resource generator.
tk::ImagePtr playImage() { return tk::Image::named("videoPlay"); }

}  // namespace

VideoButtonView::VideoButtonView(const tk::Rect& frame) : tk::View(frame) { initialize(); }

VideoButtonView::~VideoButtonView() { m_block = nullptr; }

VideoButtonViewPtr VideoButtonView::make(const tk::Rect& frame) { return std::make_shared<VideoButtonView>(frame); }

VideoButtonViewPtr VideoButtonView::videoButton() { return make(tk::Rect(0, 0, kButtonSide, kButtonSide)); }

VideoButtonViewPtr VideoButtonView::videoButtonWithScale(double scale) {
  VideoButtonViewPtr view = videoButton();
  view->setButtonScale(scale);
  return view;
}

tk::Color VideoButtonView::defaultEffectViewColor() { return tk::Color::white(0.2, 0.3); }

tk::Color VideoButtonView::defaultPressedEffectViewColor() { return tk::Color::white(0.0, 0.4); }

void VideoButtonView::initialize() {
  setBackgroundColor(tk::Color::clear());

  const tk::Rect backing(0, 0, kEffectSide, kEffectSide);
  m_effectView = tk::VisualEffectView::make(tk::VisualEffect::blur(tk::BlurEffectStyle::Light), backing);
  // The pane draws its blur over its own background colour, so the colour is laid over the blur as well,
  // under the content.
  m_tintView = tk::View::make(backing);
  m_tintView->setUserInteractionEnabled(false);
  m_effectView->contentView()->addSubview(m_tintView);
  setBackingColor(defaultEffectViewColor());
  // Round, so that the backing reads as a disc behind the triangle.
  m_effectView->layer().setCornerRadius(kEffectSide / 2.0);
  m_effectView->setClipsToBounds(true);
  auto vibrancy = tk::VisualEffectView::make(tk::VisualEffect::vibrancy(tk::BlurEffectStyle::Light), backing);
  // The toolkit draws vibrancy content as it is, so the white that lightens the blur is faint here:
  // at full strength it would hide the white triangle and the pressed colour.
  auto white = tk::View::make(backing);
  white->setBackgroundColor(tk::Color::whiteColor());
  white->setAlpha(kVibrancyAlpha);
  vibrancy->contentView()->addSubview(white);
  m_effectView->contentView()->addSubview(vibrancy);
  addSubview(m_effectView);
  PositioningUtility::positionViewAtCenterOfView(m_effectView.get(), this);

  m_button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kButtonSide, kButtonSide));
  m_button->setImage(playImage(), tk::ControlState::Normal);
  m_button->setAdjustsImageWhenHighlighted(false);
  m_button->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) { cameraButtonTouched(); });
  m_button->addAction(tk::ControlEvents::TouchDown | tk::ControlEvents::TouchDragEnter,
                      [this](tk::Control&, const tk::Event*) { cameraButtonTouchDown(); });
  m_button->addAction(tk::ControlEvents::TouchUpOutside | tk::ControlEvents::TouchDragExit,
                      [this](tk::Control&, const tk::Event*) { cameraButtonTouchCancel(); });
  addSubview(m_button);
  PositioningUtility::positionViewAtCenterOfView(m_button.get(), this);
}

void VideoButtonView::setButtonScale(double scale) {
  const tk::AffineTransform transform = tk::AffineTransform::makeScale(scale, scale);
  m_effectView->setTransform(transform);
  m_button->setTransform(transform);
}

void VideoButtonView::setBackingColor(const tk::Color& color) {
  m_effectView->setBackgroundColor(color);
  m_tintView->setBackgroundColor(color);
}

void VideoButtonView::cameraButtonTouchDown() { setBackingColor(defaultPressedEffectViewColor()); }

void VideoButtonView::cameraButtonTouchCancel() { setBackingColor(defaultEffectViewColor()); }

void VideoButtonView::cameraButtonTouched() {
  // The block may release this button; a button made on the stack is never released by it.
  const std::weak_ptr<tk::View> self = sharedAs<tk::View>();
  const bool owned = !self.expired();
  if (Block block = m_block) block();
  if (owned && self.expired()) return;
  cameraButtonTouchCancel();
}

void VideoButtonView::layoutSubviews() {
  tk::View::layoutSubviews();
  PositioningUtility::positionViewAtCenterOfView(m_effectView.get(), this);
  PositioningUtility::positionViewAtCenterOfView(m_button.get(), this);
}

bool VideoButtonView::pointInside(const tk::Point& point, const tk::Event* event) const {
  for (const tk::ViewPtr& subview : subviews()) {
    if (subview->alpha() == 0.0 || subview->isHidden() || !subview->isUserInteractionEnabled()) continue;
    if (subview->pointInside(convertPoint(point, subview.get()), event)) return true;
  }
  return false;
}
