#include <fcntl.h>
#include <sys/stat.h>

#include <QImageReader>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/photos/PhotoRequestTimer.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/photos/tests/PhotoTestSupport.h"

namespace photos {
namespace {

using testing::PhotoTest;
using testing::waitUntil;
using testing::writePicture;

class ThumbnailCacheTest : public PhotoTest {
protected:
  std::string cacheRoot() const { return root + "/cache/thumbnails"; }

  ThumbnailResult thumbnail(ThumbnailCache& cache, const std::string& picture, ThumbnailSize size) {
    std::optional<ThumbnailResult> result;
    cache.request(picture, size, [&](const ThumbnailResult& done) { result = done; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    return result.value_or(ThumbnailResult{});
  }
};

// Whether a PNG file holds the text chunk key=value (read from its bytes: Qt's reader cannot take keys with
// colons).
bool HasPngText(const std::string& path, const std::string& key, const std::string& value) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  return bytes.find("tEXt" + key + std::string(1, '\0') + value) != std::string::npos;
}

// Whether a result is a thumbnail of the given size, taken from the cache or made.
::testing::AssertionResult IsThumbnail(const ThumbnailResult& result, QSize size, bool fromCache) {
  if (!result.ok) return ::testing::AssertionFailure() << "no thumbnail: " << result.error;
  if (result.fromCache != fromCache) return ::testing::AssertionFailure() << "fromCache is " << result.fromCache;
  if (result.image.size() != size)
    return ::testing::AssertionFailure() << "size " << result.image.width() << " x " << result.image.height();
  return ::testing::AssertionSuccess();
}

int ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST_F(ThumbnailCacheTest, NamesThumbnailsByTheMd5OfTheFileUri) {
  // The thumbnail standard's own example.
  EXPECT_EQ(ThumbnailCache::thumbnailName("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697.png");
  EXPECT_EQ(ThumbnailCache::fileUri("/home/jens/photos/me.png"), "file:///home/jens/photos/me.png");
  EXPECT_EQ(ThumbnailCache::fileUri("/home/a b/\xC3\xA9.png"), "file:///home/a%20b/%C3%A9.png");
  ThumbnailCache cache("/cache/thumbnails");
  EXPECT_EQ(cache.thumbnailPath("/home/jens/photos/me.png", ThumbnailSize::Normal),
            "/cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
  EXPECT_EQ(cache.thumbnailPath("/home/jens/photos/me.png", ThumbnailSize::Large),
            "/cache/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png");
  const std::string standard = std::getenv("XDG_CACHE_HOME");
  EXPECT_EQ(ThumbnailCache::standardRoot(), standard + "/thumbnails");
}

TEST_F(ThumbnailCacheTest, MakesAPrivatePngThatSaysWhichPictureAndWhen) {
  const std::string picture = root + "/big picture.png";
  ASSERT_TRUE(writePicture(picture, 400, 200));
  ThumbnailCache cache(cacheRoot());
  const std::thread::id caller = std::this_thread::get_id();
  std::optional<ThumbnailResult> result;
  std::thread::id deliveredOn;
  cache.request(picture, ThumbnailSize::Normal, [&](const ThumbnailResult& done) {
    deliveredOn = std::this_thread::get_id();
    result = done;
  });
  // Made on a worker: the request returns at once and the result arrives through the main queue.
  EXPECT_FALSE(result.has_value());
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(deliveredOn, caller);
  ASSERT_TRUE(result->ok) << result->error;
  EXPECT_FALSE(result->fromCache);
  EXPECT_EQ(result->image.size(), QSize(128, 64));
  EXPECT_EQ(result->thumbnailPath, cache.thumbnailPath(picture, ThumbnailSize::Normal));
  EXPECT_EQ(ModeOf(result->thumbnailPath), 0600);
  EXPECT_EQ(ModeOf(cacheRoot()), 0700);
  EXPECT_EQ(ModeOf(cacheRoot() + "/normal"), 0700);
  QImageReader reader(QString::fromStdString(result->thumbnailPath));
  EXPECT_EQ(reader.format(), "png");
  EXPECT_TRUE(HasPngText(result->thumbnailPath, "Thumb::URI", ThumbnailCache::fileUri(picture)));
  struct stat info {};
  ASSERT_EQ(::stat(picture.c_str(), &info), 0);
  EXPECT_TRUE(HasPngText(result->thumbnailPath, "Thumb::MTime", std::to_string(info.st_mtim.tv_sec)));

  const ThumbnailResult large = thumbnail(cache, picture, ThumbnailSize::Large);
  ASSERT_TRUE(large.ok);
  EXPECT_EQ(large.image.size(), QSize(256, 128));
  EXPECT_TRUE(std::filesystem::exists(cacheRoot() + "/large/" + ThumbnailCache::thumbnailName(ThumbnailCache::fileUri(picture))));
}

TEST_F(ThumbnailCacheTest, ASmallPictureIsNotEnlarged) {
  const std::string picture = root + "/small.jpg";
  ASSERT_TRUE(writePicture(picture, 50, 20));
  ThumbnailCache cache(cacheRoot());
  const ThumbnailResult result = thumbnail(cache, picture, ThumbnailSize::Large);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.image.size(), QSize(50, 20));
}

TEST_F(ThumbnailCacheTest, TakesAFreshThumbnailFromTheCache) {
  const std::string picture = root + "/a.png";
  ASSERT_TRUE(writePicture(picture, 300, 300));
  ThumbnailCache cache(cacheRoot());
  ASSERT_TRUE(thumbnail(cache, picture, ThumbnailSize::Normal).ok);
  EXPECT_TRUE(IsThumbnail(thumbnail(cache, picture, ThumbnailSize::Normal), QSize(128, 128), true));
}

TEST_F(ThumbnailCacheTest, RemakesAStaleThumbnail) {
  const std::string picture = root + "/a.png";
  ASSERT_TRUE(writePicture(picture, 300, 300, Qt::red));
  ThumbnailCache cache(cacheRoot());
  ASSERT_TRUE(thumbnail(cache, picture, ThumbnailSize::Normal).ok);
  // The picture changes: other pixels, a time ten seconds later.
  ASSERT_TRUE(writePicture(picture, 300, 150, Qt::blue));
  struct stat info {};
  ASSERT_EQ(::stat(picture.c_str(), &info), 0);
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  times[1].tv_sec += 10;
  ASSERT_EQ(::utimensat(AT_FDCWD, picture.c_str(), times, 0), 0);
  const ThumbnailResult remade = thumbnail(cache, picture, ThumbnailSize::Normal);
  ASSERT_TRUE(remade.ok);
  EXPECT_FALSE(remade.fromCache);
  EXPECT_EQ(remade.image.size(), QSize(128, 64));
  EXPECT_EQ(QColor(remade.image.pixel(5, 5)), QColor(Qt::blue));
  EXPECT_TRUE(HasPngText(remade.thumbnailPath, "Thumb::MTime", std::to_string(times[1].tv_sec)));
  EXPECT_TRUE(thumbnail(cache, picture, ThumbnailSize::Normal).fromCache);
}

TEST_F(ThumbnailCacheTest, AThumbnailOfAnotherPictureIsNotTaken) {
  const std::string picture = root + "/a.png";
  ASSERT_TRUE(writePicture(picture, 200, 200, Qt::red));
  ThumbnailCache cache(cacheRoot());
  // Another program left a thumbnail under this name that names another URI.
  QImage other(10, 10, QImage::Format_RGB32);
  other.fill(Qt::green);
  other.setText("Thumb::URI", "file:///elsewhere.png");
  struct stat info {};
  ASSERT_EQ(::stat(picture.c_str(), &info), 0);
  other.setText("Thumb::MTime", QString::number(static_cast<long long>(info.st_mtim.tv_sec)));
  std::filesystem::create_directories(cacheRoot() + "/normal");
  ASSERT_TRUE(other.save(QString::fromStdString(cache.thumbnailPath(picture, ThumbnailSize::Normal))));
  EXPECT_TRUE(IsThumbnail(thumbnail(cache, picture, ThumbnailSize::Normal), QSize(128, 128), false));
}

TEST_F(ThumbnailCacheTest, ACorruptPictureFailsWithoutAThumbnail) {
  const std::string picture = root + "/broken.jpg";
  {
    std::ofstream file(picture, std::ios::binary);
    file << "\xFF\xD8\xFF\xE0 this is no picture at all";
  }
  const std::string truncated = root + "/cut.png";
  ASSERT_TRUE(writePicture(truncated, 300, 300));
  std::filesystem::resize_file(truncated, 60);
  ThumbnailCache cache(cacheRoot());
  for (const std::string& path : {picture, truncated, root + "/missing.png"}) {
    const ThumbnailResult result = thumbnail(cache, path, ThumbnailSize::Normal);
    EXPECT_FALSE(result.ok) << path;
    EXPECT_FALSE(result.error.empty()) << path;
    EXPECT_TRUE(result.image.isNull()) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(cache.thumbnailPath(picture, ThumbnailSize::Normal)));
}

TEST_F(ThumbnailCacheTest, MoviesGetNoThumbnailHere) {
  const std::string movie = root + "/clip.mov";
  std::ofstream(movie) << "movie";
  ThumbnailCache cache(cacheRoot());
  const ThumbnailResult result = thumbnail(cache, movie, ThumbnailSize::Normal);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
}

TEST_F(ThumbnailCacheTest, AMoviesFirstFrameIsKeptInTheCacheOnceAFrameReaderIsGiven) {
  const std::string movie = root + "/clip.mp4";
  std::ofstream(movie) << "movie";
  const std::string unreadable = root + "/torn.mov";
  std::ofstream(unreadable) << "torn";
  auto reads = std::make_shared<std::atomic<int>>(0);
  ThumbnailCache::setMovieFrameReader([reads](const std::string& path, std::string& error) {
    ++*reads;
    if (path.ends_with("torn.mov")) {
      error = "no frame";
      return QImage();
    }
    QImage frame(400, 300, QImage::Format_RGB32);
    frame.fill(QColor(30, 60, 90));
    return frame;
  });
  ThumbnailCache cache(cacheRoot());
  EXPECT_TRUE(ThumbnailCache::readsMovieFrames());
  const ThumbnailResult made = thumbnail(cache, movie, ThumbnailSize::Normal);
  EXPECT_TRUE(IsThumbnail(made, QSize(128, 96), false));
  EXPECT_EQ(made.thumbnailPath, cache.thumbnailPath(movie, ThumbnailSize::Normal));
  EXPECT_TRUE(HasPngText(made.thumbnailPath, "Thumb::URI", ThumbnailCache::fileUri(movie)));
  // Asked again, the frame is not read again.
  EXPECT_TRUE(IsThumbnail(thumbnail(cache, movie, ThumbnailSize::Normal), QSize(128, 96), true));
  EXPECT_EQ(reads->load(), 1);
  const ThumbnailResult torn = thumbnail(cache, unreadable, ThumbnailSize::Large);
  EXPECT_FALSE(torn.ok);
  EXPECT_EQ(torn.error, "no frame");
  ThumbnailCache::setMovieFrameReader({});
  EXPECT_FALSE(ThumbnailCache::readsMovieFrames());
}

TEST_F(ThumbnailCacheTest, ManyRequestsEachCompleteOnce) {
  ThumbnailCache cache(cacheRoot(), 3);
  std::vector<std::string> pictures;
  for (int i = 0; i < 12; ++i) {
    pictures.push_back(root + "/p" + std::to_string(i) + ".png");
    ASSERT_TRUE(writePicture(pictures.back(), 200 + i, 100));
  }
  std::vector<int> completions(pictures.size(), 0);
  for (std::size_t i = 0; i < pictures.size(); ++i)
    cache.request(pictures[i], ThumbnailSize::Normal, [&completions, i](const ThumbnailResult& done) {
      if (done.ok) ++completions[i];
    });
  ASSERT_TRUE(waitUntil([&] { return std::all_of(completions.begin(), completions.end(), [](int n) { return n > 0; }); }));
  QV::Foundation::CMainQueue::Shared().RunPending();
  EXPECT_EQ(completions, std::vector<int>(pictures.size(), 1));
}

TEST(PhotoPendingRequestTest, ARequestThatNeverFinishesCompletesWithItsTimeoutError) {
  std::optional<int> result;
  auto request = PhotoPendingRequest<int>::start([&](const int& value) { result = value; }, std::chrono::milliseconds(20), -1);
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, -1);
  // The late result is dropped.
  EXPECT_FALSE(request->finish(7));
  QV::Foundation::CMainQueue::Shared().RunPending();
  EXPECT_EQ(*result, -1);
}

TEST(PhotoPendingRequestTest, AResultInTimeCancelsTheTimeout) {
  std::vector<int> results;
  auto request = PhotoPendingRequest<int>::start([&](const int& value) { results.push_back(value); },
                                                 std::chrono::milliseconds(30), -1);
  std::thread worker([request] { request->finish(5); });
  worker.join();
  ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));
  // Past the time limit nothing more arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  QV::Foundation::CMainQueue::Shared().RunPending();
  EXPECT_EQ(results, std::vector<int>{5});
}

// The timer waits for its earliest call; that call cancelled while it waits must neither fire nor be read
// again when the timer wakes (the sanitizer build sees such a read), and the next call fires on time.
TEST(PhotoRequestTimerTest, TheCallTheTimerWaitsForCancelledWhileItWaitsLeavesTheNextOnTime) {
  PhotoRequestTimer& timer = PhotoRequestTimer::shared();
  std::atomic<bool> cancelledFired{false};
  const std::uint64_t far = timer.schedule(std::chrono::hours(1), [&] { cancelledFired = true; });
  // Time for the timer's thread to begin waiting for that call; the test holds whether it has or not.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  timer.cancel(far);
  std::atomic<bool> fired{false};
  timer.schedule(std::chrono::milliseconds(1), [&] { fired = true; });
  ASSERT_TRUE(waitUntil([&] { return fired.load(); }));
  EXPECT_FALSE(cancelledFired.load());
}

}  // namespace
}  // namespace photos
