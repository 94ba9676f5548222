#include "app/renderer/PigmoraGraphicsController.h"

void PigmoraGraphicsController::CreatePaintLightingShaders() {}
void PigmoraGraphicsController::CreateHeightMapShaders() {}
