#pragma once

// Full-screen noise programs: smooth simplex noise, sparse random dots (at most one round dot per unit
// cell, of random size and place) and white noise (a hash of the coordinate). The dot and white-noise
// programs can also multiply chosen channels of a colour, read from img0 or from the target by framebuffer
// fetch, by the noise. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The noise domain is vTexture0 = uModelViewProjectionTextureMatrix (identity) times the unit coordinate of
// the target: the matrix sets the noise's scale and offset (with the identity the dots hold a single cell).
// The local "noise" holds the value; with multiply the local "c0" holds the chosen channels (in channel
// order: float for one, vec4 for all four) times the noise, and the caller's
// output expression, assigned to fragColor, may use both. The simplex program writes vec4(noise).
//
// Uniforms: uEdge (0.5) with edge, the threshold of step(uEdge, noise); dot program uFractionalDotSize
// ((0.25, 1.0), the smallest and largest diameter as fractions of a cell) and uDotDensity (0.25, the
// chance that a cell holds a dot). Sampler img0 with multiply and without framebuffer fetch.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsNoiseImages {
  // remap: 0.5 * noise + 0.5, from about [-1, 1] to about [0, 1]. The integer does not change the program. A
  // precision outside its enumeration is refused (one log line, slot left empty).
  static void CreateSimplexNoiseShader(QV::Graphics::IShaderProgram*& program, bool remap, bool edge, int unused,
                                       EShaderPrecision precision);
  // dotsAreOne: dots of 1 on a background of 0, otherwise dots of 0 on 1. Refused (one log line, slot left
  // empty): an empty output, a precision outside its enumeration, and with multiply a channel list that is
  // empty, repeats a channel or names one outside 0..3.
  static void CreateSparseDotNoiseShader(QV::Graphics::IShaderProgram*& program, bool dotsAreOne, bool multiply,
                                         bool framebufferFetch, const std::vector<int>& components,
                                         const std::string& output, int unused, EShaderPrecision samplerPrecision,
                                         EShaderPrecision precision);
  // Refused as the dot program is.
  static void CreateNoiseShader(QV::Graphics::IShaderProgram*& program, bool multiply, bool framebufferFetch,
                                const std::vector<int>& components, const std::string& output, bool edge, int unused,
                                EShaderPrecision samplerPrecision, EShaderPrecision precision);
};

}  // namespace QV::Shaders
