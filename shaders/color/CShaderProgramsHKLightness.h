#pragma once

// Lightness corrected for the Helmholtz-Kohlrausch effect (saturated colours look brighter than grays of the
// same luminance) by the variable-achromatic-colour model on CIE L*u*v*, as a GLSL function; the GPU twin of
// CColor::HKNVACLightness. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).

#include "graphics/CSource.h"

namespace QV::Shaders {

struct CShaderProgramsHKLightness {
  // "float hKNVACLightness(vec3 luv)" of (L*, u*, v*) in CIE units: the corrected L*, or with factorOnly the
  // factor alone. Black (L* = 0) has no chromaticity: it gives L* 0 and factor 1.
  static QV::Graphics::CSource ShaderFunctionHKNVACLightness(bool factorOnly);
};

}  // namespace QV::Shaders
