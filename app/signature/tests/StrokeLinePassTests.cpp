#include <gtest/gtest.h>

#include <memory>

#include "app/signature/StrokeLineGraphicsController.h"
#include "app/signature/tests/SignatureTest.h"
#include "graphics/IShaderProgram.h"

namespace {

using signature_testing::Texel;
using Vec2 = QV::Math::CVector2<float>;

class StrokeLinePassTest : public signature_testing::DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    m_pass = std::make_unique<StrokeLineGraphicsController>(m_quad);
  }
  void TearDown() override {
    if (m_device) m_device->Set();
    m_pass.reset();
    DeviceTest::TearDown();
  }

  // A straight stroke of count points at constant width, in stroke space.
  static PointSegment Straight(Vec2 from, Vec2 to, int count, double width) {
    PointSegment segment;
    for (int i = 0; i < count; ++i)
      segment.points.push_back(LinePoint{from + (to - from) * (float(i) / float(count - 1)), width});
    return segment;
  }

  std::unique_ptr<StrokeLineGraphicsController> m_pass;
};

TEST_F(StrokeLinePassTest, AspectRatioGivesTheNormalisedDimensions) {
  m_pass->SetAspectRatio(2.0f);
  EXPECT_EQ(m_pass->Dimensions().x, 1.0f);
  EXPECT_EQ(m_pass->Dimensions().y, 0.5f);
  m_pass->SetAspectRatio(0.5f);
  EXPECT_EQ(m_pass->Dimensions().x, 0.5f);
  EXPECT_EQ(m_pass->Dimensions().y, 1.0f);
  m_pass->SetAspectRatio(0.0f);  // refused
  EXPECT_EQ(m_pass->Dimensions().x, 0.5f);
}

TEST_F(StrokeLinePassTest, WidthFollowsTheSpeed) {
  m_pass->SetMinWidth(0.2f);
  m_pass->SetMaxWidth(1.0f);
  struct Case {
    float speed;
    float width;
  };
  for (const Case& c : {Case{0.0f, 0.01f}, Case{0.5f, 0.02f}, Case{1.0f, 0.03f}, Case{2.0f, 0.05f}, Case{3.0f, 0.05f}})
    EXPECT_FLOAT_EQ(m_pass->WidthForVelocity(Vec2(0.6f * c.speed, 0.8f * c.speed)), c.width) << c.speed;
  m_pass->SetUniformWidth(true);
  EXPECT_FLOAT_EQ(m_pass->WidthForVelocity(Vec2(0.0f, 0.0f)), 0.05f);
}

TEST_F(StrokeLinePassTest, ATapLeavesAPendingPointThatIsNeitherDrawnNorExported) {
  m_pass->SetAspectRatio(1.0f);
  m_pass->BeginStroke(0.5, 0.5);
  ASSERT_EQ(m_pass->Segments().size(), 1u);
  EXPECT_EQ(m_pass->Segments()[0].points[0].width, LinePoint::kPendingWidth);
  // Exported: only the trailing empty stroke.
  const SegmentList exported = m_pass->Points();
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_TRUE(SignatureSegmentIsEmpty(exported[0]));
  // The first sample gives the pending point its width.
  m_pass->ContinueStroke(0.6, 0.5, 0.0, 0.0);
  EXPECT_FLOAT_EQ(float(m_pass->Segments()[0].points[0].width), 0.0f);
  EXPECT_EQ(m_pass->Segments()[0].points.size(), 2u);
}

TEST_F(StrokeLinePassTest, ATapBecomingADotReplacesTheStrokeItBegan) {
  m_pass->SetAspectRatio(1.0f);
  m_pass->SetPointSize(0.4f);
  m_pass->SetPoints({Straight({0.1f, 0.1f}, {0.3f, 0.1f}, 3, 0.01)});
  m_pass->BeginStroke(0.5, 0.5);
  m_pass->AddDot(true, 0.5, 0.5);
  const SegmentList exported = m_pass->Points();
  ASSERT_EQ(exported.size(), 3u);  // the earlier stroke, the dot, the trailing empty stroke
  ASSERT_EQ(exported[1].points.size(), 1u);
  EXPECT_FLOAT_EQ(float(exported[1].points[0].width), 0.02f);
  for (const PointSegment& segment : exported)
    for (const LinePoint& point : segment.points) EXPECT_NE(point.width, LinePoint::kPendingWidth);
}

TEST_F(StrokeLinePassTest, SamplesCloserThanTheMinimumDistanceAreDropped) {
  m_pass->SetAspectRatio(1.0f);
  m_pass->SetUseGaussianBlur(false);
  m_pass->BeginStroke(0.5, 0.5);
  m_pass->ContinueStroke(0.5 + 0.0014, 0.5, 1.0, 0.0);  // below 1.5 / 1024
  EXPECT_EQ(m_pass->Segments()[0].points.size(), 1u);
  m_pass->ContinueStroke(0.5 + 0.0015, 0.5, 1.0, 0.0);
  EXPECT_EQ(m_pass->Segments()[0].points.size(), 2u);
  m_pass->SetMinimumDistance(10.0f);
  EXPECT_FLOAT_EQ(m_pass->MinimumDistance(), 15.0f / 1024.0f);
}

TEST_F(StrokeLinePassTest, ASampleWithoutAnyStrokeChangesNothing) {
  m_pass->SetAspectRatio(1.0f);
  m_pass->ContinueStroke(0.5, 0.5, 1.0, 0.0);
  EXPECT_TRUE(m_pass->Segments().empty());
  m_pass->RemoveLastSegment();
  EXPECT_TRUE(m_pass->Segments().empty());
}

TEST_F(StrokeLinePassTest, SmoothingMovesThePointBeforeTheNewest) {
  m_pass->SetAspectRatio(1.0f);
  m_pass->BeginStroke(0.1, 0.1);
  m_pass->ContinueStroke(0.2, 0.1, 1.0, 0.0);
  m_pass->ContinueStroke(0.3, 0.3, 1.0, 0.0);
  const std::vector<LinePoint>& points = m_pass->Segments()[0].points;
  ASSERT_EQ(points.size(), 3u);
  // The newest keeps its raw position; the one before is pulled towards its neighbours.
  EXPECT_FLOAT_EQ(points[2].position.y, 0.3f);
  EXPECT_GT(points[1].position.y, 0.1f);
  EXPECT_LT(points[1].position.y, 0.3f);
}

TEST_F(StrokeLinePassTest, SetPointsSmoothsWidthsOnceAndExportsComeBackUnchanged) {
  SegmentList list{Straight({0.1f, 0.1f}, {0.5f, 0.1f}, 6, 0.01)};
  list[0].points[3].width = 0.05;
  m_pass->SetPoints(list);
  const double smoothed = m_pass->Segments()[0].points[3].width;
  EXPECT_LT(smoothed, 0.05);
  EXPECT_GT(m_pass->Segments()[0].points[2].width, 0.01);
  const SegmentList exported = m_pass->Points();
  ASSERT_TRUE(SignatureSegmentIsEmpty(exported.back()));
  m_pass->SetPoints(exported);
  ASSERT_EQ(m_pass->Segments().size(), 1u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(m_pass->Segments()[0].points[i].width, exported[0].points[i].width);
  // The export of an empty pass is one empty stroke, and it leaves the pass empty.
  m_pass->Clear();
  const SegmentList empty = m_pass->Points();
  ASSERT_EQ(empty.size(), 1u);
  m_pass->SetPoints(empty);
  EXPECT_FALSE(m_pass->HasStrokes());
  EXPECT_EQ(m_pass->CurrentSegmentIndex(), -1);
}

TEST_F(StrokeLinePassTest, PointLimitTrimsOnePointADraw) {
  m_pass->SetPoints({Straight({0.1f, 0.1f}, {0.9f, 0.1f}, 25, 0.01)});
  for (int draw = 1; draw <= 6; ++draw) {
    m_pass->DrawStrokes(m_device);
    EXPECT_EQ(m_pass->Segments()[0].points.size(), std::size_t(std::max(25 - draw, 20))) << draw;
  }
  m_pass->SetLimitPointCount(false);
  m_pass->SetPoints({Straight({0.1f, 0.1f}, {0.9f, 0.1f}, 25, 0.01)});
  m_pass->DrawStrokes(m_device);
  EXPECT_EQ(m_pass->Segments()[0].points.size(), 25u);
}

TEST_F(StrokeLinePassTest, ProgramsOfBothStylesCompile) {
  m_pass->CreateShaderPrograms();
  EXPECT_TRUE(m_pass->Programs().Complete(2));
  EXPECT_EQ(m_pass->Programs().cap, nullptr);
  QV::Graphics::IShaderProgram* image = m_pass->Programs().image;
  m_pass->CreateShaderPrograms();
  EXPECT_EQ(m_pass->Programs().image, image);  // built once
  m_pass->SetLineStyle(1);
  EXPECT_TRUE(m_pass->Programs().Complete(1));
}

class StrokeLinePassDrawing : public StrokeLinePassTest {
protected:
  void SetUp() override {
    StrokeLinePassTest::SetUp();
    if (HasFatalFailure()) return;
    m_pass->SetLineStyle(1);
    m_pass->SetLimitPointCount(false);
    m_pass->SetStrokesOnly(true);
    m_pass->SetEnabled(true);
    m_pass->CreateShaderPrograms();
    ASSERT_TRUE(m_pass->Programs().Complete(1));
    m_pass->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    m_target = Texture(kWidth, kHeight);
  }

  // The target's alpha at column x, row y counted from the bottom.
  int Alpha(const std::vector<Texel>& texels, int x, int y) const {
    return texels[std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)][3];
  }

  static constexpr int kWidth = 64;
  static constexpr int kHeight = 32;
  QV::Graphics::ITexture2D* m_target = nullptr;
};

TEST_F(StrokeLinePassDrawing, BodyCoverageRisesFromTheEdges) {
  // Ten pixels wide along the middle row line (y = 16 pixels), the longer side 64 pixels.
  m_pass->SetPoints({Straight({0.1f, 0.25f}, {0.9f, 0.25f}, 3, 10.0 / 64.0)});
  m_pass->SetDrawMode(1);  // alpha replaced by coverage
  ASSERT_TRUE(m_pass->Render(m_device, {0, 0, 0, 0}, nullptr, m_target, kWidth, kHeight, nullptr));
  const std::vector<Texel> texels = Read(m_target);
  EXPECT_EQ(Alpha(texels, 32, 16), 255);              // well inside
  EXPECT_NEAR(Alpha(texels, 32, 20), 0.45 * 255, 3);  // half a pixel inside the upper edge
  EXPECT_NEAR(Alpha(texels, 32, 11), 0.45 * 255, 3);  // and the lower one
  EXPECT_EQ(Alpha(texels, 32, 21), 0);                // outside
  EXPECT_EQ(Alpha(texels, 32, 10), 0);
  EXPECT_EQ(texels[std::size_t(kHeight - 1 - 16) * kWidth + 32][0], 255);  // the colour
  // The box of the drawn stroke, caps included, in normalised area coordinates.
  const tk::Rect box = m_pass->BoundingBox();
  EXPECT_NEAR(box.origin.x, 0.1 - 5.0 / 64.0, 1e-3);
  EXPECT_NEAR(box.size.width, 0.8 + 10.0 / 64.0, 1e-3);
  EXPECT_NEAR(box.origin.y, 11.0 / 32.0, 1e-3);
  EXPECT_NEAR(box.size.height, 10.0 / 32.0, 1e-3);
}

TEST_F(StrokeLinePassDrawing, DotCoverageRisesOverOnePixelFromTheRim) {
  // A dot 19 pixels across centred on the pixel centre (32.5, 16.5).
  PointSegment dot;
  dot.points.push_back(LinePoint{Vec2(32.5f / 64.0f, 16.5f / 64.0f), 19.0 / 64.0});
  m_pass->SetPoints({dot});
  m_pass->SetDrawMode(1);
  ASSERT_TRUE(m_pass->Render(m_device, {0, 0, 0, 0}, nullptr, m_target, kWidth, kHeight, nullptr));
  const std::vector<Texel> texels = Read(m_target);
  EXPECT_NEAR(Alpha(texels, 41, 16), 128, 4);  // half a pixel inside the rim
  EXPECT_EQ(Alpha(texels, 40, 16), 255);       // one and a half inside
  EXPECT_EQ(Alpha(texels, 43, 16), 0);
  EXPECT_NEAR(Alpha(texels, 32, 7), 128, 4);  // straight down, too
}

TEST_F(StrokeLinePassDrawing, RampModeWritesTheSideRampUnblended) {
  m_pass->SetPoints({Straight({0.1f, 0.25f}, {0.9f, 0.25f}, 3, 10.0 / 64.0)});
  m_pass->SetDrawMode(5);
  ASSERT_TRUE(m_pass->Render(m_device, {0, 0, 0, 1}, nullptr, m_target, kWidth, kHeight, nullptr));
  const std::vector<Texel> texels = Read(m_target);
  // Travelling right, the left edge (alpha 0) is the upper one.
  EXPECT_NEAR(Alpha(texels, 32, 20), 255 * 0.05, 4);
  EXPECT_NEAR(Alpha(texels, 32, 15), 255 * 0.55, 4);
  EXPECT_NEAR(Alpha(texels, 32, 11), 255 * 0.95, 4);
  EXPECT_EQ(Alpha(texels, 32, 25), 255);  // untouched clear colour
  // The end cap's tip, half way between the edges' alphas.
  EXPECT_NEAR(Alpha(texels, 61, 16), 127, 20);
}

TEST_F(StrokeLinePassDrawing, MaskModeAddsCoverageIntoRed) {
  m_pass->SetPoints({Straight({0.1f, 0.25f}, {0.9f, 0.25f}, 3, 10.0 / 64.0)});
  m_pass->SetDrawMode(4);
  ASSERT_TRUE(m_pass->Render(m_device, {0, 0, 0, 0}, nullptr, m_target, kWidth, kHeight, nullptr));
  const std::vector<Texel> texels = Read(m_target);
  const Texel centre = texels[std::size_t(kHeight - 1 - 16) * kWidth + 32];
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_NEAR(texels[std::size_t(kHeight - 1 - 20) * kWidth + 32][0], 0.45 * 255, 3);
}

TEST_F(StrokeLinePassDrawing, WithoutStrokesTheSourceIsStillCopied) {
  m_pass->SetStrokesOnly(false);
  QV::Graphics::ITexture2D* source = Texture(kWidth, kHeight, {10, 20, 30, 255});
  ASSERT_TRUE(m_pass->Render(m_device, {0, 0, 0, 0}, source, m_target, kWidth, kHeight, CopyProgram()));
  EXPECT_EQ(Read(m_target)[100], (Texel{10, 20, 30, 255}));
  EXPECT_EQ(m_pass->BoundingBox(), tk::Rect(0, 0, 0, 0));
  m_pass->SetEnabled(false);
  EXPECT_FALSE(m_pass->Render(m_device, {0, 0, 0, 0}, source, m_target, kWidth, kHeight, CopyProgram()));
}

TEST_F(StrokeLinePassDrawing, AnotherDeviceDrawsNothing) {
  m_pass->SetPoints({Straight({0.1f, 0.25f}, {0.9f, 0.25f}, 3, 10.0 / 64.0)});
  std::unique_ptr<QV::Graphics::IDevice> other(
      QV::Graphics::IDevice::Create(QV::Graphics::IDevice::EDeviceType::OpenGL));
  ASSERT_NE(other, nullptr);
  m_device->Set();
  EXPECT_FALSE(m_pass->Render(other.get(), {0, 0, 0, 0}, nullptr, m_target, kWidth, kHeight, nullptr));
  EXPECT_EQ(Alpha(Read(m_target), 32, 16), 0);
  EXPECT_EQ(m_pass->Device(), m_device);
}

TEST_F(StrokeLinePassDrawing, ImageModeDrawsTheImageFittedAndFlipped) {
  // A 4 × 2 image, ink (255) in its top-left quarter... drawn into a 64 × 32 target of the same aspect.
  QV::Foundation::CImage image(4, 2, QV::Foundation::CImage::EFormat::Grey8);
  *image.Pixel(0, 0) = 255;
  *image.Pixel(1, 0) = 255;
  m_pass->SetAspectRatio(2.0f);
  m_pass->SetImage(image);
  m_pass->SetImageEnabled(true);
  ASSERT_TRUE(m_pass->HasImage());
  m_pass->SetDrawMode(1);
  ASSERT_TRUE(m_pass->Render(m_device, {0, 0, 0, 0}, nullptr, m_target, kWidth, kHeight, nullptr));
  const std::vector<Texel> texels = Read(m_target);
  EXPECT_EQ(Alpha(texels, 4, 28), 255);  // top left: ink
  EXPECT_EQ(Alpha(texels, 60, 28), 0);
  EXPECT_EQ(Alpha(texels, 4, 3), 0);  // bottom left: paper
  // The content box: the ink's half of the width, the upper half of the height.
  const tk::Rect box = m_pass->BoundingBox();
  EXPECT_NEAR(box.origin.x, 0.0, 1e-6);
  EXPECT_NEAR(box.size.width, 0.5, 1e-6);
  EXPECT_NEAR(box.origin.y, 0.5, 1e-6);
  EXPECT_NEAR(box.size.height, 0.5, 1e-6);
}

}  // namespace
