// The painting pipeline of style mode 0: the walk over its stages (PigmoraPaintingStages.h), and the small
// operations the stages share.

#include <cstdio>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraPaintingStages.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/QVRender.h"

void PigmoraGraphicsController::ClearTexture(IDevice* device, ITexture2D* texture, const CVector4<float>& color) {
  if (device == nullptr || texture == nullptr) return;
  if (m_passLog != nullptr) {
    char name[64];
    std::snprintf(name, sizeof name, "clear %.2f %.2f %.2f %.2f", double(color.x), double(color.y), double(color.z),
                  double(color.w));
    m_passLog->push_back({name, texture});
  }
  device->BeginRenderPass(QV::Graphics::sRenderPassDescriptor::Color(texture, true, color));
}

bool PigmoraGraphicsController::CopyTexture(IDevice* device, ITexture2D* source, ITexture2D* target) {
  IShaderProgram* program = Program(EProgramSlot::PassThru);
  return DrawPass(device, program, "copy", target, {source}, Nearest(), NeedsClear(program, true));
}

void PigmoraGraphicsController::ApplyColorAdjustments(IDevice* device, int stage) {
  QV::Shaders::CColorAdjustments& adjustments = m_colorAdjustments[static_cast<std::size_t>(stage)];
  IShaderProgram* program = Program(EProgramSlot::ColorAdjustment, stage);
  if (program == nullptr) return;
  // With framebuffer fetch the stage reads the colour it adjusts from its target and draws in place.
  ITexture2D* target = ShaderFramebufferFetch() ? m_outputTexture : OtherOutput();
  ITexture2D* current = ShaderFramebufferFetch() ? nullptr : m_outputTexture;
  ITexture2D* working = adjustments.UseImg1() ? m_levelTextures[0] : nullptr;
  ITexture2D* own = adjustments.UseImg2() ? adjustments.ToneMapTexture() : nullptr;
  if (DrawPassWith(device, program, SlotPassName(EProgramSlot::ColorAdjustment, stage), target,
                   {{current, &Linear()}, {working, &Linear()}, {own, &adjustments.ToneMapTextureTemplate}},
                   !ShaderFramebufferFetch()))
    m_outputTexture = target;
}

void PigmoraGraphicsController::RenderPainting(IDevice* device, bool recording, bool present, bool directPresent) {
  if (m_levelTextures[0] == nullptr || m_paintingResults.color == nullptr || m_paintingResults.layer == nullptr ||
      m_paintingResults.work == nullptr || m_levelSizes.size() < 5) {
    CLog::Line("PigmoraGraphicsController::RenderPainting: the pipeline's textures are missing; no painting");
    return;
  }
  sPaintingRun run = BeginPaintingRun(device, recording, present, directPresent);
  for (const std::unique_ptr<PaintingStage>& stage : m_paintingStages) {
    if (stage->RunsFor(run.kind)) stage->Run(run);
    if (run.finished) break;
  }
}
