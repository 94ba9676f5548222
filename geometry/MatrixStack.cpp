#include "geometry/MatrixStack.h"

namespace QV::ComputationalGeometry {

template class MatrixStack<float>;
template class MatrixStack<double>;
template class ModelViewProjectionMatrixStack<float>;
template class ModelViewProjectionMatrixStack<double>;

}  // namespace QV::ComputationalGeometry
