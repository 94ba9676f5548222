#pragma once

// The driver of the swing bilateral line-smoothing programs (shaders/filter/CShaderProgramsSwingBilateral.h
// and CShaderProgramsSwingFlowFieldBilateral.h). One group of CRender (shaders/core/QVRender.h).
//
// BilateralSwing: one pass into target, cleared to black: unit0 and unit1 bound to units 0 and 1 with
// linear filtering, no mipmaps and clamping to the edge; unit2, when there is one, to unit 2 with
// unit2Sampling; then uModelViewProjectionMatrix, uInvTextureDimensions and uExposure set on the program and
// the vertex array drawn as a triangle strip.
// A missing device, program, vertex array, unit-0 or unit-1 texture or target, or a target that is one of
// the textures read, is refused with a log line and nothing drawn.

#include "graphics/CTextureTemplate.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Graphics {
class IDevice;
class IShaderProgram;
class ITexture2D;
class IVertexArrayObject;
}  // namespace QV::Graphics

namespace QV::Shaders {

struct CRenderBilateralSwing {
  static void BilateralSwing(Graphics::IDevice* device, Graphics::IShaderProgram* program, float exposure,
                             Graphics::IVertexArrayObject* vertexArray,
                             const QV::Math::CVector2<float>& invTextureDimensions, Graphics::ITexture2D* unit0,
                             Graphics::ITexture2D* unit1, Graphics::ITexture2D* unit2,
                             const Graphics::CTextureTemplate& unit2Sampling,
                             const QV::Math::CMatrix4<float>& modelViewProjection, Graphics::ITexture2D* target);
};

}  // namespace QV::Shaders
