#pragma once

// The graphics device: everything in the system draws through it.
//
// Callers create shader sources and programs, textures and vertex data through the device, describe render
// passes to it, set the state of the next draws, draw, and read pixels back. Most code does not hold a
// device pointer but asks IDevice::Instance() for the device current on the calling thread, so making the
// right device current (Set) before any drawing is part of the contract.
//
// Threading: a device is not thread-safe. All calls on one device come from the thread on which it is
// current (the render queue). The current-device slots are per thread: one slot for the main thread and
// one per other thread; setting a device on one thread changes nothing another thread sees.
//
// The virtual operations are declared in the order of the interface's table, which other modules (and a
// second back end) are built against: add new operations at the end only.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/CPixelBufferRef.h"
#include "graphics/QVGTypes.h"
#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Graphics {

class CommonRenderLayer;
class ITexture2D;
class ITexture;
class CTextureTemplate;
class IShaderSource;
class IShaderProgram;
class IVertexArray;
class IVertexBuffer;
class IIndexBuffer;
class IVertexArrayObject;
class IComputeShaderSource;
class IComputeShaderProgram;

// What a render pass draws into. There is no stencil attachment and no store action: attachments keep
// what the pass draws.
struct sRenderPassDescriptor {
  QV::Math::CVector4<float> clearColor{0.0f, 0.0f, 0.0f, 0.0f};
  bool clearColorAttachment = false;
  const ITexture2D* colorTexture = nullptr;  // colour attachment 0; null: none
  float clearDepth = 1.0f;
  bool clearDepthAttachment = false;
  const ITexture2D* depthTexture = nullptr;  // null: none

  // A pass into one colour texture and no depth: cleared to clearColor first with clear, else keeping what
  // the texture holds.
  static sRenderPassDescriptor Color(const ITexture2D* texture, bool clear,
                                     const QV::Math::CVector4<float>& clearColor = {0.0f, 0.0f, 0.0f, 0.0f}) {
    sRenderPassDescriptor descriptor;
    descriptor.clearColor = clearColor;
    descriptor.clearColorAttachment = clear;
    descriptor.colorTexture = texture;
    return descriptor;
  }
};

// Depth state of the next draws.
struct sDepthTestDescriptor {
  bool enable = false;
  bool depthMask = true;
  EDepthFunction function = EDepthFunction::Less;

  bool operator==(const sDepthTestDescriptor&) const = default;
};

// Off, depth writes on, less: every render pass starts with it.
inline constexpr sDepthTestDescriptor gDefaultDepthTestDescriptor{false, true, EDepthFunction::Less};

// Which colour channels the draws of a program write; true means written.
struct sColorMask {
  bool red = true;
  bool green = true;
  bool blue = true;
  bool alpha = true;

  // Sets every channel to !value, then each listed channel to value: 3 alpha, 2 blue, 1 green, anything
  // else red.
  void Set(const std::vector<int>& channels, bool value);

  bool operator==(const sColorMask&) const = default;
};

// Blend state of a program. A new program writes all channels, adds, and takes the source unblended.
struct sBlending {
  sColorMask colorMask;
  EBlendEquationSeparate equationRGB = EBlendEquationSeparate::Add;
  EBlendEquationSeparate equationAlpha = EBlendEquationSeparate::Add;
  EBlendFunctionSeparateSource sourceRGB = EBlendFunctionSeparateSource::One;
  EBlendFunctionSeparateDestination destinationRGB = EBlendFunctionSeparateDestination::Zero;
  EBlendFunctionSeparateSource sourceAlpha = EBlendFunctionSeparateSource::One;
  EBlendFunctionSeparateDestination destinationAlpha = EBlendFunctionSeparateDestination::Zero;
  bool enable = false;

  // Blending enabled, adding source and destination with these factors, all channels written.
  static sBlending Added(EBlendFunctionSeparateSource sourceRGB, EBlendFunctionSeparateDestination destinationRGB,
                         EBlendFunctionSeparateSource sourceAlpha, EBlendFunctionSeparateDestination destinationAlpha) {
    sBlending blending;
    blending.equationRGB = blending.equationAlpha = EBlendEquationSeparate::Add;
    blending.sourceRGB = sourceRGB;
    blending.destinationRGB = destinationRGB;
    blending.sourceAlpha = sourceAlpha;
    blending.destinationAlpha = destinationAlpha;
    blending.enable = true;
    return blending;
  }

  bool operator==(const sBlending&) const = default;
};

class IDevice {
public:
  // 0 the OpenGL device, the application's; any other value the explicit-GPU device, which only tests and
  // benchmarks ask for (it exists once its library has registered its maker, see OtherDeviceMaker).
  enum class EDeviceType : std::int32_t { OpenGL = 0, Metal = 1 };
  // 0 eight-bit RGBA; any other value eight-bit sRGB RGBA.
  enum class EColorFormat : std::int32_t { RGBA8 = 0, SRGBA8 = 1 };
  // 0 the surface's default colour space; any other value asks for Display P3 (Metal device only).
  enum class EDisplayColorSpace : std::int32_t { Default = 0, DisplayP3 = 1 };
  // Method of the image-scaling operation; only a Metal device interprets it.
  enum class EScaleMethod : std::int32_t { Default = 0 };

  // A device of the given type over a layer (null: no layer; the device then draws into the OpenGL context
  // the caller made current on the thread). The caller owns the result. Returns null, with a log line, for
  // a type this platform cannot make and for a device that cannot get a context: none could be made for the
  // layer, or, without a layer, no plain context is current (a render context being current does not do).
  static IDevice* Create(EDeviceType type, CommonRenderLayer* layer, bool opaque, EColorFormat colorFormat,
                         bool retainedBacking, int multibufferCount);
  // What Create calls for every device type other than OpenGL (the retained-backing flag is not passed on).
  // Null, the start, makes Create refuse those types. Set once, before any device is made, by the library
  // of that device.
  using DeviceMaker = IDevice* (*)(CommonRenderLayer* layer, bool opaque, EColorFormat colorFormat,
                                   int multibufferCount);
  static void OtherDeviceMaker(DeviceMaker maker);
  // Create(type, no layer, opaque, RGBA8, no retained backing, three multibuffers).
  static IDevice* Create(EDeviceType type);
  // The device current on the calling thread, or null when none was set there.
  static IDevice* Instance();

  virtual ~IDevice();

  virtual const std::string& Renderer() const = 0;
  virtual EDeviceType DeviceType() const = 0;

  // Frames, flushing, passes and the surface.
  virtual bool Set() = 0;
  virtual void Unset() = 0;
  virtual void Flush() = 0;
  virtual void FlushInterval(int draws) = 0;
  virtual int FlushInterval() const = 0;
  virtual void Finish() = 0;
  virtual void BeginRendering() = 0;
  virtual void EndRendering(bool finish) = 0;
  virtual void BeginRenderPass(const sRenderPassDescriptor& descriptor) = 0;
  virtual bool BeginPresentationFramebufferRenderPass(bool clear, const QV::Math::CVector4<float>& clearColor) = 0;
  virtual void BeginComputePass() = 0;
  virtual void BugBind() = 0;
  virtual void DimensionsChanged() = 0;
  virtual bool PresentationFramebufferObjectExists() const = 0;
  virtual void RecreatePresentationFramebuffer() = 0;
  virtual void Present() = 0;
  virtual QV::Math::CIVector2<int> PresentationFramebufferDimensions() const = 0;

  // State of the next draws; every pass start resets it.
  virtual void Viewport(const QV::Math::CIVector4<int>& viewport) = 0;
  virtual const QV::Math::CIVector4<int>& Viewport() const = 0;
  virtual void ScissorRect(const QV::Math::CIVector4<int>& rect) = 0;
  virtual const QV::Math::CIVector4<int>& ScissorRect() const = 0;
  virtual void CullFace(ECullFace cullFace) = 0;
  virtual ECullFace CullFace() const = 0;
  virtual void DepthTest(const sDepthTestDescriptor& descriptor) = 0;
  virtual const sDepthTestDescriptor& DepthTest() const = 0;
  virtual void Bind(unsigned unit, const ITexture2D* texture, const CTextureTemplate& samplingTemplate,
                    ETextureUnitType unitType) = 0;

  // Objects and draws.
  virtual void Delete(ITexture2D* texture) = 0;
  virtual void Delete(IShaderProgram* program) = 0;
  virtual void Delete(IComputeShaderProgram* program) = 0;
  virtual void DeleteAllMultibuffers() = 0;
  virtual IVertexArray* VertexArray() = 0;
  virtual ITexture* Texture() = 0;
  virtual void Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode) = 0;
  virtual void Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count) = 0;
  virtual void DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int instances) = 0;
  virtual void DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first,
                             int count, int instances) = 0;
  virtual void Dispatch(IComputeShaderProgram* program, const QV::Math::CIVector2<int>& threadgroups) = 0;
  virtual void PrepareTextureForReading(const ITexture2D* texture) = 0;
  virtual void BeginShaderBatch() = 0;
  virtual void EndShaderBatch() = 0;
  virtual IShaderSource* CreateShaderSource() const = 0;
  virtual IShaderProgram* CreateShaderProgram(const IShaderSource& vertex, const IShaderSource& fragment) const = 0;
  virtual IComputeShaderSource* CreateComputeShaderSource() const = 0;
  virtual IComputeShaderProgram* CreateComputeShaderProgram(const IComputeShaderSource& source) const = 0;
  // isStatic: a static buffer keeps its data and refuses updates.
  virtual IVertexBuffer* CreateVertexBuffer(bool isStatic, unsigned vertexCount, unsigned stride,
                                            const void* data) const = 0;
  virtual void Delete(IVertexBuffer* buffer) = 0;
  virtual IIndexBuffer* CreateIndexBuffer(unsigned count, const unsigned short* indices) const = 0;
  virtual void Delete(IIndexBuffer* buffer) = 0;
  virtual IVertexArrayObject* CreateVertexArrayObject() const = 0;
  virtual void Delete(IVertexArrayObject* vertices) = 0;

  // Matrices in the device's depth convention.
  virtual QV::Math::CMatrix4<float> OrthographicMatrixf(double left, double right, double bottom, double top,
                                                        double nearPlane, double farPlane) const = 0;
  virtual const QV::Math::CMatrix4<float>& FullScreenQuadModelViewProjectionMatrix() const = 0;
  virtual const QV::Math::CMatrix4<float>& FullScreenFlipVQuadModelViewProjectionMatrix() const = 0;

  // The shader text that differs between back ends. sampler is the number after "img" of a
  // sampler uniform ("0", "1", ...).
  virtual std::string FragmentShaderTextureCall(const std::string& sampler) const = 0;
  virtual std::string FragmentShaderTexelFetchCall(const std::string& sampler,
                                                   const std::string& coordinates) const = 0;
  virtual std::string ShaderTextureSizeFunction(const std::string& sampler) const = 0;
  virtual const std::string& ShaderATan2Function() const = 0;
  virtual std::string ShaderInOutFunctionDefinition(const std::string& type, const std::string& name) const = 0;
  virtual std::string ShaderOutFunctionDefinition(const std::string& type, const std::string& name) const = 0;

  // Read-back and pixel buffers.
  virtual bool ResourceNotBeingWrittenTo(const ITexture2D* texture) const = 0;
  virtual bool ReadColorBuffer(const ITexture2D* source, int x, int y, int width, int height, void* pixels) = 0;
  virtual void CachedTexture2DPixelBuffer(ITexture2D* texture, CPixelBufferRef pixelBuffer) = 0;
  virtual CPixelBufferRef CachedTexture2DPixelBuffer(const ITexture2D* texture) = 0;
  // Image scaling on the GPU; only a Metal device does it. orientation is the image's orientation code
  // (0 up ... 7), size the wanted size in pixels.
  virtual CPixelBufferRef Scale(const CPixelBufferRef& image, EScaleMethod method,
                                const QV::Math::CVector2<double>& size, int orientation, bool flagA,
                                bool flagB) = 0;
  virtual void MTLCaptureScopeBegin() const = 0;
  virtual void MTLCaptureScopeEnd() const = 0;
  // Reports one pending error, if any, and answers whether there was one.
  virtual bool Error() const = 0;

  // Capabilities, read once when the device is made.
  virtual const QV::Math::CVector2<float>& AliasedPointSizeRange() const = 0;
  virtual float HighPMaxMagnitude() const = 0;
  virtual float MediumPMaxMagnitude() const = 0;
  virtual float LowPMaxMagnitude() const = 0;
  virtual int MaxVaryingElements() const = 0;
  virtual int MaxTextureSize() const = 0;
  virtual bool TextureHalfFloat() const = 0;
  virtual bool TextureFloat() const = 0;
  virtual bool ColorBufferHalfFloat() const = 0;
  virtual bool TextureRG() const = 0;
  virtual bool TextureHalfFloatLinear() const = 0;
  virtual bool ShaderFramebufferFetch() const = 0;
  virtual bool ReadFormatBGRA() const = 0;
  virtual bool TextureSamplingPerformanceBug() const = 0;
  virtual bool FragmentShaderHighpSupport() const = 0;

  // The surface and frames in flight.
  virtual bool FrameBufferBindingNeedsUpdate() = 0;
  virtual void AttachedtoNewWindow() = 0;
  virtual int NumMultibuffers() const = 0;
  virtual int MultibufferingStart() = 0;
  virtual void MultibufferingEnd() = 0;
  virtual int CurrentMultibuffer() const = 0;
  virtual int CurrentFrame() const = 0;
  virtual EDisplayColorSpace DisplayColorSpace() const = 0;
  virtual void DisplayColorSpace(EDisplayColorSpace colorSpace) = 0;

  // The texture pool. Recycle gives a texture back: for the caller it is gone as after Delete, but the
  // storage of an ordinary texture stays with the device, and a later CreateTexture2D of the same width,
  // height, pixel format and mipmapping takes it back instead of allocating again (its texels are then
  // undefined, as a new texture's are). Cached textures, and whatever the pool's budget cannot hold, are
  // deleted. Null is ignored. PurgeTexturePool deletes every pooled texture: when the sizes in use change,
  // or memory must be given back.
  virtual void Recycle(ITexture2D* texture) = 0;
  virtual void PurgeTexturePool() = 0;

protected:
  IDevice() = default;
  IDevice(const IDevice&) = delete;
  IDevice& operator=(const IDevice&) = delete;
};

// Records device as the calling thread's current device (null clears it). Called by the devices' Set and
// Unset; the slot never owns the device.
void ThreadDictionary(IDevice* device);

}  // namespace QV::Graphics
