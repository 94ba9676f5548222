#pragma once

// The basic colour stage of the painting: one full-screen pass that applies contrast, brightness,
// saturation, vibrance, shadows, highlights, exposure, temperature, hue shift and, when switched on, a
// per-channel tone curve. The painting controller owns one; the adjustment objects reach it through
// Instance().
//
// Callers speak unit values in [0, 1]; each member keeps its value in its real range (the setter encodes,
// the getter decodes). Temperature, hue shift and tone curve shape the program text, so switching one
// retires the program and the next Render builds it again; every other control is a uniform, stored always
// and written while a program exists. Render queue only, with the painting device current.

#include <cstdint>

#include "graphics/IDevice.h"
#include "math/CVector.h"

struct BasicColorGraphicsControllerTestAccess;

class BasicColorGraphicsController {
public:
  // The tone-curve lookup: 256 RGBA texels, one per input level.
  static constexpr int kToneCurveSize = 256;

  // Starts with the neutral settings and registers itself as the current instance.
  explicit BasicColorGraphicsController(QV::Graphics::IVertexArrayObject* quad);
  // Clears the current instance when it is this one, and releases the program and the tone-curve texture
  // through the current device.
  virtual ~BasicColorGraphicsController();
  BasicColorGraphicsController(const BasicColorGraphicsController&) = delete;
  BasicColorGraphicsController& operator=(const BasicColorGraphicsController&) = delete;

  // The stage the adjustments talk to on the calling thread (the last made there), or null.
  static BasicColorGraphicsController* Instance();

  // Unit values; 0.5 is neutral for all but hue (0). Numbers that are not finite are refused with a log
  // line; anything else is stored as encoded, unclamped.
  void SetContrast(double value);
  void SetBrightness(double value);
  void SetSaturation(double value);
  void SetVibrance(double value);
  void SetShadows(double value);
  void SetHighlights(double value);
  void SetExposure(double value);
  void SetTemperature(double value);
  void SetHueShift(double value);

  double GetContrast() const;
  double GetBrightness() const;
  double GetSaturation() const;
  double GetVibrance() const;
  double GetShadows() const;
  double GetHighlights() const;
  double GetExposure() const;
  double GetTemperature() const;
  double GetHueShift() const;

  // Earlier names of two getters.
  double Contrast() const { return GetContrast(); }
  double Temperature() const { return GetTemperature(); }

  // Structural switches: a change retires the program.
  void SetTemperatureEnabled(bool enabled);
  void SetHueShiftEnabled(bool enabled);
  void SetToneCurveEnabled(bool enabled);
  bool TemperatureEnabled() const { return m_temperatureEnabled; }
  bool HueShiftEnabled() const { return m_hueShiftEnabled; }
  bool ToneCurveEnabled() const { return m_toneCurveEnabled; }

  // The middle control point of a channel's tone curve, each coordinate in [0, 1]; others are ignored. A
  // change hands the channel's curve (0, 0), (x, y), (1, 0.75) to the tone-curve controller, which sends
  // the new lookup back through UpdateToneCurveTexture.
  void SetRedToneCurveX(float x);
  void SetGreenToneCurveX(float x);
  void SetBlueToneCurveX(float x);
  void SetRedToneCurveY(float y);
  void SetGreenToneCurveY(float y);
  void SetBlueToneCurveY(float y);
  // Channel 0 red, 1 green, 2 blue; 0 for any other channel.
  float ToneCurveX(int channel) const;
  float ToneCurveY(int channel) const;

  // Makes the 256 × 1 tone-curve texture (once, BGRA: the table's first byte of an entry is its blue) and
  // fills it from the tone-curve controller.
  void CreateTextures();
  // kToneCurveSize entries of 4 bytes in the order blue, green, red, alpha; the shader then finds each
  // channel's curve in that channel. Nothing happens for null bytes or before CreateTextures.
  void UpdateToneCurveTexture(const std::uint8_t* bgra);

  // Builds the program when there is none; a program that does not compile leaves none (logged).
  void CreateProgram();
  void CreateShaderPrograms() { CreateProgram(); }
  // Deletes the program and builds it again.
  void RebuildProgram();

  // Draws source through the stage into target, cleared to clearColor first. False, with the target
  // untouched, while the stage is disabled, and (logged) when there is nothing to draw with: no device,
  // texture or program, or the tone curve on without its texture. On false the caller keeps the source.
  bool Render(QV::Graphics::IDevice* device, const QV::Math::CVector4<float>& clearColor,
              QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* target);

private:
  friend struct BasicColorGraphicsControllerTestAccess;

  // "uExponentialBrightness" and "uBrightness" from m_brightness.
  void UpdateBrightnessUniforms();
  // Stores a structural switch; a change retires the program.
  void SetStructuralSwitch(bool& member, bool enabled);
  // Stores one coordinate of a channel's middle point and sends the channel's curve on a change.
  void SetToneCurveCoordinate(int channel, bool y, float value, const char* setter);
  void Uniform1f(const char* name, double value);

  double m_contrast = 1.0;
  double m_brightness = 1.0;
  double m_saturation = 1.0;
  double m_vibrance = 0.0;
  double m_shadows = 0.0;
  double m_highlights = 0.0;
  double m_exposure = 0.0;
  bool m_temperatureEnabled = true;
  double m_temperature = 0.0;
  bool m_hueShiftEnabled = false;
  double m_hueShift = 0.0;
  bool m_toneCurveEnabled = false;
  float m_toneCurveX[3] = {0.5f, 0.5f, 0.5f};
  float m_toneCurveY[3] = {0.5f, 0.5f, 0.5f};
  QV::Graphics::ITexture2D* m_toneCurveTexture = nullptr;
  bool m_needsRebuild = false;
  bool m_enabled = true;
  QV::Graphics::IVertexArrayObject* m_vertexArray = nullptr;
  QV::Graphics::IShaderProgram* m_program = nullptr;
};
