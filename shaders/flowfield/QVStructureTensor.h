#pragma once

// The structure-tensor parameter stage and what it stands on: the stage base, the owner's interfaces and
// the adjustment vocabulary. The GLSL functions on tensors are CShaderPrograms functions
// (shaders/core/QVShaderPrograms.h).

#include "shaders/core/IShaderSets.h"
#include "shaders/core/QVShaderAdjustments.h"
#include "shaders/flowfield/CShaderTestAdjustments.h"
#include "shaders/flowfield/CStructureTensorSobel.h"
