// The painting view's movies: a movie attached to a real painting view shows a play button over the
// graphics container; the button plays the movie painted frame by frame on the manual clock, a tap on the
// container stops it and brings the first frame back, attaching the same movie again keeps playing, and
// the frames handed over are painted with the right geometry (padded rows trimmed, seeking).

#include <gtest/gtest.h>

#include <atomic>

#include <QTemporaryDir>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/controls/VideoButtonView.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetController.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/utilities/DeviceUtility.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/layers/RenderLayer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/views/Window.h"

namespace renderer_testing {
namespace PaintingViewMovieTests {

using dabwork::testing::RunFfmpeg;
using QV::Foundation::CImage;
using QV::Graphics::CommonRenderThreading;

constexpr int kFrames = 30;  // one second at 30 frames a second

// A painting view inside a holder inside a container, as the editing screen places it: the container is
// the view's graphics container, where the play button lies.
class PaintingViewMovieTest : public PaintingViewTest {
protected:
  PaintingViewMovieTest() : PaintingViewTest(64, 48) {}

  // One movie for the suite: 64 × 48, 30 frames a second, each frame brighter than the last, no sound.
  static void SetUpTestSuite() {
    s_folder = new QTemporaryDir;
    s_movie = s_folder->filePath("ramp.mov").toStdString();
    s_madeMovie = RunFfmpeg({"-f", "lavfi", "-i", "color=black:size=64x48:rate=30,geq=lum='16+N*7':cb=128:cr=128",
                             "-frames:v", std::to_string(kFrames), "-c:v", "libx264", "-pix_fmt", "yuv420p", s_movie});
  }
  static void TearDownTestSuite() {
    delete s_folder;
    s_folder = nullptr;
  }

  void SetUp() override {
    PaintingViewTest::SetUp();
    ASSERT_TRUE(s_madeMovie);
    ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device over the view's layer";
    m_window->makeKeyAndVisible();
    m_container = tk::View::make(tk::Rect(0, 0, 64, 48));
    m_holder = tk::View::make(tk::Rect(0, 0, 64, 48));
    m_window->addSubview(m_container);
    m_container->addSubview(m_holder);
    m_holder->addSubview(m_view);
    m_asset = VideoAsset::open(s_movie);
    ASSERT_NE(m_asset, nullptr);
  }
  void TearDown() override {
    m_asset.reset();
    PaintingViewTest::TearDown();
    m_holder.reset();
    m_container.reset();
  }

  // Waits for every render the view has asked for, then runs what they handed to the main thread.
  static void FinishRendering() {
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([] {});
    tk::MainQueue::drain();
  }
  // Moves the clock in refreshes of a sixtieth of a second, finishing the renders after each.
  static void Play(double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
      advance(1.0 / 60.0);
      FinishRendering();
    }
  }
  // The picture the view shows now (a movie's frames show through the layer).
  CImage Shown() const {
    EXPECT_FALSE(m_view->useRenderOutputImageView());
    const std::shared_ptr<tk::Image>& image = m_view->renderLayer().contents();
    return image != nullptr ? image->toCImage() : CImage();
  }
  // The time of the frame the painting holds.
  CMTime PaintedTime() const {
    CMTime time = CMTime::Invalid();
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
      PigmoraGraphicsController* controller = m_view->graphicsController();
      time = controller->InputFrame(controller->CurrentInputFrame()).time;
    });
    return time;
  }
  void Tap(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }

  static QTemporaryDir* s_folder;
  static std::string s_movie;
  static bool s_madeMovie;

  tk::ViewPtr m_container;
  tk::ViewPtr m_holder;
  std::shared_ptr<VideoAsset> m_asset;
};

QTemporaryDir* PaintingViewMovieTest::s_folder = nullptr;
std::string PaintingViewMovieTest::s_movie;
bool PaintingViewMovieTest::s_madeMovie = false;

TEST_F(PaintingViewMovieTest, AnAttachedMovieHasAPlayButtonOverTheContainerAndItsSizes) {
  EXPECT_FALSE(m_view->hasVideoAsset());
  m_view->setVideoAsset(m_asset);
  EXPECT_TRUE(m_view->hasVideoAsset());
  EXPECT_EQ(m_view->videoAsset(), m_asset);
  EXPECT_TRUE(m_view->videoAssetIsEqual(m_asset));
  EXPECT_FALSE(m_view->videoAssetIsEqual(VideoAsset::open(s_movie)));
  EXPECT_EQ(m_view->graphicsContainerView(), m_container.get());
  ASSERT_NE(m_view->videoButtonView(), nullptr);
  EXPECT_EQ(m_view->videoButtonView()->superview(), m_container.get());
  EXPECT_EQ(m_view->videoButtonView()->frame(), m_container->bounds());
  EXPECT_EQ(m_view->videoAssetPreExportDimensions, tk::Size(64, 48));
  EXPECT_EQ(m_view->videoAssetPostExportDimensions, tk::Size(64, 48));
  EXPECT_FALSE(m_view->playingVideoAsset);

  // The button follows the view into another container.
  auto otherContainer = tk::View::make(tk::Rect(0, 0, 100, 80));
  auto otherHolder = tk::View::make(tk::Rect(0, 0, 100, 80));
  m_window->addSubview(otherContainer);
  otherContainer->addSubview(otherHolder);
  otherHolder->addSubview(m_view);
  EXPECT_EQ(m_view->videoButtonView()->superview(), otherContainer.get());
  EXPECT_EQ(m_view->videoButtonView()->frame(), otherContainer->bounds());

  // Detaching takes the button and the sizes away.
  m_view->setVideoAsset(nullptr);
  EXPECT_FALSE(m_view->hasVideoAsset());
  EXPECT_EQ(m_view->videoButtonView(), nullptr);
  EXPECT_TRUE(otherContainer->subviews().size() == 1u);
  EXPECT_EQ(m_view->videoAssetPreExportDimensions, tk::Size(0, 0));
  m_view->setVideoAsset(nullptr);
  EXPECT_EQ(m_view->videoButtonView(), nullptr);
}

TEST_F(PaintingViewMovieTest, ThePlayButtonPlaysPaintedFramesAndATapStopsAndRestoresTheFirstFrame) {
  m_view->setVideoAsset(m_asset);
  m_view->restoreVideoAssetImage();
  FinishRendering();
  const CImage still = Shown();
  ASSERT_FALSE(still.Empty());
  EXPECT_EQ(PaintedTime().value, 0);

  // The button answers over its whole 70-point play image, which covers this small container, and
  // nowhere beyond it; a tap on it plays.
  const VideoButtonView& button = *m_view->videoButtonView();
  EXPECT_TRUE(button.pointInside(tk::Point(2, 2), nullptr));
  EXPECT_FALSE(button.pointInside(tk::Point(-5, -15), nullptr));
  EXPECT_FALSE(m_view->playingVideoAsset);
  advance(1.0);
  Tap(tk::Point(32, 24));
  ASSERT_TRUE(m_view->playingVideoAsset);
  EXPECT_TRUE(m_view->isAnimating());
  EXPECT_TRUE(m_view->videoAssetController()->isActive());
  EXPECT_NE(m_view->videoTapGestureRecognizer(), nullptr);
  EXPECT_DOUBLE_EQ(m_view->videoButtonView()->alpha(), 0.0);
  // The press is answered at once: pulsing discs in the button's place until the first painted frame shows.
  ASSERT_NE(m_view->videoAssetStartingView(), nullptr);
  EXPECT_EQ(m_view->videoAssetStartingView()->superview(), m_container.get());
  EXPECT_FALSE(m_view->videoAssetStartingView()->isHidden());
  Play(0.1);
  EXPECT_EQ(m_view->videoAssetStartingView(), nullptr) << "a painted frame of the movie is on screen";

  // The pictures shown change as the movie plays, and the painting holds later and later frames.
  std::set<int> centres;
  double lastTime = -1.0;
  for (int step = 0; step < 6; ++step) {
    Play(0.1);
    const CImage shown = Shown();
    ASSERT_FALSE(shown.Empty());
    EXPECT_EQ(shown.Width(), 64u);
    centres.insert(shown.Pixel(32, 24)[0]);
    const double time = PaintedTime().Seconds();
    EXPECT_GT(time, lastTime) << step;
    lastTime = time;
  }
  EXPECT_GE(centres.size(), 4u) << "the painted frames do not change";
  EXPECT_GT(lastTime, 0.4);

  // A tap on the container (the button is faded out) stops and shows the first frame again.
  Tap(tk::Point(5, 5));
  FinishRendering();
  EXPECT_FALSE(m_view->playingVideoAsset);
  EXPECT_FALSE(m_view->isAnimating());
  EXPECT_FALSE(m_view->videoAssetController()->isActive());
  EXPECT_EQ(m_view->videoTapGestureRecognizer(), nullptr);
  EXPECT_TRUE(m_container->gestureRecognizers().empty());
  EXPECT_DOUBLE_EQ(m_view->videoButtonView()->alpha(), 1.0);
  EXPECT_EQ(PaintedTime().value, 0);
  const CImage restored = Shown();
  ASSERT_FALSE(restored.Empty());
  EXPECT_TRUE(PixelNear(restored, 32, 24, {still.Pixel(32, 24)[0], still.Pixel(32, 24)[1], still.Pixel(32, 24)[2], 255}, 4));
}

// Pressing play does not wait for a render: the first frame goes into the painting and the display link
// paints it on its first refresh.
TEST_F(PaintingViewMovieTest, PlayReturnsWithoutWaitingForARender) {
  m_view->setVideoAsset(m_asset);
  m_view->restoreVideoAssetImage();
  FinishRendering();
  std::atomic<int> renders{0};
  m_view->graphicsDidFinishRender = [&renders] { ++renders; };
  m_view->playVideoAsset();
  ASSERT_TRUE(m_view->playingVideoAsset);
  EXPECT_EQ(renders.load(), 0);
  EXPECT_NE(m_view->videoAssetStartingView(), nullptr);
  Play(0.1);
  EXPECT_GT(renders.load(), 0);
  EXPECT_EQ(m_view->videoAssetStartingView(), nullptr);
  m_view->stopVideoAsset();
  FinishRendering();
  m_view->graphicsDidFinishRender = nullptr;
}

TEST_F(PaintingViewMovieTest, TheEndOfTheMovieStopsPlayback) {
  m_view->setVideoAsset(m_asset);
  m_view->playVideoAsset();
  ASSERT_TRUE(m_view->playingVideoAsset);
  Play(1.5);
  EXPECT_FALSE(m_view->playingVideoAsset);
  EXPECT_EQ(m_view->videoAssetStartingView(), nullptr);
  EXPECT_FALSE(m_view->isAnimating());
  EXPECT_EQ(PaintedTime().value, 0);
}

TEST_F(PaintingViewMovieTest, ResigningActiveStopsPlaybackForGood) {
  m_view->setVideoAsset(m_asset);
  m_view->playVideoAsset();
  Play(0.2);
  tk::Application::shared().setApplicationState(tk::Application::State::Inactive);
  EXPECT_FALSE(m_view->playingVideoAsset);
  EXPECT_FALSE(m_view->isAnimating());
  tk::Application::shared().setApplicationState(tk::Application::State::Active);
  EXPECT_FALSE(m_view->isAnimating()) << "the stopped movie's animation came back";
  EXPECT_FALSE(m_view->playingVideoAsset);
}

TEST_F(PaintingViewMovieTest, TheSameMovieAgainKeepsPlaybackAndOnlyReplacesTheButton) {
  m_view->setVideoAsset(m_asset);
  m_view->playVideoAsset();
  Play(0.2);
  VideoButtonView* first = m_view->videoButtonView();
  ASSERT_NE(first, nullptr);

  m_view->setVideoAsset(m_asset);
  EXPECT_TRUE(m_view->playingVideoAsset);
  EXPECT_TRUE(m_view->videoAssetController()->isActive());
  ASSERT_NE(m_view->videoButtonView(), nullptr);
  EXPECT_NE(m_view->videoButtonView(), first);
  EXPECT_EQ(m_view->videoButtonView()->superview(), m_container.get());
  int buttons = 0;
  for (const tk::ViewPtr& child : m_container->subviews()) buttons += dynamic_cast<VideoButtonView*>(child.get()) != nullptr;
  EXPECT_EQ(buttons, 1);
  Play(0.2);
  EXPECT_GT(PaintedTime().Seconds(), 0.2);

  // Another movie stops playback.
  m_view->setVideoAsset(VideoAsset::open(s_movie));
  EXPECT_FALSE(m_view->playingVideoAsset);
  EXPECT_FALSE(m_view->videoAssetController()->isActive());
}

TEST_F(PaintingViewMovieTest, SeekingPlaysOnFromTheFraction) {
  m_view->seekVideoAsset(0.5);  // not playing: nothing
  m_view->setVideoAsset(m_asset);
  m_view->seekVideoAsset(0.5);
  EXPECT_FALSE(m_view->playingVideoAsset);
  m_view->playVideoAsset();
  Play(0.1);
  ASSERT_LT(PaintedTime().Seconds(), 0.3);
  m_view->seekVideoAsset(0.75);
  Play(0.1);
  EXPECT_GE(PaintedTime().Seconds(), 0.7);
  EXPECT_TRUE(m_view->playingVideoAsset);
}

TEST_F(PaintingViewMovieTest, FramesOutsidePlaybackAreIgnoredAndPaddedRowsAreTrimmed) {
  m_view->setVideoAsset(m_asset);
  PigmoraGraphicsController* controller = m_view->graphicsController();
  const auto geometry = [&] {
    PigmoraGraphicsController::sFrameGeometry kept;
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] { kept = controller->FrameGeometry(); });
    return kept;
  };

  // Rows of 80 pixels holding 62 × 40 pixels of a frame.
  auto padded = std::make_shared<VideoSample>();
  padded->pixels = CImage(62, 40, CImage::EFormat::RGBA8, 80 * 4);
  for (std::uint32_t y = 0; y < 40; ++y)
    for (std::uint32_t x = 0; x < 62; ++x) {
      std::uint8_t* p = padded->pixels.Pixel(x, y);
      p[0] = 200, p[1] = 40, p[2] = 40, p[3] = 255;
    }
  padded->presentationTime = CMTime::Make(7, 30);

  m_view->setImageForAsset(padded);
  EXPECT_NE(PaintedTime(), padded->presentationTime) << "a frame outside playback was painted";

  m_view->playingVideoAsset = true;  // playing without the pacing controller: each frame is drawn at once
  m_view->setImageForAsset(padded);
  m_view->playingVideoAsset = false;
  EXPECT_EQ(PaintedTime(), padded->presentationTime);
  const auto kept = geometry();
  EXPECT_EQ(kept.inputWidth, 80);
  EXPECT_EQ(kept.regionWidth, 62);
  EXPECT_EQ(kept.regionHeight, 40);
  EXPECT_EQ(kept.scaledWidth, 62);
  bool trimmed = false;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] { trimmed = controller->TrimLastColumn(); });
  EXPECT_TRUE(trimmed);
  EXPECT_EQ(m_view->currentImageSize(), tk::Size(62, 40));
  EXPECT_EQ(m_view->currentImageOrientation(), 2);
}

TEST(PaintingViewMovieSizes, PortraitAndLandscapeAreMatchedAndTheLargerExportWins) {
  struct Case {
    tk::Size pre, post, expected;
  };
  for (const Case& c : {Case{{1080, 1920}, {1920, 1080}, {1920, 1080}}, Case{{1920, 1080}, {1080, 1920}, {1080, 1920}},
                        Case{{1280, 720}, {1920, 1080}, {1920, 1080}}, Case{{1920, 1080}, {1280, 720}, {1920, 1080}},
                        Case{{720, 1280}, {640, 480}, {1280, 720}}, Case{{500, 500}, {640, 480}, {640, 480}},
                        Case{{0, 0}, {0, 0}, {0, 0}}}) {
    EXPECT_EQ(CameraGraphicsView::preExportDimensions(c.pre, c.post), c.expected)
        << c.pre.width << "x" << c.pre.height << " / " << c.post.width << "x" << c.post.height;
  }
}

TEST_F(PaintingViewMovieTest, TheExportSizeIsThePreExportSizeOnlyWithHighMemory) {
  m_view->setVideoAsset(m_asset);
  m_view->videoAssetPreExportDimensions = tk::Size(1920, 1080);
  m_view->videoAssetPostExportDimensions = tk::Size(1280, 720);
  DeviceUtility::setMemorySizeForTesting(std::uint64_t(512) << 20);
  EXPECT_EQ(m_view->videoAssetExportOutputSize(), tk::Size(1280, 720));
  DeviceUtility::setMemorySizeForTesting(std::uint64_t(4096) << 20);
  EXPECT_EQ(m_view->videoAssetExportOutputSize(), tk::Size(1920, 1080));
  DeviceUtility::resetForTesting();
}

}  // namespace PaintingViewMovieTests
}  // namespace renderer_testing
