#include "platform/toolkit/controllers/NavigationItem.h"

#include "platform/toolkit/values/Assign.h"

namespace tk {

NavigationItem::NavigationItem(std::string title) : m_title(std::move(title)) {}

NavigationItemPtr NavigationItem::make(std::string title) { return std::make_shared<NavigationItem>(std::move(title)); }

void NavigationItem::changed() {
  if (m_changed) m_changed();
}

void NavigationItem::setTitle(const std::string& title) {
  if (assignChanged(m_title, title)) changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  if (assignChanged(m_titleView, std::move(view))) changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
  std::erase(items, nullptr);
  if (assignChanged(m_left, std::move(items))) changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item, bool animated) {
  setLeftBarButtonItems(item ? std::vector<BarButtonItemPtr>{std::move(item)} : std::vector<BarButtonItemPtr>{}, animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
  std::erase(items, nullptr);
  if (assignChanged(m_right, std::move(items))) changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item, bool animated) {
  setRightBarButtonItems(item ? std::vector<BarButtonItemPtr>{std::move(item)} : std::vector<BarButtonItemPtr>{}, animated);
}

void NavigationItem::setBackBarButtonItem(BarButtonItemPtr item) {
  if (assignChanged(m_back, std::move(item))) changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
  if (assignChanged(m_hidesBackButton, hides)) changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement) {
  if (assignChanged(m_leftItemsSupplementBackButton, supplement)) changed();
}

}  // namespace tk
