#include "app/sharing/CanvasPreviewView.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace canvas_preview_view_testing {
namespace {

class CanvasPreviewViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    tk::Image::addResourceDirectory(std::string(DABWORK_TEST_RESOURCE_DIR) + "/icons");
    m_preview = CanvasPreviewView::make();
    m_preview->loadViewIfNeeded();
  }

  static tk::ImagePtr painting(int width, int height) {
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(180, 60, 40));
    return tk::Image::make(pixels);
  }

  CanvasPreviewViewPtr m_preview;
};

TEST_F(CanvasPreviewViewTest, NamesTheEdgesOfEveryCanvasType) {
  EXPECT_EQ(CanvasPreviewView::stringForCanvasType(0), "canvasPreviewBlackFrame");
  EXPECT_EQ(CanvasPreviewView::stringForCanvasType(3), "canvasPreviewBlackCanvas15");
  EXPECT_EQ(CanvasPreviewView::stringForCanvasType(5), "canvasPreviewWhiteCanvas15");
  EXPECT_EQ(CanvasPreviewView::stringForCanvasType(8), "canvasPreviewPrintWoodFrame");
  EXPECT_EQ(CanvasPreviewView::stringForCanvasType(11), "canvasPreviewPrintWoodFrameMatte");
  EXPECT_EQ(CanvasPreviewView::stringForCanvasType(12), "canvasPreviewPoster");
  EXPECT_EQ(CanvasPreviewView::stringForCanvasType(13), "");
  EXPECT_EQ(CanvasPreviewView::stringForCanvasType(-1), "");
}

TEST_F(CanvasPreviewViewTest, OnlyTheMattedFramesZoomOut) {
  for (int type = -1; type <= 13; ++type) {
    const double expected = type >= 9 && type <= 11 ? 0.8299999833106995 : 1.0;
    EXPECT_EQ(CanvasPreviewView::zoomFactorForCanvasType(type), expected) << type;
  }
}

TEST_F(CanvasPreviewViewTest, MeasuresItsBorderWhenItLoads) {
  EXPECT_DOUBLE_EQ(m_preview->imageViewBorderToEdgesSize(),
                   2.0 * (CanvasPreviewView::kEdgeBorder - CanvasPreviewView::kPaintingUnderEdges));
  EXPECT_EQ(m_preview->size(), m_preview->view()->bounds().size);
}

TEST_F(CanvasPreviewViewTest, ATwentyFourByEighteenInchCanvasIsDrawnAtThirtyTwoPointsPerInch) {
  m_preview->view()->setTransform(tk::AffineTransform::makeScale(0.5, 0.5));
  m_preview->setCanvasSize(tk::Size(24.0, 18.0), 0);
  const double border = m_preview->imageViewBorderToEdgesSize();
  EXPECT_TRUE(m_preview->view()->transform().isIdentity());
  EXPECT_EQ(m_preview->view()->frame(), tk::Rect(0.0, 0.0, 768.0 + border, 576.0 + border));
  EXPECT_EQ(m_preview->size(), tk::Size(768.0 + border, 576.0 + border));
  // The painting fills the middle, the edges the border around it, a little over the painting's rim.
  const double edge = CanvasPreviewView::kEdgeBorder;
  EXPECT_EQ(m_preview->imageView()->frame(), tk::Rect(border / 2.0, border / 2.0, 768.0, 576.0));
  EXPECT_EQ(m_preview->topView()->frame(), tk::Rect(0.0, 0.0, 768.0 + border, edge));
  EXPECT_EQ(m_preview->rightView()->frame(), tk::Rect(768.0 + border - edge, 0.0, edge, 576.0 + border));
  EXPECT_EQ(m_preview->view()->subviews().front(), m_preview->imageView()) << "the painting lies under its edges";
  const tk::Size inches = m_preview->sizeInInches();
  EXPECT_DOUBLE_EQ(inches.width, 24.0 + border / 32.0);
  EXPECT_DOUBLE_EQ(inches.height, 18.0 + border / 32.0);
}

TEST_F(CanvasPreviewViewTest, LoadsTheTypesFourEdgesResizableWithCapsAtTheirEnds) {
  m_preview->setCanvasSize(tk::Size(20.0, 16.0), 8);
  const tk::ImagePtr top = m_preview->topView()->image();
  const tk::ImagePtr left = m_preview->leftView()->image();
  ASSERT_TRUE(top && left && m_preview->bottomView()->image() && m_preview->rightView()->image());
  EXPECT_TRUE(top->isResizable());
  EXPECT_EQ(top->capInsets(), tk::EdgeInsets(0.0, 180.0, 0.0, 180.0));
  EXPECT_EQ(left->capInsets(), tk::EdgeInsets(180.0, 0.0, 180.0, 0.0));
  // The pictures are made to the border's depth.
  EXPECT_DOUBLE_EQ(top->size().height, CanvasPreviewView::kEdgeBorder);
  EXPECT_DOUBLE_EQ(left->size().width, CanvasPreviewView::kEdgeBorder);
  EXPECT_EQ(top->pixels().cacheKey(), tk::Image::named("canvasPreviewPrintWoodFrameTop")->pixels().cacheKey());
}

TEST_F(CanvasPreviewViewTest, ATypeWithoutAStemLeavesTheEdgesAsTheyAre) {
  m_preview->setCanvasSize(tk::Size(10.0, 10.0), 2);
  const tk::ImagePtr before = m_preview->topView()->image();
  ASSERT_TRUE(before);
  m_preview->setCanvasSize(tk::Size(12.0, 10.0), 20);
  EXPECT_EQ(m_preview->topView()->image(), before);
  EXPECT_EQ(m_preview->size().width, 12.0 * 32.0 + m_preview->imageViewBorderToEdgesSize());
}

TEST_F(CanvasPreviewViewTest, AnImageSetsItsOwnSizeAtThirtyTwoPointsPerInch) {
  const tk::ImagePtr image = painting(960, 640);
  m_preview->setImage(image, 6);
  EXPECT_EQ(m_preview->imageView()->image(), image);
  EXPECT_EQ(m_preview->imageView()->bounds().size, tk::Size(960.0, 640.0));
  m_preview->clearImage();
  EXPECT_EQ(m_preview->imageView()->image(), nullptr);
}

TEST_F(CanvasPreviewViewTest, ANullImageStillTakesTheCanvasSize) {
  m_preview->setImage(nullptr, tk::Size(16.0, 20.0), 1);
  EXPECT_EQ(m_preview->imageView()->image(), nullptr);
  EXPECT_EQ(m_preview->imageView()->bounds().size, tk::Size(512.0, 640.0));
}

TEST_F(CanvasPreviewViewTest, AViewIsShownInsideThePainting) {
  auto content = tk::View::make(tk::Rect(0.0, 0.0, 320.0, 640.0));
  m_preview->setView(content, 4);
  EXPECT_EQ(content->superview(), m_preview->imageView().get());
  EXPECT_EQ(m_preview->imageView()->bounds().size, tk::Size(320.0, 640.0));
  auto other = tk::View::make(tk::Rect(0.0, 0.0, 10.0, 10.0));
  m_preview->setView(other, tk::Size(5.0, 7.0), 4);
  EXPECT_EQ(m_preview->imageView()->bounds().size, tk::Size(160.0, 224.0));
}

}  // namespace
}  // namespace canvas_preview_view_testing
