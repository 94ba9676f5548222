#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/services/UserDefaults.h"

namespace tk {
namespace {

TEST(UserDefaults, ValuesReadBackInTheToolkitsConversions) {
  UserDefaults defaults(UserDefaults::makeMemoryStore());
  defaults.setBool("useNativeVideoFramerate", true);
  defaults.setInteger("saveType", 2);
  defaults.setDouble("scale", 1.5);
  defaults.setString("name", "Dabwork");
  defaults.setObject("flag", QStringLiteral("YES"));
  defaults.setObject("decimalText", QStringLiteral("12.75"));
  EXPECT_TRUE(defaults.boolForKey("useNativeVideoFramerate"));
  EXPECT_EQ(defaults.integerForKey("saveType"), 2);
  EXPECT_EQ(defaults.integerForKey("scale"), 1);
  EXPECT_EQ(defaults.doubleForKey("saveType"), 2.0);
  EXPECT_EQ(defaults.stringForKey("name"), "Dabwork");
  EXPECT_TRUE(defaults.boolForKey("flag"));
  EXPECT_EQ(defaults.integerForKey("decimalText"), 12);
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("decimalText"), 12.75);
  // Absent keys.
  EXPECT_FALSE(defaults.boolForKey("missing"));
  EXPECT_EQ(defaults.integerForKey("missing"), 0);
  EXPECT_EQ(defaults.stringForKey("missing"), "");
  EXPECT_FALSE(defaults.object("missing").isValid());
}

TEST(UserDefaults, RegisteredDefaultsStandInUntilAValueIsStored) {
  UserDefaults defaults(UserDefaults::makeMemoryStore());
  defaults.registerDefaults({{QStringLiteral("videoExportFormat"), 1}});
  EXPECT_EQ(defaults.integerForKey("videoExportFormat"), 1);
  defaults.setInteger("videoExportFormat", 3);
  EXPECT_EQ(defaults.integerForKey("videoExportFormat"), 3);
  defaults.removeObject("videoExportFormat");
  EXPECT_EQ(defaults.integerForKey("videoExportFormat"), 1);
  EXPECT_EQ(defaults.dictionaryRepresentation().value(QStringLiteral("videoExportFormat")).toInt(), 1);
}

TEST(UserDefaults, ChangesAreAnnounced) {
  UserDefaults defaults(UserDefaults::makeMemoryStore());
  int changes = 0;
  const auto token = NotificationCenter::defaultCenter().addObserver(
      UserDefaults::kDidChangeNotification, &defaults, [&](const Notification&) { ++changes; });
  defaults.setBool("saveOriginal", true);
  defaults.removeObject("saveOriginal");
  NotificationCenter::defaultCenter().removeObserver(token);
  EXPECT_EQ(changes, 2);
}

TEST(UserDefaults, SettingsFilesKeepValuesBetweenRuns) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("defaults.ini"));
  {
    UserDefaults defaults(UserDefaults::makeSettingsStore(path));
    defaults.setDouble("detailLevel", 0.25);
    defaults.setString("lastPreset", "Watercolour");
    EXPECT_TRUE(defaults.synchronize());
  }
  UserDefaults again(UserDefaults::makeSettingsStore(path));
  EXPECT_DOUBLE_EQ(again.doubleForKey("detailLevel"), 0.25);
  EXPECT_EQ(again.stringForKey("lastPreset"), "Watercolour");
}

TEST(UserDefaults, TheStandardDefaultsOfTestsLiveInMemory) {
  UserDefaults::standard().setBool("saveOriginal", true);
  EXPECT_TRUE(UserDefaults::standard().boolForKey("saveOriginal"));
  UserDefaults::setStandardStore(UserDefaults::makeMemoryStore());
  EXPECT_FALSE(UserDefaults::standard().boolForKey("saveOriginal"));
}

}  // namespace
}  // namespace tk
