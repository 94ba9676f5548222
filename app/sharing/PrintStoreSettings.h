#pragma once

// Where the print store is and the key it issued to the application: the user's settings, never the
// program's text. The shell answers from its settings store and installs its reader at start-up
// (install); the print-store flow reads it at the start of every request (current()). Main thread.
//
// Until a reader is installed, and whenever the address is empty, no store is set up: the flow then
// reports that shipping is not available and sends nothing. The address is the store's web origin
// (scheme, host and port, no path and no trailing slash), and it is https: plain http is refused, this
// machine's loopback included, so the key never travels unencrypted. Only the tests, whose own store
// listens on the loopback without TLS, let http to it through (allowLoopbackHttpForTesting). The key
// travels only in a request header.

#include <QString>
#include <QUrl>

#include <memory>

class PrintStoreSettings {
public:
  virtual ~PrintStoreSettings();

  // The store's base address, e.g. "https://store.example"; empty when no store is set up.
  virtual QString printStoreAddress() const = 0;
  // The key the store issued to the application; may be empty.
  virtual QString printStoreKey() const = 0;

  // The address as a usable origin: empty (invalid) when it is missing, not absolute, not https (or, in
  // the tests that allow it, http to loopback), carries a user name, a path other than "/", a query or a
  // fragment.
  static QUrl storeOrigin(const QString& address);
  // Tests only: while allowed, storeOrigin also takes plain http to this machine's loopback (127.0.0.0/8,
  // ::1, localhost), where the tests' own store listens. Off unless a test turns it on; no setting does.
  static void allowLoopbackHttpForTesting(bool allowed);
  // Whether the installed reader names a usable store.
  static bool storeConfigured();

  // Makes reader the one the flow reads (replacing the last); nullptr: no store.
  static void install(std::shared_ptr<const PrintStoreSettings> reader);
  static std::shared_ptr<const PrintStoreSettings> installed();
};

// A reader with fixed values: tests, and a shell that copies its settings in.
class FixedPrintStoreSettings : public PrintStoreSettings {
public:
  FixedPrintStoreSettings(QString address, QString key) : m_address(std::move(address)), m_key(std::move(key)) {}
  QString printStoreAddress() const override { return m_address; }
  QString printStoreKey() const override { return m_key; }

private:
  QString m_address;
  QString m_key;
};
