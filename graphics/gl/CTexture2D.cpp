#include "graphics/gl/CTexture2D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "foundation/CLog.h"
#include "graphics/CPixelBuffer.h"
#include "graphics/gl/CGLTypes.h"
#include "graphics/gl/CTexture.h"

namespace QV::Graphics {

using QV::Foundation::CLog;

namespace {

struct sFormatParameters {
  ETextureInternalFormat internalFormat;
  ETextureFormat textureFormat;
  ETextureType textureType;
  EClearType clearType;
};

using IF = ETextureInternalFormat;
using TF = ETextureFormat;
using TT = ETextureType;
using CT = EClearType;

// Indexed by EPixelFormat. The device stores the 16-bit normalised formats in their 8-bit counterparts;
// their data still arrives as 16-bit channels, so they are transferred as unsigned shorts and OpenGL
// narrows them. The sRGB BGRA format is transferred blue first, like BGRA8.
constexpr std::array<sFormatParameters, 16> kFormatParameters = {{
    {IF::R8, TF::Red, TT::UnsignedByte, CT::Float},                    // R8
    {IF::RG8, TF::RG, TT::UnsignedByte, CT::Float},                    // RG8
    {IF::RGBA8, TF::RGBA, TT::UnsignedByte, CT::Float},                // RGBA8
    {IF::RGBA8, TF::BGRA, TT::UnsignedByte, CT::Float},                // BGRA8
    {IF::RG16I, TF::RGInteger, TT::Short, CT::Signed},                 // RG16I
    {IF::R32I, TF::RedInteger, TT::Int, CT::Signed},                   // R32I
    {IF::RGBA32UI, TF::RGBAInteger, TT::UnsignedInt, CT::Unsigned},    // RGBA32UI
    {IF::R16F, TF::Red, TT::HalfFloat, CT::Float},                     // R16F
    {IF::RG16F, TF::RG, TT::HalfFloat, CT::Float},                     // RG16F
    {IF::RGBA16F, TF::RGBA, TT::HalfFloat, CT::Float},                 // RGBA16F
    {IF::R32F, TF::Red, TT::Float, CT::Float},                         // R32F
    {IF::SRGB8Alpha8, TF::RGBA, TT::UnsignedByte, CT::Float},          // SRGBA8
    {IF::SRGB8Alpha8, TF::BGRA, TT::UnsignedByte, CT::Float},          // SBGRA8
    {IF::R8, TF::Red, TT::UnsignedShort, CT::Float},                   // R16
    {IF::RG8, TF::RG, TT::UnsignedShort, CT::Float},                   // RG16
    {IF::RGBA8, TF::RGBA, TT::UnsignedShort, CT::Float},               // RGBA16
}};

}  // namespace

// Ordinary textures --------------------------------------------------------------------------------------

CTexture2D::CTexture2D(int width, int height, EPixelFormat format)
    : CTexture2DBase(width, height, format) {
  TextureFormatParameters(format, m_internalFormat, m_textureFormat, m_textureType, m_clearType);
}

CTexture2D::CTexture2D(int width, int height, EPixelFormat format, bool mipmaps) : CTexture2D(width, height, format) {
  m_mipmaps = mipmaps;
  glGenTextures(1, &m_name);
  m_contextOwner.Made(m_name);
}

CTexture2D::~CTexture2D() {
  if (m_name != 0 && m_contextOwner.UsableHere("deleted", m_name)) glDeleteTextures(1, &m_name);
}

std::uint32_t CTexture2D::Target() const { return GL_TEXTURE_2D; }

void CTexture2D::TextureFormatParameters(EPixelFormat format, ETextureInternalFormat& internalFormat,
                                         ETextureFormat& textureFormat, ETextureType& textureType,
                                         EClearType& clearType) {
  const auto index = static_cast<std::uint32_t>(format);
  const sFormatParameters parameters = index < kFormatParameters.size()
                                           ? kFormatParameters[index]
                                           : sFormatParameters{IF::RGBA, TF::RGBA, TT::UnsignedByte, CT::Float};
  internalFormat = parameters.internalFormat;
  textureFormat = parameters.textureFormat;
  textureType = parameters.textureType;
  clearType = parameters.clearType;
}

int CTexture2D::StorageLevels(int width, int height, bool mipmaps) {
  if (!mipmaps) return 1;
  const int side = std::max(width, height);
  if (side < 2) return 1;  // a texture of one texel still needs its one level
  return std::bit_width(static_cast<unsigned>(side)) - 1;
}

std::uint32_t CTexture2D::StorageInternalFormat() const {
  // Every pixel format's internal format is sized already; the lookup by transfer format and type only
  // fills in for an unsized one. (That lookup knows no 16-bit integer or unsigned-short data and would
  // give RG16I textures 8-bit normalised storage that integer data cannot be written to.)
  if (m_internalFormat != ETextureInternalFormat::RGBA && m_internalFormat != ETextureInternalFormat::BGRA)
    return CGLTypes::TextureInternalFormat(m_internalFormat);
  return CGLTypes::TextureStorageInternalFormat(m_internalFormat, m_textureFormat, m_textureType);
}

void CTexture2D::Initialize(bool immutableStorage) {
  const int width = Width();
  const int height = Height();
  if (immutableStorage) {
    glTexStorage2D(GL_TEXTURE_2D, StorageLevels(width, height, m_mipmaps), StorageInternalFormat(), width, height);
    return;
  }
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(CGLTypes::TextureInternalFormat(m_internalFormat)), width,
               height, 0, CGLTypes::TextureFormat(m_textureFormat), CGLTypes::TextureType(m_textureType), nullptr);
  // Only level 0 exists until the first upload makes the others; without mipmaps it is the only one, and
  // the texture is complete under any filter.
  if (!m_mipmaps) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

void CTexture2D::DeferStorage(bool immutableStorage) {
  m_storageDeferred = true;
  m_deferredImmutable = immutableStorage;
}

void CTexture2D::AllocateDeferredStorageOnBound() const {
  if (!m_storageDeferred) return;
  m_storageDeferred = false;
  const_cast<CTexture2D*>(this)->Initialize(m_deferredImmutable);
}

void CTexture2D::AllocateDeferredStorage() const {
  if (!m_storageDeferred) return;
  if (!UsableHere("bound to allocate its storage")) return;
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, m_name);
  AllocateDeferredStorageOnBound();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

bool CTexture2D::Set(CTexture& factory, int x, int y, int width, int height, int rowLength, int alignment,
                     const void* data) {
  if (!data || x < 0 || y < 0 || width < 1 || height < 1) return false;
  if (std::int64_t(x) + width > Width() || std::int64_t(y) + height > Height()) return false;
  if (rowLength < 0 || (alignment != 1 && alignment != 2 && alignment != 4 && alignment != 8)) return false;

  factory.UnpackRowLength(rowLength);
  factory.UnpackAlignment(alignment);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, CGLTypes::TextureFormat(m_textureFormat),
                  CGLTypes::TextureType(m_textureType), data);
  if (m_mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return true;
}

void CTexture2D::Bind() const {
  if (UsableHere("bound")) glBindTexture(GL_TEXTURE_2D, m_name);
}

// Cached textures ----------------------------------------------------------------------------------------

CCachedTexture2D::CCachedTexture2D(CTexture* owner, int width, int height, EPixelFormat format, bool allocate)
    : CTexture2D(width, height, format), m_owner(owner) {
  if (allocate) Set(nullptr);
}

CCachedTexture2D::~CCachedTexture2D() { Release(); }

void CCachedTexture2D::Release() {
  if (m_name != 0) {
    // A texture of another context is left to that context rather than deleting whatever this one calls so.
    if (m_contextOwner.UsableHere("deleted", m_name)) glDeleteTextures(1, &m_name);
    m_contextOwner.Forget();
    m_name = 0;
  }
  m_pixelBuffer.reset();
}

CPixelBufferRef CCachedTexture2D::CreateDefaultPixelBuffer(int width, int height) const {
  switch (m_pixelFormat) {
    case EPixelFormat::RGBA8:
    case EPixelFormat::BGRA8: return CPixelBuffer::Create(width, height, EPixelFormat::BGRA8);
    case EPixelFormat::RGBA16F: return CPixelBuffer::Create(width, height, EPixelFormat::RGBA16F);
    default: return CPixelBuffer::Create(width, height, m_pixelFormat);
  }
}

void CCachedTexture2D::Set(CPixelBufferRef buffer) {
  // The argument holds its own reference, so handing the texture its current buffer is safe.
  Release();
  if (!m_owner) {
    CLog::Line("CCachedTexture2D::Set: the texture has no factory");
    return;
  }
  if (!buffer) buffer = CreateDefaultPixelBuffer(Width(), Height());
  if (!buffer) return;

  if (buffer->Width() != Width() || buffer->Height() != Height()) {
    CLog::Format("CCachedTexture2D::Set: a %d x %d pixel buffer cannot back a %d x %d texture", buffer->Width(),
                 buffer->Height(), Width(), Height());
    return;
  }
  ETextureInternalFormat bufferInternal;
  ETextureFormat bufferFormat;
  ETextureType bufferType;
  EClearType bufferClear;
  TextureFormatParameters(buffer->PixelFormat(), bufferInternal, bufferFormat, bufferType, bufferClear);
  if (bufferClear != m_clearType) {
    CLog::Format("CCachedTexture2D::Set: pixels of format %d cannot fill a texture of format %d",
                 static_cast<int>(buffer->PixelFormat()), static_cast<int>(m_pixelFormat));
    return;
  }

  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGenTextures(1, &m_name);
  m_contextOwner.Made(m_name);
  glBindTexture(GL_TEXTURE_2D, m_name);
  CTexture2D::Initialize(m_owner->TextureStorage());
  // Buffer rows are a whole number of pixels apart, so a row length expresses any padding.
  const int rowPixels = static_cast<int>(buffer->BytesPerRow() / static_cast<std::size_t>(buffer->BytesPerPixel()));
  m_owner->UnpackRowLength(rowPixels == Width() ? 0 : rowPixels);
  m_owner->UnpackAlignment(1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Width(), Height(), CGLTypes::TextureFormat(bufferFormat),
                  CGLTypes::TextureType(bufferType), buffer->BaseAddress());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  m_pixelBuffer = std::move(buffer);
}

}  // namespace QV::Graphics
