// The painting view's movies over a view of the test's own: a movie's frames reach the painting in their
// order while it plays, a stop at any point leaves nothing running, abandoning (and destroying) the movies
// ends playback and a painting run without a call back, a painting run paints every frame in order, and a
// movie that cannot be read is reported once. The painting controller is the test's, reached through a
// queue that runs the work at once.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/VideoButtonView.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetController.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/renderer/PaintingMovies.h"
#include "app/renderer/PaintingQueue.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/utilities/AppError.h"
#include "app/utilities/AppConstants.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"

namespace renderer_testing {
namespace PaintingMoviesTests {

using namespace std::chrono_literals;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 10;  // one second at ten frames a second

// Runs waited-for work at once over the test's controller and notes after each the time of the frame the
// painting holds, once for every change. The movies post nothing.
class FrameTimeQueue final : public PaintingQueue {
public:
  explicit FrameTimeQueue(PigmoraGraphicsController& controller) : m_controller(controller) {}

  void runAndWait(const Work& work) override {
    work(m_controller);
    if (m_controller.InputFrame(0).texture == nullptr) return;
    const double time = m_controller.InputFrame(m_controller.CurrentInputFrame()).time.Seconds();
    if (held.empty() || held.back() != time) held.push_back(time);
  }
  void post(Work) override { ++posted; }

  std::vector<double> held;
  int posted = 0;

private:
  PigmoraGraphicsController& m_controller;
};

// The view the movies talk to: it keeps what it is told and counts every call.
class FakeMovieView final : public PaintingMovieView {
public:
  explicit FakeMovieView(PaintingQueue& queue) : m_queue(queue) {}

  PaintingQueue& paintingQueue() override { return m_queue; }
  tk::View* graphicsContainerView() const override { return container.get(); }
  bool renderOutputImageViewSupported() const override { return true; }
  void setUseRenderOutputImageView(bool use) override {
    ++calls;
    throughImageView = use;
  }
  void startAnimation() override {
    ++calls;
    ++animationStarts;
    animating = true;
  }
  void stopAnimation() override {
    ++calls;
    animating = false;
  }
  bool isAnimating() const override { return animating; }
  void ensureAdjustmentDefaultsAreInitialized() override { ++calls; }
  void restoreImageWithImage(const tk::ImagePtr& image) override {
    ++calls;
    stills.push_back(image);
  }
  void drawView() override {
    ++calls;
    ++draws;
  }
  void setCurrentImage(const tk::Size& size, int orientation) override {
    ++calls;
    currentSize = size;
    currentOrientation = orientation;
  }
  void attachDeviceToNewWindow() override {
    ++calls;
    ++deviceAttachments;
  }

  tk::ViewPtr container = tk::View::make(tk::Rect(0, 0, kWidth, kHeight));
  bool throughImageView = true;
  bool animating = false;
  int animationStarts = 0;
  std::vector<tk::ImagePtr> stills;
  int draws = 0;
  tk::Size currentSize{0.0, 0.0};
  int currentOrientation = -1;
  int deviceAttachments = 0;
  // Every call the movies made of the view but isAnimating.
  int calls = 0;

private:
  PaintingQueue& m_queue;
};

class PaintingMoviesTest : public ControllerTest {
protected:
  void SetUp() override {
    ControllerTest::SetUp();
    if (HasFatalFailure()) return;
    // The painting as the view sets it up, at the smallest working size, which keeps it quick.
    m_savedDetailLevel = AppConstants::detailLevel();
    AppConstants::setDetailLevel(0);
    m_controller->SetViewport(0, 0, kWidth, kHeight);
    m_controller->SetImageScale(AppConstants::scaleForDetailLevel(0));
    ASSERT_TRUE(m_folder.isValid());
    m_moviePath = Path("quadrants.mov");
    ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(m_moviePath, kWidth, kHeight, kFrames));
    m_movie = VideoAsset::open(m_moviePath);
    ASSERT_NE(m_movie, nullptr);
    m_queue = std::make_unique<FrameTimeQueue>(*m_controller);
    m_view = std::make_unique<FakeMovieView>(*m_queue);
    m_movies = std::make_unique<PaintingMovies>(
        *m_view, PaintingMovieFlags{m_playing, m_processing, m_pre, m_post, m_frameSet, m_attached});
  }
  void TearDown() override {
    m_movies.reset();
    tk::MainQueue::drain();
    m_view.reset();
    m_queue.reset();
    m_movie.reset();
    AppConstants::setDetailLevel(m_savedDetailLevel);
    ControllerTest::TearDown();
  }

  std::string Path(const std::string& name) const { return m_folder.filePath(QString::fromStdString(name)).toStdString(); }

  // One refresh of the view's display link while it runs, as the view makes it: the painting renders the
  // frame it holds, and once a frame of the movie is in it the starting discs go.
  void Refresh() {
    if (!m_view->animating) return;
    m_queue->runAndWait([](PigmoraGraphicsController& controller) { controller.Render(); });
    if (m_frameSet) m_movies->endStarting();
  }
  // Moves the clock in refreshes of a sixtieth of a second.
  void Play(double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
      advance(1.0 / 60.0);
      Refresh();
    }
  }
  // Starts painting the movie into a file at its own size; the outcome and the progress go to the fixture.
  void Process(const std::shared_ptr<VideoAsset>& movie) {
    m_movies->process(
        movie, tk::Size(kWidth, kHeight), nullptr,
        [this](const VideoAssetOutputResult& result) {
          m_results.push_back(result);
        },
        [this](double progress) { m_progress.push_back(progress); });
  }

  double m_savedDetailLevel = 0.0;
  QTemporaryDir m_folder;
  std::string m_moviePath;
  std::shared_ptr<VideoAsset> m_movie;
  bool m_playing = false;
  bool m_processing = false;
  tk::Size m_pre{0.0, 0.0};
  tk::Size m_post{0.0, 0.0};
  std::atomic<bool> m_frameSet{false};
  std::atomic<bool> m_attached{false};
  std::unique_ptr<FrameTimeQueue> m_queue;
  std::unique_ptr<FakeMovieView> m_view;
  std::unique_ptr<PaintingMovies> m_movies;
  std::vector<VideoAssetOutputResult> m_results;
  std::vector<double> m_progress;
};

TEST_F(PaintingMoviesTest, PlaybackPaintsTheFramesInTheirOrderAndTheEndBringsTheFirstFrameBack) {
  m_movies->attach(m_movie);
  EXPECT_TRUE(m_attached);
  EXPECT_TRUE(m_movies->isAttached(m_movie));
  EXPECT_EQ(m_pre, tk::Size(kWidth, kHeight));
  EXPECT_EQ(m_post, tk::Size(kWidth, kHeight));
  EXPECT_FALSE(m_view->throughImageView) << "a movie's frames show through the layer";
  ASSERT_NE(m_movies->button(), nullptr);
  EXPECT_EQ(m_movies->button()->superview(), m_view->container.get());
  EXPECT_TRUE(m_queue->held.empty()) << "a frame outside playback went into the painting";

  // The button plays.
  m_movies->button()->block()();
  ASSERT_TRUE(m_playing);
  EXPECT_TRUE(m_view->animating);
  EXPECT_TRUE(m_movies->playingController()->isActive());
  EXPECT_DOUBLE_EQ(m_movies->button()->alpha(), 0.0);
  ASSERT_NE(m_movies->startingView(), nullptr);
  EXPECT_EQ(m_movies->startingView()->superview(), m_view->container.get());
  ASSERT_NE(m_movies->stoppingTap(), nullptr);
  EXPECT_EQ(m_movies->stoppingTap()->view(), m_view->container.get());
  Play(0.1);
  EXPECT_TRUE(m_frameSet);
  EXPECT_EQ(m_movies->startingView(), nullptr) << "a painted frame of the movie is on screen";
  EXPECT_EQ(m_view->currentSize, tk::Size(kWidth, kHeight));

  // The movie runs out: playback stops by itself and the first frame is painted again.
  Play(1.5);
  EXPECT_FALSE(m_playing);
  EXPECT_FALSE(m_frameSet);
  EXPECT_FALSE(m_view->animating);
  EXPECT_FALSE(m_movies->playingController()->isActive());
  EXPECT_EQ(m_movies->stoppingTap(), nullptr);
  EXPECT_TRUE(m_view->container->gestureRecognizers().empty());
  EXPECT_DOUBLE_EQ(m_movies->button()->alpha(), 1.0);
  ASSERT_EQ(m_view->stills.size(), 1u);
  ASSERT_NE(m_view->stills[0], nullptr);
  EXPECT_EQ(m_view->stills[0]->size(), tk::Size(kWidth, kHeight));
  EXPECT_EQ(m_view->draws, 0) << "playing frames are painted by the display link, not one by one";

  // The frames went into the painting one after the other, from the first on.
  const std::vector<double>& held = m_queue->held;
  ASSERT_GE(held.size(), 5u);
  EXPECT_DOUBLE_EQ(held.front(), 0.0);
  for (std::size_t i = 1; i < held.size(); ++i) EXPECT_GT(held[i], held[i - 1]) << i;
  EXPECT_GE(held.back(), 0.8);
  EXPECT_EQ(m_queue->posted, 0);
}

TEST_F(PaintingMoviesTest, AStopAtAnyPointLeavesNothingRunning) {
  m_movies->attach(m_movie);

  // Before the first frame is on screen: the discs go with the rest.
  m_movies->play();
  ASSERT_NE(m_movies->startingView(), nullptr);
  m_movies->stop();
  EXPECT_EQ(m_movies->startingView(), nullptr);
  ASSERT_EQ(m_view->container->subviews().size(), 1u);
  EXPECT_EQ(m_view->container->subviews()[0].get(), m_movies->button());

  // Midway.
  m_movies->play();
  Play(0.35);
  const std::size_t painted = m_queue->held.size();
  ASSERT_GE(painted, 2u);
  const std::size_t stills = m_view->stills.size();
  m_movies->stop();
  EXPECT_FALSE(m_playing);
  EXPECT_FALSE(m_frameSet);
  EXPECT_FALSE(m_view->animating);
  EXPECT_FALSE(m_movies->playingController()->isActive());
  EXPECT_EQ(m_movies->playingController()->displayLink(), nullptr);
  EXPECT_TRUE(m_view->container->gestureRecognizers().empty());
  EXPECT_EQ(m_view->stills.size(), stills + 1) << "the first frame comes back";

  // Nothing reaches the view or the painting any more, and a second stop or a seek does nothing.
  const int calls = m_view->calls;
  m_movies->stop();
  m_movies->seek(0.5);
  Play(0.5);
  tk::MainQueue::drain();
  EXPECT_EQ(m_view->calls, calls);
  EXPECT_EQ(m_queue->held.size(), painted);
  EXPECT_FALSE(m_movies->playingController()->isActive());
}

TEST_F(PaintingMoviesTest, ThePlayStateFollowsTheButtonAndTheMovie) {
  // Without a movie there is nothing to play and no button to change.
  m_movies->play();
  EXPECT_FALSE(m_playing);
  EXPECT_EQ(m_view->animationStarts, 0);
  m_movies->setButtonEnabled(false);
  m_movies->setButtonHidden(true);
  EXPECT_EQ(m_movies->button(), nullptr);

  m_movies->attach(m_movie);
  VideoButtonView* button = m_movies->button();
  ASSERT_NE(button, nullptr);
  m_movies->setButtonEnabled(false);
  m_movies->setButtonHidden(true);
  EXPECT_FALSE(button->isUserInteractionEnabled());
  EXPECT_TRUE(button->isHidden());
  m_movies->setButtonEnabled(true);
  m_movies->setButtonHidden(false);
  EXPECT_TRUE(button->isUserInteractionEnabled());
  EXPECT_FALSE(button->isHidden());

  // Playing twice starts once; attaching the same movie again keeps it playing under a new button.
  m_movies->play();
  m_movies->play();
  EXPECT_EQ(m_view->animationStarts, 1);
  Play(0.2);
  m_movies->attach(m_movie);
  EXPECT_TRUE(m_playing);
  EXPECT_TRUE(m_movies->playingController()->isActive());
  ASSERT_NE(m_movies->button(), nullptr);
  EXPECT_NE(m_movies->button(), button);
  int buttons = 0;
  for (const tk::ViewPtr& child : m_view->container->subviews())
    buttons += dynamic_cast<VideoButtonView*>(child.get()) != nullptr;
  EXPECT_EQ(buttons, 1);

  // Another movie stops playback; detaching takes the button and the sizes away.
  m_movies->attach(VideoAsset::open(m_moviePath));
  EXPECT_FALSE(m_playing);
  EXPECT_FALSE(m_view->animating);
  m_movies->attach(nullptr);
  EXPECT_FALSE(m_attached);
  EXPECT_EQ(m_movies->button(), nullptr);
  EXPECT_TRUE(m_view->container->subviews().empty());
  EXPECT_EQ(m_pre, tk::Size(0, 0));
  EXPECT_TRUE(m_view->throughImageView) << "a photo shows through the image view again";
}

TEST_F(PaintingMoviesTest, APaintingRunPaintsEveryFrameInOrderAndIgnoresASecondRequest) {
  m_movies->attach(m_movie);
  m_movies->play();
  Play(0.2);
  ASSERT_FALSE(m_queue->held.empty());
  const double stoppedAt = m_queue->held.back();
  m_queue->held.clear();
  const std::size_t stills = m_view->stills.size();

  Process(m_movie);
  EXPECT_TRUE(m_processing);
  EXPECT_FALSE(m_playing) << "playback stops first";
  EXPECT_EQ(m_view->stills.size(), stills + 1) << "the first frame comes back as playback stops";
  int ignored = 0;
  m_movies->process(m_movie, tk::Size(kWidth, kHeight), nullptr, [&ignored](const VideoAssetOutputResult&) { ++ignored; },
                    nullptr);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_results.empty(); }, 120s));
  tk::MainQueue::drain();

  ASSERT_EQ(m_results.size(), 1u);
  EXPECT_EQ(ignored, 0);
  ASSERT_TRUE(m_results[0].succeeded()) << m_results[0].error;
  EXPECT_FALSE(m_processing);
  EXPECT_EQ(m_movies->outputController()->asset(), nullptr);
  ASSERT_FALSE(m_progress.empty());
  EXPECT_DOUBLE_EQ(m_progress.back(), 1.0);
  EXPECT_GE(m_view->deviceAttachments, kFrames);
  // The painting held the frame playback stopped at, then every source frame once, in order.
  const std::vector<double>& held = m_queue->held;
  ASSERT_EQ(held.size(), std::size_t(kFrames) + 1);
  EXPECT_DOUBLE_EQ(held[0], stoppedAt);
  EXPECT_DOUBLE_EQ(held[1], 0.0);
  for (std::size_t i = 2; i < held.size(); ++i) EXPECT_GT(held[i], held[i - 1]) << i;
  // Once the run has unwound, the attached movie's first frame is shown again.
  EXPECT_EQ(m_view->stills.size(), stills + 2);
  std::filesystem::remove(m_results[0].movie->path());
}

TEST_F(PaintingMoviesTest, AMovieThatCannotBeReadIsReportedOnceAndTheAttachedOneComesBack) {
  m_movies->attach(m_movie);
  const std::string broken = Path("broken.mov");
  std::filesystem::copy_file(m_moviePath, broken);
  std::shared_ptr<VideoAsset> readable = VideoAsset::open(broken);
  ASSERT_NE(readable, nullptr);
  std::filesystem::resize_file(broken, std::filesystem::file_size(broken) / 2);
  const std::size_t stills = m_view->stills.size();

  Process(readable);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_results.empty(); }, 60s));
  tk::MainQueue::drain();
  ASSERT_EQ(m_results.size(), 1u);
  EXPECT_FALSE(m_results[0].succeeded());
  EXPECT_FALSE(m_results[0].cancelled);
  EXPECT_NE(m_results[0].error.find("broken.mov"), std::string::npos) << m_results[0].error;
  EXPECT_FALSE(m_processing);
  EXPECT_EQ(m_view->stills.size(), stills + 1);

  // A path that is no movie detaches.
  m_movies->attachPath(Path("nothing.mov"));
  EXPECT_FALSE(m_attached);
  EXPECT_EQ(m_movies->attached(), nullptr);
  EXPECT_EQ(m_movies->button(), nullptr);
  EXPECT_TRUE(m_view->throughImageView);
}

TEST_F(PaintingMoviesTest, AbandoningEndsAPaintingRunMidwayWithoutCallingBack) {
  m_movies->attach(m_movie);
  Process(m_movie);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return m_queue->held.size() >= 2; }, 60s));
  ASSERT_TRUE(m_results.empty()) << "the run ended before it could be abandoned";

  m_movies->abandon();
  EXPECT_FALSE(m_processing);
  EXPECT_EQ(m_movies->outputController(), nullptr);
  EXPECT_EQ(m_movies->playingController(), nullptr);
  EXPECT_TRUE(m_view->container->subviews().empty());
  const int calls = m_view->calls;
  const std::size_t painted = m_queue->held.size();
  tk::MainQueue::spinUntil([] { return false; }, 300ms);
  Play(0.3);
  EXPECT_TRUE(m_results.empty());
  EXPECT_EQ(m_view->calls, calls);
  EXPECT_EQ(m_queue->held.size(), painted);
}

TEST_F(PaintingMoviesTest, DestroyingTheMoviesWhilePlayingTakesEverythingAway) {
  m_movies->attach(m_movie);
  m_movies->play();
  Play(0.2);
  ASSERT_TRUE(m_playing);
  ASSERT_FALSE(m_view->container->gestureRecognizers().empty());

  m_movies.reset();
  EXPECT_FALSE(m_playing);
  EXPECT_TRUE(m_view->container->subviews().empty());
  EXPECT_TRUE(m_view->container->gestureRecognizers().empty());
  const int calls = m_view->calls;
  const std::size_t painted = m_queue->held.size();
  for (int i = 0; i < 30; ++i) {
    advance(1.0 / 60.0);
    tk::MainQueue::drain();
  }
  EXPECT_EQ(m_view->calls, calls);
  EXPECT_EQ(m_queue->held.size(), painted);
}

// A movie damaged since it was opened cannot be played: the press does not leave the painting stuck on its
// first frame without the button; playback stops as a tap stops it, the button is back and usable, and the
// user is told once, in one line without the file's path or the libraries' words.
TEST_F(PaintingMoviesTest, AMovieThatCannotBePlayedSaysWhyAndKeepsItsButton) {
  const std::string damaged = Path("damaged.mov");
  std::filesystem::copy_file(m_moviePath, damaged);
  std::shared_ptr<VideoAsset> movie = VideoAsset::open(damaged);
  ASSERT_NE(movie, nullptr);
  std::vector<AppError> told;
  m_movies->setFailureBlock([&](const AppError& error) { told.push_back(error); });
  m_movies->attach(movie);
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);

  VideoButtonView* button = m_movies->button();
  ASSERT_NE(button, nullptr);
  button->block()();
  Play(0.3);
  EXPECT_FALSE(m_playing);
  EXPECT_FALSE(m_view->animating);
  EXPECT_FALSE(m_movies->playingController()->isActive());
  EXPECT_EQ(m_movies->startingView(), nullptr) << "the starting discs stay up";
  EXPECT_TRUE(m_view->container->gestureRecognizers().empty());
  ASSERT_EQ(m_movies->button(), button);
  EXPECT_DOUBLE_EQ(button->alpha(), 1.0) << "the play button is gone";
  EXPECT_TRUE(button->isUserInteractionEnabled());
  EXPECT_FALSE(button->isHidden());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].localizedDescription, "\u201Cdamaged.mov\u201D cannot be played.");
  const std::string& reason = told[0].localizedFailureReason;
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  EXPECT_EQ(reason.find('/'), std::string::npos) << "names a path: " << reason;
  EXPECT_EQ(reason.find('('), std::string::npos) << "carries a library's words: " << reason;
  EXPECT_EQ(reason.find("damaged.mov"), std::string::npos) << "names the file twice: " << reason;

  // The button answers again, and says so again.
  button->block()();
  EXPECT_FALSE(m_playing);
  EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
  EXPECT_EQ(told.size(), 2u);

  // A whole movie plays on to its end without a word.
  m_movies->attach(m_movie);
  m_movies->play();
  Play(1.5);
  EXPECT_FALSE(m_playing);
  EXPECT_EQ(told.size(), 2u);
}

}  // namespace PaintingMoviesTests
}  // namespace renderer_testing
