#pragma once

// The multigrid flow-field program set: a structure tensor is computed where the image has confident edges,
// interpolated over the whole image by a multigrid solve (restrict the trusted samples to coarser levels,
// fill the untrusted samples of each finer level from the coarser solution, smooth them with Jacobi
// steps), optionally smoothed, perturbed and quantised, and turned into the field of minor eigenvectors.
// One group of CShaderPrograms (shaders/core/QVShaderPrograms.h); CRender::GPU4FlowField runs it.
//
// Tensor texel: (E, G, F, w), w 1 where the tensor is trusted and 0 where not; every program keeps w at 0
// or 1. Flow-field texel: (0.5 v + 0.5, 0, w) for the unit minor eigenvector v.
//
// The programs with fixed coordinate sets write all their varyings and need a varying limit of at least
// their count: 4 restrict, 5 Jacobi step, 2 relax with perturbation and tensor perturbation without
// framebuffer fetch, 1 the others; a lower limit is refused (slot empty, a line logged).

#include <cstdint>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/flowfield/CStructureTensorSobel.h"

namespace QV::Shaders {

// Which object the noise perturbation and the quantization act on: 0 the flow vector, after the flow field
// is derived; 1 the structure tensor, before; 2 neither.
enum class EGPU4FlowFieldAs : std::int32_t { Vector = 0, StructureTensor = 1, None = 2 };

// The thirteen slots of the set, in the set's order (see CreateGPU4FlowFieldShaders). A slot may be named
// more than once; a caller marks slots it does not want as filled.
struct sGPU4FlowFieldSlots {
  QV::Graphics::IShaderProgram*& sobel;
  QV::Graphics::IShaderProgram*& sobelSecondInput;
  QV::Graphics::IShaderProgram*& restriction;
  QV::Graphics::IShaderProgram*& relax;
  QV::Graphics::IShaderProgram*& relaxWithPerturbation;
  QV::Graphics::IShaderProgram*& jacobiStep;
  QV::Graphics::IShaderProgram*& verticalSmoothing;
  QV::Graphics::IShaderProgram*& horizontalSmoothing;
  QV::Graphics::IShaderProgram*& anisotropicFetch;
  QV::Graphics::IShaderProgram*& anisotropicSampler;
  QV::Graphics::IShaderProgram*& flowField;
  QV::Graphics::IShaderProgram*& perturbation;
  QV::Graphics::IShaderProgram*& quantization;
};

// The settings of the set, by name (the structure-tensor stage is passed beside them).
struct sGPU4FlowFieldSettings {
  double standardDeviation = 1.0;
  int kernelSize = -1;
  double scale = 1.0;
  EGPU4FlowFieldAs flowFieldAs = EGPU4FlowFieldAs::None;
  float relaxPerturbationStrength = 0.0f;
  float perturbationStrength = 0.0f;
  bool centredNoise = false;
  EColorSpace colorSpace = EColorSpace::SRGB;
  bool nonlinearInput = false;
  bool extendedRange = false;
  EIlluminant illuminant = EIlluminant::D65;
  bool framebufferFetch = false;
  int maxTextureVaryings = 8;
  EShaderPrecision sobelSamplerPrecision = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

struct CShaderProgramsMultigridFlowField {
  // The set into the slots, from the settings and the stage; as the positional form below.
  static void CreateGPU4FlowFieldShaders(const sGPU4FlowFieldSlots& slots, const sGPU4FlowFieldSettings& settings,
                                         const CStructureTensorSobel& stage);

  // Fills the empty slots of the set, each by its generator: 0 Sobel (thresholded), 1 Sobel filling weak
  // texels from a second input, 2 restrict, 3 relax, 4 relax with tensor perturbation, 5 Jacobi step,
  // 6 / 7 vertical / horizontal isotropic smoothing of all four channels, 8 / 9 anisotropic horizontal pass
  // with / without framebuffer fetch, 10 flow field, 11 perturbation and 12 quantization (by flowFieldAs).
  // The Gaussians use standardDeviation * scale; kernelSize -1 asks for the size from the standard
  // deviation. A caller marks slots it does not want as filled. A caller that changes an argument empties
  // the affected slots itself.
  static void CreateGPU4FlowFieldShaders(
      QV::Graphics::IShaderProgram*& sobel, QV::Graphics::IShaderProgram*& sobelSecondInput,
      QV::Graphics::IShaderProgram*& restriction, QV::Graphics::IShaderProgram*& relax,
      QV::Graphics::IShaderProgram*& relaxWithPerturbation, QV::Graphics::IShaderProgram*& jacobiStep,
      QV::Graphics::IShaderProgram*& verticalSmoothing, QV::Graphics::IShaderProgram*& horizontalSmoothing,
      QV::Graphics::IShaderProgram*& anisotropicFetch, QV::Graphics::IShaderProgram*& anisotropicSampler,
      QV::Graphics::IShaderProgram*& flowField, QV::Graphics::IShaderProgram*& perturbation,
      QV::Graphics::IShaderProgram*& quantization, double standardDeviation, int kernelSize, double scale,
      EGPU4FlowFieldAs flowFieldAs, const CStructureTensorSobel& stage, float relaxPerturbationStrength,
      float perturbationStrength, bool centredNoise, EColorSpace colorSpace, bool nonlinearInput,
      bool extendedRange, EIlluminant illuminant, bool framebufferFetch, int maxTextureVaryings,
      EShaderPrecision sobelSamplerPrecision, EShaderPrecision precision);

  // Halves the resolution: the mean of the trusted texels of each 2 x 2 block with weight 1, or zero
  // (uImg0HalfInvTextureDimensions: half a texel of the finer source; img0 nearest).
  static void CreateGPU4RestrictShader(QV::Graphics::IShaderProgram*& slot, int maxTextureVaryings,
                                       EShaderPrecision samplerPrecision, EShaderPrecision precision);
  // Writes (coarse xyz read linearly, 0) with blending that keeps trusted texels and fills untrusted ones:
  // result = coarse (1 - w) + fine w, weight w^2. Drawn into the finer level without clearing it.
  static void CreateGPU4RelaxShader(QV::Graphics::IShaderProgram*& slot, int maxTextureVaryings,
                                    EShaderPrecision samplerPrecision, EShaderPrecision precision);
  // The relax pass with the filled-in tensor turned by the noise of img1 (uNoiseScale, uNoiseTranslate).
  static void CreateGPU4RelaxWithStructureTensorPerturbationShader(QV::Graphics::IShaderProgram*& slot,
                                                                   float strength, bool centredNoise,
                                                                   int maxTextureVaryings, EShaderPrecision precision);
  // One Jacobi iteration of the membrane equation: untrusted texels take the mean of their four neighbours
  // (uInvTextureDimensions), trusted ones are copied.
  static void CreateGPU4JacobiStepShader(QV::Graphics::IShaderProgram*& slot, int maxTextureVaryings,
                                         EShaderPrecision samplerPrecision, EShaderPrecision precision);
  // A horizontal Gaussian over the tensor that keeps the unsmoothed tensor (from the target with framebuffer
  // fetch, else from img1) where its anisotropy is high: mix by smoothstep(uEdges.x, uEdges.y, anisotropy).
  // kernelSize -1 takes the size from the standard deviation; an even or other negative size, or a standard
  // deviation or scale that is not a positive number, is refused (slot empty, a line logged).
  static void CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader(QV::Graphics::IShaderProgram*& slot,
                                                                           bool framebufferFetch,
                                                                           double standardDeviation, int kernelSize,
                                                                           double scale, int maxTextureVaryings,
                                                                           EShaderPrecision precision);
  // (packed minor eigenvector, 0, weight) of the tensor in img0.
  static void CreateGPU4FlowFieldShader(QV::Graphics::IShaderProgram*& slot, int maxTextureVaryings,
                                        EShaderPrecision precision);
  // Turns a tensor field by the noise of img0; the tensor from the target with framebuffer fetch, else img1.
  static void CreateFlowFieldStructureTensorPerturbationShader(QV::Graphics::IShaderProgram*& slot, float strength,
                                                               bool framebufferFetch, bool centredNoise,
                                                               int maxTextureVaryings, EShaderPrecision precision);
};

}  // namespace QV::Shaders
