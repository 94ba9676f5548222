#include "shaders/core/CRenderGuided.h"

#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CRenderPassSteps.h"

namespace QV::Shaders {

using QV::Graphics::ETextureUnitType;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;
using QV::Math::CVector2;

using namespace RenderPassSteps;

namespace {

// The five passes; second is the texture bound on unit 1 in pass 1 (none for the self-guided filter),
// combined the texture pass 5 reads on unit 1 (or, when it is the output, from the target itself).
void FivePasses(const char* driver, IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1,
                IShaderProgram* p2, IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input, ITexture2D* second,
                bool joint, ITexture2D* combined, ITexture2D* third, ITexture2D* output) {
  if (Refused(driver, {device, quad, p1, p2, p3, p4, p5, pair, input, output})) return;
  if (Refused(driver, {pair[0], pair[1]}) || (joint && Refused(driver, {second}))) return;
  if (ReadsItsTarget(driver, pair[1], pair[0]) || ReadsItsTarget(driver, input, pair[1]) ||
      ReadsItsTarget(driver, second, pair[1]) ||
      ReadsItsTarget(driver, pair[0], output) || ReadsItsTarget(driver, third, output))
    return;
  const auto& nearest = CRenderBasicPasses::NearestTemplate();
  const auto& linear = CRenderBasicPasses::LinearTemplate();

  Pass(device, input, pair[1], nearest, true);
  if (joint) device->Bind(1, second, nearest, ETextureUnitType::Fragment);
  Draw(device, p1, quad);

  Pass(device, pair[1], pair[0], linear, true);
  p2->Uniform1f("uInvTextureDimension", inverseSize.y);
  Draw(device, p2, quad);
  Pass(device, pair[0], pair[1], linear, true);
  p3->Uniform1f("uInvTextureDimension", inverseSize.x);
  Draw(device, p3, quad);
  Pass(device, pair[1], pair[0], linear, true);
  p4->Uniform1f("uInvTextureDimension", inverseSize.y);
  Draw(device, p4, quad);

  const bool inPlace = combined == output;
  Pass(device, pair[0], output, linear, !inPlace);
  if (!inPlace) device->Bind(1, combined, nearest, ETextureUnitType::Fragment);
  if (third != nullptr) {
    const bool sameSize = third->Width() == output->Width() && third->Height() == output->Height();
    device->Bind(2, third, sameSize ? nearest : linear, ETextureUnitType::Fragment);
  }
  p5->Uniform1f("uInvTextureDimension", inverseSize.x);
  Draw(device, p5, quad);
}

}  // namespace

void CRenderGuided::Guided(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                           IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                           const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input, ITexture2D* third,
                           ITexture2D* output) {
  FivePasses("CRender::Guided", device, quad, p1, p2, p3, p4, p5, inverseSize, pair, input, nullptr, false, input,
             third, output);
}

void CRenderGuided::GuidedJoint(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                                IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                                const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input,
                                ITexture2D* guide, ITexture2D* third, ITexture2D* output) {
  FivePasses("CRender::GuidedJoint", device, quad, p1, p2, p3, p4, p5, inverseSize, pair, input, guide, true, guide,
             third, output);
}

void CRenderGuided::JointGuided(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                                IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                                const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input,
                                ITexture2D* guide, ITexture2D* third, ITexture2D* output) {
  FivePasses("CRender::JointGuided", device, quad, p1, p2, p3, p4, p5, inverseSize, pair, input, guide, true, input,
             third, output);
}

}  // namespace QV::Shaders
