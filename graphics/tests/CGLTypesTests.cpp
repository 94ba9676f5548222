#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/gl/CGLTypes.h"

namespace QV::Graphics {
namespace {

// Every table, row by row: the engine numbering is a contract, so each value is checked against the
// OpenGL constant it must become.
struct sTable {
  const char* name;
  std::uint32_t (*lookup)(int);
  std::vector<std::uint32_t> expected;
};

template <typename E, std::uint32_t (*F)(E)>
std::uint32_t Call(int value) {
  return F(static_cast<E>(value));
}

const std::vector<sTable>& Tables() {
  static const std::vector<sTable> tables = {
      {"DataType", Call<EDataType, CGLTypes::DataType>,
       {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, GL_INT, GL_UNSIGNED_INT, GL_FLOAT}},
      {"Mode", Call<EMode, CGLTypes::Mode>, {0x0, 0x3, 0x1, 0x5, 0x4}},
      {"TextureMagFilter", Call<ETextureMinMagFilter, CGLTypes::TextureMagFilter>, {0x2600, 0x2601}},
      {"TextureWrap", Call<ETextureWrap, CGLTypes::TextureWrap>, {0x812F, 0x8370, 0x2901}},
      {"TextureInternalFormat", Call<ETextureInternalFormat, CGLTypes::TextureInternalFormat>,
       {GL_RGBA,       GL_R8,         GL_R16F,       GL_R32F,        GL_R8UI,     GL_R8I,
        GL_R16UI,      GL_R16I,       GL_R32UI,      GL_R32I,        GL_RG8,      GL_RG16F,
        GL_RG32F,      GL_RG8UI,      GL_RG8I,       GL_RG16UI,      GL_RG16I,    GL_RG32UI,
        GL_RG32I,      GL_RGB8,       GL_RGB9_E5,    GL_RGB16F,      GL_RGB32F,   GL_RGB8UI,
        GL_RGB8I,      GL_RGB16UI,    GL_RGB16I,     GL_RGB32UI,     GL_RGB32I,   GL_RGBA8,
        GL_RGBA16F,    GL_RGBA32F,    GL_RGBA8UI,    GL_RGBA8I,      GL_RGBA16UI, GL_RGBA16I,
        GL_RGBA32I,    GL_RGBA32UI,   GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT32F,
        GL_DEPTH24_STENCIL8, GL_DEPTH32F_STENCIL8, GL_BGRA, GL_SRGB8_ALPHA8}},
      {"TextureFormat", Call<ETextureFormat, CGLTypes::TextureFormat>,
       {0x1908, 0x1903, 0x8D94, 0x8227, 0x8228, 0x8D98, 0x8D99, 0x84F9, 0x80E1, 0x1902}},
      {"TextureType", Call<ETextureType, CGLTypes::TextureType>,
       {0x1401, 0x1400, 0x1402, 0x1404, 0x140B, 0x84FA, 0x8DAD, 0x1406, 0x1403, 0x1405}},
      {"ReadPixelsTextureType", Call<EReadPixelsTextureType, CGLTypes::ReadPixelsTextureType>,
       {GL_UNSIGNED_BYTE, GL_UNSIGNED_INT, GL_INT, GL_FLOAT, GL_HALF_FLOAT}},
      {"DepthFunction", Call<EDepthFunction, CGLTypes::DepthFunction>,
       {0x200, 0x201, 0x202, 0x203, 0x204, 0x205, 0x206, 0x207}},
      {"BlendFunctionSeparateSource", Call<EBlendFunctionSeparateSource, CGLTypes::BlendFunctionSeparateSource>,
       {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_CONSTANT_COLOR,
        GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_SRC_ALPHA_SATURATE}},
      {"BlendFunctionSeparateDestination",
       Call<EBlendFunctionSeparateDestination, CGLTypes::BlendFunctionSeparateDestination>,
       {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_CONSTANT_COLOR,
        GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA}},
      {"BlendEquationSeparate", Call<EBlendEquationSeparate, CGLTypes::BlendEquationSeparate>,
       {0x8006, 0x800A, 0x800B, 0x8007, 0x8008}},
      {"Attachment", Call<EAttachment, CGLTypes::Attachment>, {0x8CE0, 0x8D00, 0x8D20}},
      {"RenderbufferInternalFormat", Call<ERenderbufferInternalFormat, CGLTypes::RenderbufferInternalFormat>,
       {GL_RGB8,      GL_RGBA8,     GL_RGBA16F,   GL_RGB16F,    GL_RG16F,    GL_R16F,     GL_R8,
        GL_R8UI,      GL_R8I,       GL_R16UI,     GL_R16I,      GL_R32UI,    GL_R32I,     GL_RG8,
        GL_RG8UI,     GL_RG8I,      GL_RG16UI,    GL_RG16I,     GL_RG32UI,   GL_RG32I,    GL_RGBA8UI,
        GL_RGBA8I,    GL_RGBA16UI,  GL_RGBA16I,   GL_RGBA32I,   GL_RGBA32UI, GL_DEPTH_COMPONENT24,
        GL_DEPTH_COMPONENT32F, GL_DEPTH24_STENCIL8, GL_DEPTH32F_STENCIL8, GL_DEPTH_COMPONENT16,
        GL_STENCIL_INDEX8}},
  };
  return tables;
}

TEST(CGLTypes, EveryTableMapsEachEngineValueToItsOpenGLConstant) {
  for (const sTable& table : Tables()) {
    SCOPED_TRACE(table.name);
    for (std::size_t value = 0; value < table.expected.size(); ++value)
      EXPECT_EQ(table.lookup(static_cast<int>(value)), table.expected[value]) << "engine value " << value;
  }
}

TEST(CGLTypes, ValuesOutsideATableMapToAnEnumOpenGLRejects) {
  for (const sTable& table : Tables()) {
    SCOPED_TRACE(table.name);
    EXPECT_EQ(table.lookup(-1), CGLTypes::kInvalid);
    EXPECT_EQ(table.lookup(static_cast<int>(table.expected.size())), CGLTypes::kInvalid);
  }
  EXPECT_EQ(CGLTypes::kInvalid, std::uint32_t(GL_INVALID_ENUM));
}

TEST(CGLTypes, OrderOfLinesAndTrianglesAndOfTheSigned32BitFormats) {
  EXPECT_EQ(CGLTypes::Mode(EMode::LineStrip), std::uint32_t(GL_LINE_STRIP));
  EXPECT_EQ(CGLTypes::Mode(EMode::Lines), std::uint32_t(GL_LINES));
  EXPECT_EQ(static_cast<int>(ETextureInternalFormat::RGBA32I), 36);
  EXPECT_EQ(CGLTypes::TextureInternalFormat(ETextureInternalFormat(36)), std::uint32_t(GL_RGBA32I));
  EXPECT_EQ(CGLTypes::TextureInternalFormat(ETextureInternalFormat(37)), std::uint32_t(GL_RGBA32UI));
  EXPECT_EQ(CGLTypes::RenderbufferInternalFormat(ERenderbufferInternalFormat(24)), std::uint32_t(GL_RGBA32I));
  EXPECT_EQ(CGLTypes::RenderbufferInternalFormat(ERenderbufferInternalFormat(25)), std::uint32_t(GL_RGBA32UI));
  EXPECT_EQ(static_cast<int>(EPixelFormat::RGBA16), 15);
}

TEST(CGLTypes, MinificationFilterCombinesTheMipFilter) {
  struct sCase {
    int minMag, mip;
    std::uint32_t expected;
  };
  const sCase cases[] = {
      {0, 0, GL_NEAREST},
      {1, 0, GL_LINEAR},
      {5, 0, GL_LINEAR},  // any non-zero minification counts as linear
      {0, 1, GL_NEAREST_MIPMAP_NEAREST},
      {1, 1, GL_LINEAR_MIPMAP_NEAREST},
      {0, 2, GL_NEAREST_MIPMAP_LINEAR},
      {1, 2, GL_LINEAR_MIPMAP_LINEAR},
      {1, 3, CGLTypes::kInvalid},
      {1, -1, CGLTypes::kInvalid},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CGLTypes::TextureMinFilter(ETextureMinMagFilter(c.minMag), ETextureMipFilter(c.mip)), c.expected)
        << "min " << c.minMag << " mip " << c.mip;
}

TEST(CGLTypes, StorageFormatFollowsTypeThenFormat) {
  struct sCase {
    int internal, format, type;
    std::uint32_t expected;
  };
  const sCase cases[] = {
      {44, 0, 0, GL_SRGB8_ALPHA8}, {29, 0, 0, GL_RGBA8},   {29, 8, 0, GL_RGBA8},     {30, 0, 4, GL_RGBA16F},
      {0, 2, 4, GL_RGBA8},         {0, 6, 9, GL_RGBA32UI}, {0, 0, 9, GL_RGBA8},      {0, 1, 0, GL_R8},
      {0, 2, 0, GL_R8UI},          {0, 3, 0, GL_RG8},      {0, 4, 0, GL_RG8UI},      {0, 5, 0, GL_RGB8UI},
      {0, 6, 0, GL_RGBA8UI},       {0, 2, 3, GL_R32I},     {0, 1, 3, GL_RGBA8},      {0, 1, 4, GL_R16F},
      {0, 3, 4, GL_RG16F},         {0, 0, 7, GL_RGBA32F},  {0, 1, 7, GL_R32F},       {0, 3, 7, GL_RG32F},
      {0, 2, 7, GL_RGBA8},         {0, 0, 2, GL_RGBA8},    {0, 0, 10, GL_RGBA8},     {44, 0, 4, GL_RGBA16F},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CGLTypes::TextureStorageInternalFormat(ETextureInternalFormat(c.internal), ETextureFormat(c.format),
                                                     ETextureType(c.type)),
              c.expected)
        << "(" << c.internal << ", " << c.format << ", " << c.type << ")";
}

TEST(CGLTypes, PixelBufferComponentTypeByPixelFormat) {
  const std::uint32_t expected[] = {
      GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_UNSIGNED_INT_8_8_8_8_REV, GL_UNSIGNED_INT_8_8_8_8_REV,
      GL_SHORT,         GL_INT,           GL_UNSIGNED_INT,             GL_HALF_FLOAT,
      GL_HALF_FLOAT,    GL_HALF_FLOAT,    GL_FLOAT,                    GL_UNSIGNED_INT_8_8_8_8_REV,
      GL_UNSIGNED_INT_8_8_8_8_REV, GL_UNSIGNED_INT_8_8_8_8_REV, GL_UNSIGNED_INT_8_8_8_8_REV,
      GL_UNSIGNED_INT_8_8_8_8_REV,
  };
  for (int format = 0; format < 16; ++format)
    EXPECT_EQ(CGLTypes::TextureTypeForCGLTexImageIOSurface2D(EPixelFormat(format)), expected[format]) << format;
  EXPECT_EQ(CGLTypes::TextureTypeForCGLTexImageIOSurface2D(EPixelFormat(16)), std::uint32_t(GL_UNSIGNED_INT_8_8_8_8_REV));
  EXPECT_EQ(CGLTypes::TextureTypeForCGLTexImageIOSurface2D(EPixelFormat(1000)),
            std::uint32_t(GL_UNSIGNED_INT_8_8_8_8_REV));
}

}  // namespace
}  // namespace QV::Graphics
