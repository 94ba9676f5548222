#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CPixelBuffer.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/gl/CDeviceCapabilities.h"
#include "graphics/gl/CTexture.h"
#include "graphics/gl/CTexture2D.h"
#include "graphics/gl/CVertexArray.h"
#include "graphics/gl/CVertexArrayObject.h"
#include "graphics/tests/RawGLHelpers.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace CTextureTests {

using QV::Foundation::CLogCapture;
using QV::Testing::GLTest;
using QV::Testing::PixelBuffer;
using QV::Testing::RGBA8;
using namespace QV::Graphics::TestSupport;

using MinMag = ETextureMinMagFilter;
using Mip = ETextureMipFilter;
using Wrap = ETextureWrap;

template <typename T>
std::vector<std::uint8_t> Bytes(std::initializer_list<T> values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

// Sampling templates -------------------------------------------------------------------------------------

TEST(CTextureTemplate, KeysPackEachFieldInTwoBits) {
  struct {
    CTextureTemplate samplingTemplate;
    std::int32_t key;
  } cases[] = {
      {{MinMag::Linear, MinMag::Linear, Mip::None, Wrap::ClampToEdge, Wrap::ClampToEdge}, 5},
      {{MinMag::Linear, MinMag::Linear, Mip::None, Wrap::Repeat, Wrap::Repeat}, 645},
      {{MinMag::Nearest, MinMag::Nearest, Mip::None, Wrap::Repeat, Wrap::Repeat}, 640},
      {{MinMag::Linear, MinMag::Linear, Mip::Linear, Wrap::ClampToEdge, Wrap::ClampToEdge}, 37},
      {{MinMag::Nearest, MinMag::Linear, Mip::Nearest, Wrap::MirroredRepeat, Wrap::ClampToEdge}, 84},
      {CTextureTemplate(), 1018},
  };
  for (const auto& c : cases) EXPECT_EQ(c.samplingTemplate.Key(), c.key);
}

TEST(CTextureTemplate, DefaultHoldsValuesPastEveryEnumeration) {
  const CTextureTemplate unset;
  EXPECT_EQ(static_cast<int>(unset.MinFilter()), 2);
  EXPECT_EQ(static_cast<int>(unset.MagFilter()), 2);
  EXPECT_EQ(static_cast<int>(unset.MipFilter()), 3);
  EXPECT_EQ(static_cast<int>(unset.WrapS()), 3);
  EXPECT_EQ(static_cast<int>(unset.WrapT()), 3);
  CTextureTemplate copy(MinMag::Linear, MinMag::Linear, Mip::None, Wrap::ClampToEdge, Wrap::ClampToEdge);
  copy = unset;
  EXPECT_EQ(copy.Key(), 1018);
  EXPECT_EQ(copy, unset);
}

// Format tables ------------------------------------------------------------------------------------------

TEST(CTexture2DFormats, BytesPerPixelByFormat) {
  const int expected[16] = {1, 2, 4, 4, 4, 4, 16, 2, 4, 8, 4, 4, 4, 4, 4, 4};
  for (int format = 0; format < 16; ++format)
    EXPECT_EQ(CTexture2D::BytesPerPixel(static_cast<EPixelFormat>(format)), expected[format]) << "format " << format;
  EXPECT_EQ(CTexture2D::BytesPerPixel(EPixelFormat::RGBA32UI), 16);
  EXPECT_EQ(CTexture2D::BytesPerPixel(EPixelFormat::R32F), 4);
}

TEST(CTexture2DFormats, ParametersOfEveryPixelFormat) {
  using IF = ETextureInternalFormat;
  using TF = ETextureFormat;
  using TT = ETextureType;
  using CT = EClearType;
  struct {
    EPixelFormat format;
    IF internalFormat;
    TF textureFormat;
    TT textureType;
    CT clearType;
  } cases[] = {
      {EPixelFormat::R8, IF::R8, TF::Red, TT::UnsignedByte, CT::Float},
      {EPixelFormat::RG8, IF::RG8, TF::RG, TT::UnsignedByte, CT::Float},
      {EPixelFormat::RGBA8, IF::RGBA8, TF::RGBA, TT::UnsignedByte, CT::Float},
      {EPixelFormat::BGRA8, IF::RGBA8, TF::BGRA, TT::UnsignedByte, CT::Float},
      {EPixelFormat::RG16I, IF::RG16I, TF::RGInteger, TT::Short, CT::Signed},
      {EPixelFormat::R32I, IF::R32I, TF::RedInteger, TT::Int, CT::Signed},
      {EPixelFormat::RGBA32UI, IF::RGBA32UI, TF::RGBAInteger, TT::UnsignedInt, CT::Unsigned},
      {EPixelFormat::R16F, IF::R16F, TF::Red, TT::HalfFloat, CT::Float},
      {EPixelFormat::RG16F, IF::RG16F, TF::RG, TT::HalfFloat, CT::Float},
      {EPixelFormat::RGBA16F, IF::RGBA16F, TF::RGBA, TT::HalfFloat, CT::Float},
      {EPixelFormat::R32F, IF::R32F, TF::Red, TT::Float, CT::Float},
      {EPixelFormat::SRGBA8, IF::SRGB8Alpha8, TF::RGBA, TT::UnsignedByte, CT::Float},
      // Blue-first data is transferred blue first, also with sRGB encoding.
      {EPixelFormat::SBGRA8, IF::SRGB8Alpha8, TF::BGRA, TT::UnsignedByte, CT::Float},
      // 16-bit channels arrive as 16-bit data and are stored in 8 bits.
      {EPixelFormat::R16, IF::R8, TF::Red, TT::UnsignedShort, CT::Float},
      {EPixelFormat::RG16, IF::RG8, TF::RG, TT::UnsignedShort, CT::Float},
      {EPixelFormat::RGBA16, IF::RGBA8, TF::RGBA, TT::UnsignedShort, CT::Float},
      {static_cast<EPixelFormat>(16), IF::RGBA, TF::RGBA, TT::UnsignedByte, CT::Float},
  };
  for (const auto& c : cases) {
    IF internalFormat;
    TF textureFormat;
    TT textureType;
    CT clearType;
    CTexture2D::TextureFormatParameters(c.format, internalFormat, textureFormat, textureType, clearType);
    SCOPED_TRACE(static_cast<int>(c.format));
    EXPECT_EQ(internalFormat, c.internalFormat);
    EXPECT_EQ(textureFormat, c.textureFormat);
    EXPECT_EQ(textureType, c.textureType);
    EXPECT_EQ(clearType, c.clearType);
  }
}

TEST(CTexture2DFormats, StorageLevels) {
  struct {
    int width, height;
    bool mipmaps;
    int levels;
  } cases[] = {
      {256, 64, true, 8}, {256, 64, false, 1}, {64, 256, true, 8}, {1, 1, true, 1}, {1, 1, false, 1},
      {2, 1, true, 1},    {3, 1, true, 1},     {4, 4, true, 2},    {1, 5, true, 2}, {16384, 2, true, 14},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CTexture2D::StorageLevels(c.width, c.height, c.mipmaps), c.levels)
        << c.width << " x " << c.height << (c.mipmaps ? " mipmapped" : "");
}

// Pixel buffers -----------------------------------------------------------------------------------------

TEST(CPixelBuffer, MakesZeroedRowsOfTheFormat) {
  auto buffer = CPixelBuffer::Create(3, 2, EPixelFormat::RGBA16F);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->Width(), 3);
  EXPECT_EQ(buffer->Height(), 2);
  EXPECT_EQ(buffer->BytesPerPixel(), 8);
  EXPECT_EQ(buffer->BytesPerRow(), 24u);
  EXPECT_EQ(buffer->ByteCount(), 48u);
  for (std::size_t i = 0; i < buffer->ByteCount(); ++i) EXPECT_EQ(buffer->BaseAddress()[i], 0);

  auto padded = CPixelBuffer::Create(3, 2, EPixelFormat::BGRA8, 16);
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->Row(1) - padded->Row(0), 16);
}

TEST(CPixelBuffer, RefusesWhatCannotBeABuffer) {
  CLogCapture log;
  EXPECT_FALSE(CPixelBuffer::Create(0, 2, EPixelFormat::R8));
  EXPECT_FALSE(CPixelBuffer::Create(2, -1, EPixelFormat::R8));
  EXPECT_FALSE(CPixelBuffer::Create(2, 2, static_cast<EPixelFormat>(16)));
  EXPECT_FALSE(CPixelBuffer::Create(4, 2, EPixelFormat::BGRA8, 12));  // a row shorter than its pixels
  EXPECT_FALSE(CPixelBuffer::Create(4, 2, EPixelFormat::BGRA8, 18));  // padding not a whole pixel
  EXPECT_FALSE(CPixelBuffer::Create(65536, 65536, EPixelFormat::RGBA8));
  EXPECT_EQ(log.Count("CPixelBuffer::Create"), 6);
}

// The factory on a real context -------------------------------------------------------------------------

class CTextureTest : public GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_capabilities.Set();
    m_factory = std::make_unique<CTexture>();
    m_factory->Initialize(m_capabilities);
  }

  void TearDown() override {
    for (ITexture2D* texture : m_textures) m_factory->Delete(texture);
    m_textures.clear();
    m_factory.reset();
    GLTest::TearDown();
  }

  CTexture2D* Make(int width, int height, EPixelFormat format, bool mipmaps = false) {
    ITexture2D* texture = m_factory->CreateTexture2D(width, height, format, mipmaps, EStorageMode::Shared);
    if (texture) m_textures.push_back(texture);
    return static_cast<CTexture2D*>(texture);
  }

  CCachedTexture2D* MakeCached(int width, int height, EPixelFormat format, bool allocate) {
    ITexture2D* texture = m_factory->CreateCachedTexture2D(width, height, format, allocate, EStorageMode::Shared);
    if (texture) m_textures.push_back(texture);
    return static_cast<CCachedTexture2D*>(texture);
  }

  void Forget(ITexture2D* texture) { std::erase(m_textures, texture); }

  // A texture for OpenGL's own framebuffer calls, which the factory does not see: its storage is allocated
  // at once, as the device's framebuffers do when they first attach a texture.
  CTexture2D* MakeRawTarget(int width, int height) {
    CTexture2D* texture = Make(width, height, EPixelFormat::RGBA8);
    if (texture) texture->AllocateDeferredStorage();
    return texture;
  }

  // What OpenGL has bound on a unit, restoring the active unit the factory believes in.
  GLuint BoundTexture(unsigned unit) const { return QueryOnUnit(unit, GL_TEXTURE_BINDING_2D); }
  GLuint BoundSampler(unsigned unit) const { return QueryOnUnit(unit, GL_SAMPLER_BINDING); }
  GLuint QueryOnUnit(unsigned unit, GLenum what) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = 0;
    glGetIntegerv(what, &name);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLuint>(m_factory->ActiveUnit() < 0 ? 0 : m_factory->ActiveUnit()));
    return static_cast<GLuint>(name);
  }

  CDeviceCapabilities m_capabilities;
  std::unique_ptr<CTexture> m_factory;
  std::vector<ITexture2D*> m_textures;
};

TEST_F(CTextureTest, AFactoryWithoutDeviceRefusesTextures) {
  CTexture orphan;
  CLogCapture log;
  EXPECT_EQ(orphan.CreateTexture2D(4, 4, EPixelFormat::RGBA8, false, EStorageMode::Shared), nullptr);
  EXPECT_EQ(orphan.CreateCachedTexture2D(4, 4, EPixelFormat::RGBA8, true, EStorageMode::Shared), nullptr);
  EXPECT_EQ(log.Count("no initialised device"), 2);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, SidesUpToTheMaximumTextureSize) {
  const int maximum = m_capabilities.MaxTextureSize();
  ASSERT_GT(maximum, 0);
  CTexture2D* widest = Make(maximum, 1, EPixelFormat::R8);
  ASSERT_NE(widest, nullptr);
  EXPECT_EQ(widest->Width(), maximum);
  EXPECT_NE(widest->Name(), 0u);

  CLogCapture log;
  EXPECT_EQ(Make(maximum + 1, 1, EPixelFormat::R8), nullptr);
  EXPECT_EQ(Make(1, maximum + 1, EPixelFormat::R8), nullptr);
  EXPECT_EQ(Make(0, 4, EPixelFormat::R8), nullptr);
  EXPECT_EQ(Make(4, -1, EPixelFormat::R8), nullptr);
  EXPECT_EQ(Make(4, 4, static_cast<EPixelFormat>(16)), nullptr);
  EXPECT_EQ(log.Lines().size(), 5u);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, CreatingATextureLeavesUnitZeroAsItWas) {
  CTexture2D* first = Make(2, 2, EPixelFormat::RGBA8);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(m_factory->Units()[0].texture, nullptr);
  EXPECT_EQ(BoundTexture(0), 0u);

  m_factory->BindInternal(0, first);
  CTexture2D* second = Make(2, 2, EPixelFormat::RGBA8);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(m_factory->Units()[0].texture, first);
  EXPECT_EQ(BoundTexture(0), first->Name());
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, StorageWaitsForTheFirstUse) {
  // What OpenGL holds for level 0 of the texture, read through a binding of unit 5 that is put back.
  auto level0Width = [this](const CTexture2D* texture) {
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, texture->Name());
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLuint>(m_factory->ActiveUnit() < 0 ? 0 : m_factory->ActiveUnit()));
    return width;
  };
  for (const bool immutable : {true, false}) {
    SCOPED_TRACE(immutable ? "immutable storage" : "mutable storage");
    m_factory->Initialize(m_capabilities.CombinedTextureUnits(), m_capabilities.MaxTextureSize(), immutable);
    CTexture2D* sampled = Make(6, 3, EPixelFormat::RGBA16F);
    CTexture2D* attached = Make(5, 2, EPixelFormat::RGBA8);
    CTexture2D* unused = Make(7, 1, EPixelFormat::R8);
    ASSERT_TRUE(sampled && attached && unused);
    for (const CTexture2D* texture : {sampled, attached, unused}) {
      EXPECT_TRUE(texture->StorageDeferred());
      EXPECT_EQ(level0Width(texture), 0);
    }

    // Bound to a unit through the factory: the storage is there, and the binding is the one asked for.
    m_factory->BindInternal(2, sampled);
    EXPECT_FALSE(sampled->StorageDeferred());
    EXPECT_EQ(BoundTexture(2), sampled->Name());
    EXPECT_EQ(level0Width(sampled), 6);

    // Asked for on its own (as a framebuffer's first attachment does): the active unit keeps its texture.
    m_factory->AllocateStorage(attached);
    EXPECT_FALSE(attached->StorageDeferred());
    EXPECT_EQ(BoundTexture(2), sampled->Name());
    EXPECT_EQ(m_factory->Units()[2].texture, sampled);
    EXPECT_EQ(level0Width(attached), 5);
    attached->AllocateDeferredStorage();  // a second request changes nothing
    m_factory->AllocateStorage(nullptr);
    EXPECT_EQ(level0Width(attached), 5);

    EXPECT_TRUE(unused->StorageDeferred());
    EXPECT_EQ(level0Width(unused), 0);
    m_factory->BindInternal(2, nullptr);
    EXPECT_TRUE(NoGLError());
  }
}

TEST_F(CTextureTest, ReportsWhatItWasMadeWith) {
  CTexture2D* texture = Make(5, 3, EPixelFormat::RG16F, true);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Dimensions().x, 5);
  EXPECT_EQ(texture->Dimensions().y, 3);
  EXPECT_EQ(texture->PixelFormat(), EPixelFormat::RG16F);
  EXPECT_EQ(texture->BytesPerPixel(), 4);
  EXPECT_FALSE(texture->Cached());
  EXPECT_TRUE(texture->Mipmaps());
  EXPECT_EQ(texture->Target(), static_cast<std::uint32_t>(GL_TEXTURE_2D));
  EXPECT_EQ(texture->LastWrittenFrame(), -2147483647);
  texture->LastWrittenFrame(12);
  EXPECT_EQ(texture->LastWrittenFrame(), 12);

  int width = 0, height = 0;
  EXPECT_TRUE(m_factory->ValidateDimensionsAsFBOAttachment(17, 9));
  EXPECT_TRUE(m_factory->ValidateDimensionsAsFBOAttachment(17, 9, width, height));
  EXPECT_EQ(width, 17);
  EXPECT_EQ(height, 9);
  EXPECT_FALSE(m_factory->ShaderCanWriteToCachedTexture());
}

TEST_F(CTextureTest, ImmutableStorageGetsItsLevels) {
  ASSERT_TRUE(m_factory->TextureStorage()) << "the context offers no immutable texture storage";
  struct {
    int width, height;
    bool mipmaps;
    GLint levels;
  } cases[] = {{256, 64, true, 8}, {256, 64, false, 1}, {1, 1, true, 1}, {4, 4, true, 2}};
  for (const auto& c : cases) {
    CTexture2D* texture = Make(c.width, c.height, EPixelFormat::RGBA8, c.mipmaps);
    ASSERT_NE(texture, nullptr);
    m_factory->BindInternal(0, texture);  // the first binding allocates the storage
    m_factory->BindInternal(0, nullptr);
    glBindTexture(GL_TEXTURE_2D, texture->Name());
    GLint levels = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(levels, c.levels) << c.width << " x " << c.height;
    EXPECT_TRUE(NoGLError()) << c.width << " x " << c.height;
  }
}

// Every pixel format takes the data it is given and gives it back, with immutable and with ordinary
// storage.
struct sUploadCase {
  const char* name;
  EPixelFormat format;
  std::vector<std::uint8_t> upload;  // two texels
  GLenum readFormat;
  GLenum readType;
  std::vector<std::uint8_t> expected;
};

const sUploadCase kUploadCases[] = {
    {"R8", EPixelFormat::R8, Bytes<std::uint8_t>({10, 250}), GL_RED, GL_UNSIGNED_BYTE, Bytes<std::uint8_t>({10, 250})},
    {"RG8", EPixelFormat::RG8, Bytes<std::uint8_t>({1, 2, 3, 4}), GL_RG, GL_UNSIGNED_BYTE,
     Bytes<std::uint8_t>({1, 2, 3, 4})},
    {"RGBA8", EPixelFormat::RGBA8, Bytes<std::uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}), GL_RGBA, GL_UNSIGNED_BYTE,
     Bytes<std::uint8_t>({1, 2, 3, 4, 5, 6, 7, 8})},
    {"BGRA8", EPixelFormat::BGRA8, Bytes<std::uint8_t>({3, 2, 1, 4, 7, 6, 5, 8}), GL_RGBA, GL_UNSIGNED_BYTE,
     Bytes<std::uint8_t>({1, 2, 3, 4, 5, 6, 7, 8})},
    {"RG16I", EPixelFormat::RG16I, Bytes<std::int16_t>({-5, 300, 32767, -32768}), GL_RG_INTEGER, GL_SHORT,
     Bytes<std::int16_t>({-5, 300, 32767, -32768})},
    {"R32I", EPixelFormat::R32I, Bytes<std::int32_t>({-123456, 7}), GL_RED_INTEGER, GL_INT,
     Bytes<std::int32_t>({-123456, 7})},
    {"RGBA32UI", EPixelFormat::RGBA32UI, Bytes<std::uint32_t>({1, 2, 3, 0xFFFFFFFFu, 5, 6, 7, 8}), GL_RGBA_INTEGER,
     GL_UNSIGNED_INT, Bytes<std::uint32_t>({1, 2, 3, 0xFFFFFFFFu, 5, 6, 7, 8})},
    {"R16F", EPixelFormat::R16F, Bytes<std::uint16_t>({0x3C00, 0xC000}), GL_RED, GL_HALF_FLOAT,
     Bytes<std::uint16_t>({0x3C00, 0xC000})},
    {"RG16F", EPixelFormat::RG16F, Bytes<std::uint16_t>({0x3C00, 0x3800, 0xC000, 0x0000}), GL_RG, GL_HALF_FLOAT,
     Bytes<std::uint16_t>({0x3C00, 0x3800, 0xC000, 0x0000})},
    {"RGBA16F", EPixelFormat::RGBA16F,
     Bytes<std::uint16_t>({0x3C00, 0x3800, 0xC000, 0x4200, 0x0000, 0x3400, 0x5640, 0xBC00}), GL_RGBA, GL_HALF_FLOAT,
     Bytes<std::uint16_t>({0x3C00, 0x3800, 0xC000, 0x4200, 0x0000, 0x3400, 0x5640, 0xBC00})},
    {"R32F", EPixelFormat::R32F, Bytes<float>({0.5f, -3.25f}), GL_RED, GL_FLOAT, Bytes<float>({0.5f, -3.25f})},
    {"SRGBA8", EPixelFormat::SRGBA8, Bytes<std::uint8_t>({1, 2, 3, 4, 200, 100, 50, 25}), GL_RGBA, GL_UNSIGNED_BYTE,
     Bytes<std::uint8_t>({1, 2, 3, 4, 200, 100, 50, 25})},
    {"SBGRA8", EPixelFormat::SBGRA8, Bytes<std::uint8_t>({3, 2, 1, 4, 50, 100, 200, 25}), GL_RGBA, GL_UNSIGNED_BYTE,
     Bytes<std::uint8_t>({1, 2, 3, 4, 200, 100, 50, 25})},
    // 16-bit channels: k × 257 narrows to exactly k.
    {"R16", EPixelFormat::R16, Bytes<std::uint16_t>({10 * 257, 250 * 257}), GL_RED, GL_UNSIGNED_BYTE,
     Bytes<std::uint8_t>({10, 250})},
    {"RG16", EPixelFormat::RG16, Bytes<std::uint16_t>({1 * 257, 2 * 257, 3 * 257, 255 * 257}), GL_RG,
     GL_UNSIGNED_BYTE, Bytes<std::uint8_t>({1, 2, 3, 255})},
    {"RGBA16", EPixelFormat::RGBA16,
     Bytes<std::uint16_t>({1 * 257, 2 * 257, 3 * 257, 4 * 257, 5 * 257, 6 * 257, 7 * 257, 255 * 257}), GL_RGBA,
     GL_UNSIGNED_BYTE, Bytes<std::uint8_t>({1, 2, 3, 4, 5, 6, 7, 255})},
};

void PrintTo(const sUploadCase& c, std::ostream* stream) { *stream << c.name; }

class CTextureUploadTest : public CTextureTest,
                           public ::testing::WithParamInterface<std::tuple<sUploadCase, bool>> {};

TEST_P(CTextureUploadTest, GivesBackTheDataItWasGiven) {
  const auto& [c, immutable] = GetParam();
  if (!immutable) m_factory->Initialize(m_capabilities.CombinedTextureUnits(), m_capabilities.MaxTextureSize(), false);
  CTexture2D* texture = Make(2, 1, c.format);
  ASSERT_NE(texture, nullptr);
  m_factory->SetTexture2D(texture, 0, 0, 2, 1, 0, 1, c.upload.data());
  EXPECT_TRUE(NoGLError());
  // Read as plain bytes: as many as the two texels take in the read format.
  const auto read = ReadTexture<std::uint8_t>(texture->Name(), c.readFormat, c.readType, 1,
                                              static_cast<int>(c.expected.size()), 1);
  EXPECT_TRUE(NoGLError());
  EXPECT_EQ(read, c.expected);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, CTextureUploadTest,
                         ::testing::Combine(::testing::ValuesIn(kUploadCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Immutable" : "Mutable");
                         });

TEST_F(CTextureTest, UploadsAtTheOffsetGiven) {
  CTexture2D* texture = Make(4, 3, EPixelFormat::RGBA8);
  ASSERT_NE(texture, nullptr);
  const PixelBuffer grey = PixelBuffer::Solid(4, 3, RGBA8{9, 9, 9, 9});
  m_factory->SetTexture2D(texture, 0, 0, 4, 3, 0, 1, grey.Data());
  const PixelBuffer patch = PixelBuffer::Generate(2, 1, [](int x, int) { return RGBA8{255, uint8_t(x), 0, 255}; });
  m_factory->SetTexture2D(texture, 1, 2, 2, 1, 0, 1, patch.Data());

  PixelBuffer expected = grey;
  expected.Set(1, 2, RGBA8{255, 0, 0, 255});
  expected.Set(2, 2, RGBA8{255, 1, 0, 255});
  EXPECT_TRUE(QV::Testing::PixelsNear(ReadRGBA8(texture->Name(), 4, 3), expected));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, RefusedUploadsChangeNothing) {
  CTexture2D* texture = Make(4, 4, EPixelFormat::R8);
  ASSERT_NE(texture, nullptr);
  const std::vector<std::uint8_t> zeros(16, 0), ones(64, 1);
  m_factory->SetTexture2D(texture, 0, 0, 4, 4, 0, 1, zeros.data());

  struct {
    int x, y, width, height, rowLength, alignment;
    const void* data;
  } refused[] = {
      {1, 0, 4, 4, 0, 1, ones.data()},   // leaves the texture on the right
      {0, 3, 1, 2, 0, 1, ones.data()},   // and at the top
      {-1, 0, 1, 1, 0, 1, ones.data()},  // a negative offset
      {0, 0, 0, 1, 0, 1, ones.data()},   // nothing to write
      {0, 0, 4, 4, -2, 1, ones.data()},  // a negative row length
      {0, 0, 4, 4, 0, 3, ones.data()},   // an alignment OpenGL does not know
      {0, 0, 4, 4, 0, 1, nullptr},       // no data
  };
  CLogCapture log;
  for (const auto& r : refused)
    m_factory->SetTexture2D(texture, r.x, r.y, r.width, r.height, r.rowLength, r.alignment, r.data);
  m_factory->SetTexture2D(nullptr, 0, 0, 1, 1, 0, 1, ones.data());  // ignored quietly
  EXPECT_EQ(log.Count("nothing written"), 7);
  EXPECT_EQ(ReadTexture<std::uint8_t>(texture->Name(), GL_RED, GL_UNSIGNED_BYTE, 1, 4, 4), zeros);
  EXPECT_EQ(m_factory->Units()[0].texture, nullptr);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, RowLengthAndAlignmentShapeTheSource) {
  CTexture2D* texture = Make(3, 2, EPixelFormat::R8);
  ASSERT_NE(texture, nullptr);
  // Rows of three bytes padded to four.
  const std::uint8_t aligned[] = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
  m_factory->SetTexture2D(texture, 0, 0, 3, 2, 0, 4, aligned);
  EXPECT_EQ(ReadTexture<std::uint8_t>(texture->Name(), GL_RED, GL_UNSIGNED_BYTE, 1, 3, 2),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
  // Two texels out of rows five texels long.
  const std::uint8_t wide[] = {7, 8, 0xEE, 0xEE, 0xEE, 9, 10, 0xEE, 0xEE, 0xEE};
  m_factory->SetTexture2D(texture, 1, 0, 2, 2, 5, 1, wide);
  EXPECT_EQ(ReadTexture<std::uint8_t>(texture->Name(), GL_RED, GL_UNSIGNED_BYTE, 1, 3, 2),
            (std::vector<std::uint8_t>{1, 7, 8, 4, 9, 10}));
  EXPECT_EQ(m_factory->UnpackRowLength(), 5);
  EXPECT_EQ(m_factory->UnpackAlignment(), 1);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, UnchangedUnpackParametersAreNotSetAgain) {
  CTexture2D* texture = Make(2, 2, EPixelFormat::R8);
  ASSERT_NE(texture, nullptr);
  const std::uint8_t data[] = {1, 2, 3, 4};
  m_factory->SetTexture2D(texture, 0, 0, 2, 2, 0, 1, data);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 1);

  // Changed behind the factory's back: a second upload with the same parameters must not touch it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  m_factory->SetTexture2D(texture, 0, 0, 2, 2, 0, 1, data);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 2);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

TEST_F(CTextureTest, MipmapsFollowEveryUpload) {
  CTexture2D* texture = Make(4, 4, EPixelFormat::RGBA8, true);
  ASSERT_NE(texture, nullptr);
  const PixelBuffer red = PixelBuffer::Solid(4, 4, RGBA8{200, 0, 0, 255});
  m_factory->SetTexture2D(texture, 0, 0, 4, 4, 0, 1, red.Data());
  auto level1 = [&] {
    const auto bytes = ReadTexture<std::uint8_t>(texture->Name(), GL_RGBA, GL_UNSIGNED_BYTE, 4, 2, 2, 1);
    return PixelBuffer::FromBytes(2, 2, bytes.data());
  };
  EXPECT_TRUE(QV::Testing::AllPixelsNear(level1(), RGBA8{200, 0, 0, 255}));
  const PixelBuffer blue = PixelBuffer::Solid(4, 4, RGBA8{0, 0, 100, 255});
  m_factory->SetTexture2D(texture, 0, 0, 4, 4, 0, 1, blue.Data());
  EXPECT_TRUE(QV::Testing::AllPixelsNear(level1(), RGBA8{0, 0, 100, 255}));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, OneSamplerPerDistinctTemplate) {
  CTexture2D* a = Make(2, 2, EPixelFormat::RGBA8);
  CTexture2D* b = Make(2, 2, EPixelFormat::RGBA8);
  ASSERT_TRUE(a && b);
  const CTextureTemplate clamp(MinMag::Linear, MinMag::Linear, Mip::None, Wrap::ClampToEdge, Wrap::ClampToEdge);
  const CTextureTemplate repeat(MinMag::Linear, MinMag::Linear, Mip::None, Wrap::Repeat, Wrap::Repeat);

  m_factory->Bind(0, a, clamp);
  m_factory->Bind(1, b, repeat);
  EXPECT_EQ(m_factory->NumberOfSamplers(), 2u);
  m_factory->Bind(3, b, clamp);
  EXPECT_EQ(m_factory->NumberOfSamplers(), 2u);

  const auto& units = m_factory->Units();
  EXPECT_EQ(units[0].sampler, units[3].sampler);
  EXPECT_NE(units[0].sampler, units[1].sampler);
  EXPECT_EQ(units[0].sampler->Template().Key(), 5);
  EXPECT_EQ(units[1].sampler->Template().Key(), 645);
  EXPECT_EQ(BoundTexture(0), a->Name());
  EXPECT_EQ(BoundTexture(1), b->Name());
  EXPECT_EQ(BoundTexture(3), b->Name());
  EXPECT_EQ(BoundSampler(0), units[0].sampler->Name());
  EXPECT_EQ(BoundSampler(1), units[1].sampler->Name());
  EXPECT_EQ(BoundSampler(3), units[0].sampler->Name());

  GLint wrap = 0;
  glGetSamplerParameteriv(units[1].sampler->Name(), GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_REPEAT);

  // A null texture empties the unit and leaves its sampler.
  m_factory->Bind(1, nullptr, clamp);
  EXPECT_EQ(units[1].texture, nullptr);
  EXPECT_EQ(BoundTexture(1), 0u);
  EXPECT_EQ(BoundSampler(1), units[1].sampler->Name());
  EXPECT_EQ(units[1].sampler->Template().Key(), 645);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, RebindingTheSameTextureMakesNoCall) {
  CTexture2D* a = Make(2, 2, EPixelFormat::RGBA8);
  ASSERT_NE(a, nullptr);
  m_factory->BindInternal(2, a);
  EXPECT_EQ(m_factory->ActiveUnit(), 2);
  // Unbound behind the factory's back: binding the same texture again must not reach OpenGL.
  glBindTexture(GL_TEXTURE_2D, 0);
  m_factory->BindInternal(2, a);
  EXPECT_EQ(BoundTexture(2), 0u);
}

TEST_F(CTextureTest, UnitsBeyondTheTableAreRefused) {
  CTexture2D* a = Make(2, 2, EPixelFormat::RGBA8);
  ASSERT_NE(a, nullptr);
  const unsigned beyond = static_cast<unsigned>(m_factory->Units().size());
  CLogCapture log;
  m_factory->Bind(beyond, a, CTextureTemplate(MinMag::Linear, MinMag::Linear, Mip::None, Wrap::ClampToEdge,
                                              Wrap::ClampToEdge));
  m_factory->BindInternal(beyond + 7, a);
  EXPECT_EQ(log.Count("beyond"), 2);
  EXPECT_EQ(m_factory->NumberOfSamplers(), 0u);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, DeletingATextureEmptiesEveryUnitHoldingIt) {
  CTexture2D* a = Make(2, 2, EPixelFormat::RGBA8);
  CTexture2D* b = Make(2, 2, EPixelFormat::RGBA8);
  ASSERT_TRUE(a && b);
  m_factory->BindInternal(0, a);
  m_factory->BindInternal(3, a);
  m_factory->BindInternal(1, b);
  const GLuint name = a->Name();
  Forget(a);
  m_factory->Delete(a);
  EXPECT_EQ(m_factory->Units()[0].texture, nullptr);
  EXPECT_EQ(m_factory->Units()[3].texture, nullptr);
  EXPECT_EQ(m_factory->Units()[1].texture, b);
  EXPECT_EQ(BoundTexture(0), 0u);
  EXPECT_EQ(BoundTexture(3), 0u);
  EXPECT_FALSE(glIsTexture(name));
  m_factory->Delete(nullptr);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, DestroyingTheFactoryDeletesItsSamplers) {
  CTexture2D* a = Make(2, 2, EPixelFormat::RGBA8);
  ASSERT_NE(a, nullptr);
  m_factory->Bind(2, a, CTextureTemplate(MinMag::Nearest, MinMag::Nearest, Mip::None, Wrap::Repeat, Wrap::Repeat));
  const GLuint sampler = m_factory->Units()[2].sampler->Name();
  EXPECT_TRUE(glIsSampler(sampler));
  m_factory->DeleteTextureSamplers();
  EXPECT_FALSE(glIsSampler(sampler));
  EXPECT_EQ(BoundSampler(2), 0u);
  EXPECT_EQ(m_factory->NumberOfSamplers(), 0u);
  // Textures are not the factory's: the texture lives on.
  EXPECT_TRUE(glIsTexture(a->Name()));
  EXPECT_TRUE(NoGLError());
}

// Sampling through templates: a quad drawn into a small target with a texture bound by the factory.
class CTextureSamplingTest : public CTextureTest {
protected:
  void SetUp() override {
    CTextureTest::SetUp();
    if (HasFatalFailure()) return;
    m_program = BuildProgram(
        "#version 150\nin vec2 aPosition;\nin vec2 aTexCoord;\nout vec2 vTexCoord;\n"
        "void main() { vTexCoord = aTexCoord; gl_Position = vec4(aPosition, 0.0, 1.0); }\n",
        "#version 150\nuniform sampler2D img0;\nin vec2 vTexCoord;\nout vec4 fragColor;\n"
        "void main() { fragColor = texture(img0, vTexCoord); }\n",
        {"aPosition", "aTexCoord"});
    ASSERT_NE(m_program, 0u);
  }
  void TearDown() override {
    if (m_program) glDeleteProgram(m_program);
    CTextureTest::TearDown();
  }

  // Draws the texture over a width × height target with texture coordinates 0 to (u, v), returns the target.
  PixelBuffer Draw(const ITexture2D* texture, const CTextureTemplate& samplingTemplate, int width, int height,
                   float u, float v) {
    CTexture2D* target = MakeRawTarget(width, height);
    if (!target) return {};
    ScopedFramebuffer framebuffer(target->Name(), width, height);
    EXPECT_TRUE(framebuffer.Complete());
    const float vertices[] = {-1, -1, 0, 0, 1, -1, u, 0, -1, 1, 0, v, 1, 1, u, v};
    CVertexArray vertexArray;
    IVertexBuffer* buffer = vertexArray.CreateVertexBuffer(true, 4, 16, vertices);
    auto* layout = static_cast<CVertexArrayObject*>(vertexArray.CreateVertexArrayObject());
    layout->AddAttribute(buffer, 0, 2, EDataType::Float, false, 16, nullptr, 0);
    layout->AddAttribute(buffer, 1, 2, EDataType::Float, false, 16, reinterpret_cast<void*>(8), 0);
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "img0"), 0);
    m_factory->Bind(0, texture, samplingTemplate);
    layout->EnableDisable();
    layout->Draw(EMode::TriangleStrip);
    PixelBuffer pixels = ReadPixels(0, 0, width, height);
    glUseProgram(0);
    vertexArray.Bind(nullptr);
    vertexArray.Delete(layout);
    vertexArray.Delete(buffer);
    return pixels;
  }

  GLuint m_program = 0;
};

TEST_F(CTextureSamplingTest, WrapAndFilterShowInADraw) {
  const RGBA8 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  CTexture2D* texture = Make(2, 1, EPixelFormat::RGBA8);
  ASSERT_NE(texture, nullptr);
  const PixelBuffer texels = PixelBuffer::Generate(2, 1, [&](int x, int) { return x == 0 ? red : blue; });
  m_factory->SetTexture2D(texture, 0, 0, 2, 1, 0, 1, texels.Data());

  struct {
    const char* name;
    CTextureTemplate samplingTemplate;
    float u;
    std::vector<RGBA8> expected;
  } cases[] = {
      {"nearest, repeat", {MinMag::Nearest, MinMag::Nearest, Mip::None, Wrap::Repeat, Wrap::Repeat}, 2.0f,
       {red, blue, red, blue}},
      {"nearest, clamp", {MinMag::Nearest, MinMag::Nearest, Mip::None, Wrap::ClampToEdge, Wrap::ClampToEdge}, 2.0f,
       {red, blue, blue, blue}},
      {"nearest, mirrored",
       {MinMag::Nearest, MinMag::Nearest, Mip::None, Wrap::MirroredRepeat, Wrap::MirroredRepeat},
       2.0f,
       {red, blue, blue, red}},
      {"nearest magnified", {MinMag::Nearest, MinMag::Nearest, Mip::None, Wrap::ClampToEdge, Wrap::ClampToEdge}, 1.0f,
       {red, red, blue, blue}},
      {"linear magnified", {MinMag::Linear, MinMag::Linear, Mip::None, Wrap::ClampToEdge, Wrap::ClampToEdge}, 1.0f,
       {red, RGBA8{191, 0, 64, 255}, RGBA8{64, 0, 191, 255}, blue}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelBuffer pixels = Draw(texture, c.samplingTemplate, 4, 1, c.u, 1.0f);
    PixelBuffer expected(4, 1);
    for (int x = 0; x < 4; ++x) expected.Set(x, 0, c.expected[std::size_t(x)]);
    EXPECT_TRUE(QV::Testing::PixelsNear(pixels, expected, 1));
  }
  EXPECT_EQ(m_factory->NumberOfSamplers(), 4u);  // the clamped nearest template served two cases
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureSamplingTest, MipFilterChoosesTheLevel) {
  // A bright centre in a dark ring: the centre texels alone are white, the whole texture averages to 64.
  CTexture2D* texture = Make(4, 4, EPixelFormat::RGBA8, true);
  ASSERT_NE(texture, nullptr);
  const PixelBuffer texels = PixelBuffer::Generate(4, 4, [](int x, int y) {
    const bool centre = x >= 1 && x <= 2 && y >= 1 && y <= 2;
    return centre ? RGBA8{255, 255, 255, 255} : RGBA8{0, 0, 0, 255};
  });
  m_factory->SetTexture2D(texture, 0, 0, 4, 4, 0, 1, texels.Data());

  const PixelBuffer level0 =
      Draw(texture, {MinMag::Linear, MinMag::Linear, Mip::None, Wrap::ClampToEdge, Wrap::ClampToEdge}, 1, 1, 1, 1);
  EXPECT_TRUE(QV::Testing::AllPixelsNear(level0, RGBA8{255, 255, 255, 255}, 1));
  const PixelBuffer smallest =
      Draw(texture, {MinMag::Linear, MinMag::Linear, Mip::Nearest, Wrap::ClampToEdge, Wrap::ClampToEdge}, 1, 1, 1, 1);
  EXPECT_TRUE(QV::Testing::AllPixelsNear(smallest, RGBA8{64, 64, 64, 255}, 2));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureSamplingTest, IntoAFactoryTextureThroughAFramebuffer) {
  CTexture2D* target = MakeRawTarget(3, 2);
  ASSERT_NE(target, nullptr);
  ScopedFramebuffer framebuffer(target->Name(), 3, 2);
  ASSERT_TRUE(framebuffer.Complete());
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_TRUE(QV::Testing::AllPixelsNear(ReadPixels(0, 0, 3, 2), RGBA8{0, 255, 0, 255}));
  EXPECT_TRUE(NoGLError());
}

// Cached textures ---------------------------------------------------------------------------------------

TEST_F(CTextureTest, ACachedTextureMadeWithADefaultBuffer) {
  struct {
    EPixelFormat format;
    EPixelFormat bufferFormat;
  } cases[] = {{EPixelFormat::RGBA8, EPixelFormat::BGRA8},
               {EPixelFormat::BGRA8, EPixelFormat::BGRA8},
               {EPixelFormat::RGBA16F, EPixelFormat::RGBA16F},
               {EPixelFormat::R8, EPixelFormat::R8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    CCachedTexture2D* texture = MakeCached(3, 2, c.format, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->Cached());
    EXPECT_FALSE(texture->Mipmaps());
    EXPECT_NE(texture->Name(), 0u);
    CPixelBufferRef buffer = m_factory->CachedTexture2DPixelBuffer(texture);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->Width(), 3);
    EXPECT_EQ(buffer->Height(), 2);
    EXPECT_EQ(buffer->PixelFormat(), c.bufferFormat);
  }
  CCachedTexture2D* empty = MakeCached(3, 2, EPixelFormat::RGBA8, false);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Name(), 0u);
  EXPECT_FALSE(m_factory->CachedTexture2DPixelBuffer(empty));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, ACachedTextureShowsItsBuffersPixels) {
  CCachedTexture2D* texture = MakeCached(2, 2, EPixelFormat::RGBA8, false);
  ASSERT_NE(texture, nullptr);
  auto buffer = CPixelBuffer::Create(2, 2, EPixelFormat::BGRA8, 12);  // padded rows
  ASSERT_TRUE(buffer);
  const std::uint8_t row0[] = {30, 20, 10, 255, 60, 50, 40, 255};
  const std::uint8_t row1[] = {90, 80, 70, 255, 120, 110, 100, 128};
  std::memcpy(buffer->Row(0), row0, sizeof(row0));
  std::memcpy(buffer->Row(1), row1, sizeof(row1));

  CTexture2D* other = Make(1, 1, EPixelFormat::RGBA8);
  m_factory->BindInternal(0, other);
  m_factory->CachedTexture2DPixelBuffer(texture, buffer);
  EXPECT_EQ(m_factory->CachedTexture2DPixelBuffer(texture), buffer);
  EXPECT_EQ(m_factory->Units()[0].texture, other);
  EXPECT_EQ(BoundTexture(0), other->Name());

  PixelBuffer expected(2, 2);
  expected.Set(0, 0, RGBA8{10, 20, 30, 255});
  expected.Set(1, 0, RGBA8{40, 50, 60, 255});
  expected.Set(0, 1, RGBA8{70, 80, 90, 255});
  expected.Set(1, 1, RGBA8{100, 110, 120, 128});
  EXPECT_TRUE(QV::Testing::PixelsNear(ReadRGBA8(texture->Name(), 2, 2), expected));

  // Its own buffer, held by nothing else, can be handed back to it.
  const std::uint8_t* pixels = buffer->BaseAddress();
  buffer.reset();
  m_factory->CachedTexture2DPixelBuffer(texture, m_factory->CachedTexture2DPixelBuffer(texture));
  ASSERT_TRUE(m_factory->CachedTexture2DPixelBuffer(texture));
  EXPECT_EQ(m_factory->CachedTexture2DPixelBuffer(texture)->BaseAddress(), pixels);
  EXPECT_TRUE(QV::Testing::PixelsNear(ReadRGBA8(texture->Name(), 2, 2), expected));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, ACachedTextureRefusesABufferThatDoesNotFit) {
  CCachedTexture2D* texture = MakeCached(2, 2, EPixelFormat::RGBA8, true);
  ASSERT_NE(texture, nullptr);
  CLogCapture log;
  m_factory->CachedTexture2DPixelBuffer(texture, CPixelBuffer::Create(3, 2, EPixelFormat::BGRA8));
  EXPECT_EQ(texture->Name(), 0u);
  EXPECT_FALSE(m_factory->CachedTexture2DPixelBuffer(texture));
  m_factory->CachedTexture2DPixelBuffer(texture, CPixelBuffer::Create(2, 2, EPixelFormat::R32I));
  EXPECT_EQ(texture->Name(), 0u);
  EXPECT_FALSE(m_factory->CachedTexture2DPixelBuffer(texture));
  EXPECT_EQ(log.Lines().size(), 2u);
  // A default buffer brings it back.
  m_factory->CachedTexture2DPixelBuffer(texture, nullptr);
  EXPECT_NE(texture->Name(), 0u);
  EXPECT_TRUE(m_factory->CachedTexture2DPixelBuffer(texture));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CTextureTest, OnlyCachedTexturesHavePixelBuffers) {
  CTexture2D* ordinary = Make(2, 2, EPixelFormat::RGBA8);
  ASSERT_NE(ordinary, nullptr);
  EXPECT_FALSE(m_factory->CachedTexture2DPixelBuffer(ordinary));
  EXPECT_FALSE(m_factory->CachedTexture2DPixelBuffer(nullptr));
  // Pointing an ordinary texture at a buffer is ignored.
  m_factory->CachedTexture2DPixelBuffer(ordinary, CPixelBuffer::Create(2, 2, EPixelFormat::BGRA8));
  EXPECT_FALSE(m_factory->CachedTexture2DPixelBuffer(ordinary));

  // A cached texture takes its pixels only from its buffer.
  CCachedTexture2D* cached = MakeCached(2, 2, EPixelFormat::RGBA8, true);
  const std::uint8_t data[16] = {};
  CLogCapture log;
  m_factory->SetTexture2D(cached, 0, 0, 2, 2, 0, 1, data);
  EXPECT_EQ(log.Count("cached texture"), 1);
}

TEST_F(CTextureSamplingTest, ACachedTextureSamplesLikeAnyOther) {
  CCachedTexture2D* texture = MakeCached(1, 1, EPixelFormat::BGRA8, false);
  ASSERT_NE(texture, nullptr);
  auto buffer = CPixelBuffer::Create(1, 1, EPixelFormat::BGRA8);
  const std::uint8_t texel[] = {200, 100, 50, 255};
  std::memcpy(buffer->BaseAddress(), texel, 4);
  m_factory->CachedTexture2DPixelBuffer(texture, buffer);
  const PixelBuffer pixels =
      Draw(texture, {MinMag::Nearest, MinMag::Nearest, Mip::None, Wrap::ClampToEdge, Wrap::ClampToEdge}, 2, 2, 1, 1);
  EXPECT_TRUE(QV::Testing::AllPixelsNear(pixels, RGBA8{50, 100, 200, 255}));
  EXPECT_TRUE(NoGLError());
}

}  // namespace CTextureTests
}  // namespace QV::Graphics
