#pragma once

// A background that is not a plain colour: a colour value that also carries a gradient layer or a
// visual-effect view, so that such a background can be handed on wherever a background colour is.
// ViewAppearanceUtility::setCustomBackgroundColor turns it into the view's background. A value; the
// layer or view it carries is shared by its copies. Main thread.
//
// A toolkit colour is a value that cannot carry objects, so the carrying is done here: the colour part
// of an effect colour is clear, and a plain colour converts to an effect colour without an object.

#include <memory>
#include <optional>
#include <vector>

#include "platform/toolkit/layers/GradientLayer.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/VisualEffectView.h"

class EffectColor {
public:
  // A plain colour.
  EffectColor(const tk::Color& color = tk::Color::clear());  // NOLINT: converts on purpose

  // Clear, carrying the view or the layer. A null one gives plain clear (logged).
  static EffectColor colorWithView(tk::ViewPtr view);
  static EffectColor colorWithLayer(tk::LayerPtr layer);
  // A gradient layer of the colours, rasterised at the main screen's scale; top to bottom unless the
  // points (in units of the size) say otherwise.
  static EffectColor colorWithGradient(const std::vector<tk::Color>& colors);
  static EffectColor colorWithGradient(const std::vector<tk::Color>& colors, const tk::Point& startPoint,
                                       const tk::Point& endPoint);
  // A visual-effect view of the effect, its content tinted by tint (none: untinted), not taking touches.
  static EffectColor colorWithVisualEffect(const tk::VisualEffect& effect,
                                           const std::optional<tk::Color>& tint = std::nullopt);

  const tk::Color& color() const { return m_color; }
  const tk::ViewPtr& view() const { return m_view; }
  const tk::LayerPtr& layer() const { return m_layer; }
  bool carriesObject() const { return m_view != nullptr || m_layer != nullptr; }

  bool isGradient() const;
  bool isVisualEffect() const;
  // The gradient's colours (none for other colours).
  std::vector<tk::Color> gradientColors() const;
  std::optional<tk::VisualEffect> visualEffect() const;

private:
  tk::Color m_color;
  tk::ViewPtr m_view;
  tk::LayerPtr m_layer;
};
