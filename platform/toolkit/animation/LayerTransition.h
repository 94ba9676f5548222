#pragma once

// A view transition as the layer renderer draws it. When a transition begins, the picture of what the
// layer showed (its content and sublayers, without its own opacity, mask and shadow) is attached to the
// layer; while the layer's value kProgressKey (a custom value, animated from 0 to 1 on the clock) is
// present, the renderer mixes that picture with what the layer draws now:
// - cross-dissolve: the old picture fades out while the new content fades in (the two are summed, so an
//   unchanged pixel stays exactly as it was);
// - flips: the old picture turns away about the layer's middle through 90 degrees in the first half, then
//   the live content turns in from -90 degrees, seen in perspective;
// - curls: drawn as a wipe with a soft shadow along its edge (no page is bent): curling up, the old
//   picture is lifted off from the bottom upwards; curling down, the new content is laid over it from
//   the top downwards.
// The renderer needs an image to draw into for this (as for group opacity); elsewhere only the live
// content is drawn. Main thread.

#include <QImage>

#include "platform/toolkit/values/Geometry.h"

namespace tk {

struct LayerTransition {
  enum class Style { CrossDissolve, FlipFromLeft, FlipFromRight, FlipFromTop, FlipFromBottom, CurlUp, CurlDown };

  static constexpr const char* kProgressKey = "transitionProgress";
  // The key of the layer's associated value (a std::shared_ptr<LayerTransition>) while it runs.
  static const void* associationKey();

  Style style = Style::CrossDissolve;
  // The old picture (device pixel ratio set) and where it lies, in the layer's bounds coordinates.
  QImage before;
  Rect bounds;
};

}  // namespace tk
