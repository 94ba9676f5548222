#pragma once

// The basic colour stage of the painting: contrast, brightness, saturation, vibrance, shadows,
// highlights, exposure, temperature, tone curve and hue shift. The painting controller owns one; the
// adjustment objects reach it through Instance().
//
// What stands here is its frame: construction with the neutral settings every new stage starts from and
// the current instance. Render queue only.

namespace QV::Graphics {
class IVertexArrayObject;
}

class BasicColorGraphicsController {
public:
  // Registers itself as the current instance.
  explicit BasicColorGraphicsController(QV::Graphics::IVertexArrayObject* quad);
  // Clears the current instance when it is this one.
  virtual ~BasicColorGraphicsController();
  BasicColorGraphicsController(const BasicColorGraphicsController&) = delete;
  BasicColorGraphicsController& operator=(const BasicColorGraphicsController&) = delete;

  static BasicColorGraphicsController* Instance();

  // Unit values; 0.5 is neutral.
  void SetContrast(float value) { m_contrast = value; }
  void SetBrightness(float value) { m_brightness = value; }
  void SetSaturation(float value) { m_saturation = value; }
  void SetVibrance(float value) { m_vibrance = value; }
  void SetShadows(float value) { m_shadows = value; }
  void SetHighlights(float value) { m_highlights = value; }
  void SetExposure(float value) { m_exposure = value; }
  void SetTemperatureEnabled(bool enabled) { m_temperatureEnabled = enabled; }
  void SetTemperature(float value) { m_temperature = value; }
  void SetToneCurveEnabled(bool enabled) { m_toneCurveEnabled = enabled; }
  void SetHueShiftEnabled(bool enabled) { m_hueShiftEnabled = enabled; }
  void SetHueShift(float value) { m_hueShift = value; }

  float Contrast() const { return m_contrast; }
  float Temperature() const { return m_temperature; }
  bool TemperatureEnabled() const { return m_temperatureEnabled; }

  void CreateTextures() {}
  void CreateShaderPrograms() {}

private:
  QV::Graphics::IVertexArrayObject* m_quad;
  float m_contrast = 0.5f;
  float m_brightness = 0.5f;
  float m_saturation = 0.5f;
  float m_vibrance = 0.5f;
  float m_shadows = 0.5f;
  float m_highlights = 0.5f;
  float m_exposure = 0.5f;
  bool m_temperatureEnabled = true;
  float m_temperature = 0.5f;
  bool m_toneCurveEnabled = false;
  bool m_hueShiftEnabled = false;
  float m_hueShift = 0.0f;
};
