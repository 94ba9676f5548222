#include "app/controls/CircularView.h"

#include <algorithm>
#include <cmath>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

CircularView::CircularView(const tk::Rect& frame, double declaredAlpha) : tk::Control(frame) {
  const tk::Rect area = bounds();
  m_button = tk::Button::make(tk::ButtonType::Custom, area);
  m_button->setBackgroundColor(backgroundColor());
  m_button->layer().setCornerRadius(area.width() / 2.0);
  m_button->setClipsToBounds(true);
  m_buttonAlpha = std::clamp(std::isnan(declaredAlpha) ? 1.0 : declaredAlpha, 0.0, 1.0);
  m_button->setAlpha(m_buttonAlpha);
  setButtonColor(AppAppearance::defaultHighlightColor());
  setButtonDarkness(kDefaultDarkness);
  addSubview(m_button);

  m_buttonImageView = tk::ImageView::make(tk::Rect(0, 0, area.width() - 2 * kImageInset, area.height() - 2 * kImageInset));
  m_buttonImageView->setCenter(m_button->center());
  addSubview(m_buttonImageView);

  m_label = tk::Label::make(tk::Rect(0, area.height(), area.width(), kCaptionHeight));
  m_label->setFont(AppAppearance::defaultSmallFont());
  m_label->setTextColor(AppAppearance::nonAdaptableBackgroundColor());
  m_label->setTextAlignment(tk::TextAlignment::Center);
  m_label->setBackgroundColor(tk::Color::clear());
  addSubview(m_label);

  m_viewLabel = tk::Label::make(area);
  m_viewLabel->setFont(AppAppearance::defaultSmallFont());
  m_viewLabel->setTextColor(AppAppearance::defaultLightBackgroundColor());
  m_viewLabel->setTextAlignment(tk::TextAlignment::Center);
  m_viewLabel->setBackgroundColor(tk::Color::clear());
  addSubview(m_viewLabel);

  setClipsToBounds(false);
  setBackgroundColor(tk::Color::clear());
  setAlpha(1.0);

  m_button->addAction(tk::ControlEvents::TouchDown, [this](tk::Control&, const tk::Event*) { buttonTouchDown(); });
  m_button->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) { buttonTouched(); });
  m_button->addAction(tk::ControlEvents::TouchUpOutside | tk::ControlEvents::TouchCancel,
                      [this](tk::Control&, const tk::Event*) { buttonTouchCancel(); });
}

CircularView::~CircularView() {
  // The shadow lives in another view: it goes with the circle.
  if (m_shadow) m_shadow->removeFromSuperview();
}

CircularViewPtr CircularView::make(const tk::Rect& frame, double declaredAlpha) {
  return std::make_shared<CircularView>(frame, declaredAlpha);
}

// --- Content ---

void CircularView::setImage(tk::ImagePtr image) {
  m_buttonImageView->setImage(std::move(image));
  m_buttonImageView->setHidden(false);
  m_viewLabel->setHidden(true);
}

void CircularView::setViewText(const std::string& text) {
  m_viewLabel->setText(text);
  m_viewLabel->sizeToFit();
  m_viewLabel->setCenter(PositioningRectCenter(bounds()));
  m_buttonImageView->setHidden(true);
  m_viewLabel->setHidden(false);
}

void CircularView::setText(const std::string& caption) { m_label->setText(caption); }

void CircularView::setTextColor(const tk::Color& color) { m_label->setTextColor(color); }

void CircularView::setImage(tk::ImagePtr image, const std::string& caption) {
  setImage(std::move(image));
  setText(caption);
}

void CircularView::setImage(tk::ImagePtr image, const std::string& caption, const tk::ViewPtr& shadowHost) {
  setImage(std::move(image), caption);
  setShadowView(shadowHost);
}

void CircularView::setButtonColor(const tk::Color& color) { m_button->setBackgroundColor(color); }

// --- Look ---

void CircularView::setButtonAlpha(double alpha) {
  m_buttonAlpha = alpha;
  m_button->setAlpha(alpha);
}

void CircularView::setButtonDarkness(double darkness) {
  m_buttonDarkness = darkness;
  tk::View* veil = nullptr;
  for (const tk::ViewPtr& subview : m_button->subviews())
    if (subview->tag() == kVeilTag) veil = subview.get();
  if (veil == nullptr) {
    auto made = tk::View::make(bounds());
    made->setTag(kVeilTag);
    made->setClipsToBounds(true);
    made->setBackgroundColor(tk::Color::black());
    made->setUserInteractionEnabled(false);
    m_button->addSubview(made);
    veil = made.get();
  }
  veil->setFrame(bounds());
  veil->layer().setCornerRadius(bounds().width() / 2.0);
  veil->setAlpha(darkness);
}

// --- Shadow ---

void CircularView::setShadowView(const tk::ViewPtr& host) {
  m_shadowHost = host;
  if (m_shadow) {
    m_shadow->removeFromSuperview();
    m_shadow.reset();
  }
  if (!host) return;
  m_shadow = tk::View::make();
  m_shadow->setHidden(isHidden());
  m_shadow->layer().setCornerRadius(bounds().width() / 2.0);
  m_shadow->setBackgroundColor(tk::Color::black());
  m_shadow->setAlpha(kShadowAlpha);
  m_shadow->setClipsToBounds(true);
  m_shadow->setUserInteractionEnabled(false);
  setShadowFrame();
  host->addSubview(m_shadow);
}

void CircularView::setShadowFrame() {
  if (m_shadow) {
    const tk::ViewPtr host = m_shadowHost.lock();
    if (superview() != nullptr && host) {
      const tk::Rect r = superview()->convertRect(frame(), host.get());
      const double x = r.minX(), y = r.minY(), w = r.width(), h = r.height();
      m_shadow->setFrame(tk::Rect(x - 0.01 * w + 2.0, y - 0.01 * w, 1.02 * w, 1.02 * h));
    } else {
      m_shadow->setFrame(tk::Rect(2, 0, 0, 0));
    }
  }
  setButtonDarkness(m_buttonDarkness);
}

// --- Action ---

void CircularView::setTarget(const void* target, Selector selector) {
  m_target = target;
  m_selector = std::move(selector);
}

// --- Geometry ---

void CircularView::setFrame(const tk::Rect& frame) {
  tk::View::setFrame(frame);
  layoutParts();
}

void CircularView::setTransform(const tk::AffineTransform& transform) {
  tk::View::setTransform(transform);
  if (m_shadow) m_shadow->setTransform(transform);
}

void CircularView::setHidden(bool hidden) {
  tk::View::setHidden(hidden);
  if (m_shadow) m_shadow->setHidden(hidden);
}

void CircularView::layoutSubviews() {
  tk::Control::layoutSubviews();
  layoutParts();
}

void CircularView::layoutParts() {
  const tk::Rect area = bounds();
  m_button->setFrame(area);
  m_button->layer().setCornerRadius(area.width() / 2.0);
  m_buttonImageView->setFrame(tk::Rect(0, 0, area.width() - 2 * kImageInset, area.height() - 2 * kImageInset));
  m_buttonImageView->setCenter(m_button->center());
  m_label->setFrame(tk::Rect(0, area.height(), area.width(), kCaptionHeight));
  setShadowFrame();
}

// --- Pressing ---

void CircularView::buttonTouchDown() { m_button->setAlpha(1.0); }

void CircularView::buttonTouched() {
  m_button->setAlpha(m_buttonAlpha);
  // The selector may release this view.
  if (Selector selector = m_selector) selector(*this);
}

void CircularView::buttonTouchCancel() { m_button->setAlpha(m_buttonAlpha); }
