#pragma once

// How a texture is sampled: filters and wraps, with a key that identifies the combination. Every texture
// bind carries one; the OpenGL device makes one sampler object per distinct key.
//
// The key packs each field into two bits, minification lowest: min + 4 mag + 16 mip + 64 wrap S + 256 wrap
// T. The common linear, clamped template has key 5; with repeat in both directions 645.

#include <cstdint>

#include "graphics/QVGTypes.h"

namespace QV::Graphics {

class CTextureTemplate {
public:
  // One past the largest valid value of every field (key 1018): matches no real template. The device
  // fills the units it has not bound yet with it.
  CTextureTemplate();
  CTextureTemplate(ETextureMinMagFilter minFilter, ETextureMinMagFilter magFilter, ETextureMipFilter mipFilter,
                   ETextureWrap wrapS, ETextureWrap wrapT);
  virtual ~CTextureTemplate() = default;
  CTextureTemplate(const CTextureTemplate&) = default;
  CTextureTemplate& operator=(const CTextureTemplate&) = default;

  ETextureMinMagFilter MinFilter() const { return m_minFilter; }
  ETextureMinMagFilter MagFilter() const { return m_magFilter; }
  ETextureMipFilter MipFilter() const { return m_mipFilter; }
  ETextureWrap WrapS() const { return m_wrapS; }
  ETextureWrap WrapT() const { return m_wrapT; }
  std::int32_t Key() const { return m_key; }

  bool operator==(const CTextureTemplate& other) const { return m_key == other.m_key; }

  static std::int32_t MakeKey(ETextureMinMagFilter minFilter, ETextureMinMagFilter magFilter,
                              ETextureMipFilter mipFilter, ETextureWrap wrapS, ETextureWrap wrapT);

private:
  ETextureMinMagFilter m_minFilter;
  ETextureMinMagFilter m_magFilter;
  ETextureMipFilter m_mipFilter;
  ETextureWrap m_wrapS;
  ETextureWrap m_wrapT;
  std::int32_t m_key;
};

}  // namespace QV::Graphics
