#include "graphics/IDevice.h"

#include <epoxy/egl.h>

#include <atomic>

#include "foundation/CLog.h"
#include "foundation/CMainThread.h"
#include "graphics/gl/CDevice.h"

namespace QV::Graphics {

namespace {

// The current device of the main thread. Written only from the main thread (ThreadDictionary checks), read
// only there (Instance checks), so it needs no lock.
IDevice* gMainThreadDevice = nullptr;

// The current device of every other thread, each thread its own.
thread_local IDevice* tThreadDevice = nullptr;

// The maker of the devices of the other types; null until their library registers it.
std::atomic<IDevice::DeviceMaker> gOtherDeviceMaker{nullptr};

}  // namespace

void sColorMask::Set(const std::vector<int>& channels, bool value) {
  red = green = blue = alpha = !value;
  for (int channel : channels) {
    switch (channel) {
      case 3: alpha = value; break;
      case 2: blue = value; break;
      case 1: green = value; break;
      default: red = value; break;
    }
  }
}

IDevice::~IDevice() = default;

IDevice* IDevice::Create(EDeviceType type, CommonRenderLayer* layer, bool opaque, EColorFormat colorFormat,
                         bool retainedBacking, int multibufferCount) {
  if (type != EDeviceType::OpenGL) {
    if (DeviceMaker maker = gOtherDeviceMaker.load()) return maker(layer, opaque, colorFormat, multibufferCount);
    // No library registered the maker of the other back end. Callers treat null as a
    // device that could not be made.
    QV::Foundation::CLog::Format("IDevice::Create: device type %d is not available on this platform",
                                 static_cast<int>(type));
    return nullptr;
  }
  // A device without a layer draws into the context the caller made current; without one it would have
  // nothing to ask its capabilities of or to draw into.
  if (layer == nullptr && eglGetCurrentContext() == EGL_NO_CONTEXT) {
    QV::Foundation::CLog::Line("IDevice::Create: no OpenGL context is current on this thread");
    return nullptr;
  }
  auto* device = new CDevice(layer, opaque, colorFormat, retainedBacking, multibufferCount);
  if (!device->Usable()) {
    // The device logged why; a device without a current context would draw nowhere.
    QV::Foundation::CLog::Line("IDevice::Create: the OpenGL device could not be made");
    delete device;
    return nullptr;
  }
  return device;
}

void IDevice::OtherDeviceMaker(DeviceMaker maker) { gOtherDeviceMaker.store(maker); }

IDevice* IDevice::Create(EDeviceType type) {
  return Create(type, nullptr, true, EColorFormat::RGBA8, false, 3);
}

IDevice* IDevice::Instance() {
  if (QV::Foundation::CMainThread::IsMainThread()) return gMainThreadDevice;
  return tThreadDevice;
}

void ThreadDictionary(IDevice* device) {
  if (QV::Foundation::CMainThread::IsMainThread())
    gMainThreadDevice = device;
  else
    tThreadDevice = device;
}

}  // namespace QV::Graphics
