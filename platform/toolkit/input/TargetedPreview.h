#pragma once

// A view of the screen that a context menu rises from as it opens and goes back into as it closes (the
// delegate's highlighting and dismissing previews), with how its picture is set off: the background
// behind it (none: the menu's own). The view is kept. Main thread.

#include <memory>
#include <optional>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/views/View.h"

namespace tk {

struct PreviewParameters {
  std::optional<Color> backgroundColor;

  // A clear background: the view's picture alone.
  static PreviewParameters clear() { return PreviewParameters{Color::clear()}; }
};

class TargetedPreview;
using TargetedPreviewPtr = std::shared_ptr<TargetedPreview>;

class TargetedPreview {
public:
  explicit TargetedPreview(ViewPtr view, PreviewParameters parameters = {});
  static TargetedPreviewPtr make(ViewPtr view, PreviewParameters parameters = {});

  const ViewPtr& view() const { return m_view; }
  const PreviewParameters& parameters() const { return m_parameters; }
  // Where the view is in window's coordinates; none when it is not in that window.
  std::optional<Rect> frameIn(const View* window) const;

private:
  ViewPtr m_view;
  PreviewParameters m_parameters;
};

}  // namespace tk
