#include "math/CBisection.h"

namespace QV::Math {

template class CBisection<float>;
template class CBisection<double>;

}  // namespace QV::Math
