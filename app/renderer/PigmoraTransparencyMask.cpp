#include "app/renderer/PigmoraTransparencyMask.h"

#include "graphics/IDevice.h"

using QV::Graphics::IDevice;
using QV::Graphics::ITexture2D;

bool PigmoraTransparencyMask::CSubmask::SetTexture(ITexture2D* texture) {
  const bool wasInUse = InUse();
  m_texture = texture;
  return wasInUse != InUse();
}

void PigmoraTransparencyMask::DeleteTextures() {
  IDevice* device = IDevice::Instance();
  for (CSubmask* submask : {&m_segmentationSubmask, &m_secondSubmask, &m_thirdSubmask}) {
    ITexture2D* texture = submask->Texture();
    submask->SetTexture(nullptr);
    if (texture != nullptr && device != nullptr) device->Delete(texture);
  }
  if (m_combinedTexture != nullptr && device != nullptr) device->Delete(m_combinedTexture);
  m_combinedTexture = nullptr;
}

