#pragma once

// The basic multi-pass drivers: copy through a program, two-pass separable filters, pyramid down- and
// upsampling, bicubic and Lanczos resampling, the histogram pass and the emulation of framebuffer fetch.
// One group of CRender (shaders/core/QVRender.h).
//
// Every pass begins a render pass that clears its target to gBlack (unless a flag says otherwise), binds
// its source to texture unit 0 (sampler img0), sets the pass's uniforms on the program and draws the
// caller's unit-square quad as a triangle strip. Beginning a pass resets viewport, scissor and texture
// units, so each pass covers its whole target. The inverse size is (1/width, 1/height) of the texture read
// in the pass, the size (width, height) in texels.
//
// The drivers create, check and delete nothing. A null device, program, quad or texture, or a pass that
// would read the texture it writes, is refused with a log line and nothing drawn.

#include "graphics/CTextureTemplate.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"

namespace QV::Shaders {

// The clear colour of every pass: transparent black.
extern const QV::Math::CVector4<float> gBlack;

struct CRenderBasicPasses {
  // Nearest filtering, clamped (sampler key 0), and linear filtering, clamped (key 5).
  static const Graphics::CTextureTemplate& NearestTemplate();
  static const Graphics::CTextureTemplate& LinearTemplate();

  // One nearest pass input -> output; the program decides what is copied.
  static void PassThru(Graphics::IDevice* device, Graphics::IShaderProgram* program, Graphics::IVertexArrayObject* quad,
                       Graphics::ITexture2D* input, Graphics::ITexture2D* output);
  // input -> intermediate along y (uInvTextureDimension = inverseSize.y), then intermediate -> output along
  // x (inverseSize.x), both with the caller's template; the second pass clears only with clearSecond. Input
  // and output may be the same texture; the intermediate has the input's size.
  static void TwoPass(Graphics::IDevice* device, Graphics::IShaderProgram* first, Graphics::IShaderProgram* second,
                      const Math::CVector2<float>& inverseSize, bool clearSecond, Graphics::IVertexArrayObject* quad,
                      Graphics::ITexture2D* input, Graphics::ITexture2D* intermediate, Graphics::ITexture2D* output,
                      const Graphics::CTextureTemplate& sampling);
  // One pyramid step: the two passes of TwoPass, linear, both cleared; inverseSize is the input level's.
  static void GaussianDownsample(Graphics::IDevice* device, Graphics::IShaderProgram* first,
                                 Graphics::IShaderProgram* second, Graphics::IVertexArrayObject* quad,
                                 Graphics::ITexture2D* input, Graphics::ITexture2D* intermediate,
                                 const Math::CVector2<float>& inverseSize, Graphics::ITexture2D* output);
  // As GaussianDownsample with uSingleAndDoubleInvTextureDimensions = (s, 2s) instead, s being the pass's
  // component of inverseSize.
  static void Downsample(Graphics::IDevice* device, Graphics::IShaderProgram* first, Graphics::IShaderProgram* second,
                         Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                         Graphics::ITexture2D* intermediate, const Math::CVector2<float>& inverseSize,
                         Graphics::ITexture2D* output);
  static void Upsample(Graphics::IDevice* device, Graphics::IShaderProgram* first, Graphics::IShaderProgram* second,
                       Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                       Graphics::ITexture2D* intermediate, const Math::CVector2<float>& inverseSize,
                       Graphics::ITexture2D* output);
  // One linear pass with uInvTextureDimensions = inverseSize and uTextureDimensions = size.
  static void BicubicUpsample(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                              Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                              const Math::CVector2<float>& inverseSize, const Math::CVector2<float>& size,
                              Graphics::ITexture2D* output);
  static void BicubicDownsample(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                                Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                                const Math::CVector2<float>& inverseSize, const Math::CVector2<float>& size,
                                Graphics::ITexture2D* output);
  // As BicubicUpsample with nearest sampling.
  static void ReferenceLanczosUpsample(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                                       Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                                       const Math::CVector2<float>& inverseSize, const Math::CVector2<float>& size,
                                       Graphics::ITexture2D* output);
  // Two nearest passes: input -> intermediate with the input's sizes, intermediate -> output with the
  // intermediate's own sizes.
  static void LanczosUpsample(Graphics::IDevice* device, Graphics::IShaderProgram* first,
                              Graphics::IShaderProgram* second, Graphics::IVertexArrayObject* quad,
                              Graphics::ITexture2D* input, const Math::CVector2<float>& inverseSize,
                              const Math::CVector2<float>& size, Graphics::ITexture2D* intermediate,
                              Graphics::ITexture2D* output);
  // One point instance per input pixel into the cleared output; the vertex stage reads the input (unit 0,
  // nearest) and finds its pixel from the instance number and uTextureDimensionX; the program's blending
  // accumulates.
  static void Histogram(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                        Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input, Graphics::ITexture2D* output);
  // For a device without framebuffer fetch: effect reads target into scratch (caller's template), then copy
  // writes scratch back into target (nearest).
  static void ShaderFramebufferFetchEmulation(Graphics::IDevice* device, Graphics::IShaderProgram* effect,
                                              Graphics::IShaderProgram* copy, Graphics::IVertexArrayObject* quad,
                                              const Graphics::ITexture2D* target,
                                              const Graphics::CTextureTemplate& sampling,
                                              Graphics::ITexture2D* scratch);
};

}  // namespace QV::Shaders
