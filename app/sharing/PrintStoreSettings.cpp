#include "app/sharing/PrintStoreSettings.h"

#include "app/sharing/KeyTransport.h"

namespace {

std::shared_ptr<const PrintStoreSettings>& installedPrintStoreSettings() {
  static std::shared_ptr<const PrintStoreSettings> reader;
  return reader;
}

}  // namespace

PrintStoreSettings::~PrintStoreSettings() = default;

QUrl PrintStoreSettings::storeOrigin(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return QUrl();
  const QString scheme = url.scheme().toLower();
  if (!KeyTransport::mayCarryKey(url)) return QUrl();
  if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return QUrl();
  if (!url.path().isEmpty() && url.path() != "/") return QUrl();
  QUrl origin;
  origin.setScheme(scheme);
  origin.setHost(url.host());
  origin.setPort(url.port());
  return origin;
}

void PrintStoreSettings::allowLoopbackHttpForTesting(bool allowed) { KeyTransport::allowLoopbackHttpForTesting(allowed); }

bool PrintStoreSettings::storeConfigured() {
  const std::shared_ptr<const PrintStoreSettings> reader = installed();
  return reader && storeOrigin(reader->printStoreAddress()).isValid();
}

void PrintStoreSettings::install(std::shared_ptr<const PrintStoreSettings> reader) {
  installedPrintStoreSettings() = std::move(reader);
}

std::shared_ptr<const PrintStoreSettings> PrintStoreSettings::installed() { return installedPrintStoreSettings(); }
