#include "shaders/flowfield/CRenderFlowFieldPerturbation.h"

#include <initializer_list>
#include <string>

#include "shaders/core/RenderDriverNames.h"
#include "shaders/flowfield/CShaderProgramsFlowFieldPerturbation.h"
#include "shaders/flowfield/FlowFieldProgramText.h"

namespace QV::Shaders {

using RenderPassSteps::Refused;

namespace {

bool RefusedCount(const char* driver, int n) {
  if (n >= 1) return false;
  CLog::Format("%s: refused %s directions (at least 1); nothing drawn", driver, std::to_string(n).c_str());
  return true;
}

}  // namespace

void CRenderFlowFieldPerturbation::GPU4FlowFieldPerturbation(IDevice* device, IShaderProgram* program,
                                                             IVertexArrayObject* quad, const ITexture2D* target,
                                                             ITexture2D* noise, const CTextureTemplate& noiseTemplate,
                                                             const CVector2<float>& noiseScale) {
  if (Refused("GPU4FlowFieldPerturbation", {device, program, quad, target, noise})) return;
  RenderPassSteps::BeginPass(device, target, false);
  device->Bind(0, noise, noiseTemplate, ETextureUnitType::Fragment);
  program->Uniform2f("uNoiseScale", noiseScale);
  device->Draw(program, quad, EMode::TriangleStrip);
}

void CRenderFlowFieldPerturbation::GPU4FlowFieldPerturbation(IDevice* device, IShaderProgram* program,
                                                             IShaderProgram* passThru, IVertexArrayObject* quad,
                                                             ITexture2D* field, ITexture2D* scratch, ITexture2D* noise,
                                                             const CTextureTemplate& noiseTemplate,
                                                             const CVector2<float>& noiseScale) {
  if (Refused("GPU4FlowFieldPerturbation", {device, program, passThru, quad, field, scratch, noise})) return;
  RenderPassSteps::BeginPass(device, scratch, true);
  device->Bind(0, noise, noiseTemplate, ETextureUnitType::Fragment);
  device->Bind(1, field, CRenderBasicPasses::NearestTemplate(), ETextureUnitType::Fragment);
  program->Uniform2f("uNoiseScale", noiseScale);
  device->Draw(program, quad, EMode::TriangleStrip);
  CRenderBasicPasses::PassThru(device, passThru, quad, scratch, field);
}

void CRenderFlowFieldPerturbation::GPU4FlowFieldQuantization(IDevice* device, IShaderProgram* program, int n,
                                                             IVertexArrayObject* quad, const ITexture2D* target) {
  if (Refused("GPU4FlowFieldQuantization", {device, program, quad, target})) return;
  if (RefusedCount("GPU4FlowFieldQuantization", n)) return;
  RenderPassSteps::BeginPass(device, target, false);
  CShaderProgramsFlowFieldPerturbation::SetQuantizationParametersUniform(program, n);
  device->Draw(program, quad, EMode::TriangleStrip);
}

void CRenderFlowFieldPerturbation::GPU4FlowFieldQuantization(IDevice* device, IShaderProgram* program,
                                                             IShaderProgram* passThru, int n, IVertexArrayObject* quad,
                                                             ITexture2D* field, ITexture2D* scratch) {
  if (Refused("GPU4FlowFieldQuantization", {device, program, passThru, quad, field, scratch})) return;
  if (RefusedCount("GPU4FlowFieldQuantization", n)) return;
  RenderPassSteps::BeginPass(device, scratch, true);
  device->Bind(0, field, CRenderBasicPasses::NearestTemplate(), ETextureUnitType::Fragment);
  CShaderProgramsFlowFieldPerturbation::SetQuantizationParametersUniform(program, n);
  device->Draw(program, quad, EMode::TriangleStrip);
  CRenderBasicPasses::PassThru(device, passThru, quad, scratch, field);
}

}  // namespace QV::Shaders
