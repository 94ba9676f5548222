#pragma once

// Programs that change a flow field after it has been computed: noise perturbation of flow vectors,
// displacement of an image along the flow, quantization of directions to a fixed number of angles, and a
// false-colour view of a structure tensor. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h);
// the drivers that run them are CRenderFlowFieldPerturbation.
//
// Flow-field texel: xy = 0.5 v + 0.5 for a unit direction v, z = 0, w = 1. Noise texture: its alpha holds
// noise in [0, 1]; 0.5 changes nothing. With framebufferFetch a program reads the value it replaces from
// the render target and is drawn into a pass that keeps it; without, it reads a sampler and writes a second
// texture. Programs with a noise coordinate take uNoiseScale and uNoiseTranslate, and without framebuffer
// fetch need a varying limit of at least 2.

#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsFlowFieldPerturbation {
  // Turns each direction by atan(strength * (noise - 0.5)); the strength is written into the text.
  static void CreateFlowFieldVectorPerturbationShader(QV::Graphics::IShaderProgram*& slot, float strength,
                                                      bool framebufferFetch, bool centredNoise,
                                                      int maxTextureVaryings, EShaderPrecision precision);
  // Each pixel copies the chosen channels of img2 from one step along the local eigenvector of img0 (a
  // tensor with tensorInput, else a packed flow field; minor or major), the step turned by the noise of img1
  // times uStrength and sized by uInvTextureDimensions (its larger component exactly one texel with
  // oneTexelStep). components {3}: alpha displaced; {0, 1, 2}: colour displaced; otherwise the whole pixel.
  static void CreateFlowFieldImagePerturbationShader(QV::Graphics::IShaderProgram*& slot, bool tensorInput,
                                                     bool minorEigenvector, bool centredNoise,
                                                     const std::vector<int>& components, int maxTextureVaryings,
                                                     EShaderPrecision precision, bool oneTexelStep);
  // "vec2 vectorQuantization(vec2 v, vec2 quantizationParameters)": with (n / pi, pi / n), the unit vector
  // whose angle is that of v snapped to the nearest multiple of pi / n.
  static QV::Graphics::CSource FragmentShaderFunctionVectorQuantization();
  // Snaps packed flow directions (uQuantizationParameters).
  static void CreateFlowFieldVectorQuantizationShader(QV::Graphics::IShaderProgram*& slot, bool framebufferFetch,
                                                      int maxTextureVaryings, EShaderPrecision precision);
  // Snaps a tensor's orientation and keeps its trace; its smaller eigenvalue becomes zero.
  static void CreateFlowFieldStructureTensorQuantizationShader(QV::Graphics::IShaderProgram*& slot,
                                                               bool framebufferFetch, int maxTextureVaryings,
                                                               EShaderPrecision precision);
  // The orientation of the minor eigenvector as a hue (0 for horizontal) at saturation and value 0.8, alpha
  // the weight; with uBoundaryOnly 1.0 (initially) untrusted texels are transparent black.
  static void CreateGPU4FlowFieldVisualizeStructureTensorShader(QV::Graphics::IShaderProgram*& slot,
                                                                int maxTextureVaryings, EShaderPrecision precision);
  // uQuantizationParameters = (n / pi, pi / n) for n directions per half turn. An empty slot is left alone;
  // n below 1 has no directions and is refused with a log line.
  static void SetQuantizationParametersUniform(QV::Graphics::IShaderProgram*& slot, int n);
};

}  // namespace QV::Shaders
