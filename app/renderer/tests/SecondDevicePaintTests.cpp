#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/renderer/tests/TwoDevicePainting.h"
#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/tests/MetalTestDevice.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"

// The painting on the explicit-GPU device (type 1): a small photo painted in a built-in style there and on
// the OpenGL device (type 0) gives the same picture.

namespace renderer_testing {
namespace SecondDevicePaintTests {

using QV::Foundation::CImage;
using QV::Graphics::IDevice;

class SecondDevicePaintTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    InstallTestResources();
  }

  // The photo painted in the style on a device of the type made for it; empty when none could be made.
  static CImage PaintOn(IDevice::EDeviceType type, const CImage& photo, const std::string& code) {
    std::vector<CImage> paintings = PaintOnNewDevice(type, photo, {code});
    return paintings.empty() ? CImage() : std::move(paintings.front());
  }

  // The photo painted in the style on the OpenGL device, then on the second device, both of its size.
  void PaintBoth(const CImage& photo, const std::string& code) {
    ASSERT_TRUE(AdjustmentStyleFactory::hasPreset(code));
    m_onOpenGL = PaintOn(IDevice::EDeviceType::OpenGL, photo, code);
    ASSERT_EQ(m_onOpenGL.Width(), photo.Width());
    ASSERT_EQ(m_onOpenGL.Height(), photo.Height());
    m_onSecond = PaintOn(IDevice::EDeviceType::Metal, photo, code);
    ASSERT_EQ(m_onSecond.Width(), photo.Width()) << "nothing painted on the second device";
    ASSERT_EQ(m_onSecond.Height(), photo.Height());
  }

  // The second device checked by the validation layer: any message it sends fails the test.
  QV::Graphics::MetalTestSupport::CValidatingDeviceRegistration m_validation;
  CImage m_onOpenGL;
  CImage m_onSecond;
};

TEST_F(SecondDevicePaintTest, AnOilStylePaintsAlmostTheSamePictureOnBothDevices) {
  const CImage photo = LayeredPhoto(256, 192);
  PaintBoth(photo, "O1");
  if (HasFatalFailure()) return;
  const sDeviceDifference difference = CompareDevices(m_onOpenGL, m_onSecond);
  // Every program of the painting compiles and draws there: a pass left out would change whole areas.
  EXPECT_LE(difference.beyondOneStep * 100, difference.pixels)
      << difference.beyondOneStep << " of " << difference.pixels << " pixels differ by more than one step, first "
      << difference.first;
  EXPECT_LT(MeanRgbDifference(m_onOpenGL, m_onSecond), 0.1);
}

// The agreement asked of the two devices: within one step per channel on 99.9 % of the pixels.
TEST_F(SecondDevicePaintTest, AnOilStylePaintsTheSamePictureOnBothDevices) {
  const CImage photo = LayeredPhoto(256, 192);
  PaintBoth(photo, "O1");
  if (HasFatalFailure()) return;
  const sDeviceDifference difference = CompareDevices(m_onOpenGL, m_onSecond);
  EXPECT_LE(difference.beyondOneStep * 1000, difference.pixels)
      << difference.beyondOneStep << " of " << difference.pixels << " pixels differ by more than one step, first "
      << difference.first << "; mean difference " << MeanRgbDifference(m_onOpenGL, m_onSecond);
}

}  // namespace SecondDevicePaintTests
}  // namespace renderer_testing
