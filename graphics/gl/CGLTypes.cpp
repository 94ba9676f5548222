#include "graphics/gl/CGLTypes.h"

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <span>

namespace QV::Graphics {

namespace {

// Each table is indexed directly by the engine value.
constexpr std::array<std::uint32_t, 7> s_dataType = {
    GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, GL_INT, GL_UNSIGNED_INT, GL_FLOAT,
};

constexpr std::array<std::uint32_t, 5> s_mode = {
    GL_POINTS, GL_LINE_STRIP, GL_LINES, GL_TRIANGLE_STRIP, GL_TRIANGLES,
};

// Row = 2 × mip + (minification linear ? 1 : 0).
constexpr std::array<std::uint32_t, 6> s_textureMinFilter = {
    GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
    GL_LINEAR_MIPMAP_LINEAR,
};

constexpr std::array<std::uint32_t, 2> s_textureMagFilter = {GL_NEAREST, GL_LINEAR};

constexpr std::array<std::uint32_t, 3> s_textureWrap = {GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_REPEAT};

constexpr std::array<std::uint32_t, 45> s_textureInternalFormat = {
    GL_RGBA,           GL_R8,          GL_R16F,          GL_R32F,
    GL_R8UI,           GL_R8I,         GL_R16UI,         GL_R16I,
    GL_R32UI,          GL_R32I,        GL_RG8,           GL_RG16F,
    GL_RG32F,          GL_RG8UI,       GL_RG8I,          GL_RG16UI,
    GL_RG16I,          GL_RG32UI,      GL_RG32I,         GL_RGB8,
    GL_RGB9_E5,        GL_RGB16F,      GL_RGB32F,        GL_RGB8UI,
    GL_RGB8I,          GL_RGB16UI,     GL_RGB16I,        GL_RGB32UI,
    GL_RGB32I,         GL_RGBA8,       GL_RGBA16F,       GL_RGBA32F,
    GL_RGBA8UI,        GL_RGBA8I,      GL_RGBA16UI,      GL_RGBA16I,
    GL_RGBA32I,        GL_RGBA32UI,    GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24,
    GL_DEPTH_COMPONENT32F, GL_DEPTH24_STENCIL8, GL_DEPTH32F_STENCIL8, GL_BGRA,
    GL_SRGB8_ALPHA8,
};

constexpr std::array<std::uint32_t, 10> s_textureFormat = {
    GL_RGBA,         GL_RED,         GL_RED_INTEGER,    GL_RG,   GL_RG_INTEGER,
    GL_RGB_INTEGER,  GL_RGBA_INTEGER, GL_DEPTH_STENCIL, GL_BGRA, GL_DEPTH_COMPONENT,
};

constexpr std::array<std::uint32_t, 10> s_textureType = {
    GL_UNSIGNED_BYTE,          GL_BYTE,  GL_SHORT,          GL_INT,         GL_HALF_FLOAT,
    GL_UNSIGNED_INT_24_8,      GL_FLOAT_32_UNSIGNED_INT_24_8_REV, GL_FLOAT, GL_UNSIGNED_SHORT,
    GL_UNSIGNED_INT,
};

constexpr std::array<std::uint32_t, 5> s_readPixelsTextureType = {
    GL_UNSIGNED_BYTE, GL_UNSIGNED_INT, GL_INT, GL_FLOAT, GL_HALF_FLOAT,
};

constexpr std::array<std::uint32_t, 8> s_depthFunction = {
    GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
};

constexpr std::array<std::uint32_t, 15> s_blendFunctionSeparateSource = {
    GL_ZERO,
    GL_ONE,
    GL_SRC_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_CONSTANT_COLOR,
    GL_ONE_MINUS_CONSTANT_COLOR,
    GL_CONSTANT_ALPHA,
    GL_ONE_MINUS_CONSTANT_ALPHA,
    GL_SRC_ALPHA_SATURATE,
};

// The destination factors are the source factors without the last one, the saturate factor.
constexpr std::size_t kBlendFunctionSeparateDestinationCount =
    static_cast<std::size_t>(EBlendFunctionSeparateDestination::OneMinusConstantAlpha) + 1;
static_assert(kBlendFunctionSeparateDestinationCount + 1 == s_blendFunctionSeparateSource.size());

constexpr std::array<std::uint32_t, 5> s_blendEquationSeparate = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
};

constexpr std::array<std::uint32_t, 3> s_attachment = {
    GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT,
};

constexpr std::array<std::uint32_t, 32> s_renderbufferInternalFormat = {
    GL_RGB8,     GL_RGBA8,    GL_RGBA16F,  GL_RGB16F,  GL_RG16F,   GL_R16F,    GL_R8,
    GL_R8UI,     GL_R8I,      GL_R16UI,    GL_R16I,    GL_R32UI,   GL_R32I,    GL_RG8,
    GL_RG8UI,    GL_RG8I,     GL_RG16UI,   GL_RG16I,   GL_RG32UI,  GL_RG32I,   GL_RGBA8UI,
    GL_RGBA8I,   GL_RGBA16UI, GL_RGBA16I,  GL_RGBA32I, GL_RGBA32UI, GL_DEPTH_COMPONENT24,
    GL_DEPTH_COMPONENT32F, GL_DEPTH24_STENCIL8, GL_DEPTH32F_STENCIL8, GL_DEPTH_COMPONENT16,
    GL_STENCIL_INDEX8,
};

template <typename E>
std::uint32_t Lookup(std::span<const std::uint32_t> table, E value) {
  const auto index = static_cast<std::int64_t>(value);
  if (index < 0 || index >= static_cast<std::int64_t>(table.size())) return CGLTypes::kInvalid;
  return table[static_cast<std::size_t>(index)];
}

}  // namespace

std::uint32_t CGLTypes::DataType(EDataType value) { return Lookup(s_dataType, value); }

std::uint32_t CGLTypes::Mode(EMode value) { return Lookup(s_mode, value); }

std::uint32_t CGLTypes::TextureMinFilter(ETextureMinMagFilter minMag, ETextureMipFilter mip) {
  const auto mipValue = static_cast<std::int64_t>(mip);
  return Lookup(s_textureMinFilter, 2 * mipValue + (minMag != ETextureMinMagFilter::Nearest ? 1 : 0));
}

std::uint32_t CGLTypes::TextureMagFilter(ETextureMinMagFilter value) { return Lookup(s_textureMagFilter, value); }

std::uint32_t CGLTypes::TextureWrap(ETextureWrap value) { return Lookup(s_textureWrap, value); }

std::uint32_t CGLTypes::TextureInternalFormat(ETextureInternalFormat value) {
  return Lookup(s_textureInternalFormat, value);
}

std::uint32_t CGLTypes::TextureStorageInternalFormat(ETextureInternalFormat internal, ETextureFormat format,
                                                     ETextureType type) {
  switch (type) {
    case ETextureType::UnsignedByte:
      switch (format) {
        case ETextureFormat::RGBA:
          return internal == ETextureInternalFormat::SRGB8Alpha8 ? GL_SRGB8_ALPHA8 : GL_RGBA8;
        case ETextureFormat::Red: return GL_R8;
        case ETextureFormat::RedInteger: return GL_R8UI;
        case ETextureFormat::RG: return GL_RG8;
        case ETextureFormat::RGInteger: return GL_RG8UI;
        case ETextureFormat::RGBInteger: return GL_RGB8UI;
        case ETextureFormat::RGBAInteger: return GL_RGBA8UI;
        default: return GL_RGBA8;
      }
    case ETextureType::Int:
      return format == ETextureFormat::RedInteger ? GL_R32I : GL_RGBA8;
    case ETextureType::HalfFloat:
      switch (format) {
        case ETextureFormat::RGBA: return GL_RGBA16F;
        case ETextureFormat::Red: return GL_R16F;
        case ETextureFormat::RG: return GL_RG16F;
        default: return GL_RGBA8;
      }
    case ETextureType::Float:
      switch (format) {
        case ETextureFormat::RGBA: return GL_RGBA32F;
        case ETextureFormat::Red: return GL_R32F;
        case ETextureFormat::RG: return GL_RG32F;
        default: return GL_RGBA8;
      }
    case ETextureType::UnsignedInt:
      return format == ETextureFormat::RGBAInteger ? GL_RGBA32UI : GL_RGBA8;
    default:
      return GL_RGBA8;
  }
}

std::uint32_t CGLTypes::TextureTypeForCGLTexImageIOSurface2D(EPixelFormat value) {
  switch (value) {
    case EPixelFormat::R8:
    case EPixelFormat::RG8: return GL_UNSIGNED_BYTE;
    case EPixelFormat::RGBA8:
    case EPixelFormat::BGRA8: return GL_UNSIGNED_INT_8_8_8_8_REV;
    case EPixelFormat::RG16I: return GL_SHORT;
    case EPixelFormat::R32I: return GL_INT;
    case EPixelFormat::RGBA32UI: return GL_UNSIGNED_INT;
    case EPixelFormat::R16F:
    case EPixelFormat::RG16F:
    case EPixelFormat::RGBA16F: return GL_HALF_FLOAT;
    case EPixelFormat::R32F: return GL_FLOAT;
    default: return GL_UNSIGNED_INT_8_8_8_8_REV;
  }
}

std::uint32_t CGLTypes::TextureFormat(ETextureFormat value) { return Lookup(s_textureFormat, value); }

std::uint32_t CGLTypes::TextureType(ETextureType value) { return Lookup(s_textureType, value); }

std::uint32_t CGLTypes::ReadPixelsTextureType(EReadPixelsTextureType value) {
  return Lookup(s_readPixelsTextureType, value);
}

std::uint32_t CGLTypes::DepthFunction(EDepthFunction value) { return Lookup(s_depthFunction, value); }

std::uint32_t CGLTypes::BlendFunctionSeparateSource(EBlendFunctionSeparateSource value) {
  return Lookup(s_blendFunctionSeparateSource, value);
}

std::uint32_t CGLTypes::BlendFunctionSeparateDestination(EBlendFunctionSeparateDestination value) {
  return Lookup(std::span(s_blendFunctionSeparateSource).first(kBlendFunctionSeparateDestinationCount), value);
}

std::uint32_t CGLTypes::BlendEquationSeparate(EBlendEquationSeparate value) {
  return Lookup(s_blendEquationSeparate, value);
}

std::uint32_t CGLTypes::Attachment(EAttachment value) { return Lookup(s_attachment, value); }

std::uint32_t CGLTypes::RenderbufferInternalFormat(ERenderbufferInternalFormat value) {
  return Lookup(s_renderbufferInternalFormat, value);
}

}  // namespace QV::Graphics
