#include "geometry/CLine.h"

namespace QV::ComputationalGeometry {

template class CLine2<float>;
template class CLine2<double>;
template class CLine3<float>;
template class CLine3<double>;

}  // namespace QV::ComputationalGeometry
