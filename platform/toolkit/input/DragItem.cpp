#include "platform/toolkit/input/DragItem.h"

#include "foundation/CLog.h"

namespace tk {

DragItem::DragItem(ItemProviderPtr provider) : m_provider(std::move(provider)) {
  if (!m_provider) {
    QV::Foundation::CLog::Line("DragItem: an item needs an item provider; it offers nothing");
    m_provider = ItemProvider::make();
  }
}

DragItemPtr DragItem::make(ItemProviderPtr provider) { return std::make_shared<DragItem>(std::move(provider)); }

}  // namespace tk
