#pragma once

// The picture a drag shows of an item, and where it starts: a view (drawn as it is when it is in no
// tree, else as a snapshot), the view it is placed in (the container) and its centre there. The
// background colour fills behind the view's picture (none by default). Main thread.

#include <memory>
#include <optional>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class TargetedDragPreview;
using TargetedDragPreviewPtr = std::shared_ptr<TargetedDragPreview>;

class TargetedDragPreview {
public:
  // Placed where view is now (its superview and centre); a view in no tree is placed nowhere, and the
  // drag then centres it under the pointer.
  explicit TargetedDragPreview(ViewPtr view);
  TargetedDragPreview(ViewPtr view, std::optional<Color> backgroundColor, View* container, const Point& center);
  static TargetedDragPreviewPtr make(ViewPtr view);

  const ViewPtr& view() const { return m_view; }
  const std::optional<Color>& backgroundColor() const { return m_backgroundColor; }
  View* container() const { return m_container.lock().get(); }
  const Point& center() const { return m_center; }
  // The centre in window coordinates, or none without a container in a window.
  std::optional<Point> centerInWindow() const;

private:
  ViewPtr m_view;
  std::optional<Color> m_backgroundColor;
  std::weak_ptr<View> m_container;
  Point m_center;
};

}  // namespace tk
