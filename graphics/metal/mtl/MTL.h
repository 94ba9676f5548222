#pragma once

// The explicit GPU interface the second graphics device is written against: a small interface of our own in
// the shape of an explicit, command-buffer based GPU API, implemented over Vulkan (MTLVulkan.cpp). It has
// only what the device's classes call; graphics/metal/PlatformFacts.md lists how each name is carried out
// in Vulkan.
//
// Contract:
// - Objects are reference counted: every object is held by std::shared_ptr, holding a pointer retains the
//   object and dropping it releases it. An absent object is a null pointer, and every factory may answer
//   null (the callers store and use what they get). A resource (buffer, texture, sampler) is destroyed when
//   its last holder lets go: the caller must keep it until every command buffer that uses it has
//   completed. Command buffers do not retain what they use.
// - Threads: an object is used from one thread at a time, except that command buffers complete on the
//   device's completion thread. Completion handlers run there, in commit order, and must only signal
//   (Semaphore::Signal); waitUntilCompleted returns after the handlers of the command buffer have run.
// - Command buffers: taken from a queue, recorded through at most one open encoder at a time (a new
//   encoder may be made only after the previous one was ended), committed once, then never changed. The
//   GPU runs committed command buffers in commit order; every encoder's work is complete and visible before
//   the next encoder's starts.
// - Resources with CPU access (buffers, textures whose storage mode is not Private): Buffer::contents is
//   memory the GPU reads directly; Texture::replaceRegion and Texture::getBytes copy at once, on the
//   calling thread, and must not overlap GPU work that writes the same texture.
// - Validation: a device made with validation asks the driver's validation layer (when installed) to check
//   every call and records each message it sends; ValidationMessages() answers them.
// - Shaders: libraries are compiled from the shading-language text this application writes
//   (MTLShaderCompiler.h tells which forms it reads and how they become Vulkan shaders).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

#include "graphics/CPixelBufferRef.h"

namespace QV::Graphics::MTL {

enum class PixelFormat : std::uint64_t {
  Invalid,
  R8Unorm,
  RG8Unorm,
  RGBA8Unorm,
  BGRA8Unorm,
  RG16Sint,
  R32Sint,
  RGBA32Uint,
  R16Float,
  RG16Float,
  RGBA16Float,
  R32Float,
  RGBA8Unorm_sRGB,
  BGRA8Unorm_sRGB,
  R16Unorm,
  RG16Unorm,
  RGBA16Unorm,
  BGRA10_XR,  // extended-range display format: no engine format maps to it, and no texture can have it here
  RGBA32Float,  // no engine format either: the full-precision working texture of image scaling
};

// Shared: one copy that CPU and GPU both reach. Managed: a CPU copy and a GPU copy, synchronised on request.
// Private: GPU only. Memoryless: tile memory only (never made here).
enum class StorageMode : std::uint64_t { Shared, Managed, Private, Memoryless };

enum TextureUsage : std::uint64_t {
  TextureUsageShaderRead = 1,
  TextureUsageShaderWrite = 2,
  TextureUsageRenderTarget = 4,
};

enum class PrimitiveType : std::uint64_t { Point, Line, LineStrip, Triangle, TriangleStrip };

// The types of vertex data, and (from None on) the further types reflection reports of a uniform block's members.
enum class DataType : std::uint64_t {
  Char, UChar, Short, UShort, Int, UInt, Float,
  None, Struct, Array,
  Float2, Float3, Float4, Float2x2, Float3x3, Float4x4, PackedFloat3,
  Half, Half2, Half3, Half4,
  Int2, Int3, Int4, UInt2, UInt3, UInt4,
  Bool, Bool2, Bool3, Bool4,
};

enum class VertexFormat : std::uint64_t {
  Invalid,
  Char, Char2, Char3, Char4,
  CharNormalized, Char2Normalized, Char3Normalized, Char4Normalized,
  UChar, UChar2, UChar3, UChar4,
  UCharNormalized, UChar2Normalized, UChar3Normalized, UChar4Normalized,
  Short, Short2, Short3, Short4,
  ShortNormalized, Short2Normalized, Short3Normalized, Short4Normalized,
  UShort, UShort2, UShort3, UShort4,
  UShortNormalized, UShort2Normalized, UShort3Normalized, UShort4Normalized,
  Int, Int2, Int3, Int4,
  UInt, UInt2, UInt3, UInt4,
  Float, Float2, Float3, Float4,
};

enum class SamplerMinMagFilter : std::uint64_t { Nearest, Linear };
enum class SamplerMipFilter : std::uint64_t { NotMipmapped, Nearest, Linear };
enum class SamplerAddressMode : std::uint64_t { ClampToEdge, MirrorRepeat, Repeat };
enum class CullMode : std::uint64_t { None, Front, Back };
enum class CompareFunction : std::uint64_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
// Source alpha before destination colour, as this interface numbers them.
enum class BlendFactor : std::uint64_t {
  Zero,
  One,
  SourceColor,
  OneMinusSourceColor,
  SourceAlpha,
  OneMinusSourceAlpha,
  DestinationColor,
  OneMinusDestinationColor,
  DestinationAlpha,
  OneMinusDestinationAlpha,
  SourceAlphaSaturated,
  BlendColor,
  OneMinusBlendColor,
  BlendAlpha,
  OneMinusBlendAlpha,
};
enum class BlendOperation : std::uint64_t { Add, Subtract, ReverseSubtract, Min, Max };
enum class IndexType : std::uint64_t { UInt16, UInt32 };

enum class CommandBufferStatus { NotEnqueued, Enqueued, Committed, Scheduled, Completed, Error };

struct Origin {
  std::uint64_t x = 0, y = 0, z = 0;
};
struct Size {
  std::uint64_t width = 0, height = 0, depth = 1;
};
struct Region {
  Origin origin;
  Size size;
};

// A counting semaphore that completion handlers signal and the rendering thread waits on. Handlers hold it
// weakly (std::weak_ptr) and signal only while it exists.
class Semaphore {
public:
  explicit Semaphore(std::ptrdiff_t value) : m_semaphore(value) {}
  void Signal() { m_semaphore.release(); }
  void Wait() { m_semaphore.acquire(); }
  // Takes a unit only when one is there at once.
  bool TryWait() { return m_semaphore.try_acquire(); }

private:
  std::counting_semaphore<1 << 20> m_semaphore;
};

class Device;

class Buffer {
public:
  virtual ~Buffer() = default;
  // The bytes, readable and writable by the CPU; the GPU reads them as they are when it runs.
  virtual void* contents() = 0;
  virtual std::uint64_t length() const = 0;
};

class TextureDescriptor {
public:
  static TextureDescriptor texture2DDescriptor(PixelFormat format, std::uint64_t width, std::uint64_t height,
                                               bool mipmapped);
  PixelFormat pixelFormat = PixelFormat::RGBA8Unorm;
  std::uint64_t width = 1;
  std::uint64_t height = 1;
  std::uint64_t mipmapLevelCount = 1;
  std::uint64_t usage = TextureUsageShaderRead;
  StorageMode storageMode = StorageMode::Managed;
};

class Texture {
public:
  virtual ~Texture() = default;
  virtual PixelFormat pixelFormat() const = 0;
  virtual std::uint64_t width() const = 0;
  virtual std::uint64_t height() const = 0;
  virtual std::uint64_t mipmapLevelCount() const = 0;
  virtual StorageMode storageMode() const = 0;
  virtual std::uint64_t usage() const = 0;
  // Copies texels from bytes (rows bytesPerRow apart) into the region of a level. A region that leaves the
  // level, or a row pitch shorter than a row, copies nothing.
  virtual void replaceRegion(const Region& region, std::uint64_t level, const void* bytes,
                             std::uint64_t bytesPerRow) = 0;
  // Copies the region of a level into bytes (rows bytesPerRow apart); the same checks.
  virtual void getBytes(void* bytes, std::uint64_t bytesPerRow, const Region& region, std::uint64_t level) = 0;
};

struct SamplerDescriptor {
  SamplerMinMagFilter minFilter = SamplerMinMagFilter::Nearest;
  SamplerMinMagFilter magFilter = SamplerMinMagFilter::Nearest;
  SamplerMipFilter mipFilter = SamplerMipFilter::NotMipmapped;
  SamplerAddressMode sAddressMode = SamplerAddressMode::ClampToEdge;
  SamplerAddressMode tAddressMode = SamplerAddressMode::ClampToEdge;
};

class SamplerState {
public:
  virtual ~SamplerState() = default;
  virtual const SamplerDescriptor& descriptor() const = 0;
};

// How vertex attributes are read from the bound vertex buffers. Every layout steps once per vertex.
struct VertexAttributeDescriptor {
  VertexFormat format = VertexFormat::Invalid;
  std::uint64_t offset = 0;
  std::uint64_t bufferIndex = 0;
  bool operator==(const VertexAttributeDescriptor&) const = default;
};
struct VertexBufferLayoutDescriptor {
  std::uint64_t stride = 0;
  bool operator==(const VertexBufferLayoutDescriptor&) const = default;
};
struct VertexDescriptor {
  static constexpr int kMaxAttributes = 31;
  static constexpr int kMaxBufferLayouts = 31;
  VertexAttributeDescriptor attributes[kMaxAttributes];
  VertexBufferLayoutDescriptor layouts[kMaxBufferLayouts];
  bool operator==(const VertexDescriptor&) const = default;
};

// A value the GPU waits for and the CPU sets, for holding GPU work back until the CPU says so.
class SharedEvent {
public:
  virtual ~SharedEvent() = default;
  virtual std::uint64_t signaledValue() const = 0;
  // Raises the value (never lowers it); command buffers waiting for a value up to it go on.
  virtual void signaledValue(std::uint64_t value) = 0;
};

// Counts of the calls an encoder sent, for the callers' own checks of what they send.
struct EncoderCalls {
  int textures = 0;        // set...Texture calls
  int samplerStates = 0;   // set...SamplerState calls
  int vertexBuffers = 0;   // setVertexBuffer calls
  int bytes = 0;           // set...Bytes calls
  std::uint64_t lastBytesIndex = 0;   // the buffer index of the last set...Bytes call
  std::uint64_t lastBytesLength = 0;  // and its length
  std::vector<std::uint8_t> lastBytes;  // and the bytes it sent
  // Render encoders: state calls and draws.
  int renderPipelineStates = 0;
  int depthStencilStates = 0;
  int viewports = 0;
  int scissorRects = 0;
  int cullModes = 0;
  int draws = 0;  // draws sent (also those left out for a missing binding)
  struct {
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
  } lastViewport;
  struct {
    std::uint64_t x = 0, y = 0, width = 0, height = 0;
  } lastScissorRect;
};

enum class FunctionType { Vertex, Fragment, Kernel };

// One entry point of a compiled library.
class Function {
public:
  virtual ~Function() = default;
  virtual const std::string& name() const = 0;  // qualified, e.g. "nsShaderProgram1::vsMain"
  virtual FunctionType functionType() const = 0;
};

// The result of one compile of shading-language text.
class Library {
public:
  virtual ~Library() = default;
  // The function of that (namespace-qualified) name, or null.
  virtual std::shared_ptr<Function> newFunctionWithName(const std::string& name) = 0;
  virtual std::vector<std::string> functionNames() const = 0;
};

enum class ArgumentType { Buffer, Texture, Sampler };

// A member of the struct a buffer argument points at: its byte offset and type, as the shading language
// lays the struct out.
struct StructMember {
  std::string name;
  std::uint64_t offset = 0;
  DataType dataType = DataType::None;
};

// One argument of a function: a buffer (with the size and members of the data it points at), a texture or
// a sampler, at its index of the function's slots of that kind.
struct Argument {
  std::string name;
  ArgumentType type = ArgumentType::Buffer;
  std::uint64_t index = 0;
  std::uint64_t bufferDataSize = 0;
  DataType bufferDataType = DataType::None;
  std::vector<StructMember> bufferStructMembers;
};

struct ComputePipelineReflection {
  std::vector<Argument> arguments;
};

// What a compute pipeline is made of: its kernel function. Two descriptors of the same function object are
// equal and hash alike.
struct ComputePipelineDescriptor {
  std::shared_ptr<Function> computeFunction;
  bool operator==(const ComputePipelineDescriptor&) const = default;
  std::size_t hash() const { return std::hash<const Function*>{}(computeFunction.get()); }
};

// A kernel function made ready to run.
class ComputePipelineState {
public:
  virtual ~ComputePipelineState() = default;
  // The threads that run in lock step, and the most threads one threadgroup may have.
  virtual std::uint64_t threadExecutionWidth() const = 0;
  virtual std::uint64_t maxTotalThreadsPerThreadgroup() const = 0;
};

class CommandEncoder {
public:
  virtual ~CommandEncoder() = default;
  // Closes the encoder; its work is then part of the command buffer.
  virtual void endEncoding() = 0;
  const EncoderCalls& Calls() const { return m_calls; }

protected:
  EncoderCalls m_calls;
};

class BlitCommandEncoder : public CommandEncoder {
public:
  // Fills levels 1 and up of the texture from level 0.
  virtual void generateMipmaps(const std::shared_ptr<Texture>& texture) = 0;
};

// Render pipelines: the two functions, how vertices are read, and the colour attachment's format and blending.
enum ColorWriteMask : std::uint64_t {
  ColorWriteMaskNone = 0,
  ColorWriteMaskAlpha = 1,
  ColorWriteMaskBlue = 2,
  ColorWriteMaskGreen = 4,
  ColorWriteMaskRed = 8,
  ColorWriteMaskAll = 15,
};
struct RenderPipelineColorAttachmentDescriptor {
  PixelFormat pixelFormat = PixelFormat::Invalid;
  bool blendingEnabled = false;
  BlendFactor sourceRGBBlendFactor = BlendFactor::One;
  BlendFactor destinationRGBBlendFactor = BlendFactor::Zero;
  BlendOperation rgbBlendOperation = BlendOperation::Add;
  BlendFactor sourceAlphaBlendFactor = BlendFactor::One;
  BlendFactor destinationAlphaBlendFactor = BlendFactor::Zero;
  BlendOperation alphaBlendOperation = BlendOperation::Add;
  std::uint64_t writeMask = ColorWriteMaskAll;
  bool operator==(const RenderPipelineColorAttachmentDescriptor&) const = default;
};
// Two descriptors with equal settings (the same function objects) are equal and hash alike.
struct RenderPipelineDescriptor {
  std::shared_ptr<Function> vertexFunction;
  std::shared_ptr<Function> fragmentFunction;
  VertexDescriptor vertexDescriptor;
  RenderPipelineColorAttachmentDescriptor colorAttachment;
  PixelFormat depthAttachmentPixelFormat = PixelFormat::Invalid;
  bool operator==(const RenderPipelineDescriptor& other) const;
  std::size_t hash() const;
};
class RenderPipelineState {
public:
  virtual ~RenderPipelineState() = default;
  virtual const RenderPipelineDescriptor& descriptor() const = 0;
};

struct DepthStencilDescriptor {
  CompareFunction depthCompareFunction = CompareFunction::Always;
  bool depthWriteEnabled = false;
  bool operator==(const DepthStencilDescriptor&) const = default;
  std::size_t hash() const {
    return static_cast<std::size_t>(depthCompareFunction) * 2 + (depthWriteEnabled ? 1 : 0);
  }
};
class DepthStencilState {
public:
  virtual ~DepthStencilState() = default;
  virtual const DepthStencilDescriptor& descriptor() const = 0;
};

// A rectangle of the colour attachment, origin top left, in pixels; depth range near to far.
struct Viewport {
  double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};
struct ScissorRect {
  std::uint64_t x = 0, y = 0, width = 0, height = 0;
};

struct RenderPassColorAttachment {
  std::shared_ptr<Texture> texture;
  bool clear = false;  // false: keep the contents
  double clearColor[4] = {0, 0, 0, 0};
};
struct RenderPassDescriptor {
  RenderPassColorAttachment colorAttachment;
};

// Binding state of a render pass. Indices name the slots of the shader stage.
class RenderCommandEncoder : public CommandEncoder {
public:
  // Inline bytes for a uniform block at a buffer index of the stage.
  virtual void setVertexBytes(const void* bytes, std::uint64_t length, std::uint64_t index) = 0;
  virtual void setFragmentBytes(const void* bytes, std::uint64_t length, std::uint64_t index) = 0;
  virtual void setVertexBuffer(const std::shared_ptr<Buffer>& buffer, std::uint64_t offset, std::uint64_t index) = 0;
  virtual void setVertexTexture(const std::shared_ptr<Texture>& texture, std::uint64_t index) = 0;
  virtual void setFragmentTexture(const std::shared_ptr<Texture>& texture, std::uint64_t index) = 0;
  virtual void setVertexSamplerState(const std::shared_ptr<SamplerState>& sampler, std::uint64_t index) = 0;
  virtual void setFragmentSamplerState(const std::shared_ptr<SamplerState>& sampler, std::uint64_t index) = 0;
  // Pipeline and fixed-function state for the following draws. Without a viewport or scissor rectangle the
  // whole attachment is drawn; the cull mode is None at the start. Front faces wind counter-clockwise
  // with y pointing up, as the positions the vertex function returns have it.
  virtual void setRenderPipelineState(const std::shared_ptr<RenderPipelineState>& state) = 0;
  virtual void setDepthStencilState(const std::shared_ptr<DepthStencilState>& state) = 0;
  virtual void setViewport(const Viewport& viewport) = 0;
  virtual void setScissorRect(const ScissorRect& rect) = 0;
  virtual void setCullMode(CullMode mode) = 0;
  // Draws vertexCount vertices from vertexStart, instanceCount times. Left out (with a log line) without a
  // pipeline or when a binding the pipeline's functions read is missing.
  virtual void drawPrimitives(PrimitiveType type, std::uint64_t vertexStart, std::uint64_t vertexCount,
                              std::uint64_t instanceCount) = 0;
  // Draws indexCount vertices whose indices are read from indexBuffer at indexBufferOffset bytes.
  virtual void drawIndexedPrimitives(PrimitiveType type, std::uint64_t indexCount, IndexType indexType,
                                     const std::shared_ptr<Buffer>& indexBuffer, std::uint64_t indexBufferOffset,
                                     std::uint64_t instanceCount) = 0;
};

class ComputeCommandEncoder : public CommandEncoder {
public:
  virtual void setComputePipelineState(const std::shared_ptr<ComputePipelineState>& state) = 0;
  // Inline bytes for a uniform block at a buffer index.
  virtual void setBytes(const void* bytes, std::uint64_t length, std::uint64_t index) = 0;
  virtual void setBuffer(const std::shared_ptr<Buffer>& buffer, std::uint64_t offset, std::uint64_t index) = 0;
  // Runs the pipeline's kernel once per thread of the grid, in threadgroups of the given size (the edge
  // groups cut to the grid).
  virtual void dispatchThreads(const Size& threadsPerGrid, const Size& threadsPerThreadgroup) = 0;
  virtual void setTexture(const std::shared_ptr<Texture>& texture, std::uint64_t index) = 0;
  virtual void setSamplerState(const std::shared_ptr<SamplerState>& sampler, std::uint64_t index) = 0;
};

class Drawable;

class CommandBuffer {
public:
  virtual ~CommandBuffer() = default;
  // Reserves the buffer's place; commit submits it.
  virtual void enqueue() = 0;
  virtual void commit() = 0;
  virtual void waitUntilScheduled() = 0;
  virtual void waitUntilCompleted() = 0;
  virtual CommandBufferStatus status() const = 0;
  // Runs handler on the completion thread once the GPU has finished the buffer. Before commit only.
  virtual void addCompletedHandler(std::function<void()> handler) = 0;
  // Shows the drawable once the work before it has run. Before commit only.
  virtual void presentDrawable(const std::shared_ptr<Drawable>& drawable) = 0;
  // Holds the GPU work of this buffer back until the event reaches value. Before any encoder only.
  virtual void encodeWait(const std::shared_ptr<SharedEvent>& event, std::uint64_t value) = 0;
  // The new encoder; the previous one must have been ended. Null after commit.
  virtual std::shared_ptr<BlitCommandEncoder> blitCommandEncoder() = 0;
  virtual std::shared_ptr<RenderCommandEncoder> renderCommandEncoder(const RenderPassDescriptor& descriptor) = 0;
  virtual std::shared_ptr<ComputeCommandEncoder> computeCommandEncoder() = 0;
};

class CommandQueue {
public:
  virtual ~CommandQueue() = default;
  virtual std::shared_ptr<CommandBuffer> commandBuffer() = 0;
};

// Textures over pixel buffers: the texture's pixels are those of the buffer.
class TextureCache {
public:
  virtual ~TextureCache() = default;
  // A texture of the given format and size over the buffer, or null when the buffer does not fit them.
  virtual std::shared_ptr<Texture> textureFromPixelBuffer(const CPixelBufferRef& pixelBuffer, PixelFormat format,
                                                          std::uint64_t width, std::uint64_t height) = 0;
  // Brings every texture of the cache up to date with the writes to its pixel buffer.
  virtual void flush() = 0;
  // The row pitch and the bytes (at least) of a pixel buffer whose memory a texture of the format and size
  // can share; packed rows where the GPU cannot share processor memory.
  struct PixelBufferLayout {
    std::uint64_t bytesPerRow = 0;
    std::uint64_t bytes = 0;
  };
  virtual PixelBufferLayout pixelBufferLayout(PixelFormat format, std::uint64_t width, std::uint64_t height) = 0;
};

// Live objects of a device, for leak checks and for seeing when an object is really destroyed.
struct DeviceObjectCounts {
  int buffers = 0;
  int textures = 0;
  int samplers = 0;
  int commandBuffers = 0;
};

class Device {
public:
  struct Options {
    bool validation = false;  // ask for the validation layer and record its messages
  };
  // The first GPU the system offers, or null when there is none.
  static std::shared_ptr<Device> CreateSystemDefaultDevice(const Options& options);
  static std::shared_ptr<Device> CreateSystemDefaultDevice() { return CreateSystemDefaultDevice(Options{}); }

  virtual ~Device() = default;
  virtual const std::string& name() const = 0;
  virtual std::uint64_t maxTexture2DSize() const = 0;
  virtual std::shared_ptr<CommandQueue> newCommandQueue() = 0;
  virtual std::shared_ptr<Buffer> newBuffer(std::uint64_t length) = 0;
  virtual std::shared_ptr<Buffer> newBuffer(const void* bytes, std::uint64_t length) = 0;
  virtual std::shared_ptr<Texture> newTexture(const TextureDescriptor& descriptor) = 0;
  virtual std::shared_ptr<SamplerState> newSamplerState(const SamplerDescriptor& descriptor) = 0;
  virtual std::shared_ptr<SharedEvent> newSharedEvent() = 0;
  virtual std::shared_ptr<TextureCache> newTextureCache() = 0;
  // Compiles the text as one library; null and the compiler's message in *error (when error is not null)
  // when any part of it fails.
  virtual std::shared_ptr<Library> newLibraryWithSource(const std::string& source, std::string* error) = 0;
  // The application's precompiled library; this application ships none, so null.
  virtual std::shared_ptr<Library> newDefaultLibrary() = 0;
  // A pipeline of a kernel function, with its arguments in *reflection (when not null); null and the
  // reason in *error (when not null) when the function is no kernel or cannot be made ready.
  virtual std::shared_ptr<ComputePipelineState> newComputePipelineState(const std::shared_ptr<Function>& function,
                                                                        ComputePipelineReflection* reflection,
                                                                        std::string* error) = 0;

  // A render pipeline of a vertex and a fragment function; null and the reason in *error (when not null)
  // when a function is missing or of the wrong kind, a vertex input of the vertex function has no
  // attribute in the vertex descriptor, or the driver refuses it.
  virtual std::shared_ptr<RenderPipelineState> newRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                                      std::string* error) = 0;
  virtual std::shared_ptr<DepthStencilState> newDepthStencilState(const DepthStencilDescriptor& descriptor) = 0;

  virtual DeviceObjectCounts ObjectCounts() const = 0;

  // What the device can do, for the graphics device's capability answers.
  struct Limits {
    float pointSizeMin = 1.0f;  // the range of point sizes a vertex function may write
    float pointSizeMax = 1.0f;
    std::uint32_t vertexOutputComponents = 0;  // scalar components a vertex function may pass on
    std::uint32_t fragmentInputComponents = 0;
  };
  virtual Limits limits() const { return {}; }
  // What textures of a format can be used for on this device (nothing for a format without a texture).
  struct FormatSupport {
    bool sampled = false;
    bool linearFilter = false;  // sampled with a linear filter
    bool renderTarget = false;
    bool shaderWrite = false;
    bool readBack = false;  // getBytes
  };
  virtual FormatSupport formatSupport(PixelFormat) const { return {}; }

  // Whether the validation layer is checking this device.
  virtual bool Validating() const = 0;
  virtual std::vector<std::string> ValidationMessages() const = 0;
  // Messages the validation layer sent to every device of the process so far, also those sent while a
  // device was being destroyed.
  static int ValidationMessageCount();
  // Those messages from the one numbered count on (0 the first), in the order they came.
  static std::vector<std::string> ValidationMessagesSince(int count);
};

// A drawable of a layer: one of its images, handed out to draw into and then presented.
class Drawable {
public:
  virtual ~Drawable() = default;
  virtual std::shared_ptr<Texture> texture() const = 0;
};

// An offscreen layer: the surface of the device without a window. Its drawables are textures of its
// drawable size; the one presented last can be read back.
class Layer {
public:
  struct Bounds {
    double width = 0;
    double height = 0;
  };

  std::shared_ptr<Device> device;
  PixelFormat pixelFormat = PixelFormat::BGRA8Unorm;
  double contentsScale = 1.0;
  bool opaque = true;
  Bounds bounds;
  Bounds drawableSize;
  // 0 the default colour space, any other value Display P3.
  int colorspace = 0;

  // A drawable of the drawable size (truncated), or null without a device or with an empty size.
  std::shared_ptr<Drawable> nextDrawable();
  // The texture of the drawable presented last, or null.
  std::shared_ptr<Texture> PresentedTexture() const;
  int PresentedCount() const { return m_presented.load(); }

  // Called when a command buffer that presents the drawable completes.
  void Present(const std::shared_ptr<Texture>& texture);

private:
  mutable std::mutex m_mutex;
  std::shared_ptr<Texture> m_presentedTexture;
  std::atomic<int> m_presented{0};
};

}  // namespace QV::Graphics::MTL
