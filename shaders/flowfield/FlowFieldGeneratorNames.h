#pragma once

// The short names the flow-field program generators write their text with beyond those every generator has
// (shaders/core/GeneratorNames.h): the tables (T), the structure tensor pieces (ST), the gray conversions (G)
// and the vector. A generator's source takes them with "using namespace FlowFieldGeneratorNames;" inside
// QV::Shaders.

#include "math/CVector.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"

namespace QV::Shaders::FlowFieldGeneratorNames {

using QV::Math::CVector2;
using T = CShaderProgramsTables;
using ST = CShaderProgramsStructureTensor;
using G = CShaderProgramsGray;

}  // namespace QV::Shaders::FlowFieldGeneratorNames
