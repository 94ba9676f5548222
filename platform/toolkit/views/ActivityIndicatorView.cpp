#include "platform/toolkit/views/ActivityIndicatorView.h"

#include <QPainter>

#include <cmath>

#include "platform/toolkit/animation/Animation.h"
#include "platform/toolkit/animation/Transaction.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The custom layer value the animation turns: the leading spoke, counted up continuously.
constexpr const char* kPhaseKey = "spokePhase";
// The trailing spokes fade down to this.
constexpr double kFaintestSpoke = 0.22;

bool isLarge(ActivityIndicatorStyle style) {
  return style == ActivityIndicatorStyle::Large || style == ActivityIndicatorStyle::LargeWhite;
}

}  // namespace

// Draws the spokes, the leading one as the presented phase says.
class ActivityIndicatorView::SpokesLayer : public Layer {
public:
  Color color;
  double diameter = 20.0;

  void drawContents(QPainter& painter, const LayerState& presented, const TraitCollection& traits) override {
    AnimValue phase;
    const int lead = presented.get(kPhaseKey, phase) && std::holds_alternative<double>(phase)
                         ? int(std::floor(std::get<double>(phase))) % kSpokeCount
                         : 0;
    const Rect b = presented.bounds;
    const double radius = diameter / 2.0, width = diameter * 0.09;
    const QPointF centre(b.midX(), b.midY());
    QColor qcolor = color.toQt(traits);
    const double baseAlpha = qcolor.alphaF();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < kSpokeCount; ++i) {
      const int behind = ((lead - i) % kSpokeCount + kSpokeCount) % kSpokeCount;
      const double strength = 1.0 - (1.0 - kFaintestSpoke) * behind / (kSpokeCount - 1);
      qcolor.setAlphaF(float(baseAlpha * strength));
      QPen pen(qcolor, width, Qt::SolidLine, Qt::RoundCap);
      painter.setPen(pen);
      const double angle = -kPi / 2.0 + 2.0 * kPi * i / kSpokeCount;
      const QPointF direction(std::cos(angle), std::sin(angle));
      painter.drawLine(centre + direction * (radius * 0.45), centre + direction * (radius - width / 2.0));
    }
    painter.restore();
  }
};

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : ActivityIndicatorView(Rect(Point(), sizeForStyle(style)), style) {}

ActivityIndicatorView::ActivityIndicatorView(const Rect& frame, ActivityIndicatorStyle style)
    : View(frame), m_style(style), m_spokes(std::make_shared<SpokesLayer>()) {
  setUserInteractionEnabled(false);
  layer().addSublayer(m_spokes);
  setHidden(true);
  updateSpokes();
}

ActivityIndicatorView::~ActivityIndicatorView() = default;

ActivityIndicatorViewPtr ActivityIndicatorView::make(ActivityIndicatorStyle style) {
  return std::make_shared<ActivityIndicatorView>(style);
}

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorStyle style) {
  return isLarge(style) ? Size(37.0, 37.0) : Size(20.0, 20.0);
}

Size ActivityIndicatorView::sizeThatFits(const Size&) const { return sizeForStyle(m_style); }

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
  if (assignChanged(m_style, style)) updateSpokes();
}

void ActivityIndicatorView::setColor(const std::optional<Color>& color) {
  if (assignChanged(m_color, color)) updateSpokes();
}

Color ActivityIndicatorView::effectiveColor() const {
  if (m_color) return *m_color;
  switch (m_style) {
    case ActivityIndicatorStyle::LargeWhite:
    case ActivityIndicatorStyle::White: return Color::whiteColor();
    case ActivityIndicatorStyle::Gray: return Color::gray();
    default: return Color::dynamic(Color::white(0.4), Color::white(0.7));
  }
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  if (assignChanged(m_hidesWhenStopped, hides) && !m_animating) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  if (m_animating) return;
  m_animating = true;
  auto spin = BasicAnimation::make(kPhaseKey);
  spin->fromValue = 0.0;
  spin->toValue = double(kSpokeCount);
  spin->duration = kRevolutionDuration;
  spin->repeatCount = Animation::kInfinity;
  m_spokes->addAnimation(spin, kAnimationKey);
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  if (!m_animating) return;
  m_animating = false;
  m_spokes->removeAnimation(kAnimationKey);
  m_spokes->setNeedsDisplay();
  if (m_hidesWhenStopped) setHidden(true);
}

int ActivityIndicatorView::leadingSpoke() const {
  if (!m_animating) return -1;
  AnimValue phase;
  if (!m_spokes->presentationValue(kPhaseKey, phase) || !std::holds_alternative<double>(phase)) return 0;
  return int(std::floor(std::get<double>(phase))) % kSpokeCount;
}

void ActivityIndicatorView::updateSpokes() {
  m_spokes->color = effectiveColor();  // resolved against the traits it is drawn with
  m_spokes->diameter = sizeForStyle(m_style).width;
  m_spokes->setNeedsDisplay();
}

void ActivityIndicatorView::layoutSubviews() {
  // The spokes follow the bounds at once; they have nothing to animate but their turn.
  Transaction::begin();
  Transaction::setDisableActions(true);
  m_spokes->setFrame(bounds());
  Transaction::commit();
}

}  // namespace tk
