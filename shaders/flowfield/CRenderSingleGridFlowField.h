#pragma once

// The drivers of the single-grid flow-field sets (CShaderPrograms::CreateFloatFlowFieldShaders and
// CreateUByteFlowFieldShaders). One group of CRender (shaders/core/QVRender.h).
//
// Schedule, every pass clearing its target to gBlack: the tensor into scratch 0 (the input read nearest when
// it has the scratch size, linearly otherwise), the vertical pass into scratch 1, then the horizontal pass
// with the flow field into the output. Perturbation with framebuffer fetch draws the perturbation program
// into that same pass; without fetch the flow field goes to scratch 0 first and a fourth pass perturbs it
// into the output (noise on unit 0, the field on unit 1). The float driver sets the matrix on every program
// it draws; the byte driver leaves the matrix each program was made with. A call missing a device, program
// it needs, texture or quad is refused before any pass, with a log line.

#include "graphics/CTextureTemplate.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Shaders {

// The programs of one single-grid call, slots 0 to 3 of the set (the perturbation program may be null when
// the call does not perturb).
struct sSingleGridFlowFieldPrograms {
  Graphics::IShaderProgram* sobel = nullptr;
  Graphics::IShaderProgram* verticalSmoothing = nullptr;
  Graphics::IShaderProgram* horizontalFlowField = nullptr;
  Graphics::IShaderProgram* perturbation = nullptr;
};

// The arguments of one FloatFlowField or UByteFlowField call, by name.
struct sSingleGridFlowField {
  Graphics::IDevice* device = nullptr;
  sSingleGridFlowFieldPrograms programs;
  Graphics::IVertexArrayObject* quad = nullptr;
  // The noise texture and its template; a null template reads as the default one.
  Graphics::ITexture2D* noise = nullptr;
  const Graphics::CTextureTemplate* noiseTemplate = nullptr;
  // (1 / width, 1 / height) of the scratch textures, which have the output's size.
  Math::CVector2<float> inverseSize{0.0f, 0.0f};
  bool perturb = false;
  bool framebufferFetch = false;
  const Graphics::ITexture2D* input = nullptr;
  Graphics::ITexture2D* output = nullptr;
  // Two textures of the output's size.
  Graphics::ITexture2D** scratch = nullptr;
};

struct CRenderSingleGridFlowField {
  // The float set as the arguments say, matrix set on every program drawn.
  static void FloatFlowField(const sSingleGridFlowField& arguments, const Math::CMatrix4<float>& matrix);
  // The byte set as the arguments say.
  static void UByteFlowField(const sSingleGridFlowField& arguments);

  // The same with the arguments in order.
  static void FloatFlowField(Graphics::IDevice* device, Graphics::IShaderProgram* sobel,
                             Graphics::IShaderProgram* verticalSmoothing,
                             Graphics::IShaderProgram* horizontalFlowField, Graphics::IShaderProgram* perturbation,
                             Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* noise,
                             const Graphics::CTextureTemplate& noiseTemplate, const Math::CVector2<float>& inverseSize,
                             bool perturb, const Graphics::ITexture2D* input, Graphics::ITexture2D* output,
                             Graphics::ITexture2D** scratch, bool framebufferFetch, const Math::CMatrix4<float>& matrix);

  static void UByteFlowField(Graphics::IDevice* device, Graphics::IShaderProgram* sobel,
                             Graphics::IShaderProgram* verticalSmoothing,
                             Graphics::IShaderProgram* horizontalFlowField, Graphics::IShaderProgram* perturbation,
                             Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* noise,
                             const Math::CVector2<float>& inverseSize, bool perturb, bool framebufferFetch,
                             const Graphics::ITexture2D* input, Graphics::ITexture2D* output,
                             Graphics::ITexture2D** scratch, const Graphics::CTextureTemplate& noiseTemplate);
};

}  // namespace QV::Shaders
