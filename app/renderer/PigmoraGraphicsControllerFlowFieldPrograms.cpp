#include "app/renderer/PigmoraGraphicsController.h"

void PigmoraGraphicsController::CreateFlowFieldShaders() {}
void PigmoraGraphicsController::CreateMaskShaders() {}
