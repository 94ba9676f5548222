#pragma once

// Backgrounds that are not plain colours, for any view: an effect colour (EffectColor) set as a view's
// custom background puts its gradient layer or its effect view behind everything the view shows, the
// size of the view's bounds, and keeps it there as the view changes size. A class of class methods; the
// background is kept with the view (under the key "Custom"). Main thread.
//
// The toolkit cannot have its views' own background setter and layout exchanged for these, so the
// background is carried by a view of its own: the effect view itself, or a view whose layer is the
// gradient layer. It is the view's first subview (its layer the first sublayer), follows the view's
// size through its autoresizing mask, takes no touches, and both it and the view clip to their bounds.
// Screens set such backgrounds through setCustomBackgroundColor (which also takes plain colours).

#include "app/utilities/EffectColor.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/views/View.h"

class ViewAppearanceUtility {
public:
  ViewAppearanceUtility() = delete;

  // Removes an earlier custom background first. A colour carrying a view or a layer becomes the
  // background (the view's own background colour becomes clear); a plain colour becomes the view's
  // background colour.
  static void setCustomBackgroundColor(tk::View& view, const EffectColor& color);
  // Gives the background the view's bounds now (for views that do not resize their subviews).
  static void layoutCustomSubviews(tk::View& view);
  static void removeCustomBackgroundColor(tk::View& view);
  // The custom background's layer (the gradient layer, or the effect view's layer), or null.
  static tk::Layer* backgroundLayer(tk::View& view);
  // The view that carries it, or null.
  static tk::View* backgroundView(tk::View& view);
};
