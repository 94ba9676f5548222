#include "app/signature/StrokeGraphicsController.h"

bool StrokeGraphicsController::Render(QV::Graphics::IDevice*, const QV::Math::CVector4<float>&,
                                      QV::Graphics::ITexture2D*, QV::Graphics::ITexture2D*, int, int,
                                      QV::Graphics::IShaderProgram*) {
  // No stroke is drawn until strokes are set and drawing is switched on; neither happens yet.
  return false;
}
