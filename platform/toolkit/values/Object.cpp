#include "platform/toolkit/values/Object.h"

namespace tk {

Object::~Object() = default;

void Object::setAssociatedValue(const void* key, std::any value) {
  if (!value.has_value()) {
    // Moved out first: the old value's destructor may touch this object's associations.
    auto it = m_associated.find(key);
    if (it == m_associated.end()) return;
    std::any old = std::move(it->second);
    m_associated.erase(it);
    return;
  }
  std::any old;
  auto it = m_associated.find(key);
  if (it != m_associated.end()) {
    old = std::move(it->second);
    it->second = std::move(value);
  } else {
    m_associated.emplace(key, std::move(value));
  }
}

const void* Object::defaultAssociationKey() {
  static const char key = 0;
  return &key;
}

}  // namespace tk
