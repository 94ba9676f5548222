#pragma once

// The graphics device over the explicit GPU interface (mtl/MTL.h, carried out on Vulkan): the second
// implementation of IDevice. The application always draws with the OpenGL device; this one is made only
// when a test or benchmark asks IDevice::Create for another type (after RegisterMetalDevice) or constructs
// it directly.
//
// Frames: Set, MultibufferingStart, BeginRendering, passes and draws, Present, MultibufferingEnd,
// EndRendering(false). At most NumMultibuffers() frames are in flight: each MultibufferingStart takes a
// unit of the in-flight semaphore, and the completion of the frame's command buffer gives it back, so the
// (n+1)th start waits until the first frame has completed on the GPU.
//
// Deferred deletion: textures, vertex and index buffers and GPU buffers given to Delete are kept in the
// current multibuffer slot and destroyed when MultibufferingStart selects that slot again, n frames later,
// after the semaphore wait has made sure the frame that queued them has completed. Layouts (vertex array
// objects) are destroyed at once.
//
// One command buffer is open at a time between BeginRendering and EndRendering, and at most one encoder on
// it. Threads: the device is used from one thread at a time (the render queue, which calls Set first); the
// only other thread is the GPU interface's completion thread, whose handlers only signal semaphores.
//
// Shader and compute programs are made by their factories (CMShader.h, CMComputeShader.h); compute
// programs run in compute passes (CMComputePass.cpp). Render passes and draws: CMRenderPass.cpp (their
// pending state is sent at each draw, only what changed; state objects come from CMStateCache.h). Capability
// answers, projection matrices and read-back: CMDeviceQueries.cpp; image scaling: CMImageScaling.h.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "graphics/IDevice.h"
#include "graphics/metal/CMShader.h"
#include "graphics/metal/CMComputeShader.h"
#include "graphics/metal/CMStateCache.h"
#include "graphics/metal/CMTexture.h"
#include "graphics/metal/CMVertexArray.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics {

// Objects waiting for deletion, one map per multibuffer slot, keyed by address. Engine objects are held
// as raw pointers and destroyed through their virtual destructor; GPU objects are held by reference.
template <typename T>
class CObjectMap {
public:
  using THolder = std::conditional_t<std::is_polymorphic_v<T> && !std::is_base_of_v<MTL::Buffer, T>,
                                     std::unique_ptr<T>, std::shared_ptr<T>>;

  explicit CObjectMap(int multibufferCount) : m_slots(static_cast<std::size_t>(multibufferCount)) {}
  // Nothing when the object is null or already waiting in any slot: an object is never deleted twice.
  void Add(int slot, THolder object) {
    if (!object || Waiting(object.get())) {
      if constexpr (std::is_same_v<THolder, std::unique_ptr<T>>) (void)object.release();  // the waiting one owns it
      return;
    }
    T* key = object.get();
    m_slots[static_cast<std::size_t>(slot)].emplace(key, std::move(object));
  }
  void Delete(int slot) { m_slots[static_cast<std::size_t>(slot)].clear(); }
  bool Waiting(const T* object) const {
    for (const auto& slot : m_slots)
      if (slot.count(const_cast<T*>(object))) return true;
    return false;
  }
  std::size_t Count(int slot) const { return m_slots[static_cast<std::size_t>(slot)].size(); }

private:
  std::vector<std::map<T*, THolder>> m_slots;
};

class CMDevice : public IDevice {
public:
  // Attribute slots of a vertex layout and texture units of each kind.
  static constexpr unsigned kVertexAttributeCount = 31;
  static constexpr unsigned kTextureUnitCount = 16;

  // What the device answers to the capability queries: all zero (the point size range (1, 1)) until Set
  // asks the GPU, which the device's construction does.
  class CDeviceCapabilities {
  public:
    virtual ~CDeviceCapabilities() = default;
    void Set(const MTL::Device& device);

    QV::Math::CVector2<float> aliasedPointSizeRange{1.0f, 1.0f};
    float highPMaxMagnitude = 0.0f;
    float mediumPMaxMagnitude = 0.0f;
    float lowPMaxMagnitude = 0.0f;
    int maxVaryingElements = 0;
    int textureUnitCount = 0;
    int vertexAttributeCount = 0;
    int maxTextureSize = 0;
    bool textureHalfFloat = false;
    bool textureFloat = false;
    bool colorBufferHalfFloat = false;
    bool textureRG = false;
    bool textureHalfFloatLinear = false;
    bool shaderFramebufferFetch = false;
    bool readFormatBGRA = false;
    bool fragmentShaderHighpSupport = false;
  };
  // Image scaling and the programs it keeps (CMImageScaling.h).
  class CUtilities;

  // The device over the system's default GPU. layer, when given, is the surface the device presents to
  // (not owned); its device, pixel format (BGRA8, sRGB for a colour format other than RGBA8) and opacity
  // are set. multibufferCount below 1 is taken as 1. Usable() is false when there is no GPU.
  CMDevice(MTL::Layer* layer, bool opaque, EColorFormat colorFormat, int multibufferCount,
           const MTL::Device::Options& options = {});
  // Waits for the frames in flight, destroys everything waiting for deletion and unsets the device.
  ~CMDevice() override;

  bool Usable() const { return m_device != nullptr; }

  const std::string& Renderer() const override { return m_renderer; }
  EDeviceType DeviceType() const override { return EDeviceType::Metal; }

  bool Set() override;
  void Unset() override;
  void Flush() override;
  void FlushInterval(int draws) override;
  int FlushInterval() const override { return m_flushInterval; }
  void Finish() override {}
  void BeginRendering() override;
  void EndRendering(bool wait) override;
  // Render passes and draws: CMRenderPass.cpp. A pass ends the open encoder and resets the pending state:
  // viewport and scissor the whole target, no culling, no depth test, no texture bound.
  void BeginRenderPass(const sRenderPassDescriptor& descriptor) override;
  // On the layer's next drawable, in a fresh command buffer; false when there is no drawable to draw into.
  bool BeginPresentationFramebufferRenderPass(bool clear, const QV::Math::CVector4<float>& clearColor) override;
  // Compute passes and dispatches: CMComputePass.cpp.
  void BeginComputePass() override;
  void BugBind() override {}
  void DimensionsChanged() override {}
  bool PresentationFramebufferObjectExists() const override { return true; }
  void RecreatePresentationFramebuffer() override;
  void Present() override;
  QV::Math::CIVector2<int> PresentationFramebufferDimensions() const override;

  // The pending state of the open render pass (rectangles with the origin bottom left); it reaches the
  // encoder at the next draw.
  void Viewport(const QV::Math::CIVector4<int>& rectangle) override { m_renderPass.viewport = rectangle; }
  const QV::Math::CIVector4<int>& Viewport() const override { return m_renderPass.viewport; }
  void ScissorRect(const QV::Math::CIVector4<int>& rectangle) override { m_renderPass.scissor = rectangle; }
  const QV::Math::CIVector4<int>& ScissorRect() const override { return m_renderPass.scissor; }
  void CullFace(ECullFace face) override { m_renderPass.cullFace = face; }
  ECullFace CullFace() const override { return m_renderPass.cullFace; }
  void DepthTest(const sDepthTestDescriptor& depthTest) override { m_renderPass.depthTest = depthTest; }
  const sDepthTestDescriptor& DepthTest() const override { return m_renderPass.depthTest; }
  // Vertex and fragment units while a render pass is open, compute units while a compute pass is; ignored
  // otherwise and for a unit beyond kTextureUnitCount. A unit stays bound for the rest of the pass.
  void Bind(unsigned unit, const ITexture2D* texture, const CTextureTemplate& samplingTemplate,
            ETextureUnitType type) override;

  void Delete(ITexture2D* texture) override;
  // The program is destroyed when the frames in flight that may draw with it have completed.
  void Delete(IShaderProgram* program) override;
  // Deferred like textures: a frame in flight may still run the program.
  void Delete(IComputeShaderProgram* program) override;
  void DeleteAllMultibuffers() override;
  IVertexArray* VertexArray() override { return &m_vertexArray; }
  ITexture* Texture() override { return &m_texture; }
  // Draws in the open render pass; nothing without a program, vertex array object or render pass, or for a
  // range with first below 0 or count below 1 (instances below 1: nothing either).
  void Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode) override;
  void Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count) override;
  void DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int instances) override;
  void DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count,
                     int instances) override;
  // Runs the program over a grid of size.x by size.y threads in the open compute pass; nothing without a
  // compute pass or for a program without a kernel.
  void Dispatch(IComputeShaderProgram* program, const QV::Math::CIVector2<int>& size) override;
  // Ends the open encoder and arms the texture's wait for the completion of the current command buffer.
  void PrepareTextureForReading(const ITexture2D* texture) override;
  void BeginShaderBatch() override { m_shader.BeginShaderBatch(); }
  void EndShaderBatch() override { m_shader.EndShaderBatch(m_device.get()); }
  IShaderSource* CreateShaderSource() const override { return m_shader.CreateShaderSource(); }
  IShaderProgram* CreateShaderProgram(const IShaderSource& vertex, const IShaderSource& fragment) const override {
    return m_shader.CreateShaderProgram(m_device.get(), vertex, fragment);
  }
  IComputeShaderSource* CreateComputeShaderSource() const override {
    return m_computeShader.CreateComputeShaderSource();
  }
  IComputeShaderProgram* CreateComputeShaderProgram(const IComputeShaderSource& source) const override {
    return m_computeShader.CreateComputeShaderProgram(this, source);
  }
  IVertexBuffer* CreateVertexBuffer(bool isStatic, unsigned vertexCount, unsigned stride,
                                    const void* data) const override {
    return m_vertexArray.CreateVertexBuffer(isStatic, vertexCount, stride, data);
  }
  void Delete(IVertexBuffer* buffer) override;
  IIndexBuffer* CreateIndexBuffer(unsigned count, const unsigned short* indices) const override {
    return m_vertexArray.CreateIndexBuffer(count, indices);
  }
  void Delete(IIndexBuffer* buffer) override;
  IVertexArrayObject* CreateVertexArrayObject() const override { return m_vertexArray.CreateVertexArrayObject(); }
  void Delete(IVertexArrayObject* vertices) override { m_vertexArray.Delete(vertices); }

  // Projections whose depth range is 0 to 1.
  QV::Math::CMatrix4<float> OrthographicMatrixf(double left, double right, double bottom, double top, double near,
                                                double far) const override;
  // The unit square onto the whole target (depth -1..1 onto 1..0); the second with y mirrored.
  const QV::Math::CMatrix4<float>& FullScreenQuadModelViewProjectionMatrix() const override;
  const QV::Math::CMatrix4<float>& FullScreenFlipVQuadModelViewProjectionMatrix() const override;
  // The texts the shader generators write where the two shading languages differ; n is the suffix of a
  // sampler's name imgN, whose sampler is samplerN on this device. The sampling and fetch calls are left
  // open for the coordinate (or level) and the closing parenthesis.
  std::string FragmentShaderTextureCall(const std::string& n) const override;
  std::string FragmentShaderTexelFetchCall(const std::string& n, const std::string& coordinate) const override;
  // A complete expression, followed by ";" and a line end.
  std::string ShaderTextureSizeFunction(const std::string& n) const override;
  const std::string& ShaderATan2Function() const override;
  // "thread T& v": out and inout parameters are references.
  std::string ShaderInOutFunctionDefinition(const std::string& type, const std::string& name) const override;
  std::string ShaderOutFunctionDefinition(const std::string& type, const std::string& name) const override;

  // True when no frame in flight can still be writing the texture (it was last an attachment n or more
  // frames ago); true for null.
  bool ResourceNotBeingWrittenTo(const ITexture2D* texture) const override;
  // Copies a width × height region at (x, y) of the texture into pixels, rows packed (width times the
  // format's bytes per pixel), in the texture's own row order, after the GPU's work on it has completed.
  // False, with nothing copied, for no texture, no pixels or a region that leaves the texture. A frame being
  // rendered is committed first and continues in a new command buffer.
  bool ReadColorBuffer(const ITexture2D* texture, int x, int y, int width, int height, void* pixels) override;
  void CachedTexture2DPixelBuffer(ITexture2D* texture, CPixelBufferRef pixelBuffer) override {
    m_texture.CachedTexture2DPixelBuffer(texture, std::move(pixelBuffer));
  }
  // The pixel buffer behind a cached texture once the GPU's writes to it have completed; null otherwise.
  CPixelBufferRef CachedTexture2DPixelBuffer(const ITexture2D* texture) override;
  // Image scaling on the GPU (CMImageScaling.h): flagA asks for 8-bit output, flagB for colour output of a
  // grey image.
  CPixelBufferRef Scale(const CPixelBufferRef& image, EScaleMethod method, const QV::Math::CVector2<double>& size,
                        int orientation, bool eightBitOutput, bool grayToColor) override;
  void MTLCaptureScopeBegin() const override {}
  void MTLCaptureScopeEnd() const override {}
  // Errors are not reported on this device.
  bool Error() const override { return false; }

  // What this GPU can do (CMDeviceQueries.cpp); zero and false without a GPU.
  const CDeviceCapabilities& Capabilities() const { return m_capabilities; }
  const QV::Math::CVector2<float>& AliasedPointSizeRange() const override {
    return m_capabilities.aliasedPointSizeRange;
  }
  float HighPMaxMagnitude() const override { return m_capabilities.highPMaxMagnitude; }
  float MediumPMaxMagnitude() const override { return m_capabilities.mediumPMaxMagnitude; }
  float LowPMaxMagnitude() const override { return m_capabilities.lowPMaxMagnitude; }
  int MaxVaryingElements() const override { return m_capabilities.maxVaryingElements; }
  // The GPU's largest 2-D texture side; 0 without a GPU.
  int MaxTextureSize() const override { return m_capabilities.maxTextureSize; }
  bool TextureHalfFloat() const override { return m_capabilities.textureHalfFloat; }
  bool TextureFloat() const override { return m_capabilities.textureFloat; }
  bool ColorBufferHalfFloat() const override { return m_capabilities.colorBufferHalfFloat; }
  bool TextureRG() const override { return m_capabilities.textureRG; }
  bool TextureHalfFloatLinear() const override { return m_capabilities.textureHalfFloatLinear; }
  bool ShaderFramebufferFetch() const override { return m_capabilities.shaderFramebufferFetch; }
  bool ReadFormatBGRA() const override { return m_capabilities.readFormatBGRA; }
  bool TextureSamplingPerformanceBug() const override { return false; }
  bool FragmentShaderHighpSupport() const override { return m_capabilities.fragmentShaderHighpSupport; }

  bool FrameBufferBindingNeedsUpdate() override { return false; }
  void AttachedtoNewWindow() override {}
  int NumMultibuffers() const override { return m_multibufferCount; }
  int MultibufferingStart() override;
  void MultibufferingEnd() override;
  int CurrentMultibuffer() const override { return m_currentMultibuffer; }
  int CurrentFrame() const override { return m_currentFrame; }
  EDisplayColorSpace DisplayColorSpace() const override { return m_displayColorSpace; }
  void DisplayColorSpace(EDisplayColorSpace colorSpace) override;
  // No texture pool on this device: a recycled texture is deleted (deferred).
  void Recycle(ITexture2D* texture) override { Delete(texture); }
  void PurgeTexturePool() override {}

  // Beyond the interface, for the device's companions.
  const std::shared_ptr<MTL::Device>& MetalDevice() const { return m_device; }
  const std::shared_ptr<MTL::CommandBuffer>& CommandBuffer() const { return m_commandBuffer; }
  const std::shared_ptr<MTL::RenderCommandEncoder>& RenderEncoder() const { return m_renderEncoder; }
  const std::shared_ptr<MTL::ComputeCommandEncoder>& ComputeEncoder() const { return m_computeEncoder; }
  const std::shared_ptr<MTL::Drawable>& CurrentDrawable() const { return m_drawable; }
  MTL::Layer* Layer() const { return m_layer; }
  bool Rendering() const { return m_rendering; }
  CMTexture& TextureFactory() { return m_texture; }
  CMVertexArray& VertexArrayFactory() { return m_vertexArray; }
  const CMShader& ShaderFactory() const { return m_shader; }
  CMComputeShader& ComputeShaderFactory() { return m_computeShader; }
  int DrawCounter() const { return m_drawCounter; }
  // The render pass's state caches and the pipeline state set on its encoder, for checks.
  const CMTLRenderPipelineStateCache& RenderPipelineStateCache() const { return m_renderPipelineStates; }
  const CMTLDepthStencilStateCache& DepthStencilStateCache() const { return m_renderPass.depthStencilStateCache; }
  const std::shared_ptr<MTL::RenderPipelineState>& CurrentRenderPipelineState() const {
    return m_renderPass.pipelineState;
  }
  std::uint32_t VertexBufferMask() const { return m_renderPass.vertexBufferMask; }
  std::size_t RenderPipelineStatesToDelete(int slot) const {
    return m_renderPipelineStatesToDelete[static_cast<std::size_t>(slot)].size();
  }
  // The compute pipeline state cache and the state set on the open compute encoder, for checks.
  const CMTLComputePipelineStateCache& ComputePipelineStateCache() const { return m_computePipelineStates; }
  const std::shared_ptr<MTL::ComputePipelineState>& CurrentComputePipelineState() const { return m_computePipeline; }
  std::size_t ComputePipelineStatesToDelete(int slot) const {
    return m_computePipelineStatesToDelete[static_cast<std::size_t>(slot)].size();
  }

  // Empties one multibuffer slot of every deletion map.
  void DeleteMultibuffers(int slot);
  // Queues a GPU buffer for deletion in the current slot.
  void Delete(std::shared_ptr<MTL::Buffer> buffer);
  // Counts a draw when a flush interval is set; FlushForDraw flushes when the count is a multiple of it.
  void IncrementFlushForDraw();
  void FlushForDraw();
  // Ends the open encoder, if any.
  void EndEncoding();
  // Regenerates a texture's levels in a command buffer of its own, waited for; nothing while rendering.
  void GenerateMipmaps(const std::shared_ptr<MTL::Texture>& texture);
  // Whether a resource last written in frame is no longer written by any frame in flight.
  bool ResourceNotBeingWrittenTo(int frame) const { return m_currentFrame - m_multibufferCount >= frame; }

  // The objects waiting for deletion, for checks.
  const CObjectMap<CMVertexBuffer>& VertexBuffersToDelete() const { return m_vertexBuffers; }
  const CObjectMap<MTL::Buffer>& BuffersToDelete() const { return m_buffers; }
  const CObjectMap<CMIndexBuffer>& IndexBuffersToDelete() const { return m_indexBuffers; }
  const CObjectMap<CMTexture2D>& TexturesToDelete() const { return m_textures; }
  const CObjectMap<IShaderProgram>& ShaderProgramsToDelete() const { return m_shaderPrograms; }
  const CObjectMap<IComputeShaderProgram>& ComputeProgramsToDelete() const { return m_computePrograms; }

private:
  std::string m_renderer;
  CMVertexArray m_vertexArray{this};
  CMTexture m_texture{this};
  CMShader m_shader;
  int m_multibufferCount;
  int m_currentMultibuffer;
  int m_currentFrame = -1;
  std::shared_ptr<MTL::Semaphore> m_inFlight;
  int m_flushInterval = 0;
  int m_drawCounter = 0;
  CObjectMap<CMVertexBuffer> m_vertexBuffers;
  CObjectMap<MTL::Buffer> m_buffers;
  CObjectMap<CMIndexBuffer> m_indexBuffers;
  CObjectMap<CMTexture2D> m_textures;
  CObjectMap<IShaderProgram> m_shaderPrograms;
  CMComputeShader m_computeShader;
  CObjectMap<IComputeShaderProgram> m_computePrograms;
  struct sComputeUnit {
    const ITexture2D* texture = nullptr;
    CTextureTemplate samplingTemplate;
  };
  std::vector<sComputeUnit> m_computeUnits;
  int m_highestComputeUnit = -1;
  // The pipeline of each kernel, made on its first dispatch; when its program is deleted it waits in the
  // slot of that frame, like a render pipeline state.
  CMTLComputePipelineStateCache m_computePipelineStates;
  std::vector<std::vector<std::shared_ptr<MTL::ComputePipelineState>>> m_computePipelineStatesToDelete;
  std::shared_ptr<MTL::ComputePipelineState> m_computePipeline;  // the one set on the open compute encoder
  EDisplayColorSpace m_displayColorSpace = EDisplayColorSpace::Default;
  bool m_rendering = false;
  CDeviceCapabilities m_capabilities;
  std::unique_ptr<CUtilities> m_utilities;  // made on the first Scale
  QV::Math::CIVector4<int> m_noRectangle{0, 0, 0, 0};
  std::shared_ptr<MTL::Device> m_device;
  MTL::Layer* m_layer;
  std::shared_ptr<MTL::CommandQueue> m_commandQueue;
  std::shared_ptr<MTL::CommandBuffer> m_commandBuffer;
  std::shared_ptr<MTL::CommandBuffer> m_lastCommitted;  // the GPU completes in commit order
  std::shared_ptr<MTL::RenderCommandEncoder> m_renderEncoder;
  std::shared_ptr<MTL::ComputeCommandEncoder> m_computeEncoder;
  std::shared_ptr<MTL::Drawable> m_drawable;

  // ---- Render passes (CMRenderPass.cpp) ----
  struct sTextureUnit {
    const ITexture2D* texture = nullptr;
    CTextureTemplate samplingTemplate;
  };
  struct sTextureUnits {
    std::vector<sTextureUnit> units;
    int highest = -1;
    void Initialize() {
      units.assign(kTextureUnitCount, sTextureUnit{});
      highest = -1;
    }
  };
  struct CRenderPassState {
    CMTLDepthStencilStateCache depthStencilStateCache;
    sDepthTestDescriptor depthTest{false, false, EDepthFunction::Always};
    sTextureUnits vertexUnits;
    sTextureUnits fragmentUnits;
    QV::Math::CIVector4<int> viewport{0, 0, 0, 0};
    QV::Math::CIVector4<int> scissor{0, 0, 0, 0};
    std::uint32_t vertexBufferMask = 0;
    ECullFace cullFace = ECullFace::None;
    std::shared_ptr<MTL::Texture> colorTarget;
    const CMTexture2D* depthTexture = nullptr;
    std::shared_ptr<MTL::RenderPipelineState> pipelineState;
    std::shared_ptr<MTL::DepthStencilState> depthStencilState;
    CMViewport viewportCache;
    CMScissorTest scissorCache;
    CMCulling culling;
  };
  void InitializeRenderPass(std::shared_ptr<MTL::Texture> colorTarget, const CMTexture2D* depthTexture);
  void ApplyRenderPassState(CMShaderProgram& program, const CMVertexArrayObject& vertices);
  void DrawVertices(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count,
                    int instances, bool whole);
  CRenderPassState m_renderPass;
  CMTLRenderPipelineStateCache m_renderPipelineStates;
  // States of deleted programs, per multibuffer slot, let go of when the slot comes round again.
  std::vector<std::vector<std::shared_ptr<MTL::RenderPipelineState>>> m_renderPipelineStatesToDelete;
};

// A pool of GPU buffers of one length handed out per frame: Next() reuses the following buffer when no frame
// in flight can still read it, and otherwise makes a new one after the current, so the pool grows only
// while all its buffers may still be in use.
class CFrameMultibuffering {
public:
  CFrameMultibuffering(CMDevice* device, std::uint64_t length) : m_length(length), m_device(device) {}

  // A buffer for the device's current frame; null when the GPU could not make one.
  const std::shared_ptr<MTL::Buffer>& Next();
  // The buffer Next() answered last, or null for an empty pool.
  std::shared_ptr<MTL::Buffer> Current() const;
  std::size_t Size() const { return m_members.size(); }

private:
  struct CPoolMember {
    std::int32_t frame;
    std::shared_ptr<MTL::Buffer> buffer;
  };

  std::vector<CPoolMember> m_members;
  std::size_t m_current = 0;
  std::uint64_t m_length;
  CMDevice* m_device;
};

// Lets IDevice::Create make this device for every type other than OpenGL (without a layer: the OpenGL
// device's layer cannot show its images). For tests and benchmarks; the application never calls it.
void RegisterMetalDevice();
// RegisterMetalDevice, but the devices made ask for the driver's validation layer (where it is installed),
// which checks every call and records what it finds (MTL::Device::ValidationMessages). For tests.
void RegisterValidatingMetalDevice();

}  // namespace QV::Graphics
