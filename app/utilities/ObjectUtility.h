#pragma once

// Reflection over an object's declared properties: listing them, writing them into a coder and reading
// them back, and equality and hashing from their values. A class of class methods, without instances.
// Main thread.
//
// Objects owning further objects (associated objects) is the toolkit's: every tk::Object keeps values
// under a key whose address identifies it (tk::Object::setAssociatedValue / associatedValue, plus one
// fixed default key), released with the owner or when replaced. Nothing here repeats that.
//
// C++ has no run-time list of a class's properties, so an object that takes part declares them itself
// through PropertyDeclaring: the names its own class declares (not its base classes'), in declaration
// order, each read and written as a QVariant. A coder is a QVariantMap: the properties go in as one
// dictionary (name to value) under the class's name.

#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"

// What an object declares to take part in property reflection.
class PropertyDeclaring {
public:
  virtual ~PropertyDeclaring();

  // The class's name: the coder's key.
  virtual std::string className() const = 0;
  // The properties the object's own class declares, in declaration order.
  virtual std::vector<std::string> declaredProperties() const = 0;
  virtual QVariant valueForProperty(const std::string& name) const = 0;
  // False when the class has no such property or the value does not fit it.
  virtual bool setValueForProperty(const std::string& name, const QVariant& value) = 0;
  // Whether object is an instance of this object's class or of a subclass of it; a class answers
  // dynamic_cast<const ItsClass*>(&object) != nullptr.
  virtual bool classContains(const PropertyDeclaring& object) const = 0;
};

class ObjectUtility {
public:
  ObjectUtility() = delete;

  static std::vector<std::string> properties(const PropertyDeclaring& object);
  // Writes {name: value} of every property under the object's class name (replacing what was there).
  static void encodeProperties(const PropertyDeclaring& object, QVariantMap& coder);
  // Sets every value of the dictionary stored under the object's class name. False, with a log line,
  // when there is none or a value could not be set (the others are still set).
  static bool decodeProperties(PropertyDeclaring& object, const QVariantMap& coder);
  // A new T (default-constructed, shared), then decodeProperties.
  template <class T>
  static std::shared_ptr<T> makeWithPropertyCoder(const QVariantMap& coder) {
    auto object = std::make_shared<T>();
    decodeProperties(*object, coder);
    return object;
  }
  // True for the same object; false for null; false when object is not of other's class or a subclass
  // of it; otherwise true when every property of object has equal values in both.
  static bool isEqualFromProperties(const PropertyDeclaring* object, const PropertyDeclaring* other);
  // h = 1, then h = h × 31 + the hash of each property's value, in order (64-bit wrap-around).
  static std::uint64_t hashFromProperties(const PropertyDeclaring& object);
  // The hash of one value (from its serialised form; 0 for an invalid value).
  static std::uint64_t hashOfValue(const QVariant& value);
};
