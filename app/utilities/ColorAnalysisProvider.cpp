#include "app/utilities/ColorAnalysisProvider.h"

ColorAnalysisProvider::~ColorAnalysisProvider() = default;
