#pragma once

// Text of one compute shader, built by a caller and handed to IDevice::CreateComputeShaderProgram. Only
// devices that run compute make them; the text is in the device's own shading language.

#include <string>

#include "graphics/CSource.h"

namespace QV::Graphics {

class IComputeShaderSource {
public:
  virtual ~IComputeShaderSource() = default;

  // The whole text, and the builder that appends to it.
  virtual const std::string& AllStr() const = 0;
  virtual CSource& All() = 0;

protected:
  IComputeShaderSource() = default;
  IComputeShaderSource(const IComputeShaderSource&) = default;
  IComputeShaderSource& operator=(const IComputeShaderSource&) = default;
};

}  // namespace QV::Graphics
