#include "app/controls/ViewEffectUtility.h"

#include <algorithm>

void ViewEffectUtility::addGlowWithColor(tk::View& view, const tk::Color& color, double strength) {
  tk::Layer& layer = view.layer();
  layer.setShadowColor(color);
  layer.setShadowOpacity(strength);
  layer.setShadowRadius(kGlowRadius);
  layer.setShadowOffset(tk::Size(0, 0));
}

void ViewEffectUtility::removeGlow(tk::View& view) { view.layer().setShadowOpacity(0.0); }

InnerShadowLayerPtr ViewEffectUtility::addInnerShadow(tk::View& view) {
  tk::Layer& host = view.layer();
  auto shadow = InnerShadowLayer::make();
  shadow->setImplicitAnimationsDisabled(true);
  shadow->setName(kShadowLayerName);
  shadow->setShadowRadius(kInnerShadowRadius);
  shadow->setShadowColor(tk::Color::black());
  shadow->setShadowOpacity(1.0);
  shadow->setCornerRadius(host.cornerRadius());
  host.addSublayer(shadow);
  host.setMasksToBounds(true);
  shadow->setFrame(host.bounds());
  return shadow;
}

void ViewEffectUtility::removeInnerShadow(tk::View& view) {
  const auto& sublayers = view.layer().sublayers();
  const auto it = std::find_if(sublayers.begin(), sublayers.end(),
                               [](const tk::LayerPtr& layer) { return layer->name() == kShadowLayerName; });
  if (it != sublayers.end()) (*it)->removeFromSuperlayer();
}
