#pragma once

// The shell's answers to what the lower subsystems ask of it through interfaces of their own: the
// desktop window facts from the desktop bridge (DeskBridgeWindowFacts) and the settings they read from
// the settings store (PigmoraAppSettingsReader). installShared() hands one instance of each in; the
// application delegate calls it at launch, and tests of the shell that need the live answers call it
// too. Both read their source at every question. Main thread.

#include "app/sharing/PrintStoreSettings.h"
#include "app/sharing/SocialAccount.h"
#include <string>

#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/DesktopWindowFacts.h"

class DeskBridgeWindowFacts final : public DesktopWindowFacts {
public:
  double mainWindowScaleFactor() const override;
  tk::Size mainWindowScreenSize() const override;
};

class PigmoraAppSettingsReader final : public AppSettingsReader {
public:
  bool useNativeVideoFramerate() const override;
  std::string videoExportFormat() const override;
  int saveType() const override;
  bool saveOriginal() const override;
  bool disableMotion() const override;
};

// The print store's address and key: the group "PrintStore" of the settings file, keys "address" (the
// store's origin, e.g. https://store.example) and "key" (what the store issued to the application). Both
// are empty until the user or an administrator writes them; read afresh at every request.
class PigmoraPrintStoreSettings final : public PrintStoreSettings {
public:
  static constexpr const char* kGroup = "PrintStore";
  static constexpr const char* kAddressKey = "address";
  static constexpr const char* kKeyKey = "key";
  QString printStoreAddress() const override;
  QString printStoreKey() const override;
};

// The outside services' accounts: the group "Accounts/<service>" of the settings file ("Accounts/Twitter",
// "Accounts/Facebook", "Accounts/Instagram"), keys "username", "uploadAddress", "apiAddress",
// "webAddress" and "key". A service is offered only while its group names a usable account (https
// addresses, or http to this machine, and a key); there is none by default.
class PigmoraShareServiceAccounts final : public ShareServiceAccounts {
public:
  static constexpr const char* kGroup = "Accounts";
  std::optional<SocialAccount> accountForService(const std::string& service) const override;
  // The settings file's folder (made when it is not there yet).
  std::string settingsFolder() const override;
};

class ShellServices {
public:
  ShellServices() = delete;

  // Installs a DeskBridgeWindowFacts, a PigmoraAppSettingsReader, a PigmoraPrintStoreSettings and
  // PigmoraShareServiceAccounts (again, when they are there already).
  static void installShared();
};
