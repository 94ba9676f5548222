#include "platform/toolkit/services/Cursor.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CLog.h"

namespace tk {

namespace {

using QV::Foundation::CLog;

struct Named {
  const char* name;
  Cursor::Shape shape;
};

constexpr Named kNames[] = {
    {"arrow", Cursor::Shape::Arrow},
    {"pointingHand", Cursor::Shape::PointingHand},
    {"openHand", Cursor::Shape::OpenHand},
    {"closedHand", Cursor::Shape::ClosedHand},
    {"crosshair", Cursor::Shape::Crosshair},
    {"iBeam", Cursor::Shape::IBeam},
    {"resizeLeft", Cursor::Shape::ResizeLeft},
    {"resizeRight", Cursor::Shape::ResizeRight},
    {"resizeLeftRight", Cursor::Shape::ResizeLeftRight},
    {"resizeEastWest", Cursor::Shape::ResizeLeftRight},
    {"resizeUp", Cursor::Shape::ResizeUp},
    {"resizeDown", Cursor::Shape::ResizeDown},
    {"resizeUpDown", Cursor::Shape::ResizeUpDown},
    {"resizeNorthSouth", Cursor::Shape::ResizeUpDown},
    {"resizeNorthWestSouthEast", Cursor::Shape::ResizeNorthWestSouthEast},
    {"resizeNorthEastSouthWest", Cursor::Shape::ResizeNorthEastSouthWest},
    {"resizeAll", Cursor::Shape::ResizeAll},
    {"notAllowed", Cursor::Shape::NotAllowed},
    {"dragCopy", Cursor::Shape::DragCopy},
    {"dragLink", Cursor::Shape::DragLink},
    {"busy", Cursor::Shape::Busy},
};

struct CursorState {
  Cursor current;
  int hides = 0;
  std::vector<std::pair<const void*, std::function<void()>>> observers;
};

CursorState& state() {
  static CursorState s;
  return s;
}

void notify() {
  // A copy: an observer may stop observing while it runs.
  const auto observers = state().observers;
  for (const auto& [owner, observer] : observers)
    if (observer) observer();
}

}  // namespace

Cursor::Cursor(Shape shape) : m_shape(shape == Shape::Image ? Shape::Arrow : shape) {}

Cursor Cursor::named(std::string_view name) {
  std::string_view key = name;
  constexpr std::string_view kSuffix = "Cursor";
  if (key.size() > kSuffix.size() && key.substr(key.size() - kSuffix.size()) == kSuffix)
    key.remove_suffix(kSuffix.size());
  for (const Named& entry : kNames)
    if (key == entry.name) return Cursor(entry.shape);
  CLog::Format("Cursor: no cursor is named \"%.*s\"; the arrow is used", int(name.size()), name.data());
  return Cursor();
}

Cursor Cursor::fromImage(const ImagePtr& image, const Point& hotSpot) {
  if (!image || image->isEmpty()) {
    CLog::Line("Cursor: a cursor needs an image; the arrow is used");
    return Cursor();
  }
  const Size size = image->size();
  Point spot(std::isfinite(hotSpot.x) ? hotSpot.x : 0.0, std::isfinite(hotSpot.y) ? hotSpot.y : 0.0);
  spot = Point(std::clamp(spot.x, 0.0, size.width), std::clamp(spot.y, 0.0, size.height));
  if (!(spot == hotSpot))
    CLog::Format("Cursor: the hot spot (%g, %g) lies outside the %g x %g image and was moved to (%g, %g)", hotSpot.x,
                 hotSpot.y, size.width, size.height, spot.x, spot.y);
  Cursor cursor;
  cursor.m_shape = Shape::Image;
  cursor.m_image = image;
  cursor.m_hotSpot = spot;
  return cursor;
}

Qt::CursorShape Cursor::qtShape() const {
  switch (m_shape) {
    case Shape::Arrow: return Qt::ArrowCursor;
    case Shape::PointingHand: return Qt::PointingHandCursor;
    case Shape::OpenHand: return Qt::OpenHandCursor;
    case Shape::ClosedHand: return Qt::ClosedHandCursor;
    case Shape::Crosshair: return Qt::CrossCursor;
    case Shape::IBeam: return Qt::IBeamCursor;
    case Shape::ResizeLeft:
    case Shape::ResizeRight:
    case Shape::ResizeLeftRight: return Qt::SizeHorCursor;
    case Shape::ResizeUp:
    case Shape::ResizeDown:
    case Shape::ResizeUpDown: return Qt::SizeVerCursor;
    case Shape::ResizeNorthWestSouthEast: return Qt::SizeFDiagCursor;
    case Shape::ResizeNorthEastSouthWest: return Qt::SizeBDiagCursor;
    case Shape::ResizeAll: return Qt::SizeAllCursor;
    case Shape::NotAllowed: return Qt::ForbiddenCursor;
    case Shape::DragCopy: return Qt::DragCopyCursor;
    case Shape::DragLink: return Qt::DragLinkCursor;
    case Shape::Busy: return Qt::BusyCursor;
    case Shape::Image: return Qt::BitmapCursor;
  }
  return Qt::ArrowCursor;
}

QCursor Cursor::toQt() const {
  if (m_shape != Shape::Image || !m_image) return QCursor(qtShape());
  QPixmap pixmap = QPixmap::fromImage(m_image->uprightPixels());
  pixmap.setDevicePixelRatio(m_image->scale());
  // Qt takes the hot spot in the pixmap's points when it has a pixel ratio.
  return QCursor(pixmap, int(std::lround(m_hotSpot.x)), int(std::lround(m_hotSpot.y)));
}

bool Cursor::operator==(const Cursor& other) const {
  return m_shape == other.m_shape && m_image == other.m_image && m_hotSpot == other.m_hotSpot;
}

void Cursor::set() const {
  if (state().current == *this) return;
  state().current = *this;
  notify();
}

Cursor Cursor::current() { return state().current; }

void Cursor::hide() {
  if (++state().hides == 1) notify();
}

void Cursor::unhide() {
  if (state().hides == 0) {
    CLog::Line("Cursor: the cursor was not hidden; unhide is ignored");
    return;
  }
  if (--state().hides == 0) notify();
}

bool Cursor::isHidden() { return state().hides > 0; }

QCursor Cursor::currentQt() { return isHidden() ? QCursor(Qt::BlankCursor) : state().current.toQt(); }

void Cursor::observe(const void* owner, std::function<void()> observer) {
  if (!observer) {
    CLog::Line("Cursor: an empty observer was refused");
    return;
  }
  state().observers.emplace_back(owner, std::move(observer));
}

void Cursor::stopObserving(const void* owner) {
  auto& observers = state().observers;
  observers.erase(std::remove_if(observers.begin(), observers.end(), [&](const auto& o) { return o.first == owner; }),
                  observers.end());
}

}  // namespace tk
