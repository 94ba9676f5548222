#pragma once

// The XDoG line drawing: the thresholding function type and the thresholding pieces of CShaderPrograms
// (shaders/core/QVShaderPrograms.h), and the parameter stages of the XDoG passes and input channels.

#include "shaders/flowfield/CShaderProgramsXDoGThresholding.h"
#include "shaders/flowfield/CXDoGInput.h"
#include "shaders/flowfield/CXDoGPass.h"
