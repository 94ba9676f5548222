#pragma once

// What nearly every program generator's source starts with: the headers of the generator convention and of
// its scaffolding, and the names the generators use brought into QV::Shaders once (S for the scaffolding
// group, R for the texture reads). Included by generator sources only, never by a header.

#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/LibraryNames.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using S = CShaderProgramsScaffolding;
using R = CShaderProgramsTextureReads;

}  // namespace QV::Shaders
