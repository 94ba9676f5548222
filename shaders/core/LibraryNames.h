#pragma once

// The mathematical names the shader library's sources use, brought into QV::Shaders once. Included by
// sources only (through GeneratorNames.h and RenderDriverNames.h, or directly), never by a header.

#include "math/CFilter.h"
#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Shaders {

using QV::Math::CDiscreteGaussianFilter;
using QV::Math::CIVector2;
using QV::Math::CIVector4;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector3;
using QV::Math::CVector4;

}  // namespace QV::Shaders
