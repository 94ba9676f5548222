// The painting view's signature helper over a controller of the test's own: every change reaches the
// stroke renderer only through the painting queue, in the order it was made.

#include <memory>

#include "app/renderer/PaintingSignatureSettings.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/InlinePaintingQueue.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/signature/StrokeGraphicsController.h"

namespace {

using renderer_testing::ControllerTest;
using renderer_testing::InlinePaintingQueue;

class PaintingSignatureSettingsTest : public ControllerTest {
protected:
  void SetUp() override {
    ControllerTest::SetUp();
    m_queue = std::make_unique<InlinePaintingQueue>(m_controller);
    m_settings = std::make_unique<PaintingSignatureSettings>(*m_queue);
    ASSERT_NE(Strokes(), nullptr);
  }
  void TearDown() override {
    m_settings.reset();
    m_queue.reset();
    ControllerTest::TearDown();
  }

  StrokeGraphicsController* Strokes() const { return m_controller->StrokeController(); }

  // A grey picture of a bar.
  static QV::Foundation::CImage GreyBar() {
    QV::Foundation::CImage image(16, 8, QV::Foundation::CImage::EFormat::Grey8);
    for (std::uint32_t y = 0; y < 8; ++y)
      for (std::uint32_t x = 0; x < 16; ++x) image.Pixel(x, y)[0] = y >= 3 && y <= 4 ? 255 : 0;
    return image;
  }

  static SegmentList OneStroke() {
    PointSegment stroke;
    for (int i = 0; i < 4; ++i) stroke.points.push_back({{0.1f + 0.2f * float(i), 0.5f}, 0.02});
    return {stroke};
  }

  std::unique_ptr<InlinePaintingQueue> m_queue;
  std::unique_ptr<PaintingSignatureSettings> m_settings;
};

TEST_F(PaintingSignatureSettingsTest, ChangesArePostedAndReachTheStrokeRendererOnlyWhenTheyRun) {
  const QV::Math::CVector4<float> before = Strokes()->Color();
  const QV::Foundation::CAffineTransform placement{0.5, 0.0, 0.0, 0.25, 0.4, 0.1};
  m_settings->setColor(tk::Color::rgb(0.0, 0.5, 1.0));
  m_settings->setStrokeTransform(placement);
  m_settings->setAspectRatio(3.0f);
  EXPECT_EQ(m_queue->postedCount(), 3u);
  EXPECT_EQ(m_queue->waits, 0) << "no change waits for the painting";
  EXPECT_TRUE(Strokes()->Color() == before) << "nothing reaches the renderer before its turn on the queue";

  m_queue->runPosted();
  const QV::Math::CVector4<float> colour = Strokes()->Color();
  EXPECT_FLOAT_EQ(colour.x, 0.0f);
  EXPECT_FLOAT_EQ(colour.y, 0.5f);
  EXPECT_FLOAT_EQ(colour.z, 1.0f);
  EXPECT_FLOAT_EQ(colour.w, 1.0f);
  EXPECT_TRUE(Strokes()->StrokeTransform() == placement);
}

TEST_F(PaintingSignatureSettingsTest, AnImageSwitchesToImageModeAndADrawnListBackToStrokes) {
  m_settings->setStrokePoints(StoredSignature(GreyBar()));
  m_queue->runPosted();
  EXPECT_TRUE(Strokes()->IsImageEnabled());
  EXPECT_TRUE(Strokes()->HasImage());

  m_settings->setStrokePoints(StoredSignature(OneStroke()));
  m_queue->runPosted();
  EXPECT_FALSE(Strokes()->IsImageEnabled());
  EXPECT_TRUE(Strokes()->HasStrokes());

  // No signature changes nothing, and posts nothing.
  m_settings->setStrokePoints(StoredSignature());
  EXPECT_EQ(m_queue->postedCount(), 0u);
  EXPECT_FALSE(Strokes()->IsImageEnabled());
}

TEST_F(PaintingSignatureSettingsTest, TheImageAndItsSwitchAreSetInTheOrderAsked) {
  m_settings->setStrokeImage(GreyBar());
  m_settings->setStrokeImageEnabled(true);
  m_settings->setStrokeImageEnabled(false);
  EXPECT_EQ(m_queue->postedCount(), 3u);
  m_queue->runPosted();
  EXPECT_TRUE(Strokes()->HasImage());
  EXPECT_FALSE(Strokes()->IsImageEnabled()) << "the later switch wins";
}

TEST_F(PaintingSignatureSettingsTest, WithoutAControllerNothingRuns) {
  InlinePaintingQueue none(nullptr);
  PaintingSignatureSettings settings(none);
  settings.setColor(tk::Color::rgb(1.0, 0.0, 0.0));
  settings.setStrokeImageEnabled(true);
  EXPECT_EQ(none.postedCount(), 2u);
  none.runPosted();  // the queue has no controller to hand the changes to
  EXPECT_EQ(none.postedCount(), 0u);
}

}  // namespace
