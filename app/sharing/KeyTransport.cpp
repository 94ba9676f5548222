#include "app/sharing/KeyTransport.h"

#include <QHostAddress>

#include <atomic>

namespace KeyTransport {

namespace {

std::atomic<bool> g_loopbackHttpAllowed{false};

}  // namespace

bool isLoopbackHost(const QString& host) {
  if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

bool mayCarryKey(const QUrl& address) {
  if (!address.isValid() || address.host().isEmpty()) return false;
  const QString scheme = address.scheme().toLower();
  if (scheme == "https") return true;
  return scheme == "http" && g_loopbackHttpAllowed.load() && isLoopbackHost(address.host());
}

void allowLoopbackHttpForTesting(bool allowed) { g_loopbackHttpAllowed.store(allowed); }

bool loopbackHttpAllowedForTesting() { return g_loopbackHttpAllowed.load(); }

}  // namespace KeyTransport
