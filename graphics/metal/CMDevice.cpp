#include "graphics/metal/CMDevice.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "graphics/metal/CMImageScaling.h"
#include "graphics/metal/CMShaderProgram.h"

namespace QV::Graphics {

CMDevice::CMDevice(MTL::Layer* layer, bool opaque, EColorFormat colorFormat, int multibufferCount,
                   const MTL::Device::Options& options)
    : m_multibufferCount(std::max(1, multibufferCount)),
      m_currentMultibuffer(m_multibufferCount - 1),
      m_inFlight(std::make_shared<MTL::Semaphore>(m_multibufferCount)),
      m_vertexBuffers(m_multibufferCount),
      m_buffers(m_multibufferCount),
      m_indexBuffers(m_multibufferCount),
      m_textures(m_multibufferCount),
      m_shaderPrograms(m_multibufferCount),
      m_computePrograms(m_multibufferCount),
      m_computePipelineStatesToDelete(static_cast<std::size_t>(m_multibufferCount)),
      m_layer(layer),
      m_renderPipelineStatesToDelete(static_cast<std::size_t>(m_multibufferCount)) {
  m_device = MTL::Device::CreateSystemDefaultDevice(options);
  if (!m_device) {
    QV::Foundation::CLog::Line("CMDevice: there is no GPU to draw with");
    return;
  }
  m_renderer = m_device->name();
  m_capabilities.Set(*m_device);
  if (m_layer) {
    m_layer->device = m_device;
    m_layer->pixelFormat =
        colorFormat == EColorFormat::RGBA8 ? MTL::PixelFormat::BGRA8Unorm : MTL::PixelFormat::BGRA8Unorm_sRGB;
    m_layer->opaque = opaque;
  }
  m_commandQueue = m_device->newCommandQueue();
}

CMDevice::~CMDevice() {
  // Nothing may be destroyed while a frame that uses it is still on the GPU.
  if (m_commandBuffer) EndRendering(true);
  if (m_lastCommitted) m_lastCommitted->waitUntilCompleted();
  m_lastCommitted.reset();
  m_utilities.reset();  // its programs join the deferred deletions below
  for (int slot = 0; slot < m_multibufferCount; ++slot) DeleteMultibuffers(slot);
  Unset();
}

bool CMDevice::Set() {
  ThreadDictionary(this);
  return true;
}

void CMDevice::Unset() {
  if (IDevice::Instance() == this) ThreadDictionary(nullptr);
}

void CMDevice::EndEncoding() {
  if (m_renderEncoder) m_renderEncoder->endEncoding();
  if (m_computeEncoder) m_computeEncoder->endEncoding();
  m_renderEncoder.reset();
  m_computeEncoder.reset();
}

void CMDevice::BeginRendering() {
  if (!m_commandQueue) return;
  // A frame begun while one is open would lose the open one's commands: that one is committed first.
  if (m_commandBuffer) EndRendering(false);
  m_drawCounter = 0;
  m_rendering = true;
  m_commandBuffer = m_commandQueue->commandBuffer();
  m_commandBuffer->enqueue();
}

void CMDevice::EndRendering(bool wait) {
  m_rendering = false;
  EndEncoding();
  if (m_commandBuffer) {
    m_commandBuffer->commit();
    if (wait)
      m_commandBuffer->waitUntilCompleted();
    else
      m_commandBuffer->waitUntilScheduled();
    m_lastCommitted = std::move(m_commandBuffer);
    m_commandBuffer.reset();
  }
  m_drawable.reset();
}

void CMDevice::Flush() {
  if (!m_commandBuffer) return;
  EndEncoding();
  m_commandBuffer->commit();
  m_commandBuffer->waitUntilScheduled();
  m_lastCommitted = m_commandBuffer;
  m_commandBuffer = m_commandQueue->commandBuffer();
  m_commandBuffer->enqueue();
  m_drawCounter = 0;
}

void CMDevice::FlushInterval(int draws) {
  m_flushInterval = std::max(0, draws);
  m_drawCounter = 0;
}

void CMDevice::IncrementFlushForDraw() {
  if (m_flushInterval > 0) ++m_drawCounter;
}

void CMDevice::FlushForDraw() {
  if (m_flushInterval > 0 && m_drawCounter > 0 && m_drawCounter % m_flushInterval == 0) Flush();
}

void CMDevice::GenerateMipmaps(const std::shared_ptr<MTL::Texture>& texture) {
  if (!texture || m_rendering || !m_commandQueue) return;
  m_commandBuffer = m_commandQueue->commandBuffer();
  m_commandBuffer->enqueue();
  if (auto blit = m_commandBuffer->blitCommandEncoder()) {
    blit->generateMipmaps(texture);
    blit->endEncoding();
  }
  m_commandBuffer->commit();
  m_commandBuffer->waitUntilCompleted();
  m_commandBuffer.reset();
}

void CMDevice::RecreatePresentationFramebuffer() {
  if (!m_layer) return;
  const double width = m_layer->bounds.width * m_layer->contentsScale;
  const double height = m_layer->bounds.height * m_layer->contentsScale;
  if (m_layer->drawableSize.width != width || m_layer->drawableSize.height != height)
    m_layer->drawableSize = {width, height};
}

QV::Math::CIVector2<int> CMDevice::PresentationFramebufferDimensions() const {
  if (!m_layer) return {0, 0};
  return {static_cast<int>(m_layer->drawableSize.width), static_cast<int>(m_layer->drawableSize.height)};
}

void CMDevice::Present() {
  EndEncoding();
  if (m_commandBuffer && m_drawable) m_commandBuffer->presentDrawable(m_drawable);
}

int CMDevice::MultibufferingStart() {
  m_inFlight->Wait();
  ++m_currentFrame;
  m_currentMultibuffer = m_currentFrame % m_multibufferCount;
  DeleteMultibuffers(m_currentMultibuffer);
  return m_currentMultibuffer;
}

void CMDevice::MultibufferingEnd() {
  EndEncoding();
  std::weak_ptr<MTL::Semaphore> inFlight = m_inFlight;
  if (m_commandBuffer) {
    m_commandBuffer->addCompletedHandler([inFlight] {
      if (auto semaphore = inFlight.lock()) semaphore->Signal();
    });
  } else {
    // A frame without a command buffer has nothing on the GPU: its unit comes back at once, where it
    // would otherwise be lost and, n frames on, stop every start for good.
    m_inFlight->Signal();
  }
}

void CMDevice::Delete(ITexture2D* texture) {
  m_textures.Add(m_currentMultibuffer, std::unique_ptr<CMTexture2D>(static_cast<CMTexture2D*>(texture)));
}

void CMDevice::Delete(IShaderProgram* program) {
  // A program still waiting in the active batch gets nothing from it.
  m_shader.Forget(program);
  if (auto* metalProgram = dynamic_cast<CMShaderProgram*>(program)) {
    auto& released = m_renderPipelineStatesToDelete[static_cast<std::size_t>(m_currentMultibuffer)];
    m_renderPipelineStates.Delete(*metalProgram, released);
    if (m_renderPass.pipelineState && std::find(released.begin(), released.end(), m_renderPass.pipelineState) !=
                                          released.end())
      m_renderPass.pipelineState.reset();
  }
  m_shaderPrograms.Add(m_currentMultibuffer, std::unique_ptr<IShaderProgram>(program));
}

void CMDevice::Delete(IVertexBuffer* buffer) {
  m_vertexBuffers.Add(m_currentMultibuffer, std::unique_ptr<CMVertexBuffer>(static_cast<CMVertexBuffer*>(buffer)));
}

void CMDevice::Delete(IIndexBuffer* buffer) {
  m_indexBuffers.Add(m_currentMultibuffer, std::unique_ptr<CMIndexBuffer>(static_cast<CMIndexBuffer*>(buffer)));
}

void CMDevice::Delete(std::shared_ptr<MTL::Buffer> buffer) { m_buffers.Add(m_currentMultibuffer, std::move(buffer)); }

void CMDevice::DeleteMultibuffers(int slot) {
  m_vertexBuffers.Delete(slot);
  m_buffers.Delete(slot);
  m_indexBuffers.Delete(slot);
  m_textures.Delete(slot);
  m_shaderPrograms.Delete(slot);
  m_computePrograms.Delete(slot);
  m_computePipelineStatesToDelete[static_cast<std::size_t>(slot)].clear();
  m_renderPipelineStatesToDelete[static_cast<std::size_t>(slot)].clear();
}

void CMDevice::DeleteAllMultibuffers() {
  for (int slot = 0; slot < m_multibufferCount; ++slot) DeleteMultibuffers(slot);
}

bool CMDevice::ResourceNotBeingWrittenTo(const ITexture2D* texture) const {
  const auto* metalTexture = static_cast<const CMTexture2D*>(texture);
  return !metalTexture || ResourceNotBeingWrittenTo(metalTexture->LastWrittenFrame());
}

void CMDevice::DisplayColorSpace(EDisplayColorSpace colorSpace) {
  if (colorSpace == m_displayColorSpace) return;
  m_displayColorSpace = colorSpace;
  if (m_layer) m_layer->colorspace = colorSpace == EDisplayColorSpace::Default ? 0 : 1;
}

const std::shared_ptr<MTL::Buffer>& CFrameMultibuffering::Next() {
  const std::int32_t frame = m_device->CurrentFrame();
  if (m_members.empty()) {
    m_members.push_back({frame, m_device->MetalDevice()->newBuffer(m_length)});
    m_current = 0;
    return m_members[0].buffer;
  }
  const std::size_t next = (m_current + 1) % m_members.size();
  if (m_device->ResourceNotBeingWrittenTo(m_members[next].frame)) {
    m_members[next].frame = frame;
    m_current = next;
    return m_members[next].buffer;
  }
  m_current += 1;
  m_members.insert(m_members.begin() + static_cast<std::ptrdiff_t>(m_current),
                   {frame, m_device->MetalDevice()->newBuffer(m_length)});
  return m_members[m_current].buffer;
}

std::shared_ptr<MTL::Buffer> CFrameMultibuffering::Current() const {
  return m_members.empty() ? nullptr : m_members[m_current].buffer;
}

std::string CMDevice::FragmentShaderTextureCall(const std::string& n) const {
  return "img" + n + ".sample(sampler" + n + ", ";
}

std::string CMDevice::FragmentShaderTexelFetchCall(const std::string& n, const std::string& coordinate) const {
  return "img" + n + ".read(uvec2(" + coordinate + "), ";
}

std::string CMDevice::ShaderTextureSizeFunction(const std::string& n) const {
  return "ivec2(img" + n + ".get_width(0), img" + n + ".get_height(0));\n";
}

const std::string& CMDevice::ShaderATan2Function() const {
  static const std::string atan2 = "atan2";
  return atan2;
}

std::string CMDevice::ShaderInOutFunctionDefinition(const std::string& type, const std::string& name) const {
  return "thread " + type + "& " + name;
}

std::string CMDevice::ShaderOutFunctionDefinition(const std::string& type, const std::string& name) const {
  return ShaderInOutFunctionDefinition(type, name);
}

namespace {

IDevice* MakeMetalDeviceWith(bool opaque, IDevice::EColorFormat colorFormat, int multibufferCount,
                             const MTL::Device::Options& options) {
  auto* device = new CMDevice(nullptr, opaque, colorFormat, multibufferCount, options);
  if (device->Usable()) return device;
  delete device;
  return nullptr;
}

IDevice* MakeMetalDevice(CommonRenderLayer*, bool opaque, IDevice::EColorFormat colorFormat, int multibufferCount) {
  return MakeMetalDeviceWith(opaque, colorFormat, multibufferCount, {});
}

IDevice* MakeValidatingMetalDevice(CommonRenderLayer*, bool opaque, IDevice::EColorFormat colorFormat,
                                   int multibufferCount) {
  MTL::Device::Options options;
  options.validation = true;
  return MakeMetalDeviceWith(opaque, colorFormat, multibufferCount, options);
}

}  // namespace

void RegisterMetalDevice() { IDevice::OtherDeviceMaker(MakeMetalDevice); }

void RegisterValidatingMetalDevice() { IDevice::OtherDeviceMaker(MakeValidatingMetalDevice); }

}  // namespace QV::Graphics
