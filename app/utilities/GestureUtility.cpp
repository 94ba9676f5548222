#include "app/utilities/GestureUtility.h"

#include <algorithm>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

const tk::View* viewOf(const tk::PanGestureRecognizer& recognizer, const tk::View* view) {
  return view ? view : recognizer.view();
}

// The value at the start of the drag: asked of the block while the drag is starting, kept otherwise.
double startOf(tk::PanGestureRecognizer& recognizer, const GestureUtility::ValueBlock& value) {
  const tk::GestureRecognizerState state = recognizer.state();
  if (state == tk::GestureRecognizerState::Began || state == tk::GestureRecognizerState::Possible) {
    if (value) {
      recognizer.setAssociatedValue(static_cast<float>(value()));
    } else {
      CLog::Line("GestureUtility: no value block; the drag starts from 0");
      recognizer.setAssociatedValue(0.0f);
    }
  }
  const float* start = GestureUtility::startValue(recognizer);
  return start ? *start : 0.0;
}

// Where the touch is across the view's width (x) or height, as a fraction of it; 0 with no view or size.
double absoluteNormalized(tk::PanGestureRecognizer& recognizer, const tk::View* view, bool x) {
  const tk::View* in = viewOf(recognizer, view);
  const double extent = in ? (x ? in->bounds().size.width : in->bounds().size.height) : 0.0;
  if (!(extent > 0.0)) {
    CLog::Format("GestureUtility::absoluteNormalizedValueAfter%cTranslation: no view or no %s; 0 is answered",
                 x ? 'X' : 'Y', x ? "width" : "height");
    return 0.0;
  }
  const tk::Point location = recognizer.locationInView(in);
  return (x ? location.x : location.y) / extent;
}

}  // namespace

const float* GestureUtility::startValue(tk::PanGestureRecognizer& recognizer) {
  return recognizer.associatedValue<float>();
}

double GestureUtility::relativeNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer,
                                                                const ValueBlock& value, const tk::View* view,
                                                                double width) {
  const double start = startOf(recognizer, value);
  const tk::View* in = viewOf(recognizer, view);
  if (!in || !(width > 0.0)) {
    CLog::Format("GestureUtility::relativeNormalizedValueAfterXTranslation: %s; the start value is answered",
                 in ? "the width is not positive" : "no view");
    return start;
  }
  const double t = recognizer.translationInView(in).x;
  return std::clamp(start + t / width, 0.0, 1.0);
}

double GestureUtility::relativeNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer,
                                                                const ValueBlock& value, const tk::View* view) {
  const tk::View* in = viewOf(recognizer, view);
  return relativeNormalizedValueAfterXTranslation(recognizer, value, in, in ? in->bounds().size.width : 0.0);
}

double GestureUtility::relativeNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer,
                                                                const ValueBlock& value, double width) {
  return relativeNormalizedValueAfterXTranslation(recognizer, value, recognizer.view(), width);
}

double GestureUtility::relativeNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer,
                                                                const ValueBlock& value) {
  return relativeNormalizedValueAfterXTranslation(recognizer, value, recognizer.view());
}

double GestureUtility::relativeValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value,
                                                      const tk::View* view, double lo, double hi) {
  const double start = startOf(recognizer, value);
  const tk::View* in = viewOf(recognizer, view);
  if (!in) {
    CLog::Line("GestureUtility::relativeValueAfterXTranslation: no view; the start value is answered");
    return start;
  }
  double result = start + recognizer.translationInView(in).x;
  result = std::max(result, lo);
  result = std::min(result, hi);
  return result;
}

double GestureUtility::relativeValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value,
                                                      const tk::View* view) {
  const tk::View* in = viewOf(recognizer, view);
  return relativeValueAfterXTranslation(recognizer, value, in, 0.0, in ? in->bounds().size.width : 0.0);
}

double GestureUtility::relativeValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const ValueBlock& value) {
  return relativeValueAfterXTranslation(recognizer, value, recognizer.view());
}

double GestureUtility::absoluteNormalizedValueAfterXTranslation(tk::PanGestureRecognizer& recognizer,
                                                                const tk::View* view) {
  return absoluteNormalized(recognizer, view, true);
}

double GestureUtility::absoluteNormalizedValueAfterYTranslation(tk::PanGestureRecognizer& recognizer,
                                                                const tk::View* view) {
  return absoluteNormalized(recognizer, view, false);
}

double GestureUtility::absoluteValueAfterXTranslation(tk::PanGestureRecognizer& recognizer, const tk::View* view) {
  const tk::View* in = viewOf(recognizer, view);
  if (!in) {
    CLog::Line("GestureUtility::absoluteValueAfterXTranslation: no view; 0 is answered");
    return 0.0;
  }
  return recognizer.locationInView(in).x;
}
