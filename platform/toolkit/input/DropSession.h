#pragma once

// A drag as a drop target sees it: the items, where the pointer is, whether they conform to types or
// can be read as a kind of object, loading them, and the source's drag session when the drag began in
// this application (null for drags from other applications). The window's drop router keeps its
// location up to date. Main thread.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/input/DragItem.h"
#include "platform/toolkit/input/DragSession.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class DropSession;
class View;
class Window;
using DropSessionPtr = std::shared_ptr<DropSession>;

class DropSession : public Object {
public:
  // localDragSession: the drag this drop comes from, when it began here (its items are used then).
  DropSession(std::vector<DragItemPtr> items, DragSessionPtr localDragSession, bool allowsMoveOperation);
  static DropSessionPtr make(std::vector<DragItemPtr> items, DragSessionPtr localDragSession = nullptr,
                             bool allowsMoveOperation = true);

  const std::vector<DragItemPtr>& items() const { return m_items; }
  // Where the pointer is, in view's coordinates (null: the window's).
  Point locationInView(const View* view) const;
  const DragSessionPtr& localDragSession() const { return m_local; }
  bool allowsMoveOperation() const { return m_allowsMove; }

  // Whether some item has a representation that conforms to one of types.
  bool hasItemsConformingToTypeIdentifiers(const std::vector<std::string>& types) const;
  // Whether some item can be read as reading's kind of object.
  bool canLoadObjects(const ObjectReading& reading) const;
  // Reads every item that can be read so: the completion gets the objects (in the items' order, those
  // that failed left out) on a later main-queue turn, once all have arrived.
  void loadObjects(const ObjectReading& reading, std::function<void(const std::vector<std::any>& objects)> completion);

  // Set by the router as the pointer moves (window coordinates).
  void setLocation(Window* window, const Point& location);

private:
  std::vector<DragItemPtr> m_items;
  DragSessionPtr m_local;
  bool m_allowsMove = true;
  std::weak_ptr<View> m_window;
  Point m_location;
};

}  // namespace tk
