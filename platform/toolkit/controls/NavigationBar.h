#pragma once

// The bar at the top of a navigation controller: a stack of navigation items, the top one shown as a
// back button (to the item below, unless the top item hides it or its left items replace it), its left
// items from the left edge, its right items from the right edge, and its title view or title centred in
// the room left between them. Main thread.
//
// Look as every bar's (BarView.h), with the shadow line at the bottom; the scroll-edge appearance is kept
// too.
//
// Popping: the back button, and popItem, ask the delegate (shouldPopItem) first; a pop it refuses
// changes nothing.

#include <memory>
#include <optional>
#include <vector>

#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/BarView.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/Label.h"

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

class NavigationBar : public BarView {
public:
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

  // --- Look (the rest is every bar's) ---
  const std::optional<NavigationBarAppearance>& scrollEdgeAppearance() const { return m_scrollEdge; }
  void setScrollEdgeAppearance(const std::optional<NavigationBarAppearance>& appearance) { m_scrollEdge = appearance; }

  // --- What is shown (after layout) ---
  // The back button, or null when none shows.
  Button* backButton() const { return m_backButton.get(); }
  // The label showing the title (hidden when a title view shows).
  Label* titleLabel() const { return m_titleLabel.get(); }
  // Presses the back button (as a click on it does).
  void pressBackButton();

  void layoutSubviews() override;

protected:
  void tintColorDidChange() override;
  // The title's text attributes come from the appearance.
  void standardAppearanceDidChange() override;

private:
  void itemsChanged();
  void watch(const NavigationItemPtr& item);

  std::vector<NavigationItemPtr> m_items;
  NavigationBarDelegate* m_delegate = nullptr;
  std::optional<NavigationBarAppearance> m_scrollEdge;
  ButtonPtr m_backButton;
  LabelPtr m_titleLabel;
  // The item views placed at the last layout (buttons, custom views, title view).
  std::vector<ViewPtr> m_placed;
};

}  // namespace tk
