#pragma once

// The OpenGL implementation of IDevice, the device this system runs.
//
// Made by IDevice::Create with type 0. With a layer the device makes its own context (a MacRenderContext
// for the layer, API 2) and draws its surface into a renderbuffer whose storage the context sizes to the
// layer; presenting has the layer show it. Without a layer the device has no context of its own: it draws
// into the plain OpenGL context that the caller made current on the thread, and Create refuses when there
// is none. A device whose context cannot be made is not usable (Usable() false) and Create answers null.
//
// Passes draw into framebuffer objects, one per pass size, reused by every pass of that size. State given
// to the device is recorded for the current pass and reaches OpenGL at the next draw, through caches that
// issue calls only on change. Frames in flight are fenced; a texture that a pending frame may still write
// counts as being written until the fence of that frame has been waited for.
//
// The implementation is spread over several files by topic: CDevice.cpp (construction, current device,
// flushing, capabilities, shader text dialect, shader objects), CDeviceFrames.cpp (frames, render passes,
// the surface, multibuffering) and CDeviceDraw.cpp (state of the next draws, draws, deletion, read-back).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CNotificationCenter.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/gl/CDeviceCapabilities.h"
#include "graphics/gl/CFramebuffer.h"
#include "graphics/gl/CShader.h"
#include "graphics/gl/CStateCaches.h"
#include "graphics/gl/CTexture.h"
#include "graphics/gl/CVertexArray.h"

namespace QV::Graphics {

class CIPhoneColorBufferRenderbuffer;
class CShaderProgram;
class CVertexArrayObject;
class CommonRenderContext;

// The name of the texture-sampling function in the shader language this device compiles.
inline constexpr const char gFragmentShaderTextureFunction[] = "texture";

class CDevice : public IDevice {
public:
  // With a layer: sets the layer's opacity and drawable properties and makes the context for it. Then
  // makes the device current and reads the capabilities. See Usable().
  CDevice(CommonRenderLayer* layer, bool opaque, EColorFormat colorFormat, bool retainedBacking,
          int multibufferCount);
  // Deletes the surface and pass framebuffers, the fences and the samplers with the device's context
  // current, unsets the device and destroys its context. Objects made through the device must be deleted
  // before it.
  ~CDevice() override;

  // False when construction could not make the context or make it current; such a device must only be
  // destroyed (IDevice::Create does so and answers null).
  bool Usable() const { return m_usable; }

  const std::string& Renderer() const override { return m_capabilities.Renderer(); }
  EDeviceType DeviceType() const override { return m_deviceType; }

  bool Set() override;
  void Unset() override;
  void Flush() override;
  void FlushInterval(int draws) override;
  int FlushInterval() const override { return m_flushInterval; }
  void Finish() override;
  void BeginRendering() override;
  void EndRendering(bool finish) override;
  void BeginRenderPass(const sRenderPassDescriptor& descriptor) override;
  bool BeginPresentationFramebufferRenderPass(bool clear, const QV::Math::CVector4<float>& clearColor) override;
  void BeginComputePass() override {}
  void BugBind() override;
  void DimensionsChanged() override;
  bool PresentationFramebufferObjectExists() const override;
  void RecreatePresentationFramebuffer() override;
  void Present() override;
  QV::Math::CIVector2<int> PresentationFramebufferDimensions() const override;

  void Viewport(const QV::Math::CIVector4<int>& viewport) override;
  const QV::Math::CIVector4<int>& Viewport() const override;
  void ScissorRect(const QV::Math::CIVector4<int>& rect) override;
  const QV::Math::CIVector4<int>& ScissorRect() const override;
  void CullFace(ECullFace cullFace) override;
  ECullFace CullFace() const override;
  void DepthTest(const sDepthTestDescriptor& descriptor) override;
  const sDepthTestDescriptor& DepthTest() const override;
  void Bind(unsigned unit, const ITexture2D* texture, const CTextureTemplate& samplingTemplate,
            ETextureUnitType unitType) override;

  void Delete(ITexture2D* texture) override;
  void Delete(IShaderProgram* program) override;
  void Delete(IComputeShaderProgram*) override {}
  void DeleteAllMultibuffers() override {}
  IVertexArray* VertexArray() override;
  ITexture* Texture() override;
  void Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode) override;
  void Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count) override;
  void DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int instances) override;
  void DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count,
                     int instances) override;
  void Dispatch(IComputeShaderProgram*, const QV::Math::CIVector2<int>&) override {}
  void PrepareTextureForReading(const ITexture2D*) override {}
  void BeginShaderBatch() override {}
  void EndShaderBatch() override {}
  IShaderSource* CreateShaderSource() const override;
  IShaderProgram* CreateShaderProgram(const IShaderSource& vertex, const IShaderSource& fragment) const override;
  IComputeShaderSource* CreateComputeShaderSource() const override { return nullptr; }
  IComputeShaderProgram* CreateComputeShaderProgram(const IComputeShaderSource&) const override { return nullptr; }
  IVertexBuffer* CreateVertexBuffer(bool isStatic, unsigned vertexCount, unsigned stride,
                                    const void* data) const override;
  void Delete(IVertexBuffer* buffer) override;
  IIndexBuffer* CreateIndexBuffer(unsigned count, const unsigned short* indices) const override;
  void Delete(IIndexBuffer* buffer) override;
  IVertexArrayObject* CreateVertexArrayObject() const override;
  void Delete(IVertexArrayObject* vertices) override;

  QV::Math::CMatrix4<float> OrthographicMatrixf(double left, double right, double bottom, double top,
                                                double nearPlane, double farPlane) const override;
  const QV::Math::CMatrix4<float>& FullScreenQuadModelViewProjectionMatrix() const override;
  const QV::Math::CMatrix4<float>& FullScreenFlipVQuadModelViewProjectionMatrix() const override;

  std::string FragmentShaderTextureCall(const std::string& sampler) const override;
  std::string FragmentShaderTexelFetchCall(const std::string& sampler, const std::string& coordinates) const override;
  std::string ShaderTextureSizeFunction(const std::string& sampler) const override;
  const std::string& ShaderATan2Function() const override;
  std::string ShaderInOutFunctionDefinition(const std::string& type, const std::string& name) const override;
  std::string ShaderOutFunctionDefinition(const std::string& type, const std::string& name) const override;

  bool ResourceNotBeingWrittenTo(const ITexture2D* texture) const override;
  bool ReadColorBuffer(const ITexture2D* source, int x, int y, int width, int height, void* pixels) override;
  void CachedTexture2DPixelBuffer(ITexture2D* texture, CPixelBufferRef pixelBuffer) override;
  CPixelBufferRef CachedTexture2DPixelBuffer(const ITexture2D* texture) override;
  CPixelBufferRef Scale(const CPixelBufferRef&, EScaleMethod, const QV::Math::CVector2<double>&, int, bool,
                        bool) override {
    return nullptr;
  }
  void MTLCaptureScopeBegin() const override {}
  void MTLCaptureScopeEnd() const override {}
  bool Error() const override;

  const QV::Math::CVector2<float>& AliasedPointSizeRange() const override {
    return m_capabilities.AliasedPointSizeRange();
  }
  float HighPMaxMagnitude() const override { return m_capabilities.HighPMaxMagnitude(); }
  float MediumPMaxMagnitude() const override { return m_capabilities.MediumPMaxMagnitude(); }
  float LowPMaxMagnitude() const override { return m_capabilities.LowPMaxMagnitude(); }
  int MaxVaryingElements() const override { return m_capabilities.MaxVaryingElements(); }
  int MaxTextureSize() const override { return m_capabilities.MaxTextureSize(); }
  bool TextureHalfFloat() const override { return m_capabilities.TextureHalfFloat(); }
  bool TextureFloat() const override { return m_capabilities.TextureFloat(); }
  bool ColorBufferHalfFloat() const override { return m_capabilities.ColorBufferHalfFloat(); }
  bool TextureRG() const override { return m_capabilities.TextureRG(); }
  bool TextureHalfFloatLinear() const override { return m_capabilities.TextureHalfFloatLinear(); }
  bool ShaderFramebufferFetch() const override { return m_capabilities.ShaderFramebufferFetch(); }
  bool ReadFormatBGRA() const override { return m_capabilities.ReadFormatBGRA(); }
  bool TextureSamplingPerformanceBug() const override { return m_capabilities.TextureSamplingPerformanceBug(); }
  bool FragmentShaderHighpSupport() const override { return m_capabilities.FragmentShaderHighpSupport(); }

  bool FrameBufferBindingNeedsUpdate() override;
  void AttachedtoNewWindow() override;
  int NumMultibuffers() const override { return m_frameData.multibufferCount; }
  int MultibufferingStart() override;
  void MultibufferingEnd() override;
  int CurrentMultibuffer() const override { return m_frameData.currentMultibuffer; }
  int CurrentFrame() const override { return m_frameData.currentFrame; }
  EDisplayColorSpace DisplayColorSpace() const override { return EDisplayColorSpace::Default; }
  void DisplayColorSpace(EDisplayColorSpace) override {}
  void Recycle(ITexture2D* texture) override;
  void PurgeTexturePool() override;

  // The most storage the texture pool keeps, in bytes; the textures pooled longest ago are deleted first
  // to stay within it, and 0 keeps none. Lowering it deletes what no longer fits.
  static constexpr std::uint64_t kDefaultTexturePoolBudget = std::uint64_t(1) << 30;
  void TexturePoolBudget(std::uint64_t bytes);
  std::uint64_t TexturePoolBudget() const { return m_texturePoolBudget; }

  // Beyond the interface, for the OpenGL objects of this device.
  const CDeviceCapabilities& Capabilities() const { return m_capabilities; }
  CTexture& TextureFactory() { return m_texture; }
  CVertexArray& VertexArrayFactory() { return m_vertexArray; }
  CFramebuffer& Framebuffer() { return m_framebuffer; }
  const CFramebuffer& Framebuffer() const { return m_framebuffer; }
  CommonRenderLayer* Layer() const { return m_layer; }
  CommonRenderContext* Context() const { return m_context.get(); }
  const sColorMask& ColorMaskShadow() const { return m_colorMaskShadow; }
  CShader& Shader() { return m_shader; }
  const CShader& Shader() const { return m_shader; }
  CCulling& Culling() { return m_culling; }
  CDepthTest& DepthTestCache() { return m_depthTest; }
  CBlending& Blending() { return m_blending; }
  CScissorTest& ScissorTest() { return m_scissorTest; }
  CViewport& ViewportCache() { return m_viewport; }
  // Counts a draw and flushes after every FlushInterval() draws.
  void FlushForDraw();
  int DrawsSinceFlush() const { return m_drawsSinceFlush; }

  // Begins a pass into the descriptor's attachments (BeginRenderPass with the device's own descriptor).
  void BeginRenderPass(const sInternalRenderPassDescriptor& descriptor);
  // Reads from a texture (a pass into it that clears nothing) or from the surface (null source; false
  // without one) in the given transfer format, component type and pack alignment.
  bool ReadColorBuffer(const ITexture2D* source, int x, int y, int width, int height, ETextureFormat format,
                       EReadPixelsTextureType type, int packAlignment, void* pixels);
  // Whether no pending frame can still write into what was written in that frame.
  bool ResourceNotBeingWrittenTo(int frame) const;
  // The pass framebuffers by size key, width x 65536 + height.
  const std::map<std::uint32_t, CFramebufferObject*>& FramebufferObjects() const { return m_framebufferObjects; }
  static std::uint32_t FramebufferKey(const QV::Math::CIVector2<int>& dimensions);
  // Deletes every pass framebuffer.
  void DeleteFramebufferObjects();

  // One frame in flight: the fence that ended it.
  struct sSyncData {
    // What a wait answered.
    enum EWaitResult : int { kNoFence = 0, kAlreadySignaled = 1, kTimeoutExpired = 2, kConditionSatisfied = 3,
                             kWaitFailed = 4 };

    int frame = -1;           // the frame that ended with this fence
    bool completed = false;   // the fence has been waited for
    bool flushOnWait = true;  // the next wait flushes the commands first
    void* fence = nullptr;    // the OpenGL sync object

    // One wait of at most timeoutNanoseconds (the first flushes the commands).
    int ClientWaitSync(std::uint64_t timeoutNanoseconds);
    // Waits until the fence is signalled, however long that takes: a wait that outlasts one timeout is
    // logged and waited out; a failed wait falls back to glFinish. Answers whether the GPU was slower
    // than the first timeout. Then the fence is deleted and the slot completed.
    bool WaitUntilCompleted(std::uint64_t timeoutNanoseconds);
    void DeleteFence();
  };

  // Frames in flight.
  struct sFrameData {
    std::vector<sSyncData> fences;
    int multibufferCount = 0;
    int currentMultibuffer = -1;
    int currentFrame = -1;
  };
  // How long one fence wait lasts before it is logged as slow.
  static constexpr std::uint64_t kFenceWaitTimeoutNanoseconds = 1000000000;
  const sFrameData& FrameData() const { return m_frameData; }

  // A texture unit of the pass state; a reset unit holds no texture and the template that matches none.
  struct sTextureUnit {
    CTextureTemplate samplingTemplate;
    const ITexture2D* texture = nullptr;
  };

  // The state the next draws apply, recorded by the setters and reset by every pass start.
  class CRenderPassState {
  public:
    void Initialize();
    // The state every pass starts with: full-target viewport and scissor rectangle, no culling, the default
    // depth test, no textures (the unit table sized to the device's combined texture-unit count).
    void InitializeForBeginPass(const CDevice* device, const CFramebufferObject* framebufferObject);
    // Records a texture and template for a unit; false for a unit beyond the table.
    bool TextureUnits(unsigned unit, const ITexture2D* texture, const CTextureTemplate& samplingTemplate);
    // Empties every unit holding the texture.
    void Forget(const ITexture2D* texture);
    // Applies the recorded state before a draw; false, with nothing drawn, when the program cannot be used.
    bool Apply(CDevice* device, CTexture& textureFactory, const CFramebufferObject* framebufferObject,
               const CShaderProgram* program, const CVertexArrayObject* vertices) const;

    sDepthTestDescriptor depthTest = gDefaultDepthTestDescriptor;
    std::vector<sTextureUnit> textureUnits;
    QV::Math::CIVector4<int> viewport{0, 0, 0, 0};
    QV::Math::CIVector4<int> scissorRect{0, 0, 0, 0};
    ECullFace cullFace = ECullFace::None;
    int highestBoundUnit = -1;
  };
  const CRenderPassState& PassState() const { return m_passState; }

private:
  void CreatePresentationFramebuffer();
  void DeletePresentationFramebuffer();
  // The checks every draw makes; the program and layout of this device, or false.
  bool PrepareDraw(IShaderProgram* program, IVertexArrayObject* vertices);
  // The device's context is current on the calling thread (a device without a layer: no render context
  // is current, so the thread's plain context is the one).
  bool OwnsCurrentContext() const;

  std::map<std::uint32_t, CFramebufferObject*> m_framebufferObjects;
  CDeviceCapabilities m_capabilities;
  CShader m_shader;
  CVertexArray m_vertexArray;
  CTexture m_texture{this};
  CCulling m_culling;
  CDepthTest m_depthTest;
  CBlending m_blending;
  CScissorTest m_scissorTest;
  sColorMask m_colorMaskShadow;
  CFramebuffer m_framebuffer{&m_scissorTest, &m_depthTest, &m_colorMaskShadow};
  CViewport m_viewport;
  CRenderPassState m_passState;
  sFrameData m_frameData;
  int m_flushInterval = 0;
  std::uint64_t m_texturePoolBudget = kDefaultTexturePoolBudget;
  int m_drawsSinceFlush = 0;
  EDeviceType m_deviceType = EDeviceType::OpenGL;
  bool m_recreatePresentationFramebuffer = true;
  bool m_usable = false;
  std::unique_ptr<CommonRenderContext> m_context;
  CommonRenderLayer* m_layer = nullptr;  // not owned
  CFramebufferObject* m_presentationFramebufferObject = nullptr;
  std::unique_ptr<CIPhoneColorBufferRenderbuffer> m_presentationRenderbuffer;
  QV::Foundation::CNotificationCenter::Token m_frameBufferChangedObserver = 0;
};

}  // namespace QV::Graphics
