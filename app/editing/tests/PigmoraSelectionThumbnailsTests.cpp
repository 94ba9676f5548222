#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/editing/PigmoraSelectionThumbnails.h"
#include "app/editing/SelectionToolbar.h"
#include "app/editing/SelectionToolbarItems.h"
#include "app/renderer/BundleImageResourceLoader.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/SoundUtility.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using namespace std::chrono_literals;
using QV::Foundation::CLogCapture;

// A small picture of our own: four coloured quadrants with a light disc in the middle.
tk::ImagePtr GeneratedPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGBA8888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 2, height / 2, QColor(200, 40, 30));
  painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(40, 160, 60));
  painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 60, 200));
  painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(230, 200, 40));
  painter.setBrush(QColor(250, 240, 220));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(width / 2.0, height / 2.0), width / 5.0, height / 5.0);
  painter.end();
  return tk::Image::make(image);
}

// How many pixels of two images of one size differ by more than a step in some channel.
int DifferingPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 || std::abs(qBlue(p) - qBlue(q)) > 2)
        ++count;
    }
  }
  return count;
}

std::size_t ColourCount(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return colours.size();
}

class ThumbnailTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    QDir(PigmoraSelectionThumbnails::cacheDirectory()).removeRecursively();
  }
  void TearDown() override {
    QDir(PigmoraSelectionThumbnails::cacheDirectory()).removeRecursively();
    AppConstants::resetForTesting();
    tk::testing::ToolkitTest::TearDown();
  }
};

// A painter that answers a flat picture of the side and records where and what it painted.
class RecordingPainter final : public SelectionThumbnailPainter {
public:
  QImage paint(const QImage& picture, const Look& look, int side) override {
    std::unique_lock lock(mutex);
    threads.push_back(std::this_thread::get_id());
    onRenderQueue.push_back(QV::Graphics::CommonRenderThreading::sharedInstance().isRunningOnRendererQueue());
    pictureSizes.push_back(picture.size());
    lookSizes.push_back(look.values.size());
    changed.notify_all();
    changed.wait_for(lock, 10s, [&] { return open; });
    ++finished;
    if (failNext) {
      failNext = false;
      return {};
    }
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(Qt::magenta);
    return image;
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  bool waitForCalls(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return threads.size() >= count; });
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool open = true;
  bool failNext = false;
  std::vector<std::thread::id> threads;
  std::vector<bool> onRenderQueue;
  // Calls that have returned.
  int finished = 0;
  std::vector<QSize> pictureSizes;
  std::vector<std::size_t> lookSizes;
};

SelectionThumbnailPainter::Look FixedLook(EditType, const std::string& name) {
  SelectionThumbnailPainter::Look look;
  look.values["Look " + name] = 0.5f;
  return look;
}

// --- Names and the cache ---

TEST_F(ThumbnailTest, NamesCapitaliseWordsThenJoinWithUnderscoresThenDropDashes) {
  struct sCase {
    std::string name;
    bool small;
    std::string expected;
  };
  const sCase cases[] = {
      {"Oil-paint thick", false, "thumbnailOilpaint_Thick"},
      {"new-STYLE two", false, "thumbnailNewstyle_Two"},
      {"S3A", false, "thumbnailS3a"},  // a code of two capitals keeps only the first
      {"IA", false, "thumbnailIa"},
      {"O1", false, "thumbnailO1"},
      {"O1", true, "thumbnailSmallO1"},
      {"Auto", true, "thumbnailSmallAuto"},
      {"a-b", false, "thumbnailAb"},
      {"", false, "thumbnail"},
  };
  for (const sCase& c : cases) {
    EXPECT_EQ(PigmoraSelectionThumbnails::thumbnailNameForString(c.name, c.small), c.expected) << c.name;
  }
}

TEST_F(ThumbnailTest, ThumbnailsLiveInTheUsersCacheFolder) {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  EXPECT_FALSE(cache.startsWith(QDir::homePath() + "/.cache")) << "tests never touch the user's own cache";
  EXPECT_EQ(PigmoraSelectionThumbnails::cacheDirectory(), cache + "/thumbnails");
  EXPECT_EQ(PigmoraSelectionThumbnails::cachePath("thumbnailO1"), cache + "/thumbnails/thumbnailO1.png");
}

TEST_F(ThumbnailTest, AMissingThumbnailIsARedPixelAndACachedOneIsReadAnew) {
  const tk::ImagePtr missing = PigmoraSelectionThumbnails::thumbnailForString("O1");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->pixels().size(), QSize(1, 1));
  EXPECT_EQ(missing->pixels().pixelColor(0, 0), QColor(255, 0, 0));

  ASSERT_TRUE(QDir().mkpath(PigmoraSelectionThumbnails::cacheDirectory()));
  const QString path = PigmoraSelectionThumbnails::cachePath(PigmoraSelectionThumbnails::thumbnailNameForString("O1"));
  QImage blue(8, 8, QImage::Format_RGBA8888);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(path, "PNG"));
  EXPECT_EQ(PigmoraSelectionThumbnails::thumbnailForString("O1")->pixels().pixelColor(3, 3), QColor(Qt::blue));
  QImage green(8, 8, QImage::Format_RGBA8888);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(path, "PNG"));
  EXPECT_EQ(PigmoraSelectionThumbnails::thumbnailForString("O1")->pixels().pixelColor(3, 3), QColor(Qt::green));
  // A damaged file reads as missing.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  EXPECT_EQ(PigmoraSelectionThumbnails::thumbnailForString("O1")->pixels().size(), QSize(1, 1));
}

// The closures of the toolbar's items may run on the global queue: they read the screen when they are made,
// on the main thread, and a change of screen afterwards does not reach a closure already made.
TEST_F(ThumbnailTest, AnItemsThumbnailClosureTakesTheScreenWhereItIsMade) {
  struct sCase {
    EditType editType;
    std::string name;
    std::string thumbnailName;
  };
  const sCase cases[] = {
      {EditType::Brush, "O1", "thumbnailO1"},
      {EditType::Canvas, "Linen", "thumbnailCanvas_Linen"},
  };
  ASSERT_TRUE(QDir().mkpath(PigmoraSelectionThumbnails::cacheDirectory()));
  for (const sCase& c : cases) {
    QImage blue(8, 8, QImage::Format_RGBA8888);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(PigmoraSelectionThumbnails::cachePath(c.thumbnailName), "PNG"));
    // A large screen of two device pixels a point when the closure is made...
    AppConstants::setNativeScreenBoundsForTesting(tk::Rect(0, 0, 1600, 1000), 2.0);
    const PigmoraSelectionView::ImageBlock block = SelectionToolbarItems().thumbnail(c.editType, c.name);
    ASSERT_TRUE(block) << c.name;
    // ...and the smallest screen, whose thumbnails have files of their own, when it runs elsewhere.
    AppConstants::setNativeScreenBoundsForTesting(tk::Rect(0, 0, 320, 480), 1.0);
    tk::ImagePtr image;
    std::thread([&] { image = block(); }).join();
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->scale(), 2.0) << c.name;
    EXPECT_EQ(image->pixels().pixelColor(3, 3), QColor(Qt::blue)) << c.name;
  }
}

TEST_F(ThumbnailTest, APictureIsReducedToCoverTheSquare) {
  const QImage reduced = PigmoraSelectionThumbnailRenderer::reducedPicture(GeneratedPicture(40, 20), 10);
  EXPECT_EQ(reduced.size(), QSize(10, 10));
  EXPECT_EQ(reduced.format(), QImage::Format_RGBA8888);
  // The middle of a wide picture: red and blue halves of the left side are cut away at the edges.
  EXPECT_GT(reduced.pixelColor(0, 0).red(), 150);
  EXPECT_TRUE(PigmoraSelectionThumbnailRenderer::reducedPicture(nullptr, 10).isNull());
  EXPECT_TRUE(PigmoraSelectionThumbnailRenderer::reducedPicture(GeneratedPicture(4, 4), 0).isNull());
}

// --- Making thumbnails ---

TEST_F(ThumbnailTest, ItemsArePaintedOffTheMainThreadAndCachedUnderTheirNames) {
  auto painter = std::make_shared<RecordingPainter>();
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, &FixedLook);
  std::vector<std::string> done;
  std::vector<tk::ImagePtr> images;
  renderer->generate(EditType::Brush, {"O1", "~Oil", "S3A"}, GeneratedPicture(30, 20), 12,
                     [&](const std::string& name, const tk::ImagePtr& image) {
                       EXPECT_TRUE(tk::MainQueue::isMainThread());
                       done.push_back(name);
                       images.push_back(image);
                     });
  // Nothing has been handed back yet: the main thread never waits for a job.
  EXPECT_TRUE(done.empty());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return done.size() == 2; }, 20s));
  EXPECT_EQ(done, (std::vector<std::string>{"O1", "S3A"}));  // the heading is skipped
  EXPECT_EQ(renderer->pendingCount(), 0u);
  for (const std::thread::id& thread : painter->threads) EXPECT_NE(thread, std::this_thread::get_id());
  // Painted large enough for the strokes to read, then reduced to the thumbnail's side.
  const int painted = PigmoraSelectionThumbnailRenderer::kSmallestPaintingSide;
  EXPECT_EQ(painter->pictureSizes, (std::vector<QSize>{QSize(painted, painted), QSize(painted, painted)}));
  EXPECT_EQ(painter->lookSizes, (std::vector<std::size_t>{1, 1}));
  ASSERT_NE(images[1], nullptr);
  EXPECT_EQ(images[1]->pixels().size(), QSize(12, 12));
  // Cached: the items' thumbnails now read from the files.
  EXPECT_TRUE(QFile::exists(PigmoraSelectionThumbnails::cachePath("thumbnailS3a")));
  EXPECT_EQ(PigmoraSelectionThumbnails::thumbnailForString("S3A")->pixels().pixelColor(5, 5), QColor(Qt::magenta));
}

// A thumbnail smaller than the smallest painting is painted at that size and reduced; a larger one is
// painted at its own side.
TEST_F(ThumbnailTest, SmallThumbnailsArePaintedLargerAndReducedToTheirSide) {
  struct sCase {
    int side;
    int paintedSide;
  };
  const int smallest = PigmoraSelectionThumbnailRenderer::kSmallestPaintingSide;
  const sCase cases[] = {{1, smallest}, {64, smallest}, {smallest, smallest}, {smallest + 16, smallest + 16}};
  for (const sCase& c : cases) {
    auto painter = std::make_shared<RecordingPainter>();
    auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, &FixedLook);
    tk::ImagePtr made;
    renderer->generate(EditType::Brush, {"O1"}, GeneratedPicture(300, 200), c.side,
                       [&](const std::string&, const tk::ImagePtr& image) { made = image; });
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return made != nullptr; }, 20s)) << c.side;
    EXPECT_EQ(painter->pictureSizes, std::vector<QSize>{QSize(c.paintedSide, c.paintedSide)}) << c.side;
    EXPECT_EQ(made->pixels().size(), QSize(c.side, c.side)) << c.side;
    EXPECT_EQ(PigmoraSelectionThumbnails::thumbnailForString("O1")->pixels().size(), QSize(c.side, c.side)) << c.side;
    EXPECT_EQ(made->pixels().pixelColor(c.side / 2, c.side / 2), QColor(Qt::magenta)) << c.side;
  }
}

TEST_F(ThumbnailTest, TheMainQueueKeepsTurningWhileAThumbnailIsPainted) {
  auto painter = std::make_shared<RecordingPainter>();
  painter->open = false;
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, &FixedLook);
  int finished = 0;
  renderer->generate(EditType::Color, {"Normal", "Vivid"}, GeneratedPicture(8, 8), 4,
                     [&](const std::string&, const tk::ImagePtr&) { ++finished; });
  ASSERT_TRUE(painter->waitForCalls(1));
  // The first job is under way: the main queue still runs what is posted.
  bool ran = false;
  tk::MainQueue::async([&] { ran = true; });
  tk::MainQueue::drain();
  EXPECT_TRUE(ran);
  EXPECT_EQ(renderer->pendingCount(), 2u);
  EXPECT_EQ(finished, 0);
  painter->release();
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return finished == 2; }, 20s));
}

// A job under way leaves the render queue free: what the painting asks of it meanwhile (a render, or the
// read of its values that a click or a drag takes for the undo record) runs at once, not after the job.
TEST_F(ThumbnailTest, AJobUnderWayDoesNotHoldUpTheRenderQueue) {
  QV::Graphics::CommonRenderThreading& threading = QV::Graphics::CommonRenderThreading::sharedInstance();
  if (!threading.rendererQueue()) threading.createRenderQueue();
  auto painter = std::make_shared<RecordingPainter>();
  painter->open = false;
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, &FixedLook);
  int done = 0;
  renderer->generate(EditType::Brush, {"O1", "O2"}, GeneratedPicture(8, 8), 4,
                     [&](const std::string&, const tk::ImagePtr&) { ++done; });
  ASSERT_TRUE(painter->waitForCalls(1));
  bool read = false;
  threading.executeBlockAndWaitForCompletion([&] { read = true; });
  EXPECT_TRUE(read);
  {
    std::lock_guard lock(painter->mutex);
    EXPECT_EQ(painter->finished, 0) << "the render queue waited for the thumbnail under way";
    EXPECT_EQ(painter->onRenderQueue, std::vector<bool>{false});
  }
  painter->release();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return done == 2; }, 20s));
  std::lock_guard lock(painter->mutex);
  EXPECT_EQ(painter->onRenderQueue, (std::vector<bool>{false, false}));
  // One thread paints them all, so that the painter's device stays current where it was made.
  EXPECT_EQ(painter->threads[0], painter->threads[1]);
}

TEST_F(ThumbnailTest, NoJobStartsWhileAPictureIsTakenInAndTheJobsGoOnAfterwards) {
  auto painter = std::make_shared<RecordingPainter>();
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, &FixedLook);
  std::vector<std::string> done;
  QV::Graphics::CommonRenderThreading& threading = QV::Graphics::CommonRenderThreading::sharedInstance();
  // A picture intake holds render threading: the painting's first render goes before any thumbnail.
  threading.setPauseThreading(true);
  renderer->generate(EditType::Brush, {"O1", "O2"}, GeneratedPicture(8, 8), 4,
                     [&](const std::string& name, const tk::ImagePtr&) { done.push_back(name); });
  for (int turn = 0; turn < 4; ++turn) {
    advance(PigmoraSelectionThumbnailRenderer::kPaintingCheckInterval);
    tk::MainQueue::drain();
  }
  {
    std::lock_guard lock(painter->mutex);
    EXPECT_TRUE(painter->threads.empty()) << "a thumbnail was painted while the intake held the render queue";
  }
  EXPECT_TRUE(renderer->waitingForPainting());
  EXPECT_EQ(renderer->pendingCount(), 2u);
  threading.setPauseThreading(false);
  advance(PigmoraSelectionThumbnailRenderer::kPaintingCheckInterval);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return done.size() == 2; }, 20s));
  EXPECT_EQ(done, (std::vector<std::string>{"O1", "O2"}));
  EXPECT_FALSE(renderer->waitingForPainting());
}

// Work waiting for the render queue (a render of the painting asked meanwhile) goes before the next
// thumbnail; a queue that stays busy holds the thumbnails back only for a while.
TEST_F(ThumbnailTest, JobsGiveWayToWorkWaitingForTheRenderQueueButNotForEver) {
  auto painter = std::make_shared<RecordingPainter>();
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, &FixedLook);
  QV::Graphics::CommonRenderThreading& threading = QV::Graphics::CommonRenderThreading::sharedInstance();
  if (!threading.rendererQueue()) threading.createRenderQueue();
  const auto painted = [&] {
    std::lock_guard lock(painter->mutex);
    return painter->threads.size();
  };
  std::vector<std::string> done;
  const auto completion = [&](const std::string& name, const tk::ImagePtr&) { done.push_back(name); };
  {
    // A block handed to the queue and not begun yet.
    QV::Graphics::CommonRenderThreading::Block waiting;
    threading.executeBlockWithExecutionBlock([] {}, [&](QV::Graphics::CommonRenderThreading::Block wrapped) {
      waiting = std::move(wrapped);
    });
    ASSERT_EQ(threading.blocksWaiting(), 1);
    renderer->generate(EditType::Brush, {"O1"}, GeneratedPicture(8, 8), 4, completion);
    for (int look = 0; look < PigmoraSelectionThumbnailRenderer::kMostLooksGivenToABusyQueue / 2; ++look) {
      advance(PigmoraSelectionThumbnailRenderer::kPaintingCheckInterval);
      tk::MainQueue::drain();
    }
    EXPECT_EQ(painted(), 0u) << "a thumbnail went before work waiting for the render queue";
    EXPECT_TRUE(renderer->waitingForPainting());
    EXPECT_EQ(renderer->pendingCount(), 1u);
    // Dropped unrun, it no longer waits.
    waiting = nullptr;
  }
  ASSERT_EQ(threading.blocksWaiting(), 0);
  advance(PigmoraSelectionThumbnailRenderer::kPaintingCheckInterval);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return done.size() == 1; }, 20s));

  // A queue that never empties: the job waits its share of looks, then goes all the same.
  QV::Graphics::CommonRenderThreading::Block held;
  threading.executeBlockWithExecutionBlock([] {}, [&](QV::Graphics::CommonRenderThreading::Block wrapped) {
    held = std::move(wrapped);
  });
  renderer->generate(EditType::Brush, {"O2"}, GeneratedPicture(8, 8), 4, completion);
  for (int look = 1; look < PigmoraSelectionThumbnailRenderer::kMostLooksGivenToABusyQueue; ++look) {
    advance(PigmoraSelectionThumbnailRenderer::kPaintingCheckInterval);
    tk::MainQueue::drain();
  }
  EXPECT_TRUE(renderer->waitingForPainting());
  EXPECT_EQ(painted(), 1u);
  advance(PigmoraSelectionThumbnailRenderer::kPaintingCheckInterval);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return done.size() == 2; }, 20s));
  EXPECT_EQ(done, (std::vector<std::string>{"O1", "O2"}));
  held = nullptr;
  EXPECT_EQ(threading.blocksWaiting(), 0);
}

// Asking for the lists' thumbnails costs the main thread little: each item's look (which reads textures) is
// taken when its job starts, once the painting has gone first.
TEST_F(ThumbnailTest, EachLookIsTakenWhenItsJobStartsNotWhenTheJobsAreQueued) {
  auto painter = std::make_shared<RecordingPainter>();
  std::vector<std::string> asked;
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, [&](EditType editType, const std::string& name) {
    EXPECT_TRUE(tk::MainQueue::isMainThread());
    asked.push_back(name);
    return FixedLook(editType, name);
  });
  QV::Graphics::CommonRenderThreading& threading = QV::Graphics::CommonRenderThreading::sharedInstance();
  threading.setPauseThreading(true);
  std::vector<std::string> done;
  renderer->generate(EditType::Brush, {"O1", "~Oil", "O2"}, GeneratedPicture(8, 8), 4,
                     [&](const std::string& name, const tk::ImagePtr&) { done.push_back(name); });
  EXPECT_TRUE(asked.empty()) << "looks taken while the jobs were queued";
  threading.setPauseThreading(false);
  advance(PigmoraSelectionThumbnailRenderer::kPaintingCheckInterval);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return done.size() == 2; }, 20s));
  EXPECT_EQ(asked, (std::vector<std::string>{"O1", "O2"}));
  EXPECT_EQ(painter->lookSizes, (std::vector<std::size_t>{1, 1}));
}

TEST_F(ThumbnailTest, AFailedJobIsReportedAndTheNextGoesOn) {
  auto painter = std::make_shared<RecordingPainter>();
  painter->failNext = true;
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, &FixedLook);
  std::vector<bool> made;
  CLogCapture log;
  renderer->generate(EditType::Canvas, {"Linen", "Paper"}, GeneratedPicture(8, 8), 4,
                     [&](const std::string&, const tk::ImagePtr& image) { made.push_back(image != nullptr); });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return made.size() == 2; }, 20s));
  EXPECT_EQ(made, (std::vector<bool>{false, true}));
  EXPECT_EQ(log.Count("no thumbnail could be painted for \"Linen\""), 1);
  EXPECT_FALSE(QFile::exists(PigmoraSelectionThumbnails::cachePath("thumbnailLinen")));
}

TEST_F(ThumbnailTest, ThumbnailsNeedAPictureAndASide) {
  auto painter = std::make_shared<RecordingPainter>();
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, &FixedLook);
  CLogCapture log;
  int calls = 0;
  renderer->generate(EditType::Brush, {"O1"}, nullptr, 12, [&](const std::string&, const tk::ImagePtr&) { ++calls; });
  renderer->generate(EditType::Brush, {"O1"}, GeneratedPicture(4, 4), 0, [&](const std::string&, const tk::ImagePtr&) { ++calls; });
  EXPECT_EQ(log.Count("need a picture"), 2);
  EXPECT_EQ(renderer->pendingCount(), 0u);
  tk::MainQueue::drain();
  EXPECT_EQ(calls, 0);
}

TEST_F(ThumbnailTest, CancellingDropsTheJobsNotYetStarted) {
  auto painter = std::make_shared<RecordingPainter>();
  painter->open = false;
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter, &FixedLook);
  std::vector<std::string> done;
  renderer->generate(EditType::Brush, {"O1", "O2", "O3"}, GeneratedPicture(8, 8), 4,
                     [&](const std::string& name, const tk::ImagePtr&) { done.push_back(name); });
  ASSERT_TRUE(painter->waitForCalls(1));
  renderer->cancel();
  painter->release();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return renderer->pendingCount() == 0; }, 20s));
  EXPECT_EQ(done, std::vector<std::string>{"O1"});
}

// --- The painting pipeline ---

class PipelineThumbnailTest : public ThumbnailTest {
protected:
  void SetUp() override {
    ThumbnailTest::SetUp();
    // The generated textures sit beside the generated sounds in the build's resources.
    static const bool installed = [] {
      const std::string sounds = SoundUtility::soundDirectory();
      BundleImageResourceLoader::Install(sounds.substr(0, sounds.rfind('/')));
      return true;
    }();
    (void)installed;
  }
};

TEST_F(PipelineThumbnailTest, StylesArePaintedFromASmallPicture) {
  auto renderer = PigmoraSelectionThumbnailRenderer::make();
  std::map<std::string, tk::ImagePtr> made;
  const std::vector<std::string> codes = {"O1", "W6", "None"};
  renderer->generate(EditType::Brush, codes, GeneratedPicture(48, 32), 24,
                     [&](const std::string& name, const tk::ImagePtr& image) { made[name] = image; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return made.size() == codes.size(); }, 120s));
  for (const std::string& code : codes) {
    ASSERT_NE(made[code], nullptr) << code;
    const QImage pixels = made[code]->pixels();
    EXPECT_EQ(pixels.size(), QSize(24, 24)) << code;
    // The picture's colours leave their mark: not one flat colour.
    EXPECT_GT(ColourCount(pixels), 4u) << code;
    EXPECT_TRUE(QFile::exists(
        PigmoraSelectionThumbnails::cachePath(PigmoraSelectionThumbnails::thumbnailNameForString(code))))
        << code;
  }
  // The painter's device goes with the renderer; nothing is left current on the render queue.
  renderer.reset();
}

// Makes the thumbnails of the names with the renderer and waits for all of them.
std::map<std::string, QImage> PaintedThumbnails(const std::shared_ptr<PigmoraSelectionThumbnailRenderer>& renderer,
                                                const std::vector<std::string>& names, int side) {
  std::map<std::string, QImage> made;
  renderer->generate(EditType::Brush, names, GeneratedPicture(48, 32), side,
                     [&](const std::string& name, const tk::ImagePtr& image) {
                       made[name] = image ? image->pixels() : QImage();
                     });
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return made.size() == names.size(); }, 120s));
  return made;
}

TEST_F(PipelineThumbnailTest, EachItemIsPaintedWithTheLookItsProviderGives) {
  // "Styled" has a style's values; "Plain" and "Twin" set no value, so they paint the painting's defaults.
  auto renderer = PigmoraSelectionThumbnailRenderer::make(nullptr, [](EditType editType, const std::string& name) {
    SelectionThumbnailPainter::Look look = PigmoraSelectionThumbnailRenderer::defaultLook(editType, "O3");
    if (name != "Styled") look.values.clear();
    return look;
  });
  const int side = 16;
  std::map<std::string, QImage> made = PaintedThumbnails(renderer, {"Plain", "Styled", "Twin"}, side);
  renderer.reset();
  for (const char* name : {"Plain", "Styled", "Twin"}) {
    ASSERT_EQ(made[name].size(), QSize(side, side)) << name;
  }
  EXPECT_GT(DifferingPixels(made["Plain"], made["Styled"]), side * side / 4);
  // The same look, painted after another one, gives the same picture: nothing of "Styled" stays behind.
  EXPECT_EQ(DifferingPixels(made["Plain"], made["Twin"]), 0);
}

TEST_F(PipelineThumbnailTest, StylesWithPresetsOfTheirOwnGetThumbnailsOfTheirOwn) {
  auto renderer = PigmoraSelectionThumbnailRenderer::make();
  const std::vector<std::string> codes = {"None", "O1", "O3", "E1", "S3A"};
  const int side = 16;
  std::map<std::string, QImage> made = PaintedThumbnails(renderer, codes, side);
  renderer.reset();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ASSERT_EQ(made[codes[i]].size(), QSize(side, side)) << codes[i];
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_GT(DifferingPixels(made[codes[i]], made[codes[j]]), 0) << codes[i] << " and " << codes[j];
    }
  }
}

// Canvas items are the picture as it is on each canvas, cached apart from the style of the same name: the
// canvas "None" is the base style's picture but not its file, and a canvas after it leaves nothing behind.
TEST_F(PipelineThumbnailTest, CanvasesArePaintedOnTheirCanvasAndCachedApart) {
  auto renderer = PigmoraSelectionThumbnailRenderer::make();
  std::map<std::string, QImage> made;
  const std::vector<std::string> names = {"None", "Coarse Linen", "Laid Paper", "Umber Ground", "Twin"};
  const int side = 48;
  // "Twin" is "None" again, painted after the others.
  renderer = PigmoraSelectionThumbnailRenderer::make(nullptr, [](EditType editType, const std::string& name) {
    return PigmoraSelectionThumbnailRenderer::defaultLook(editType, name == "Twin" ? "None" : name);
  });
  renderer->generate(EditType::Canvas, names, GeneratedPicture(96, 64), side,
                     [&](const std::string& name, const tk::ImagePtr& image) {
                       made[name] = image ? image->pixels() : QImage();
                     });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return made.size() == names.size(); }, 120s));
  renderer.reset();
  for (const std::string& name : names) {
    ASSERT_EQ(made[name].size(), QSize(side, side)) << name;
    EXPECT_TRUE(QFile::exists(PigmoraSelectionThumbnails::cachePath(PigmoraSelectionThumbnails::thumbnailNameForString(
        PigmoraSelectionThumbnails::thumbnailKeyForItem(EditType::Canvas, name)))))
        << name;
  }
  EXPECT_FALSE(QFile::exists(PigmoraSelectionThumbnails::cachePath(PigmoraSelectionThumbnails::thumbnailNameForString("None"))))
      << "the base style's thumbnail is not the canvas's";
  for (const char* canvas : {"Coarse Linen", "Laid Paper", "Umber Ground"})
    EXPECT_GT(DifferingPixels(made["None"], made[canvas]), side * side / 4) << canvas;
  EXPECT_GT(DifferingPixels(made["Coarse Linen"], made["Laid Paper"]), side * side / 4);
  EXPECT_EQ(DifferingPixels(made["None"], made["Twin"]), 0) << "no canvas stays behind";
}

TEST_F(PipelineThumbnailTest, ColoursArePaintedInTheirColourAndNothingOfOneStaysForTheNext) {
  auto renderer = PigmoraSelectionThumbnailRenderer::make();
  // Normal twice, the second after the colours: it must come out as the first.
  const std::vector<std::string> names = {"Normal", "Mono", "Cyanotype", "Photo Colors", "Normal "};
  std::map<std::string, QImage> made;
  for (const std::string& name : names) {
    renderer->generate(EditType::Color, {name}, GeneratedPicture(48, 32), 16,
                       [&](const std::string& done, const tk::ImagePtr& image) {
                         made[done] = image ? image->pixels() : QImage();
                       });
  }
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return made.size() == names.size(); }, 120s));
  renderer.reset();
  for (const std::string& name : names) ASSERT_EQ(made[name].size(), QSize(16, 16)) << name;
  // Mono is grey through and through.
  const QImage mono = made["Mono"].convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < mono.height(); ++y)
    for (int x = 0; x < mono.width(); ++x) {
      const QRgb p = mono.pixel(x, y);
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << "Mono at " << x << ", " << y;
    }
  for (const char* name : {"Mono", "Cyanotype", "Photo Colors"})
    EXPECT_GT(DifferingPixels(made["Normal"], made[name]), 16 * 16 / 2) << name;
  EXPECT_EQ(DifferingPixels(made["Normal"], made["Normal "]), 0);
}

}  // namespace
