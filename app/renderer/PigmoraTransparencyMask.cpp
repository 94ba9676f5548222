#include "app/renderer/PigmoraTransparencyMask.h"

#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"

namespace {

// Deletes texture through the current device and empties the pointer. Without a device the texture cannot
// be deleted; it is forgotten (and logged) rather than kept, since a kept combined texture would be drawn
// although it no longer matches the submasks.
void DeleteThroughCurrentDevice(ITexture2D*& texture, const char* what) {
  if (texture == nullptr) return;
  if (IDevice* device = IDevice::Instance())
    device->Delete(texture);
  else
    CLog::Format("PigmoraTransparencyMask: no current device; the %s texture is forgotten undeleted", what);
  texture = nullptr;
}

}  // namespace

bool PigmoraTransparencyMask::CSubmask::SetEnabled(bool on) {
  const bool before = Enabled();
  m_enabled = on;
  return Changed(before);
}

bool PigmoraTransparencyMask::CSubmask::SetTexture(ITexture2D* texture) {
  const bool before = Enabled();
  m_texture = texture;
  return Changed(before);
}

bool PigmoraTransparencyMask::CSubmask::Changed(bool before) {
  if (before == Enabled()) return false;
  // The combined texture holds the submasks that were enabled when it was made.
  if (m_owner != nullptr && m_owner->m_combineSubmasks) m_owner->DropCombinedTexture();
  return true;
}

PigmoraTransparencyMask::PigmoraTransparencyMask() { m_textureTransform.FlipVertically(); }

int PigmoraTransparencyMask::EnabledSubmaskCount() const {
  return int(m_inputSubmask.Enabled()) + int(m_segmentationSubmask.Enabled()) + int(m_secondMaskSubmask.Enabled());
}

bool PigmoraTransparencyMask::SurfaceTransparent() const {
  return m_surfaceTransparent && EnabledSubmaskCount() > 0;
}

void PigmoraTransparencyMask::SetCombineSubmasks(bool on) {
  m_combineSubmasks = on;
  if (!on) DropCombinedTexture();
}

void PigmoraTransparencyMask::DropCombinedTexture() { DeleteThroughCurrentDevice(m_combinedTexture, "combined"); }

void PigmoraTransparencyMask::DeleteTextures() {
  // The fields are emptied directly: going through SetTexture would only drop the combined texture, which
  // goes below anyway.
  DeleteThroughCurrentDevice(m_inputSubmask.m_texture, "input submask");
  DeleteThroughCurrentDevice(m_segmentationSubmask.m_texture, "segmentation submask");
  DeleteThroughCurrentDevice(m_secondMaskSubmask.m_texture, "second submask");
  DeleteThroughCurrentDevice(m_combinedTexture, "combined");
}
