#pragma once

// Turns a pan into a slider-like value. A class of class methods on tk::PanGestureRecognizer. Main thread.
//
// Relative values follow the drag from the value at its start: while the recogniser is possible or has
// just begun, the value block (the current value of whatever is dragged) is asked once and kept, in
// single precision, as the recogniser's default associated value; then the horizontal translation in
// the view moves it: normalised, start + translation / width clamped to [0, 1]; plain, start +
// translation clamped to [lo, hi] (the lower bound applied first). The start value stays with the
// recogniser until the next drag begins.
//
// Absolute values read where the finger is in the view: x (or y) divided by the view's bounds width (or
// height), not clamped; or x itself.
//
// A view of null means the recogniser's own view. Without any view, or with a width or height that is
// not positive, the answer is the start value (relative) or 0 (absolute), with a log line.

#include <functional>

#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/views/View.h"

class GestureUtility {
public:
  using ValueBlock = std::function<double()>;

  GestureUtility() = delete;

  // --- Relative, normalised to [0, 1] ---
  static double relativeNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value,
                                                         const tk::View* view, double width);
  // Over the view's bounds width.
  static double relativeNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value,
                                                         const tk::View* view);
  // In the recogniser's view, over width.
  static double relativeNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value,
                                                         double width);
  static double relativeNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value);

  // --- Relative, in points ---
  static double relativeValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value,
                                               const tk::View* view, double lo, double hi);
  // lo 0, hi the view's bounds width.
  static double relativeValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value,
                                               const tk::View* view);
  static double relativeValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value);

  // --- Absolute ---
  static double absoluteNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer,
                                                         const tk::View* view = nullptr);
  static double absoluteNormalizedValueAfterYTranslation(tk::PanGestureRecognizer& recognizer,
                                                         const tk::View* view = nullptr);
  static double absoluteValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const tk::View* view = nullptr);

  // The start value kept for the current drag, or null before any.
  static const float* startValue(tk::PanGestureRecognizer& recognizer);
};
