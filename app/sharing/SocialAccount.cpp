#include "app/sharing/SocialAccount.h"

#include "app/sharing/KeyTransport.h"

bool SocialAccount::isSafeAddress(const QUrl& address) { return KeyTransport::mayCarryKey(address); }

bool SocialAccount::isUsable() const {
  if (accessKey.empty()) return false;
  for (const QUrl* address : {&uploadAddress, &apiAddress, &webAddress})
    if (!address->isEmpty() && !isSafeAddress(*address)) return false;
  return !(uploadAddress.isEmpty() && apiAddress.isEmpty() && webAddress.isEmpty());
}

std::string SocialAccount::description() const {
  return username.empty() ? service : service + " (" + username + ")";
}

ShareServiceAccounts::~ShareServiceAccounts() = default;

std::string ShareServiceAccounts::settingsFolder() const { return {}; }

namespace {

std::shared_ptr<const ShareServiceAccounts>& installedShareServiceAccounts() {
  static std::shared_ptr<const ShareServiceAccounts> source;
  return source;
}

}  // namespace

void ShareServiceAccounts::install(std::shared_ptr<const ShareServiceAccounts> source) {
  installedShareServiceAccounts() = std::move(source);
}

std::shared_ptr<const ShareServiceAccounts> ShareServiceAccounts::installed() {
  return installedShareServiceAccounts();
}

std::optional<SocialAccount> ShareServiceAccounts::account(const std::string& service) {
  const std::shared_ptr<const ShareServiceAccounts> source = installedShareServiceAccounts();
  if (!source) return std::nullopt;
  std::optional<SocialAccount> found = source->accountForService(service);
  if (!found || !found->isUsable()) return std::nullopt;
  return found;
}
