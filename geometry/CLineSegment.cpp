#include "geometry/CLineSegment.h"

namespace QV::ComputationalGeometry {

template class CLineSegment2<float>;
template class CLineSegment2<double>;
template class CLineSegment3<float>;
template class CLineSegment3<double>;

}  // namespace QV::ComputationalGeometry
