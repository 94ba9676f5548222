// The tone-map lookup texture of the colour stage: the selected look's image, loaded by name through the
// application's image loader into a texture of the current device.

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CImage.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/ITexture.h"
#include "shaders/color/IImageResourceLoader.h"
#include "shaders/color/QVColorAdjustments.h"

namespace QV::Shaders {

using QV::Foundation::CImage;
using QV::Foundation::CLog;
using QV::Graphics::CTextureTemplate;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::ETextureMinMagFilter;
using QV::Graphics::ETextureMipFilter;
using QV::Graphics::ETextureWrap;
using QV::Graphics::IDevice;
using QV::Graphics::ITexture2D;

void CColorAdjustments::ToneMapTexture(ITexture2D* texture) {
  if (m_toneMapTexture != nullptr) {
    IDevice* device = IDevice::Instance();
    if (device != nullptr) {
      device->Delete(m_toneMapTexture);
    } else {
      CLog::Line("Colour adjustments: no device is current; the tone-map texture cannot be deleted and is dropped");
    }
  }
  m_toneMapTexture = texture;
}

void CColorAdjustments::DropToneMapTexture() {
  ToneMapTextureTemplate = CTextureTemplate();
  ToneMapTexture(nullptr);
}

void CColorAdjustments::CreateToneMapTexture() {
  if (m_toneMapTexture != nullptr) return;
  if (!UseToneMap()) return;
  const sToneMapID* look = SelectedToneMapID();
  if (look == nullptr) return;

  IDevice* device = IDevice::Instance();
  if (device == nullptr || device->Texture() == nullptr) {
    CLog::Format("Colour adjustments: no device is current; the tone map \"%s\" is not loaded", look->name.c_str());
    return;
  }
  // A missing image must not darken the painting: it is reported here and the program leaves the look out.
  const CImage image = CImageResources::ImageNamed(look->imageName);
  if (image.Empty()) {
    CLog::Format("Colour adjustments: the lookup image of the tone map \"%s\" is missing; the look is off",
                 look->name.c_str());
    return;
  }

  // Colour lookups are read texel by texel; a grey curve is interpolated.
  const bool colour = image.Format() == CImage::EFormat::RGBA8;
  if (colour) {
    ToneMapTextureTemplate = CTextureTemplate(ETextureMinMagFilter::Nearest, ETextureMinMagFilter::Nearest,
                                              ETextureMipFilter::None, ETextureWrap::ClampToEdge,
                                              ETextureWrap::ClampToEdge);
  } else {
    ToneMapTextureTemplate = CTextureTemplate(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear,
                                              ETextureMipFilter::None, ETextureWrap::ClampToEdge,
                                              ETextureWrap::ClampToEdge);
  }
  const int width = static_cast<int>(image.Width());
  const int height = static_cast<int>(image.Height());
  m_toneMapTexture = device->Texture()->CreateTexture2D(width, height, colour ? EPixelFormat::RGBA8 : EPixelFormat::R8,
                                                        false, EStorageMode::Private);
  if (m_toneMapTexture == nullptr) {
    CLog::Format("Colour adjustments: the device made no %d x %d texture for the tone map \"%s\"; the look is off",
                 width, height, look->name.c_str());
    return;
  }

  // The upload reads tightly packed rows; padded rows are packed first.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * image.BytesPerPixel();
  if (image.BytesPerRow() == rowBytes) {
    device->Texture()->SetTexture2D(m_toneMapTexture, 0, 0, width, height, 0, 1, image.Pixels());
  } else {
    std::vector<std::uint8_t> packed(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
      std::memcpy(packed.data() + rowBytes * static_cast<std::size_t>(y), image.Row(static_cast<std::uint32_t>(y)),
                  rowBytes);
    device->Texture()->SetTexture2D(m_toneMapTexture, 0, 0, width, height, 0, 1, packed.data());
  }
}

}  // namespace QV::Shaders
