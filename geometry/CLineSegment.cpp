#include "geometry/CLineSegment.h"

namespace QV::ComputationalGeometry {

template class CLineSegmentBase<float, QV::Math::CVector2<float>>;
template class CLineSegmentBase<double, QV::Math::CVector2<double>>;
template class CLineSegmentBase<float, QV::Math::CVector3<float>>;
template class CLineSegmentBase<double, QV::Math::CVector3<double>>;
template class CLineSegment2<float>;
template class CLineSegment2<double>;
template class CLineSegment3<float>;
template class CLineSegment3<double>;

}  // namespace QV::ComputationalGeometry
