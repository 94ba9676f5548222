#pragma once

// Whether the network can be reached at all (the print store's share path asks before uploading). Main
// thread.
//
// The answer comes from Qt's network information (QNetworkInformation, reachability): online or within a
// site is reachable; disconnected or only the local link is not. Where no backend can be loaded (a
// container without a network manager) or the state is unknown, the network is taken to be reachable
// (logged once), so that the upload itself reports a real failure. Tests put in the state they need.

#include <optional>

class NetworkUtility {
public:
  NetworkUtility() = delete;

  // The states of Qt's reachability, in its numbering.
  enum class Reachability { Unknown = 0, Disconnected = 1, Local = 2, Site = 3, Online = 4 };

  static bool hasNetworkConnectivity();
  static bool isReachable(Reachability reachability);

  // A state to answer from instead of the system's (empty: the system's again).
  static void setReachabilityForTesting(std::optional<Reachability> reachability);
};
