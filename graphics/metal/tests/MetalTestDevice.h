#pragma once

// What every test of the explicit-GPU device shares: a GPU device with the validation layer on (where it is
// installed), and the check that no test made the layer say anything, also while its objects were being
// destroyed. Tests of other modules that draw on that device through IDevice use the same check
// (CValidatingDeviceRegistration).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics::MetalTestSupport {

inline MTL::Device::Options ValidatingOptions() {
  MTL::Device::Options options;
  options.validation = true;
  return options;
}

// Fails the test, with what was said, when the validation layer sent a message between construction and
// destruction.
class CValidationWatch {
public:
  CValidationWatch() : m_before(MTL::Device::ValidationMessageCount()) {}
  ~CValidationWatch() {
    const std::vector<std::string> messages = MTL::Device::ValidationMessagesSince(m_before);
    std::string text;
    for (const std::string& message : messages) text += "\n  " + message;
    EXPECT_TRUE(messages.empty()) << "the Vulkan validation layer reported " << messages.size() << " problem(s):"
                                  << text;
  }

private:
  int m_before;
};

// For tests that make the explicit-GPU device through IDevice::Create: while it lives, that device is made
// with the validation layer (where it is installed), and the test fails when the layer sends a message, also
// while the device is being destroyed. A member of the fixture, so that it outlives the test's devices.
class CValidatingDeviceRegistration {
public:
  CValidatingDeviceRegistration() { RegisterValidatingMetalDevice(); }
  ~CValidatingDeviceRegistration() { IDevice::OtherDeviceMaker(nullptr); }
  CValidatingDeviceRegistration(const CValidatingDeviceRegistration&) = delete;
  CValidatingDeviceRegistration& operator=(const CValidatingDeviceRegistration&) = delete;

private:
  CValidationWatch m_watch;  // made before the registration, checked after it is taken back
};

class MetalInterfaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = MTL::Device::CreateSystemDefaultDevice(ValidatingOptions());
    ASSERT_NE(device, nullptr) << "no Vulkan device (mesa-vulkan-drivers provides one)";
    queue = device->newCommandQueue();
  }
  void TearDown() override {
    queue.reset();
    device.reset();
  }

  CValidationWatch watch;
  std::shared_ptr<MTL::Device> device;
  std::shared_ptr<MTL::CommandQueue> queue;
};

}  // namespace QV::Graphics::MetalTestSupport
