#include "shaders/core/CRenderGuided.h"

#include "shaders/core/RenderDriverNames.h"

namespace QV::Shaders {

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

void FivePasses(const sRouting& routing, const sGuided& a) {
  const auto& [driver, second, joint, combined] = routing;
  const sGuidedPrograms& p = a.programs;
  if (Refused(driver, {a.device, a.quad, p.input, p.verticalCoefficients, p.horizontalCoefficients, p.verticalGuided,
                       p.horizontalGuided, a.pair, a.input, a.output}))
    return;
  if (Refused(driver, {a.pair[0], a.pair[1]}) || (joint && Refused(driver, {second}))) return;
  if (ReadsItsTarget(driver, a.pair[1], a.pair[0]) || ReadsItsTarget(driver, a.input, a.pair[1]) ||
      ReadsItsTarget(driver, second, a.pair[1]) || ReadsItsTarget(driver, a.pair[0], a.output) ||
      ReadsItsTarget(driver, a.third, a.output))
    return;
  const auto& nearest = CRenderBasicPasses::NearestTemplate();
  const auto& linear = CRenderBasicPasses::LinearTemplate();

  Pass(a.device, a.input, a.pair[1], nearest, true);
  if (joint) a.device->Bind(1, second, nearest, ETextureUnitType::Fragment);
  Draw(a.device, p.input, a.quad);

  Pass(a.device, a.pair[1], a.pair[0], linear, true);
  p.verticalCoefficients->Uniform1f("uInvTextureDimension", a.inverseSize.y);
  Draw(a.device, p.verticalCoefficients, a.quad);
  Pass(a.device, a.pair[0], a.pair[1], linear, true);
  p.horizontalCoefficients->Uniform1f("uInvTextureDimension", a.inverseSize.x);
  Draw(a.device, p.horizontalCoefficients, a.quad);
  Pass(a.device, a.pair[1], a.pair[0], linear, true);
  p.verticalGuided->Uniform1f("uInvTextureDimension", a.inverseSize.y);
  Draw(a.device, p.verticalGuided, a.quad);

  const bool inPlace = combined == a.output;
  Pass(a.device, a.pair[0], a.output, linear, !inPlace);
  if (!inPlace) a.device->Bind(1, combined, nearest, ETextureUnitType::Fragment);
  if (a.third != nullptr) {
    const bool sameSize = a.third->Width() == a.output->Width() && a.third->Height() == a.output->Height();
    a.device->Bind(2, a.third, sameSize ? nearest : linear, ETextureUnitType::Fragment);
  }
  p.horizontalGuided->Uniform1f("uInvTextureDimension", a.inverseSize.x);
  Draw(a.device, p.horizontalGuided, a.quad);
}

}  // namespace

void CRenderGuided::Guided(const sGuided& arguments) {
  FivePasses({"CRender::Guided", nullptr, false, arguments.input}, arguments);
}

void CRenderGuided::GuidedJoint(const sGuided& arguments) {
  FivePasses({"CRender::GuidedJoint", arguments.guide, true, arguments.guide}, arguments);
}

void CRenderGuided::JointGuided(const sGuided& arguments) {
  FivePasses({"CRender::JointGuided", arguments.guide, true, arguments.input}, arguments);
}

void CRenderGuided::Guided(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                           IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                           const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input, ITexture2D* third,
                           ITexture2D* output) {
  Guided({device, quad, {p1, p2, p3, p4, p5}, inverseSize, pair, input, nullptr, third, output});
}

void CRenderGuided::GuidedJoint(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                                IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                                const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input,
                                ITexture2D* guide, ITexture2D* third, ITexture2D* output) {
  GuidedJoint({device, quad, {p1, p2, p3, p4, p5}, inverseSize, pair, input, guide, third, output});
}

void CRenderGuided::JointGuided(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                                IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5,
                                const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input,
                                ITexture2D* guide, ITexture2D* third, ITexture2D* output) {
  JointGuided({device, quad, {p1, p2, p3, p4, p5}, inverseSize, pair, input, guide, third, output});
}

void CRenderGuided::FastGuided(const sFastGuided& a) {
  const char* driver = "CRender::FastGuided";
  const sGuidedPrograms& p = a.programs;
  if (Refused(driver, {a.device, a.quad, p.input, p.verticalCoefficients, p.horizontalCoefficients, p.verticalGuided,
                       p.horizontalGuided, a.apply, a.pair, a.smallInput, a.input, a.output}))
    return;
  if (Refused(driver, {a.pair[0], a.pair[1]})) return;
  if (ReadsItsTarget(driver, a.pair[1], a.pair[0]) || ReadsItsTarget(driver, a.smallInput, a.pair[1]) ||
      ReadsItsTarget(driver, a.pair[1], a.output) || ReadsItsTarget(driver, a.third, a.output))
    return;
  const auto& nearest = CRenderBasicPasses::NearestTemplate();
  const auto& linear = CRenderBasicPasses::LinearTemplate();
  auto sameSizeAsOutput = [&a](const ITexture2D* texture) {
    return texture->Width() == a.output->Width() && texture->Height() == a.output->Height();
  };

  Pass(a.device, a.smallInput, a.pair[1], linear, true);
  Draw(a.device, p.input, a.quad);
  IShaderProgram* smoothing[] = {p.verticalCoefficients, p.horizontalCoefficients, p.verticalGuided,
                                 p.horizontalGuided};
  for (int i = 0; i < 4; ++i) {
    const bool vertical = i % 2 == 0;
    ITexture2D* source = a.pair[vertical ? 1 : 0];
    ITexture2D* target = a.pair[vertical ? 0 : 1];
    Pass(a.device, source, target, linear, true);
    smoothing[i]->Uniform1f("uInvTextureDimension", vertical ? a.inverseSize.y : a.inverseSize.x);
    Draw(a.device, smoothing[i], a.quad);
  }

  const bool inPlace = a.input == a.output;
  Pass(a.device, a.pair[1], a.output, linear, !inPlace);
  if (!inPlace) a.device->Bind(1, a.input, sameSizeAsOutput(a.input) ? nearest : linear, ETextureUnitType::Fragment);
  if (a.third != nullptr)
    a.device->Bind(2, a.third, sameSizeAsOutput(a.third) ? nearest : linear, ETextureUnitType::Fragment);
  Draw(a.device, a.apply, a.quad);
}

void CRenderGuided::FastGuided(IDevice* device, IVertexArrayObject* quad, IShaderProgram* p1, IShaderProgram* p2,
                               IShaderProgram* p3, IShaderProgram* p4, IShaderProgram* p5, IShaderProgram* p6,
                               const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* smallInput,
                               ITexture2D* input, ITexture2D* third, ITexture2D* output) {
  FastGuided({device, quad, {p1, p2, p3, p4, p5}, p6, inverseSize, pair, smallInput, input, third, output});
}

void CRenderGuided::GuidedRGB(const sGuidedRGB& a) {
  const char* driver = "CRender::GuidedRGB";
  const sGuidedRGBPrograms& q = a.programs;
  // Every program is checked up front, so that a refused call leaves no channel half done.
  if (Refused(driver, {a.device, a.quad, q.input, q.redVerticalCoefficients, q.horizontalCoefficients, q.verticalGuided,
                       q.greenVerticalCoefficients, q.greenHorizontalGuided, q.blueVerticalCoefficients,
                       q.blueHorizontalGuided, a.pair, a.input, a.output}))
    return;
  const bool inPlace = a.input == a.output;
  IShaderProgram* redHorizontalGuided = inPlace ? q.redHorizontalGuidedInPlace : q.redHorizontalGuided;
  if (Refused(driver, {redHorizontalGuided})) return;
  // One channel by Guided: the shared passes with the channel's own vertical coefficient and horizontal
  // guided programs.
  auto channel = [&a, &q](IShaderProgram* verticalCoefficients, IShaderProgram* horizontalGuided, ITexture2D* input) {
    Guided({.device = a.device,
            .quad = a.quad,
            .programs = {.input = q.input,
                         .verticalCoefficients = verticalCoefficients,
                         .horizontalCoefficients = q.horizontalCoefficients,
                         .verticalGuided = q.verticalGuided,
                         .horizontalGuided = horizontalGuided},
            .inverseSize = a.inverseSize,
            .pair = a.pair,
            .input = input,
            .output = a.output});
  };
  channel(q.redVerticalCoefficients, redHorizontalGuided, a.input);
  channel(q.greenVerticalCoefficients, q.greenHorizontalGuided, a.output);
  channel(q.blueVerticalCoefficients, q.blueHorizontalGuided, a.output);
}

void CRenderGuided::GuidedRGB(IDevice* device, IVertexArrayObject* quad, IShaderProgram* q1, IShaderProgram* q2,
                              IShaderProgram* q3, IShaderProgram* q4, IShaderProgram* q5, IShaderProgram* q6,
                              IShaderProgram* q7, IShaderProgram* q8, IShaderProgram* q9, IShaderProgram* q10,
                              const CVector2<float>& inverseSize, ITexture2D** pair, ITexture2D* input,
                              ITexture2D* output) {
  GuidedRGB({device, quad, {q1, q2, q3, q4, q5, q6, q7, q8, q9, q10}, inverseSize, pair, input, output});
}

}  // namespace QV::Shaders
