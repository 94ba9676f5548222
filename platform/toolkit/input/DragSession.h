#pragma once

// A drag as its source sees it: the items being dragged, where the pointer is, what the source wants to
// remember about it (the local context), and whether the source allows the data to be moved. A drag
// interaction makes one when a drag begins and lets it go when the drag ends. Main thread.
//
// A drag that leaves the window goes on as a drag of the desktop (WindowHost); mimeData() gives the
// items' data for it.

#include <QImage>

#include <any>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/toolkit/input/DragItem.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"

class QMimeData;

namespace tk {

class DragInteraction;
class DragSession;
class View;
class Window;
using DragSessionPtr = std::shared_ptr<DragSession>;

class DragSession : public Object {
public:
  DragSession(Window* window, const Point& location);

  const std::vector<DragItemPtr>& items() const { return m_items; }
  // Where the pointer is, in view's coordinates (null: the window's).
  Point locationInView(const View* view) const;
  Window* window() const;

  const std::any& localContext() const { return m_localContext; }
  void setLocalContext(std::any context) { m_localContext = std::move(context); }

  bool allowsMoveOperation() const { return m_allowsMove; }
  bool isRestrictedToDraggingApplication() const { return m_restricted; }

  // The picture of the first item's preview, as the drag shows it (null before the lift).
  const QImage& previewImage() const { return m_previewImage; }

  // The items' data for the desktop (new object, the caller owns it): local files as the URL list,
  // other URLs too, the first image as an image, the first text as text, and every other
  // representation under its MIME type. Loading waits for the providers while the main queue keeps
  // turning, at most limit in all; what has not arrived by then is left out (a log line).
  QMimeData* mimeData(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;

private:
  friend class DragInteraction;

  std::weak_ptr<View> m_window;
  Point m_location;  // window coordinates
  std::vector<DragItemPtr> m_items;
  std::any m_localContext;
  bool m_allowsMove = true;
  bool m_restricted = false;
  QImage m_previewImage;
};

}  // namespace tk
