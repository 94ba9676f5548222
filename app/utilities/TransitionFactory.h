#pragma once

// Builds full-screen transitions: the tinted full-size view that covers a screen while the user waits,
// holding an activity indicator or another view as its content, optionally over a caption. Remembers
// the last transition built, for the fade-out (TransitionUtility). Class operations; main thread.
//
// A transition's structure: the transition view (flexible width and height, a background colour) with
// one subview, its content, tagged kContentTag. The content is an indicator or a view made by the
// caller, or a caption box: 200 × 200 points, clear, keeping its place when its superview resizes, with
// the view centred in it (its first subview) and a caption label under the view (its last subview):
// 200 × 100 points, centred text in the default font, white with a black shadow, its centre the view's
// height below the box's centre.

#include <functional>
#include <string>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class TransitionFactory {
public:
  TransitionFactory() = delete;

  using ViewBlock = std::function<tk::ViewPtr()>;

  // The tag of a transition's content (the only position in use).
  static constexpr int kContentTag = 1;
  static constexpr double kCaptionBoxSide = 200.0;
  static constexpr double kCaptionHeight = 100.0;

  // A new transition (no frame yet) of the colour; remembered as the last.
  static tk::ViewPtr colorTransition(const tk::Color& color);
  static tk::ViewPtr blackTransition();
  // Black at the alpha, not opaque.
  static tk::ViewPtr blackTransitionWithAlpha(double alpha);

  // Each remembers the transition as the last, gives it its content and returns it. A null transition
  // (or a block that makes no view) is refused with a log line: null is returned and nothing is
  // remembered.
  // A started activity indicator of the large white style.
  static tk::ViewPtr activityTransitionFor(const tk::ViewPtr& transition);
  // The same in a caption box with the text.
  static tk::ViewPtr activityTransitionFor(const tk::ViewPtr& transition, const std::string& text);
  // The block's view.
  static tk::ViewPtr customTransitionFor(const tk::ViewPtr& transition, const ViewBlock& viewBlock);
  // The block's view in a caption box with the text.
  static tk::ViewPtr customTransitionFor(const tk::ViewPtr& transition, const ViewBlock& viewBlock,
                                         const std::string& text);

  // A caption box holding the view (may be null: the caption alone) and the text.
  static tk::ViewPtr transitionWithString(const tk::ViewPtr& view, const std::string& text);
  // The caption label of a transition (the last subview of its last subview), or null.
  static tk::Label* captionLabel(const tk::View* transition);

  static const tk::ViewPtr& lastTransition();
  static void setLastTransition(tk::ViewPtr transition);
};
