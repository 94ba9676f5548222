#pragma once

// The stages the one-texture reduction passes (per tile, summed-area table) share around their own main:
// coordinates chained along one axis, the data type's sampler and the nearest sampling they need. Internal to
// the shader library, not part of CShaderPrograms.

#include <string>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct sReductionPass {
  const char* generator{};
  int count{};           // the coordinates vTexture0 ... vTexture<count - 1>
  std::string offset{};  // " + vec2(...);\n": each coordinate from the one before it
  EShaderDataType dataType{};
  EShaderPrecision samplerPrecision{};
  EShaderPrecision precision{};

  // The vertex stage (vTexture0 the pixel, the others chained by the offset) and the fragment stage up to
  // main: the header of the data type, img0 of its sampler type, the extra uniforms and the coordinates.
  void Open(const std::string& extraUniforms, CShaderSource& vertex, CShaderSource& fragment) const;

  // Stores the program with uInvTextureDimension at zero and img0 sampled nearest; false when it was not
  // built (logged).
  bool Store(QV::Graphics::IShaderProgram*& slot, const CShaderSource& vertex, const CShaderSource& fragment) const;
};

}  // namespace QV::Shaders
