#include "math/CConstants.h"

// The constants are inline constexpr members; nothing is defined here. The checks below keep the related
// values consistent with one another if one of them is ever edited.

namespace QV::Math {

static_assert(CConstants::TwoPI == 2.0 * CConstants::PI);
static_assert(CConstants::HalfPI == 0.5 * CConstants::PI);
static_assert(CConstants::QuarterPI == 0.25 * CConstants::PI);
static_assert(CConstants::DaysToSeconds == 86400.0);

}  // namespace QV::Math
