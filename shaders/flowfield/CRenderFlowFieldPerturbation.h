#pragma once

// Drivers of the flow-field perturbation and quantization programs. One group of CRender
// (shaders/core/QVRender.h).
//
// In place: a pass into the target that keeps its content; the program must be the framebuffer-fetch
// variant (it reads the value it replaces from the target). With copy: a cleared pass into the scratch
// texture that reads the field on unit 1 (perturbation) or unit 0 (quantization) nearest, then the
// pass-through program copies the scratch texture back into the field. The noise is bound on unit 0 with
// the caller's template. The drivers do not set the programs' matrix (the generators set it).
// A missing device, program, quad or texture is refused with a log line and nothing drawn.

#include "graphics/CTextureTemplate.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"

namespace QV::Shaders {

struct CRenderFlowFieldPerturbation {
  static void GPU4FlowFieldPerturbation(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                                        Graphics::IVertexArrayObject* quad, const Graphics::ITexture2D* target,
                                        Graphics::ITexture2D* noise, const Graphics::CTextureTemplate& noiseTemplate,
                                        const Math::CVector2<float>& noiseScale);
  static void GPU4FlowFieldPerturbation(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                                        Graphics::IShaderProgram* passThru, Graphics::IVertexArrayObject* quad,
                                        Graphics::ITexture2D* field, Graphics::ITexture2D* scratch,
                                        Graphics::ITexture2D* noise, const Graphics::CTextureTemplate& noiseTemplate,
                                        const Math::CVector2<float>& noiseScale);
  // n directions per half turn (SetQuantizationParametersUniform); n below 1 is refused.
  static void GPU4FlowFieldQuantization(Graphics::IDevice* device, Graphics::IShaderProgram* program, int n,
                                        Graphics::IVertexArrayObject* quad, const Graphics::ITexture2D* target);
  static void GPU4FlowFieldQuantization(Graphics::IDevice* device, Graphics::IShaderProgram* program,
                                        Graphics::IShaderProgram* passThru, int n, Graphics::IVertexArrayObject* quad,
                                        Graphics::ITexture2D* field, Graphics::ITexture2D* scratch);
};

}  // namespace QV::Shaders
