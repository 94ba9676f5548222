#include "app/utilities/EffectColor.h"

#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

EffectColor::EffectColor(const tk::Color& color) : m_color(color) {}

EffectColor EffectColor::colorWithView(tk::ViewPtr view) {
  if (!view) CLog::Line("EffectColor: no view to carry; plain clear instead");
  EffectColor color;
  color.m_view = std::move(view);
  return color;
}

EffectColor EffectColor::colorWithLayer(tk::LayerPtr layer) {
  if (!layer) CLog::Line("EffectColor: no layer to carry; plain clear instead");
  EffectColor color;
  color.m_layer = std::move(layer);
  return color;
}

EffectColor EffectColor::colorWithGradient(const std::vector<tk::Color>& colors) {
  auto layer = tk::GradientLayer::make();
  layer->setColors(colors);
  layer->setShouldRasterize(true);
  layer->setRasterizationScale(AppConstants::screenScale());
  return colorWithLayer(layer);
}

EffectColor EffectColor::colorWithGradient(const std::vector<tk::Color>& colors, const tk::Point& startPoint,
                                           const tk::Point& endPoint) {
  EffectColor color = colorWithGradient(colors);
  auto* gradient = static_cast<tk::GradientLayer*>(color.m_layer.get());
  gradient->setStartPoint(startPoint);
  gradient->setEndPoint(endPoint);
  return color;
}

EffectColor EffectColor::colorWithVisualEffect(const tk::VisualEffect& effect, const std::optional<tk::Color>& tint) {
  auto view = tk::VisualEffectView::make(effect);
  if (tint) view->contentView()->setBackgroundColor(*tint);
  view->setUserInteractionEnabled(false);
  return colorWithView(view);
}

bool EffectColor::isGradient() const { return dynamic_cast<tk::GradientLayer*>(m_layer.get()) != nullptr; }

bool EffectColor::isVisualEffect() const { return dynamic_cast<tk::VisualEffectView*>(m_view.get()) != nullptr; }

std::vector<tk::Color> EffectColor::gradientColors() const {
  if (const auto* gradient = dynamic_cast<tk::GradientLayer*>(m_layer.get())) return gradient->colors();
  return {};
}

std::optional<tk::VisualEffect> EffectColor::visualEffect() const {
  if (const auto* view = dynamic_cast<tk::VisualEffectView*>(m_view.get())) return view->effect();
  return std::nullopt;
}
