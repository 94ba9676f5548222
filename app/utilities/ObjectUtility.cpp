#include "app/utilities/ObjectUtility.h"

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QIODevice>

using QV::Foundation::CLog;

PropertyDeclaring::~PropertyDeclaring() = default;

std::vector<std::string> ObjectUtility::properties(const PropertyDeclaring& object) {
  return object.declaredProperties();
}

void ObjectUtility::encodeProperties(const PropertyDeclaring& object, QVariantMap& coder) {
  QVariantMap values;
  for (const std::string& name : object.declaredProperties())
    values.insert(QString::fromStdString(name), object.valueForProperty(name));
  coder.insert(QString::fromStdString(object.className()), values);
}

bool ObjectUtility::decodeProperties(PropertyDeclaring& object, const QVariantMap& coder) {
  const QString key = QString::fromStdString(object.className());
  const auto found = coder.constFind(key);
  if (found == coder.constEnd() || found->typeId() != QMetaType::QVariantMap) {
    CLog::Format("ObjectUtility::decodeProperties: the coder holds no properties of %s; nothing is set",
                 object.className().c_str());
    return false;
  }
  bool allSet = true;
  const QVariantMap values = found->toMap();
  for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
    if (object.setValueForProperty(it.key().toStdString(), it.value())) continue;
    CLog::Format("ObjectUtility::decodeProperties: %s did not take the property %s", object.className().c_str(),
                 it.key().toUtf8().constData());
    allSet = false;
  }
  return allSet;
}

bool ObjectUtility::isEqualFromProperties(const PropertyDeclaring* object, const PropertyDeclaring* other) {
  if (object == other) return object != nullptr;
  if (!object || !other) return false;
  if (!other->classContains(*object)) return false;
  for (const std::string& name : object->declaredProperties())
    if (object->valueForProperty(name) != other->valueForProperty(name)) return false;
  return true;
}

std::uint64_t ObjectUtility::hashFromProperties(const PropertyDeclaring& object) {
  std::uint64_t h = 1;
  for (const std::string& name : object.declaredProperties()) h = h * 31u + hashOfValue(object.valueForProperty(name));
  return h;
}

std::uint64_t ObjectUtility::hashOfValue(const QVariant& value) {
  if (!value.isValid()) return 0;
  QByteArray bytes;
  {
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
  }
  return static_cast<std::uint64_t>(qHash(bytes));
}
