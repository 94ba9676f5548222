#include "foundation/COtsuMethod.h"

namespace QV::Foundation {

template class COtsuMethod<float, float>;
template class COtsuMethod<float, int>;
template class COtsuMethod<double, float>;
template class COtsuMethod<double, int>;

}  // namespace QV::Foundation
