#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "platform/toolkit/values/Image.h"

// A built-in style painted by a fresh controller on a given device, and how far two such paintings are
// apart: what the tests of the explicit-GPU device (type 1) compare with the OpenGL device (type 0).

namespace renderer_testing {

// A style's values, dry brush and blend mode handed to a controller the way the style thumbnails do it.
inline void ApplyStyleToController(PigmoraGraphicsController& controller, const std::string& code) {
  for (const auto& [name, value] : AdjustmentStyleFactory::adjustmentValuesForStyle(code))
    controller.SetAdjustment(name, false, value);
  if (const tk::ImagePtr dryBrush = tk::Image::named(AdjustmentStyleFactory::dryBrushImageNameForStyle(code))) {
    const QV::Foundation::CImage texture = dryBrush->toCImage();
    controller.SetDryBrushTexture(&texture);
  }
  controller.SetDryBrushBlendMode(static_cast<int>(AdjustmentStyleFactory::dryBrushBlendModeForStyle(code)));
}

// The photo painted by a fresh controller on the device in the style at the photo's size; the device is
// current while the controller lives and is unset afterwards.
inline QV::Foundation::CImage PaintOnDevice(QV::Graphics::IDevice& device, const QV::Foundation::CImage& photo,
                                            const std::string& code) {
  device.Set();
  QV::Foundation::CImage painting;
  {
    auto controller = std::make_unique<PigmoraGraphicsController>();
    controller->SetStyleMode(PigmoraGraphicsController::kStylePainting);
    ApplyStyleToController(*controller, code);
    const int w = int(photo.Width()), h = int(photo.Height());
    controller->SetViewport(0, 0, w, h);
    controller->SetImage(CMTime::Make(0, 60), w, h, w, h, 0, 0, w, h, false, 0, 0, 1, photo.Pixels());
    painting = controller->RenderToImage(w, h);
  }
  QV::Graphics::ThreadDictionary(nullptr);
  return painting;
}

// The photo painted in each style of the list (PaintOnDevice) on a device of the type made for them and
// released afterwards; the OpenGL device draws in a headless context of its own. A context or a device that
// cannot be made fails the test and gives no paintings.
inline std::vector<QV::Foundation::CImage> PaintOnNewDevice(QV::Graphics::IDevice::EDeviceType type,
                                                            const QV::Foundation::CImage& photo,
                                                            const std::vector<std::string>& codes) {
  using QV::Graphics::IDevice;
  std::unique_ptr<QV::Graphics::CEGLHeadlessContext> context;
  if (type == IDevice::EDeviceType::OpenGL) {
    std::string error;
    context = QV::Graphics::CEGLHeadlessContext::Create(&error);
    EXPECT_TRUE(context) << "cannot create a headless OpenGL 3.2 core context: " << error;
    if (!context) return {};
    const bool current = context->MakeCurrent();
    EXPECT_TRUE(current) << "cannot make the headless OpenGL context current";
    if (!current) return {};
  }
  std::unique_ptr<IDevice> device(IDevice::Create(type));
  EXPECT_NE(device, nullptr) << (type == IDevice::EDeviceType::Metal
                                     ? "no Vulkan device (mesa-vulkan-drivers provides one)"
                                     : "no OpenGL device");
  if (device == nullptr) return {};
  EXPECT_EQ(device->DeviceType(), type);
  std::vector<QV::Foundation::CImage> paintings;
  for (const std::string& code : codes) paintings.push_back(PaintOnDevice(*device, photo, code));
  device->Set();
  device.reset();
  QV::Graphics::ThreadDictionary(nullptr);
  return paintings;
}

// How far two paintings of one size are apart: the pixels whose red, green, blue or alpha differ by more than
// one step, the largest difference, and the first such pixel.
struct sDeviceDifference {
  std::size_t pixels = 0;
  std::size_t beyondOneStep = 0;
  int largest = 0;
  std::string first;
};

inline sDeviceDifference CompareDevices(const QV::Foundation::CImage& a, const QV::Foundation::CImage& b) {
  sDeviceDifference difference;
  for (std::uint32_t y = 0; y < a.Height(); ++y)
    for (std::uint32_t x = 0; x < a.Width(); ++x) {
      ++difference.pixels;
      const std::uint8_t* p = a.Pixel(x, y);
      const std::uint8_t* q = b.Pixel(x, y);
      int largest = 0;
      for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(int(p[c]) - int(q[c])));
      difference.largest = std::max(difference.largest, largest);
      if (largest <= 1) continue;
      if (difference.beyondOneStep++ == 0) {
        std::ostringstream text;
        text << "(" << x << ", " << y << "): " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << " " << int(p[3])
             << " against " << int(q[0]) << " " << int(q[1]) << " " << int(q[2]) << " " << int(q[3]);
        difference.first = text.str();
      }
    }
  return difference;
}

}  // namespace renderer_testing
