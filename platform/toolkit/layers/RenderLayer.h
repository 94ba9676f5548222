#pragma once

// The layer a graphics device presents its frames into: the painting view's layer.
//
// It carries the device's surface, the graphics library's off-screen render layer, whose size and
// scale it keeps equal to its own bounds and contents scale; IDevice::Create is given surface(). The
// device renders on the render queue; every frame it presents is read back into pixels (top row first)
// and handed over on that thread. The main thread then shows the newest one as this layer's contents,
// stretched over the bounds; frames that arrive faster than that replace one another. Frames may also
// be handed over directly (presentFrame), from any thread.
//
// The surface must outlive the device made for it: delete the device before this layer goes.

#include <QImage>

#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/CImage.h"
#include "platform/toolkit/layers/Layer.h"

namespace QV::Graphics {
class CommonRenderLayer;
class MacRenderLayer;
}  // namespace QV::Graphics

namespace tk {

class RenderLayer;
using RenderLayerPtr = std::shared_ptr<RenderLayer>;

class RenderLayer : public Layer {
public:
  RenderLayer();
  ~RenderLayer() override;
  static RenderLayerPtr make();

  // The surface to make the graphics device for.
  QV::Graphics::CommonRenderLayer& surface();

  // Any thread. The pixels are copied; an empty frame is refused with a log line. scale is the frame's
  // pixels per point (0: the layer's contents scale).
  void presentFrame(const QV::Foundation::CImage& frame, double scale = 0.0);
  void presentFrame(const QImage& frame, double scale = 0.0);

  // Main thread: shows the newest frame handed over, if any (it is also posted to the main queue).
  void showPendingFrame();
  // Main thread: how many frames were shown.
  std::uint64_t shownFrameCount() const { return m_shownFrames; }

protected:
  void didChangeValue(const std::string& key) override;

private:
  void hand(QImage frame, double scale);
  void connectSurface();

  std::unique_ptr<QV::Graphics::MacRenderLayer> m_surface;
  bool m_surfaceConnected = false;
  std::mutex m_mutex;
  QImage m_pending;
  double m_pendingScale = 1.0;
  bool m_hasPending = false;
  bool m_posted = false;
  std::uint64_t m_shownFrames = 0;
};

}  // namespace tk
