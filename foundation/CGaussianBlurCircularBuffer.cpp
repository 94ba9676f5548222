#include "foundation/CGaussianBlurCircularBuffer.h"

namespace QV::Foundation {

template class CGaussianBlurCircularBuffer<float, float>;
template class CGaussianBlurCircularBuffer<double, double>;
template class CGaussianBlurCircularBuffer<QV::Math::CVector2<float>, float>;
template class CGaussianBlurCircularBuffer<QV::Math::CVector3<float>, float>;
template class CGaussianBlurCircularBuffer<QV::Math::CVector4<float>, float>;
template class CGaussianBlurCircularBuffer<QV::Math::CVector2<double>, double>;
template class CGaussianBlurCircularBuffer<QV::Math::CVector3<double>, double>;
template class CGaussianBlurCircularBuffer<QV::Math::CVector4<double>, double>;

}  // namespace QV::Foundation
