// The stages of a painting that build it up: the pyramid and first flow fields, the brush-stroke layers, and
// the relief (paint heights and normal map). The walk itself and the run record are here too.

#include "app/renderer/PigmoraPaintingStages.h"

#include <cstdio>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/QVRender.h"

using QV::Foundation::CColor;
using QV::Shaders::CRender;

using C = PigmoraGraphicsController;

C::sPaintingRun C::BeginPaintingRun(IDevice* device, bool recording, bool present, bool directPresent) {
  sPaintingRun run;
  run.device = device;
  run.kind = m_outputMode;
  run.recording = recording;
  run.present = present;
  run.directPresent = directPresent;
  if (device != nullptr) run.fullScreen = device->FullScreenQuadModelViewProjectionMatrix();
  run.surfaceTransparent = m_transparencyMask.SurfaceTransparent();
  const int coarseFlowIndex = std::min(m_maskLevels[kCoarse].flowFieldIndex, m_coarseScaledImageIndex + 1);
  run.coarseFlow = FlowFieldTexture(ScaledLevel(coarseFlowIndex));
  return run;
}

C::PaintingStage* C::FindPaintingStage(const std::string& name) const {
  for (const auto& stage : m_paintingStages)
    if (name == stage->Name()) return stage.get();
  return nullptr;
}

bool C::DrawIntoNext(IDevice* device, EProgramSlot slot, int index, std::initializer_list<sPassInput> inputs,
                     const std::function<void(IShaderProgram*)>& uniforms) {
  IShaderProgram* program = Program(slot, index);
  if (program != nullptr && uniforms) uniforms(program);
  ITexture2D* target = OtherOutput();
  // These passes draw the full-screen quad.
  if (!DrawPassWith(device, program, SlotPassName(slot, index), target, inputs, NeedsClear(program, true)))
    return false;
  m_outputTexture = target;
  return true;
}

ITexture2D* C::ChosenTurbulenceTexture(int choice) const {
  return m_turbulenceTextures[static_cast<std::size_t>(
      std::clamp(m_turbulenceTextureId[static_cast<std::size_t>(choice)], 0, 2))];
}

float C::ChosenTurbulenceTextureMean(int choice) const {
  return m_turbulenceTextureMeans[static_cast<std::size_t>(
      std::clamp(m_turbulenceTextureId[static_cast<std::size_t>(choice)], 0, 2))];
}

// --- Pyramid ---

void C::PyramidStage::Run(sPaintingRun& run) {
  C& c = m_controller;
  const sMaskLevel& fine = c.m_maskLevels[kFine];
  const sMaskLevel& coarse = c.m_maskLevels[kCoarse];
  c.m_flowFieldsMade.clear();
  IShaderProgram* first = c.Program(EProgramSlot::Smoothing, 0);
  IShaderProgram* second = c.Program(EProgramSlot::Smoothing, 1);
  if (first != nullptr && second != nullptr) {
    for (std::size_t i = 0; i < 4; ++i) {
      if (c.m_passLog != nullptr) c.m_passLog->push_back({"pyramid", c.m_levelTextures[i + 1]});
      CRender::GaussianDownsample(run.device, first, second, c.m_quadVertexArray, c.m_levelTextures[i],
                                  c.m_downsampleTextures[i], c.m_levelTexelSizes[i], c.m_levelTextures[i + 1]);
    }
  } else {
    CLog::Line("PigmoraGraphicsController: the pyramid is not built: its smoothing programs were not made");
  }
  c.PrepareFineFlowField(fine.relaxPerturbFlowField, fine.perturbFlowField, c.m_levelTextures[0],
                         m_results.fineFlowField);
  const int coarseFlowIndex = std::min(coarse.flowFieldIndex, c.m_coarseScaledImageIndex + 1);
  c.ComputeLevelFlowField(coarse, coarse.flowFieldIndex, ScaledLevel(coarseFlowIndex));
}

// --- Layers ---

void C::LayersStage::Mask(int levelCode) {
  C& c = m_controller;
  const sMaskLevel& level = c.m_maskLevels[static_cast<std::size_t>(levelCode)];
  c.RenderLayerMask({.source = c.m_levelTextures[0],
                     .inverseSize = c.m_levelTexelSizes[0],
                     .stipple = level.stipple,
                     .uniformStipple = level.uniformStipple,
                     .saturation = level.maskSaturation,
                     .hue = level.maskHue,
                     .smoothingCount = c.m_shaderSets.Sizes().sizeB,
                     .levelCode = levelCode,
                     .maskProgram = c.Program(EProgramSlot::MaskXDoG, levelCode),
                     .fineFlowField = m_results.fineFlowField,
                     .work = m_results.work,
                     .saturationExponent = level.maskSaturationExponent,
                     .hueExponent = level.maskHueExponent,
                     .colorfulnessWeight = level.maskColorfulnessWeight});
}

void C::LayersStage::Layer(int index, int levelCode, ITexture2D* flow, ITexture2D* mask, ITexture2D* color,
                           ITexture2D* layerTexture, bool firstFace, bool featureOriginal,
                           const CMatrix4<float>& matrix, bool maskOnly) {
  C& c = m_controller;
  const auto i = static_cast<std::size_t>(ScaledLevel(index));
  c.RenderLayer({.levelIndex = static_cast<int>(i), .levelCode = levelCode, .source = c.m_levelTextures[i],
                 .flowField = flow, .mask = mask, .targets = &c.m_textureLists[i], .inverseSize = c.m_levelTexelSizes[i],
                 .colorTexture = color, .layerTexture = layerTexture, .firstFace = firstFace,
                 .featureOriginal = featureOriginal, .matrix = matrix, .maskOnly = maskOnly});
}

void C::LayersStage::Coverage(const sPaintingRun& run, int index, int levelCode, ITexture2D* flow) {
  Layer(index, levelCode, flow, nullptr, nullptr, m_controller.m_paintingResults.layer, true, false, run.fullScreen, true);
}

void C::LayersStage::Run(sPaintingRun& run) {
  C& c = m_controller;
  if (run.kind == kOutputCachedLayers) {
    if (c.m_cacheMaskTextures) Reblend(run);
  } else {
    Paint(run);
  }
  // The coverage is cached with the layers, and given back on a re-blend.
  if (c.m_cacheMaskTextures) {
    if (run.kind == kOutputCachedLayers) c.CopyTexture(run.device, m_results.layerCaches[3], m_results.layer);
    if (run.kind == kOutputFull) c.CopyTexture(run.device, m_results.layer, m_results.layerCaches[3]);
  }
}

void C::LayersStage::Reblend(sPaintingRun& run) {
  C& c = m_controller;
  IDevice* device = run.device;
  const auto& strength = c.m_effectiveStrength;
  const std::vector<CMatrix4<float>>& faces = c.FaceTransforms();
  const bool featuresTakePart = !faces.empty() && strength[kFeatures] > 0.0f;
  ITexture2D* base = m_results.layerCaches[0];
  ITexture2D* fineCache = m_results.layerCaches[1];
  ITexture2D* featuresCache = m_results.layerCaches[2];
  IShaderProgram* fineBlend = c.Program(EProgramSlot::LayerBlend, kFine);
  IShaderProgram* featuresBlend = c.Program(EProgramSlot::LayerBlend, kFeatures);
  if (fineBlend != nullptr) fineBlend->Uniform1f("uStrength", strength[kFine]);
  if (featuresBlend != nullptr) featuresBlend->Uniform1f("uStrength", strength[kFeatures]);
  ITexture2D* featuresBase = m_results.color;
  if (c.ShaderFramebufferFetch()) {
    // In place: the blend reads the colour it blends over from its target (unit 0 only holds a texture that
    // is not the target).
    c.CopyTexture(device, base, m_results.color);
    c.DrawPassWith(device, fineBlend, SlotPassName(EProgramSlot::LayerBlend, kFine), m_results.color,
                   {{fineCache, &Nearest()}, {fineCache, &Nearest()}}, false);
  } else {
    ITexture2D* output0 = c.OutputPairTexture(0);
    ITexture2D* output1 = c.OutputPairTexture(1);
    c.CopyTexture(device, base, output1);
    ITexture2D* fineTarget = featuresTakePart ? output0 : m_results.color;
    c.DrawPassWith(device, fineBlend, SlotPassName(EProgramSlot::LayerBlend, kFine), fineTarget,
                   {{output1, &Nearest()}, {fineCache, &Nearest()}}, false);
    if (featuresTakePart) {
      c.CopyTexture(device, output0, m_results.color);
      featuresBase = output0;
    }
  }
  if (featuresTakePart && featuresBlend != nullptr) {
    for (const CMatrix4<float>& face : faces) {
      featuresBlend->UniformMatrix4f("uModelViewProjectionMatrix", face);
      c.DrawPassWith(device, featuresBlend, SlotPassName(EProgramSlot::LayerBlend, kFeatures), m_results.color,
                     {{featuresBase, &Nearest()}, {featuresCache, &Nearest()}, {c.m_featureMaskTexture, &Linear()}},
                     false);
    }
    featuresBlend->UniformMatrix4f("uModelViewProjectionMatrix", run.fullScreen);
  }
}

void C::LayersStage::Paint(sPaintingRun& run) {
  C& c = m_controller;
  IDevice* device = run.device;
  const auto& strength = c.m_effectiveStrength;
  const sMaskLevel& fine = c.m_maskLevels[kFine];
  const sMaskLevel& medium = c.m_maskLevels[kMedium];
  const sMaskLevel& features = c.m_maskLevels[kFeatures];
  ITexture2D* flow0 = c.m_flowFieldTextures[0];
  ITexture2D* work = m_results.work;
  ITexture2D* color = m_results.color;
  ITexture2D* layers = m_results.layer;
  const CMatrix4<float>& fullScreen = run.fullScreen;

  // The colour texture starts as the canvas colour (or the working image), the layer texture as "no
  // coverage".
  CVector3<float> surface = c.m_surfacePrograms->Parameters().surfaceConstantColor;
  if (c.m_displayP3 == 1)
    CColor::SRGBToDisplayP3(false, false, static_cast<CColor::EIlluminant>(c.m_colorConversionIlluminant),
                            c.m_surfacePrograms->Parameters().surfaceConstantColor, surface);
  else if (c.m_displayP3 != 0)
    surface = CVector3<float>(1.0f, 1.0f, 1.0f);
  if (m_parameters.surfaceInitializeWithOriginal)
    c.DrawPass(device, c.Program(EProgramSlot::PassThruOpaque), "m_passThruOpaqueShader", color,
               {c.m_levelTextures[0]}, Linear());
  else
    c.ClearTexture(device, color, CVector4<float>(surface, 0.0f));
  c.ClearTexture(device, layers, CVector4<float>(0.0f, 0.0f, 1.0f, 0.0f));

  // The transparency mask into the layer texture's blue.
  if (c.EnabledSubmaskCount() > 0) c.RenderTransparencyMask(kCoarse, layers, true, fullScreen);

  // Coarse layer.
  if (strength[kCoarse] > 0.0f) {
    if (!m_parameters.useCoarseMask) {
      Layer(c.m_coarseScaledImageIndex, kCoarse, run.coarseFlow, nullptr, color, layers, true, false, fullScreen,
            false);
    } else {
      Mask(kCoarse);
      if (run.surfaceTransparent) Coverage(run, c.m_coarseScaledImageIndex, kCoarse, run.coarseFlow);
      Layer(c.m_coarseScaledImageIndex, kCoarse, run.coarseFlow, work, color, layers, true, false, fullScreen,
            false);
    }
  }

  // Medium layer.
  bool flow0Written = false;
  if (strength[kMedium] > 0.0f) {
    Mask(kMedium);
    c.ComputeLevelFlowField(medium, medium.flowFieldIndex);
    flow0Written = true;
    if (run.surfaceTransparent && !(strength[kCoarse] > 0.0f))
      Coverage(run, c.m_mediumScaledImageIndex, kMedium, flow0);
    Layer(c.m_mediumScaledImageIndex, kMedium, flow0, work, color, layers, true, false, fullScreen, false);
  }

  // The colour before the fine layer, for re-blending.
  if (run.kind == kOutputFull && c.m_cacheMaskTextures) c.CopyTexture(device, color, m_results.layerCaches[0]);

  // Fine layer. Its flow field is made before anything reads flow-field texture 0 (the coverage pass of a
  // painting without coarse and medium layers would otherwise read whatever it last held).
  if (strength[kFine] > 0.0f || run.kind == kOutputFull) {
    Mask(kFine);
    const bool reuse = strength[kMedium] != 0.0f && fine.SameFlowField(medium) && flow0Written;
    if (!reuse) c.ComputeLevelFlowField(fine, fine.flowFieldIndex);
    if (run.surfaceTransparent && !(strength[kCoarse] > 0.0f) && !(strength[kMedium] > 0.0f))
      Coverage(run, 0, kFine, flow0);
    Layer(0, kFine, flow0, work, color, layers, true, false, fullScreen, false);
  }

  // Features layer, once per face.
  const std::vector<CMatrix4<float>>& faces = c.FaceTransforms();
  if (!faces.empty() && (strength[kFeatures] > 0.0f || run.kind == kOutputFull)) {
    Mask(kFeatures);
    const bool reuse = strength[kFine] != 0.0f && run.kind == kOutputFull && features.SameFlowField(fine);
    if (!reuse) c.ComputeLevelFlowField(features, features.flowFieldIndex);
    bool first = true;
    for (const CMatrix4<float>& face : faces) {
      Layer(0, kFeatures, flow0, work, color, nullptr, first, m_parameters.featureOriginal, face, false);
      first = false;
    }
  }
}

// --- Relief ---

void C::ReliefStage::Run(sPaintingRun& run) {
  C& c = m_controller;
  IDevice* device = run.device;
  run.fineInNormalMap = c.m_paintEnabled && m_parameters.addToNormalMap[0] && c.m_effectiveStrength[kFine] > 0.0f;

  // Signature strokes on the colour (drawn later over the finished painting otherwise).
  StrokeGraphicsController* stroke = c.m_strokeGraphicsController;
  const bool strokes = stroke->IsEnabled();
  const int width = c.m_levelSizes[0].x;
  const int height = c.m_levelSizes[0].y;
  if (c.m_highQualitySignature && strokes) {
    ITexture2D* output1 = c.OutputPairTexture(1);
    c.CopyTexture(device, m_results.color, output1);
    stroke->SetDrawMode(2);
    stroke->Render(device, QV::Shaders::gBlack, output1, m_results.color, width, height,
                   c.Program(EProgramSlot::PassThru));
    c.ClearTexture(device, output1, QV::Shaders::gBlack);
    stroke->SetDrawMode(4);
    stroke->Render(device, QV::Shaders::gBlack, output1, m_strokeTexture, width, height,
                   c.Program(EProgramSlot::PassThru));
  } else {
    c.ClearTexture(device, m_strokeTexture, QV::Shaders::gBlack);
  }

  if (run.kind != kOutputCachedLayers) PaintHeights(run, strokes);

  // The heights are cached with the layers, and given back on a re-blend.
  if (c.m_cacheMaskTextures) {
    if (run.kind == kOutputCachedLayers) c.CopyTexture(device, m_results.layerCaches[4], m_results.work);
    if (run.kind == kOutputFull) c.CopyTexture(device, m_results.work, m_results.layerCaches[4]);
  }

  NormalMap(run);
  c.m_outputTexture = m_results.color;
}

void C::ReliefStage::PaintHeights(const sPaintingRun& run, bool strokes) {
  C& c = m_controller;
  IDevice* device = run.device;
  const auto& strength = c.m_effectiveStrength;
  const sMaskLevel& fine = c.m_maskLevels[kFine];
  const sMaskLevel& medium = c.m_maskLevels[kMedium];
  const sMaskLevel& coarse = c.m_maskLevels[kCoarse];
  ITexture2D* flow0 = c.m_flowFieldTextures[0];
  c.ClearTexture(device, m_results.work, QV::Shaders::gBlack);
  if (c.m_surfaceUseForNormalMap && c.m_surfaceTexture != nullptr) c.RenderSurfaceHeight(device);
  if (c.m_paintEnabled) {
    if (strength[kCoarse] > 0.0f || !m_parameters.useStrengthForCoarseNormalMap) {
      // When flow-field texture 0 already holds the medium field the normal map needs next, the coarse field
      // goes to a temporary texture instead, and the medium field is not made twice. A coarse field from
      // level 0 uses every temporary texture of that level itself.
      const int coarseIndex = ScaledLevel(m_parameters.coarseNormalMapFlowFieldIndex);
      const bool keepMedium =
          strength[kMedium] > 0.0f && coarseIndex > 0 && !c.m_temporaryTextureLists.empty() &&
          c.m_temporaryTextureLists[0].size() >= 2 &&
          c.FlowFieldMade(ScaledLevel(m_parameters.mediumNormalMapFlowFieldIndex), 0, c.m_stSmooth,
                          medium.relaxPerturbFlowField, medium.perturbFlowField);
      ITexture2D* coarseField = keepMedium ? c.m_temporaryTextureLists[0][1] : flow0;
      c.ComputeLevelFlowField(coarse, coarseIndex, 0, coarseField);
      c.RenderLayerPaintHeight(kCoarse, coarseField, m_results.work);
    }
    if (strength[kMedium] > 0.0f) {
      c.ComputeLevelFlowField(medium, m_parameters.mediumNormalMapFlowFieldIndex);
      c.RenderLayerPaintHeight(kMedium, flow0, m_results.work);
    }
  }
  const bool signatureHeight = c.m_paintEnabled && c.m_highQualitySignature && strokes;
  if (signatureHeight) {
    ITexture2D* output0 = c.OutputPairTexture(0);
    ITexture2D* output1 = c.OutputPairTexture(1);
    c.ClearTexture(device, output1, QV::Shaders::gBlack);
    c.m_strokeGraphicsController->SetDrawMode(5);
    c.m_strokeGraphicsController->Render(device, QV::Shaders::gBlack, output1, output0, c.m_levelSizes[0].x,
                                         c.m_levelSizes[0].y, c.Program(EProgramSlot::PassThru));
    c.PrepareFineFlowField(fine.relaxPerturbFlowField, fine.perturbFlowField, output0, m_results.fineFlowField);
    c.RenderLayerPaintHeight(kMedium, m_results.fineFlowField, m_strokeTexture);
  } else if (run.fineInNormalMap) {
    c.RenderLayerPaintHeight(kMedium, m_results.fineFlowField, m_strokeTexture);
  }
}

void C::ReliefStage::NormalMap(const sPaintingRun& run) {
  C& c = m_controller;
  IDevice* device = run.device;
  // Without paint and canvas relief the "normal map" is the colour itself.
  if (!c.m_paintEnabled && !c.m_surfaceUseForNormalMap) {
    c.CopyTexture(device, m_results.color, m_results.work);
    return;
  }
  ITexture2D* output1 = c.OutputPairTexture(1);
  c.CopyTexture(device, m_results.work, output1);
  IShaderProgram* normalMap = c.Program(EProgramSlot::NormalMap);
  if (normalMap != nullptr) {
    // The slopes are taken over the same stretch of the picture at any output size (the record's scale is
    // the filter scale of a full-resolution output), so the relief keeps its depth.
    const float reach = c.m_shaderSets.Sizes().scaleF;
    normalMap->Uniform2f("uInvTextureDimensions",
                         CVector2<float>(c.m_levelTexelSizes[0].x * reach, c.m_levelTexelSizes[0].y * reach));
    normalMap->Uniform1f("uPaintHeightScale", c.m_paintEnabled ? m_parameters.paintHeightScale : 0.0f);
    normalMap->Uniform1f("uSurfaceHeightScale", c.m_surfaceUseForNormalMap ? c.SurfaceHeightScale() : 0.0f);
    normalMap->Uniform4f("uLayerPaintStrength",
                         CVector4<float>(run.fineInNormalMap ? m_parameters.layerPaintStrength[0] : 0.0f,
                                         m_parameters.layerPaintStrength[1], m_parameters.layerPaintStrength[2],
                                         m_parameters.layerPaintStrength[3]));
  }
  c.DrawPassWith(device, normalMap, "m_normalMapShader", m_results.work,
                 {{output1, &Nearest()}, {m_results.layer, &Nearest()}, {m_results.color, &Nearest()},
                  {m_strokeTexture, &Nearest()}});
}
