#pragma once

// Which layer, context and device the application uses: the OpenGL layer and context, and the OpenGL
// device (type 0). The views make their layer as a renderLayerClass and hand it to IDevice::Create with
// renderDeviceType(); the device makes its context as a renderContextClass.

#include "graphics/IDevice.h"
#include "graphics/platform/MacRenderContext.h"
#include "graphics/platform/MacRenderLayer.h"

namespace QV::Graphics {

class CommonRenderer {
public:
  using renderLayerClass = MacRenderLayer;
  using renderContextClass = MacRenderContext;

  static IDevice::EDeviceType renderDeviceType() { return IDevice::EDeviceType::OpenGL; }

  CommonRenderer() = delete;
};

}  // namespace QV::Graphics
