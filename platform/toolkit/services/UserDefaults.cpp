#include "platform/toolkit/services/UserDefaults.h"

#include <QCoreApplication>
#include <QSettings>

#include <mutex>

#include "platform/toolkit/services/NotificationCenter.h"

namespace tk {

namespace {

class MemoryStore final : public UserDefaults::Store {
public:
  QVariant value(const QString& key) const override { return m_values.value(key); }
  void setValue(const QString& key, const QVariant& value) override { m_values.insert(key, value); }
  void remove(const QString& key) override { m_values.remove(key); }
  QStringList keys() const override { return m_values.keys(); }
  bool synchronize() override { return true; }

private:
  QVariantMap m_values;
};

class SettingsStore final : public UserDefaults::Store {
public:
  explicit SettingsStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}
  QVariant value(const QString& key) const override { return m_settings->value(key); }
  void setValue(const QString& key, const QVariant& value) override { m_settings->setValue(key, value); }
  void remove(const QString& key) override { m_settings->remove(key); }
  QStringList keys() const override { return m_settings->allKeys(); }
  bool synchronize() override {
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
  }

private:
  std::unique_ptr<QSettings> m_settings;
};

QString toKey(const std::string& key) { return QString::fromStdString(key); }

}  // namespace

struct UserDefaults::State {
  mutable std::mutex mutex;
  std::unique_ptr<Store> store;
  QVariantMap registered;
};

std::unique_ptr<UserDefaults::Store> UserDefaults::makeMemoryStore() { return std::make_unique<MemoryStore>(); }

std::unique_ptr<UserDefaults::Store> UserDefaults::makeSettingsStore() {
  QString organization = QCoreApplication::organizationName();
  QString application = QCoreApplication::applicationName();
  if (organization.isEmpty()) organization = QStringLiteral("Dabwork");
  if (application.isEmpty()) application = QStringLiteral("Dabwork");
  return std::make_unique<SettingsStore>(
      std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application));
}

std::unique_ptr<UserDefaults::Store> UserDefaults::makeSettingsStore(const QString& filePath) {
  return std::make_unique<SettingsStore>(std::make_unique<QSettings>(filePath, QSettings::IniFormat));
}

UserDefaults& UserDefaults::standard() {
  static UserDefaults* const defaults = new UserDefaults(nullptr);
  return *defaults;
}

void UserDefaults::setStandardStore(std::unique_ptr<Store> store) { standard().replaceStore(std::move(store)); }

UserDefaults::UserDefaults(std::unique_ptr<Store> store) : m_state(std::make_unique<State>()) {
  m_state->store = std::move(store);
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::replaceStore(std::unique_ptr<Store> store) {
  std::lock_guard lock(m_state->mutex);
  m_state->store = std::move(store);
  m_state->registered.clear();
}

QVariant UserDefaults::object(const std::string& key) const {
  std::lock_guard lock(m_state->mutex);
  if (!m_state->store) m_state->store = makeSettingsStore();
  const QString k = toKey(key);
  QVariant value = m_state->store->value(k);
  if (!value.isValid()) value = m_state->registered.value(k);
  return value;
}

void UserDefaults::setObject(const std::string& key, const QVariant& value) {
  {
    std::lock_guard lock(m_state->mutex);
    if (!m_state->store) m_state->store = makeSettingsStore();
    if (value.isValid())
      m_state->store->setValue(toKey(key), value);
    else
      m_state->store->remove(toKey(key));
  }
  NotificationCenter::defaultCenter().post(kDidChangeNotification, this);
}

void UserDefaults::removeObject(const std::string& key) { setObject(key, QVariant()); }

bool UserDefaults::boolForKey(const std::string& key) const {
  const QVariant value = object(key);
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed().toLower();
    return text == QStringLiteral("yes") || text == QStringLiteral("true") || text == QStringLiteral("1");
  }
  return value.toBool();
}

long long UserDefaults::integerForKey(const std::string& key) const {
  const QVariant value = object(key);
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
    return static_cast<long long>(value.toDouble());
  bool ok = false;
  const long long result = value.toLongLong(&ok);
  if (ok) return result;
  // Texts holding a decimal number read as its whole part.
  const double number = value.toDouble(&ok);
  return ok ? static_cast<long long>(number) : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
  bool ok = false;
  const double result = object(key).toDouble(&ok);
  return ok ? result : 0.0;
}

std::string UserDefaults::stringForKey(const std::string& key) const {
  const QVariant value = object(key);
  if (!value.isValid() || !value.canConvert<QString>()) return {};
  return value.toString().toStdString();
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
  setObject(key, QVariant(QString::fromStdString(value)));
}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
  std::lock_guard lock(m_state->mutex);
  for (auto it = defaults.begin(); it != defaults.end(); ++it) m_state->registered.insert(it.key(), it.value());
}

QVariantMap UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(m_state->mutex);
  if (!m_state->store) m_state->store = makeSettingsStore();
  QVariantMap result = m_state->registered;
  for (const QString& key : m_state->store->keys()) result.insert(key, m_state->store->value(key));
  return result;
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(m_state->mutex);
  if (!m_state->store) return true;
  return m_state->store->synchronize();
}

}  // namespace tk
