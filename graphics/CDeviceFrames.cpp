// Frames, render passes, the surface and multibuffering of the OpenGL device.
//
// Not built yet: render passes into textures and into the surface, presenting and the multibuffering
// fences need the framebuffer objects and the render layer. Until then these operations do nothing and
// answer "no surface", "not done" or the initial frame counters, so that callers fail cleanly.

#include "graphics/CDevice.h"

namespace QV::Graphics {

void CDevice::CRenderPassState::Initialize() {
  depthTest = gDefaultDepthTestDescriptor;
  viewport = QV::Math::CIVector4<int>(0, 0, 0, 0);
  scissorRect = QV::Math::CIVector4<int>(0, 0, 0, 0);
  cullFace = ECullFace::None;
  highestBoundUnit = -1;
}

void CDevice::BeginRenderPass(const sRenderPassDescriptor& /*descriptor*/) {
  // Not built yet.
}

bool CDevice::BeginPresentationFramebufferRenderPass(bool /*clear*/, const QV::Math::CVector4<float>& /*clearColor*/) {
  // Not built yet: no device has a surface so far.
  return false;
}

void CDevice::BugBind() {
  // Not built yet.
}

void CDevice::DimensionsChanged() {
  // Not built yet.
}

bool CDevice::PresentationFramebufferObjectExists() const { return false; }

void CDevice::RecreatePresentationFramebuffer() { m_recreatePresentationFramebuffer = true; }

void CDevice::Present() {
  // Not built yet.
}

QV::Math::CIVector2<int> CDevice::PresentationFramebufferDimensions() const { return QV::Math::CIVector2<int>(0, 0); }

bool CDevice::FrameBufferBindingNeedsUpdate() {
  // Not built yet: drops the device's framebuffer binding.
  return true;
}

void CDevice::AttachedtoNewWindow() { m_viewport.Initialize(); }

int CDevice::MultibufferingStart() {
  // Not built yet: advances the frame and waits for the fence of the slot it reuses.
  return m_frameData.currentMultibuffer;
}

void CDevice::MultibufferingEnd() {
  // Not built yet: fences the frame.
}

bool CDevice::ResourceNotBeingWrittenTo(const ITexture2D* /*texture*/) const {
  // Not built yet.
  return false;
}

void CDevice::CachedTexture2DPixelBuffer(ITexture2D* /*texture*/, CPixelBufferRef /*pixelBuffer*/) {
  // Not built yet.
}

CPixelBufferRef CDevice::CachedTexture2DPixelBuffer(const ITexture2D* /*texture*/) {
  // Not built yet.
  return nullptr;
}

}  // namespace QV::Graphics
