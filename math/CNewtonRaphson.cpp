#include "math/CNewtonRaphson.h"

namespace QV::Math {

template class CNewtonRaphson<float>;
template class CNewtonRaphson<double>;

}  // namespace QV::Math
