#pragma once

// A linked shader program: its uniforms (IProgramUniforms) reach the GPU when the device next draws with the
// program; its blend state and colour mask are applied with it.
//
// Programs are made by IDevice::CreateShaderProgram and destroyed through IDevice::Delete.

#include <string>

#include "graphics/IDevice.h"
#include "graphics/IProgramUniforms.h"

namespace QV::Graphics {

class CTextureTemplate;

class IShaderProgram : public IProgramUniforms {
public:
  // The sampling a sampler expects; the OpenGL device takes sampling from IDevice::Bind instead.
  virtual void RequiredSamplerTextureTemplate(const std::string& name, const CTextureTemplate& samplingTemplate) = 0;
  // Replaces the whole blend state, colour mask included.
  virtual void Blending(const sBlending& blending) = 0;
  // The blend state, colour mask included, that draws with the program use.
  virtual const sBlending& Blending() const = 0;
  // Replaces only the colour mask of the blend state.
  virtual void ColorMask(const sColorMask& colorMask) = 0;

protected:
  IShaderProgram() = default;
};

}  // namespace QV::Graphics
