#pragma once

// The local-variance mask: its parameter stage. The GLSL functions that measure the variance are
// CShaderPrograms functions (shaders/core/QVShaderPrograms.h).

#include "shaders/flowfield/CVariance.h"
