#include "app/renderer/PigmoraGraphicsController.h"

QV::Shaders::AdjustmentList PigmoraGraphicsController::GetAdjustmentList() { return {}; }
