#pragma once

// Effects for any view: an outer glow (the view layer's own shadow, unmoved, in a colour) and an
// inner shadow (an InnerShadowLayer over the view's content, named kShadowLayerName). A class of class
// methods. Main thread.

#include "app/controls/InnerShadowLayer.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/View.h"

class ViewEffectUtility {
public:
  ViewEffectUtility() = delete;

  static constexpr const char* kShadowLayerName = "kShadowLayer";
  static constexpr double kGlowRadius = 6.0;
  static constexpr double kInnerShadowRadius = 4.0;

  // The view layer's shadow becomes the glow: the colour, opacity strength, radius 6, offset (0, 0).
  static void addGlowWithColor(tk::View& view, const tk::Color& color, double strength);
  // The view layer's shadow opacity becomes 0.
  static void removeGlow(tk::View& view);
  // A new inner-shadow layer without implicit animations, named kShadowLayerName, shadow radius 4, black
  // at opacity 1, with the corner radius of the view's layer, over the view layer's bounds; the view's
  // layer then clips to its bounds. Every call adds one more.
  static InnerShadowLayerPtr addInnerShadow(tk::View& view);
  // Removes the first sublayer of the view's layer named kShadowLayerName; nothing without one.
  static void removeInnerShadow(tk::View& view);
};
