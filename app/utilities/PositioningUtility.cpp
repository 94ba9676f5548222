#include "app/utilities/PositioningUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

// Whether truncation into 32 bits keeps the whole part.
bool fitsIn32Bits(double value) {
  return std::isfinite(value) && value > static_cast<double>(std::numeric_limits<std::int32_t>::min()) - 1.0 &&
         value < static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0;
}

bool refuseNull(const tk::View* view, const tk::View* other, const char* operation) {
  if (view && other) return false;
  CLog::Format("PositioningUtility::%s: %s is null; nothing moves", operation, view ? "the other view" : "the view");
  return true;
}

tk::Size boundsSize(const tk::View& view) { return view.bounds().size; }

double nearestWhole(double x) { return std::trunc(x + 0.5); }

}  // namespace

// --- Rectangles and sizes ---

tk::Size PositioningUtility::resizedImageSizeForImageSize(const tk::Size& size, tk::ContentMode contentMode,
                                                          const tk::Size& bounds) {
  if (contentMode != tk::ContentMode::ScaleAspectFit && contentMode != tk::ContentMode::ScaleAspectFill) {
    CLog::Format("Unsupported content mode: %ld", static_cast<long>(contentMode));
    return {};
  }
  if (!(size.width > 0.0) || !(size.height > 0.0)) return {};

  const double horizontal = bounds.width / size.width;
  const double vertical = bounds.height / size.height;
  const bool fit = contentMode == tk::ContentMode::ScaleAspectFit;
  const double scale = fit ? std::min(horizontal, vertical) : std::max(horizontal, vertical);

  tk::Size result{nearestWhole(size.width * scale), nearestWhole(size.height * scale)};
  if (fit) {
    result.width = std::min(result.width, bounds.width);
    result.height = std::min(result.height, bounds.height);
  }
  return result;
}

tk::Rect PositioningUtility::rectWithSizeCenteredInRect(const tk::Size& size, const tk::Rect& rect) {
  return {rect.origin.x + rect.size.width / 2.0 - size.width / 2.0,
          rect.origin.y + rect.size.height / 2.0 - size.height / 2.0, size.width, size.height};
}

tk::Rect PositioningUtility::rectWithSizeCenteredInRectSize(const tk::Size& size, const tk::Size& rectSize) {
  return rectWithSizeCenteredInRect(size, tk::Rect(0.0, 0.0, rectSize.width, rectSize.height));
}

tk::Rect PositioningUtility::rectWithSizeHeightCenteredInRect(const tk::Size& size, const tk::Rect& rect) {
  return {0.0, rect.origin.y + rect.size.height / 2.0 - size.height / 2.0, size.width, size.height};
}

tk::Rect PositioningUtility::rectWithSizeHeightCenteredInRectSize(const tk::Size& size, const tk::Size& rectSize) {
  return rectWithSizeHeightCenteredInRect(size, tk::Rect(0.0, 0.0, rectSize.width, rectSize.height));
}

// One off the reference (a reference of 0 is none): the reference. An even whole part: the value as it
// stands, fraction and all. Otherwise the nearer even neighbour of the whole part, the lower on a tie.
double PositioningUtility::roundedDimension(double dimension, double referenceDimension) {
  if (!fitsIn32Bits(dimension) || !fitsIn32Bits(referenceDimension)) {
    CLog::Format("PositioningUtility::roundedDimension: %f against %f is not a finite 32-bit dimension; answered "
                 "unchanged",
                 dimension, referenceDimension);
    return dimension;
  }
  const std::int64_t a = static_cast<std::int32_t>(dimension);
  const std::int64_t c = static_cast<std::int32_t>(referenceDimension);
  if (c != 0 && std::llabs(a - c) == 1) return static_cast<double>(c);
  if (a % 2 == 0) return dimension;
  const double up = static_cast<double>(a + 1);
  const double down = static_cast<double>(a - 1);
  return std::abs(up - dimension) < std::abs(down - dimension) ? up : down;
}

tk::Size PositioningUtility::roundedSize(const tk::Size& size, const tk::Size& referenceSize) {
  const double w = size.width;
  const double h = size.height;
  const double rw = referenceSize.width;
  const double rh = referenceSize.height;
  const bool crossed = (h > w && rw > rh) || (w > h && rh > rw);
  if (crossed) return {roundedDimension(w, rh), roundedDimension(h, rw)};
  return {roundedDimension(w, rw), roundedDimension(h, rh)};
}

double PositioningUtility::angleBetweenPoints(const tk::Point& p, const tk::Point& q) {
  const float dy = static_cast<float>(q.y - p.y);
  const float dx = static_cast<float>(q.x - p.x);
  return std::atan2(static_cast<double>(dy), static_cast<double>(dx));
}

// --- Views ---

void PositioningUtility::positionViewAtCenterOfView(tk::View* view, const tk::View* other) {
  if (refuseNull(view, other, "positionViewAtCenterOfView")) return;
  const tk::Size size = boundsSize(*other);
  view->setCenter({size.width / 2.0, size.height / 2.0});
}

void PositioningUtility::positionViewAtCenterXOfView(tk::View* view, const tk::View* other) {
  if (refuseNull(view, other, "positionViewAtCenterXOfView")) return;
  const tk::Rect frame = view->frame();
  view->setCenter({boundsSize(*other).width / 2.0, frame.origin.y + frame.size.height / 2.0});
}

void PositioningUtility::positionViewAtCenterYOfView(tk::View* view, const tk::View* other) {
  if (refuseNull(view, other, "positionViewAtCenterYOfView")) return;
  const tk::Rect frame = view->frame();
  view->setCenter({frame.origin.x + frame.size.width / 2.0, boundsSize(*other).height / 2.0});
}

void PositioningUtility::positionViewAtCenter(tk::View* view) {
  positionViewAtCenterOfView(view, view ? view->superview() : nullptr);
}

void PositioningUtility::positionViewAtCenterX(tk::View* view) {
  positionViewAtCenterXOfView(view, view ? view->superview() : nullptr);
}

void PositioningUtility::positionViewAtCenterY(tk::View* view) {
  positionViewAtCenterYOfView(view, view ? view->superview() : nullptr);
}

void PositioningUtility::positionViewAtRelativeCenterXOfView(tk::View* view, double relativeX, const tk::View* other) {
  if (refuseNull(view, other, "positionViewAtRelativeCenterXOfView")) return;
  const tk::Size size = boundsSize(*other);
  view->setCenter({relativeX * size.width, size.height / 2.0});
}

void PositioningUtility::positionViewAtRelativeCenterYOfView(tk::View* view, double relativeY, const tk::View* other) {
  if (refuseNull(view, other, "positionViewAtRelativeCenterYOfView")) return;
  const tk::Size size = boundsSize(*other);
  view->setCenter({size.width / 2.0, (1.0 - relativeY) * size.height});
}

void PositioningUtility::positionViewAtRelativeXAndRelativeYOfView(tk::View* view, double relativeX, double relativeY,
                                                                   const tk::View* other) {
  if (refuseNull(view, other, "positionViewAtRelativeXAndRelativeYOfView")) return;
  const tk::Size size = boundsSize(*other);
  view->setCenter({relativeX * size.width, (1.0 - relativeY) * size.height});
}

void PositioningUtility::positionViewAtRelativeXOfView(tk::View* view, double relativeX, const tk::View* other) {
  if (refuseNull(view, other, "positionViewAtRelativeXOfView")) return;
  tk::Rect frame = view->frame();
  frame.origin.x = relativeX * boundsSize(*other).width - view->bounds().size.width / 2.0;
  view->setFrame(frame);
}

void PositioningUtility::positionViewAtRelativeYOfView(tk::View* view, double relativeY, const tk::View* other) {
  if (refuseNull(view, other, "positionViewAtRelativeYOfView")) return;
  tk::Rect frame = view->frame();
  frame.origin.y = (1.0 - relativeY) * boundsSize(*other).height - view->bounds().size.height / 2.0;
  view->setFrame(frame);
}

void PositioningUtility::positionViewsWithSpacing(const std::vector<tk::ViewPtr>& views, double spacing) {
  positionViewsWithArc(views, 0.0, spacing);
}

void PositioningUtility::positionViewsWithArc(const std::vector<tk::ViewPtr>& views, double arc, double spacing) {
  if (views.empty()) return;
  for (const tk::ViewPtr& view : views) {
    if (!view) {
      CLog::Line("PositioningUtility::positionViewsWithArc: a view of the row is null; nothing moves");
      return;
    }
  }
  const tk::Rect first = views.front()->frame();
  const double w = first.size.width;
  const double y0 = first.origin.y;
  const tk::View* superview = views.front()->superview();
  const double superWidth = superview ? superview->frame().size.width : 0.0;
  const double n = static_cast<double>(views.size());
  double x = (superWidth - n * w - (n - 1.0) * spacing) / 2.0;
  for (std::size_t i = 0; i < views.size(); ++i) {
    // 0 at the ends of the row, 0.5 in its middle; a row of one view is not lifted.
    const double k = views.size() > 1 ? 0.5 - std::abs(0.5 - static_cast<double>(i) / (n - 1.0)) : 0.0;
    tk::Rect frame = views[i]->frame();
    frame.origin = {x, y0 - 2.0 * arc * k};
    views[i]->setFrame(frame);
    x += w + spacing;
  }
}

void PositioningUtility::positionViewsAlongCircle(const std::vector<tk::ViewPtr>& views, const tk::Point& center,
                                                  double radius, const tk::Point& startPoint,
                                                  const tk::Point& endPoint, double distanceFromCircle) {
  if (views.empty()) return;
  const double a0 = angleBetweenPoints(startPoint, center) - M_PI;
  const double a1 = angleBetweenPoints(endPoint, center) - M_PI;
  const double step = views.size() > 1 ? (a1 - a0) / static_cast<double>(views.size() - 1) : 0.0;
  const double r = radius + distanceFromCircle;
  double angle = a0;
  for (const tk::ViewPtr& view : views) {
    if (view)
      view->setCenter({center.x + r * std::cos(angle), center.y + r * std::sin(angle)});
    else
      CLog::Line("PositioningUtility::positionViewsAlongCircle: a view of the circle is null; its place stays empty");
    angle += step;
  }
}

// --- Rectangle functions ---

tk::Point PositioningRectCenter(const tk::Rect& c) {
  return {c.origin.x + c.size.width / 2.0, c.origin.y + c.size.height / 2.0};
}

tk::Point PositioningPointAdd(const tk::Point& p, const tk::Point& q) { return {p.x + q.x, p.y + q.y}; }

tk::Rect PositioningRectAlignLeft(const tk::Rect& c, const tk::Rect& r) {
  return {c.origin.x, r.origin.y, r.size.width, r.size.height};
}

tk::Rect PositioningRectAlignRight(const tk::Rect& c, const tk::Rect& r) {
  return {c.origin.x + c.size.width - r.size.width, r.origin.y, r.size.width, r.size.height};
}

tk::Rect PositioningRectAlignTop(const tk::Rect& c, const tk::Rect& r) {
  return {r.origin.x, c.origin.y, r.size.width, r.size.height};
}

tk::Rect PositioningRectAlignBottom(const tk::Rect& c, const tk::Rect& r) {
  return {r.origin.x, c.origin.y + c.size.height - r.size.height, r.size.width, r.size.height};
}

tk::Rect PositioningRectCenterX(const tk::Rect& c, const tk::Rect& r) {
  return {c.origin.x + c.size.width / 2.0 - r.size.width / 2.0, r.origin.y, r.size.width, r.size.height};
}

tk::Rect PositioningRectCenterY(const tk::Rect& c, const tk::Rect& r) {
  return {r.origin.x, c.origin.y + c.size.height / 2.0 - r.size.height / 2.0, r.size.width, r.size.height};
}

tk::Rect PositioningRectCenterInRect(const tk::Rect& c, const tk::Rect& r) {
  return {c.origin.x + c.size.width / 2.0 - r.size.width / 2.0,
          c.origin.y + c.size.height / 2.0 - r.size.height / 2.0, r.size.width, r.size.height};
}

tk::Rect PositioningRectCenterXAtTop(const tk::Rect& c, const tk::Rect& r) {
  return {c.origin.x + c.size.width / 2.0 - r.size.width / 2.0, c.origin.y, r.size.width, r.size.height};
}

tk::Rect PositioningRectCenterXAtBottom(const tk::Rect& c, const tk::Rect& r) {
  return {c.origin.x + c.size.width / 2.0 - r.size.width / 2.0, c.origin.y + c.size.height - r.size.height,
          r.size.width, r.size.height};
}

tk::Rect PositioningRectCenterYAtLeft(const tk::Rect& c, const tk::Rect& r) {
  return {c.origin.x, c.origin.y + c.size.height / 2.0 - r.size.height / 2.0, r.size.width, r.size.height};
}

tk::Rect PositioningRectCenterYAtRight(const tk::Rect& c, const tk::Rect& r) {
  return {c.origin.x + c.size.width - r.size.width, c.origin.y + c.size.height / 2.0 - r.size.height / 2.0,
          r.size.width, r.size.height};
}

tk::Rect PositioningRectOffsetX(const tk::Rect& r, double d) {
  return {r.origin.x + d, r.origin.y, r.size.width, r.size.height};
}

tk::Rect PositioningRectOffsetY(const tk::Rect& r, double d) {
  return {r.origin.x, r.origin.y + d, r.size.width, r.size.height};
}

tk::Rect PositioningRectGrowWidth(const tk::Rect& r, double d) {
  return {r.origin.x, r.origin.y, r.size.width + d, r.size.height};
}

tk::Rect PositioningRectGrowHeight(const tk::Rect& r, double d) {
  return {r.origin.x, r.origin.y, r.size.width, r.size.height + d};
}

tk::Rect PositioningRectCenterSize(const tk::Size& s, const tk::Rect& c) {
  const tk::Point middle = PositioningRectCenter(c);
  return {middle.x - s.width / 2.0, middle.y - s.height / 2.0, s.width, s.height};
}

tk::Rect PositioningRectScaleAboutCenter(const tk::Rect& r, double factor) {
  return PositioningRectCenterSize({r.size.width * factor, r.size.height * factor}, r);
}

tk::Rect PositioningRectWithSize(double width, double height) { return {0.0, 0.0, width, height}; }

tk::Rect PositioningRectSquare(double side) { return {0.0, 0.0, side, side}; }

tk::Rect PositioningRectPortrait(const tk::Rect& r) {
  if (r.size.height >= r.size.width) return r;
  return {r.origin.x, r.origin.y, r.size.height, r.size.width};
}

tk::Rect PositioningRectLandscape(const tk::Rect& r) {
  if (r.size.width >= r.size.height) return r;
  return {r.origin.x, r.origin.y, r.size.height, r.size.width};
}
