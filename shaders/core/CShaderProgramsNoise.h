#pragma once

// Noise and random numbers of the GLSL function library: two-dimensional simplex noise, periodic simplex
// noise with rotating gradients, sparse random dots, and hash-style random numbers of a two- or
// three-dimensional coordinate. One of the groups of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The texts declare no uniforms and read no samplers. The constant ones (returned by reference) are built
// once, on first use, and live until the library is unloaded; the composed ones are built per call and
// belong to the caller. The simplex and periodic texts each carry their own mod289 and permute, so a
// fragment source pastes at most one of the two. The sparse-dot text calls rand2D, which the caller pastes
// earlier in the same source; rgrad2 likewise calls permute(float) without containing it.

#include "graphics/CSource.h"

namespace QV::Shaders {

struct CShaderProgramsNoise {
  // vec3/vec2/float mod289(x) = x - floor(x / 289) * 289; vec3/float permute(x) = mod289((34 x + 1) x).
  static const QV::Graphics::CSource& FragmentShaderFunctionMiscNoise();
  // The helpers above, then float snoise(vec2 v): simplex noise, roughly in [-1, 1].
  static QV::Graphics::CSource FragmentShaderFunctionSNoise2();
  // vec2 rgrad2(vec2 p, float rot): the unit gradient of a lattice point, turned by rot (in turns).
  static const QV::Graphics::CSource& FragmentShaderFunctionRGrad2();
  // The helpers, rgrad2, then float psrnoise(vec2 pos, vec2 per, float rot): simplex noise periodic with
  // per lattice units along x and y, its gradients turned by rot.
  static QV::Graphics::CSource FragmentShaderFunctionPSRNoise();
  // float rand2D(vec2 co) and float rand3D(vec3 co): fract(sin(dot(co, k)) * 43758.5453), 0 at the origin.
  static const QV::Graphics::CSource& FragmentShaderFunctionRand2D();
  static const QV::Graphics::CSource& FragmentShaderFunctionRand3D();
  // float sparseDotNoise2D(float x, float y, vec2 fractionalDotSize, float dotDensity): unit cells holding
  // at most one round dot each (when rand2D of the cell is at most dotDensity), of a size between the two
  // fractions of the cell, placed at random inside it. 0 in the dot's core rising to 1 at its rim and 1
  // outside; invert gives 1 - that, dots of 1 on a background of 0.
  static QV::Graphics::CSource FragmentShaderFunctionSparseDotNoise(bool invert);
};

}  // namespace QV::Shaders
