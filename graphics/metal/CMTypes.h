#pragma once

// The one place where the engine's enumerations (QVGTypes.h) become values of the explicit GPU interface
// (mtl/MTL.h), and back for pixel formats and storage modes, with the bytes per pixel and channel count of
// every engine pixel format. Static functions over constant tables; nothing is allocated.
//
// Lookups take only the engine values that exist (a value outside a table is a caller error, caught by an
// assertion in debug builds), except VertexFormat, which answers Invalid for a type or count it has no
// format for, and the reverse pixel-format lookups, which treat a format outside the table as R8.

#include <cstdint>

#include "graphics/QVGTypes.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics {

// The channel format an image-processing kernel sees a pixel format as.
enum class EFeatureChannelFormat : std::uint64_t { None, Unorm8, Unorm16, Float16, Float32 };

struct sPixelFormatData {
  EPixelFormat pixelFormat;
  MTL::PixelFormat mtlPixelFormat;
  EFeatureChannelFormat featureChannelFormat;
  std::uint32_t bytesPerComponent;
  std::uint32_t components;
};

class CMTypes {
public:
  static MTL::DataType DataType(EDataType type);
  static MTL::PrimitiveType Mode(EMode mode);
  static MTL::SamplerMinMagFilter TextureMinMagFilter(ETextureMinMagFilter filter);
  static MTL::SamplerAddressMode TextureWrap(ETextureWrap wrap);
  static MTL::SamplerMipFilter TextureMipFilter(ETextureMipFilter filter);
  static MTL::CullMode CullMode(ECullFace face);
  static MTL::StorageMode StorageMode(EStorageMode mode);
  // Private is 1; every other mode (shared, managed, memoryless) is 0.
  static EStorageMode StorageMode(MTL::StorageMode mode);
  static MTL::CompareFunction DepthFunction(EDepthFunction function);
  static MTL::BlendFactor BlendFunctionSeparateSource(EBlendFunctionSeparateSource factor);
  static MTL::BlendFactor BlendFunctionSeparateDestination(EBlendFunctionSeparateDestination factor);
  static MTL::BlendOperation BlendEquationSeparate(EBlendEquationSeparate equation);

  static const sPixelFormatData& PixelFormatData(EPixelFormat format);
  // The record of the format; the R8 record for a format outside the table.
  static const sPixelFormatData& PixelFormatData(MTL::PixelFormat format);
  static MTL::PixelFormat PixelFormat(EPixelFormat format);
  static EPixelFormat PixelFormat(MTL::PixelFormat format);
  // Bytes per pixel: bytes per component times components.
  static std::uint32_t PixelFormatByteSize(EPixelFormat format);
  static std::uint32_t PixelFormatByteSize(MTL::PixelFormat format);

  // The vertex format of count components of type; Invalid for a type beyond the float type or a count
  // outside 1 to 4. Normalisation applies to the 8- and 16-bit types only.
  static MTL::VertexFormat VertexFormat(EDataType type, int count, bool normalized);
};

}  // namespace QV::Graphics
