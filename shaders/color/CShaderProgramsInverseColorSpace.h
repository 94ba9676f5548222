#pragma once

// The way back from the lightness-based colour spaces in which the quantization, hue-map and colour-
// correction texts work: CIE L*a*b* and L*u*v* to RGB or Display P3, and a luminance to CIE lightness, as
// GLSL function texts. Their forward partners are in CShaderProgramsColorSpace. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// Units are those of the forward functions: Lab and Luv divided by 100 (lightness 0..1), XYZ with the
// white's Y = 1. nonlinear: the RGB side is encoded; the colour functions then end with
// linearToNonlinearToneCurve (vec3) and rgbyToLXX begins with nonlinearToLinearToneCurve (float), which the
// program pastes once, before them. Matrices and whites are declared inside the function bodies.
//
// A colour space other than 0 and 1 gives empty text and a log line: the GLSL name depends on it.

#include "graphics/CSource.h"
#include "shaders/core/CShaderProgramsColorSpace.h"

namespace QV::Shaders {

struct CShaderProgramsInverseColorSpace {
  // vec3 labToRGB(vec3 lab) / vec3 labToDisplayP3(vec3 lab).
  static QV::Graphics::CSource FragmentShaderFunctionLabToXXX(EColorSpace colorSpace, bool nonlinear,
                                                              EIlluminant illuminant);
  // vec3 luvToRGB(vec3 luv) / vec3 luvToDisplayP3(vec3 luv); a colour of lightness exactly 0 is black.
  static QV::Graphics::CSource FragmentShaderFunctionLuvToRGB(EColorSpace colorSpace, bool nonlinear,
                                                              EIlluminant illuminant);
  // float rgbyToLXX(float y): L* / 100 of a luminance in 0..1.
  static QV::Graphics::CSource FragmentShaderFunctionRGBYToLXX(bool nonlinear);
};

}  // namespace QV::Shaders
