#include "geometry/CLine.h"

namespace QV::ComputationalGeometry {

template class CLineBase<float, QV::Math::CVector2<float>>;
template class CLineBase<double, QV::Math::CVector2<double>>;
template class CLineBase<float, QV::Math::CVector3<float>>;
template class CLineBase<double, QV::Math::CVector3<double>>;
template class CLine2<float>;
template class CLine2<double>;
template class CLine3<float>;
template class CLine3<double>;

}  // namespace QV::ComputationalGeometry
