#pragma once

// A toolbar: a row of bar-button items laid out from the left edge, fixed spaces taking their width and
// flexible spaces sharing what the other items leave (the items are packed to the left without any).
// Look as the navigation bar's (NavigationBar.h), with the shadow line at the top. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include "platform/toolkit/controls/BarAppearance.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class Toolbar;
using ToolbarPtr = std::shared_ptr<Toolbar>;

class Toolbar : public View {
public:
  static constexpr double kHeight = 50.0;
  static constexpr double kEdgeMargin = 8.0;
  static constexpr double kItemSpacing = 8.0;

  explicit Toolbar(const Rect& frame = Rect());
  ~Toolbar() override;
  static ToolbarPtr make(const Rect& frame = Rect());

  const std::vector<BarButtonItemPtr>& items() const { return m_items; }
  void setItems(std::vector<BarButtonItemPtr> items, bool animated = false);

  bool isTranslucent() const { return m_translucent; }
  void setTranslucent(bool translucent);
  const std::optional<Color>& barTintColor() const { return m_barTintColor; }
  void setBarTintColor(const std::optional<Color>& color);
  Color tintColor() const;
  void setTintColor(const std::optional<Color>& color);
  const std::optional<ToolbarAppearance>& standardAppearance() const { return m_standard; }
  void setStandardAppearance(const std::optional<ToolbarAppearance>& appearance);
  const std::optional<ToolbarAppearance>& compactAppearance() const { return m_compact; }
  void setCompactAppearance(const std::optional<ToolbarAppearance>& appearance) { m_compact = appearance; }
  ToolbarAppearance effectiveAppearance() const;

  // The frames the items take in bounds (spaces included, in item order).
  std::vector<Rect> itemFrames() const;

  Size sizeThatFits(const Size& size) const override;
  void layoutSubviews() override;
  void draw(QPainter& painter, const Rect& rect) override;

private:
  std::vector<BarButtonItemPtr> m_items;
  bool m_translucent = true;
  std::optional<Color> m_barTintColor;
  std::optional<Color> m_tintColor;
  std::optional<ToolbarAppearance> m_standard;
  std::optional<ToolbarAppearance> m_compact;
  std::vector<ViewPtr> m_placed;
};

}  // namespace tk
