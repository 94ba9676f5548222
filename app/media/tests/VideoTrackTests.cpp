#include <gtest/gtest.h>

#include "app/media/VideoTrack.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

using QV::Foundation::CAffineTransform;

namespace {

class VideoTrackTest : public tk::testing::ToolkitTest {};

struct TransformCase {
  const char* name;
  double a, b, c, d;
  tk::Size displayed;
  double tx, ty;
};

// A frame 32 wide and 16 high under each of the eight axis-aligned transforms; the starting translation
// (7, 9) is thrown away.
const TransformCase kTransformCases[] = {
    {"identity", 1, 0, 0, 1, {32, 16}, 0, 0},
    {"flipped", 1, 0, 0, -1, {32, 16}, 0, 16},
    {"mirrored", -1, 0, 0, 1, {32, 16}, 32, 0},
    {"half turn", -1, 0, 0, -1, {32, 16}, 32, 16},
    {"quarter turn counter-clockwise", 0, -1, 1, 0, {16, 32}, 0, 32},
    {"quarter turn clockwise", 0, 1, -1, 0, {16, 32}, 16, 0},
    {"diagonal mirror", 0, 1, 1, 0, {16, 32}, 0, 0},
    {"other diagonal mirror", 0, -1, -1, 0, {16, 32}, 16, 32},
};

TEST_F(VideoTrackTest, EightAxisAlignedTransformsGiveDisplayedSizeAndUprightTranslation) {
  for (const TransformCase& c : kTransformCases) {
    SCOPED_TRACE(c.name);
    VideoTrack track({{32, 16}, {c.a, c.b, c.c, c.d, 7, 9}, 30.0, 32, 16});
    EXPECT_EQ(track.normalizedVideoDimensions(), c.displayed);
    const CAffineTransform upright = track.preferredTransformWithoutTranslation();
    EXPECT_EQ(upright, (CAffineTransform{c.a, c.b, c.c, c.d, c.tx, c.ty}));
    // The translation puts every corner of the turned frame inside the displayed size.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {32.0, 0.0}, {0.0, 16.0}, {32.0, 16.0}}) {
      const double tx = upright.a * x + upright.c * y + upright.tx;
      const double ty = upright.b * x + upright.d * y + upright.ty;
      EXPECT_GE(tx, 0.0);
      EXPECT_LE(tx, c.displayed.width);
      EXPECT_GE(ty, 0.0);
      EXPECT_LE(ty, c.displayed.height);
    }
  }
}

TEST_F(VideoTrackTest, PortraitPhoneMovieReportsTurnedSizeAndEncodedPixels) {
  VideoTrack track({{1920, 1080}, {0, 1, -1, 0, 0, 0}, 30.0, 1920, 1080});
  EXPECT_EQ(track.normalizedVideoDimensions(), tk::Size(1080, 1920));
  EXPECT_EQ(track.pixelVideoDimensions(), tk::Size(1920, 1080));
  const CAffineTransform upright = track.preferredTransformWithoutTranslation();
  EXPECT_EQ(upright.tx, 1080.0);
  EXPECT_EQ(upright.ty, 0.0);
}

TEST_F(VideoTrackTest, OtherTransformsKeepTheirTranslation) {
  // A scale and a turn by another angle are not among the eight: answered unchanged.
  for (const CAffineTransform& t : {CAffineTransform{2, 0, 0, 2, 5, 6}, CAffineTransform{0.6, 0.8, -0.8, 0.6, 3, 4}}) {
    VideoTrack track({{32, 16}, t, 30.0, 0, 0});
    EXPECT_EQ(track.preferredTransformWithoutTranslation(), t);
  }
  // The displayed size still follows the formula.
  EXPECT_EQ(VideoTrack::displayedSize({32, 16}, {2, 0, 0, 2, 0, 0}), tk::Size(64, 32));
}

TEST_F(VideoTrackTest, WithoutEncodedSizePixelDimensionsAreTheDisplayedOnes) {
  VideoTrack track({{32, 16}, {0, 1, -1, 0, 0, 0}, 30.0, 0, 0});
  EXPECT_EQ(track.pixelVideoDimensions(), tk::Size(16, 32));
}

struct SubtypeCase {
  const char* name;
  bool attached;
  std::uint64_t subtypes;
  bool timelapse;
  bool highFramerate;
  AudioTimePitchAlgorithm algorithm;
  double framerate;
};

const SubtypeCase kSubtypeCases[] = {
    {"nothing attached", false, 0, false, false, AudioTimePitchAlgorithm::Varispeed, 15},
    {"zero attached", true, 0, false, false, AudioTimePitchAlgorithm::Spectral, 15},
    {"time-lapse", true, VideoTrack::kMediaSubtypeTimelapse, true, false, AudioTimePitchAlgorithm::Spectral, 30},
    {"slow motion", true, VideoTrack::kMediaSubtypeHighFrameRate, false, true, AudioTimePitchAlgorithm::Varispeed,
     15},
    {"other bits only", true, 1 | (1 << 16) | (1 << 19), false, false, AudioTimePitchAlgorithm::Spectral, 15},
};

TEST_F(VideoTrackTest, MediaSubtypesDecideTimelapseSlowMotionPitchAndFramerates) {
  for (const SubtypeCase& c : kSubtypeCases) {
    SCOPED_TRACE(c.name);
    VideoTrack track({{32, 16}, {}, 60.0, 32, 16});
    if (c.attached) track.setMediaSubtypes(c.subtypes);
    EXPECT_EQ(track.hasMediaSubtypes(), c.attached);
    EXPECT_EQ(track.mediaSubtypes(), c.subtypes);
    EXPECT_EQ(track.isTimelapse(), c.timelapse);
    EXPECT_EQ(track.isHighFramerate(), c.highFramerate);
    EXPECT_EQ(track.preferredAudioTimePitchAlgorithm(), c.algorithm);
    EXPECT_EQ(track.defaultPreviewFramerate(), c.framerate);
    EXPECT_EQ(track.defaultOutputFramerate(), 60.0) << "the track's own rate";
  }
}

}  // namespace
