#include "foundation/CCircularBuffer.h"

namespace QV::Foundation {

template class CCircularBuffer<float>;
template class CCircularBuffer<double>;
template class CCircularBuffer<unsigned long long>;
template class CCircularBuffer<QV::Math::CVector2<float>>;
template class CCircularBuffer<QV::Math::CVector3<float>>;
template class CCircularBuffer<QV::Math::CVector4<float>>;
template class CCircularBuffer<QV::Math::CVector2<double>>;
template class CCircularBuffer<QV::Math::CVector3<double>>;
template class CCircularBuffer<QV::Math::CVector4<double>>;

}  // namespace QV::Foundation
