#pragma once

// The first passes of every flow field: programs that measure the local image gradient with a 3x3
// Sobel-type kernel and turn it into the structure tensor. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// Neighbourhood: sample i at the centre plus an offset in texels (uInvTextureDimensions): 0 (+1, +1),
// 1 (+1, -1), 2 (-1, +1), 3 (-1, -1), 4 (+1, 0), 5 (-1, 0), 6 (0, +1), 7 (0, -1), and 8 the centre (float
// program only, when needed). Derivatives per channel: u = 0.183 (c0 + c1 - c2 - c3) + 0.634 (c4 - c5),
// v = 0.183 (c2 + c0 - c3 - c1) + 0.634 (c6 - c7); the weights of a row sum to 1, so a value rising by one
// unit per texel has a derivative of 2.
//
// The float program writes (E, G, F, weight) into a float texture; the byte programs write a 2-vector s in
// [-1, 1] packed as 16-bit fixed point into an 8-bit texture: t = 127.5 s + 127.5, rg = floor(t) / 255,
// ba = t - floor(t), read back as s = 2 (rg + ba / 255) - 1.

#include <cstdint>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/flowfield/CStructureTensorSobel.h"

namespace QV::Shaders {

// The grey value of the byte Sobel program: 0 alpha, 1 red, 2 luma (0.299, 0.587, 0.114), 3 luminance of
// the colour space and illuminant; any other value reads as red.
enum class EStructureTensorSobelFrom : std::int32_t { Alpha = 0, Red = 1, Luma = 2, Luminance = 3 };

struct CShaderProgramsStructureTensorSobel {
  // The tensor of the gradients of what the stage's source selects (m_source, m_components,
  // m_scaleSobelEnable are read). threshold: the weight is step(uTauR, larger eigenvalue), else 1.0;
  // fillFromPrevious (with threshold): an unreliable tensor is replaced, with weight 1, by the previous one,
  // from the render target with framebufferFetch, else from img1 at the centre. nonlinearInput: the image is
  // decoded with the sRGB curve (sign-preserving with extendedRange) before the colour conversions.
  // Needs a varying limit of at least the sample count (8, or 9 with img1 or with sources 2 and 4).
  static void CreateFloatStructureTensorSobelShader(QV::Graphics::IShaderProgram*& slot, bool threshold,
                                                    bool fillFromPrevious, bool framebufferFetch,
                                                    EColorSpace colorSpace, bool nonlinearInput, bool extendedRange,
                                                    EIlluminant illuminant, const CStructureTensorSobel& stage,
                                                    int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                                    EShaderPrecision precision);
  // The 8-bit path: the gradient of one grey value, packed. scaleSobel lengthens a non-zero gradient
  // shorter than 0.03 to that length.
  static void CreateUByteStructureTensorSobelShader(QV::Graphics::IShaderProgram*& slot, bool scaleSobel,
                                                    EStructureTensorSobelFrom from, EColorSpace colorSpace,
                                                    EIlluminant illuminant, int maxTextureVaryings,
                                                    EShaderPrecision samplerPrecision, EShaderPrecision precision);
  // One direction of a separable smoothing of packed gradients, each tap turned into a tensor first; the
  // sum goes back into the packed form. weights holds one weight per texel of the symmetric kernel of n
  // taps (centre at n / 2). An even n, n below 3 or fewer than n weights is refused (slot empty, a line
  // logged).
  static void CreateUByteStructureTensorSmoothingShader(QV::Graphics::IShaderProgram*& slot, int n,
                                                        const std::vector<double>& weights, bool vertical,
                                                        int maxTextureVaryings, EShaderPrecision precision);
};

}  // namespace QV::Shaders
