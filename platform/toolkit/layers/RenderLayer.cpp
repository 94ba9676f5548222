#include "platform/toolkit/layers/RenderLayer.h"

#include "foundation/CLog.h"
#include "graphics/platform/MacRenderLayer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Image.h"

namespace tk {

using QV::Graphics::MacRenderLayer;
using QV::Graphics::sPresentedFrame;

RenderLayer::RenderLayer() : m_surface(std::make_unique<MacRenderLayer>()) {}

RenderLayer::~RenderLayer() { m_surface->setPresenter(nullptr); }

RenderLayerPtr RenderLayer::make() { return std::make_shared<RenderLayer>(); }

QV::Graphics::CommonRenderLayer& RenderLayer::surface() {
  connectSurface();
  return *m_surface;
}

void RenderLayer::connectSurface() {
  if (m_surfaceConnected) return;
  // The presenter holds the layer weakly: it runs on the render queue, which may outlast the view.
  std::weak_ptr<RenderLayer> weak = sharedAs<RenderLayer>();
  if (weak.expired()) {
    QV::Foundation::CLog::Line("Render layer: only a layer made with make() can receive a device's frames");
    return;
  }
  m_surfaceConnected = true;
  const Rect& b = bounds();
  m_surface->setBounds({b.origin.x, b.origin.y, b.size.width, b.size.height});
  m_surface->setContentsScale(contentsScale());
  m_surface->setOpaque(isOpaque());
  m_surface->setPresenter([weak](std::shared_ptr<const sPresentedFrame> frame) {
    auto layer = weak.lock();
    if (!layer || !frame || frame->width <= 0 || frame->height <= 0) return;
    if (frame->pixels.size() < std::size_t(frame->width) * std::size_t(frame->height) * 4) {
      QV::Foundation::CLog::Line("Render layer: a presented frame with too few pixels was dropped");
      return;
    }
    // The image reads the frame's own bytes; the frame lives as long as the image needs it.
    auto* keep = new std::shared_ptr<const sPresentedFrame>(frame);
    QImage image(frame->pixels.data(), frame->width, frame->height, frame->width * 4, QImage::Format_RGBA8888,
                 [](void* info) { delete static_cast<std::shared_ptr<const sPresentedFrame>*>(info); }, keep);
    layer->hand(image, 0.0);
  });
}

void RenderLayer::didChangeValue(const std::string& key) {
  if (key == "bounds" || key == "bounds.size" || key == "bounds.origin") {
    const Rect& b = bounds();
    m_surface->setBounds({b.origin.x, b.origin.y, b.size.width, b.size.height});
  } else if (key == "contentsScale") {
    m_surface->setContentsScale(contentsScale());
  }
}

void RenderLayer::presentFrame(const QV::Foundation::CImage& frame, double scale) {
  if (frame.Empty()) {
    QV::Foundation::CLog::Line("Render layer: an empty frame was refused");
    return;
  }
  ImagePtr image = Image::fromCImage(frame);
  hand(image->pixels(), scale);
}

void RenderLayer::presentFrame(const QImage& frame, double scale) {
  if (frame.isNull()) {
    QV::Foundation::CLog::Line("Render layer: an empty frame was refused");
    return;
  }
  // A deep copy: the caller's image may be reused for the next frame on its own thread.
  hand(frame.copy(), scale);
}

void RenderLayer::hand(QImage frame, double scale) {
  bool post = false;
  {
    std::lock_guard lock(m_mutex);
    m_pending = std::move(frame);
    m_pendingScale = scale;
    m_hasPending = true;
    if (!m_posted) post = m_posted = true;
  }
  if (!post) return;
  std::weak_ptr<RenderLayer> weak = sharedAs<RenderLayer>();
  MainQueue::async([weak] {
    if (auto layer = weak.lock()) layer->showPendingFrame();
  });
}

void RenderLayer::showPendingFrame() {
  QImage frame;
  double scale;
  {
    std::lock_guard lock(m_mutex);
    m_posted = false;
    if (!m_hasPending) return;
    frame = std::move(m_pending);
    m_pending = QImage();
    m_hasPending = false;
    scale = m_pendingScale;
  }
  setContents(Image::make(frame, scale > 0 ? scale : contentsScale()));
  ++m_shownFrames;
}

}  // namespace tk
