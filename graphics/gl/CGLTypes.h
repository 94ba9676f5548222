#pragma once

// Translation of the engine enumerations (QVGTypes.h) into OpenGL constants; only the OpenGL device
// uses it. The tables are constant data, complete before any code runs and safe to read from any thread.
//
// An engine value outside its table maps to GL_INVALID_ENUM (0x0500), which no OpenGL call accepts: a
// stray value then shows up as an OpenGL error at the call that used it instead of reading past a table.

#include <cstdint>

#include "graphics/QVGTypes.h"

namespace QV::Graphics {

class CGLTypes {
public:
  // What an engine value outside its table maps to.
  static constexpr std::uint32_t kInvalid = 0x0500;

  static std::uint32_t DataType(EDataType value);
  static std::uint32_t Mode(EMode value);
  // Any non-zero minification value counts as linear; the mip filter picks the mipmapped variants.
  static std::uint32_t TextureMinFilter(ETextureMinMagFilter minMag, ETextureMipFilter mip);
  static std::uint32_t TextureMagFilter(ETextureMinMagFilter value);
  static std::uint32_t TextureWrap(ETextureWrap value);
  static std::uint32_t TextureInternalFormat(ETextureInternalFormat value);
  // The sized format for immutable storage (glTexStorage2D), chosen by type, then format; GL_RGBA8 for
  // every combination without a better answer. The internal format matters only for the sRGB choice.
  static std::uint32_t TextureStorageInternalFormat(ETextureInternalFormat internal, ETextureFormat format,
                                                    ETextureType type);
  // The component type used when a texture is bound to a pixel buffer's memory.
  static std::uint32_t TextureTypeForCGLTexImageIOSurface2D(EPixelFormat value);
  static std::uint32_t TextureFormat(ETextureFormat value);
  static std::uint32_t TextureType(ETextureType value);
  static std::uint32_t ReadPixelsTextureType(EReadPixelsTextureType value);
  static std::uint32_t DepthFunction(EDepthFunction value);
  static std::uint32_t BlendFunctionSeparateSource(EBlendFunctionSeparateSource value);
  static std::uint32_t BlendFunctionSeparateDestination(EBlendFunctionSeparateDestination value);
  static std::uint32_t BlendEquationSeparate(EBlendEquationSeparate value);
  static std::uint32_t Attachment(EAttachment value);
  static std::uint32_t RenderbufferInternalFormat(ERenderbufferInternalFormat value);
};

}  // namespace QV::Graphics
