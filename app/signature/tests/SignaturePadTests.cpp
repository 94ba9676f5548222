// The signature pad and its renderer on the GPU: strokes drawn with injected mouse and touch events and
// with trackpad samples on the manual clock, taps that become dots, the image it renders of itself, image
// mode, size changes, a second pad after the first has gone, and a pad whose device cannot be made.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/signature/SignatureGraphicsController.h"
#include "app/signature/SignatureGraphicsView.h"
#include "app/signature/StrokeGraphicsController.h"
#include "app/signature/StrokeLineGraphicsController.h"
#include "app/utilities/DebounceUtility.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/ITexture.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "platform/toolkit/layers/RenderLayer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using QV::Foundation::CImage;
using tk::TouchPhase;
using Tracking = SignatureGraphicsView::TrackingState;

struct sCall {
  bool begin;
  tk::Point point;
};

class RecordingDelegate : public SignatureGraphicsViewDelegate {
public:
  void signatureGraphicsViewGestureWillBegin(SignatureGraphicsView&, const tk::Point& point) override {
    calls.push_back({true, point});
  }
  void signatureGraphicsViewGestureWillFinish(SignatureGraphicsView&, const tk::Point& point) override {
    calls.push_back({false, point});
  }
  std::vector<sCall> calls;
};

// The ink of a pad image: pixels with alpha above 0.
int InkCount(const QImage& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x) n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  return n;
}

void Save(const QImage& image, const char* name) {
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/" + name);
}

class SignaturePadTest : public tk::testing::ToolkitTest {
protected:
  static constexpr double kWidth = 200.0;
  static constexpr double kHeight = 100.0;
  static constexpr double kLeft = 20.0;
  static constexpr double kTop = 30.0;

  void SetUp() override {
    ToolkitTest::SetUp();
    SignatureGraphicsController::ForgetLeftStrokes();
    DebounceUtility::resetForTesting();
    m_window = tk::Window::make(tk::Rect(0, 0, 260, 180));
    m_window->makeKeyAndVisible();
    m_pad = MakePad();
  }
  void TearDown() override {
    m_pad.reset();
    m_window.reset();
    SignatureGraphicsView::setDeviceFactoryForTesting(nullptr);
    SignatureGraphicsController::ForgetLeftStrokes();
    DebounceUtility::resetForTesting();
    ToolkitTest::TearDown();
  }

  std::shared_ptr<SignatureGraphicsView> MakePad() {
    auto pad = SignatureGraphicsView::make(tk::Rect(kLeft, kTop, kWidth, kHeight));
    pad->setDelegate(&m_delegate);
    m_window->addSubview(pad);
    return pad;
  }

  // A touch in the pad's coordinates, a fiftieth of a second after the last one.
  void Touch(TouchPhase phase, double x, double y) {
    advance(0.02);
    m_window->sendTouch(phase, tk::Point(kLeft + x, kTop + y));
  }

  // A stroke from (x0, y) to (x1, y) in the pad's points, in steps of 5 points.
  void DrawLine(double x0, double x1, double y) {
    Touch(TouchPhase::Began, x0, y);
    for (double x = x0 + 5.0; x <= x1; x += 5.0) Touch(TouchPhase::Moved, x, y);
    Touch(TouchPhase::Ended, x1, y);
  }

  QImage PadImage() {
    const tk::ImagePtr image = m_pad->drawToImage();
    return image ? image->pixels().convertToFormat(QImage::Format_RGBA8888) : QImage();
  }

  double Scale() const { return m_pad->contentScaleFactor(); }

  std::vector<PointSegment> Strokes() const {
    const StoredSignature stored = m_pad->signaturePoints();
    const SegmentList* list = std::get_if<SegmentList>(&stored);
    return list ? SignatureSegmentsWithoutEmptyLast(*list) : SegmentList();
  }

  tk::WindowPtr m_window;
  RecordingDelegate m_delegate;
  std::shared_ptr<SignatureGraphicsView> m_pad;
};

TEST_F(SignaturePadTest, AFreshPadHasNoSignatureAndOneEmptyStroke) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  EXPECT_FALSE(m_pad->hasSignature());
  const StoredSignature stored = m_pad->signaturePoints();
  ASSERT_TRUE(std::holds_alternative<SegmentList>(stored));
  ASSERT_EQ(std::get<SegmentList>(stored).size(), 1u);
  EXPECT_TRUE(std::get<SegmentList>(stored)[0].points.empty());
  EXPECT_EQ(m_pad->boundingBox(), tk::Rect(0, 0, 0, 0));
  EXPECT_DOUBLE_EQ(m_pad->minWidth(), 0.002f);
  EXPECT_DOUBLE_EQ(m_pad->maxWidth(), 0.6f);
  EXPECT_DOUBLE_EQ(m_pad->pointSize(), 0.3f);
  EXPECT_TRUE(m_pad->useGaussianBlur());
  EXPECT_EQ(m_pad->cameraViewport(),
            tk::Rect(0, 0, std::floor(kWidth * Scale()), std::floor(kHeight * Scale())));
}

TEST_F(SignaturePadTest, AMouseStrokeIsDrawnWhereItWasMadeAndTheImageIsTransparentAndUpright) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  // A line along the upper quarter of the pad, from x 40 to 160.
  DrawLine(40, 160, 25);
  EXPECT_TRUE(m_pad->hasSignature());
  const std::vector<PointSegment> strokes = Strokes();
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_GT(strokes[0].points.size(), 5u);
  // Stroke space: the pad is twice as wide as high, so (x, y) normalised becomes (x, y / 2).
  EXPECT_NEAR(strokes[0].points.front().position.y, 0.75f * 0.5f, 0.01f);
  ASSERT_EQ(m_delegate.calls.size(), 2u);
  EXPECT_TRUE(m_delegate.calls[0].begin);
  EXPECT_NEAR(m_delegate.calls[0].point.x, 0.2, 1e-9);
  EXPECT_NEAR(m_delegate.calls[0].point.y, 0.75, 1e-9);
  EXPECT_FALSE(m_delegate.calls[1].begin);

  const QImage image = PadImage();
  ASSERT_FALSE(image.isNull());
  Save(image, "SignaturePadStroke.png");
  const double s = Scale();
  EXPECT_EQ(image.width(), int(kWidth * s));
  EXPECT_EQ(image.height(), int(kHeight * s));
  // Ink along the line in the upper quarter, top row first; none in the lower half nor at the corners.
  EXPECT_GT(InkCount(image, int(60 * s), int(15 * s), int(140 * s), int(35 * s)), int(40 * s));
  EXPECT_EQ(InkCount(image, 0, int(50 * s), image.width(), image.height()), 0);
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  // The box of the ink, in pixels from the top left.
  const tk::Rect box = m_pad->boundingBox();
  EXPECT_NEAR(box.origin.x, 40 * s, 6 * s);
  EXPECT_NEAR(box.origin.x + box.size.width, 160 * s, 6 * s);
  EXPECT_NEAR(box.origin.y + box.size.height / 2, 25 * s, 3 * s);
  const tk::EdgeInsets insets = m_pad->edgeInsets();
  EXPECT_NEAR(insets.left, box.origin.x, 1e-9);
  EXPECT_NEAR(insets.bottom, kHeight * s - box.origin.y - box.size.height, 1e-9);
  // The pad showed its frames in its layer: the window shows the line over the pad's background.
  tk::MainQueue::drain();
  EXPECT_GT(m_pad->renderLayer().shownFrameCount(), 0u);
  const QImage window = m_window->renderToImage();
  Save(window, "SignaturePadWindow.png");
  EXPECT_LT(qGray(window.pixel(int(kLeft + 100), int(kTop + 25))), 100);
  EXPECT_GT(qGray(window.pixel(int(kLeft + 100), int(kTop + 70))), 150);
}

TEST_F(SignaturePadTest, AQuickCurveIsDrawnWiderThanASlowOne) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  // Slow along the top (a fiftieth of a second per 5 points), then fast along the bottom.
  DrawLine(20, 180, 20);
  Touch(TouchPhase::Began, 20, 75);
  for (double x = 40; x <= 180; x += 20) {
    advance(0.005);
    m_window->sendTouch(TouchPhase::Moved, tk::Point(kLeft + x, kTop + 75 + 8 * std::sin(x / 15.0)));
  }
  Touch(TouchPhase::Ended, 180, 75);
  const QImage image = PadImage();
  Save(image, "SignaturePadSpeeds.png");
  const double s = Scale();
  // Ink in a column across each stroke.
  const int slow = InkCount(image, int(100 * s), int(5 * s), int(101 * s), int(35 * s));
  const int fast = InkCount(image, int(100 * s), int(55 * s), int(101 * s), int(95 * s));
  EXPECT_GT(slow, 0);
  EXPECT_GT(fast, slow);
}

TEST_F(SignaturePadTest, ATouchThatStaysWithinTheTapRadiusLeavesOneDot) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  DrawLine(20, 80, 50);
  Touch(TouchPhase::Began, 150, 60);
  Touch(TouchPhase::Moved, 155, 62);
  Touch(TouchPhase::Ended, 155, 62);
  const std::vector<PointSegment> strokes = Strokes();
  ASSERT_EQ(strokes.size(), 2u);
  ASSERT_EQ(strokes[1].points.size(), 1u);
  EXPECT_NEAR(strokes[1].points[0].width, 0.05 * 0.3, 1e-6);
  const QImage image = PadImage();
  const double s = Scale();
  EXPECT_GT(InkCount(image, int(150 * s), int(57 * s), int(160 * s), int(67 * s)), 0);
  m_pad->removeLastSignatureSegment();
  EXPECT_EQ(Strokes().size(), 1u);
  m_pad->clear();
  EXPECT_FALSE(m_pad->hasSignature());
  EXPECT_EQ(InkCount(PadImage(), 0, 0, int(kWidth * s), int(kHeight * s)), 0);
}

TEST_F(SignaturePadTest, TrackpadContactsDrawStrokesAndAnExactReturnIsADotInPlaceOfTheBegunStroke) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  // A trackpad of the pad's own aspect maps straight onto it.
  const tk::Size trackpad(2.0, 1.0);
  m_pad->handleTrackingGesture({0.2, 0.5}, trackpad, Tracking::Began, 1.00);
  for (int i = 1; i <= 10; ++i) m_pad->handleTrackingGesture({0.2 + 0.05 * i, 0.5}, trackpad, Tracking::Changed, 1.0 + 0.02 * i);
  m_pad->handleTrackingGesture({0.9, 0.1}, trackpad, Tracking::Ended, 1.30);
  std::vector<PointSegment> strokes = Strokes();
  ASSERT_EQ(strokes.size(), 1u);
  // The end event's own point is not used: the stroke ends at the last point seen.
  EXPECT_NEAR(strokes[0].points.back().position.x, 0.7f, 0.02f);
  ASSERT_EQ(m_delegate.calls.size(), 2u);
  EXPECT_NEAR(m_delegate.calls[1].point.x, 0.7, 1e-9);
  EXPECT_NEAR(m_delegate.calls[1].point.y, 0.5, 1e-9);

  // A contact that ends where it began.
  m_delegate.calls.clear();
  m_pad->handleTrackingGesture({0.3, 0.8}, trackpad, Tracking::Began, 2.0);
  m_pad->handleTrackingGesture({0.3, 0.8}, trackpad, Tracking::Ended, 2.1);
  strokes = Strokes();
  ASSERT_EQ(strokes.size(), 2u);
  ASSERT_EQ(strokes[1].points.size(), 1u);
  EXPECT_GT(strokes[1].points[0].width, 0.0);
  // No stroke of a pending point is left behind it.
  const StrokeLineGraphicsController& line = m_pad->strokeController()->LinePass();
  ASSERT_EQ(line.Segments().size(), 2u);
  for (const PointSegment& segment : line.Segments())
    for (const LinePoint& point : segment.points) EXPECT_NE(point.width, LinePoint::kPendingWidth);
  ASSERT_EQ(m_delegate.calls.size(), 3u);  // began, then the dot's begin and finish
  EXPECT_TRUE(m_delegate.calls[1].begin);
  EXPECT_FALSE(m_delegate.calls[2].begin);
  EXPECT_EQ(m_delegate.calls[2].point, tk::Point(0.3, 0.8));

  // The redraw of trackpad samples waits for the throttle.
  const std::uint64_t shown = m_pad->renderLayer().shownFrameCount();
  m_pad->handleTrackingGesture({0.1, 0.1}, trackpad, Tracking::Began, 3.0);
  advance(0.05);
  tk::MainQueue::drain();
  EXPECT_GT(m_pad->renderLayer().shownFrameCount(), shown);
}

TEST_F(SignaturePadTest, TrackpadVelocityIsZeroFirstThenMeasuredOverTheLastTenthOfASecond) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  m_pad->setUseGaussianBlur(false);
  m_pad->setMinWidth(0.0);
  m_pad->setMaxWidth(1.0);
  const tk::Size trackpad(2.0, 1.0);
  m_pad->handleTrackingGesture({0.1, 0.5}, trackpad, Tracking::Began, 1.0);
  // 0.1 across the pad in 0.05 s: 2 pad widths a second against the first sample, the full width.
  m_pad->handleTrackingGesture({0.2, 0.5}, trackpad, Tracking::Changed, 1.05);
  const std::vector<PointSegment>& segments = m_pad->strokeController()->LinePass().Segments();
  ASSERT_EQ(segments.size(), 1u);
  ASSERT_EQ(segments[0].points.size(), 2u);
  // The first point had velocity zero, the second the fastest width (stroke space: x as it is).
  EXPECT_NEAR(segments[0].points[1].width, 0.05, 1e-6);
  EXPECT_NEAR(segments[0].points[0].width, 0.05, 1e-6);  // the pending first point takes the first measured width
}

TEST_F(SignaturePadTest, ASecondPadAfterTheFirstIsGoneStillDrawsWithTheFirstOnesPenSettings) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  m_pad->setSignatureColor(tk::Color::rgb(0.8, 0.1, 0.1));
  m_pad->setMaxWidth(0.9);
  DrawLine(20, 100, 20);
  const StoredSignature stored = m_pad->signaturePoints();
  std::weak_ptr<SignatureGraphicsView> first = m_pad;
  m_pad->removeFromSuperview();
  m_pad.reset();
  ASSERT_TRUE(first.expired());

  m_pad = MakePad();
  ASSERT_TRUE(m_pad->isSigningAvailable());
  // A new pad starts cleared; its holder gives it the stored points.
  EXPECT_FALSE(m_pad->hasSignature());
  EXPECT_DOUBLE_EQ(m_pad->maxWidth(), 0.9f);
  m_pad->setSignaturePoints(stored);
  DrawLine(100, 180, 80);
  EXPECT_EQ(Strokes().size(), 2u);
  const QImage image = PadImage();
  Save(image, "SignaturePadSecond.png");
  const double s = Scale();
  // The first pad's stroke and the second's, in the first pad's colour.
  EXPECT_GT(InkCount(image, int(30 * s), int(10 * s), int(90 * s), int(30 * s)), 0);
  EXPECT_GT(InkCount(image, int(110 * s), int(70 * s), int(170 * s), int(90 * s)), 0);
  const QColor ink = image.pixelColor(int(60 * s), int(20 * s));
  EXPECT_GT(ink.red(), 150);
  EXPECT_LT(ink.green(), 80);
}

TEST_F(SignaturePadTest, AnImageSignatureIsShownInImageModeAndGivenBack) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  CImage ink(80, 40, CImage::EFormat::Grey8);
  for (std::uint32_t y = 0; y < 40; ++y)
    for (std::uint32_t x = 0; x < 80; ++x) *ink.Pixel(x, y) = (y >= 10 && y < 30 && x >= 20 && x < 60) ? 255 : 0;
  m_pad->setSignaturePoints(StoredSignature(ink));
  EXPECT_TRUE(m_pad->useSignatureImage());
  EXPECT_TRUE(m_pad->hasSignature());
  const StoredSignature stored = m_pad->signaturePoints();
  ASSERT_TRUE(std::holds_alternative<CImage>(stored));
  EXPECT_EQ(std::get<CImage>(stored).Width(), 80u);
  m_delegate.calls.clear();
  m_pad->setUseSignatureImage(true);
  ASSERT_EQ(m_delegate.calls.size(), 2u);
  EXPECT_EQ(m_delegate.calls[0].point, tk::Point());
  const QImage image = PadImage();
  Save(image, "SignaturePadImage.png");
  const double s = Scale();
  // The image is fitted into the pad: its ink in the middle, none at the edges.
  EXPECT_GT(InkCount(image, int(90 * s), int(45 * s), int(110 * s), int(55 * s)), 0);
  EXPECT_EQ(InkCount(image, 0, 0, int(30 * s), int(kHeight * s)), 0);
  // A pen sample turns image mode off.
  DrawLine(20, 60, 80);
  EXPECT_FALSE(m_pad->strokeController()->IsImageEnabled());
  EXPECT_TRUE(std::holds_alternative<SegmentList>(m_pad->signaturePoints()));
}

TEST_F(SignaturePadTest, AColourPhotographOfASignatureBecomesAGreyMaskAndItsBoxIsKept) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  // Warm paper, brighter on the left, with blue ink: a stroke along row 40 from column 30 to 129.
  QImage photo(160, 90, QImage::Format_RGBA8888);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 160; ++x) {
      const int paper = 230 - x / 4;
      const bool ink = y >= 39 && y <= 41 && x >= 30 && x <= 129;
      photo.setPixelColor(x, y, ink ? QColor(30, 40, 90) : QColor(paper, paper - 8, paper - 25));
    }
  const std::optional<CImage> mask = m_pad->signatureImageFromImage(tk::Image::make(photo), true);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->Format(), CImage::EFormat::Grey8);
  EXPECT_GT(*mask->Pixel(80, 40), 200);
  EXPECT_EQ(*mask->Pixel(80, 70), 0);
  const tk::Rect box = m_pad->lastSignatureImageFromImageContentRect();
  EXPECT_NEAR(box.origin.x, 30, 2);
  EXPECT_NEAR(box.origin.y, 39, 2);
  EXPECT_NEAR(box.size.width, 100, 3);
  // Only the rectangle asked for: no image, the box all the same.
  m_pad->setLastSignatureImageFromImageContentRect(tk::Rect());
  EXPECT_FALSE(m_pad->signatureImageFromImage(tk::Image::make(photo), false));
  EXPECT_NEAR(m_pad->lastSignatureImageFromImageContentRect().origin.x, 30, 2);
}

TEST_F(SignaturePadTest, TheSameSizeAtTheSameScaleChangesNothingAndANewSizeResetsTheViewport) {
  ASSERT_TRUE(m_pad->isSigningAvailable()) << "no graphics device for the pad";
  const double s = Scale();
  m_pad->setFrameWithContentScale(tk::Rect(kLeft, kTop, kWidth, kHeight), s);
  EXPECT_FALSE(m_pad->graphicsController()->IsDirty());
  m_pad->setFrameWithContentScale(tk::Rect(kLeft, kTop, 120, 120), s);
  EXPECT_EQ(m_pad->cameraViewport(), tk::Rect(0, 0, std::floor(120 * s), std::floor(120 * s)));
  EXPECT_FLOAT_EQ(m_pad->strokeController()->LinePass().Dimensions().x, 1.0f);
  const QImage image = PadImage();
  EXPECT_EQ(image.width(), int(std::floor(120 * s)));
  m_pad->setFrameWithContentScale(tk::Rect(kLeft, kTop, 120, 120), 1.0);
  EXPECT_EQ(m_pad->cameraViewport(), tk::Rect(0, 0, 120, 120));
}

TEST_F(SignaturePadTest, APadWhoseDeviceCannotBeMadeCannotSignAndSaysSo) {
  SignatureGraphicsView::setDeviceFactoryForTesting([](QV::Graphics::CommonRenderLayer&) { return nullptr; });
  QV::Foundation::CLogCapture log;
  auto pad = SignatureGraphicsView::make(tk::Rect(0, 0, 100, 50));
  EXPECT_EQ(log.Count("signing is not available"), 1);
  EXPECT_FALSE(pad->isSigningAvailable());
  EXPECT_EQ(pad->strokeRecognizer(), nullptr);
  EXPECT_TRUE(pad->gestureRecognizers().empty());
  // Nothing draws and nothing breaks.
  pad->handleTrackingGesture({0.5, 0.5}, tk::Size(1, 1), Tracking::Began, 1.0);
  pad->setSignaturePoints(SegmentList{PointSegment{{LinePoint{{0.1f, 0.1f}, 0.01}}}});
  pad->clear();
  pad->drawView();
  EXPECT_EQ(pad->drawToImage(), nullptr);
  EXPECT_FALSE(pad->hasSignature());
  EXPECT_EQ(pad->boundingBox(), tk::Rect(0, 0, 0, 0));
  EXPECT_FALSE(pad->signatureImageFromImage(tk::Image::fromCImage(CImage(8, 8, CImage::EFormat::Grey8)), true));
}

// --- The pad's renderer on a device of the test's own ---

class SignaturePadRendererTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    SignatureGraphicsController::ForgetLeftStrokes();
    std::string error;
    m_context = QV::Graphics::CEGLHeadlessContext::Create(&error);
    ASSERT_TRUE(m_context) << error;
    ASSERT_TRUE(m_context->MakeCurrent());
    m_device = QV::Graphics::IDevice::Create(QV::Graphics::IDevice::EDeviceType::OpenGL);
    ASSERT_NE(m_device, nullptr);
    m_device->Set();
    m_controller = std::make_unique<SignatureGraphicsController>();
  }
  void TearDown() override {
    if (m_device) m_device->Set();
    m_controller.reset();
    delete m_device;
    QV::Graphics::ThreadDictionary(nullptr);
    m_context.reset();
    SignatureGraphicsController::ForgetLeftStrokes();
    ToolkitTest::TearDown();
  }

  std::unique_ptr<QV::Graphics::CEGLHeadlessContext> m_context;
  QV::Graphics::IDevice* m_device = nullptr;
  std::unique_ptr<SignatureGraphicsController> m_controller;
};

TEST_F(SignaturePadRendererTest, NarrowViewportsRenderOnePixelWide) {
  for (int width : {0, 1, -5}) {
    m_controller->SetViewport(0, 0, width, 20);
    ASSERT_TRUE(m_controller->Render(false)) << width;
    EXPECT_EQ(m_controller->OutputSize().x, 1) << width;
    ASSERT_NE(m_controller->TargetTexture(), nullptr);
    EXPECT_EQ(m_controller->TargetTexture()->Width(), 1) << width;
  }
}

TEST_F(SignaturePadRendererTest, AnEmptyPadDrawsToATransparentImageWhateverItsBackgroundAndKeepsItsSettings) {
  m_controller->SetViewport(0, 0, 40, 30);
  m_controller->SetClearColor({0.9f, 0.9f, 0.8f, 1.0f});
  m_controller->StrokeController()->SetEnabled(true);
  const tk::ImagePtr image = m_controller->DrawToImage();
  ASSERT_NE(image, nullptr);
  const QImage pixels = image->pixels();
  ASSERT_EQ(pixels.width(), 40);
  ASSERT_EQ(pixels.height(), 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(qAlpha(pixels.pixel(x, y)), 0) << x << ", " << y;
  EXPECT_EQ(m_controller->ClearColor(), (QV::Math::CVector4<float>{0.9f, 0.9f, 0.8f, 1.0f}));
  EXPECT_EQ(m_controller->StrokeController()->DrawMode(), 0);
  // Reconfiguring at the same size keeps the texture.
  const QV::Graphics::ITexture2D* texture = m_controller->TargetTexture();
  m_controller->SetViewport(0, 0, 40, 30);
  ASSERT_TRUE(m_controller->Render(false));
  EXPECT_EQ(m_controller->TargetTexture(), texture);
}

TEST_F(SignaturePadRendererTest, TheImageHasItsFirstRowAtTheTopOfTheSignature) {
  m_controller->SetViewport(0, 0, 40, 40);
  StrokeGraphicsController* strokes = m_controller->StrokeController();
  strokes->SetEnabled(true);
  strokes->SetAspectRatio(1.0f);
  PointSegment line;
  for (int i = 0; i <= 10; ++i) line.points.push_back(LinePoint{{0.1f + 0.08f * float(i), 0.85f}, 0.06});
  strokes->SetPoints({line});
  const tk::ImagePtr image = m_controller->DrawToImage();
  ASSERT_NE(image, nullptr);
  const QImage pixels = image->pixels();
  // y = 0.85 up from the bottom: row 6 from the top.
  EXPECT_GT(InkCount(pixels, 10, 4, 30, 9), 20);
  EXPECT_EQ(InkCount(pixels, 0, 20, 40, 40), 0);
}

}  // namespace
