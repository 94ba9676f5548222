#pragma once

// The user's accounts with the social services ("Facebook", "Twitter", "Instagram"): where each service is
// reached and the key that lets the application post for the user. They come from the user's settings:
// the shell installs a source that reads them there (ShareServiceAccounts::install); until it does, and
// for a service the settings name no account for, there is no account, and the share paths neither offer
// the service nor reach its network.
//
// The access key is a secret: it travels only in the Authorization header of requests to the account's
// own addresses, is never written into a log line, an address or a file, and the account never prints
// it (description() leaves it out).
//
// An account is usable when it names a key, gives at least one address, and every address it gives may
// carry the key (KeyTransport: https; plain http nowhere, this machine's loopback included, unless a test
// lets it through to its own server), so that the key never travels in the clear. Main thread.

#include <QUrl>

#include <memory>
#include <optional>
#include <string>

struct SocialAccount {
  // The service's name, as the share errors name it ("Twitter").
  std::string service;
  // What the user calls the account (shown in choosers); never the key.
  std::string username;
  // The service's upload host and API host (scheme, host and port; a path is kept as a prefix).
  QUrl uploadAddress;
  QUrl apiAddress;
  // The service's page that a hand-over opens in the browser (empty: none).
  QUrl webAddress;
  // Sent as "Authorization: Bearer <key>".
  std::string accessKey;

  bool isUsable() const;
  // The service and the user name, for log lines and choosers.
  std::string description() const;
  // Whether the address may carry the key: https (KeyTransport: plain http only to this machine, and only
  // while a test allows it).
  static bool isSafeAddress(const QUrl& address);
};

class ShareServiceAccounts {
public:
  virtual ~ShareServiceAccounts();

  // The usable account the settings name for the service, or none.
  virtual std::optional<SocialAccount> accountForService(const std::string& service) const = 0;
  // The folder of the file where the user sets the accounts up (empty: none).
  virtual std::string settingsFolder() const;

  // Makes source the one the share paths read (replacing the last); nullptr: no accounts at all.
  static void install(std::shared_ptr<const ShareServiceAccounts> source);
  static std::shared_ptr<const ShareServiceAccounts> installed();
  // The installed source's usable account for the service; none without a source or a usable account.
  static std::optional<SocialAccount> account(const std::string& service);
};
