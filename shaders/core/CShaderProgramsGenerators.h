#pragma once

// The program generator convention and its model, the pass-through program. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// A generator takes the caller's slot first. A filled slot returns at once (nothing generated, no uniform
// set), so the slot caches the program until its owner deletes it through the device and empties it. An
// empty slot is filled from two CShaderSource stages written in section order; when the device cannot make
// the program the slot stays empty, a line is logged, and the next call tries again.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsGenerators {
  // The last step every generator shares: makes the program of the two stages on the current device, stores
  // it in the slot and sets uModelViewProjectionMatrix to the device's full-screen-quad matrix. False, with
  // the slot left empty and a line naming the generator logged, when there is no device or no program. The
  // caller has checked that the slot is empty.
  static bool StoreShaderProgram(QV::Graphics::IShaderProgram*& slot, const CShaderSource& vertex,
                                 const CShaderSource& fragment, const char* generator);

  // The refusal of the generators that can read the target's colour: true when framebufferFetch is not asked
  // for or the current device offers it; otherwise false, with a line naming the generator logged.
  static bool FramebufferFetchAvailable(const char* generator, bool framebufferFetch);

  // t = ceil(factor * n); the odd size t or t + 1; the larger of that and minimum unless minimum is -1.
  static int Dimension(int n, int minimum, double factor);

  // A program that reads the listed channels of texture unit 0 into the float local v and assigns the
  // expression to fragColor.
  //   textureMatrix: the coordinate is the quad position through uModelViewProjectionTextureMatrix (set to
  //                  the identity); otherwise the screen-space coordinate.
  //   maxTextureVaryings: the caller's varying limit (half the device's varying elements).
  //   samplerPrecision: precision of the img0 declaration; precision: default precision of both stages.
  //   renderToTexture: the vertex text starts with the render-to-texture marker.
  //   dataType: sampler type of img0 and type of fragColor (v stays a float type).
  static void CreatePassThruShader(QV::Graphics::IShaderProgram*& slot, const std::vector<int>& components,
                                   const std::string& expression, bool textureMatrix, int maxTextureVaryings,
                                   EShaderPrecision samplerPrecision, bool renderToTexture, EShaderPrecision precision,
                                   EShaderDataType dataType);
};

}  // namespace QV::Shaders
