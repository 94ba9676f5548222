#include "graphics/CTextureTemplate.h"

namespace QV::Graphics {

namespace {

// Fields are masked to their two bits so that a stray value cannot spill into a neighbour.
std::int32_t Bits(auto value) { return static_cast<std::int32_t>(value) & 3; }

}  // namespace

CTextureTemplate::CTextureTemplate()
    : CTextureTemplate(static_cast<ETextureMinMagFilter>(2), static_cast<ETextureMinMagFilter>(2),
                       static_cast<ETextureMipFilter>(3), static_cast<ETextureWrap>(3), static_cast<ETextureWrap>(3)) {}

CTextureTemplate::CTextureTemplate(ETextureMinMagFilter minFilter, ETextureMinMagFilter magFilter,
                                   ETextureMipFilter mipFilter, ETextureWrap wrapS, ETextureWrap wrapT)
    : m_minFilter(minFilter),
      m_magFilter(magFilter),
      m_mipFilter(mipFilter),
      m_wrapS(wrapS),
      m_wrapT(wrapT),
      m_key(MakeKey(minFilter, magFilter, mipFilter, wrapS, wrapT)) {}

std::int32_t CTextureTemplate::MakeKey(ETextureMinMagFilter minFilter, ETextureMinMagFilter magFilter,
                                       ETextureMipFilter mipFilter, ETextureWrap wrapS, ETextureWrap wrapT) {
  return Bits(minFilter) + 4 * Bits(magFilter) + 16 * Bits(mipFilter) + 64 * Bits(wrapS) + 256 * Bits(wrapT);
}

}  // namespace QV::Graphics
