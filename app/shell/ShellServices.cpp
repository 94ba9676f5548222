#include "app/shell/ShellServices.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

#include "app/shell/DeskBridge.h"
#include "app/shell/PigmoraAppSettings.h"

double DeskBridgeWindowFacts::mainWindowScaleFactor() const { return DeskBridge::mainWindowScaleFactor(); }

tk::Size DeskBridgeWindowFacts::mainWindowScreenSize() const {
  const QSizeF size = DeskBridge::mainWindowScreenSize();
  return tk::Size(size.width(), size.height());
}

bool PigmoraAppSettingsReader::useNativeVideoFramerate() const {
  return PigmoraAppSettings::sharedInstance().useNativeVideoFramerate();
}

std::string PigmoraAppSettingsReader::videoExportFormat() const {
  return PigmoraAppSettings::sharedInstance().videoExportFormat().toStdString();
}

int PigmoraAppSettingsReader::saveType() const { return PigmoraAppSettings::sharedInstance().saveType(); }

bool PigmoraAppSettingsReader::saveOriginal() const { return PigmoraAppSettings::sharedInstance().saveOriginal(); }

bool PigmoraAppSettingsReader::disableMotion() const { return PigmoraAppSettings::sharedInstance().disableMotion(); }

namespace {

QString printStoreValue(const char* key) {
  QSettings file(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
  file.beginGroup(QString::fromLatin1(PigmoraPrintStoreSettings::kGroup));
  return file.value(QString::fromLatin1(key)).toString().trimmed();
}

}  // namespace

QString PigmoraPrintStoreSettings::printStoreAddress() const { return printStoreValue(kAddressKey); }

QString PigmoraPrintStoreSettings::printStoreKey() const { return printStoreValue(kKeyKey); }

std::optional<SocialAccount> PigmoraShareServiceAccounts::accountForService(const std::string& service) const {
  QSettings file(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
  file.beginGroup(QString::fromLatin1(kGroup) + QLatin1Char('/') + QString::fromStdString(service));
  const auto text = [&file](const char* key) { return file.value(QString::fromLatin1(key)).toString().trimmed(); };
  SocialAccount account;
  account.service = service;
  account.username = text("username").toStdString();
  account.uploadAddress = QUrl(text("uploadAddress"));
  account.apiAddress = QUrl(text("apiAddress"));
  account.webAddress = QUrl(text("webAddress"));
  account.accessKey = text("key").toStdString();
  if (!account.isUsable()) return std::nullopt;
  return account;
}

std::string PigmoraShareServiceAccounts::settingsFolder() const {
  const QString folder = QFileInfo(PigmoraAppSettings::sharedInstance().filePath()).absolutePath();
  if (!QDir().mkpath(folder)) return {};
  return folder.toStdString();
}

void ShellServices::installShared() {
  DesktopWindowFacts::install(std::make_shared<DeskBridgeWindowFacts>());
  AppSettingsReader::install(std::make_shared<PigmoraAppSettingsReader>());
  PrintStoreSettings::install(std::make_shared<PigmoraPrintStoreSettings>());
  ShareServiceAccounts::install(std::make_shared<PigmoraShareServiceAccounts>());
}
