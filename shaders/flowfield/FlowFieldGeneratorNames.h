#pragma once

// The short names the flow-field program generators write their text with: the scaffolding (S), the texture
// reads (R), the tables (T), the structure tensor pieces (ST) and the gray conversions (G), with the log, the
// source text, the program and the vector. A generator's source takes them all with
// "using namespace FlowFieldGeneratorNames;" inside QV::Shaders.

#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "graphics/IShaderProgram.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"

namespace QV::Shaders::FlowFieldGeneratorNames {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;
using S = CShaderProgramsScaffolding;
using R = CShaderProgramsTextureReads;
using T = CShaderProgramsTables;
using ST = CShaderProgramsStructureTensor;
using G = CShaderProgramsGray;

}  // namespace QV::Shaders::FlowFieldGeneratorNames
