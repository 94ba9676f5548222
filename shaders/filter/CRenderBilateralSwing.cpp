#include "shaders/filter/CRenderBilateralSwing.h"

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CRenderPassSteps.h"

namespace QV::Shaders {

using QV::Graphics::CTextureTemplate;
using QV::Graphics::ETextureUnitType;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;

using namespace RenderPassSteps;

void CRenderBilateralSwing::BilateralSwing(IDevice* device, IShaderProgram* program, float exposure,
                                           IVertexArrayObject* vertexArray,
                                           const QV::Math::CVector2<float>& invTextureDimensions, ITexture2D* unit0,
                                           ITexture2D* unit1, ITexture2D* unit2, const CTextureTemplate& unit2Sampling,
                                           const QV::Math::CMatrix4<float>& modelViewProjection, ITexture2D* target) {
  static const char kName[] = "BilateralSwing";
  if (Refused(kName, {device, program, vertexArray, unit0, unit1, target})) return;
  if (ReadsItsTarget(kName, unit0, target) || ReadsItsTarget(kName, unit1, target) ||
      (unit2 != nullptr && ReadsItsTarget(kName, unit2, target)))
    return;
  BeginPass(device, target, true);
  device->Bind(0, unit0, CRenderBasicPasses::LinearTemplate(), ETextureUnitType::Fragment);
  device->Bind(1, unit1, CRenderBasicPasses::LinearTemplate(), ETextureUnitType::Fragment);
  if (unit2 != nullptr) device->Bind(2, unit2, unit2Sampling, ETextureUnitType::Fragment);
  program->UniformMatrix4f("uModelViewProjectionMatrix", modelViewProjection);
  program->Uniform2f("uInvTextureDimensions", invTextureDimensions);
  program->Uniform1f("uExposure", exposure);
  Draw(device, program, vertexArray);
}

}  // namespace QV::Shaders
