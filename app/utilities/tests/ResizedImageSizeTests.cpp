#include "app/utilities/PositioningUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"

namespace {

using dabwork::testing::UtilitiesTest;
using tk::ContentMode;

class ResizedImageSizeTest : public UtilitiesTest {};

TEST_F(ResizedImageSizeTest, ResizedImageSizes) {
  struct Row {
    tk::Size image;
    ContentMode mode;
    tk::Size bounds;
    tk::Size expected;
  };
  const Row rows[] = {
      // Aspect fit: the smaller ratio.
      {{4000, 3000}, ContentMode::ScaleAspectFit, {1000, 1000}, {1000, 750}},
      {{3000, 4000}, ContentMode::ScaleAspectFit, {1000, 1000}, {750, 1000}},
      {{100, 50}, ContentMode::ScaleAspectFit, {1000, 1000}, {1000, 500}},   // scaled up
      {{3, 2}, ContentMode::ScaleAspectFit, {100, 100}, {100, 67}},          // 66.67 rounds up
      {{1000, 333}, ContentMode::ScaleAspectFit, {1280, 1280}, {1280, 426}}, // 426.24 rounds down
      {{301, 200}, ContentMode::ScaleAspectFit, {150, 100}, {150, 100}},     // 99.67 rounds up
      {{1, 1}, ContentMode::ScaleAspectFit, {100.6, 100.6}, {100.6, 100.6}}, // 101 limited to the bounds
      // Aspect fill: the larger ratio, no limit.
      {{4000, 3000}, ContentMode::ScaleAspectFill, {1000, 1000}, {1333, 1000}},
      {{3000, 4000}, ContentMode::ScaleAspectFill, {1000, 1000}, {1000, 1333}},
      {{3, 2}, ContentMode::ScaleAspectFill, {100, 100}, {150, 100}},
      {{301, 200}, ContentMode::ScaleAspectFill, {150, 100}, {151, 100}},    // 150.5 rounds up
      {{1, 1}, ContentMode::ScaleAspectFill, {100.6, 100.6}, {101, 101}},    // not limited
  };
  for (const Row& row : rows)
    EXPECT_EQ(PositioningUtility::resizedImageSizeForImageSize(row.image, row.mode, row.bounds), row.expected)
        << row.image << " in " << row.bounds << " mode " << static_cast<int>(row.mode);
}

TEST_F(ResizedImageSizeTest, AnUnsupportedContentModeIsLoggedAndGivesZero) {
  QV::Foundation::CLogCapture log;
  for (ContentMode mode : {ContentMode::ScaleToFill, ContentMode::Center, ContentMode::BottomRight}) {
    EXPECT_EQ(PositioningUtility::resizedImageSizeForImageSize({100, 100}, mode, {50, 50}), tk::Size()) << int(mode);
  }
  EXPECT_EQ(log.Count("Unsupported content mode: 0"), 1);
  EXPECT_EQ(log.Count("Unsupported content mode: 4"), 1);
  EXPECT_EQ(log.Count("Unsupported content mode: 12"), 1);
}

TEST_F(ResizedImageSizeTest, AnImageWithoutAreaGivesZero) {
  EXPECT_EQ(PositioningUtility::resizedImageSizeForImageSize({0, 100}, ContentMode::ScaleAspectFit, {50, 50}),
            tk::Size());
  EXPECT_EQ(PositioningUtility::resizedImageSizeForImageSize({100, 0}, ContentMode::ScaleAspectFill, {50, 50}),
            tk::Size());
}

}  // namespace
