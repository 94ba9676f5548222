#pragma once

// The change test the colour stage's setters and feature predicates share: whether two adjustment values
// differ by the measure of the test adjustments. Internal to the shader library.

#include "foundation/CTestAdjustments.h"

namespace QV::Shaders {

inline bool Differs(float a, float b) { return QV::Foundation::CTestAdjustments::AdjustmentValuesDifferent(a, b); }

}  // namespace QV::Shaders
