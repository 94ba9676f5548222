#include "app/utilities/PigmoraActivityIndicator.h"

#include <algorithm>
#include <vector>

#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/animation/Transaction.h"

namespace {

constexpr double kRadiusFactor = 0.085;

tk::Rect squareAround(double x, double y, double radius) {
  return tk::Rect(x - radius, y - radius, 2.0 * radius, 2.0 * radius);
}

}  // namespace

PigmoraActivityIndicator::PigmoraActivityIndicator(const tk::Rect& frame) : tk::View(frame) {
  m_color = AppAppearance::defaultHighlightColor();
  std::vector<tk::Color> colors(4, tk::Color::whiteColor());
  if (const ColorAnalysisPtr analysis = AppAppearance::colorAnalysis();
      analysis != nullptr && analysis->brightColors().size() >= 4)
    colors = analysis->brightColors();
  m_firstColor = colors[0];
  m_secondColor = colors[1];
  m_thirdColor = colors[2];
  m_fourthColor = colors[3];

  const tk::Size size = bounds().size;
  const double w = size.width, h = size.height;
  m_circleRadius = kRadiusFactor * std::max(w, h);
  m_left = squareAround(w / 4.0, h / 2.0, m_circleRadius);
  m_top = squareAround(w / 2.0, h / 4.0, m_circleRadius);
  m_right = squareAround(3.0 * w / 4.0, h / 2.0, m_circleRadius);
  m_bottom = squareAround(w / 2.0, 3.0 * h / 4.0, m_circleRadius);

  const tk::Color circleColors[3] = {m_firstColor, m_secondColor, m_thirdColor};
  tk::LayerPtr* circles[3] = {&m_first, &m_second, &m_third};
  for (int i = 0; i < 3; ++i) {
    auto circle = tk::Layer::make();
    circle->setMasksToBounds(true);
    circle->setBackgroundColor(circleColors[i]);
    circle->setCornerRadius(m_circleRadius);
    circle->setBounds(tk::Rect(0, 0, 2.0 * m_circleRadius, 2.0 * m_circleRadius));
    *circles[i] = circle;
  }
  placeAtRest();
  layer().addSublayer(m_first);
  layer().addSublayer(m_second);
  layer().addSublayer(m_third);
  setHidden(true);
}

PigmoraActivityIndicator::~PigmoraActivityIndicator() {
  if (m_timer != nullptr) m_timer->invalidate();
}

PigmoraActivityIndicatorPtr PigmoraActivityIndicator::make(const tk::Rect& frame) {
  return std::make_shared<PigmoraActivityIndicator>(frame);
}

void PigmoraActivityIndicator::placeAtRest() {
  m_first->setFrame(m_bottom);
  m_second->setFrame(m_left);
  m_third->setFrame(m_right);
}

void PigmoraActivityIndicator::startAnimating() {
  if (m_animating) return;
  m_animating = true;
  setHidden(false);
  std::weak_ptr<PigmoraActivityIndicator> weak = sharedAs<PigmoraActivityIndicator>();
  m_timer = tk::Timer::scheduled(kStepInterval, true, [weak](tk::Timer&) {
    if (auto self = weak.lock()) self->animateNextStep();
  });
}

void PigmoraActivityIndicator::stopAnimating() {
  if (!m_animating) return;
  m_animating = false;
  if (m_hidesWhenStopped) setHidden(true);
  if (m_timer != nullptr) m_timer->invalidate();
  m_timer = nullptr;
  m_animationStep = 0;
  placeAtRest();
}

void PigmoraActivityIndicator::animateNextStep() {
  tk::Transaction::begin();
  tk::Transaction::setAnimationDuration(kStepInterval);
  switch (m_animationStep) {
    case 0:
    case 4:
      m_first->setFrame(m_top);
      m_third->setFrame(m_bottom);
      break;
    case 1:
      m_second->setFrame(m_right);
      m_third->setFrame(m_left);
      break;
    case 2:
      m_first->setFrame(m_bottom);
      m_third->setFrame(m_top);
      break;
    case 3:
      m_second->setFrame(m_left);
      m_third->setFrame(m_right);
      break;
    default:
      break;
  }
  tk::Transaction::commit();
  m_animationStep = m_animationStep == 4 ? 1 : m_animationStep + 1;
}
