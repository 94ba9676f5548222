// The signature mode before its editor has a pad: at the start of the program the first picture can
// arrive before there is a painting view to place the stored signature on, and nothing stored may be lost
// then (the signature, its place and size).

#include <gtest/gtest.h>

#include "app/editing/PigmoraEditSignatureModeController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/signature/SignatureStrokes.h"
#include "platform/toolkit/services/MainQueue.h"

namespace SignatureModeStartTests {

using editing_testing::EditingTest;

SegmentList OneLongStroke() {
  SegmentList strokes(1);
  for (int i = 0; i <= 20; ++i) strokes[0].points.push_back({{0.1f + 0.04f * float(i), 0.3f}, 0.02f});
  return strokes;
}

class SignatureModeStartTest : public EditingTest {};

TEST_F(SignatureModeStartTest, BeforeThePadExistsTheStoredSignatureAndItsPlaceStay) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  const QByteArray stored = SignatureStrokeCoder::Encode(OneLongStroke());
  settings.setSignaturePoints(stored);
  settings.setSignatureScale(0.13);
  settings.setSignatureOffsetX(0.028);
  settings.setSignatureOffsetY(0.031);
  settings.setSignatureRotation(0.2);
  settings.setSignatureOrigin(1);
  settings.setSignatureIsNormalized(true);
  ASSERT_TRUE(settings.saveSettings());

  // A screen whose view never loaded has no painting view: the editor gets no pad.
  std::shared_ptr<PigmoraEditViewController> screen = PigmoraEditViewController::make();
  {
    PigmoraEditSignatureModeController mode(*screen);
    mode.refreshSignatureView(false);
    mode.signatureViewDidSign(false);
    EXPECT_EQ(mode.editor().graphicsView(), nullptr);
  }
  tk::MainQueue::drain();
  advance(PigmoraEditSignatureModeController::kSaveInterval * 2);
  tk::MainQueue::drain();

  settings.loadSettings();
  EXPECT_TRUE(SignatureStrokeCoder::StoredSignaturesEqual(settings.signaturePoints(), stored));
  EXPECT_DOUBLE_EQ(settings.signatureScale(), 0.13);
  EXPECT_DOUBLE_EQ(settings.signatureOffsetX(), 0.028);
  EXPECT_DOUBLE_EQ(settings.signatureOffsetY(), 0.031);
  EXPECT_DOUBLE_EQ(settings.signatureRotation(), 0.2);
  EXPECT_EQ(settings.signatureOrigin(), 1);
}

}  // namespace SignatureModeStartTests
