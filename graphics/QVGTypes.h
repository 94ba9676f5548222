#pragma once

// The engine's own vocabulary for pixel formats, primitive modes, vertex data types, sampling, blending,
// depth testing and framebuffer attachments.
//
// Everything above the device speaks only these values; the OpenGL device turns them into OpenGL constants
// through CGLTypes. Each enumeration is a plain 32-bit integer numbered from 0 in the order given here. The
// numbering is a contract between every caller and every back end, so never reorder or insert: some orders
// differ on purpose from the numeric order of the OpenGL constants (line strip before lines; destination
// colour factors before source alpha; the signed 32-bit four-channel formats before the unsigned ones).
//
// The enumerations are scoped so that formats of different families (RGBA8 as a pixel format, as an
// internal format, as a renderbuffer format) can share names; a value read from stored data or a table
// converts with a static_cast.

#include <cstdint>

namespace QV::Graphics {

// The format a texture is created with.
enum class EPixelFormat : std::int32_t {
  R8,        // one 8-bit normalised channel
  RG8,       // two 8-bit normalised channels
  RGBA8,     // four 8-bit normalised channels
  BGRA8,     // four 8-bit normalised channels, blue first
  RG16I,     // two 16-bit signed integer channels
  R32I,      // one 32-bit signed integer channel
  RGBA32UI,  // four 32-bit unsigned integer channels
  R16F,      // one half-float channel
  RG16F,     // two half-float channels
  RGBA16F,   // four half-float channels
  R32F,      // one 32-bit float channel
  SRGBA8,    // RGBA8 with sRGB encoding
  SBGRA8,    // BGRA8 with sRGB encoding
  R16,       // one 16-bit normalised channel (stored as R8 by the OpenGL device)
  RG16,      // two 16-bit normalised channels (stored as RG8)
  RGBA16,    // four 16-bit normalised channels (stored as RGBA8)
};

// How a colour attachment of a format is cleared: with signed, unsigned or floating-point values.
enum class EClearType : std::int32_t { Signed, Unsigned, Float };

// Where a texture's memory lives. The OpenGL device accepts it and ignores it.
enum class EStorageMode : std::int32_t { Shared, Private };

// Component type of a vertex attribute.
enum class EDataType : std::int32_t { Byte, UnsignedByte, Short, UnsignedShort, Int, UnsignedInt, Float };

// Primitive mode of a draw.
enum class EMode : std::int32_t { Points, LineStrip, Lines, TriangleStrip, Triangles };

enum class ETextureMinMagFilter : std::int32_t { Nearest, Linear };
enum class ETextureMipFilter : std::int32_t { None, Nearest, Linear };
enum class ETextureWrap : std::int32_t { ClampToEdge, MirroredRepeat, Repeat };

// Internal (storage) format of a texture. Unsigned variants precede signed ones, except the 32-bit
// four-channel pair.
enum class ETextureInternalFormat : std::int32_t {
  RGBA,
  R8,
  R16F,
  R32F,
  R8UI,
  R8I,
  R16UI,
  R16I,
  R32UI,
  R32I,
  RG8,
  RG16F,
  RG32F,
  RG8UI,
  RG8I,
  RG16UI,
  RG16I,
  RG32UI,
  RG32I,
  RGB8,
  RGB9_E5,
  RGB16F,
  RGB32F,
  RGB8UI,
  RGB8I,
  RGB16UI,
  RGB16I,
  RGB32UI,
  RGB32I,
  RGBA8,
  RGBA16F,
  RGBA32F,
  RGBA8UI,
  RGBA8I,
  RGBA16UI,
  RGBA16I,
  RGBA32I,
  RGBA32UI,
  DepthComponent16,
  DepthComponent24,
  DepthComponent32F,
  Depth24Stencil8,
  Depth32FStencil8,
  BGRA,
  SRGB8Alpha8,
};

// Pixel-transfer format.
enum class ETextureFormat : std::int32_t {
  RGBA,
  Red,
  RedInteger,
  RG,
  RGInteger,
  RGBInteger,
  RGBAInteger,
  DepthStencil,
  BGRA,
  DepthComponent,
};

// Pixel-transfer component type.
enum class ETextureType : std::int32_t {
  UnsignedByte,
  Byte,
  Short,
  Int,
  HalfFloat,
  UnsignedInt24_8,
  Float32UnsignedInt24_8Rev,
  Float,
  UnsignedShort,
  UnsignedInt,
};

// Component type of a read-back.
enum class EReadPixelsTextureType : std::int32_t { UnsignedByte, UnsignedInt, Int, Float, HalfFloat };

enum class EDepthFunction : std::int32_t { Never, Less, Equal, LEqual, Greater, NotEqual, GEqual, Always };

enum class EBlendFunctionSeparateSource : std::int32_t {
  Zero,
  One,
  SrcColor,
  OneMinusSrcColor,
  DstColor,
  OneMinusDstColor,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstAlpha,
  OneMinusDstAlpha,
  ConstantColor,
  OneMinusConstantColor,
  ConstantAlpha,
  OneMinusConstantAlpha,
  SrcAlphaSaturate,
};

// The source factors without the saturate factor, which OpenGL allows only as a source.
enum class EBlendFunctionSeparateDestination : std::int32_t {
  Zero,
  One,
  SrcColor,
  OneMinusSrcColor,
  DstColor,
  OneMinusDstColor,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstAlpha,
  OneMinusDstAlpha,
  ConstantColor,
  OneMinusConstantColor,
  ConstantAlpha,
  OneMinusConstantAlpha,
};

enum class EBlendEquationSeparate : std::int32_t { Add, Subtract, ReverseSubtract, Min, Max };

enum class EAttachment : std::int32_t { Color0, Depth, Stencil };

enum class ERenderbufferInternalFormat : std::int32_t {
  RGB8,
  RGBA8,
  RGBA16F,
  RGB16F,
  RG16F,
  R16F,
  R8,
  R8UI,
  R8I,
  R16UI,
  R16I,
  R32UI,
  R32I,
  RG8,
  RG8UI,
  RG8I,
  RG16UI,
  RG16I,
  RG32UI,
  RG32I,
  RGBA8UI,
  RGBA8I,
  RGBA16UI,
  RGBA16I,
  RGBA32I,
  RGBA32UI,
  DepthComponent24,
  DepthComponent32F,
  Depth24Stencil8,
  Depth32FStencil8,
  DepthComponent16,
  StencilIndex8,
};

// Culling of the next draws.
enum class ECullFace : std::int32_t { Front, Back, None };

// The stage a texture unit serves. The OpenGL device ignores it: all its units are fragment units.
enum class ETextureUnitType : std::int32_t { Vertex, Fragment, Compute };

}  // namespace QV::Graphics
