// Frames, render passes, the surface and multibuffering of the OpenGL device.

#include <epoxy/gl.h>

#include <algorithm>

#include "foundation/CLog.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CRenderbuffer.h"
#include "graphics/gl/CTexture2D.h"
#include "graphics/platform/CommonRenderContext.h"

namespace QV::Graphics {

using QV::Foundation::CLog;
using QV::Math::CIVector2;
using QV::Math::CIVector4;
using QV::Math::CVector4;

// The pass state ---------------------------------------------------------------------------------------

void CDevice::CRenderPassState::Initialize() {
  depthTest = gDefaultDepthTestDescriptor;
  textureUnits.clear();
  viewport = CIVector4<int>(0, 0, 0, 0);
  scissorRect = CIVector4<int>(0, 0, 0, 0);
  cullFace = ECullFace::None;
  highestBoundUnit = -1;
}

void CDevice::CRenderPassState::InitializeForBeginPass(const CDevice* device,
                                                       const CFramebufferObject* framebufferObject) {
  depthTest = gDefaultDepthTestDescriptor;
  if (textureUnits.empty() && device)
    textureUnits.resize(static_cast<std::size_t>(std::max(device->Capabilities().CombinedTextureUnits(), 0)));
  for (sTextureUnit& unit : textureUnits) unit = sTextureUnit{};
  const CIVector2<int> size = framebufferObject ? framebufferObject->Dimensions() : CIVector2<int>(0, 0);
  viewport = CIVector4<int>(0, 0, size.x, size.y);
  scissorRect = viewport;
  cullFace = ECullFace::None;
  highestBoundUnit = -1;
}

bool CDevice::CRenderPassState::TextureUnits(unsigned unit, const ITexture2D* texture,
                                             const CTextureTemplate& samplingTemplate) {
  if (unit >= textureUnits.size()) return false;
  textureUnits[unit].texture = texture;
  textureUnits[unit].samplingTemplate = samplingTemplate;
  highestBoundUnit = std::max(highestBoundUnit, static_cast<int>(unit));
  return true;
}

void CDevice::CRenderPassState::Forget(const ITexture2D* texture) {
  for (sTextureUnit& unit : textureUnits)
    if (unit.texture == texture) unit.texture = nullptr;
}

// Passes -----------------------------------------------------------------------------------------------

std::uint32_t CDevice::FramebufferKey(const CIVector2<int>& dimensions) {
  return static_cast<std::uint32_t>(dimensions.x) * 65536u + static_cast<std::uint32_t>(dimensions.y);
}

void CDevice::BeginRenderPass(const sRenderPassDescriptor& descriptor) {
  BeginRenderPass(sInternalRenderPassDescriptor(descriptor));
}

void CDevice::BeginRenderPass(const sInternalRenderPassDescriptor& descriptor) {
  const CIVector2<int> size = descriptor.Dimensions();
  if (size.x < 1 || size.y < 1) {
    // Nothing to draw into; the draws of such a pass are ignored, as outside any pass.
    CLog::Line("CDevice::BeginRenderPass: the pass has no attachment to draw into");
    m_framebuffer.Bind(nullptr);
    m_passState.InitializeForBeginPass(this, nullptr);
    return;
  }
  CFramebufferObject*& object = m_framebufferObjects[FramebufferKey(size)];
  if (object == nullptr) object = m_framebuffer.CreateFramebufferObject();
  object->Add(descriptor, m_frameData.currentFrame);
  m_framebuffer.Bind(object);
  m_passState.InitializeForBeginPass(this, object);
}

bool CDevice::BeginPresentationFramebufferRenderPass(bool clear, const CVector4<float>& clearColor) {
  if (m_layer == nullptr) return false;
  if (m_recreatePresentationFramebuffer) {
    DeletePresentationFramebuffer();
    m_recreatePresentationFramebuffer = false;
  }
  if (m_presentationFramebufferObject == nullptr) CreatePresentationFramebuffer();
  if (m_presentationFramebufferObject == nullptr) return false;

  sInternalRenderPassDescriptor descriptor;
  if (m_presentationRenderbuffer) {
    descriptor.clearColor = clearColor;
    descriptor.clearColorAttachment = clear;
    descriptor.colorBufferRenderbuffer = m_presentationRenderbuffer.get();
  }
  m_presentationFramebufferObject->Add(descriptor, m_frameData.currentFrame);
  m_framebuffer.Bind(m_presentationFramebufferObject);
  m_passState.InitializeForBeginPass(this, m_presentationFramebufferObject);
  // A surface that could not be completed (a layer of no size, say) was logged when it was bound.
  return m_presentationFramebufferObject->Complete();
}

void CDevice::CreatePresentationFramebuffer() {
  if (m_layer == nullptr || m_presentationFramebufferObject != nullptr) return;
  Set();
  m_framebuffer.Bind(nullptr);
  m_presentationFramebufferObject = m_framebuffer.CreateFramebufferObject();
  m_presentationRenderbuffer.reset(m_framebuffer.CreateIPhoneColorBufferRenderbuffer(m_context.get()));
  m_presentationRenderbuffer->Resize(m_context.get(), m_layer);
  m_passState.Initialize();
  sInternalRenderPassDescriptor descriptor;
  descriptor.colorBufferRenderbuffer = m_presentationRenderbuffer.get();
  m_presentationFramebufferObject->Add(descriptor, m_frameData.currentFrame);
}

void CDevice::DeletePresentationFramebuffer() {
  if (m_presentationFramebufferObject == nullptr && !m_presentationRenderbuffer) return;
  Set();
  m_framebuffer.DeleteFramebufferObject(m_presentationFramebufferObject);
  m_presentationFramebufferObject = nullptr;
  m_presentationRenderbuffer.reset();
}

void CDevice::BugBind() {
  CFramebufferObject* object = m_framebuffer.BoundObject();
  if (object == nullptr) {
    CLog::Line("CDevice::BugBind: no framebuffer object is bound");
    return;
  }
  m_framebuffer.Bind(nullptr);
  object->Add(sInternalRenderPassDescriptor(), m_frameData.currentFrame);
}

void CDevice::DimensionsChanged() { DeleteFramebufferObjects(); }

void CDevice::DeleteFramebufferObjects() {
  for (auto& [key, object] : m_framebufferObjects) m_framebuffer.DeleteFramebufferObject(object);
  m_framebufferObjects.clear();
}

bool CDevice::PresentationFramebufferObjectExists() const { return m_presentationFramebufferObject != nullptr; }

void CDevice::RecreatePresentationFramebuffer() { m_recreatePresentationFramebuffer = true; }

void CDevice::Present() {
  if (m_presentationRenderbuffer) m_presentationRenderbuffer->Present(m_context.get());
}

CIVector2<int> CDevice::PresentationFramebufferDimensions() const {
  return m_presentationRenderbuffer ? m_presentationRenderbuffer->Size() : CIVector2<int>(0, 0);
}

bool CDevice::FrameBufferBindingNeedsUpdate() {
  m_framebuffer.Bind(nullptr);
  return true;
}

void CDevice::AttachedtoNewWindow() { m_viewport.Initialize(); }

// Multibuffering ---------------------------------------------------------------------------------------

int CDevice::sSyncData::ClientWaitSync(std::uint64_t timeoutNanoseconds) {
  if (fence == nullptr) return kNoFence;
  const GLbitfield flags = flushOnWait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0;
  flushOnWait = false;
  switch (glClientWaitSync(static_cast<GLsync>(fence), flags, timeoutNanoseconds)) {
    case GL_ALREADY_SIGNALED: return kAlreadySignaled;
    case GL_TIMEOUT_EXPIRED: return kTimeoutExpired;
    case GL_CONDITION_SATISFIED: return kConditionSatisfied;
    case GL_WAIT_FAILED: return kWaitFailed;
    default: return kNoFence;
  }
}

bool CDevice::sSyncData::WaitUntilCompleted(std::uint64_t timeoutNanoseconds) {
  if (fence == nullptr) return false;
  int result = ClientWaitSync(timeoutNanoseconds);
  const bool slow = result == kTimeoutExpired;
  if (slow) {
    // The frame may still be writing textures that the caller is about to read: wait it out.
    CLog::Format("CDevice: frame %d is still being drawn after %llu ms; waiting until it is done", frame,
                 static_cast<unsigned long long>(timeoutNanoseconds / 1000000));
    while (result == kTimeoutExpired) result = ClientWaitSync(timeoutNanoseconds);
  }
  if (result != kAlreadySignaled && result != kConditionSatisfied) {
    CLog::Format("CDevice: waiting for the fence of frame %d failed; waiting for the GPU to finish", frame);
    glFinish();
  }
  completed = true;
  DeleteFence();
  return slow;
}

void CDevice::sSyncData::DeleteFence() {
  if (fence == nullptr) return;
  glDeleteSync(static_cast<GLsync>(fence));
  fence = nullptr;
}

int CDevice::MultibufferingStart() {
  ++m_frameData.currentFrame;
  m_frameData.currentMultibuffer = m_frameData.currentFrame % m_frameData.multibufferCount;
  sSyncData& slot = m_frameData.fences[static_cast<std::size_t>(m_frameData.currentMultibuffer)];
  if (slot.fence) slot.WaitUntilCompleted(kFenceWaitTimeoutNanoseconds);
  return m_frameData.currentMultibuffer;
}

void CDevice::MultibufferingEnd() {
  sSyncData& slot = m_frameData.fences[static_cast<std::size_t>(m_frameData.currentMultibuffer)];
  // A second end of the same frame replaces the fence rather than losing the first.
  slot.DeleteFence();
  slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  slot.frame = m_frameData.currentFrame;
  slot.completed = false;
  slot.flushOnWait = true;
}

bool CDevice::ResourceNotBeingWrittenTo(const ITexture2D* texture) const {
  if (texture == nullptr) return true;
  return ResourceNotBeingWrittenTo(static_cast<const CTexture2D*>(texture)->LastWrittenFrame());
}

bool CDevice::ResourceNotBeingWrittenTo(int frame) const {
  // Older than every frame in flight.
  if (static_cast<std::int64_t>(m_frameData.currentFrame) - m_frameData.multibufferCount >= frame) return true;
  for (const sSyncData& slot : m_frameData.fences)
    if (slot.frame == frame) return slot.completed;
  return false;
}

void CDevice::CachedTexture2DPixelBuffer(ITexture2D* texture, CPixelBufferRef pixelBuffer) {
  m_texture.CachedTexture2DPixelBuffer(texture, std::move(pixelBuffer));
}

CPixelBufferRef CDevice::CachedTexture2DPixelBuffer(const ITexture2D* texture) {
  if (!ResourceNotBeingWrittenTo(texture)) Finish();
  return m_texture.CachedTexture2DPixelBuffer(texture);
}

}  // namespace QV::Graphics
