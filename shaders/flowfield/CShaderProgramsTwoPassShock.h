#pragma once

// The two-pass shock filter: sharpening along the gradient of the grey value. Pass 0 writes a sign image,
// sigma squared times the second derivative of a Gaussian along the gradient direction (the normal of the
// flow), zero where its magnitude is below tau, in all four channels. Pass 1 walks the gradient line within a
// radius (two rows of texels either side of it, with linear sampling) and replaces each pixel by the colour
// of largest grey where the sign is negative, of smallest grey where it is positive, and keeps it where the
// sign is 0. Grey is the alpha of the image; on equal grey the earlier colour (the pixel's own first) stays.
// One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The reference pair computes its constants in the shader and reads the packed flow direction (img1) turned
// a quarter turn; the optimised pair writes every constant into the text, reads the major eigenvector from a
// packed direction or (tensorInput) the structure tensor, chooses the channels of pass 0, writes the grey of
// the result into alpha in pass 1 (except for grey type 6, the alpha itself) and asks for linear sampling.
//
//   program            img0                        img1                    img2
//   pass 0             image, grey in alpha (ref.) eigenvector or tensor   -
//   pass 1             image, grey in alpha        eigenvector or tensor   sign image (red), mediump
//
// Draw pass 0 into a float texture with uInvTextureDimensions set to one texel, then pass 1 with it as img2.
// Refused with one log line, the slot left empty: a sigma that is not a positive finite number, a tau or
// radius that is not finite, optimised pass 0 over channels other than one (or all four without a threshold:
// the threshold compares one value), optimised pass 1 with a grey type that gives no grey (8, 9, or 1 and 2
// outside the two colour spaces).

#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsTwoPassShock {
  static void CreateGPU4ReferencePass0ShockShader(QV::Graphics::IShaderProgram*& slot, float sigma, float tau,
                                                  int maxTextureVaryings, EShaderPrecision precision);
  static void CreateGPU4ReferencePass1ShockShader(QV::Graphics::IShaderProgram*& slot, int radius,
                                                  int maxTextureVaryings, EShaderPrecision precision);
  static void CreateGPU4OptimizedShockPass0Shader(QV::Graphics::IShaderProgram*& slot, float sigma, float tau,
                                                  bool tensorInput, const std::vector<int>& components,
                                                  int maxTextureVaryings, EShaderPrecision imagePrecision,
                                                  EShaderPrecision precision);
  static void CreateGPU4OptimizedShockPass1Shader(QV::Graphics::IShaderProgram*& slot, int radius, bool tensorInput,
                                                  EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput,
                                                  bool extendedRange, EIlluminant illuminant, int maxTextureVaryings,
                                                  EShaderPrecision precision);
};

}  // namespace QV::Shaders
