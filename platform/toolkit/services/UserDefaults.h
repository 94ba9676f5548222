#pragma once

// User defaults: small values kept between runs under string keys. The application keeps them with
// QSettings; tests give the standard defaults a store in memory. Reads fall back to the registered
// defaults. A change posts kDidChangeNotification (sender: the defaults object) on the changing thread.
// Any thread.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <string>

namespace tk {

class UserDefaults {
public:
  // Where the values live.
  class Store {
  public:
    virtual ~Store() = default;
    virtual QVariant value(const QString& key) const = 0;  // invalid when absent
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;
    virtual bool synchronize() = 0;
  };
  static std::unique_ptr<Store> makeMemoryStore();
  // QSettings in the user's configuration folder, under the application's organisation and name
  // ("Dabwork" where the application set none).
  static std::unique_ptr<Store> makeSettingsStore();
  // QSettings in an INI file of its own.
  static std::unique_ptr<Store> makeSettingsStore(const QString& filePath);

  static constexpr const char* kDidChangeNotification = "UserDefaultsDidChangeNotification";

  // The process-wide defaults (a settings store unless replaced).
  static UserDefaults& standard();
  // Replaces the standard defaults' store, dropping registered defaults (tests: a memory store).
  static void setStandardStore(std::unique_ptr<Store> store);

  explicit UserDefaults(std::unique_ptr<Store> store);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // The stored value, else the registered default, else an invalid QVariant.
  QVariant object(const std::string& key) const;
  // An invalid value removes the key.
  void setObject(const std::string& key, const QVariant& value);
  void removeObject(const std::string& key);

  // Absent keys and values of another kind read as false, 0, 0.0 and "". Numbers convert between one
  // another; the texts "YES"/"true"/"1" read as true.
  bool boolForKey(const std::string& key) const;
  long long integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  std::string stringForKey(const std::string& key) const;
  void setBool(const std::string& key, bool value) { setObject(key, QVariant(value)); }
  void setInteger(const std::string& key, long long value) { setObject(key, QVariant(value)); }
  void setDouble(const std::string& key, double value) { setObject(key, QVariant(value)); }
  void setString(const std::string& key, const std::string& value);

  // Values read when a key has none stored; not written to the store.
  void registerDefaults(const QVariantMap& defaults);
  // The stored values over the registered ones.
  QVariantMap dictionaryRepresentation() const;
  bool synchronize();

private:
  void replaceStore(std::unique_ptr<Store> store);

  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace tk
