#include "math/CIVector.h"

#include <climits>

namespace QV::Math {

// The signed 8-bit vectors are instantiated for plain char, which must then be signed.
static_assert(CHAR_MIN < 0, "CIVector<char> expects a signed char");

// Component layout: the components one after another, nothing else.
static_assert(sizeof(CIVector2<int>) == 2 * sizeof(int) && sizeof(CIVector4<int>) == 4 * sizeof(int));
static_assert(sizeof(CUIVector4<unsigned char>) == 4);
static_assert(std::is_trivially_copyable_v<CIVector4<int>> && std::is_standard_layout_v<CIVector4<int>>);

template class CIVector2<int>;
template class CIVector2<char>;
template class CUIVector2<unsigned char>;
template class CUIVector2<unsigned int>;
template class CIVector3<int>;
template class CIVector3<char>;
template class CUIVector3<unsigned char>;
template class CUIVector3<unsigned int>;
template class CIVector4<int>;
template class CIVector4<char>;
template class CUIVector4<unsigned char>;
template class CUIVector4<unsigned int>;
template CIVector2<int> operator+(int, const CIVector2<int>&);
template CIVector2<int> operator-(int, const CIVector2<int>&);
template CIVector2<int> operator*(int, const CIVector2<int>&);
template CIVector2<char> operator+(int, const CIVector2<char>&);
template CIVector2<char> operator-(int, const CIVector2<char>&);
template CIVector2<char> operator*(int, const CIVector2<char>&);
template CUIVector2<unsigned char> operator+(unsigned char, const CUIVector2<unsigned char>&);
template CUIVector2<unsigned char> operator-(unsigned char, const CUIVector2<unsigned char>&);
template CUIVector2<unsigned char> operator*(unsigned char, const CUIVector2<unsigned char>&);
template CUIVector2<unsigned int> operator+(unsigned int, const CUIVector2<unsigned int>&);
template CUIVector2<unsigned int> operator-(unsigned int, const CUIVector2<unsigned int>&);
template CUIVector2<unsigned int> operator*(unsigned int, const CUIVector2<unsigned int>&);
template CIVector3<int> operator+(int, const CIVector3<int>&);
template CIVector3<int> operator-(int, const CIVector3<int>&);
template CIVector3<int> operator*(int, const CIVector3<int>&);
template CIVector3<char> operator+(int, const CIVector3<char>&);
template CIVector3<char> operator-(int, const CIVector3<char>&);
template CIVector3<char> operator*(int, const CIVector3<char>&);
template CUIVector3<unsigned char> operator+(unsigned char, const CUIVector3<unsigned char>&);
template CUIVector3<unsigned char> operator-(unsigned char, const CUIVector3<unsigned char>&);
template CUIVector3<unsigned char> operator*(unsigned char, const CUIVector3<unsigned char>&);
template CUIVector3<unsigned int> operator+(unsigned int, const CUIVector3<unsigned int>&);
template CUIVector3<unsigned int> operator-(unsigned int, const CUIVector3<unsigned int>&);
template CUIVector3<unsigned int> operator*(unsigned int, const CUIVector3<unsigned int>&);
template CIVector4<int> operator+(int, const CIVector4<int>&);
template CIVector4<int> operator-(int, const CIVector4<int>&);
template CIVector4<int> operator*(int, const CIVector4<int>&);
template CIVector4<char> operator+(int, const CIVector4<char>&);
template CIVector4<char> operator-(int, const CIVector4<char>&);
template CIVector4<char> operator*(int, const CIVector4<char>&);
template CUIVector4<unsigned char> operator+(unsigned char, const CUIVector4<unsigned char>&);
template CUIVector4<unsigned char> operator-(unsigned char, const CUIVector4<unsigned char>&);
template CUIVector4<unsigned char> operator*(unsigned char, const CUIVector4<unsigned char>&);
template CUIVector4<unsigned int> operator+(unsigned int, const CUIVector4<unsigned int>&);
template CUIVector4<unsigned int> operator-(unsigned int, const CUIVector4<unsigned int>&);
template CUIVector4<unsigned int> operator*(unsigned int, const CUIVector4<unsigned int>&);

}  // namespace QV::Math
