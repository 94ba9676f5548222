#include "math/CQuaternion.h"

// The library's exported instances of the quaternion and the spherical coordinate.

namespace QV::Math {

template class CQuaternion<float>;
template class CQuaternion<double>;
template class CSphericalCoordinate<float>;
template class CSphericalCoordinate<double>;

}  // namespace QV::Math
