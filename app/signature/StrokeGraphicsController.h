#pragma once

// The stroke renderer that the painting controller owns: it draws the signature and gesture strokes onto
// the painting. What stands here is its frame: construction over the painting's quad, its settings, and
// a Render that draws nothing while stroke drawing is off (as it is until strokes are set). Render queue
// only.

namespace QV::Graphics {
class IDevice;
class IShaderProgram;
class ITexture2D;
class IVertexArrayObject;
}  // namespace QV::Graphics

#include "math/CMatrix.h"
#include "math/CVector.h"

class StrokeGraphicsController {
public:
  // Line mode only, drawing off.
  explicit StrokeGraphicsController(QV::Graphics::IVertexArrayObject* quad) : m_quad(quad) {}
  virtual ~StrokeGraphicsController() = default;
  StrokeGraphicsController(const StrokeGraphicsController&) = delete;
  StrokeGraphicsController& operator=(const StrokeGraphicsController&) = delete;

  void SetLimitPointCount(bool limit) { m_limitPointCount = limit; }
  void SetLineStyle(int style) { m_lineStyle = style; }
  int LineStyle() const { return m_lineStyle; }
  void CreateTextures() {}
  void CreateShaderPrograms() {}
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  void SetDrawMode(int mode) { m_drawMode = mode; }
  // The transform of the line pass's content (the painting's output rotation turns it back); identity at first.
  void SetContentTransform(const QV::Math::CMatrix4<float>& transform) { m_contentTransform = transform; }
  const QV::Math::CMatrix4<float>& ContentTransform() const { return m_contentTransform; }

  // Draws the strokes from source into target when stroke drawing is on; false when it drew nothing.
  bool Render(QV::Graphics::IDevice* device, const QV::Math::CVector4<float>& clearColor,
              QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* target, int width, int height,
              QV::Graphics::IShaderProgram* passThru);

  QV::Graphics::IVertexArrayObject* Quad() const { return m_quad; }

private:
  QV::Graphics::IVertexArrayObject* m_quad;
  bool m_limitPointCount = true;
  int m_lineStyle = 0;
  bool m_enabled = false;
  int m_drawMode = 2;
  QV::Math::CMatrix4<float> m_contentTransform = QV::Math::CMatrix4<float>().Identity();
};
