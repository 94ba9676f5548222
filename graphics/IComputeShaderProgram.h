#pragma once

// A compute program: uniforms are set by name and reach the GPU when the device next dispatches the
// program. Programs are made by IDevice::CreateComputeShaderProgram and destroyed through IDevice::Delete.
// A name the program does not have is ignored.

#include <string>

#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Graphics {

class IComputeShaderProgram {
public:
  virtual ~IComputeShaderProgram() = default;

  virtual void UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>& value) = 0;
  virtual void UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>& value) = 0;
  virtual void Uniform1f(const std::string& name, float value) = 0;
  virtual void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) = 0;
  virtual void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) = 0;
  virtual void Uniform1i(const std::string& name, int value) = 0;
  virtual void Uniform2i(const std::string& name, const QV::Math::CIVector2<int>& value) = 0;
  virtual void Uniform4i(const std::string& name, const QV::Math::CIVector4<int>& value) = 0;

protected:
  IComputeShaderProgram() = default;
  IComputeShaderProgram(const IComputeShaderProgram&) = delete;
  IComputeShaderProgram& operator=(const IComputeShaderProgram&) = delete;
};

}  // namespace QV::Graphics
