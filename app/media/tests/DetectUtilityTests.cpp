#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

#include "app/media/DetectUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using QV::Foundation::CLogCapture;
using QV::Math::CVector2;

class DetectUtilityTest : public tk::testing::ToolkitTest {
protected:
  void TearDown() override {
    DetectUtility::finishDetectFaceFeaturesInAsset();
    DetectUtility::setCascadeDirectory({});
    tk::testing::ToolkitTest::TearDown();
  }
};

sFaceFeature eyes(CVector2<double> right, CVector2<double> left) {
  sFaceFeature f;
  f.rightEyePosition = right;
  f.leftEyePosition = left;
  return f;
}

TEST_F(DetectUtilityTest, RollAngles) {
  struct Row {
    const char* what;
    sFaceFeature feature;
    bool useAllPositions;
    double expected;
  };
  auto withMouth = [](sFaceFeature f, CVector2<double> mouth) {
    f.mouthPosition = mouth;
    return f;
  };
  const sFaceFeature level = eyes({100, 200}, {200, 200});
  sFaceFeature noRightEye;
  noRightEye.leftEyePosition = CVector2<double>(200, 200);
  noRightEye.mouthPosition = CVector2<double>(150, 100);
  const Row rows[] = {
      {"eyes level", level, false, 0.0},
      {"left eye higher", eyes({100, 200}, {200, 300}), false, M_PI / 4},
      {"left eye lower", eyes({100, 200}, {200, 100}), false, -M_PI / 4},
      {"upside down by the eyes", eyes({200, 200}, {100, 200}), false, M_PI},
      {"mouth straight below", withMouth(level, {150, 100}), true, 0.0},
      {"mouth straight above", withMouth(level, {150, 300}), true, 0.0},
      {"mouth below, to the right", withMouth(level, {250, 100}), true, M_PI / 4},
      {"mouth ignored by the eyes' rule", withMouth(eyes({100, 200}, {200, 300}), {150, 0}), false, M_PI / 4},
      {"all positions without a mouth", eyes({100, 200}, {200, 300}), true, M_PI / 4},
      {"no right eye", noRightEye, true, 0.0},
      {"no eyes", sFaceFeature{}, false, 0.0},
  };
  for (const Row& row : rows)
    EXPECT_NEAR(DetectUtility::faceRotationForFeature(row.feature, row.useAllPositions), row.expected, 1e-6) << row.what;
  EXPECT_NEAR(DetectUtility::faceRotationForFeature(withMouth(level, {250, 100})), M_PI / 4, 1e-6);
}

TEST_F(DetectUtilityTest, DetectionsBecomeAFaceInBottomUpCoordinates) {
  // A 200-pixel face at (100, 100) in a picture 1000 rows high.
  const tk::Rect face(100, 100, 200, 200);
  const std::vector<tk::Rect> eyeBoxes{
      {230, 150, 40, 20},  // the person's left eye, seen on the right
      {130, 150, 40, 20},
      {140, 160, 10, 10},  // smaller: a third candidate is dropped
      {180, 260, 60, 30},  // in the lower part: not an eye
      {400, 150, 40, 20},  // outside the face
  };
  const std::vector<tk::Rect> mouthBoxes{
      {160, 250, 80, 30},
      {170, 255, 20, 10},  // smaller
      {160, 120, 90, 30},  // in the upper part: not a mouth
  };
  const sFaceFeature f = DetectUtility::faceFeatureFromDetections(face, eyeBoxes, mouthBoxes, 1000);
  EXPECT_EQ(f.bounds, (QV::Math::CVector4<double>(100, 700, 200, 200)));
  ASSERT_TRUE(f.leftEyePosition && f.rightEyePosition && f.mouthPosition);
  EXPECT_EQ(*f.leftEyePosition, CVector2<double>(250, 840));
  EXPECT_EQ(*f.rightEyePosition, CVector2<double>(150, 840));
  EXPECT_EQ(*f.mouthPosition, CVector2<double>(200, 735));
  EXPECT_NEAR(DetectUtility::faceRotationForFeature(f, false), 0.0, 1e-6);
  EXPECT_NEAR(DetectUtility::faceRotationForFeature(f, true), 0.0, 1e-6);

  // One eye: which one it is follows the side of the face it is on; no mouth found.
  const sFaceFeature right = DetectUtility::faceFeatureFromDetections(face, {{130, 150, 40, 20}}, {}, 1000);
  EXPECT_TRUE(right.rightEyePosition && !right.leftEyePosition && !right.mouthPosition);
  const sFaceFeature left = DetectUtility::faceFeatureFromDetections(face, {{230, 150, 40, 20}}, {}, 1000);
  EXPECT_TRUE(left.leftEyePosition && !left.rightEyePosition);
  EXPECT_EQ(DetectUtility::faceRotationForFeature(left), 0.0);
}

TEST_F(DetectUtilityTest, ABlankPictureHasNoFaces) {
  ASSERT_FALSE(DetectUtility::cascadeDirectory().empty()) << "the face cascades (opencv-data) are not installed";
  QImage blank(320, 240, QImage::Format_RGBA8888);
  blank.fill(Qt::white);
  const tk::ImagePtr image = tk::Image::make(blank);
  CLogCapture log;
  EXPECT_TRUE(DetectUtility::detectFaceFeaturesInImage(image).empty());
  const tk::ImagePtr shown = DetectUtility::showFaceFeaturesInImage(image);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixels().size(), blank.size());
  EXPECT_EQ(shown->pixels().pixel(160, 120), qRgb(255, 255, 255));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(DetectUtility::detectFaceFeaturesInImage(nullptr).empty());
  EXPECT_EQ(DetectUtility::showFaceFeaturesInImage(nullptr), nullptr);
}

TEST_F(DetectUtilityTest, AMissingCascadeMeansNoFacesAndOneLogLine) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  DetectUtility::setCascadeDirectory(empty.path().toStdString());
  EXPECT_TRUE(DetectUtility::cascadeDirectory().empty());
  QImage blank(64, 64, QImage::Format_RGBA8888);
  blank.fill(Qt::gray);
  CLogCapture log;
  EXPECT_TRUE(DetectUtility::detectFaceFeaturesInImage(tk::Image::make(blank)).empty());
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count("no face cascade"), 1);

  // A cascade file that cannot be read counts as missing too.
  QFile broken(QDir(empty.path()).filePath("haarcascade_frontalface_default.xml"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("<opencv_storage><cascade>not a cascade");
  broken.close();
  EXPECT_FALSE(DetectUtility::cascadeDirectory().empty());
  EXPECT_TRUE(DetectUtility::detectFaceFeaturesInImage(tk::Image::make(blank)).empty());
  EXPECT_EQ(log.Count("no face cascade"), 2);
}

TEST_F(DetectUtilityTest, TheMovieDetectorLivesFromBeginToFinish) {
  QImage frame(160, 120, QImage::Format_RGB32);
  frame.fill(Qt::black);
  EXPECT_FALSE(DetectUtility::detectFaceFeaturesInAssetImageBuffer(frame).has_value());
  DetectUtility::beginDetectFaceFeaturesInAsset();
  EXPECT_TRUE(DetectUtility::isDetectingAsset());
  const auto faces = DetectUtility::detectFaceFeaturesInAssetImageBuffer(frame);
  ASSERT_TRUE(faces.has_value());
  EXPECT_TRUE(faces->empty());
  DetectUtility::beginDetectFaceFeaturesInAsset();  // replaces it
  EXPECT_TRUE(DetectUtility::detectFaceFeaturesInAssetImageBuffer(QImage()).has_value());
  DetectUtility::finishDetectFaceFeaturesInAsset();
  EXPECT_FALSE(DetectUtility::isDetectingAsset());
  EXPECT_FALSE(DetectUtility::detectFaceFeaturesInAssetImageBuffer(frame).has_value());
}

}  // namespace
