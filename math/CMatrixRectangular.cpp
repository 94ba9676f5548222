#include "math/CMatrixRectangular.h"

#include <type_traits>

// The library's exported instances of the rectangular matrices.

namespace QV::Math {

template class CMatrix2x3<float>;
template class CMatrix2x3<double>;
template class CMatrix3x2<float>;
template class CMatrix3x2<double>;

// Arrays of them are read as plain elements.
static_assert(std::is_trivially_copyable_v<CMatrix2x3<float>> && sizeof(CMatrix2x3<double>) == 6 * sizeof(double));
static_assert(std::is_trivially_copyable_v<CMatrix3x2<float>> && sizeof(CMatrix3x2<float>) == 6 * sizeof(float));

}  // namespace QV::Math
