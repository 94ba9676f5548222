#include "app/renderer/PigmoraGraphicsController.h"

void PigmoraGraphicsController::CreateLineIntegralShaders() {}
void PigmoraGraphicsController::CreateDilationErosionShaders() {}
void PigmoraGraphicsController::CreateSmoothingShaders() {}
