#pragma once

// The units a signature placement is stored in (see PlacementViewController.h): P0, the default content
// preview size, and K, the screen's scale factor (pixels per point).

#include "app/utilities/AppConstants.h"

namespace PlacementUnits {

inline double P0() { return AppConstants::defaultContentPreviewSize(); }
inline double K() { return AppConstants::screenScale(); }

}  // namespace PlacementUnits
