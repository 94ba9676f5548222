#include "math/CIVector.h"

#include <climits>

namespace QV::Math {

// The signed 8-bit vectors are instantiated for plain char, which must then be signed.
static_assert(CHAR_MIN < 0, "CIVector<char> expects a signed char");

// Component layout: the components one after another, nothing else.
static_assert(sizeof(CIVector2<int>) == 2 * sizeof(int) && sizeof(CIVector4<int>) == 4 * sizeof(int));
static_assert(sizeof(CUIVector4<unsigned char>) == 4);
static_assert(std::is_trivially_copyable_v<CIVector4<int>> && std::is_standard_layout_v<CIVector4<int>>);

template class CIntegerVector2<int>;
template class CIntegerVector2<char>;
template class CIntegerVector2<unsigned char>;
template class CIntegerVector2<unsigned int>;
template class CIntegerVector3<int>;
template class CIntegerVector3<char>;
template class CIntegerVector3<unsigned char>;
template class CIntegerVector3<unsigned int>;
template class CIntegerVector4<int>;
template class CIntegerVector4<char>;
template class CIntegerVector4<unsigned char>;
template class CIntegerVector4<unsigned int>;

}  // namespace QV::Math
