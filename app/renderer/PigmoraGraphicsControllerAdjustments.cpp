#include "app/renderer/PigmoraGraphicsController.h"

float PigmoraGraphicsController::GetAdjustment(const std::string&) { return 0.0f; }
void PigmoraGraphicsController::SetAdjustment(const std::string&, bool, float) {}
std::string PigmoraGraphicsController::GetAdjustmentValueDescription(const std::string&, float) { return {}; }
float PigmoraGraphicsController::GetAdjustmentDescriptionValue(const std::string&, const std::string&) { return 0.0f; }
