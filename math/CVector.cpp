#include "math/CVector.h"

// The library's exported instances of the vectors.

namespace QV::Math {

template class CVector2<float>;
template class CVector2<double>;
template class CVector3<float>;
template class CVector3<double>;
template class CVector4<float>;
template class CVector4<double>;


// Callers copy these as raw components (uniform upload, vertex arrays): keep them plain.
static_assert(std::is_trivially_copyable_v<CVector4<float>> && std::is_standard_layout_v<CVector4<float>>);
static_assert(sizeof(CVector2<float>) == 2 * sizeof(float) && sizeof(CVector3<double>) == 3 * sizeof(double));
static_assert(sizeof(CVector4<float>) == sizeof(sFloat4));

}  // namespace QV::Math
