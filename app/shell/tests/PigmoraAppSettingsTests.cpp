#include <gtest/gtest.h>

#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <any>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "app/shell/PigmoraAppSettings.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

// Readable failures: the value and its type.
void PrintTo(const QVariant& value, std::ostream* out) {
  QString text;
  QDebug(&text) << value;
  *out << text.toStdString();
}

namespace {

using QV::Foundation::CLogCapture;

class PigmoraAppSettingsTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    ASSERT_TRUE(m_directory.isValid());
    m_path = m_directory.filePath(QStringLiteral("settings.ini"));
  }

  void writeFile(const QByteArray& text) {
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

  // The keys announced by saves while it lives.
  struct Announcements {
    Announcements() {
      token = tk::NotificationCenter::defaultCenter().addObserver(
          PigmoraAppSettings::kChangedNotification, nullptr, [this](const tk::Notification& notification) {
            keys.push_back(std::any_cast<std::string>(notification.userInfo.at(PigmoraAppSettings::kChangedKeyInfo)));
          });
    }
    ~Announcements() { tk::NotificationCenter::defaultCenter().removeObserver(token); }
    std::vector<std::string> keys;
    tk::NotificationCenter::Token token = 0;
  };

  QTemporaryDir m_directory;
  QString m_path;
};

void expectAllDefaults(const PigmoraAppSettings& settings) {
  const QStringList& keys = PigmoraAppSettings::settingsKeys();
  for (qsizetype index = 0; index < keys.size(); ++index) {
    EXPECT_EQ(settings.valueForKey(keys[index]), PigmoraAppSettings::settingsDefaultValues()[index]) << keys[index].toStdString();
  }
}

TEST_F(PigmoraAppSettingsTest, FreshSettingsHoldEveryDefault) {
  ASSERT_EQ(PigmoraAppSettings::settingsKeys().size(), PigmoraAppSettings::kKeyCount);
  ASSERT_EQ(PigmoraAppSettings::settingsDefaultValues().size(), PigmoraAppSettings::kKeyCount);
  QStringList keys = PigmoraAppSettings::settingsKeys();
  EXPECT_EQ(keys.removeDuplicates(), 0);

  PigmoraAppSettings settings(m_path);
  settings.loadSettings();  // no file yet
  expectAllDefaults(settings);

  EXPECT_TRUE(settings.saveHighResolution());
  EXPECT_FALSE(settings.saveOriginal());
  EXPECT_FALSE(settings.useNativeVideoFramerate());
  EXPECT_TRUE(settings.signaturePoints().isEmpty());
  EXPECT_EQ(settings.signatureRotation(), 0.0);
  EXPECT_EQ(settings.signatureScale(), 0.25);
  EXPECT_EQ(settings.signatureOffsetX(), 20.0);
  EXPECT_EQ(settings.signatureOffsetY(), 20.0);
  EXPECT_EQ(settings.signatureOrigin(), 0);
  EXPECT_TRUE(settings.signaturePointsCollection().isEmpty());
  EXPECT_EQ(settings.signaturePointsCollectionSelectionIndex(), 0u);
  EXPECT_TRUE(settings.signatureShouldShow());
  EXPECT_EQ(settings.saveType(), 0);
  EXPECT_TRUE(settings.helpShownNew3Point9());
  EXPECT_FALSE(settings.helpShownNew3Point9Point3());
  EXPECT_EQ(settings.whatsNewVersion(), "1.0");
  EXPECT_EQ(settings.videoExportFormat(), "h264");
  EXPECT_EQ(settings.iconAppearance(), "dark");
  EXPECT_TRUE(settings.newsItemsShown().isEmpty());
  EXPECT_TRUE(settings.showWelcomeScreen());
  EXPECT_TRUE(settings.firstLaunch());
  EXPECT_TRUE(settings.favoriteCanvasTypes().isEmpty());
}

// A value other than the default for every key, with the shapes the INI file handles specially: lists
// of one item, texts with commas and quotes, binary data, extreme numbers.
QVariantList changedValues() {
  const QByteArray binary("\x00\x01\xff,\"\n@ByteArray(", 16);
  return {
      false,                                                   // saveHighResolution
      true,                                                    // saveOriginal
      true,                                                    // useGeotagging
      true,                                                    // disableMotion
      true,                                                    // resetOnNewImage
      true,                                                    // useNativeVideoFramerate
      binary,                                                  // signaturePoints
      -0.1,                                                    // signatureRotation
      1.0 / 3.0,                                               // signatureScale
      1e-300,                                                  // signatureOffsetX
      -12345.678901234567,                                     // signatureOffsetY
      std::numeric_limits<std::int32_t>::min(),                // signatureOrigin
      true,                                                    // signatureIsNormalized
      QVariant::fromValue(QByteArrayList{binary}),             // signaturePointsCollection (one item)
      QVariant::fromValue<qulonglong>(std::numeric_limits<std::uint64_t>::max()),  // ...SelectionIndex
      false,                                                   // signatureShouldShow
      2,                                                       // saveType
      true, true, true, true,                                  // helpShownEdit, Ship, Intro, Sign
      false, false, false, false, false, false, false, false,  // helpShownNew ... New3Point9
      true, true, true, true, true,                            // New3Point9Point3, EditAdjust, Pan, Undo, Video
      QStringLiteral("4.2, beta \"x\""),                       // whatsNewVersion
      QStringLiteral("hevc"),                                  // videoExportFormat
      QStringLiteral("light"),                                 // iconAppearance
      QStringList{QStringLiteral("Oil")},                      // versionSpecificBrushTypes (one item)
      QStringList{QStringLiteral("a, b"), QStringLiteral("@c")},  // versionSpecificColorTypes
      QStringList{QString(), QStringLiteral("Linen")},         // versionSpecificCanvasTypes
      QStringList{QStringLiteral("news-1"), QStringLiteral("news-2"), QStringLiteral("news-3")},
      false,                                                   // showWelcomeScreen
      false,                                                   // firstLaunch
      QStringList{QStringLiteral("Pastel")},                   // favoriteBrushTypes
      QStringList{QStringLiteral("Sepia"), QStringLiteral("Noir")},  // favoriteColorTypes
      QStringList{QStringLiteral("Canvas 1")},                 // favoriteCanvasTypes
  };
}

TEST_F(PigmoraAppSettingsTest, RoundTripThroughTheFileKeepsEveryKey) {
  const QVariantList values = changedValues();
  const QStringList& keys = PigmoraAppSettings::settingsKeys();
  ASSERT_EQ(values.size(), keys.size());

  PigmoraAppSettings written(m_path);
  for (qsizetype index = 0; index < keys.size(); ++index) {
    ASSERT_TRUE(written.setValueForKey(keys[index], values[index])) << keys[index].toStdString();
    ASSERT_NE(written.valueForKey(keys[index]), PigmoraAppSettings::settingsDefaultValues()[index])
        << keys[index].toStdString();
  }
  ASSERT_TRUE(written.saveSettings());

  PigmoraAppSettings read(m_path);
  read.loadSettings();
  for (qsizetype index = 0; index < keys.size(); ++index) {
    EXPECT_EQ(read.valueForKey(keys[index]), written.valueForKey(keys[index])) << keys[index].toStdString();
  }
  EXPECT_EQ(read.signaturePointsCollection(), QByteArrayList{values[6].toByteArray()});
  EXPECT_EQ(read.versionSpecificColorTypes(), (QStringList{"a, b", "@c"}));
  EXPECT_EQ(read.signaturePointsCollectionSelectionIndex(), std::numeric_limits<std::uint64_t>::max());

  // Lists of several items and empty lists come back too.
  written.setSignaturePointsCollection({QByteArray("one"), QByteArray(), QByteArray("\x00three", 6)});
  written.setFavoriteBrushTypes({});
  ASSERT_TRUE(written.saveSettings());
  read.loadSettings();
  EXPECT_EQ(read.signaturePointsCollection(), written.signaturePointsCollection());
  EXPECT_TRUE(read.favoriteBrushTypes().isEmpty());
}

TEST_F(PigmoraAppSettingsTest, EmptyListsAreReadBackWithoutComplaint) {
  PigmoraAppSettings written(m_path);
  written.setFavoriteBrushTypes({"Oil"});
  ASSERT_TRUE(written.saveSettings());
  written.setFavoriteBrushTypes({});
  written.setSignaturePointsCollection({});
  ASSERT_TRUE(written.saveSettings());

  QV::Foundation::CLogCapture log;
  PigmoraAppSettings read(m_path);
  read.setFavoriteBrushTypes({"left over"});
  read.loadSettings();
  EXPECT_TRUE(read.favoriteBrushTypes().isEmpty());
  EXPECT_TRUE(read.signaturePointsCollection().isEmpty());
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(PigmoraAppSettingsTest, SettersChangeMemoryOnly) {
  PigmoraAppSettings settings(m_path);
  settings.loadSettings();
  settings.setFirstLaunch(false);
  EXPECT_FALSE(settings.firstLaunch());

  PigmoraAppSettings relaunched(m_path);
  relaunched.loadSettings();
  EXPECT_TRUE(relaunched.firstLaunch());
  settings.loadSettings();
  EXPECT_TRUE(settings.firstLaunch());
}

TEST_F(PigmoraAppSettingsTest, CurrentSignatureIsReadAndWrittenAsOne) {
  PigmoraAppSettings settings(m_path);
  settings.loadSettings();
  PigmoraAppSettings::CurrentSignature signature;
  signature.points = QByteArray("\x01\x02strokes", 9);
  signature.placement = {0.5, 0.75, -0.25, 0.125, 3, true};
  signature.shouldShow = false;
  settings.setCurrentSignature(signature);

  EXPECT_EQ(settings.signaturePoints(), signature.points);
  EXPECT_EQ(settings.signatureRotation(), 0.5);
  EXPECT_EQ(settings.signatureScale(), 0.75);
  EXPECT_EQ(settings.signatureOffsetX(), -0.25);
  EXPECT_EQ(settings.signatureOffsetY(), 0.125);
  EXPECT_EQ(settings.signatureOrigin(), 3);
  EXPECT_TRUE(settings.signatureIsNormalized());
  EXPECT_FALSE(settings.signatureShouldShow());

  const PigmoraAppSettings::CurrentSignature read = settings.currentSignature();
  EXPECT_EQ(read.points, signature.points);
  EXPECT_EQ(read.placement.rotation, 0.5);
  EXPECT_EQ(read.placement.scale, 0.75);
  EXPECT_EQ(read.placement.offsetX, -0.25);
  EXPECT_EQ(read.placement.offsetY, 0.125);
  EXPECT_EQ(read.placement.origin, 3);
  EXPECT_TRUE(read.placement.normalized);
  EXPECT_FALSE(read.shouldShow);
}

TEST_F(PigmoraAppSettingsTest, PlacementWithANonFiniteValueKeepsOnlyThatValue) {
  PigmoraAppSettings settings(m_path);
  settings.loadSettings();
  CLogCapture log;
  PigmoraAppSettings::SignaturePlacement placement = settings.signaturePlacement();
  placement.rotation = 1.0;
  placement.scale = std::numeric_limits<double>::infinity();
  placement.offsetX = 2.0;
  settings.setSignaturePlacement(placement);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(settings.signatureRotation(), 1.0);
  EXPECT_EQ(settings.signatureScale(), 0.25);
  EXPECT_EQ(settings.signatureOffsetX(), 2.0);
}

TEST_F(PigmoraAppSettingsTest, UnknownStoredKeyIsIgnoredAlone) {
  writeFile(
      "[PigmoraAppSettings]\n"
      "saveOriginal=true\n"
      "someFutureSetting=42\n"
      "whatsNewVersion=3.9\n"
      "[OtherGroup]\n"
      "saveType=2\n");
  CLogCapture log;
  PigmoraAppSettings settings(m_path);
  settings.loadSettings();
  EXPECT_TRUE(settings.saveOriginal());
  EXPECT_EQ(settings.whatsNewVersion(), "3.9");
  EXPECT_EQ(settings.saveType(), 0);  // other groups are not ours
  EXPECT_FALSE(settings.valueForKey("someFutureSetting").isValid());
  EXPECT_EQ(log.Count("someFutureSetting"), 1);
}

TEST_F(PigmoraAppSettingsTest, MalformedStoredValueResetsOnlyItsKey) {
  struct Case {
    const char* key;
    const char* text;  // as it stands in the file
  };
  const Case cases[] = {
      {"saveHighResolution", "banana"},
      {"signatureIsNormalized", "2"},
      {"signatureScale", "quarter"},
      {"signatureRotation", "nan"},
      {"signatureOffsetX", "inf"},
      {"signatureOrigin", "3000000000"},
      {"saveType", "1.5"},
      {"signaturePointsCollectionSelectionIndex", "-1"},
      {"signaturePoints", "plain text"},
      {"signaturePointsCollection", "a, b"},
      {"whatsNewVersion", "@ByteArray(3.0)"},
      {"iconAppearance", "light, dark"},
      {"favoriteBrushTypes", "@ByteArray(Oil)"},
      {"newsItemsShown", "@ByteArray(x), plain"},
  };
  const QStringList& keys = PigmoraAppSettings::settingsKeys();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    writeFile(QByteArray("[PigmoraAppSettings]\n") + "firstLaunch=false\n" + c.key + "=" + c.text +
              "\nvideoExportFormat=hevc\n");
    CLogCapture log;
    PigmoraAppSettings settings(m_path);
    settings.setValueForKey(c.key, changedValues()[keys.indexOf(c.key)]);  // not kept by loading
    settings.loadSettings();
    EXPECT_EQ(settings.valueForKey(c.key), PigmoraAppSettings::settingsDefaultValues()[keys.indexOf(c.key)]);
    EXPECT_FALSE(settings.firstLaunch());
    EXPECT_EQ(settings.videoExportFormat(), "hevc");
    EXPECT_EQ(log.Count(c.key), 1);
  }
}

TEST_F(PigmoraAppSettingsTest, ReadableTextsOfKnownKeysAreTaken) {
  writeFile(
      "[PigmoraAppSettings]\n"
      "saveOriginal=1\n"
      "saveHighResolution=FALSE\n"
      "signatureScale=\" 0.5 \"\n"
      "signatureOrigin=-3\n"
      "signaturePointsCollectionSelectionIndex=7\n"
      "favoriteColorTypes=Sepia\n");
  PigmoraAppSettings settings(m_path);
  settings.loadSettings();
  EXPECT_TRUE(settings.saveOriginal());
  EXPECT_FALSE(settings.saveHighResolution());
  EXPECT_EQ(settings.signatureScale(), 0.5);
  EXPECT_EQ(settings.signatureOrigin(), -3);
  EXPECT_EQ(settings.signaturePointsCollectionSelectionIndex(), 7u);
  EXPECT_EQ(settings.favoriteColorTypes(), QStringList{"Sepia"});
}

TEST_F(PigmoraAppSettingsTest, SaveReplacesTheGroupAndLeavesOthers) {
  writeFile(
      "[PigmoraAppSettings]\n"
      "someFutureSetting=42\n"
      "[OtherGroup]\n"
      "kept=yes\n");
  PigmoraAppSettings settings(m_path);
  settings.loadSettings();
  ASSERT_TRUE(settings.saveSettings());

  QSettings file(m_path, QSettings::IniFormat);
  file.beginGroup(PigmoraAppSettings::kGroup);
  QStringList stored = file.childKeys();
  stored.sort();
  QStringList expected = PigmoraAppSettings::settingsKeys();
  expected.sort();
  EXPECT_EQ(stored, expected);
  file.endGroup();
  EXPECT_EQ(file.value("OtherGroup/kept").toString(), "yes");
}

TEST_F(PigmoraAppSettingsTest, SaveAnnouncesEachChangedKeyOnce) {
  PigmoraAppSettings settings(m_path);
  settings.loadSettings();
  Announcements announced;
  ASSERT_TRUE(settings.saveSettings());
  EXPECT_TRUE(announced.keys.empty());

  settings.setUseGeotagging(true);
  settings.setIconAppearance("light");
  settings.setSaveType(1);
  settings.setSaveType(0);  // back to the stored value: no change
  ASSERT_TRUE(settings.saveSettings());
  EXPECT_EQ(announced.keys, (std::vector<std::string>{"useGeotagging", "iconAppearance"}));

  announced.keys.clear();
  ASSERT_TRUE(settings.saveSettings());
  EXPECT_TRUE(announced.keys.empty());
}

TEST_F(PigmoraAppSettingsTest, PaneChangeSetsSavesAndAnnounces) {
  PigmoraAppSettings settings(m_path);
  settings.loadSettings();
  Announcements announced;

  settings.applyPaneChange("useGeotagging", QStringLiteral("true"));
  EXPECT_TRUE(settings.useGeotagging());
  EXPECT_EQ(announced.keys, std::vector<std::string>{"useGeotagging"});
  PigmoraAppSettings relaunched(m_path);
  relaunched.loadSettings();
  EXPECT_TRUE(relaunched.useGeotagging());

  // Nothing for "version", a removed value, an unknown key or an unreadable value.
  announced.keys.clear();
  settings.applyPaneChange("version", QStringLiteral("4.0"));
  settings.applyPaneChange("saveOriginal", QVariant());
  settings.applyPaneChange("noSuchKey", true);
  settings.applyPaneChange("saveType", QStringLiteral("tiff"));
  EXPECT_TRUE(announced.keys.empty());
  EXPECT_FALSE(settings.saveOriginal());
  EXPECT_EQ(settings.saveType(), 0);
}

TEST_F(PigmoraAppSettingsTest, BadValuesInCodeAreRefusedWithALogLine) {
  PigmoraAppSettings settings(m_path);
  CLogCapture log;
  EXPECT_FALSE(settings.setValueForKey("noSuchKey", 1));
  EXPECT_FALSE(settings.setValueForKey("signatureScale", QStringLiteral("big")));
  EXPECT_FALSE(settings.setValueForKey("saveType", QVariant::fromValue<qulonglong>(1ull << 40)));
  settings.setSignatureScale(std::numeric_limits<double>::infinity());
  settings.setSignatureRotation(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(log.Lines().size(), 5u);
  expectAllDefaults(settings);
}

TEST_F(PigmoraAppSettingsTest, SharedSettingsCanUseAFileOfTheTest) {
  writeFile("[PigmoraAppSettings]\nwhatsNewVersion=5.1\n");
  PigmoraAppSettings::useFileForTesting(m_path);
  PigmoraAppSettings& shared = PigmoraAppSettings::sharedInstance();
  EXPECT_EQ(&shared, &PigmoraAppSettings::sharedInstance());
  EXPECT_EQ(shared.filePath(), m_path);
  EXPECT_EQ(shared.whatsNewVersion(), "5.1");

  shared.setSaveType(2);
  ASSERT_TRUE(shared.saveSettings());
  PigmoraAppSettings::useFileForTesting(m_directory.filePath(QStringLiteral("other.ini")));
  EXPECT_EQ(shared.saveType(), 0);  // the new file has nothing: defaults
  EXPECT_EQ(shared.whatsNewVersion(), "1.0");
  PigmoraAppSettings::useFileForTesting(m_path);
  EXPECT_EQ(shared.saveType(), 2);
}

TEST_F(PigmoraAppSettingsTest, UnwritableFileFailsTheSaveAndKeepsMemory) {
  // The file's folder is a plain file, so nothing can be written there.
  writeFile("not a folder");
  PigmoraAppSettings settings(m_path + QStringLiteral("/settings.ini"));
  settings.setSaveType(2);
  CLogCapture log;
  Announcements announced;
  EXPECT_FALSE(settings.saveSettings());
  EXPECT_EQ(log.Count("cannot write"), 1);
  EXPECT_TRUE(announced.keys.empty());
  EXPECT_EQ(settings.saveType(), 2);
}

}  // namespace
