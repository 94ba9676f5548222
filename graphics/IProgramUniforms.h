#pragma once

// What the drawing and the compute programs share: uniforms set by name, which reach the GPU when the
// device next uses the program. A name the program does not have (or that the compiler removed because
// the shader never reads it) is ignored.

#include <string>

#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Graphics {

class IProgramUniforms {
public:
  virtual ~IProgramUniforms() = default;

  virtual void UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>& value) = 0;
  virtual void UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>& value) = 0;
  virtual void Uniform1f(const std::string& name, float value) = 0;
  virtual void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) = 0;
  virtual void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) = 0;
  // Integer uniforms only; a drawing program's samplers take their unit from their name.
  virtual void Uniform1i(const std::string& name, int value) = 0;
  virtual void Uniform2i(const std::string& name, const QV::Math::CIVector2<int>& value) = 0;
  virtual void Uniform4i(const std::string& name, const QV::Math::CIVector4<int>& value) = 0;

protected:
  IProgramUniforms() = default;
  IProgramUniforms(const IProgramUniforms&) = delete;
  IProgramUniforms& operator=(const IProgramUniforms&) = delete;
};

}  // namespace QV::Graphics
