#include "math/CMatrix.h"

#include <type_traits>

// The library's exported instances of the matrices, and the precision conversions.

namespace QV::Math {

template class CMatrix2<float>;
template class CMatrix2<double>;
template class CMatrix3<float>;
template class CMatrix3<double>;
template class CMatrix4<float>;
template class CMatrix4<double>;

// The uniform upload reads the element array as it stands.
static_assert(std::is_trivially_copyable_v<CMatrix4<float>> && std::is_standard_layout_v<CMatrix4<float>>);
static_assert(sizeof(CMatrix4<float>) == sizeof(sFloat4x4) && sizeof(CMatrix3<double>) == 9 * sizeof(double));

namespace {

template <typename To, typename From, int N>
void ConvertElements(const From (&in)[N], To (&out)[N]) {
  for (int i = 0; i < N; ++i) out[i] = static_cast<To>(in[i]);
}

}  // namespace

void CMatrixUtilities::Convert(const CMatrix3<double>& in, CMatrix3<float>& out) { ConvertElements(in.m, out.m); }
void CMatrixUtilities::Convert(const CMatrix3<float>& in, CMatrix3<double>& out) { ConvertElements(in.m, out.m); }
void CMatrixUtilities::Convert(const CMatrix4<double>& in, CMatrix4<float>& out) { ConvertElements(in.m, out.m); }
void CMatrixUtilities::Convert(const CMatrix4<float>& in, CMatrix4<double>& out) { ConvertElements(in.m, out.m); }

}  // namespace QV::Math
