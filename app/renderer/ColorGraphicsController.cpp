#include "app/renderer/ColorGraphicsController.h"

namespace {
// Touched only on the render queue.
ColorGraphicsController* g_instance = nullptr;
}  // namespace

ColorGraphicsController::ColorGraphicsController(QV::Graphics::IVertexArrayObject* quad) : m_quad(quad) {
  SetNormal(true);
  SetUseColorTexture(false);
  SetSimplified(false);
  SetSimplificationLevel(5);
  const QV::Math::CVector3<float> white(1.0f, 1.0f, 1.0f);
  SetPalette({white, QV::Math::CVector3<float>(0.0f, 0.0f, 1.0f), white});
  SetStrength(1.0f);
  SetSepia(false);
  SetGrayscale(false);
  SetUseHSV(false);
  g_instance = this;
}

ColorGraphicsController::~ColorGraphicsController() {
  if (g_instance == this) g_instance = nullptr;
}

ColorGraphicsController* ColorGraphicsController::Instance() { return g_instance; }

void ColorGraphicsController::SetDisplayP3(bool displayP3) {
  if (displayP3 == m_displayP3) return;
  m_displayP3 = displayP3;
  m_dirty = true;
}

bool ColorGraphicsController::Render(QV::Graphics::IDevice*, QV::Graphics::ITexture2D*, QV::Graphics::ITexture2D*) {
  // The stage draws only once a colour preset has enabled it; until then the painting passes it by.
  return false;
}
