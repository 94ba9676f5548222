#include <gtest/gtest.h>

#include "graphics/metal/CMTypes.h"

namespace QV::Graphics {
namespace CMTypesTests {

using VF = MTL::VertexFormat;

TEST(CMTypes, VertexFormatsFollowTypeCountAndNormalisation) {
  struct sCase {
    int type;
    int count;
    bool normalized;
    VF expected;
  };
  const sCase cases[] = {
      {6, 2, true, VF::Float2},             // normalisation ignored for floats
      {1, 4, true, VF::UChar4Normalized},
      {1, 4, false, VF::UChar4},
      {0, 1, true, VF::CharNormalized},
      {2, 3, false, VF::Short3},
      {3, 2, true, VF::UShort2Normalized},
      {4, 3, true, VF::Int3},               // and for 32-bit integers
      {5, 1, false, VF::UInt},
      {6, 4, false, VF::Float4},
      {7, 2, false, VF::Invalid},           // no such type
      {6, 5, false, VF::Invalid},           // counts outside 1 to 4
      {6, 0, false, VF::Invalid},
      {-1, 1, false, VF::Invalid},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CMTypes::VertexFormat(static_cast<EDataType>(c.type), c.count, c.normalized), c.expected)
        << "type " << c.type << " count " << c.count << " normalised " << c.normalized;
}

TEST(CMTypes, PixelFormatsMapBothWaysWithTheirSizes) {
  for (int format = 0; format < 16; ++format) {
    const auto engine = static_cast<EPixelFormat>(format);
    const auto& record = CMTypes::PixelFormatData(engine);
    EXPECT_EQ(record.pixelFormat, engine);
    EXPECT_EQ(CMTypes::PixelFormat(CMTypes::PixelFormat(engine)), engine) << format;
    EXPECT_EQ(&CMTypes::PixelFormatData(record.mtlPixelFormat), &record) << format;
  }
  EXPECT_EQ(CMTypes::PixelFormat(MTL::PixelFormat::RGBA16Unorm), EPixelFormat::RGBA16);
  // A format outside the table reads as R8, one byte a pixel.
  EXPECT_EQ(CMTypes::PixelFormat(MTL::PixelFormat::BGRA10_XR), EPixelFormat::R8);
  EXPECT_EQ(CMTypes::PixelFormatByteSize(MTL::PixelFormat::BGRA10_XR), 1u);
  EXPECT_EQ(CMTypes::PixelFormatByteSize(EPixelFormat::RGBA32UI), 16u);
  EXPECT_EQ(CMTypes::PixelFormatByteSize(EPixelFormat::RGBA16F), 8u);
  EXPECT_EQ(CMTypes::PixelFormatByteSize(EPixelFormat::BGRA8), 4u);
  EXPECT_EQ(CMTypes::PixelFormatByteSize(EPixelFormat::RGBA16), 8u);
  EXPECT_EQ(CMTypes::PixelFormatData(EPixelFormat::RG16I).featureChannelFormat, EFeatureChannelFormat::None);
  EXPECT_EQ(CMTypes::PixelFormatData(EPixelFormat::R16).featureChannelFormat, EFeatureChannelFormat::Unorm16);
  EXPECT_EQ(CMTypes::PixelFormat(EPixelFormat::SBGRA8), MTL::PixelFormat::BGRA8Unorm_sRGB);
}

TEST(CMTypes, StorageModesRoundTrip) {
  EXPECT_EQ(CMTypes::StorageMode(MTL::StorageMode::Shared), EStorageMode::Shared);
  EXPECT_EQ(CMTypes::StorageMode(MTL::StorageMode::Managed), EStorageMode::Shared);
  EXPECT_EQ(CMTypes::StorageMode(MTL::StorageMode::Private), EStorageMode::Private);
  EXPECT_EQ(CMTypes::StorageMode(EStorageMode::Shared), MTL::StorageMode::Managed);
  for (auto mode : {EStorageMode::Shared, EStorageMode::Private})
    EXPECT_EQ(CMTypes::StorageMode(CMTypes::StorageMode(mode)), mode);
}

TEST(CMTypes, BlendFactorsFollowTheTableNotTheNumbers) {
  using Source = EBlendFunctionSeparateSource;
  EXPECT_EQ(CMTypes::BlendFunctionSeparateSource(Source::DstColor), MTL::BlendFactor::DestinationColor);
  EXPECT_EQ(CMTypes::BlendFunctionSeparateSource(Source::SrcAlpha), MTL::BlendFactor::SourceAlpha);
  EXPECT_EQ(CMTypes::BlendFunctionSeparateSource(Source::SrcAlphaSaturate), MTL::BlendFactor::SourceAlphaSaturated);
  EXPECT_EQ(CMTypes::BlendFunctionSeparateSource(Source::OneMinusConstantAlpha), MTL::BlendFactor::OneMinusBlendAlpha);
  for (int factor = 0; factor < 14; ++factor)
    EXPECT_EQ(CMTypes::BlendFunctionSeparateDestination(static_cast<EBlendFunctionSeparateDestination>(factor)),
              CMTypes::BlendFunctionSeparateSource(static_cast<Source>(factor)));
}

TEST(CMTypes, StateEnumerationsMap) {
  EXPECT_EQ(CMTypes::CullMode(ECullFace::None), MTL::CullMode::None);
  EXPECT_EQ(CMTypes::CullMode(ECullFace::Front), MTL::CullMode::Front);
  EXPECT_EQ(CMTypes::Mode(EMode::LineStrip), MTL::PrimitiveType::LineStrip);
  EXPECT_EQ(CMTypes::Mode(EMode::Lines), MTL::PrimitiveType::Line);
  EXPECT_EQ(CMTypes::Mode(EMode::Triangles), MTL::PrimitiveType::Triangle);
  EXPECT_EQ(CMTypes::DepthFunction(EDepthFunction::LEqual), MTL::CompareFunction::LessEqual);
  EXPECT_EQ(CMTypes::DepthFunction(EDepthFunction::Always), MTL::CompareFunction::Always);
  EXPECT_EQ(CMTypes::TextureWrap(ETextureWrap::MirroredRepeat), MTL::SamplerAddressMode::MirrorRepeat);
  EXPECT_EQ(CMTypes::TextureMipFilter(ETextureMipFilter::None), MTL::SamplerMipFilter::NotMipmapped);
  EXPECT_EQ(CMTypes::TextureMinMagFilter(ETextureMinMagFilter::Linear), MTL::SamplerMinMagFilter::Linear);
  EXPECT_EQ(CMTypes::BlendEquationSeparate(EBlendEquationSeparate::ReverseSubtract),
            MTL::BlendOperation::ReverseSubtract);
  EXPECT_EQ(CMTypes::DataType(EDataType::UnsignedShort), MTL::DataType::UShort);
}

}  // namespace CMTypesTests
}  // namespace QV::Graphics
