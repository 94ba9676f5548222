// Frames decoded ahead on a thread of their own: order and count kept for every queue length, a failure
// of the source reported after the frames before it, a cancel in the middle, the queue's bound, a start
// before the first frame is asked for, and a movie read through it frame for frame as the reader gives it.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/media/VideoAssetReader.h"
#include "app/media/VideoFramePrefetcher.h"
#include "app/media/testsupport/MovieFixtures.h"

namespace {

// A source of `count` tiny frames (count < 0: without end) whose time and first byte are the frame's
// number; after `failAt` frames it fails instead. Counts its calls.
struct CountingFrameSource {
  int count = 0;
  int failAt = -1;
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

  VideoFramePrefetcher::Source make() const {
    return [count = count, failAt = failAt, calls = calls](VideoAssetReader::Frame& frame, std::string* error) {
      const int i = (*calls)++;
      if (i == failAt) {
        *error = "frame " + std::to_string(i) + " cannot be decoded";
        return false;
      }
      if (count >= 0 && i >= count) return false;
      frame.width = 2;
      frame.height = 1;
      frame.bytesPerRow = 8;
      frame.pixels.assign(8, std::uint8_t(i & 0xff));
      frame.time = CMTime::Make(i, 30);
      return true;
    };
  }
};

TEST(VideoFramePrefetcherTest, EveryFrameComesOutOnceInTheSourcesOrder) {
  for (const std::size_t capacity : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(64)}) {
    SCOPED_TRACE(capacity);
    CountingFrameSource source;
    source.count = 40;
    VideoFramePrefetcher frames(source.make(), capacity);
    VideoAssetReader::Frame frame;
    int read = 0;
    while (frames.next(frame)) {
      ASSERT_EQ(frame.time.value, read);
      ASSERT_EQ(frame.pixels.size(), 8u);
      EXPECT_EQ(frame.pixels[0], std::uint8_t(read));
      ++read;
    }
    EXPECT_EQ(read, 40);
    EXPECT_FALSE(frames.failed());
    EXPECT_TRUE(frames.error().empty());
    // The end stays the end.
    EXPECT_FALSE(frames.next(frame));
  }
}

TEST(VideoFramePrefetcherTest, AFailureOfTheSourceIsReportedAfterTheFramesBeforeIt) {
  CountingFrameSource source;
  source.count = 40;
  source.failAt = 5;
  VideoFramePrefetcher frames(source.make());
  VideoAssetReader::Frame frame;
  std::vector<std::int64_t> times;
  while (frames.next(frame)) times.push_back(frame.time.value);
  EXPECT_EQ(times, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(frames.failed());
  EXPECT_EQ(frames.error(), "frame 5 cannot be decoded");
  // Nothing is read past the failure.
  EXPECT_EQ(*source.calls, 6);
}

// A cancel in the middle of an endless source ends reading at once: nothing more comes out, it is no
// failure, and the thread never ran more than the queue's length ahead of what was taken.
TEST(VideoFramePrefetcherTest, ACancelInTheMiddleStopsTheThreadWithinTheQueuesBound) {
  CountingFrameSource source;
  source.count = -1;
  VideoFramePrefetcher frames(source.make(), 3);
  VideoAssetReader::Frame frame;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(frames.next(frame));
  frames.cancel();
  EXPECT_LE(*source.calls, 4 + 3);
  EXPECT_FALSE(frames.next(frame));
  EXPECT_FALSE(frames.failed());
}

TEST(VideoFramePrefetcherTest, NothingIsDecodedBeforeTheFirstFrameIsAskedFor) {
  CountingFrameSource source;
  source.count = -1;
  { VideoFramePrefetcher frames(source.make()); }
  EXPECT_EQ(*source.calls, 0);
  VideoFramePrefetcher cancelled(source.make());
  cancelled.cancel();
  VideoAssetReader::Frame frame;
  EXPECT_FALSE(cancelled.next(frame));
  EXPECT_EQ(*source.calls, 0);
}

// Started before the first next(): the queue fills to its bound on its own, the frames still come out once
// each in order, and a second start changes nothing; a cancelled prefetcher does not start.
TEST(VideoFramePrefetcherTest, AStartDecodesAheadBeforeTheFirstFrameIsAskedFor) {
  CountingFrameSource source;
  source.count = 6;
  VideoFramePrefetcher frames(source.make(), 3);
  frames.start();
  frames.start();
  VideoAssetReader::Frame frame;
  std::vector<std::int64_t> times;
  while (frames.next(frame)) times.push_back(frame.time.value);
  EXPECT_EQ(times, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(frames.failed());

  CountingFrameSource unread;
  unread.count = -1;
  VideoFramePrefetcher cancelled(unread.make());
  cancelled.cancel();
  cancelled.start();
  EXPECT_FALSE(cancelled.next(frame));
  EXPECT_EQ(*unread.calls, 0);
}

// A movie read ahead gives the frames, times and pixels its reader gives; a missing reader is a failure.
TEST(VideoFramePrefetcherTest, AMovieReadAheadIsTheMovieReadDirectly) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath("source.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=30", "-frames:v", "12",
                                           "-c:v", "libx264", "-pix_fmt", "yuv420p", path}));
  auto direct = VideoAssetReader::open(path, false);
  ASSERT_NE(direct, nullptr);
  VideoFramePrefetcher frames(VideoFramePrefetcher::readerSource(VideoAssetReader::open(path, false)));
  VideoAssetReader::Frame expected, frame;
  int count = 0;
  while (direct->copyNextVideoFrame(expected)) {
    ASSERT_TRUE(frames.next(frame)) << count;
    EXPECT_EQ(frame.time, expected.time) << count;
    EXPECT_EQ(frame.pixels, expected.pixels) << count;
    ++count;
  }
  EXPECT_EQ(count, 12);
  EXPECT_FALSE(frames.next(frame));
  EXPECT_FALSE(frames.failed());

  VideoFramePrefetcher none(VideoFramePrefetcher::readerSource(nullptr));
  EXPECT_FALSE(none.next(frame));
  EXPECT_TRUE(none.failed());
}

}  // namespace
