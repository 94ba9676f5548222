#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSettings>

#include <memory>

#include "app/shell/DeskBridge.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/ShellServices.h"
#include "app/shell/tests/ShellTest.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/DesktopWindowFacts.h"
#include "foundation/CLog.h"

namespace {

using QV::Foundation::CLogCapture;

class ShellServicesTest : public dabwork::testing::ShellTest {
protected:
  void TearDown() override {
    DeskBridge::setMainWindowScaleFactorForTesting(std::nullopt);
    ShellTest::TearDown();
  }
};

TEST_F(ShellServicesTest, TheWindowFactsAreTheDesktopBridgesAtEveryQuestion) {
  ShellServices::installShared();
  ASSERT_TRUE(std::dynamic_pointer_cast<const DeskBridgeWindowFacts>(DesktopWindowFacts::installed()));
  CLogCapture log;
  EXPECT_EQ(DesktopWindowFacts::scaleFactor(), DeskBridge::mainWindowScaleFactor());
  DeskBridge::setMainWindowScaleFactorForTesting(2.0);
  EXPECT_EQ(DesktopWindowFacts::scaleFactor(), 2.0);
  EXPECT_EQ(AppConstants::catalystContentViewScale(), 2.0);
  const QSizeF screen = DeskBridge::mainWindowScreenSize();
  EXPECT_EQ(DesktopWindowFacts::screenSize(), tk::Size(screen.width(), screen.height()));
  EXPECT_EQ(log.Count("DesktopWindowFacts: none installed"), 0);
}

TEST_F(ShellServicesTest, TheSettingsReaderReadsTheStoreAtEveryQuestion) {
  ShellServices::installShared();
  ASSERT_TRUE(std::dynamic_pointer_cast<const PigmoraAppSettingsReader>(AppSettingsReader::installed()));
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setUseNativeVideoFramerate(false);
  settings.setVideoExportFormat(QStringLiteral("h264"));
  EXPECT_FALSE(AppSettingsReader::current().useNativeVideoFramerate());
  EXPECT_FALSE(AppConstants::useNativeFramerateForVideo());
  EXPECT_EQ(AppSettingsReader::current().videoExportFormat(), "h264");
  settings.setSaveType(1);
  EXPECT_EQ(AppSettingsReader::current().saveType(), 1);
  settings.setSaveOriginal(false);
  EXPECT_FALSE(AppSettingsReader::current().saveOriginal());

  settings.setUseNativeVideoFramerate(true);
  settings.setVideoExportFormat(QStringLiteral("hevc"));
  EXPECT_TRUE(AppSettingsReader::current().useNativeVideoFramerate());
  EXPECT_TRUE(AppConstants::useNativeFramerateForVideo());
  EXPECT_EQ(AppSettingsReader::current().videoExportFormat(), "hevc");
  settings.setSaveType(2);
  EXPECT_EQ(AppSettingsReader::current().saveType(), 2);
  settings.setSaveOriginal(true);
  EXPECT_TRUE(AppSettingsReader::current().saveOriginal());
  settings.setDisableMotion(true);
  EXPECT_TRUE(AppSettingsReader::current().disableMotion());
}

TEST_F(ShellServicesTest, TheStoresDefaultsAreTheReadersDefaults) {
  AppSettingsReader::install(nullptr);
  const AppSettingsReader& defaults = AppSettingsReader::current();
  const bool nativeByDefault = defaults.useNativeVideoFramerate();
  const std::string formatByDefault = defaults.videoExportFormat();
  const int saveTypeByDefault = defaults.saveType();
  const bool saveOriginalByDefault = defaults.saveOriginal();
  const bool disableMotionByDefault = defaults.disableMotion();
  ShellServices::installShared();
  EXPECT_EQ(AppSettingsReader::current().useNativeVideoFramerate(), nativeByDefault);
  EXPECT_EQ(AppSettingsReader::current().videoExportFormat(), formatByDefault);
  EXPECT_EQ(AppSettingsReader::current().saveType(), saveTypeByDefault);
  EXPECT_EQ(AppSettingsReader::current().saveOriginal(), saveOriginalByDefault);
  EXPECT_EQ(AppSettingsReader::current().disableMotion(), disableMotionByDefault);
}

TEST_F(ShellServicesTest, ThePrintStoreIsWhatTheSettingsFileNamesAndNoneByDefault) {
  ShellServices::installShared();
  EXPECT_FALSE(PrintStoreSettings::storeConfigured()) << "no store unless the settings name one";
  {
    QSettings file(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
    file.setValue("PrintStore/address", "https://store.example");
    file.setValue("PrintStore/key", " issued-key ");
    file.sync();
  }
  EXPECT_EQ(PrintStoreSettings::installed()->printStoreAddress(), "https://store.example");
  EXPECT_EQ(PrintStoreSettings::installed()->printStoreKey(), "issued-key");
  EXPECT_TRUE(PrintStoreSettings::storeConfigured());
  // The application's own settings still read and save around the group.
  PigmoraAppSettings::sharedInstance().setSaveType(1);
  EXPECT_TRUE(PigmoraAppSettings::sharedInstance().saveSettings());
  EXPECT_EQ(PrintStoreSettings::installed()->printStoreAddress(), "https://store.example");
  // Plain http names no store, to this machine as to any other: the settings have no way to allow it.
  for (const char* address : {"http://127.0.0.1:8080", "http://localhost:8080", "http://store.example"}) {
    {
      QSettings file(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
      file.setValue("PrintStore/address", address);
      file.sync();
    }
    EXPECT_EQ(PrintStoreSettings::installed()->printStoreAddress(), address);
    EXPECT_FALSE(PrintStoreSettings::storeConfigured()) << address;
  }
  PrintStoreSettings::install(nullptr);
}

TEST_F(ShellServicesTest, AServiceIsOfferedOnlyWhileTheSettingsNameAUsableAccount) {
  ShellServices::installShared();
  EXPECT_FALSE(ShareServiceAccounts::account("Twitter").has_value()) << "no account by default";
  const auto write = [](const QString& upload) {
    QSettings file(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
    file.beginGroup("Accounts/Twitter");
    file.setValue("username", "painter");
    file.setValue("uploadAddress", upload);
    file.setValue("apiAddress", "https://api.posts.example");
    file.setValue("key", "account-key");
    file.endGroup();
    file.sync();
  };
  write("https://upload.posts.example");
  const std::optional<SocialAccount> account = ShareServiceAccounts::account("Twitter");
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->username, "painter");
  EXPECT_EQ(account->accessKey, "account-key");
  EXPECT_FALSE(ShareServiceAccounts::account("Facebook").has_value());
  // A key that would travel in the clear to another machine is refused.
  write("http://upload.posts.example");
  EXPECT_FALSE(ShareServiceAccounts::account("Twitter").has_value());
  ShareServiceAccounts::install(nullptr);
}

TEST_F(ShellServicesTest, TheAccountsAreSetUpInTheSettingsFilesFolder) {
  ShellServices::installShared();
  const std::string folder = ShareServiceAccounts::installed()->settingsFolder();
  EXPECT_EQ(QString::fromStdString(folder), QFileInfo(PigmoraAppSettings::sharedInstance().filePath()).absolutePath());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
  ShareServiceAccounts::install(nullptr);
}

TEST_F(ShellServicesTest, LaunchingInstallsTheShellsAnswers) {
  DesktopWindowFacts::install(nullptr);
  AppSettingsReader::install(nullptr);
  PigmoraAppDelegate delegate;
  delegate.didFinishLaunching();
  EXPECT_TRUE(std::dynamic_pointer_cast<const DeskBridgeWindowFacts>(DesktopWindowFacts::installed()));
  EXPECT_TRUE(std::dynamic_pointer_cast<const PigmoraAppSettingsReader>(AppSettingsReader::installed()));
}

}  // namespace
