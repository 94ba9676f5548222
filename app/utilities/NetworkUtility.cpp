#include "app/utilities/NetworkUtility.h"

#include <QNetworkInformation>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

std::optional<NetworkUtility::Reachability>& injectedReachability() {
  static std::optional<NetworkUtility::Reachability> reachability;
  return reachability;
}

std::optional<NetworkUtility::Reachability> systemReachability() {
  static bool tried = false;
  static bool loaded = false;
  if (!tried) {
    tried = true;
    loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (!loaded) CLog::Line("NetworkUtility: no network information on this system; the network is taken as reachable");
  }
  if (!loaded || !QNetworkInformation::instance()) return std::nullopt;
  return NetworkUtility::Reachability(int(QNetworkInformation::instance()->reachability()));
}

}  // namespace

bool NetworkUtility::isReachable(Reachability reachability) {
  switch (reachability) {
    case Reachability::Disconnected:
    case Reachability::Local:
      return false;
    case Reachability::Unknown:
    case Reachability::Site:
    case Reachability::Online:
      return true;
  }
  return true;
}

bool NetworkUtility::hasNetworkConnectivity() {
  if (injectedReachability()) return isReachable(*injectedReachability());
  const std::optional<Reachability> reachability = systemReachability();
  return reachability ? isReachable(*reachability) : true;
}

void NetworkUtility::setReachabilityForTesting(std::optional<Reachability> reachability) {
  injectedReachability() = reachability;
}
