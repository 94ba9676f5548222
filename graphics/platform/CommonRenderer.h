#pragma once

// Which layer, context and device the application uses: the OpenGL layer and context, and the OpenGL
// device (type 0). The views make their layer as a renderLayerClass and hand it to IDevice::Create with
// renderDeviceType() (a benchmark may ask for the other type); the device makes its context as a
// renderContextClass.

#include <atomic>

#include "graphics/IDevice.h"
#include "graphics/platform/MacRenderContext.h"
#include "graphics/platform/MacRenderLayer.h"

namespace QV::Graphics {

class CommonRenderer {
public:
  using renderLayerClass = MacRenderLayer;
  using renderContextClass = MacRenderContext;

  // The type of the devices the views make: OpenGL, unless a benchmark asked for another.
  static IDevice::EDeviceType renderDeviceType() { return s_renderDeviceType.load(); }
  // The views made from now on make devices of this type (its maker registered with IDevice first). For
  // benchmarks that paint on the explicit-GPU device; the application never calls it.
  static void renderDeviceType(IDevice::EDeviceType type) { s_renderDeviceType.store(type); }

  CommonRenderer() = delete;

private:
  static inline std::atomic<IDevice::EDeviceType> s_renderDeviceType{IDevice::EDeviceType::OpenGL};
};

}  // namespace QV::Graphics
