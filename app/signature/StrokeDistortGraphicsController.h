#pragma once

// The lens pass of the stroke renderer: copies a source texture into a target texture and bulges the
// picture inside a circle around a centre that can follow the pen. Inside the circle a pixel at distance d
// from the centre samples the point at (1 - ((radius - d) / radius) × scale)² of that distance, so the
// centre is magnified most (four times with the default scale 0.5) and the rim not at all; outside it a
// pixel samples itself. Distances are measured after the vertical coordinate is scaled about 0.5 by the
// aspect ratio.
//
// Rules: parameters may be set before the program exists; the program picks them up when it is built.
// UpdateCenter moves the centre only while the pass is enabled (the renderer enables it from its own flag
// and its lens bit); SetCenter always moves it. GPU work runs on the thread whose device is current.

#include "graphics/IDevice.h"
#include "math/CVector.h"

class StrokeDistortGraphicsController {
public:
  // Over the owner's unit-square quad (borrowed); centre (0.5, 0.5), scale 0.5, radius 0.15, aspect 1,
  // disabled, no program.
  explicit StrokeDistortGraphicsController(QV::Graphics::IVertexArrayObject* quad);
  // Deletes the program through the current device.
  ~StrokeDistortGraphicsController();
  StrokeDistortGraphicsController(const StrokeDistortGraphicsController&) = delete;
  StrokeDistortGraphicsController& operator=(const StrokeDistortGraphicsController&) = delete;

  void SetCenter(double x, double y);
  QV::Math::CVector2<double> Center() const { return m_center; }
  void SetRadius(double radius);
  double Radius() const { return m_radius; }
  void SetScale(double scale);
  double Scale() const { return m_scale; }
  void SetAspectRatio(double aspectRatio);
  double AspectRatio() const { return m_aspectRatio; }
  // SetCenter while enabled; nothing otherwise.
  void UpdateCenter(double x, double y);

  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }

  // Builds the program on the current device when it does not exist yet, then hands it the parameters.
  void CreateShaderProgram();
  QV::Graphics::IShaderProgram* Program() const { return m_program; }
  // Deletes the program through the current device (the device must be the one it was made on).
  void DeleteProgram();

  // While enabled and built: a pass into target cleared to clearColor, source on unit 0 (linear, clamped),
  // the quad drawn with the lens program. False when it drew nothing.
  bool Draw(QV::Graphics::IDevice* device, const QV::Math::CVector4<float>& clearColor,
            const QV::Graphics::ITexture2D* source, const QV::Graphics::ITexture2D* target);

private:
  QV::Graphics::IVertexArrayObject* m_quad;
  QV::Graphics::IShaderProgram* m_program = nullptr;
  double m_radius = 0.15;
  double m_scale = 0.5;
  double m_aspectRatio = 1.0;
  QV::Math::CVector2<double> m_center{0.5, 0.5};
  bool m_enabled = false;
};
