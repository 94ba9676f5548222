#include "app/sharing/PrintStoreSettings.h"

#include <QHostAddress>

namespace {

std::shared_ptr<const PrintStoreSettings>& installedPrintStoreSettings() {
  static std::shared_ptr<const PrintStoreSettings> reader;
  return reader;
}

// Plain http to loopback, for the tests' own store (allowLoopbackHttpForTesting).
bool loopbackHttpAllowed = false;

bool isLoopbackHost(const QString& host) {
  if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

PrintStoreSettings::~PrintStoreSettings() = default;

QUrl PrintStoreSettings::storeOrigin(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return QUrl();
  const QString scheme = url.scheme().toLower();
  if (scheme != "https" && !(loopbackHttpAllowed && scheme == "http" && isLoopbackHost(url.host()))) return QUrl();
  if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return QUrl();
  if (!url.path().isEmpty() && url.path() != "/") return QUrl();
  QUrl origin;
  origin.setScheme(scheme);
  origin.setHost(url.host());
  origin.setPort(url.port());
  return origin;
}

void PrintStoreSettings::allowLoopbackHttpForTesting(bool allowed) { loopbackHttpAllowed = allowed; }

bool PrintStoreSettings::storeConfigured() {
  const std::shared_ptr<const PrintStoreSettings> reader = installed();
  return reader && storeOrigin(reader->printStoreAddress()).isValid();
}

void PrintStoreSettings::install(std::shared_ptr<const PrintStoreSettings> reader) {
  installedPrintStoreSettings() = std::move(reader);
}

std::shared_ptr<const PrintStoreSettings> PrintStoreSettings::installed() { return installedPrintStoreSettings(); }
