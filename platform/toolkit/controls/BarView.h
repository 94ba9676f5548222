#pragma once

// What a navigation bar and a toolbar share: their size and margins, and their look. The look is the
// standard appearance when one was set; otherwise the bar tint colour (at 0.85 alpha while translucent),
// or the default light background (translucent) or the system background (opaque), with a one-point
// shadow line along the edge that faces the content. The compact appearance is kept. Items are drawn in
// their own tint, else the bar's tint colour. Main thread.

#include <optional>

#include "platform/toolkit/controls/BarAppearance.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class BarView : public View {
public:
  static constexpr double kHeight = 50.0;
  // Between the bar's edges and its outer items, and between neighbouring items.
  static constexpr double kEdgeMargin = 8.0;
  static constexpr double kItemSpacing = 8.0;

  bool isTranslucent() const { return m_translucent; }
  void setTranslucent(bool translucent);
  const std::optional<Color>& barTintColor() const { return m_barTintColor; }
  void setBarTintColor(const std::optional<Color>& color);
  // The items' colour; the system blue unless set.
  Color tintColor() const;
  void setTintColor(const std::optional<Color>& color);
  const std::optional<BarAppearance>& standardAppearance() const { return m_standard; }
  void setStandardAppearance(const std::optional<BarAppearance>& appearance);
  const std::optional<BarAppearance>& compactAppearance() const { return m_compact; }
  void setCompactAppearance(const std::optional<BarAppearance>& appearance) { m_compact = appearance; }
  // The appearance drawn now.
  BarAppearance effectiveAppearance() const;

  Size sizeThatFits(const Size& size) const override;
  void draw(QPainter& painter, const Rect& rect) override;

protected:
  // shadowOnTop: the shadow line runs along the top edge (a toolbar's) instead of the bottom one.
  BarView(const Rect& frame, bool shadowOnTop);

  // The items' views are made in the tint colour: a new colour makes them again at the next layout.
  virtual void tintColorDidChange() = 0;
  // The standard appearance changed (it is drawn at once).
  virtual void standardAppearanceDidChange() {}

private:
  bool m_shadowOnTop;
  bool m_translucent = true;
  std::optional<Color> m_barTintColor;
  std::optional<Color> m_tintColor;
  std::optional<BarAppearance> m_standard;
  std::optional<BarAppearance> m_compact;
};

}  // namespace tk
