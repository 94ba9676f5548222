// The Live Photo view on the manual clock: the still shows until a playback starts; the hint plays a
// muted second from the middle of the movie and settles back on the still; the full style plays the
// whole movie with its sound; stopping, a new Live Photo and a missing movie; the drawn view.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/LivePhotoView.h"
#include "app/media/MoviePlayer.h"
#include "app/media/MovieSound.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace live_photo_view_testing {
namespace {

using Style = LivePhotoView::PlaybackStyle;

// The movies here have no sound; the player is kept away from the sound card all the same.
class NoSoundOutput final : public MovieSoundOutput {
public:
  bool hasAudioOutput() override { return false; }
  std::unique_ptr<MovieSound> makeSound(const std::string&) override { return nullptr; }
};

const QColor kStillColour(40, 90, 160);

class LivePhotoViewTest : public tk::testing::ToolkitTest {
protected:
  // Quadrant movies of 64 × 48 at ten frames a second: three seconds, as a camera's Live Photo, and half
  // a second, shorter than the hint.
  static void SetUpTestSuite() {
    s_folder = new QTemporaryDir;
    s_long = s_folder->filePath("long.mov").toStdString();
    s_short = s_folder->filePath("short.mov").toStdString();
    s_made = dabwork::testing::WriteQuadrantMovie(s_long, 64, 48, 30) &&
             dabwork::testing::WriteQuadrantMovie(s_short, 64, 48, 5);
  }
  static void TearDownTestSuite() {
    delete s_folder;
    s_folder = nullptr;
  }

  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(s_made);
    MovieSoundOutput::setOutputForTesting(std::make_shared<NoSoundOutput>());
    m_window = tk::Window::make(tk::Rect(0, 0, 200, 150));
    m_window->setBackgroundColor(tk::Color::white(1.0));
    m_window->makeKeyAndVisible();
    m_view = LivePhotoView::make(tk::Rect(20, 15, 160, 120));
    m_window->addSubview(m_view);
    m_view->setPlaybackEndedBlock([this](Style style) {
      // What the view shows when it says the playback ended.
      m_ended.push_back(style);
      m_movieHiddenAtEnd = m_view->moviePlayerView()->isHidden();
      m_playingAtEnd = m_view->isPlaying();
    });
  }
  void TearDown() override {
    m_view.reset();
    m_window.reset();
    MovieSoundOutput::setOutputForTesting(nullptr);
    ToolkitTest::TearDown();
  }

  static LivePhotoPair Pair(const std::string& movie) {
    QImage still(64, 48, QImage::Format_RGB32);
    still.fill(kStillColour);
    return LivePhotoPair{tk::Image::make(still), VideoAsset::open(movie)};
  }

  QColor CentreColour() const { return tk::testing::pixelAt(m_window->renderToImage(), 100, 75); }

  static QTemporaryDir* s_folder;
  static std::string s_long;
  static std::string s_short;
  static bool s_made;

  tk::WindowPtr m_window;
  LivePhotoViewPtr m_view;
  std::vector<Style> m_ended;
  bool m_movieHiddenAtEnd = false;
  bool m_playingAtEnd = true;
};

QTemporaryDir* LivePhotoViewTest::s_folder = nullptr;
std::string LivePhotoViewTest::s_long;
std::string LivePhotoViewTest::s_short;
bool LivePhotoViewTest::s_made = false;

TEST_F(LivePhotoViewTest, ShowsTheStillWithTheMovieHiddenUntilAPlaybackStarts) {
  EXPECT_EQ(m_view->playbackStyle(), Style::Undefined);
  EXPECT_EQ(m_view->imageView()->frame(), tk::Rect(0, 0, 160, 120));
  EXPECT_EQ(m_view->imageView()->contentMode(), tk::ContentMode::ScaleAspectFit);
  EXPECT_EQ(m_view->moviePlayerView()->frame(), tk::Rect(0, 0, 160, 120));
  EXPECT_FALSE(m_view->moviePlayerView()->videoButtonView());
  const LivePhotoPair pair = Pair(s_long);
  ASSERT_TRUE(pair.movie);
  m_view->setLivePhoto(pair);
  EXPECT_EQ(m_view->imageView()->image(), pair.image);
  EXPECT_EQ(m_view->livePhoto().movie, pair.movie);
  ASSERT_TRUE(m_view->moviePlayerView()->player());
  EXPECT_TRUE(m_view->moviePlayerView()->isHidden());
  EXPECT_FALSE(m_view->moviePlayerView()->isPlaying());
  m_view->setFrame(tk::Rect(0, 0, 80, 60));
  m_view->layoutIfNeeded();
  EXPECT_EQ(m_view->imageView()->frame(), tk::Rect(0, 0, 80, 60));
  EXPECT_EQ(m_view->moviePlayerView()->frame(), tk::Rect(0, 0, 80, 60));
}

TEST_F(LivePhotoViewTest, TheHintPlaysAMutedSecondFromTheMiddleAndSettlesBackOnTheStill) {
  EXPECT_DOUBLE_EQ(LivePhotoView::hintStartTime(3.0), 1.0);
  EXPECT_DOUBLE_EQ(LivePhotoView::hintStartTime(0.5), 0.0);
  m_view->setLivePhoto(Pair(s_long));
  m_view->startPlaybackWithStyle(Style::Hint);
  EXPECT_EQ(m_view->playbackStyle(), Style::Hint);
  EXPECT_FALSE(m_view->moviePlayerView()->isHidden());
  const MoviePlayerPtr player = m_view->moviePlayerView()->player();
  ASSERT_TRUE(player);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(player->isMuted());
  EXPECT_NEAR(player->currentTime(), 1.0, 1e-9);
  advance(0.5);
  EXPECT_TRUE(m_view->isPlaying());
  EXPECT_NEAR(player->currentTime(), 1.5, 1e-9);
  EXPECT_TRUE(m_ended.empty());
  advance(0.5);
  ASSERT_EQ(m_ended, (std::vector<Style>{Style::Hint}));
  EXPECT_TRUE(m_movieHiddenAtEnd);
  EXPECT_FALSE(m_playingAtEnd);
  EXPECT_FALSE(player->isPlaying());
  advance(3.0);
  EXPECT_EQ(m_ended.size(), 1u);
}

TEST_F(LivePhotoViewTest, TheFullStylePlaysTheWholeMovieWithItsSoundToTheEnd) {
  m_view->setLivePhoto(Pair(s_long));
  const MoviePlayerPtr player = m_view->moviePlayerView()->player();
  ASSERT_TRUE(player);
  int endsOfMovie = 0;
  auto& centre = tk::NotificationCenter::defaultCenter();
  const auto token = centre.addObserver(MoviePlayerItem::kDidPlayToEndTimeNotification, player->item().get(),
                                        [&](const tk::Notification&) { ++endsOfMovie; });
  m_view->startPlaybackWithStyle(Style::Full);
  EXPECT_EQ(m_view->playbackStyle(), Style::Full);
  EXPECT_FALSE(player->isMuted());
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
  advance(2.0);
  EXPECT_TRUE(m_view->isPlaying()) << "a full playback goes on past the hint's second";
  EXPECT_TRUE(m_ended.empty());
  advance(1.5);
  centre.removeObserver(token);
  EXPECT_EQ(endsOfMovie, 1);
  ASSERT_EQ(m_ended, (std::vector<Style>{Style::Full}));
  EXPECT_TRUE(m_movieHiddenAtEnd);
  EXPECT_FALSE(m_playingAtEnd);
}

TEST_F(LivePhotoViewTest, AMovieShorterThanTheHintPlaysWholeAndEndsTheHintByItsEnd) {
  m_view->setLivePhoto(Pair(s_short));
  const MoviePlayerPtr player = m_view->moviePlayerView()->player();
  ASSERT_TRUE(player);
  m_view->startPlaybackWithStyle(Style::Hint);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
  advance(0.7);
  ASSERT_EQ(m_ended, (std::vector<Style>{Style::Hint}));
  EXPECT_TRUE(m_movieHiddenAtEnd);
  // The hint's own end, had it stayed, would come now.
  advance(0.5);
  EXPECT_EQ(m_ended.size(), 1u);
}

TEST_F(LivePhotoViewTest, StoppingANewLivePhotoOrAnotherStyleEndsThePlaybackUnderWay) {
  m_view->setLivePhoto(Pair(s_long));
  m_view->stopPlayback();
  EXPECT_TRUE(m_ended.empty());
  m_view->startPlaybackWithStyle(Style::Full);
  advance(0.3);
  m_view->stopPlayback();
  ASSERT_EQ(m_ended, (std::vector<Style>{Style::Full}));
  EXPECT_TRUE(m_movieHiddenAtEnd);

  m_view->startPlaybackWithStyle(Style::Hint);
  m_view->startPlaybackWithStyle(Style::Full);
  EXPECT_EQ(m_ended, (std::vector<Style>{Style::Full, Style::Hint}));
  EXPECT_EQ(m_view->playbackStyle(), Style::Full);
  // The hint's end, cancelled with it, does not cut the full playback short.
  advance(1.5);
  EXPECT_TRUE(m_view->isPlaying());

  const LivePhotoPair next = Pair(s_short);
  m_view->setLivePhoto(next);
  EXPECT_EQ(m_ended, (std::vector<Style>{Style::Full, Style::Hint, Style::Full}));
  EXPECT_FALSE(m_view->isPlaying());
  EXPECT_EQ(m_view->imageView()->image(), next.image);
  EXPECT_EQ(m_view->moviePlayerView()->playerItem()->asset(), next.movie);
}

TEST_F(LivePhotoViewTest, WithoutAMovieOrWithoutAStyleNothingPlays) {
  m_view->startPlaybackWithStyle(Style::Hint);
  EXPECT_FALSE(m_view->isPlaying());
  LivePhotoPair stillOnly = Pair(s_long);
  stillOnly.movie = nullptr;
  m_view->setLivePhoto(stillOnly);
  EXPECT_FALSE(m_view->moviePlayerView()->player());
  m_view->startPlaybackWithStyle(Style::Full);
  EXPECT_FALSE(m_view->isPlaying());
  m_view->setLivePhoto(Pair(s_long));
  m_view->startPlaybackWithStyle(Style::Undefined);
  EXPECT_FALSE(m_view->isPlaying());
  advance(1.0);
  EXPECT_TRUE(m_ended.empty());
}

TEST_F(LivePhotoViewTest, AViewReleasedWhilePlayingCallsNothingAfterwards) {
  m_view->setLivePhoto(Pair(s_long));
  m_view->startPlaybackWithStyle(Style::Hint);
  const MoviePlayerPtr player = m_view->moviePlayerView()->player();
  m_view->removeFromSuperview();
  m_view.reset();
  EXPECT_FALSE(player->isPlaying());
  advance(2.0);
  EXPECT_TRUE(m_ended.empty());
}

TEST_F(LivePhotoViewTest, DrawsTheStillThenTheMovieOverItThenTheStillAgain) {
  m_view->setLivePhoto(Pair(s_long));
  // Aspect fit: the 64 × 48 still fills the 160 × 120 view; its centre is the window's (100, 75).
  EXPECT_TRUE(tk::testing::colorNear(CentreColour(), kStillColour, 12));
  const QImage still = m_window->renderToImage();
  m_view->startPlaybackWithStyle(Style::Hint);
  advance(0.2);
  const QImage playing = m_window->renderToImage();
  // The quadrants of the movie cover the still: its top left is red.
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(playing, 40, 35), QColor(255, 0, 0), 60));
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) {
    still.save(QString(folder) + "/LivePhotoViewStill.png");
    playing.save(QString(folder) + "/LivePhotoViewHint.png");
  }
  advance(1.0);
  ASSERT_EQ(m_ended.size(), 1u);
  EXPECT_EQ(m_window->renderToImage(), still);
}

}  // namespace
}  // namespace live_photo_view_testing
