#pragma once

// A linked shader program: uniforms are set by name and reach the GPU when the device next draws with the
// program; its blend state and colour mask are applied with it.
//
// Programs are made by IDevice::CreateShaderProgram and destroyed through IDevice::Delete. A name the
// program does not have (or that the compiler removed because the shader never reads it) is ignored.

#include <string>

#include "graphics/IDevice.h"
#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Graphics {

class CTextureTemplate;

class IShaderProgram {
public:
  virtual ~IShaderProgram() = default;

  virtual void UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>& value) = 0;
  virtual void UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>& value) = 0;
  virtual void Uniform1f(const std::string& name, float value) = 0;
  virtual void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) = 0;
  virtual void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) = 0;
  // Integer uniforms only; samplers take their unit from their name.
  virtual void Uniform1i(const std::string& name, int value) = 0;
  virtual void Uniform2i(const std::string& name, const QV::Math::CIVector2<int>& value) = 0;
  virtual void Uniform4i(const std::string& name, const QV::Math::CIVector4<int>& value) = 0;
  // The sampling a sampler expects; the OpenGL device takes sampling from IDevice::Bind instead.
  virtual void RequiredSamplerTextureTemplate(const std::string& name, const CTextureTemplate& samplingTemplate) = 0;
  // Replaces the whole blend state, colour mask included.
  virtual void Blending(const sBlending& blending) = 0;
  // Replaces only the colour mask of the blend state.
  virtual void ColorMask(const sColorMask& colorMask) = 0;

protected:
  IShaderProgram() = default;
  IShaderProgram(const IShaderProgram&) = delete;
  IShaderProgram& operator=(const IShaderProgram&) = delete;
};

}  // namespace QV::Graphics
