#pragma once

// What every test of the explicit-GPU device shares: a GPU device with the validation layer on (where it is
// installed), and the check that no test made the layer say anything, also while its objects were being
// destroyed.

#include <gtest/gtest.h>

#include <memory>

#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics::MetalTestSupport {

inline MTL::Device::Options ValidatingOptions() {
  MTL::Device::Options options;
  options.validation = true;
  return options;
}

// Fails the test when the validation layer sent a message between construction and destruction.
class CValidationWatch {
public:
  CValidationWatch() : m_before(MTL::Device::ValidationMessageCount()) {}
  ~CValidationWatch() {
    EXPECT_EQ(MTL::Device::ValidationMessageCount(), m_before) << "the Vulkan validation layer reported a problem";
  }

private:
  int m_before;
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
