#include "app/renderer/BasicColorGraphicsController.h"

namespace {
// Touched only on the render queue.
BasicColorGraphicsController* g_instance = nullptr;
}  // namespace

BasicColorGraphicsController::BasicColorGraphicsController(QV::Graphics::IVertexArrayObject* quad) : m_quad(quad) {
  SetContrast(0.5f);
  SetBrightness(0.5f);
  SetSaturation(0.5f);
  SetVibrance(0.5f);
  SetShadows(0.5f);
  SetHighlights(0.5f);
  SetExposure(0.5f);
  SetTemperatureEnabled(true);
  SetTemperature(0.5f);
  SetToneCurveEnabled(false);
  SetHueShiftEnabled(false);
  SetHueShift(0.0f);
  g_instance = this;
}

BasicColorGraphicsController::~BasicColorGraphicsController() {
  if (g_instance == this) g_instance = nullptr;
}

BasicColorGraphicsController* BasicColorGraphicsController::Instance() { return g_instance; }
