#pragma once

// One item of a drag: its item provider (what a drop target can load) and, for drops within the
// application, any object the source wants to hand over as it is (the local object). Main thread.

#include <any>
#include <memory>

#include "platform/toolkit/input/ItemProvider.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class DragItem;
using DragItemPtr = std::shared_ptr<DragItem>;

class DragItem : public Object {
public:
  // A null provider is replaced by an empty one (with a log line).
  explicit DragItem(ItemProviderPtr provider);
  static DragItemPtr make(ItemProviderPtr provider);

  const ItemProviderPtr& itemProvider() const { return m_provider; }
  const std::any& localObject() const { return m_localObject; }
  void setLocalObject(std::any object) { m_localObject = std::move(object); }

private:
  ItemProviderPtr m_provider;
  std::any m_localObject;
};

}  // namespace tk
