#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/media/testsupport/MovieFixtures.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CImage.h"
#include "graphics/ITexture.h"

namespace renderer_testing {
namespace {

using QV::Foundation::CImage;
using dabwork::testing::Probe;
using C = PigmoraGraphicsController;

class RecordingTest : public ControllerTest {
protected:
  // A painting of the quadrant photo at 32 x 24, and the photo and its negative as a movie's frames come
  // (blue first in memory, opaque), to paint in turn.
  static constexpr int kW = 32, kH = 24;
  std::array<std::vector<std::uint8_t>, 2> PaintPhotoAndGiveItAndItsNegativeAsFrames() {
    m_controller->SetStyleMode(C::kStylePainting);
    m_controller->SetViewport(0, 0, kW, kH);
    const CImage photo = QuadrantPhoto(kW, kH);
    std::array<std::vector<std::uint8_t>, 2> frames{std::vector<std::uint8_t>(photo.ByteCount()),
                                                    std::vector<std::uint8_t>(photo.ByteCount())};
    for (std::size_t i = 0; i < photo.ByteCount(); i += 4) {
      for (int c = 0; c < 3; ++c) {
        frames[0][i + std::size_t(c)] = photo.Pixels()[i + std::size_t(2 - c)];
        frames[1][i + std::size_t(c)] = std::uint8_t(255 - photo.Pixels()[i + std::size_t(2 - c)]);
      }
      frames[0][i + 3] = frames[1][i + 3] = 255;
    }
    SetPhoto(photo);
    m_controller->SetAdjustment("Master Scale", false, 0.5f);
    return frames;
  }
  void ShowPhoto() {
    m_controller->SetStyleMode(C::kStyleNone);
    m_controller->SetViewport(0, 0, 64, 48);
    m_photo = QuadrantPhoto(64, 48);
    Frame(CMTime::Make(0, 600));
  }
  // One frame of the photo at time t, as a camera would deliver it.
  void Frame(CMTime t) {
    m_controller->SetImage(t, 64, 48, 64, 48, 0, 0, 64, 48, false, 0, 0, 1, m_photo.Pixels());
    m_controller->RenderFrame();
  }
  CImage m_photo;
};

TEST_F(RecordingTest, ARecordingOfThePaintingIsAMovieFfprobeReads) {
  ShowPhoto();
  ASSERT_FALSE(m_controller->LevelSizes().empty());
  const int width = m_controller->LevelSizes()[0].x, height = m_controller->LevelSizes()[0].y;
  ASSERT_TRUE(m_controller->StartRealTimeRecording(2, false));
  EXPECT_EQ(m_controller->RecordingMode(), C::kRecordingRealTime);
  EXPECT_EQ(m_controller->RenderTarget(), C::kTargetRecording);
  EXPECT_FALSE(m_controller->StartRealTimeRecording(2, false));  // one recording at a time
  ASSERT_NE(m_controller->OutputFrameTexture(0), nullptr);
  EXPECT_EQ(m_controller->OutputFrameTexture(0)->Width(), width);
  // Twelve frames a thirtieth of a second apart; the first three fill the ring and are not handed on.
  for (int k = 0; k < 12; ++k) Frame(CMTime::Make(20 * k, 600));
  const std::string path = m_controller->StopRealTimeRecording();
  EXPECT_EQ(m_controller->RecordingMode(), C::kRecordingIdle);
  EXPECT_EQ(m_controller->RenderTarget(), C::kTargetView);
  EXPECT_EQ(m_controller->OutputFrameTexture(0), nullptr);
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Probe(path, "v:0", "codec_name,width,height,nb_read_frames"),
            "h264," + std::to_string(width & ~1) + "," + std::to_string(height & ~1) + ",9");
}

TEST_F(RecordingTest, TheRecordedFrameTimeIsSmoothedOverItsNeighbours) {
  ShowPhoto();
  ASSERT_TRUE(m_controller->StartRealTimeRecording(0, false));
  for (int k = 0; k < 6; ++k) Frame(CMTime::Make(10 * k, 600));
  // Times 0, 10, ..., 50 with the newest in entry 5: the frame read is entry 2.
  EXPECT_EQ(m_controller->OutputFrameTime(false).value, 20);
  EXPECT_EQ(m_controller->OutputFrameTime(true).value, 20);
  EXPECT_EQ(m_controller->OutputFrameTime(true).timescale, 600);
  EXPECT_FALSE(m_controller->StopRealTimeRecording().empty());
}

TEST_F(RecordingTest, AudioGoesIntoTheMovieWhenAsked) {
  ShowPhoto();
  ASSERT_TRUE(m_controller->StartRealTimeRecording(1, true));
  std::vector<float> samples(4410, 0.2f);
  for (int k = 0; k < 8; ++k) {
    Frame(CMTime::Make(20 * k, 600));
    m_controller->RecordAudio(samples.data(), 4410, 1, 44100, CMTime::Make(60 * k, 600));
  }
  const std::string path = m_controller->StopRealTimeRecording();
  EXPECT_EQ(Probe(path, "v:0", "codec_name,nb_read_frames"), "h264,5");
  EXPECT_EQ(Probe(path, "a:0", "codec_name,sample_rate,channels"), "aac,44100,1");
}

TEST_F(RecordingTest, StoppingWithoutARecordingAnswersNoMovie) {
  EXPECT_TRUE(m_controller->StopRealTimeRecording().empty());
  // Without an image there is nothing to record.
  EXPECT_FALSE(m_controller->StartRealTimeRecording(0, false));
  EXPECT_EQ(m_controller->RecordingMode(), C::kRecordingIdle);
}

}  // namespace
}  // namespace renderer_testing

namespace renderer_testing {
namespace {

// A movie painted frame by frame: every frame given comes back once, in order, with its own time, and the
// frames still in the ring come out when asked for without pixels.
TEST_F(RecordingTest, AssetRecordingDeliversEveryFrameOnceWithItsTime) {
  using C = PigmoraGraphicsController;
  m_controller->SetStyleMode(C::kStyleNone);
  m_controller->SetViewport(0, 0, 16, 12);
  const QV::Foundation::CImage photo = QuadrantPhoto(16, 12);
  // The frames arrive alpha first (blue first in memory).
  std::vector<std::uint8_t> bgra(photo.ByteCount());
  for (std::size_t i = 0; i < bgra.size(); i += 4) {
    bgra[i] = photo.Pixels()[i + 2], bgra[i + 1] = photo.Pixels()[i + 1], bgra[i + 2] = photo.Pixels()[i];
    bgra[i + 3] = 255;
  }
  SetPhoto(photo);
  EXPECT_FALSE(m_controller->EndAssetRecording());
  ASSERT_TRUE(m_controller->BeginAssetRecording());
  EXPECT_FALSE(m_controller->BeginAssetRecording());

  std::vector<std::uint8_t> buffer(16 * 12 * 4, 0);
  std::vector<std::int64_t> delivered;
  CMTime time;
  for (int frame = 0; frame < 5; ++frame)
    if (m_controller->RenderAssetFrame(16, 12, 16, 12, 0, 0, 16, 12, 16, 12, 0, 0, bgra.data(), CMTime::Make(frame, 60),
                                       16 * 4, buffer.data(), &time))
      delivered.push_back(time.value);
  for (int flush = 0; flush < 5; ++flush)
    if (m_controller->RenderAssetFrame(16, 12, 16, 12, 0, 0, 16, 12, 16, 12, 0, 0, nullptr, CMTime::Invalid(), 16 * 4,
                                       buffer.data(), &time))
      delivered.push_back(time.value);
  EXPECT_EQ(delivered, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
  // The last frame handed over is the photo, upright, blue first.
  EXPECT_EQ(buffer[2], 255);  // top-left red
  EXPECT_EQ(buffer[0], 0);
  const std::size_t bottomLeft = (std::size_t(11) * 16 + 1) * 4;
  EXPECT_EQ(buffer[bottomLeft], 255);  // blue
  EXPECT_TRUE(m_controller->EndAssetRecording());
  EXPECT_EQ(m_controller->RecordingMode(), C::kRecordingIdle);
  EXPECT_EQ(m_controller->RenderTarget(), C::kTargetView);
}

// The frames that flush a painted movie's ring show its last picture: when nothing changed since that
// picture was painted, its painting is recorded again without its passes, and the movie is the same as when
// every flush frame is painted anew.
TEST_F(RecordingTest, FlushingAPaintedMovieRecordsItsLastPaintingWithoutPaintingItAgain) {
  // Two pictures that alternate.
  const std::array<std::vector<std::uint8_t>, 2> frames = PaintPhotoAndGiveItAndItsNegativeAsFrames();

  struct sRecording {
    std::vector<std::int64_t> times;
    std::vector<std::vector<std::uint8_t>> pictures;
    std::vector<std::string> flushPasses;
  };
  const auto record = [&](bool paintEveryFlushFrame) {
    sRecording recording;
    EXPECT_TRUE(m_controller->BeginAssetRecording());
    std::vector<std::uint8_t> buffer(std::size_t(kW) * kH * 4, 0);
    CMTime time;
    const auto keep = [&] {
      recording.times.push_back(time.value);
      recording.pictures.push_back(buffer);
    };
    for (int frame = 0; frame < 4; ++frame)
      if (m_controller->RenderAssetFrame(kW, kH, kW, kH, 0, 0, kW, kH, kW, kH, 0, 0, frames[frame % 2].data(),
                                         CMTime::Make(frame, 60), kW * 4, buffer.data(), &time))
        keep();
    std::vector<C::sPassRecord> log;
    m_controller->SetPassLog(&log);
    for (int flush = 0; flush < 5; ++flush) {
      // The same value again, set as one that asks for a new painting.
      if (paintEveryFlushFrame) m_controller->SetAdjustment("Master Scale", true, 0.5f);
      if (m_controller->RenderAssetFrame(kW, kH, kW, kH, 0, 0, kW, kH, kW, kH, 0, 0, nullptr, CMTime::Invalid(),
                                         kW * 4, buffer.data(), &time))
        keep();
    }
    m_controller->SetPassLog(nullptr);
    for (const C::sPassRecord& pass : log) recording.flushPasses.push_back(pass.what);
    EXPECT_TRUE(m_controller->EndAssetRecording());
    return recording;
  };
  const sRecording repeated = record(false);
  const sRecording painted = record(true);
  EXPECT_EQ(repeated.times, (std::vector<std::int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(painted.times, repeated.times);
  ASSERT_EQ(painted.pictures.size(), repeated.pictures.size());
  for (std::size_t i = 0; i < painted.pictures.size(); ++i) EXPECT_EQ(painted.pictures[i], repeated.pictures[i]) << i;
  // The two pictures' paintings differ, so the comparison above tells the frames apart.
  EXPECT_NE(repeated.pictures[2], repeated.pictures[3]);
  EXPECT_EQ(repeated.flushPasses, std::vector<std::string>(3, "recording"));
  EXPECT_GT(painted.flushPasses.size(), std::size_t(3 * 10));
}

// A movie frame whose picture is the last frame's again (a still scene) is recorded with the last painting,
// without its passes, and with its own time; the movie is the same as when every frame is painted anew.
TEST_F(RecordingTest, AMovieFrameWithTheLastOnesPictureAgainIsRecordedWithoutPaintingItAgain) {
  const std::array<std::vector<std::uint8_t>, 2> pictures = PaintPhotoAndGiveItAndItsNegativeAsFrames();
  // Which picture each frame shows; each frame has a copy of its own, as a decoder hands them out.
  const std::vector<int> sequence = {0, 0, 0, 1, 1, 0, 0, 0};

  // Written at the painting's size, and at half of it as a preset may ask.
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("written at 1/" + std::to_string(scale) + " of the painting's size");
    const int outW = kW / scale, outH = kH / scale;
    struct sRecording {
      std::vector<std::int64_t> times;
      std::vector<std::vector<std::uint8_t>> frames;
      std::vector<std::size_t> passesPerFrame;
    };
    const auto record = [&](bool paintEveryFrame) {
      sRecording recording;
      EXPECT_TRUE(m_controller->BeginAssetRecording());
      std::vector<std::uint8_t> buffer(std::size_t(outW) * outH * 4, 0);
      CMTime time;
      const auto keep = [&] {
        recording.times.push_back(time.value);
        recording.frames.push_back(buffer);
      };
      std::vector<C::sPassRecord> log;
      m_controller->SetPassLog(&log);
      for (std::size_t frame = 0; frame < sequence.size(); ++frame) {
        // The same value again, set as one that asks for a new painting.
        if (paintEveryFrame) m_controller->SetAdjustment("Master Scale", true, 0.5f);
        const std::vector<std::uint8_t> picture = pictures[sequence[frame]];
        log.clear();
        if (m_controller->RenderAssetFrame(kW, kH, kW, kH, 0, 0, kW, kH, outW, outH, 0, 0, picture.data(),
                                           CMTime::Make(std::int64_t(frame), 60), outW * 4, buffer.data(), &time))
          keep();
        recording.passesPerFrame.push_back(log.size());
      }
      for (int flush = 0; flush < 5; ++flush)
        if (m_controller->RenderAssetFrame(kW, kH, kW, kH, 0, 0, kW, kH, outW, outH, 0, 0, nullptr, CMTime::Invalid(),
                                           outW * 4, buffer.data(), &time))
          keep();
      m_controller->SetPassLog(nullptr);
      EXPECT_TRUE(m_controller->EndAssetRecording());
      return recording;
    };
    const sRecording repeated = record(false);
    const sRecording painted = record(true);
    EXPECT_EQ(repeated.times, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(painted.times, repeated.times);
    ASSERT_EQ(painted.frames.size(), repeated.frames.size());
    for (std::size_t i = 0; i < painted.frames.size(); ++i) EXPECT_EQ(painted.frames[i], repeated.frames[i]) << i;
    EXPECT_NE(repeated.frames[2], repeated.frames[3]) << "the two pictures' paintings differ";
    // A frame with a new picture is painted; one with the last one's picture again is only recorded.
    for (std::size_t i = 0; i < sequence.size(); ++i) {
      const bool again = i > 0 && sequence[i] == sequence[i - 1];
      if (again)
        EXPECT_LE(repeated.passesPerFrame[i], 1u) << "frame " << i;
      else
        EXPECT_GT(repeated.passesPerFrame[i], 10u) << "frame " << i;
      EXPECT_GT(painted.passesPerFrame[i], 10u) << "frame " << i;
    }
  }
}

// A movie's frames are painted as images whatever output mode the view was left in (a cached kind would give
// every frame the last still's painting, and the full kind keeps copies for cached redraws that a movie never
// makes); the view's mode comes back when the movie is done.
TEST_F(RecordingTest, AMoviesFramesArePaintedAsImagesAndTheViewsModeComesBack) {
  ShowPhoto();
  for (const int mode : {int(C::kOutputFull), int(C::kOutputCachedPainting), int(C::kOutputCachedLayers)}) {
    SCOPED_TRACE(mode);
    m_controller->SetOutputMode(mode);
    ASSERT_TRUE(m_controller->BeginAssetRecording());
    EXPECT_EQ(m_controller->OutputMode(), C::kOutputImage);
    ASSERT_TRUE(m_controller->EndAssetRecording());
    EXPECT_EQ(m_controller->OutputMode(), mode);
  }
}

}  // namespace
}  // namespace renderer_testing
