#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/adjustments/PresetLibrary.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/renderer/tests/TwoDevicePainting.h"
#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "graphics/metal/CMDevice.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

// Every built-in style paints a small photo on the OpenGL device (type 0) and on the explicit-GPU device
// (type 1), and the two read-backs agree: within one step per channel on 99.9 % of the pixels.

namespace renderer_testing {
namespace EveryStyleOnBothDevicesTests {

using QV::Foundation::CImage;
using QV::Graphics::IDevice;

// The agreement every style is held to: at most this many pixels in a thousand differ by more than a step.
// Every style holds it: the two devices compute the same operations in the same order, cut the quads
// into the same triangles and round alike, so the paintings come out the same to the byte.
constexpr double kAgreedPerMille = 1.0;

std::vector<std::string> EveryBuiltInStyleCode() {
  CPresetLibrary library;
  std::string error;
  std::vector<std::string> codes;
  EXPECT_TRUE(library.LoadBuiltIn(&error)) << error;
  for (const sPreset& preset : library.Presets()) codes.push_back(preset.code);
  return codes;
}

// The styles are painted in a few groups, each a test case of its own with both devices made once for the
// group, so that the shards of the test program share the work.
constexpr int kStyleGroups = 8;

class EveryStyleOnBothDevicesTest : public tk::testing::ToolkitTest, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    InstallTestResources();
    QV::Graphics::RegisterMetalDevice();
  }
  void TearDown() override {
    IDevice::OtherDeviceMaker(nullptr);
    tk::testing::ToolkitTest::TearDown();
  }

};

TEST_P(EveryStyleOnBothDevicesTest, PaintsTheSamePictureOnBothDevices) {
  const std::vector<std::string> every = EveryBuiltInStyleCode();
  ASSERT_GE(every.size(), std::size_t(kStyleGroups));
  std::vector<std::string> codes;
  for (std::size_t i = std::size_t(GetParam()); i < every.size(); i += kStyleGroups) codes.push_back(every[i]);
  const CImage photo = LayeredPhoto(256, 192);
  const std::vector<CImage> onOpenGL = PaintOnNewDevice(IDevice::EDeviceType::OpenGL, photo, codes);
  ASSERT_EQ(onOpenGL.size(), codes.size());
  const std::vector<CImage> onSecond = PaintOnNewDevice(IDevice::EDeviceType::Metal, photo, codes);
  ASSERT_EQ(onSecond.size(), codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::string& code = codes[i];
    ASSERT_EQ(onOpenGL[i].Width(), photo.Width()) << code;
    ASSERT_EQ(onOpenGL[i].Height(), photo.Height()) << code;
    ASSERT_EQ(onSecond[i].Width(), photo.Width()) << code << ": nothing painted on the second device";
    ASSERT_EQ(onSecond[i].Height(), photo.Height()) << code;
    const sDeviceDifference difference = CompareDevices(onOpenGL[i], onSecond[i]);
    const double perMille = 1000.0 * double(difference.beyondOneStep) / double(difference.pixels);
    EXPECT_LE(perMille, kAgreedPerMille)
        << code << ": " << difference.beyondOneStep << " of " << difference.pixels
        << " pixels differ by more than one step (up to " << difference.largest << "), first " << difference.first
        << "; mean difference " << MeanRgbDifference(onOpenGL[i], onSecond[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(StyleGroups, EveryStyleOnBothDevicesTest, ::testing::Range(0, kStyleGroups));

}  // namespace EveryStyleOnBothDevicesTests
}  // namespace renderer_testing
