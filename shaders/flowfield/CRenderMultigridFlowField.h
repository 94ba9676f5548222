#pragma once

// The driver of the multigrid flow-field program set (CShaderPrograms::CreateGPU4FlowFieldShaders). One
// group of CRender (shaders/core/QVRender.h).
//
// It runs the set on a pyramid the caller supplies and leaves, for one working level i, the interpolated
// structure tensor (optionally smoothed, perturbed and upsampled to an output level o <= i) and, when
// asked, the flow field. Pyramid: one inner vector of textures per level, level 0 the finest, at least two
// textures of the level's size in each level the call writes (three at level i for the anisotropic pass
// with a separate sampler). Sizes and inverse sizes (1/width, 1/height) come from two arrays with one entry
// per level; the driver takes every size from them (never from a texture the caller may have left empty).
//
// Passes clear their target to gBlack unless they keep it (the relax pass and the in-place passes) or their
// program writes every texel of it (drawn with the full-screen matrix, no blending, no channel masked).
// Nothing is created or read back. A call whose options need a program, texture or level the caller did
// not supply is refused before any pass, with a log line.

#include <vector>

#include "graphics/CTextureTemplate.h"
#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/flowfield/CShaderProgramsMultigridFlowField.h"

namespace QV::Graphics {
class IDevice;
class IShaderProgram;
class ITexture2D;
class IVertexArrayObject;
}  // namespace QV::Graphics

namespace QV::Shaders {

struct CRenderMultigridFlowField {
  // Arguments: the device; slots 0 to 10 of the set (sobel ... flowField; null where the options do not use
  // them); the bicubic upsampling program (CRender::BicubicUpsample); slot 11 (perturbation); the
  // pass-through program (CRender::PassThru); secondInput: the tensor takes weak texels from
  // secondInputTexture (or tensorOutput when that is null) and the multigrid solve is skipped; the working
  // and output levels; tau r (uTauR), scaled by (width of level 0 / width of level i)^2 with scaleTauR; the
  // Jacobi iterations per level; anisotropic smoothing and its edges; the quad; sizes and inverse sizes per
  // level; the input image; the pyramid; the noise texture (alpha) and its template; the tensor and flow-field
  // outputs (may be null); the noise-scale factor of the relax perturbation and the noise scale; smoothing;
  // perturbation during relaxation; where the perturbation program applies; framebuffer fetch; the matrix
  // set as uModelViewProjectionMatrix on every program drawn (but the bicubic and pass-through programs).
  // The tensor is left in tensorOutput or, when that is null, in a texture of the output level.
  static void GPU4FlowField(
      Graphics::IDevice* device, Graphics::IShaderProgram* sobel, Graphics::IShaderProgram* sobelSecondInput,
      Graphics::IShaderProgram* restriction, Graphics::IShaderProgram* relax,
      Graphics::IShaderProgram* relaxWithPerturbation, Graphics::IShaderProgram* jacobiStep,
      Graphics::IShaderProgram* verticalSmoothing, Graphics::IShaderProgram* horizontalSmoothing,
      Graphics::IShaderProgram* anisotropicFetch, Graphics::IShaderProgram* anisotropicSampler,
      Graphics::IShaderProgram* flowField, Graphics::IShaderProgram* bicubic, Graphics::IShaderProgram* perturbation,
      Graphics::IShaderProgram* passThru, bool secondInput, int workingLevel, int outputLevel, float tauR,
      bool scaleTauR, int jacobiIterations, bool anisotropic, const Math::CVector2<float>& edges,
      Graphics::IVertexArrayObject* quad, const Math::CIVector2<int>* sizes, const Math::CVector2<float>* inverseSizes,
      const Graphics::ITexture2D* input, std::vector<std::vector<Graphics::ITexture2D*>>& levels,
      Graphics::ITexture2D* noise, const Graphics::CTextureTemplate& noiseTemplate, Graphics::ITexture2D* tensorOutput,
      Graphics::ITexture2D* flowFieldOutput, Graphics::ITexture2D* secondInputTexture, float noiseScaleFactor,
      const Math::CVector2<float>& noiseScale, bool smooth, bool perturbDuringRelaxation, EGPU4FlowFieldAs flowFieldAs,
      bool framebufferFetch, const Math::CMatrix4<float>& matrix);
};

}  // namespace QV::Shaders
