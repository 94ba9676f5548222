#pragma once

// The passes of Gaussian image pyramids: one separable pass along one axis per program, drawn as a
// full-screen quad into a texture. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
//   Burt-Adelson: the five-tap generating kernel 0.05, 0.25, 0.4, 0.25, 0.05 along x or y (fixed when the
//     program is made). uSingleAndDoubleInvTextureDimensions holds the distances of the inner and outer
//     pairs in texture coordinates, one and two texels (1 / size, 2 / size); it starts as (0, 0), where every
//     read is the centre. The output expression turns the result c into a vec4.
//   Reduce: a sampled Gaussian of `dimension` taps (odd, at least 3, standard deviation sigma sigmaFactor)
//     folded into dimension / 2 + 1 linearly filtered reads, so img0 is bound with linear sampling (declared
//     as its required template). The centre is uModelViewProjectionTextureMatrix (starts as the identity)
//     applied to the pixel's position; uInvTextureDimensions is one texel along the pass axis, (1 / width, 0)
//     or (0, 1 / height) (starts as (0, 0)). The output expression turns the result v into a vec4.
//   Expand: the upsampling pass. Output pixels at even positions along the axis take the kernel's centre and
//     its taps at even distances, odd ones its taps at odd distances, each phase normalised on its own, so an
//     image read with nearest sampling at the output's resolution is interpolated between its texels.
//     uInvTextureDimensions is one output texel along the axis (its x being 0 marks a vertical pass) and
//     uTextureDimensions the output's size in texels (start (0, 0) and (1, 1)). The result v lands in the
//     listed channels of fragColor, the others 0.
//   Simple expand: one read through uModelViewProjectionTextureMatrix (starts as the identity), which the
//     caller sets to map the output onto the part of the source it covers.
//
// Channel lists: indices 0 r, 1 g, 2 b, 3 a, reduced to the distinct ones in order; the read type is float
// for one channel, vecN otherwise. The varying limit is the number of vec2 texture varyings the device
// carries (half its varying elements); coordinates beyond it are computed in the fragment stage.
// A bad argument (no channel, an even or too small dimension, a sigma or factor that gives no Gaussian, a
// limit below what the program needs) is refused with one log line before any text is written, and the slot
// stays empty. The passes are run by CRender::GaussianPyramidReduce and CRender::GaussianPyramidExpand (the
// Burt-Adelson program by CRender::Downsample).

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsGaussianPyramid {
  //   mediumSampler: img0 is mediump, otherwise lowp. maxTextureVaryings: at least 5.
  static void CreateBurtAdelsonGaussianShader(QV::Graphics::IShaderProgram*& program, bool vertical,
                                              bool mediumSampler, const std::vector<int>& components,
                                              const std::string& outputExpression, int maxTextureVaryings,
                                              EShaderPrecision precision);
  //   maxTextureVaryings: at least 1.
  static void CreateGaussianPyramidReduceShader(QV::Graphics::IShaderProgram*& program, double sigma, int dimension,
                                                double sigmaFactor, const std::vector<int>& components,
                                                const std::string& outputExpression,
                                                EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                                EShaderPrecision precision);
  //   sigma: positive (the odd phase needs weight); maxTextureVaryings: at least 2.
  static void CreateGaussianPyramidExpandShader(QV::Graphics::IShaderProgram*& program, double sigma, int dimension,
                                                double sigmaFactor, const std::vector<int>& components,
                                                EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                                EShaderPrecision precision);
  //   maxTextureVaryings: at least 1.
  static void CreateGaussianPyramidSimpleExpandShader(QV::Graphics::IShaderProgram*& program,
                                                      const std::vector<int>& components,
                                                      EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                                      EShaderPrecision precision);
};

}  // namespace QV::Shaders
