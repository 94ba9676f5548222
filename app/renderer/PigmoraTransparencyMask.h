#pragma once

// The transparency mask of the painting: up to three submasks (the input image's alpha, a segmentation
// mask image, a second mask) whose textures are combined into one mask texture that limits where the
// painting is opaque. The painting controller owns one. Render queue only.

namespace QV::Graphics {
class ITexture2D;
}

class PigmoraTransparencyMask {
public:
  class CSubmask {
  public:
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    QV::Graphics::ITexture2D* Texture() const { return m_texture; }
    // Returns whether the submask's use changed (it is in use while enabled and holding a texture).
    bool SetTexture(QV::Graphics::ITexture2D* texture);
    bool InUse() const { return m_enabled && m_texture != nullptr; }

  private:
    bool m_enabled = false;
    QV::Graphics::ITexture2D* m_texture = nullptr;
  };

  CSubmask& Segmentation() { return m_segmentationSubmask; }
  CSubmask& Second() { return m_secondSubmask; }
  CSubmask& Third() { return m_thirdSubmask; }
  QV::Graphics::ITexture2D*& CombinedTexture() { return m_combinedTexture; }
  // Whether the finished painting keeps transparent parts (no submask leaves any here yet).
  bool SurfaceTransparent() const { return false; }
  // Deletes the three submask textures and the combined one through the current device.
  void DeleteTextures();

private:
  CSubmask m_segmentationSubmask;
  CSubmask m_secondSubmask;
  CSubmask m_thirdSubmask;
  QV::Graphics::ITexture2D* m_combinedTexture = nullptr;
};
