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
#include "graphics/GraphicsDeclarations.h"
#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/flowfield/CShaderProgramsMultigridFlowField.h"

namespace QV::Shaders {

// The programs of one GPU4FlowField call: slots 0 to 10 of the set (null where the options do not use
// them), the bicubic upsampling program (CRender::BicubicUpsample), slot 11 (perturbation) and the
// pass-through program (CRender::PassThru).
struct sGPU4FlowFieldPrograms {
  Graphics::IShaderProgram* sobel = nullptr;
  Graphics::IShaderProgram* sobelSecondInput = nullptr;
  Graphics::IShaderProgram* restriction = nullptr;
  Graphics::IShaderProgram* relax = nullptr;
  Graphics::IShaderProgram* relaxWithPerturbation = nullptr;
  Graphics::IShaderProgram* jacobiStep = nullptr;
  Graphics::IShaderProgram* verticalSmoothing = nullptr;
  Graphics::IShaderProgram* horizontalSmoothing = nullptr;
  Graphics::IShaderProgram* anisotropicFetch = nullptr;
  Graphics::IShaderProgram* anisotropicSampler = nullptr;
  Graphics::IShaderProgram* flowField = nullptr;
  Graphics::IShaderProgram* bicubic = nullptr;
  Graphics::IShaderProgram* perturbation = nullptr;
  Graphics::IShaderProgram* passThru = nullptr;
};

// The arguments of one GPU4FlowField call, by name.
struct sGPU4FlowField {
  Graphics::IDevice* device = nullptr;
  sGPU4FlowFieldPrograms programs;
  // The tensor takes weak texels from secondInputTexture (or tensorOutput when that is null) and the
  // multigrid solve is skipped.
  bool secondInput = false;
  int workingLevel = 0;
  int outputLevel = 0;
  // uTauR, scaled by (width of level 0 / width of level i)^2 with scaleTauR.
  float tauR = 0.0f;
  bool scaleTauR = false;
  // Jacobi iterations per level.
  int jacobiIterations = 0;
  // Anisotropic smoothing and its edges.
  bool anisotropic = false;
  Math::CVector2<float> edges{0.0f, 0.0f};
  Graphics::IVertexArrayObject* quad = nullptr;
  // Sizes and inverse sizes, one entry per level.
  const Math::CIVector2<int>* sizes = nullptr;
  const Math::CVector2<float>* inverseSizes = nullptr;
  const Graphics::ITexture2D* input = nullptr;
  // The pyramid; null refuses the call.
  std::vector<std::vector<Graphics::ITexture2D*>>* levels = nullptr;
  // The noise texture (alpha) and its template; a null template reads as the default one.
  Graphics::ITexture2D* noise = nullptr;
  const Graphics::CTextureTemplate* noiseTemplate = nullptr;
  // The tensor and flow-field outputs (may be null).
  Graphics::ITexture2D* tensorOutput = nullptr;
  Graphics::ITexture2D* flowFieldOutput = nullptr;
  Graphics::ITexture2D* secondInputTexture = nullptr;
  // The noise-scale factor of the relax perturbation and the noise scale.
  float noiseScaleFactor = 0.0f;
  Math::CVector2<float> noiseScale{0.0f, 0.0f};
  bool smooth = false;
  // Perturbation during relaxation.
  bool perturbDuringRelaxation = false;
  // Where the perturbation program applies.
  EGPU4FlowFieldAs flowFieldAs = EGPU4FlowFieldAs::None;
  bool framebufferFetch = false;
  // Set as uModelViewProjectionMatrix on every program drawn (but the bicubic and pass-through programs).
  Math::CMatrix4<float> matrix{};
};

struct CRenderMultigridFlowField {
  // Runs the set as the arguments say. The tensor is left in tensorOutput or, when that is null, in a
  // texture of the output level.
  static void GPU4FlowField(const sGPU4FlowField& arguments);

  // The same with the arguments in order: the device; the programs in the order of sGPU4FlowFieldPrograms
  // but with the bicubic program before the perturbation one; secondInput; the working and output levels;
  // tau r and scaleTauR; the Jacobi iterations; anisotropic and its edges; the quad; sizes and inverse
  // sizes; the input image; the pyramid; the noise texture and its template; the tensor and flow-field
  // outputs; the second input texture; the noise-scale factor and the noise scale; smooth; perturbation
  // during relaxation; where the perturbation applies; framebuffer fetch; the matrix.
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
