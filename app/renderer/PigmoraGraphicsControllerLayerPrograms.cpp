#include "app/renderer/PigmoraGraphicsController.h"

void PigmoraGraphicsController::CreateStippleShaders() {}
void PigmoraGraphicsController::CreateLayerShaders() {}
void PigmoraGraphicsController::CreateColorDensityShaders(bool) {}
void PigmoraGraphicsController::CreateBaseLayerMaskShaders() {}
