// The stroke renderer: its pass bits and enabled flag, which calls the line bit gates, stroke input only
// while enabled, and a render on the GPU.

#include <gtest/gtest.h>

#include <memory>

#include "app/signature/StrokeDistortGraphicsController.h"
#include "app/signature/StrokeGraphicsController.h"
#include "app/signature/StrokeLineGraphicsController.h"
#include "app/signature/tests/SignatureTest.h"
#include "math/CConstants.h"

namespace {

using QV::Foundation::CAffineTransform;
using signature_testing::Texel;
using Vec2 = QV::Math::CVector2<float>;
using Vec4 = QV::Math::CVector4<float>;

class StrokeRendererTest : public signature_testing::DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    m_renderer = std::make_unique<StrokeGraphicsController>(m_quad);
  }
  void TearDown() override {
    if (m_device) m_device->Set();
    m_renderer.reset();
    DeviceTest::TearDown();
  }

  // A horizontal stroke across the middle of the unit square, in stroke space.
  static SegmentList Stroke() {
    PointSegment segment;
    for (int i = 0; i <= 10; ++i) segment.points.push_back(LinePoint{Vec2(0.1f + 0.08f * float(i), 0.5f), 0.1});
    return {segment};
  }

  std::unique_ptr<StrokeGraphicsController> m_renderer;
};

TEST_F(StrokeRendererTest, AfterConstructionOnlyTheLinePassIsChosenAndDrawingIsOff) {
  EXPECT_TRUE(m_renderer->HasModes(StrokeGraphicsController::kLinePass));
  EXPECT_FALSE(m_renderer->HasModes(StrokeGraphicsController::kLinePass | StrokeGraphicsController::kLensPass));
  EXPECT_TRUE(m_renderer->HasAnyMode());
  EXPECT_FALSE(m_renderer->IsEnabled());
  EXPECT_FALSE(m_renderer->LinePass().IsEnabled());
  EXPECT_FALSE(m_renderer->LensPass().IsEnabled());
  m_renderer->SetEnabled(true);
  EXPECT_TRUE(m_renderer->LinePass().IsEnabled());
  EXPECT_FALSE(m_renderer->LensPass().IsEnabled());
  m_renderer->SetMode(StrokeGraphicsController::kLensPass);
  EXPECT_FALSE(m_renderer->LinePass().IsEnabled());
  EXPECT_TRUE(m_renderer->LensPass().IsEnabled());
  m_renderer->SetMode(0);
  EXPECT_FALSE(m_renderer->HasAnyMode());
}

TEST_F(StrokeRendererTest, WithTheLineBitClearTheGatedCallsChangeNothingAndTheDirectOnesStillReachTheLinePass) {
  m_renderer->SetAspectRatio(1.0f);
  m_renderer->SetPoints(Stroke());
  m_renderer->SetMode(StrokeGraphicsController::kLensPass);
  EXPECT_TRUE(m_renderer->Points().empty());
  EXPECT_EQ(m_renderer->BoundingBox(), tk::Rect(0, 0, 0, 0));
  EXPECT_FALSE(m_renderer->HasStrokes());
  m_renderer->Clear();
  m_renderer->SetPoints({});
  m_renderer->SetColor(Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  m_renderer->SetStrokeTransform(CAffineTransform{2, 0, 0, 2, 0, 0});
  m_renderer->SetContentTransform(CAffineTransform{1, 0, 0, 1, 0.5, 0});
  EXPECT_EQ(m_renderer->LinePass().Segments().size(), 1u);
  EXPECT_EQ(m_renderer->LinePass().Color(), Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(m_renderer->LinePass().StrokeTransform(), CAffineTransform::Identity());
  EXPECT_EQ(m_renderer->LinePass().ContentTransform(), CAffineTransform::Identity());
  m_renderer->SetAspectRatio(2.0f);
  m_renderer->SetMinWidth(0.25f);
  m_renderer->SetMaxWidth(0.75f);
  m_renderer->SetPointSize(0.5f);
  m_renderer->SetDrawMode(4);
  EXPECT_EQ(m_renderer->LinePass().Dimensions().y, 0.5f);
  EXPECT_EQ(m_renderer->MinWidth(), 0.25f);
  EXPECT_EQ(m_renderer->MaxWidth(), 0.75f);
  EXPECT_EQ(m_renderer->PointSize(), 0.5f);
  EXPECT_EQ(m_renderer->DrawMode(), 4);
  // With the bit set again the strokes are there.
  m_renderer->SetMode(StrokeGraphicsController::kLinePass);
  EXPECT_TRUE(m_renderer->HasStrokes());
  EXPECT_EQ(m_renderer->Points().size(), 2u);
}

TEST_F(StrokeRendererTest, StrokeInputActsOnlyWhileEnabled) {
  m_renderer->SetAspectRatio(1.0f);
  m_renderer->SetMode(StrokeGraphicsController::kLinePass | StrokeGraphicsController::kLensPass);
  m_renderer->BeginStroke(0.2, 0.3);
  m_renderer->AddDot(false, 0.2, 0.3);
  EXPECT_TRUE(m_renderer->LinePass().Segments().empty());
  EXPECT_EQ(m_renderer->LensPass().Center(), (QV::Math::CVector2<double>(0.5, 0.5)));
  m_renderer->SetEnabled(true);
  m_renderer->BeginStroke(0.2, 0.3);
  m_renderer->ContinueStroke(0.4, 0.3, 1.0, 0.0);
  m_renderer->EndStroke(0.6, 0.3, 1.0, 0.0);
  EXPECT_EQ(m_renderer->LinePass().Segments().size(), 1u);
  EXPECT_EQ(m_renderer->LensPass().Center(), (QV::Math::CVector2<double>(0.6, 0.3)));
  // A tap replaces the stroke it began with one dot.
  m_renderer->BeginStroke(0.8, 0.8);
  m_renderer->AddDot(true, 0.8, 0.8);
  ASSERT_EQ(m_renderer->LinePass().Segments().size(), 2u);
  EXPECT_EQ(m_renderer->LinePass().Segments()[1].points.size(), 1u);
  EXPECT_GT(m_renderer->LinePass().Segments()[1].points[0].width, 0.0);
  // Disabling keeps the strokes.
  m_renderer->SetEnabled(false);
  EXPECT_TRUE(m_renderer->HasStrokes());
}

TEST_F(StrokeRendererTest, RenderDrawsOnlyWhileEnabledAndPutsTheStrokesWhereTheTransformSays) {
  constexpr int kSize = 64;
  m_renderer->SetLineStyle(1);
  m_renderer->SetLimitPointCount(false);
  m_renderer->SetDrawMode(2);
  m_renderer->CreateShaderPrograms();
  m_renderer->SetAspectRatio(1.0f);
  m_renderer->SetColor(Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  m_renderer->SetPoints(Stroke());
  QV::Graphics::ITexture2D* source = Texture(kSize, kSize, {0, 0, 255, 255});
  QV::Graphics::ITexture2D* target = Texture(kSize, kSize, {0, 255, 0, 255});
  EXPECT_FALSE(m_renderer->Render(m_device, Vec4(0, 0, 0, 0), source, target, kSize, kSize, CopyProgram()));
  EXPECT_EQ(Read(target)[std::size_t(kSize / 2) * kSize + kSize / 2], (Texel{0, 255, 0, 255}));

  m_renderer->SetEnabled(true);
  ASSERT_TRUE(m_renderer->Render(m_device, Vec4(0, 0, 0, 0), source, target, kSize, kSize, CopyProgram()));
  std::vector<Texel> texels = Read(target);
  // The stroke runs across the middle (row 32 from the top), the source around it.
  EXPECT_GT(texels[std::size_t(kSize / 2) * kSize + kSize / 2][0], 200);
  EXPECT_EQ(texels[std::size_t(8) * kSize + kSize / 2], (Texel{0, 0, 255, 255}));

  // Moved up by a quarter: the stroke lies at row 16 from the top.
  m_renderer->SetStrokeTransform(CAffineTransform{1, 0, 0, 1, 0, 0.25});
  ASSERT_TRUE(m_renderer->Render(m_device, Vec4(0, 0, 0, 0), source, target, kSize, kSize, CopyProgram()));
  texels = Read(target);
  EXPECT_GT(texels[std::size_t(kSize / 4) * kSize + kSize / 2][0], 200);
  EXPECT_EQ(texels[std::size_t(kSize / 2) * kSize + kSize / 2], (Texel{0, 0, 255, 255}));
}

TEST_F(StrokeRendererTest, TheFourByFourContentTransformIsTakenAsItsAffinePart) {
  QV::Math::CMatrix4<float> turn;
  turn.Identity();
  turn.RotateZ(float(QV::Math::CConstants::HalfPI));
  QV::Math::CMatrix4<float> shift;
  shift.Identity();
  shift.Translate(1.0f, 0.0f, 0.0f);
  m_renderer->SetContentTransform(shift * turn);
  const CAffineTransform& t = m_renderer->LinePass().ContentTransform();
  EXPECT_NEAR(t.a, 0.0, 1e-6);
  EXPECT_NEAR(t.b, 1.0, 1e-6);
  EXPECT_NEAR(t.c, -1.0, 1e-6);
  EXPECT_NEAR(t.d, 0.0, 1e-6);
  EXPECT_NEAR(t.tx, 1.0, 1e-6);
  EXPECT_NEAR(t.ty, 0.0, 1e-6);
  const Vec4 p = m_renderer->ContentTransform() * Vec4(1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(p.x, 1.0f, 1e-6f);
  EXPECT_NEAR(p.y, 1.0f, 1e-6f);
}

}  // namespace
