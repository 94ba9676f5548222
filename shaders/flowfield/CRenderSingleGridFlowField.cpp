#include "shaders/flowfield/CRenderSingleGridFlowField.h"

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CRenderPassSteps.h"
#include "shaders/flowfield/FlowFieldProgramText.h"

namespace QV::Shaders {

using QV::Graphics::CTextureTemplate;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;
using QV::Math::CMatrix4;
using QV::Math::CVector2;

namespace {

struct sSet {
  IShaderProgram* sobel;
  IShaderProgram* vertical;
  IShaderProgram* horizontal;
  IShaderProgram* perturbation;
};

using FlowFieldText::Bind;

// Both drivers: matrix is null for the byte set, which keeps the matrix its programs were made with.
void Run(const char* driver, IDevice* device, const sSet& set, IVertexArrayObject* quad, ITexture2D* noise,
         const CTextureTemplate& noiseTemplate, const CVector2<float>& inverseSize, bool perturb, bool framebufferFetch,
         const ITexture2D* input, ITexture2D* output, ITexture2D** scratch, const CMatrix4<float>* matrix) {
  using RenderPassSteps::Refused;
  if (Refused(driver, {device, set.sobel, set.vertical, set.horizontal, quad, input, output, scratch})) return;
  if (Refused(driver, {scratch[0], scratch[1]})) return;
  if (perturb && Refused(driver, {set.perturbation, noise})) return;
  if (RenderPassSteps::ReadsItsTarget(driver, input, scratch[0])) return;

  auto pass = [device](const ITexture2D* target) { RenderPassSteps::BeginPass(device, target, true); };
  auto draw = [device, quad, matrix](IShaderProgram* program) {
    if (matrix != nullptr) program->UniformMatrix4f("uModelViewProjectionMatrix", *matrix);
    RenderPassSteps::Draw(device, program, quad);
  };
  const CTextureTemplate& linear = CRenderBasicPasses::LinearTemplate();
  const CTextureTemplate& nearest = CRenderBasicPasses::NearestTemplate();

  pass(scratch[0]);
  const bool sameSize = input->Width() == scratch[0]->Width() && input->Height() == scratch[0]->Height();
  Bind(device, 0, input, sameSize ? nearest : linear);
  if (matrix != nullptr) set.sobel->UniformMatrix4f("uModelViewProjectionMatrix", *matrix);
  set.sobel->Uniform2f("uInvTextureDimensions", inverseSize);
  RenderPassSteps::Draw(device, set.sobel, quad);

  pass(scratch[1]);
  Bind(device, 0, scratch[0], linear);
  if (matrix != nullptr) set.vertical->UniformMatrix4f("uModelViewProjectionMatrix", *matrix);
  set.vertical->Uniform1f("uInvTextureDimension", inverseSize.y);
  RenderPassSteps::Draw(device, set.vertical, quad);

  const bool separatePerturbation = perturb && !framebufferFetch;
  pass(separatePerturbation ? scratch[0] : output);
  Bind(device, 0, scratch[1], linear);
  if (matrix != nullptr) set.horizontal->UniformMatrix4f("uModelViewProjectionMatrix", *matrix);
  set.horizontal->Uniform1f("uInvTextureDimension", inverseSize.x);
  RenderPassSteps::Draw(device, set.horizontal, quad);

  if (!perturb) return;
  if (separatePerturbation) {
    pass(output);
    Bind(device, 0, noise, noiseTemplate);
    Bind(device, 1, scratch[0], nearest);
  } else {
    Bind(device, 0, noise, noiseTemplate);
  }
  draw(set.perturbation);
}

}  // namespace

void CRenderSingleGridFlowField::FloatFlowField(IDevice* device, IShaderProgram* sobel,
                                                IShaderProgram* verticalSmoothing,
                                                IShaderProgram* horizontalFlowField, IShaderProgram* perturbation,
                                                IVertexArrayObject* quad, ITexture2D* noise,
                                                const CTextureTemplate& noiseTemplate,
                                                const CVector2<float>& inverseSize, bool perturb,
                                                const ITexture2D* input, ITexture2D* output, ITexture2D** scratch,
                                                bool framebufferFetch, const CMatrix4<float>& matrix) {
  Run("FloatFlowField", device, {sobel, verticalSmoothing, horizontalFlowField, perturbation}, quad, noise,
      noiseTemplate, inverseSize, perturb, framebufferFetch, input, output, scratch, &matrix);
}

void CRenderSingleGridFlowField::UByteFlowField(IDevice* device, IShaderProgram* sobel,
                                                IShaderProgram* verticalSmoothing,
                                                IShaderProgram* horizontalFlowField, IShaderProgram* perturbation,
                                                IVertexArrayObject* quad, ITexture2D* noise,
                                                const CVector2<float>& inverseSize, bool perturb,
                                                bool framebufferFetch, const ITexture2D* input, ITexture2D* output,
                                                ITexture2D** scratch, const CTextureTemplate& noiseTemplate) {
  Run("UByteFlowField", device, {sobel, verticalSmoothing, horizontalFlowField, perturbation}, quad, noise,
      noiseTemplate, inverseSize, perturb, framebufferFetch, input, output, scratch, nullptr);
}

}  // namespace QV::Shaders
