#pragma once

// The base of the toolkit's reference objects (views, layers, images, timers...).
//
// Objects are shared: whoever keeps one holds a std::shared_ptr, and a parent owns its children. Any
// object can keep further values alive for as long as it lives, each under a key whose address (not its
// text) identifies it: the associated values. Not copyable; main thread unless a class says otherwise.

#include <any>
#include <map>
#include <memory>

namespace tk {

class Object : public std::enable_shared_from_this<Object> {
public:
  Object() = default;
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Keeps value under key until it is replaced, removed (an empty value) or the object goes.
  void setAssociatedValue(const void* key, std::any value);
  // The value under key, or null when there is none or it holds another type.
  template <class T>
  T* associatedValue(const void* key) {
    auto it = m_associated.find(key);
    return it == m_associated.end() ? nullptr : std::any_cast<T>(&it->second);
  }
  template <class T>
  const T* associatedValue(const void* key) const {
    auto it = m_associated.find(key);
    return it == m_associated.end() ? nullptr : std::any_cast<T>(&it->second);
  }
  bool hasAssociatedValue(const void* key) const { return m_associated.count(key) != 0; }

  // The same under one fixed key of the object's own.
  void setAssociatedValue(std::any value) { setAssociatedValue(defaultAssociationKey(), std::move(value)); }
  template <class T>
  T* associatedValue() {
    return associatedValue<T>(defaultAssociationKey());
  }

  // The shared pointer that owns this object, or null when it is not owned by one (made on the stack).
  template <class T>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }

private:
  static const void* defaultAssociationKey();

  std::map<const void*, std::any> m_associated;
};

}  // namespace tk
