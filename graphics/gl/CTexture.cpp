#include "graphics/gl/CTexture.h"

#include <epoxy/gl.h>

#include <iterator>

#include "foundation/CLog.h"
#include "graphics/gl/CDeviceCapabilities.h"
#include "graphics/gl/CGLTypes.h"
#include "graphics/gl/CTexture2D.h"

namespace QV::Graphics {

using QV::Foundation::CLog;

// Samplers -----------------------------------------------------------------------------------------------

CTextureSampler::CTextureSampler(const CTextureTemplate& samplingTemplate) : m_template(samplingTemplate) {
  glGenSamplers(1, &m_name);
  m_contextOwner.Made(m_name);
  glSamplerParameteri(m_name, GL_TEXTURE_MIN_FILTER,
                      static_cast<GLint>(CGLTypes::TextureMinFilter(m_template.MinFilter(), m_template.MipFilter())));
  glSamplerParameteri(m_name, GL_TEXTURE_MAG_FILTER,
                      static_cast<GLint>(CGLTypes::TextureMagFilter(m_template.MagFilter())));
  glSamplerParameteri(m_name, GL_TEXTURE_WRAP_S, static_cast<GLint>(CGLTypes::TextureWrap(m_template.WrapS())));
  glSamplerParameteri(m_name, GL_TEXTURE_WRAP_T, static_cast<GLint>(CGLTypes::TextureWrap(m_template.WrapT())));
}

CTextureSampler::~CTextureSampler() {
  if (m_name != 0 && m_contextOwner.UsableHere("deleted", m_name)) glDeleteSamplers(1, &m_name);
}

void CTextureSampler::Bind(int unit) const {
  if (UsableHere("bound")) glBindSampler(static_cast<GLuint>(unit), m_name);
}

// The factory --------------------------------------------------------------------------------------------

CTexture::CTexture(IDevice* device) : m_device(device) {}

CTexture::~CTexture() {
  DeleteTextureSamplers();
  // The device empties the pool while its context is current; whatever is left goes with the factory.
  while (ITexture2D* texture = TakeOldestFromPool()) Delete(texture);
}

void CTexture::Initialize(const CDeviceCapabilities& capabilities) {
  Initialize(capabilities.CombinedTextureUnits(), capabilities.MaxTextureSize(), capabilities.TextureStorage());
}

void CTexture::Initialize(int combinedTextureUnits, int maxTextureSize, bool textureStorage) {
  m_units.assign(static_cast<std::size_t>(combinedTextureUnits > 0 ? combinedTextureUnits : 0), sTextureUnit{});
  m_maxTextureSize = maxTextureSize;
  m_textureStorage = textureStorage;
}

bool CTexture::Acceptable(const char* operation, int width, int height, EPixelFormat format) const {
  if (m_maxTextureSize <= 0 || m_units.empty()) {
    // The factory learns its limits from its device's context; without them there is no device to ask.
    CLog::Format("CTexture::%s: the texture factory has no initialised device", operation);
    return false;
  }
  if (width < 1 || height < 1 || width > m_maxTextureSize || height > m_maxTextureSize) {
    CLog::Format("CTexture::%s: no texture of %d x %d texels (the maximum side is %d)", operation, width, height,
                 m_maxTextureSize);
    return false;
  }
  if (static_cast<std::uint32_t>(format) > static_cast<std::uint32_t>(EPixelFormat::RGBA16)) {
    CLog::Format("CTexture::%s: unknown pixel format %d", operation, static_cast<int>(format));
    return false;
  }
  return true;
}

ITexture2D* CTexture::CreateTexture2D(int width, int height, EPixelFormat format, bool mipmaps, EStorageMode) {
  if (!Acceptable("CreateTexture2D", width, height, format)) return nullptr;
  if (ITexture2D* pooled = TakeFromPool(width, height, format, mipmaps)) return pooled;
  auto* texture = new CTexture2D(width, height, format, mipmaps);
  m_statistics.Add(texture);
  // The storage comes with the first binding or attachment: a texture never used costs no clearing.
  texture->DeferStorage(m_textureStorage);
  return texture;
}

ITexture2D* CTexture::CreateCachedTexture2D(int width, int height, EPixelFormat format, bool allocate, EStorageMode) {
  if (!Acceptable("CreateCachedTexture2D", width, height, format)) return nullptr;
  auto* texture = new CCachedTexture2D(this, width, height, format, allocate);
  m_statistics.Add(texture);
  return texture;
}

void CTexture::SetTexture2D(ITexture2D* texture, int x, int y, int width, int height, int rowLength, int alignment,
                            const void* data) {
  if (!texture) return;
  if (m_units.empty()) {
    CLog::Line("CTexture::SetTexture2D: the texture factory has no initialised device");
    return;
  }
  auto* target = static_cast<CTexture2D*>(texture);
  const ITexture2D* previous = m_units[0].texture;
  BindInternal(0, target);
  const bool written = target->Set(*this, x, y, width, height, rowLength, alignment, data);
  BindInternal(0, previous);
  if (!written) {
    CLog::Format(
        "CTexture::SetTexture2D: nothing written to a %d x %d%s texture: rectangle (%d, %d, %d, %d), row length "
        "%d, alignment %d%s",
        target->Width(), target->Height(), target->Cached() ? " cached" : "", x, y, width, height, rowLength,
        alignment, data ? "" : ", no data");
  }
}

void CTexture::AllocateStorage(const ITexture2D* texture) {
  if (texture == nullptr || texture->Cached()) return;
  static_cast<const CTexture2D*>(texture)->AllocateDeferredStorage();
}

bool CTexture::ValidateDimensionsAsFBOAttachment(int width, int height, int& validWidth, int& validHeight) const {
  validWidth = width;
  validHeight = height;
  return true;
}

void CTexture::ActivateUnit(unsigned unit) const {
  if (m_activeUnit == static_cast<int>(unit)) return;
  glActiveTexture(GL_TEXTURE0 + unit);
  m_activeUnit = static_cast<int>(unit);
}

void CTexture::BindInternal(unsigned unit, const ITexture2D* texture) const {
  if (unit >= m_units.size()) {
    CLog::Format("CTexture::BindInternal: texture unit %u is beyond the %zu units", unit, m_units.size());
    return;
  }
  const auto* gl = static_cast<const CTexture2D*>(texture);
  // Checked before the shadow: a texture of another context is refused even where no call would be made.
  if (gl && !gl->UsableHere("bound")) return;
  sTextureUnit& slot = m_units[unit];
  if (slot.texture == texture) return;
  ActivateUnit(unit);
  glBindTexture(GL_TEXTURE_2D, gl ? gl->Name() : 0);
  if (gl) gl->AllocateDeferredStorageOnBound();
  slot.texture = texture;
}

void CTexture::Bind(unsigned unit, const ITexture2D* texture, const CTextureTemplate& samplingTemplate) const {
  if (unit >= m_units.size()) {
    CLog::Format("CTexture::Bind: texture unit %u is beyond the %zu units", unit, m_units.size());
    return;
  }
  BindInternal(unit, texture);
  if (!texture) return;

  std::unique_ptr<CTextureSampler>& sampler = m_samplers[samplingTemplate.Key()];
  if (!sampler) sampler = std::make_unique<CTextureSampler>(samplingTemplate);
  sTextureUnit& slot = m_units[unit];
  if (slot.sampler != sampler.get() && sampler->UsableHere("bound")) {
    glBindSampler(unit, sampler->Name());
    slot.sampler = sampler.get();
  }
}

void CTexture::Delete(ITexture2D* texture) {
  if (!texture) return;
  UnbindFromAllUnits(texture);
  m_statistics.Remove(texture);
  delete texture;
}

// The pool -----------------------------------------------------------------------------------------------

std::uint64_t CTexture::StorageBytes(const ITexture2D& texture) {
  const std::uint64_t level0 = std::uint64_t(texture.Width()) * std::uint64_t(texture.Height()) *
                               std::uint64_t(texture.BytesPerPixel());
  const auto* gl = dynamic_cast<const CTexture2D*>(&texture);
  // A full chain of mip levels adds a third.
  return gl != nullptr && gl->Mipmaps() ? level0 + level0 / 3 : level0;
}

bool CTexture::Pool(ITexture2D* texture) {
  auto* gl = dynamic_cast<CTexture2D*>(texture);
  if (gl == nullptr || gl->Cached() || gl->Name() == 0) return false;
  UnbindFromAllUnits(gl);
  m_pool.push_back(gl);
  m_pooledBytes += StorageBytes(*gl);
  return true;
}

ITexture2D* CTexture::TakeFromPool(int width, int height, EPixelFormat format, bool mipmaps) {
  // The latest first: its storage is the likeliest to be warm.
  for (auto it = m_pool.rbegin(); it != m_pool.rend(); ++it) {
    CTexture2D* texture = *it;
    if (texture->Width() != width || texture->Height() != height || texture->PixelFormat() != format ||
        texture->Mipmaps() != mipmaps)
      continue;
    m_pool.erase(std::next(it).base());
    m_pooledBytes -= StorageBytes(*texture);
    return texture;
  }
  return nullptr;
}

ITexture2D* CTexture::TakeOldestFromPool() {
  if (m_pool.empty()) return nullptr;
  CTexture2D* texture = m_pool.front();
  m_pool.pop_front();
  m_pooledBytes -= StorageBytes(*texture);
  return texture;
}

void CTexture::UnbindFromAllUnits(const ITexture2D* texture) const {
  if (!texture) return;
  for (unsigned unit = 0; unit < m_units.size(); ++unit) {
    if (m_units[unit].texture == texture) BindInternal(unit, nullptr);
  }
}

void CTexture::CachedTexture2DPixelBuffer(ITexture2D* texture, CPixelBufferRef pixelBuffer) {
  if (!texture || !texture->Cached()) return;
  // The texture gets a new OpenGL name: no unit may keep the old one. Unit 0 is given back as it was.
  const ITexture2D* previous = m_units.empty() ? nullptr : m_units[0].texture;
  UnbindFromAllUnits(texture);
  static_cast<CCachedTexture2D*>(texture)->Set(std::move(pixelBuffer));
  if (!m_units.empty()) BindInternal(0, previous);
}

CPixelBufferRef CTexture::CachedTexture2DPixelBuffer(const ITexture2D* texture) const {
  if (!texture || !texture->Cached()) return nullptr;
  return static_cast<const CCachedTexture2D*>(texture)->PixelBuffer();
}

void CTexture::UnpackRowLength(int rowLength) const {
  if (rowLength == m_unpackRowLength) return;
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  m_unpackRowLength = rowLength;
}

void CTexture::UnpackAlignment(int alignment) const {
  if (alignment == m_unpackAlignment) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  m_unpackAlignment = alignment;
}

void CTexture::DeleteTextureSamplers() {
  if (m_samplers.empty()) return;
  for (unsigned unit = 0; unit < m_units.size(); ++unit) {
    if (m_units[unit].sampler) {
      glBindSampler(unit, 0);
      m_units[unit].sampler = nullptr;
    }
  }
  m_samplers.clear();
}

}  // namespace QV::Graphics
