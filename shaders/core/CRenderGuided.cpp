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

// How an operation routes its textures through the five passes: second is the texture bound on unit 1 in
// pass 1 (none for the self-guided filter), combined the texture pass 5 reads on unit 1 (or, when it is the
// output, from the target itself).
struct sRouting {
  const char* driver;
  ITexture2D* second;
  bool joint;
  ITexture2D* combined;
};

void FivePasses(const sRouting& routing, IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1,
                IShaderProgram* p2, IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input, ITexture2D* third,
                ITexture2D* output) {
  const auto& [driver, second, joint, combined] = routing;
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
  FivePasses({"CRender::Guided", nullptr, false, input}, device, quad, p1, p2, p3, p4, p5,
             inverseSize, pair, input, third, output);
}

void CRenderGuided::GuidedJoint(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                                IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                                const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input,
                                ITexture2D* guide, ITexture2D* third, ITexture2D* output) {
  FivePasses({"CRender::GuidedJoint", guide, true, guide}, device, quad, p1, p2, p3, p4, p5,
             inverseSize, pair, input, third, output);
}

void CRenderGuided::JointGuided(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                                IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                                const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input,
                                ITexture2D* guide, ITexture2D* third, ITexture2D* output) {
  FivePasses({"CRender::JointGuided", guide, true, input}, device, quad, p1, p2, p3, p4, p5,
             inverseSize, pair, input, third, output);
}

void CRenderGuided::FastGuided(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                               IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5, IShaderProgram* p6,
                               const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* smallInput,
                               ITexture2D* input, ITexture2D* third, ITexture2D* output) {
  const char* driver = "CRender::FastGuided";
  if (Refused(driver, {device, quad, p1, p2, p3, p4, p5, p6, pair, smallInput, input, output})) return;
  if (Refused(driver, {pair[0], pair[1]})) return;
  if (ReadsItsTarget(driver, pair[1], pair[0]) || ReadsItsTarget(driver, smallInput, pair[1]) ||
      ReadsItsTarget(driver, pair[1], output) || ReadsItsTarget(driver, third, output))
    return;
  const auto& nearest = CRenderBasicPasses::NearestTemplate();
  const auto& linear = CRenderBasicPasses::LinearTemplate();
  auto sameSizeAsOutput = [output](const ITexture2D* texture) {
    return texture->Width() == output->Width() && texture->Height() == output->Height();
  };

  Pass(device, smallInput, pair[1], linear, true);
  Draw(device, p1, quad);
  IShaderProgram* smoothing[] = {p2, p3, p4, p5};
  for (int i = 0; i < 4; ++i) {
    const bool vertical = i % 2 == 0;
    ITexture2D* source = pair[vertical ? 1 : 0];
    ITexture2D* target = pair[vertical ? 0 : 1];
    Pass(device, source, target, linear, true);
    smoothing[i]->Uniform1f("uInvTextureDimension", vertical ? inverseSize.y : inverseSize.x);
    Draw(device, smoothing[i], quad);
  }

  const bool inPlace = input == output;
  Pass(device, pair[1], output, linear, !inPlace);
  if (!inPlace) device->Bind(1, input, sameSizeAsOutput(input) ? nearest : linear, ETextureUnitType::Fragment);
  if (third != nullptr) device->Bind(2, third, sameSizeAsOutput(third) ? nearest : linear, ETextureUnitType::Fragment);
  Draw(device, p6, quad);
}

void CRenderGuided::GuidedRGB(IDevice* device, IVertexArrayObject* quad, IShaderProgram* q1, IShaderProgram* q2,
                              IShaderProgram* q3, IShaderProgram* q4, IShaderProgram* q5, IShaderProgram* q6,
                              IShaderProgram* q7, IShaderProgram* q8, IShaderProgram* q9, IShaderProgram* q10,
                              const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input,
                              ITexture2D* output) {
  const char* driver = "CRender::GuidedRGB";
  // Every program is checked up front, so that a refused call leaves no channel half done.
  if (Refused(driver, {device, quad, q1, q2, q3, q4, q7, q8, q9, q10, pair, input, output})) return;
  if (Refused(driver, {input == output ? q5 : q6})) return;
  Guided(device, quad, q1, q2, q3, q4, input == output ? q5 : q6, inverseSize, pair, input, nullptr, output);
  Guided(device, quad, q1, q7, q3, q4, q8, inverseSize, pair, output, nullptr, output);
  Guided(device, quad, q1, q9, q3, q4, q10, inverseSize, pair, output, nullptr, output);
}

}  // namespace QV::Shaders
