#pragma once

// The bar at the top of a navigation controller: a stack of navigation items, the top one shown as a
// back button (to the item below, unless the top item hides it or its left items replace it), its left
// items from the left edge, its right items from the right edge, and its title view or title centred in
// the room left between them. Main thread.
//
// Look: the standard appearance when one was set; otherwise the bar tint colour (at 0.85 alpha while
// translucent), or the default light background (translucent) or the system background (opaque); a
// one-point shadow line at the bottom. Compact and scroll-edge appearances are kept. Items are drawn in
// their own tint, else the bar's tint colour.
//
// Popping: the back button, and popItem, ask the delegate (shouldPopItem) first; a pop it refuses
// changes nothing.

#include <memory>
#include <optional>
#include <vector>

#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/BarAppearance.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class NavigationBar;
using NavigationBarPtr = std::shared_ptr<NavigationBar>;

class NavigationBarDelegate {
public:
  virtual ~NavigationBarDelegate() = default;
  // The back button was pressed (or popItem called): false keeps the item.
  virtual bool navigationBarShouldPopItem(NavigationBar&, NavigationItem&) { return true; }
  virtual void navigationBarDidPopItem(NavigationBar&, NavigationItem&) {}
};

class NavigationBar : public View {
public:
  static constexpr double kHeight = 50.0;
  // Between the bar's edges and its outer items, and between neighbouring items.
  static constexpr double kEdgeMargin = 8.0;
  static constexpr double kItemSpacing = 8.0;

  explicit NavigationBar(const Rect& frame = Rect());
  ~NavigationBar() override;
  static NavigationBarPtr make(const Rect& frame = Rect());

  // --- Items ---
  const std::vector<NavigationItemPtr>& items() const { return m_items; }
  void setItems(std::vector<NavigationItemPtr> items, bool animated = false);
  void pushItem(NavigationItemPtr item, bool animated = false);
  // Asks the delegate; the popped item, or null when there was nothing to pop or the delegate refused.
  NavigationItemPtr popItem(bool animated = false);
  NavigationItem* topItem() const { return m_items.empty() ? nullptr : m_items.back().get(); }
  NavigationItem* backItem() const { return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2].get(); }
  NavigationBarDelegate* delegate() const { return m_delegate; }
  void setDelegate(NavigationBarDelegate* delegate) { m_delegate = delegate; }

  // --- Look ---
  bool isTranslucent() const { return m_translucent; }
  void setTranslucent(bool translucent);
  const std::optional<Color>& barTintColor() const { return m_barTintColor; }
  void setBarTintColor(const std::optional<Color>& color);
  // The items' colour; the system blue unless set.
  Color tintColor() const;
  void setTintColor(const std::optional<Color>& color);
  const std::optional<NavigationBarAppearance>& standardAppearance() const { return m_standard; }
  void setStandardAppearance(const std::optional<NavigationBarAppearance>& appearance);
  const std::optional<NavigationBarAppearance>& compactAppearance() const { return m_compact; }
  void setCompactAppearance(const std::optional<NavigationBarAppearance>& appearance) { m_compact = appearance; }
  const std::optional<NavigationBarAppearance>& scrollEdgeAppearance() const { return m_scrollEdge; }
  void setScrollEdgeAppearance(const std::optional<NavigationBarAppearance>& appearance) { m_scrollEdge = appearance; }
  // The appearance drawn now (see the header comment).
  NavigationBarAppearance effectiveAppearance() const;

  // --- What is shown (after layout) ---
  // The back button, or null when none shows.
  Button* backButton() const { return m_backButton.get(); }
  // The label showing the title (hidden when a title view shows).
  Label* titleLabel() const { return m_titleLabel.get(); }
  // Presses the back button (as a click on it does).
  void pressBackButton();

  Size sizeThatFits(const Size& size) const override;
  void layoutSubviews() override;
  void draw(QPainter& painter, const Rect& rect) override;

private:
  void itemsChanged();
  void watch(const NavigationItemPtr& item);

  std::vector<NavigationItemPtr> m_items;
  NavigationBarDelegate* m_delegate = nullptr;
  bool m_translucent = true;
  std::optional<Color> m_barTintColor;
  std::optional<Color> m_tintColor;
  std::optional<NavigationBarAppearance> m_standard;
  std::optional<NavigationBarAppearance> m_compact;
  std::optional<NavigationBarAppearance> m_scrollEdge;
  ButtonPtr m_backButton;
  LabelPtr m_titleLabel;
  // The item views placed at the last layout (buttons, custom views, title view).
  std::vector<ViewPtr> m_placed;
};

}  // namespace tk
