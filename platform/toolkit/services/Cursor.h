#pragma once

// The mouse cursor: the desktop's cursors by name (drawn by Qt's cursor shapes) and cursors made from an
// image with a hot spot. Main thread.
//
// One cursor is current for the whole process: set() makes a cursor current, current() reads it, and
// hide() / unhide() hide it while the hides outnumber the unhides. Whoever shows windows (the Qt host)
// observes the changes and shows the cursor; headless the current cursor is simply kept, so tests read
// it.
//
// Names (a trailing "Cursor" is ignored: "arrowCursor" is "arrow"): arrow, pointingHand, openHand,
// closedHand, crosshair, iBeam, resizeLeft, resizeRight, resizeLeftRight (or resizeEastWest), resizeUp,
// resizeDown, resizeUpDown (or resizeNorthSouth), resizeNorthWestSouthEast, resizeNorthEastSouthWest,
// resizeAll, notAllowed, dragCopy, dragLink, busy. Qt has no one-way resize cursors: left and right show
// the left-right cursor, up and down the up-down one. An unknown name gives the arrow and a log line.

#include <QCursor>

#include <functional>
#include <string_view>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

namespace tk {

class Cursor {
public:
  enum class Shape {
    Arrow, PointingHand, OpenHand, ClosedHand, Crosshair, IBeam, ResizeLeft, ResizeRight, ResizeLeftRight,
    ResizeUp, ResizeDown, ResizeUpDown, ResizeNorthWestSouthEast, ResizeNorthEastSouthWest, ResizeAll,
    NotAllowed, DragCopy, DragLink, Busy, Image
  };

  // The arrow.
  Cursor() = default;
  // Shape::Image without an image is the arrow.
  explicit Cursor(Shape shape);
  static Cursor arrow() { return Cursor(); }
  static Cursor named(std::string_view name);
  // The image at its scale, with the hot spot (in points, from the top left) on the pointer's tip. No
  // image gives the arrow, a hot spot outside the image is moved to its nearest edge (both with a log
  // line).
  static Cursor fromImage(const ImagePtr& image, const Point& hotSpot);

  Shape shape() const { return m_shape; }
  const ImagePtr& image() const { return m_image; }
  // For an image cursor; the origin for the named ones (Qt places their tips).
  const Point& hotSpot() const { return m_hotSpot; }
  // Qt::BitmapCursor for an image cursor.
  Qt::CursorShape qtShape() const;
  // Needs a Qt application.
  QCursor toQt() const;
  bool operator==(const Cursor& other) const;

  // Makes this cursor current (nothing happens when it already is).
  void set() const;
  static Cursor current();
  static void hide();
  // An unhide without a hide is ignored with a log line.
  static void unhide();
  static bool isHidden();
  // The current cursor as Qt shows it: blank while hidden.
  static QCursor currentQt();

  // observer runs after every change of the current cursor or of its hiding, until stopObserving with
  // the same owner.
  static void observe(const void* owner, std::function<void()> observer);
  static void stopObserving(const void* owner);

private:
  Shape m_shape = Shape::Arrow;
  ImagePtr m_image;
  Point m_hotSpot;
};

}  // namespace tk
