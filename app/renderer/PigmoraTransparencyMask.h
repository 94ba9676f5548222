#pragma once

// The transparency mask of the painting: up to three submasks that decide which parts of the painting's
// surface stay transparent (the painting's own input image, the mask image the screens give, a second mask
// image), the switches the adjustments expose, and a cached texture in which the layer stage combines the
// enabled submasks. The painting controller owns one (PigmoraGraphicsController::CTransparencyMask).
//
// Textures: the submask textures and the combined texture belong to the controller, which deletes them
// through the painting device (DeleteTextures). The mask itself deletes only the combined texture, when a
// change makes it stale. Render queue only; nothing here locks.

#include "graphics/IDevice.h"
#include "math/CMatrix.h"

class PigmoraTransparencyMask {
public:
  // One submask: a switch and a texture. It is enabled while both are there.
  class CSubmask {
  public:
    explicit CSubmask(PigmoraTransparencyMask* owner) : m_owner(owner) {}
    CSubmask(const CSubmask&) = delete;
    CSubmask& operator=(const CSubmask&) = delete;

    // Whether the submask takes part in the mask.
    virtual bool Enabled() const { return m_enabled && m_texture != nullptr; }
    // The same as Enabled (the name the painting passes use).
    bool InUse() const { return Enabled(); }
    // The switch alone, as the adjustment reads it back.
    bool Switch() const { return m_enabled; }
    QV::Graphics::ITexture2D* Texture() const { return m_texture; }

    // Store the switch (the texture). When that changes whether the submask is enabled while the owner
    // combines its submasks, the owner's combined texture is stale and is deleted. Both answer whether the
    // enabled state changed. SetTexture does not delete the texture it replaces: the caller does.
    bool SetEnabled(bool on);
    bool SetTexture(QV::Graphics::ITexture2D* texture);

  private:
    // The mask empties the texture fields directly when it deletes the textures.
    friend class PigmoraTransparencyMask;
    bool Changed(bool before);

    bool m_enabled = false;
    QV::Graphics::ITexture2D* m_texture = nullptr;
    PigmoraTransparencyMask* m_owner;
  };

  // The painting's own input image as a submask: its image is the controller's current input texture,
  // which always exists while a painting is shown, so the switch alone enables it.
  class CSubmaskInput final : public CSubmask {
  public:
    using CSubmask::CSubmask;
    bool Enabled() const override { return Switch(); }
  };

  // Three submasks with their switches off and no textures, the texture transform a vertical flip, both
  // switches off, no combined texture.
  PigmoraTransparencyMask();
  PigmoraTransparencyMask(const PigmoraTransparencyMask&) = delete;
  PigmoraTransparencyMask& operator=(const PigmoraTransparencyMask&) = delete;

  // The submasks, in the order the layer stage binds them: input, segmentation, second mask.
  CSubmaskInput& Input() { return m_inputSubmask; }
  CSubmask& Segmentation() { return m_segmentationSubmask; }
  CSubmask& SecondMask() { return m_secondMaskSubmask; }
  const CSubmaskInput& Input() const { return m_inputSubmask; }
  const CSubmask& Segmentation() const { return m_segmentationSubmask; }
  const CSubmask& SecondMask() const { return m_secondMaskSubmask; }
  // Older names: the second submask is the second mask image, the third the input image.
  CSubmask& Second() { return m_secondMaskSubmask; }
  CSubmask& Third() { return m_inputSubmask; }

  // How many of the three submasks are enabled.
  int EnabledSubmaskCount() const;
  // Whether the layer stage draws through the combined texture: combining is on and more than one
  // submask is enabled (one alone is drawn directly).
  bool UsesCombinedTexture() const { return m_combineSubmasks && EnabledSubmaskCount() > 1; }

  // Whether the painting's surface is left transparent: the switch is on and a submask is enabled.
  bool SurfaceTransparent() const;
  bool SurfaceTransparentSwitch() const { return m_surfaceTransparent; }
  void SetSurfaceTransparent(bool on) { m_surfaceTransparent = on; }

  bool CombineSubmasks() const { return m_combineSubmasks; }
  // Switching combining off deletes the combined texture; switching it on makes none (the layer stage
  // makes it when it first needs it).
  void SetCombineSubmasks(bool on);

  // The texture transform of the submask draws ("uModelViewProjectionTextureMatrix").
  const QV::Math::CMatrix4<float>& TextureTransform() const { return m_textureTransform; }

  // The combined texture, made and filled by the layer stage; null when there is none.
  QV::Graphics::ITexture2D*& CombinedTexture() { return m_combinedTexture; }
  // Deletes the combined texture through the current device; nothing when there is none.
  void DropCombinedTexture();
  // Deletes the three submask textures and the combined one through the current device.
  void DeleteTextures();

private:
  CSubmaskInput m_inputSubmask{this};
  CSubmask m_segmentationSubmask{this};
  CSubmask m_secondMaskSubmask{this};
  QV::Math::CMatrix4<float> m_textureTransform;
  bool m_surfaceTransparent = false;
  bool m_combineSubmasks = false;
  QV::Graphics::ITexture2D* m_combinedTexture = nullptr;
};
