// The painting as a user sees it: pictures rendered for real (Mesa, headless) through the screen.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraSelectionThumbnails.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/tests/EditingFakes.h"
#include "app/editing/tests/EditingTest.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageUtility.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ContentView.h"
#include "graphics/gl/CGLContextCheck.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"

namespace editing_testing {
namespace {

class PaintingOnScreenTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    AppConstants::setDetailLevel(0);
  }
  void TearDown() override {
    SettleRendering();
    m_window.reset();
    m_screen.reset();
    EditingTest::TearDown();
  }
  void ShowScreen(double width, double height) {
    MakeWindow(width, height);
    m_screen = PigmoraEditViewController::make();
    m_screenPointer = m_screen.get();
    m_screen->setSelectionToolbar(std::make_shared<RecordingToolbar>(m_screenPointer));
    m_screen->setPresets(std::make_shared<RecordingPresets>());
    m_window->setRootViewController(m_screen);
    m_window->layoutIfNeeded();
  }

  std::shared_ptr<PigmoraEditViewController> m_screen;
  PigmoraEditViewController* m_screenPointer = nullptr;
};

TEST_F(PaintingOnScreenTest, ThePreviewOutputsComeAtTheirSizesFromTheRealPainting) {
  ShowScreen(320, 240);
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 32), "", {}, {}, false);
  // The first painting is asked for by the intake, not waited for: it and the analysis that follows it
  // come back first.
  ASSERT_TRUE(RunUntil([&] { return m_screen->graphicsView()->renderOutputImage() != nullptr; }));
  Settle();
  GraphicsContentViewController& content = *m_screen->graphicsContentViewController();
  tk::ImagePtr preview = content.processedPreviewSizedImage();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->size(), tk::Size(1280, 640));
  tk::ImagePtr analysis = content.cachedProcessedAnalysisSizedImageWithoutSignature();
  ASSERT_NE(analysis, nullptr);
  EXPECT_EQ(analysis->size(), tk::Size(512, 512));
  // The signature strokes are back on after an output without them.
  EXPECT_TRUE(m_screen->graphicsView()->signatureStrokeEnabled());
  // The high-quality output leaves the high-quality setting as it was.
  const bool highQuality = m_screen->graphicsView()->highQualitySignature();
  tk::ImagePtr full = content.highQualityResizeOfPreviewSizedImageToFullSizeImage(
      content.processedPreviewSizedImageWithHighQualitySignature());
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->size(), tk::Size(64, 32));
  EXPECT_EQ(m_screen->graphicsView()->highQualitySignature(), highQuality);
}

TEST_F(PaintingOnScreenTest, TheFullSizeOutputBehindTheCoverArrivesWithReady) {
  ShowScreen(320, 240);
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 32), "", {}, {}, false);
  GraphicsContentViewController& content = *m_screen->graphicsContentViewController();
  tk::ImagePtr result;
  int calls = 0;
  content.processedFullSizedImageWithCompletion([&](tk::ImagePtr image) {
    result = image;
    ++calls;
  });
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  advance(0.2);  // the cover is up, the output is made
  advance(1.5);  // the caption becomes "Ready", the indicator collapses
  advance(2.0);  // the cover fades out
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return calls > 0; }, std::chrono::seconds(20)));
  advance(1.0);
  EXPECT_EQ(calls, 1);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->size(), tk::Size(64, 32));
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
}

TEST_F(PaintingOnScreenTest, ARealPhotoFillsItsContainerOnTheScreen) {
  const std::string path = std::string(DABWORK_PHOTO_DIR) + "/fruits.jpg";
  if (!QFileInfo::exists(QString::fromStdString(path))) GTEST_SKIP() << "no development photographs at " << path;
  DecodedImage decoded = ImageDecoder::decodeFile(path);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  // 512 x 480 reduced to 128 x 120 pixels.
  tk::ImagePtr photo = ImageUtility::resizedImage(tk::Image::fromCImage(decoded.image), {128, 120},
                                                  ImageUtility::InterpolationQuality::High);
  ASSERT_NE(photo, nullptr);

  ShowScreen(480, 400);
  m_screen->clearAndSetFullSizeImage(photo, "fruits", {}, {}, false);
  SettleRendering();
  m_window->layoutIfNeeded();
  const QImage grab = m_window->renderToImage();
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  grab.save(folder + "/editing-real-photo.png");

  GraphicsContentViewController& content = *m_screen->graphicsContentViewController();
  tk::View* container = content.containerView();
  ASSERT_NE(container, nullptr);
  const tk::Rect shown = container->convertRect(container->bounds(), nullptr);
  const tk::Rect painting =
      m_screen->graphicsView()->convertRect(m_screen->graphicsView()->bounds(), nullptr);
  // The painting covers its container exactly.
  EXPECT_NEAR(painting.origin.x, shown.origin.x, 0.5);
  EXPECT_NEAR(painting.origin.y, shown.origin.y, 0.5);
  EXPECT_NEAR(painting.size.width, shown.size.width, 0.5);
  EXPECT_NEAR(painting.size.height, shown.size.height, 0.5);
  // And it shows: no pixel near the container's corners is the content view's black, while beside the
  // container (where the zoom leaves room) the black shows.
  const double inset = 3.0;
  for (const tk::Point& corner : {tk::Point(shown.minX() + inset, shown.minY() + inset),
                                  tk::Point(shown.maxX() - inset, shown.minY() + inset),
                                  tk::Point(shown.minX() + inset, shown.maxY() - inset),
                                  tk::Point(shown.maxX() - inset, shown.maxY() - inset),
                                  tk::Point(shown.midX(), shown.midY())}) {
    const QColor color = tk::testing::pixelAt(grab, corner.x, corner.y);
    EXPECT_GT(color.red() + color.green() + color.blue(), 30)
        << "a black pixel at (" << corner.x << ", " << corner.y << ") inside the painting";
  }
  if (shown.minX() > 4) {
    const QColor beside = tk::testing::pixelAt(grab, shown.minX() / 2, shown.midY());
    EXPECT_LT(beside.red() + beside.green() + beside.blue(), 10);
  }
}

// The painting pipeline as the side bar paints with it, but each job starts a render of the painting on the
// render queue first and waits for it after its own painting: the two paint at the same time, each with a
// context of its own. Counts the jobs whose painting and render overlapped.
class PaintingAlongsidePainter final : public SelectionThumbnailPainter {
public:
  explicit PaintingAlongsidePainter(CameraGraphicsView* view) : m_view(view) {}
  QImage paint(const QImage& picture, const Look& look, int side) override {
    using Clock = std::chrono::steady_clock;
    auto rendered = std::make_shared<std::promise<std::pair<Clock::time_point, Clock::time_point>>>();
    CameraGraphicsView* view = m_view;
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlock([view, rendered] {
      const Clock::time_point begun = Clock::now();
      view->drawCurrentImageToImageOfSize(tk::Size(64, 32), false);
      rendered->set_value({begun, Clock::now()});
    });
    const Clock::time_point begun = Clock::now();
    QImage result = m_pipeline.paint(picture, look, side);
    const Clock::time_point ended = Clock::now();
    const auto [renderBegun, renderEnded] = rendered->get_future().get();
    if (renderBegun < ended && renderEnded > begun) ++overlapping;
    return result;
  }

  std::atomic<int> overlapping = 0;

private:
  CameraGraphicsView* m_view;
  PipelineThumbnailPainter m_pipeline;
};

// The side bar's thumbnails are painted on a thread of their own with a device and context of their own
// while the render queue paints the picture with the painting view's: no OpenGL object of either is ever
// used, bound or deleted in the other's context (the context check, on in the tests, would name it).
TEST_F(PaintingOnScreenTest, ThumbnailsPaintedWhileTheRenderQueuePaintsKeepToTheirOwnContext) {
  ASSERT_TRUE(QV::Graphics::CGLContextCheck::Enabled());
  std::mutex mutex;
  std::vector<std::string> failures;
  auto previous = QV::Graphics::CGLContextCheck::SetFailureHandler([&](const std::string& message) {
    std::lock_guard lock(mutex);
    failures.push_back(message);
  });
  ShowScreen(320, 240);
  m_screen->clearAndSetFullSizeImage(QuadrantImage(64, 32), "", {}, {}, false);
  ASSERT_TRUE(RunUntil([&] { return m_screen->graphicsView()->renderOutputImage() != nullptr; }));
  Settle();

  auto painter = std::make_shared<PaintingAlongsidePainter>(m_screen->graphicsView());
  auto renderer = PigmoraSelectionThumbnailRenderer::make(painter);
  const std::vector<std::string> codes = {"O1", "W6", "O3", "None"};
  std::map<std::string, tk::ImagePtr> made;
  renderer->generate(EditType::Brush, codes, QuadrantImage(48, 32), 24,
                     [&](const std::string& name, const tk::ImagePtr& image) { made[name] = image; });
  EXPECT_TRUE(RunUntil([&] { return made.size() == codes.size(); }));
  // Each job waited for its render, so the count is final: at least one render ran while a job painted.
  EXPECT_GT(painter->overlapping.load(), 0);
  renderer.reset();
  painter.reset();
  SettleRendering();
  QV::Graphics::CGLContextCheck::SetFailureHandler(std::move(previous));

  for (const std::string& code : codes) EXPECT_NE(made[code], nullptr) << code;
  std::lock_guard lock(mutex);
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures, the first: " << failures.front();
}

}  // namespace
}  // namespace editing_testing
