#include "app/renderer/PigmoraGraphicsController.h"

void PigmoraGraphicsController::CreatePurpleShader(QV::Graphics::IShaderProgram*&, int) {}
void PigmoraGraphicsController::CreateColorHSVShaders() {}
void PigmoraGraphicsController::CreateColorAdjustmentShaders() {}
void PigmoraGraphicsController::CreateTransparencySubmaskShaders() {}
