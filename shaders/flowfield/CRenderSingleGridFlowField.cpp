#include "shaders/flowfield/CRenderSingleGridFlowField.h"

#include "shaders/core/RenderDriverNames.h"
#include "shaders/flowfield/FlowFieldProgramText.h"

namespace QV::Shaders {

namespace {

using FlowFieldText::Bind;

// Both drivers: matrix is null for the byte set, which keeps the matrix its programs were made with.
void Run(const char* driver, const sSingleGridFlowField& a, const CMatrix4<float>* matrix) {
  using RenderPassSteps::Refused;
  const sSingleGridFlowFieldPrograms& set = a.programs;
  if (Refused(driver, {a.device, set.sobel, set.verticalSmoothing, set.horizontalFlowField, a.quad, a.input, a.output,
                       a.scratch}))
    return;
  if (Refused(driver, {a.scratch[0], a.scratch[1]})) return;
  if (a.perturb && Refused(driver, {set.perturbation, a.noise})) return;
  if (RenderPassSteps::ReadsItsTarget(driver, a.input, a.scratch[0])) return;

  auto pass = [&a](const ITexture2D* target) { RenderPassSteps::BeginPass(a.device, target, true); };
  auto draw = [&a, matrix](IShaderProgram* program) {
    if (matrix != nullptr) program->UniformMatrix4f("uModelViewProjectionMatrix", *matrix);
    RenderPassSteps::Draw(a.device, program, a.quad);
  };
  const CTextureTemplate& linear = CRenderBasicPasses::LinearTemplate();
  const CTextureTemplate& nearest = CRenderBasicPasses::NearestTemplate();
  static const CTextureTemplate defaultNoiseTemplate;
  const CTextureTemplate& noiseTemplate = a.noiseTemplate != nullptr ? *a.noiseTemplate : defaultNoiseTemplate;

  pass(a.scratch[0]);
  const bool sameSize = a.input->Width() == a.scratch[0]->Width() && a.input->Height() == a.scratch[0]->Height();
  Bind(a.device, 0, a.input, sameSize ? nearest : linear);
  if (matrix != nullptr) set.sobel->UniformMatrix4f("uModelViewProjectionMatrix", *matrix);
  set.sobel->Uniform2f("uInvTextureDimensions", a.inverseSize);
  RenderPassSteps::Draw(a.device, set.sobel, a.quad);

  pass(a.scratch[1]);
  Bind(a.device, 0, a.scratch[0], linear);
  if (matrix != nullptr) set.verticalSmoothing->UniformMatrix4f("uModelViewProjectionMatrix", *matrix);
  set.verticalSmoothing->Uniform1f("uInvTextureDimension", a.inverseSize.y);
  RenderPassSteps::Draw(a.device, set.verticalSmoothing, a.quad);

  const bool separatePerturbation = a.perturb && !a.framebufferFetch;
  pass(separatePerturbation ? a.scratch[0] : a.output);
  Bind(a.device, 0, a.scratch[1], linear);
  if (matrix != nullptr) set.horizontalFlowField->UniformMatrix4f("uModelViewProjectionMatrix", *matrix);
  set.horizontalFlowField->Uniform1f("uInvTextureDimension", a.inverseSize.x);
  RenderPassSteps::Draw(a.device, set.horizontalFlowField, a.quad);

  if (!a.perturb) return;
  if (separatePerturbation) {
    pass(a.output);
    Bind(a.device, 0, a.noise, noiseTemplate);
    Bind(a.device, 1, a.scratch[0], nearest);
  } else {
    Bind(a.device, 0, a.noise, noiseTemplate);
  }
  draw(set.perturbation);
}

}  // namespace

void CRenderSingleGridFlowField::FloatFlowField(const sSingleGridFlowField& arguments, const CMatrix4<float>& matrix) {
  Run("FloatFlowField", arguments, &matrix);
}

void CRenderSingleGridFlowField::UByteFlowField(const sSingleGridFlowField& arguments) {
  Run("UByteFlowField", arguments, nullptr);
}

void CRenderSingleGridFlowField::FloatFlowField(IDevice* device, IShaderProgram* sobel,
                                                IShaderProgram* verticalSmoothing,
                                                IShaderProgram* horizontalFlowField, IShaderProgram* perturbation,
                                                IVertexArrayObject* quad, ITexture2D* noise,
                                                const CTextureTemplate& noiseTemplate,
                                                const CVector2<float>& inverseSize, bool perturb,
                                                const ITexture2D* input, ITexture2D* output, ITexture2D** scratch,
                                                bool framebufferFetch, const CMatrix4<float>& matrix) {
  FloatFlowField({device,
                  {sobel, verticalSmoothing, horizontalFlowField, perturbation},
                  quad,
                  noise,
                  &noiseTemplate,
                  inverseSize,
                  perturb,
                  framebufferFetch,
                  input,
                  output,
                  scratch},
                 matrix);
}

void CRenderSingleGridFlowField::UByteFlowField(IDevice* device, IShaderProgram* sobel,
                                                IShaderProgram* verticalSmoothing,
                                                IShaderProgram* horizontalFlowField, IShaderProgram* perturbation,
                                                IVertexArrayObject* quad, ITexture2D* noise,
                                                const CVector2<float>& inverseSize, bool perturb,
                                                bool framebufferFetch, const ITexture2D* input, ITexture2D* output,
                                                ITexture2D** scratch, const CTextureTemplate& noiseTemplate) {
  UByteFlowField({device,
                  {sobel, verticalSmoothing, horizontalFlowField, perturbation},
                  quad,
                  noise,
                  &noiseTemplate,
                  inverseSize,
                  perturb,
                  framebufferFetch,
                  input,
                  output,
                  scratch});
}

}  // namespace QV::Shaders
