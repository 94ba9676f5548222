// The stages of a painting that finish it: texture, the result cache, sharpness, colour, the two
// colour-adjustment stages, the surface, transparency and the output.

#include "app/renderer/BasicColorGraphicsController.h"
#include "app/renderer/ColorGraphicsController.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraPaintingStages.h"
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/QVRender.h"

using C = PigmoraGraphicsController;

// --- Texture ---

void C::TextureStage::Run(sPaintingRun& run) {
  C& c = m_controller;
  IDevice* device = run.device;
  // The working image over the painting.
  if (c.m_globalOriginalStrength > 0.0f) {
    IShaderProgram* over = c.Program(EProgramSlot::StrengthOver);
    if (over != nullptr) {
      over->UniformMatrix4f("uModelViewProjectionMatrix", run.fullScreen);
      over->Uniform1f("uStrength", c.m_globalOriginalStrength);
    }
    c.DrawPassWith(device, over, "m_strengthOverShader", c.m_outputTexture, {{c.m_levelTextures[0], &Linear()}},
                   false);
  }

  // Recolouring after the painting.
  if (c.m_colorGraphicsController->Enabled() &&
      (c.m_colorGraphicsControllerRenderPosition == 1 || c.m_colorGraphicsControllerRenderPosition == 2) &&
      c.m_colorGraphicsController->Render(device, QV::Shaders::gBlack, c.m_outputTexture, c.OutputPairTexture(1)))
    c.m_outputTexture = c.OutputPairTexture(1);

  // Dispersion.
  bool textured = false;
  if (c.m_dispersionStrength > 0.0f) {
    const CVector2<float> scale =
        c.TextureScale(c.TextureDensity(c.m_dispersionTexture), c.m_masterScale * c.m_dispersionScale);
    textured = c.DrawIntoNext(
        device, EProgramSlot::Turbulence, 0,
        {{run.coarseFlow, &Linear()}, {c.m_dispersionTexture, &Repeat()}, {c.m_outputTexture, &Linear()}},
        [&](IShaderProgram* p) {
          p->Uniform2f("uTextureScale", scale);
          p->Uniform2f("uTextureTranslate", c.m_dispersionTranslate);
          p->Uniform1f("uStrength", c.m_dispersionStrength);
        });
  }

  // Turbulence along the flow, or the painting made opaque.
  ITexture2D* turbulence0 = c.ChosenTurbulenceTexture(0);
  ITexture2D* turbulence1 = c.ChosenTurbulenceTexture(1);
  const CVector2<float> turbulenceScale =
      c.TextureScale(c.TextureDensity(turbulence0), c.m_masterScale * c.m_turbulenceScale * c.m_imageScale);
  if (c.m_turbulenceUseFlowField && c.m_layerPrograms->Parameters().turbulenceStrength > 0.0f) {
    auto uniforms = [&](IShaderProgram* p) {
      p->Uniform2f("uTextureScale", turbulenceScale);
      p->Uniform2f("uTextureTranslate", c.m_turbulenceTranslate);
      p->Uniform1f("uStrength", c.m_layerPrograms->Parameters().turbulenceStrength);
    };
    if (c.m_turbulenceMultitexture)
      textured |= c.DrawIntoNext(device, EProgramSlot::Turbulence, 1,
                                 {{run.coarseFlow, &Linear()}, {turbulence0, &Repeat()}, {c.m_outputTexture, &Linear()},
                                  {turbulence1, &Repeat()}},
                                 uniforms);
    else
      textured |= c.DrawIntoNext(device, EProgramSlot::Turbulence, 0,
                                 {{run.coarseFlow, &Linear()}, {turbulence0, &Repeat()}, {c.m_outputTexture, &Linear()}},
                                 uniforms);
  }
  if (!textured) c.DrawIntoNext(device, EProgramSlot::PassThruOpaque, 0, {{c.m_outputTexture, &Nearest()}});
}

// --- Result ---

void C::ResultStage::Run(sPaintingRun& run) {
  C& c = m_controller;
  if (run.kind == kOutputCachedPainting) {
    // A cached redraw starts from the last full render's result.
    c.m_outputTexture = m_resultCacheTexture;
  } else if (run.kind == kOutputFull || run.kind == kOutputCachedLayers) {
    c.CopyTexture(run.device, m_results.work, m_results.paintingCache);
    if (c.CopyTexture(run.device, c.m_outputTexture, m_resultCacheTexture)) c.m_outputTexture = m_resultCacheTexture;
  }
  if (c.m_outputTexture == nullptr) {
    CLog::Line("PigmoraGraphicsController::RenderPainting: nothing was painted to finish");
    run.finished = true;
    return;
  }
  // Cached redraws read the cached normal map wherever a full render reads the work texture.
  run.normals = run.kind == kOutputCachedPainting || run.kind == kOutputCachedLayers ? m_results.paintingCache
                                                                                     : m_results.work;
}

// --- Sharpness ---

void C::SharpnessStage::Run(sPaintingRun& run) {
  C& c = m_controller;
  IDevice* device = run.device;
  // Unsharp mask, through flow-field texture 0.
  if (c.m_maskPrograms->Parameters().unsharpMaskStrength > 0.0f) {
    IShaderProgram* first = c.Program(EProgramSlot::UnsharpMask);
    IShaderProgram* second = c.Program(EProgramSlot::UnsharpMaskSecond);
    if (first != nullptr) first->Uniform1f("uInvTextureDimension", c.m_levelTexelSizes[0].y);
    if (second != nullptr) second->Uniform1f("uInvTextureDimension", c.m_levelTexelSizes[0].x);
    c.m_flowFieldsMade.clear();  // flow-field texture 0 holds the unsharp mask's intermediate from here on
    if (c.DrawPassWith(device, first, "m_unsharpMaskShader", c.m_flowFieldTextures[0], {{c.m_outputTexture, &Linear()}}))
      c.DrawIntoNext(device, EProgramSlot::UnsharpMaskSecond, 0,
                     {{c.m_flowFieldTextures[0], &Linear()}, {c.m_outputTexture, &Linear()}});
  }
  // Blur.
  if (c.m_smoothingPrograms->Parameters().blurSigma > 0.0f) {
    c.DrawIntoNext(device, EProgramSlot::Blur, 0, {{c.m_outputTexture, &Linear()}},
                   [&](IShaderProgram* p) { p->Uniform1f("uInvTextureDimension", c.m_levelTexelSizes[0].y); });
    c.DrawIntoNext(device, EProgramSlot::Blur, 1, {{c.m_outputTexture, &Linear()}},
                   [&](IShaderProgram* p) { p->Uniform1f("uInvTextureDimension", c.m_levelTexelSizes[0].x); });
  }
}

// --- Colour ---

void C::ColorStage::Run(sPaintingRun& run) {
  C& c = m_controller;
  IDevice* device = run.device;
  if (c.m_layerPrograms->Parameters().colorDensity != 1.0f)
    c.DrawIntoNext(device, EProgramSlot::ColorDensity, 0, {{c.m_outputTexture, &Linear()}});
  const ColorPrograms::sParameters& global = m_programs.Parameters();
  if (global.globalSaturation != 1.0f ||
      (global.globalExponentialSaturation && (global.globalBrightness != 1.0f || global.globalVibrancy != 0.0f)))
    c.DrawIntoNext(device, EProgramSlot::GlobalColor, 0, {{c.m_outputTexture, &Linear()}});
  ITexture2D* target = c.OtherOutput();
  if (c.m_basicColorGraphicsController->Render(device, QV::Shaders::gBlack, c.m_outputTexture, target))
    c.m_outputTexture = target;
}

void C::ColorAdjustmentStage::Run(sPaintingRun& run) { m_controller.ApplyColorAdjustments(run.device, m_index); }

// --- Surface ---

void C::SurfaceStage::TextureTurbulence(IDevice* device) {
  C& c = m_controller;
  ITexture2D* turbulence0 = c.ChosenTurbulenceTexture(0);
  ITexture2D* turbulence1 = c.ChosenTurbulenceTexture(1);
  const CVector2<float> scale =
      c.TextureScale(c.TextureDensity(turbulence0), c.m_masterScale * c.m_turbulenceScale * c.m_imageScale);
  // The same translation as the turbulence along the flow: a tile of a full-resolution output reads the cells
  // the whole picture has at its place.
  const CVector2<float> means(c.ChosenTurbulenceTextureMean(0), c.ChosenTurbulenceTextureMean(1));
  auto uniforms = [&](IShaderProgram* p) {
    p->Uniform2f("uTextureScale", scale);
    p->Uniform2f("uTextureTranslate", c.m_turbulenceTranslate);
    p->Uniform2f("uTextureMean", means);
    p->Uniform1f("uStrength", c.m_layerPrograms->Parameters().turbulenceStrength);
  };
  if (c.m_turbulenceMultitexture)
    c.DrawIntoNext(device, EProgramSlot::RedDensity, 1,
                   {{c.m_outputTexture, &Linear()}, {turbulence0, &Repeat()}, {c.m_flowFieldTextures[0], &Linear()},
                    {turbulence1, &Repeat()}},
                   uniforms);
  else
    c.DrawIntoNext(device, EProgramSlot::RedDensity, 0, {{c.m_outputTexture, &Linear()}, {turbulence0, &Repeat()}},
                   uniforms);
}

void C::SurfaceStage::Run(sPaintingRun& run) {
  C& c = m_controller;
  IDevice* device = run.device;
  if (!c.m_turbulenceUseFlowField && c.m_layerPrograms->Parameters().turbulenceStrength > 0.0f)
    TextureTurbulence(device);
  // The surface composite with the normal map.
  c.DrawIntoNext(device, EProgramSlot::SurfaceConstantColor, 0,
                 {{c.m_outputTexture, &Linear()}, {run.normals, &Linear()}});
  // Signature strokes over the painting.
  if (!c.m_highQualitySignature && c.m_strokeGraphicsController->IsEnabled()) {
    ITexture2D* target = c.OtherOutput();
    c.m_strokeGraphicsController->SetDrawMode(2);
    if (c.m_strokeGraphicsController->Render(device, QV::Shaders::gBlack, c.m_outputTexture, target,
                                             c.m_levelSizes[0].x, c.m_levelSizes[0].y,
                                             c.Program(EProgramSlot::PassThru)))
      c.m_outputTexture = target;
  }
  // Canvas.
  if (c.m_surfaceTexture != nullptr && c.CanvasStrength() > 0.0f) {
    const CVector2<float> scale = c.TextureScale(c.TextureDensity(c.m_surfaceTexture), c.m_masterScale * c.m_surfaceScale);
    c.DrawIntoNext(device, EProgramSlot::SurfaceDensity, 0,
                   {{c.m_outputTexture, &Linear()}, {c.m_surfaceTexture, &Repeat()}},
                   [&](IShaderProgram* p) { p->Uniform2f("uTextureScale", scale); });
  }
  // Lighting.
  if (c.m_paintEnabled || (c.m_surfaceTexture != nullptr && c.m_surfaceUseForNormalMap))
    c.DrawIntoNext(device, EProgramSlot::PaintLighting, 0, {{c.m_outputTexture, &Linear()}, {run.normals, &Linear()}},
                   [&](IShaderProgram* p) {
                     p->Uniform1f("uShininessSurface", c.m_layerPrograms->Parameters().paintOnLayersOnly
                                                           ? c.m_surfaceShininess
                                                           : c.m_surfacePrograms->Parameters().shininessMaterial);
                   });
}

// --- Transparency and output ---

void C::TransparencyStage::Run(sPaintingRun& run) {
  C& c = m_controller;
  if (!run.surfaceTransparent) return;
  IShaderProgram* toAlpha = c.Program(EProgramSlot::BaseLayerMaskToRed);
  if (toAlpha != nullptr) {
    sColorMask alpha;
    alpha.Set({3}, true);
    toAlpha->ColorMask(alpha);
    toAlpha->UniformMatrix4f("uModelViewProjectionMatrix", run.fullScreen);
  }
  c.DrawPassWith(run.device, toAlpha, "m_baseLayerMaskToRedShader", c.m_outputTexture,
                 {{m_results.layer, &Nearest()}}, false);
}

void C::OutputStage::Run(sPaintingRun& run) {
  m_controller.OutputAndFinish(run.device, run.recording, run.present, run.directPresent);
}
