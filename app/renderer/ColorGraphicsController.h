#pragma once

// The recolouring stage of the painting: palettes, lookup tables, hue replacement, simplified, sepia and
// grayscale modes. The painting controller owns one; colour presets reach it through Instance().
//
// What stands here is its frame: construction with the settings every new stage starts from, the current
// instance, the Display P3 flag, and a Render that draws nothing while the stage is disabled (it is until
// a colour preset turns it on). Render queue only.

#include <array>

#include "math/CVector.h"

namespace QV::Graphics {
class IDevice;
class ITexture2D;
class IVertexArrayObject;
}  // namespace QV::Graphics

class ColorGraphicsController {
public:
  // Registers itself as the current instance.
  explicit ColorGraphicsController(QV::Graphics::IVertexArrayObject* quad);
  // Clears the current instance when it is this one.
  virtual ~ColorGraphicsController();
  ColorGraphicsController(const ColorGraphicsController&) = delete;
  ColorGraphicsController& operator=(const ColorGraphicsController&) = delete;

  // The stage the presets talk to, or null.
  static ColorGraphicsController* Instance();

  void SetNormal(bool normal) { m_normal = normal; }
  void SetUseColorTexture(bool use) { m_useColorTexture = use; }
  void SetSimplified(bool simplified) { m_simplified = simplified; }
  void SetSimplificationLevel(int level) { m_simplificationLevel = level; }
  void SetPalette(const std::array<QV::Math::CVector3<float>, 3>& palette) { m_palette = palette; }
  void SetStrength(float strength) { m_strength = strength; }
  void SetSepia(bool sepia) { m_sepia = sepia; }
  void SetGrayscale(bool grayscale) { m_grayscale = grayscale; }
  void SetUseHSV(bool use) { m_useHSV = use; }
  // Whether the images are Display P3; a change marks the stage dirty.
  void SetDisplayP3(bool displayP3);

  bool Enabled() const { return m_enabled; }
  bool Dirty() const { return m_dirty; }
  bool DisplayP3() const { return m_displayP3; }

  void CreateTextures() {}
  void CreateShaderPrograms() {}
  // Draws source recoloured into target; false (target untouched) while disabled.
  bool Render(QV::Graphics::IDevice* device, QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* target);

private:
  QV::Graphics::IVertexArrayObject* m_quad;
  bool m_enabled = false;
  bool m_dirty = true;
  bool m_displayP3 = false;
  bool m_normal = true;
  bool m_useColorTexture = false;
  bool m_simplified = false;
  int m_simplificationLevel = 5;
  std::array<QV::Math::CVector3<float>, 3> m_palette{};
  float m_strength = 1.0f;
  bool m_sepia = false;
  bool m_grayscale = false;
  bool m_useHSV = false;
};
