#pragma once

// The driver of the Canny chain (shaders/filter/CShaderProgramsCanny.h). One group of CRender
// (shaders/core/QVRender.h).
//
// CannyEdges: the gradient program from input into gradientTexture (nearest), the suppression program from
// gradientTexture into first (linear: its neighbours lie between texels), then `passes` hysteresis passes
// alternating first -> second -> first ... (nearest), and the final program from the last of them into
// output (nearest). Every pass is cleared and sets uInvTextureDimensions to one texel of the texture it
// reads. The caller sets the suppression's uDoubleThreshold; the gradient texture must hold the direction
// the suppression program expects (encoded for an 8-bit texture). All textures have the input's size.
// A missing device, program, quad or texture, a negative pass count, or a pass that would read its own
// target, is refused with a log line and nothing drawn.

#include "graphics/GraphicsDeclarations.h"

namespace QV::Shaders {

struct CRenderCanny {
  static void CannyEdges(Graphics::IDevice* device, Graphics::IShaderProgram* gradient,
                         Graphics::IShaderProgram* suppression, Graphics::IShaderProgram* hysteresis,
                         Graphics::IShaderProgram* final, Graphics::IVertexArrayObject* quad,
                         Graphics::ITexture2D* input, Graphics::ITexture2D* gradientTexture,
                         Graphics::ITexture2D* first, Graphics::ITexture2D* second, int passes,
                         Graphics::ITexture2D* output);
};

}  // namespace QV::Shaders
