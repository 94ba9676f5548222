#include "graphics/metal/CMTypes.h"

#include <cassert>
#include <cstddef>

namespace QV::Graphics {

namespace {

template <typename T, std::size_t N, typename E>
constexpr T MTypesLookup(const T (&table)[N], E value) {
  const auto index = static_cast<std::size_t>(value);
  assert(index < N);
  return table[index];
}

constexpr MTL::DataType s_dataType[] = {MTL::DataType::Char,  MTL::DataType::UChar, MTL::DataType::Short,
                                        MTL::DataType::UShort, MTL::DataType::Int,  MTL::DataType::UInt,
                                        MTL::DataType::Float};

constexpr MTL::PrimitiveType s_mode[] = {MTL::PrimitiveType::Point, MTL::PrimitiveType::LineStrip,
                                         MTL::PrimitiveType::Line, MTL::PrimitiveType::TriangleStrip,
                                         MTL::PrimitiveType::Triangle};

constexpr MTL::SamplerMinMagFilter s_textureMinMagFilter[] = {MTL::SamplerMinMagFilter::Nearest,
                                                              MTL::SamplerMinMagFilter::Linear};

constexpr MTL::SamplerAddressMode s_textureWrap[] = {MTL::SamplerAddressMode::ClampToEdge,
                                                     MTL::SamplerAddressMode::MirrorRepeat,
                                                     MTL::SamplerAddressMode::Repeat};

constexpr MTL::SamplerMipFilter s_textureMipFilter[] = {MTL::SamplerMipFilter::NotMipmapped,
                                                        MTL::SamplerMipFilter::Nearest, MTL::SamplerMipFilter::Linear};

constexpr MTL::CullMode s_cullMode[] = {MTL::CullMode::Front, MTL::CullMode::Back, MTL::CullMode::None};

constexpr MTL::StorageMode s_storageMode[] = {MTL::StorageMode::Managed, MTL::StorageMode::Private};

constexpr MTL::CompareFunction s_depthFunction[] = {
    MTL::CompareFunction::Never,   MTL::CompareFunction::Less,     MTL::CompareFunction::Equal,
    MTL::CompareFunction::LessEqual, MTL::CompareFunction::Greater, MTL::CompareFunction::NotEqual,
    MTL::CompareFunction::GreaterEqual, MTL::CompareFunction::Always};

// The engine lists the destination colour factors before source alpha; this interface the other way round.
constexpr MTL::BlendFactor s_blendFunctionSeparateSource[] = {
    MTL::BlendFactor::Zero,
    MTL::BlendFactor::One,
    MTL::BlendFactor::SourceColor,
    MTL::BlendFactor::OneMinusSourceColor,
    MTL::BlendFactor::DestinationColor,
    MTL::BlendFactor::OneMinusDestinationColor,
    MTL::BlendFactor::SourceAlpha,
    MTL::BlendFactor::OneMinusSourceAlpha,
    MTL::BlendFactor::DestinationAlpha,
    MTL::BlendFactor::OneMinusDestinationAlpha,
    MTL::BlendFactor::BlendColor,
    MTL::BlendFactor::OneMinusBlendColor,
    MTL::BlendFactor::BlendAlpha,
    MTL::BlendFactor::OneMinusBlendAlpha,
    MTL::BlendFactor::SourceAlphaSaturated,
};

constexpr MTL::BlendOperation s_blendEquationSeparate[] = {
    MTL::BlendOperation::Add, MTL::BlendOperation::Subtract, MTL::BlendOperation::ReverseSubtract,
    MTL::BlendOperation::Min, MTL::BlendOperation::Max};

using EFCF = EFeatureChannelFormat;
constexpr sPixelFormatData s_pixelFormatData[] = {
    {EPixelFormat::R8, MTL::PixelFormat::R8Unorm, EFCF::Unorm8, 1, 1},
    {EPixelFormat::RG8, MTL::PixelFormat::RG8Unorm, EFCF::Unorm8, 1, 2},
    {EPixelFormat::RGBA8, MTL::PixelFormat::RGBA8Unorm, EFCF::Unorm8, 1, 4},
    {EPixelFormat::BGRA8, MTL::PixelFormat::BGRA8Unorm, EFCF::Unorm8, 1, 4},
    {EPixelFormat::RG16I, MTL::PixelFormat::RG16Sint, EFCF::None, 2, 2},
    {EPixelFormat::R32I, MTL::PixelFormat::R32Sint, EFCF::None, 4, 1},
    {EPixelFormat::RGBA32UI, MTL::PixelFormat::RGBA32Uint, EFCF::None, 4, 4},
    {EPixelFormat::R16F, MTL::PixelFormat::R16Float, EFCF::Float16, 2, 1},
    {EPixelFormat::RG16F, MTL::PixelFormat::RG16Float, EFCF::Float16, 2, 2},
    {EPixelFormat::RGBA16F, MTL::PixelFormat::RGBA16Float, EFCF::Float16, 2, 4},
    {EPixelFormat::R32F, MTL::PixelFormat::R32Float, EFCF::Float32, 4, 1},
    {EPixelFormat::SRGBA8, MTL::PixelFormat::RGBA8Unorm_sRGB, EFCF::Unorm8, 1, 4},
    {EPixelFormat::SBGRA8, MTL::PixelFormat::BGRA8Unorm_sRGB, EFCF::Unorm8, 1, 4},
    {EPixelFormat::R16, MTL::PixelFormat::R16Unorm, EFCF::Unorm16, 2, 1},
    {EPixelFormat::RG16, MTL::PixelFormat::RG16Unorm, EFCF::Unorm16, 2, 2},
    {EPixelFormat::RGBA16, MTL::PixelFormat::RGBA16Unorm, EFCF::Unorm16, 2, 4},
};

// Rows by engine data type 0 to 6; in each, counts 1 to 4 plain, then counts 1 to 4 normalised.
using VF = MTL::VertexFormat;
constexpr VF s_vertexFormat[7][8] = {
    {VF::Char, VF::Char2, VF::Char3, VF::Char4, VF::CharNormalized, VF::Char2Normalized, VF::Char3Normalized,
     VF::Char4Normalized},
    {VF::UChar, VF::UChar2, VF::UChar3, VF::UChar4, VF::UCharNormalized, VF::UChar2Normalized, VF::UChar3Normalized,
     VF::UChar4Normalized},
    {VF::Short, VF::Short2, VF::Short3, VF::Short4, VF::ShortNormalized, VF::Short2Normalized, VF::Short3Normalized,
     VF::Short4Normalized},
    {VF::UShort, VF::UShort2, VF::UShort3, VF::UShort4, VF::UShortNormalized, VF::UShort2Normalized,
     VF::UShort3Normalized, VF::UShort4Normalized},
    {VF::Int, VF::Int2, VF::Int3, VF::Int4, VF::Int, VF::Int2, VF::Int3, VF::Int4},
    {VF::UInt, VF::UInt2, VF::UInt3, VF::UInt4, VF::UInt, VF::UInt2, VF::UInt3, VF::UInt4},
    {VF::Float, VF::Float2, VF::Float3, VF::Float4, VF::Float, VF::Float2, VF::Float3, VF::Float4},
};

}  // namespace

MTL::DataType CMTypes::DataType(EDataType type) { return MTypesLookup(s_dataType, type); }
MTL::PrimitiveType CMTypes::Mode(EMode mode) { return MTypesLookup(s_mode, mode); }
MTL::SamplerMinMagFilter CMTypes::TextureMinMagFilter(ETextureMinMagFilter filter) {
  return MTypesLookup(s_textureMinMagFilter, filter);
}
MTL::SamplerAddressMode CMTypes::TextureWrap(ETextureWrap wrap) { return MTypesLookup(s_textureWrap, wrap); }
MTL::SamplerMipFilter CMTypes::TextureMipFilter(ETextureMipFilter filter) {
  return MTypesLookup(s_textureMipFilter, filter);
}
MTL::CullMode CMTypes::CullMode(ECullFace face) { return MTypesLookup(s_cullMode, face); }
MTL::StorageMode CMTypes::StorageMode(EStorageMode mode) { return MTypesLookup(s_storageMode, mode); }
EStorageMode CMTypes::StorageMode(MTL::StorageMode mode) {
  return mode == MTL::StorageMode::Private ? EStorageMode::Private : EStorageMode::Shared;
}
MTL::CompareFunction CMTypes::DepthFunction(EDepthFunction function) {
  return MTypesLookup(s_depthFunction, function);
}
MTL::BlendFactor CMTypes::BlendFunctionSeparateSource(EBlendFunctionSeparateSource factor) {
  return MTypesLookup(s_blendFunctionSeparateSource, factor);
}
MTL::BlendFactor CMTypes::BlendFunctionSeparateDestination(EBlendFunctionSeparateDestination factor) {
  // The destination factors are the first fourteen source factors.
  assert(static_cast<int>(factor) < 14);
  return MTypesLookup(s_blendFunctionSeparateSource, factor);
}
MTL::BlendOperation CMTypes::BlendEquationSeparate(EBlendEquationSeparate equation) {
  return MTypesLookup(s_blendEquationSeparate, equation);
}

const sPixelFormatData& CMTypes::PixelFormatData(EPixelFormat format) {
  const auto index = static_cast<std::size_t>(format);
  assert(index < std::size(s_pixelFormatData));
  return s_pixelFormatData[index];
}

const sPixelFormatData& CMTypes::PixelFormatData(MTL::PixelFormat format) {
  for (const auto& record : s_pixelFormatData)
    if (record.mtlPixelFormat == format) return record;
  return s_pixelFormatData[0];
}

MTL::PixelFormat CMTypes::PixelFormat(EPixelFormat format) { return PixelFormatData(format).mtlPixelFormat; }
EPixelFormat CMTypes::PixelFormat(MTL::PixelFormat format) { return PixelFormatData(format).pixelFormat; }

std::uint32_t CMTypes::PixelFormatByteSize(EPixelFormat format) {
  const auto& record = PixelFormatData(format);
  return record.bytesPerComponent * record.components;
}
std::uint32_t CMTypes::PixelFormatByteSize(MTL::PixelFormat format) {
  const auto& record = PixelFormatData(format);
  return record.bytesPerComponent * record.components;
}

MTL::VertexFormat CMTypes::VertexFormat(EDataType type, int count, bool normalized) {
  const int row = static_cast<int>(type);
  if (row < 0 || row > 6 || count < 1 || count > 4) return MTL::VertexFormat::Invalid;
  return s_vertexFormat[row][(normalized ? 4 : 0) + count - 1];
}

}  // namespace QV::Graphics
