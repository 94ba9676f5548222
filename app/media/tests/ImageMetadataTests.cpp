#include <gtest/gtest.h>

#include <QTimeZone>

#include "app/media/ImageMetadata.h"
#include "app/utilities/LocationUtility.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using Orientation = tk::ImageOrientation;

class ImageMetadataTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    LocationUtility::sharedInstance().setManagerForTesting(nullptr);
    ImageMetadata::setNowForTesting(fixedNow);
  }
  void TearDown() override {
    ImageMetadata::setNowForTesting(std::nullopt);
    LocationUtility::sharedInstance().setManagerForTesting(nullptr);
    ToolkitTest::TearDown();
  }

  const QDateTime fixedNow{QDate(2024, 3, 9), QTime(14, 5, 7), Qt::LocalTime};
};

TEST_F(ImageMetadataTest, OrientationsMapBothWays) {
  struct Case {
    Orientation image;
    int metadata;
  };
  const Case cases[] = {{Orientation::Up, 1},          {Orientation::Down, 3},         {Orientation::Left, 8},
                        {Orientation::Right, 6},       {Orientation::UpMirrored, 2},   {Orientation::DownMirrored, 4},
                        {Orientation::LeftMirrored, 5}, {Orientation::RightMirrored, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(ImageMetadata::metadataOrientationFromImageOrientation(c.image), c.metadata) << int(c.image);
    EXPECT_EQ(ImageMetadata::imageOrientationFromMetadataOrientation(c.metadata), c.image) << c.metadata;
  }
  // Strangers on either side are up.
  EXPECT_EQ(ImageMetadata::metadataOrientationFromImageOrientation(static_cast<Orientation>(8)), 1);
  EXPECT_EQ(ImageMetadata::metadataOrientationFromImageOrientation(static_cast<Orientation>(-1)), 1);
  for (int stranger : {0, 9, -3}) EXPECT_EQ(ImageMetadata::imageOrientationFromMetadataOrientation(stranger), Orientation::Up);
}

TEST_F(ImageMetadataTest, OrientationIsWrittenAtTheTopAndInTheTIFFDictionary) {
  ImageMetadata metadata;
  EXPECT_EQ(metadata.orientation(), 0);
  EXPECT_EQ(metadata.imageOrientation(), Orientation::Up) << "a missing orientation reads as up";
  metadata.setImageOrientation(Orientation::Right);
  EXPECT_EQ(metadata.dictionary().value("Orientation").toInt(), 6);
  EXPECT_EQ(metadata.value("{TIFF}", "Orientation").toInt(), 6);
  metadata.setOrientation(8);
  EXPECT_EQ(metadata.imageOrientation(), Orientation::Left);
  metadata.setOrientation(9);  // refused
  EXPECT_EQ(metadata.orientation(), 8);
}

TEST_F(ImageMetadataTest, OptionsTwelveMarkTheSoftwareTheKeywordAndTheDigitizedDate) {
  ImageMetadata metadata;
  metadata.autoPopulate(12);
  EXPECT_EQ(metadata.softwareMetadata(), QString("Dabwork 4.2"));
  EXPECT_EQ(metadata.value("{Exif}", "DateTimeDigitized").toString(), "2024:03:09 14:05:07");
  EXPECT_FALSE(metadata.value("{Exif}", "DateTimeOriginal").isValid());
  EXPECT_EQ(metadata.keywords(), QStringList{"Dabwork"});
  metadata.autoPopulate(12);
  EXPECT_EQ(metadata.keywords(), QStringList{"Dabwork"}) << "a keyword already present is not added again";
  EXPECT_EQ(ImageMetadata::softwareEntry(), "Dabwork 4.2");
}

TEST_F(ImageMetadataTest, EachOptionFillsItsEntries) {
  LocationUtility& service = LocationUtility::sharedInstance();
  service.didUpdateLocations({{-33.9, 18.4, 12.0, 5.0, now()}});
  service.didUpdateHeading({0.0, 271.5, now()});
  struct Case {
    int options;
    bool orientationUp, captureDate, digitizedDate, software, editKeyword, device, location;
  };
  // The values the application uses, and the edit keyword alone.
  const Case cases[] = {
      {4, false, false, true, false, false, false, false},  {12, false, false, true, true, false, false, false},
      {44, true, false, true, true, false, false, false},   {46, true, true, true, true, false, false, false},
      {67, false, true, false, false, false, true, true},   {75, false, true, false, true, false, true, true},
      {16, false, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    ImageMetadata metadata;
    metadata.autoPopulate(c.options);
    SCOPED_TRACE(c.options);
    EXPECT_EQ(metadata.orientation() == 1, c.orientationUp);
    EXPECT_EQ(metadata.value("{Exif}", "DateTimeOriginal").toString() == "2024:03:09 14:05:07", c.captureDate);
    EXPECT_EQ(metadata.value("{TIFF}", "DateTime").isValid(), c.captureDate);
    EXPECT_EQ(metadata.value("{Exif}", "DateTimeDigitized").isValid(), c.digitizedDate);
    EXPECT_EQ(metadata.hasSoftwareMetadata("Dabwork"), c.software);
    EXPECT_EQ(metadata.hasKeyword("Dabwork"), c.software);
    EXPECT_EQ(metadata.hasKeyword("Dabwork Edit"), c.editKeyword);
    EXPECT_EQ(!metadata.value("{TIFF}", "Make").toString().isEmpty(), c.device);
    EXPECT_EQ(!metadata.value("{TIFF}", "Model").toString().isEmpty(), c.device);
    EXPECT_EQ(metadata.location().has_value(), c.location);
    EXPECT_EQ(metadata.trueHeading(), c.location ? 271.5f : 0.0);
  }
}

TEST_F(ImageMetadataTest, LocationWithoutAFixOrHeadingLeavesNoGPSDictionary) {
  ImageMetadata metadata;
  metadata.autoPopulate(ImageMetadata::kOptionLocation);
  metadata.setLocation(std::nullopt);
  metadata.setHeading(std::nullopt);
  EXPECT_TRUE(metadata.dictionary().isEmpty());
  EXPECT_FALSE(metadata.location().has_value());
}

TEST_F(ImageMetadataTest, SouthAndEastAreWrittenAsReferencesWithAbsoluteDegrees) {
  advance(100.0);
  ImageMetadata metadata;
  metadata.setValue("{GPS}", "Satellites", "7");
  // A fix taken 30 seconds ago (on the toolkit's clock).
  metadata.setLocation(LocationUtility::Location{-33.9, 18.4, 12.5, 4.0, now() - 30.0});
  metadata.setHeading(LocationUtility::Heading{10.0, 92.25, now()});
  const QVariantMap gps = metadata.dictionaryForKey("{GPS}");
  EXPECT_EQ(gps.value("LatitudeRef"), "S");
  EXPECT_EQ(gps.value("Latitude").toFloat(), 33.9f);
  EXPECT_EQ(gps.value("LongitudeRef"), "E");
  EXPECT_EQ(gps.value("Longitude").toFloat(), 18.4f);
  EXPECT_EQ(gps.value("Latitude").typeId(), QMetaType::Float) << "single precision";
  EXPECT_EQ(gps.value("Altitude").toFloat(), 12.5f);
  EXPECT_EQ(gps.value("DOP").toFloat(), 4.0f);
  EXPECT_EQ(gps.value("ImgDirectionRef"), "T");
  EXPECT_EQ(gps.value("ImgDirection").toFloat(), 92.25f);
  EXPECT_EQ(gps.value("Satellites"), "7") << "merged over the existing entries";
  EXPECT_EQ(gps.value("TimeStamp").toString(),
            ImageMetadata::utcDateText(fixedNow.addSecs(-30)));
  EXPECT_EQ(gps.value("TimeStamp").toString(), fixedNow.addSecs(-30).toUTC().toString("yyyy:MM:dd HH:mm:ss"));

  const std::optional<LocationUtility::Location> read = metadata.location();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->latitude, -33.9f);
  EXPECT_EQ(read->longitude, 18.4f);

  ImageMetadata northWest;
  northWest.setLocation(LocationUtility::Location{51.5, -0.12, 0.0, 0.0, now()});
  EXPECT_EQ(northWest.value("{GPS}", "LatitudeRef"), "N");
  EXPECT_EQ(northWest.value("{GPS}", "LongitudeRef"), "W");
  EXPECT_EQ(northWest.location()->longitude, -0.12f);
}

TEST_F(ImageMetadataTest, SoftwarePrefixCountsOnlyAtTheStart) {
  struct Case {
    const char* software;  // null: no entry
    bool ours;
  };
  const Case cases[] = {{"Dabwork 4.2", true}, {"Dabwork", true}, {"Painted with Dabwork", false}, {"dabwork 4.2", false},
                        {"", false}, {nullptr, false}};
  for (const Case& c : cases) {
    ImageMetadata metadata;
    if (c.software) metadata.setSoftware(c.software);
    EXPECT_EQ(metadata.hasSoftwareMetadata("Dabwork"), c.ours) << (c.software ? c.software : "(none)");
  }
  ImageMetadata withoutTIFF(QVariantMap{{"{Exif}", QVariantMap{{"Software", "Dabwork"}}}});
  EXPECT_FALSE(withoutTIFF.softwareMetadata().has_value());
  EXPECT_FALSE(withoutTIFF.dictionary().contains("{TIFF}")) << "asking leaves nothing behind";
}

TEST_F(ImageMetadataTest, BurstRemovalKeepsTheOtherMakerEntries) {
  ImageMetadata metadata(QVariantMap{{"{MakerNote}", QVariantMap{{"11", "burst-7"}, {"8", "kept"}}}});
  EXPECT_TRUE(metadata.hasBurstMetadata());
  metadata.removeBurstMetadata();
  EXPECT_FALSE(metadata.hasBurstMetadata());
  EXPECT_EQ(metadata.dictionaryForKey("{MakerNote}"), (QVariantMap{{"8", "kept"}}));

  ImageMetadata withoutBurst(QVariantMap{{"{TIFF}", QVariantMap{{"Make", "Q"}}}});
  const QVariantMap before = withoutBurst.dictionary();
  withoutBurst.removeBurstMetadata();
  EXPECT_EQ(withoutBurst.dictionary(), before) << "no maker dictionary is made";
}

TEST_F(ImageMetadataTest, LivePhotoIdentifierLivesInTheMakerDictionary) {
  ImageMetadata metadata;
  EXPECT_FALSE(metadata.isLivePhoto());
  metadata.setLivePhotoIdentifier("4E1F-22");
  EXPECT_TRUE(metadata.isLivePhoto());
  EXPECT_EQ(metadata.livePhotoIdentifier(), QString("4E1F-22"));
  EXPECT_EQ(metadata.value("{MakerNote}", "17"), "4E1F-22");
}

TEST_F(ImageMetadataTest, SettersWriteTheirKeys) {
  ImageMetadata metadata;
  metadata.setUserComment("comment");
  metadata.setDescription("a harbour");
  metadata.setMake("Maker", "Model 3", "Tool 1.0");
  metadata.setDigitalZoom(2.5);
  metadata.setDateOriginal(fixedNow);
  metadata.setKeywords({"a", "b"});
  metadata.appendKeyword("a");
  metadata.appendKeyword("c");
  EXPECT_EQ(metadata.value("{Exif}", "UserComment"), "comment");
  EXPECT_EQ(metadata.value("{TIFF}", "ImageDescription"), "a harbour");
  EXPECT_EQ(metadata.value("{TIFF}", "Make"), "Maker");
  EXPECT_EQ(metadata.value("{TIFF}", "Model"), "Model 3");
  EXPECT_EQ(metadata.softwareMetadata(), QString("Tool 1.0"));
  EXPECT_EQ(metadata.value("{Exif}", "DigitalZoomRatio").typeId(), QMetaType::Float);
  EXPECT_EQ(metadata.value("{Exif}", "DigitalZoomRatio").toFloat(), 2.5f);
  EXPECT_EQ(metadata.value("{TIFF}", "DateTime"), "2024:03:09 14:05:07");
  EXPECT_EQ(metadata.keywords(), (QStringList{"a", "b", "c"}));
  EXPECT_FALSE(metadata.hasResolutionUnit());
  metadata.setValue("{TIFF}", "ResolutionUnit", 2);
  EXPECT_TRUE(metadata.hasResolutionUnit());
  // A nested entry that is not a dictionary is replaced by one.
  ImageMetadata odd(QVariantMap{{"{IPTC}", "text"}});
  odd.appendKeyword("Dabwork");
  EXPECT_EQ(odd.keywords(), QStringList{"Dabwork"});
}

TEST_F(ImageMetadataTest, RawTypesComeFromCameraRawExtensionsOnly) {
  struct Case {
    const char* extension;
    const char* type;  // "" for none
  };
  const Case cases[] = {{"dng", "image/x-adobe-dng"}, {"CR2", "image/x-canon-cr2"}, {"nef", "image/x-nikon-nef"},
                        {"jpg", ""},  {"heic", ""}, {"", ""}, {"nonsense", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(ImageMetadata::rawFormatTypeForExtension(c.extension), c.type) << c.extension;
  EXPECT_EQ(ImageMetadata::rawFormatTypeForType("image/x-adobe-dng"), "image/x-adobe-dng");
  EXPECT_EQ(ImageMetadata::rawFormatTypeForType("image/jpeg"), "");
  EXPECT_EQ(ImageMetadata::rawFormatTypeForType(""), "");
}

}  // namespace
