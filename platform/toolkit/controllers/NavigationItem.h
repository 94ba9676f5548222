#pragma once

// What a navigation bar shows for one controller of a navigation stack: a title or a title view, the
// left and right items, and the back item the next controller's bar shows to come back here (the
// previous title unless set). Main thread. A change tells the bar showing the item to lay out again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controls/BarButtonItem.h"

namespace tk {

class NavigationItem;
using NavigationItemPtr = std::shared_ptr<NavigationItem>;

class NavigationItem : public Object {
public:
  explicit NavigationItem(std::string title = {});
  static NavigationItemPtr make(std::string title = {});

  const std::string& title() const { return m_title; }
  void setTitle(const std::string& title);
  // Shown in place of the title when set.
  const std::shared_ptr<View>& titleView() const { return m_titleView; }
  void setTitleView(std::shared_ptr<View> view);
  // Items from the left edge inwards; right items from the right edge inwards.
  const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return m_left; }
  void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);
  BarButtonItemPtr leftBarButtonItem() const { return m_left.empty() ? nullptr : m_left.front(); }
  void setLeftBarButtonItem(BarButtonItemPtr item, bool animated = false);
  const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return m_right; }
  void setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);
  BarButtonItemPtr rightBarButtonItem() const { return m_right.empty() ? nullptr : m_right.front(); }
  void setRightBarButtonItem(BarButtonItemPtr item, bool animated = false);
  const BarButtonItemPtr& backBarButtonItem() const { return m_back; }
  void setBackBarButtonItem(BarButtonItemPtr item);
  bool hidesBackButton() const { return m_hidesBackButton; }
  void setHidesBackButton(bool hides, bool animated = false);
  // Whether the back button shows beside the left items (otherwise left items replace it).
  bool leftItemsSupplementBackButton() const { return m_leftItemsSupplementBackButton; }
  void setLeftItemsSupplementBackButton(bool supplement);

  // Told of every change (the bar that shows the item).
  void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
  void changed();

  std::string m_title;
  std::shared_ptr<View> m_titleView;
  std::vector<BarButtonItemPtr> m_left;
  std::vector<BarButtonItemPtr> m_right;
  BarButtonItemPtr m_back;
  bool m_hidesBackButton = false;
  bool m_leftItemsSupplementBackButton = false;
  std::function<void()> m_changed;
};

}  // namespace tk
