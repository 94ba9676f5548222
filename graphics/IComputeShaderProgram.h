#pragma once

// A compute program: its uniforms (IProgramUniforms) reach the GPU when the device next dispatches the
// program. Programs are made by IDevice::CreateComputeShaderProgram and destroyed through IDevice::Delete.

#include "graphics/IProgramUniforms.h"

namespace QV::Graphics {

class IComputeShaderProgram : public IProgramUniforms {
protected:
  IComputeShaderProgram() = default;
};

}  // namespace QV::Graphics
