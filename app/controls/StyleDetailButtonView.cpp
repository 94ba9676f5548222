#include "app/controls/StyleDetailButtonView.h"

#include <QPainter>

#include <algorithm>

#include "platform/toolkit/values/Assign.h"

// The disc draws its mark over its fill: three dots, or a cross while showing.
class StyleDetailButtonView::Disc : public tk::Button {
public:
  explicit Disc(const tk::Rect& frame) : tk::Button(tk::ButtonType::Custom, frame) {}
  bool showing = false;

  void draw(QPainter& painter, const tk::Rect& rect) override {
    tk::Button::draw(painter, rect);
    const tk::Rect area = bounds();
    const double side = std::min(area.size.width, area.size.height);
    const QPointF centre(area.midX(), area.midY());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor white(255, 255, 255, isHighlighted() ? 150 : 235);
    if (showing) {
      const double arm = side * 0.16;
      painter.setPen(QPen(white, std::max(1.5, side / 22.0), Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
      painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    } else {
      painter.setPen(Qt::NoPen);
      painter.setBrush(white);
      const double radius = side * 0.05;
      for (int i = -1; i <= 1; ++i) painter.drawEllipse(centre + QPointF(i * side * 0.18, 0.0), radius, radius);
    }
    painter.restore();
  }
};

StyleDetailButtonView::StyleDetailButtonView(const tk::Rect& frame) : tk::View(frame) {
  setBackgroundColor(tk::Color::clear());
  auto disc = std::make_shared<Disc>(bounds());
  disc->layer().setCornerRadius(std::min(bounds().size.width, bounds().size.height) / 2.0);
  disc->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) { toggleShowing(); });
  disc->addGestureRecognizer(tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& r) { handlePan(r); }));
  m_button = disc;
  addSubview(m_button);
}

StyleDetailButtonViewPtr StyleDetailButtonView::make(const tk::Rect& frame) {
  return std::make_shared<StyleDetailButtonView>(frame);
}

void StyleDetailButtonView::setColor(const tk::Color& color) { m_button->setBackgroundColor(color); }

void StyleDetailButtonView::setShowing(bool showing, bool animated) {
  m_showing = showing;
  static_cast<Disc&>(*m_button).showing = showing;
  m_button->setNeedsDisplay();
  // The block may release the button.
  if (Block block = m_block) block(showing, animated);
}

void StyleDetailButtonView::setRotationAngle(double radians) {
  if (tk::assignChanged(m_rotationAngle, radians)) m_button->setTransform(tk::AffineTransform::makeRotation(radians));
}

void StyleDetailButtonView::handlePan(tk::GestureRecognizer& recognizer) {
  switch (recognizer.state()) {
    case tk::GestureRecognizerState::Began:
      if (m_panDidBegin) m_panDidBegin();
      if (m_panChanged) m_panChanged(recognizer.locationInView(m_button.get()));
      break;
    case tk::GestureRecognizerState::Changed:
      if (m_panChanged) m_panChanged(recognizer.locationInView(m_button.get()));
      break;
    case tk::GestureRecognizerState::Ended:
    case tk::GestureRecognizerState::Cancelled:
      if (m_panDidFinish) m_panDidFinish();
      break;
    default:
      break;
  }
}
