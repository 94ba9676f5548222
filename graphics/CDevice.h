#pragma once

// The OpenGL implementation of IDevice, the device this system runs.
//
// Made by IDevice::Create with type 0. Without a layer the device has no context of its own: it draws into
// the plain OpenGL context that the caller made current on the thread, and Create refuses when there is
// none. All state given to the device reaches OpenGL through caches that issue calls only on change.
//
// The implementation is spread over several files by topic: CDevice.cpp (construction, current device,
// flushing, capabilities, shader text dialect, shader objects), CDeviceFrames.cpp (frames, render passes,
// the surface, multibuffering) and CDeviceDraw.cpp (state of the next draws, draws, deletion, read-back).

#include <string>

#include "graphics/CDeviceCapabilities.h"
#include "graphics/CShader.h"
#include "graphics/CStateCaches.h"
#include "graphics/IDevice.h"

namespace QV::Graphics {

// The name of the texture-sampling function in the shader language this device compiles.
inline constexpr const char gFragmentShaderTextureFunction[] = "texture";

class CDevice : public IDevice {
public:
  CDevice(CommonRenderLayer* layer, bool opaque, EColorFormat colorFormat, bool retainedBacking,
          int multibufferCount);
  ~CDevice() override;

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

  // Beyond the interface, for the OpenGL objects of this device.
  const CDeviceCapabilities& Capabilities() const { return m_capabilities; }
  CShader& Shader() { return m_shader; }
  const CShader& Shader() const { return m_shader; }
  CCulling& Culling() { return m_culling; }
  CDepthTest& DepthTestCache() { return m_depthTest; }
  CBlending& Blending() { return m_blending; }
  CScissorTest& ScissorTest() { return m_scissorTest; }
  CViewport& ViewportCache() { return m_viewport; }
  // Counts a draw and flushes after every FlushInterval() draws.
  void FlushForDraw();

  // Frames in flight.
  struct sFrameData {
    int multibufferCount = 0;
    int currentMultibuffer = -1;
    int currentFrame = -1;
  };

  // The state the next draws apply, recorded by the setters and reset by every pass start.
  class CRenderPassState {
  public:
    void Initialize();

    sDepthTestDescriptor depthTest = gDefaultDepthTestDescriptor;
    QV::Math::CIVector4<int> viewport{0, 0, 0, 0};
    QV::Math::CIVector4<int> scissorRect{0, 0, 0, 0};
    ECullFace cullFace = ECullFace::None;
    int highestBoundUnit = -1;
  };

private:
  CDeviceCapabilities m_capabilities;
  CShader m_shader;
  CCulling m_culling;
  CDepthTest m_depthTest;
  CBlending m_blending;
  CScissorTest m_scissorTest;
  CViewport m_viewport;
  CRenderPassState m_passState;
  sFrameData m_frameData;
  int m_flushInterval = 0;
  int m_drawsSinceFlush = 0;
  sColorMask m_colorMaskShadow;
  EDeviceType m_deviceType = EDeviceType::OpenGL;
  bool m_recreatePresentationFramebuffer = true;
  CommonRenderLayer* m_layer = nullptr;  // not owned
};

}  // namespace QV::Graphics
