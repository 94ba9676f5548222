#include "platform/toolkit/input/DropSession.h"

#include <optional>

#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

DropSession::DropSession(std::vector<DragItemPtr> items, DragSessionPtr localDragSession, bool allowsMoveOperation)
    : m_local(std::move(localDragSession)), m_allowsMove(allowsMoveOperation) {
  for (DragItemPtr& item : items)
    if (item) m_items.push_back(std::move(item));
  if (m_local && m_items.empty()) m_items = m_local->items();
  if (m_local) m_allowsMove = m_local->allowsMoveOperation();
}

DropSessionPtr DropSession::make(std::vector<DragItemPtr> items, DragSessionPtr localDragSession, bool allowsMoveOperation) {
  return std::make_shared<DropSession>(std::move(items), std::move(localDragSession), allowsMoveOperation);
}

void DropSession::setLocation(Window* window, const Point& location) {
  m_window = window != nullptr ? window->sharedAs<View>() : nullptr;
  m_location = location;
}

Point DropSession::locationInView(const View* view) const {
  if (view == nullptr || m_window.expired()) return m_location;
  return view->convertPointFrom(m_location, nullptr);
}

bool DropSession::hasItemsConformingToTypeIdentifiers(const std::vector<std::string>& types) const {
  for (const DragItemPtr& item : m_items)
    for (const std::string& type : types)
      if (item->itemProvider()->hasItemConformingToTypeIdentifier(type)) return true;
  return false;
}

bool DropSession::canLoadObjects(const ObjectReading& reading) const {
  for (const DragItemPtr& item : m_items)
    if (item->itemProvider()->canLoadObject(reading)) return true;
  return false;
}

void DropSession::loadObjects(const ObjectReading& reading,
                              std::function<void(const std::vector<std::any>& objects)> completion) {
  if (!completion) return;
  struct State {
    std::vector<std::optional<std::any>> results;
    std::size_t waiting = 0;
  };
  auto state = std::make_shared<State>();
  std::vector<ItemProviderPtr> readable;
  for (const DragItemPtr& item : m_items)
    if (item->itemProvider()->canLoadObject(reading)) readable.push_back(item->itemProvider());
  if (readable.empty()) {
    MainQueue::async([completion] { completion({}); });
    return;
  }
  state->results.resize(readable.size());
  state->waiting = readable.size();
  for (std::size_t i = 0; i < readable.size(); ++i) {
    readable[i]->loadObject(reading, [state, i, completion](const std::any& object, const ItemProvider::Error& error) {
      if (!error && object.has_value()) state->results[i] = object;
      if (--state->waiting > 0) return;
      std::vector<std::any> objects;
      for (const auto& result : state->results)
        if (result) objects.push_back(*result);
      completion(objects);
    });
  }
}

}  // namespace tk
