#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/controls/VideoPlayerView.h"
#include "app/media/MovieSound.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/utilities/TouchViewUtility.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

using namespace dabwork::testing;

namespace {

class SilentOutput final : public MovieSoundOutput {
public:
  bool hasAudioOutput() override { return false; }
  std::unique_ptr<MovieSound> makeSound(const std::string&) override { return nullptr; }
};

class VideoPlayerViewTest : public tk::testing::ToolkitTest {
protected:
  // Half a second at 30 frames a second, 64 × 48, a moving test picture with a tone.
  static void SetUpTestSuite() {
    s_folder = new QTemporaryDir;
    s_movie = s_folder->filePath("clip.mov").toStdString();
    s_madeMovie = RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=30", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=22050", "-frames:v", "15", "-t", "0.5", "-c:v",
                             "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", s_movie});
  }
  static void TearDownTestSuite() {
    delete s_folder;
    s_folder = nullptr;
  }

  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(s_madeMovie);
    MovieSoundOutput::setOutputForTesting(std::make_shared<SilentOutput>());
    m_window = tk::Window::make(tk::Rect(0, 0, 200, 150));
    m_window->makeKeyAndVisible();
    m_view = VideoPlayerView::make(tk::Rect(20, 15, 160, 120));
    m_view->setStoppedBlock([this] { ++m_stops; });
  }
  void TearDown() override {
    m_view.reset();
    TouchViewUtility::dismissTouchView();
    m_window.reset();
    MovieSoundOutput::setOutputForTesting(nullptr);
    ToolkitTest::TearDown();
  }

  static MoviePlayerItemPtr item() { return MoviePlayerItem::make(VideoAsset::open(s_movie)); }

  static QTemporaryDir* s_folder;
  static std::string s_movie;
  static bool s_madeMovie;

  tk::WindowPtr m_window;
  VideoPlayerViewPtr m_view;
  int m_stops = 0;
};

QTemporaryDir* VideoPlayerViewTest::s_folder = nullptr;
std::string VideoPlayerViewTest::s_movie;
bool VideoPlayerViewTest::s_madeMovie = false;

TEST_F(VideoPlayerViewTest, StartsStoppedWithACentredPlayButtonAndShowsTheFirstFrameOfAnItem) {
  EXPECT_TRUE(m_view->showsPlayButton());
  EXPECT_TRUE(m_view->shouldSeekToStartOnStop());
  EXPECT_FALSE(m_view->shouldLoopVideo() || m_view->shouldMuteAudio() || m_view->shouldAutoPlay());
  EXPECT_FALSE(m_view->isPlaying());
  const auto button = m_view->videoButtonView();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame(), tk::Rect(45, 25, 70, 70));
  EXPECT_EQ(m_view->playerLayerView()->frame(), tk::Rect(0, 0, 160, 120));

  m_view->setPlayerItem(item());
  ASSERT_TRUE(m_view->player());
  ASSERT_TRUE(m_view->playerLayerView()->image());
  EXPECT_EQ(m_view->playerLayerView()->image()->pixels().size(), QSize(64, 48));

  m_view->setShowsPlayButton(false);
  EXPECT_FALSE(m_view->videoButtonView());
  EXPECT_EQ(m_view->subviews().size(), 1u);
}

TEST_F(VideoPlayerViewTest, PlayTwicePlaysOnceAndAStoppedViewIgnoresStop) {
  m_view->setPlayerItem(item());
  m_view->stop();
  EXPECT_EQ(m_stops, 0);
  auto& centre = tk::NotificationCenter::defaultCenter();
  const std::size_t observers = centre.observerCount();
  m_view->play();
  m_view->play();
  EXPECT_TRUE(m_view->isPlaying());
  EXPECT_TRUE(m_view->player()->isPlaying());
  EXPECT_EQ(centre.observerCount(), observers + 1);
  m_view->stop();
  EXPECT_EQ(centre.observerCount(), observers);
  EXPECT_EQ(m_stops, 1);
  m_view->stop();
  EXPECT_EQ(m_stops, 1);
}

TEST_F(VideoPlayerViewTest, PlayFadesTheButtonAndTheNextTouchAnywhereStops) {
  m_window->addSubview(m_view);
  m_view->setPlayerItem(item());
  m_view->play();
  const auto button = m_view->videoButtonView();
  EXPECT_DOUBLE_EQ(button->alpha(), 0.0);
  ASSERT_TRUE(TouchViewUtility::touchView());
  advance(0.1);
  EXPECT_TRUE(m_view->isPlaying());
  m_window->sendTouch(tk::TouchPhase::Began, tk::Point(5, 5));
  m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(5, 5));
  advance(0.0);
  EXPECT_FALSE(m_view->isPlaying());
  EXPECT_FALSE(m_view->player()->isPlaying());
  EXPECT_DOUBLE_EQ(m_view->player()->currentTime(), 0.0);
  EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
  EXPECT_FALSE(TouchViewUtility::touchView());
  EXPECT_EQ(m_stops, 1);
}

TEST_F(VideoPlayerViewTest, TheEndStopsAndRewindsOrLoops) {
  m_view->setShowsPlayButton(false);
  m_view->setPlayerItem(item());
  m_view->play();
  advance(0.6);
  EXPECT_FALSE(m_view->isPlaying());
  EXPECT_EQ(m_stops, 1);
  EXPECT_DOUBLE_EQ(m_view->player()->currentTime(), 0.0);

  m_view->setShouldLoopVideo(true);
  EXPECT_EQ(m_view->player()->actionAtItemEnd(), MoviePlayer::ActionAtItemEnd::None);
  m_view->play();
  advance(0.6);
  EXPECT_TRUE(m_view->isPlaying());
  EXPECT_TRUE(m_view->player()->isPlaying());
  EXPECT_LT(m_view->player()->currentTime(), 0.2);  // started again from the start
  EXPECT_EQ(m_stops, 1);
}

TEST_F(VideoPlayerViewTest, AutoPlayStartsWhenPutIntoASuperviewNotWhenRemoved) {
  m_view->setPlayerItem(item());
  m_view->setShouldAutoPlay(true);
  m_window->addSubview(m_view);
  EXPECT_TRUE(m_view->isPlaying());
  m_view->stop();
  m_view->removeFromSuperview();
  EXPECT_FALSE(m_view->isPlaying());
}

TEST_F(VideoPlayerViewTest, ANewItemGetsANewRewoundPlayerWithoutThePreviousSettings) {
  m_view->setPlayerItem(item());
  m_view->setShouldLoopVideo(true);
  m_view->setShouldMuteAudio(true);
  const auto first = m_view->player();
  EXPECT_TRUE(first->isMuted());
  m_view->setPlayerItem(item());
  ASSERT_NE(m_view->player(), first);
  EXPECT_FALSE(m_view->player()->isMuted());
  EXPECT_EQ(m_view->player()->actionAtItemEnd(), MoviePlayer::ActionAtItemEnd::Pause);
  EXPECT_DOUBLE_EQ(m_view->player()->currentTime(), 0.0);
  // The old player's frames no longer reach the view.
  const auto shown = m_view->playerLayerView()->image();
  first->seekToTime(0.3);
  EXPECT_EQ(m_view->playerLayerView()->image(), shown);
}

TEST_F(VideoPlayerViewTest, ReleasingAPlayingViewStopsItWithoutRestartingALoop) {
  m_window->addSubview(m_view);
  m_view->setPlayerItem(item());
  m_view->setShouldLoopVideo(true);
  m_view->play();
  const auto player = m_view->player();
  ASSERT_TRUE(TouchViewUtility::touchView());
  m_view->removeFromSuperview();
  m_view.reset();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(TouchViewUtility::touchView());
  EXPECT_EQ(m_stops, 0);
  advance(1.0);
}

TEST_F(VideoPlayerViewTest, WithoutRewindingAStoppedMovieResumesWhereItStopped) {
  m_view->setShowsPlayButton(false);
  m_view->setShouldSeekToStartOnStop(false);
  m_view->setPlayerItem(item());
  m_view->play();
  advance(0.2);
  m_view->stop();
  EXPECT_NEAR(m_view->player()->currentTime(), 0.2, 1e-9);
  m_view->play();
  advance(0.1);
  EXPECT_NEAR(m_view->player()->currentTime(), 0.3, 1e-9);
}

TEST_F(VideoPlayerViewTest, NoItemOrAnUnreadableMovieNeverPlaysAndNeverCrashes) {
  const std::string broken = s_folder->filePath("broken.mov").toStdString();
  ASSERT_TRUE(WriteBytes(broken, std::vector<std::uint8_t>(2048, 0x5a)));
  std::string error;
  EXPECT_FALSE(VideoAsset::open(broken, &error));
  EXPECT_FALSE(error.empty());
  m_view->setPlayerItem(MoviePlayerItem::make(nullptr));
  EXPECT_FALSE(m_view->player());
  EXPECT_FALSE(MoviePlayer::make(nullptr));
  m_view->play();
  advance(0.5);
  m_view->stop();
  EXPECT_FALSE(m_view->playerLayerView()->image());
}

TEST_F(VideoPlayerViewTest, DrawsTheMovieWithThePlayButtonOverIt) {
  m_window->setBackgroundColor(tk::Color::white(1.0));
  m_window->addSubview(m_view);
  m_view->setPlayerItem(item());
  const QImage stopped = m_window->renderToImage();
  ASSERT_FALSE(stopped.isNull());
  // The frame fills the view's height (aspect fit: 160 × 120 for 64 × 48); the button is in its centre.
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(stopped, 100, 75), QColor(255, 255, 255), 40));
  EXPECT_FALSE(tk::testing::colorNear(tk::testing::pixelAt(stopped, 30, 30), QColor(255, 255, 255), 40));
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) stopped.save(QString(folder) + "/VideoPlayerView.png");
  m_view->play();
  advance(0.3);
  const QImage playing = m_window->renderToImage();
  EXPECT_NE(playing, stopped);
}

}  // namespace
