#pragma once

// A toolbar: a row of bar-button items laid out from the left edge, fixed spaces taking their width and
// flexible spaces sharing what the other items leave (the items are packed to the left without any).
// Look as the navigation bar's (BarView.h), with the shadow line at the top. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/BarView.h"

namespace tk {

class Toolbar;
using ToolbarPtr = std::shared_ptr<Toolbar>;

class Toolbar : public BarView {
public:
  explicit Toolbar(const Rect& frame = Rect());
  ~Toolbar() override;
  static ToolbarPtr make(const Rect& frame = Rect());

  const std::vector<BarButtonItemPtr>& items() const { return m_items; }
  void setItems(std::vector<BarButtonItemPtr> items, bool animated = false);

  // The frames the items take in bounds (spaces included, in item order).
  std::vector<Rect> itemFrames() const;

  void layoutSubviews() override;

protected:
  void tintColorDidChange() override;

private:
  std::vector<BarButtonItemPtr> m_items;
  std::vector<ViewPtr> m_placed;
};

}  // namespace tk
