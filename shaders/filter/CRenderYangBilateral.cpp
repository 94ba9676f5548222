#include "shaders/filter/CRenderYangBilateral.h"

#include <algorithm>
#include <cmath>

namespace QV::Shaders {

int CRenderYangBilateral::YangBilateralN(double rangeSigma) {
  const double c = std::ceil(1.0 / rangeSigma);
  // Compared in double first so that an infinite or NaN quotient cannot overflow the conversion.
  if (!(c < 30.0)) return 30;
  return static_cast<int>(std::max(c, 1.0)) + 1;
}

}  // namespace QV::Shaders
