// The painting pipeline of style mode 0: pyramid and flow fields, the brush-stroke layers, paint heights
// and normal map, post-processing, the colour stages, canvas, lighting, transparency and output.

#include <cmath>
#include <cstdio>

#include "app/renderer/BasicColorGraphicsController.h"
#include "app/renderer/ColorGraphicsController.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/StrokeGraphicsController.h"
#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/QVRender.h"

using QV::Foundation::CColor;
using QV::Foundation::CLog;
using QV::Graphics::CTextureTemplate;
using QV::Graphics::ETextureMinMagFilter;
using QV::Graphics::ETextureMipFilter;
using QV::Graphics::ETextureWrap;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::sColorMask;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector3;
using QV::Math::CVector4;
using QV::Shaders::CRender;

namespace {

std::string Name(EProgramSlot slot, int index = 0) {
  return PigmoraShaderSets::SlotName(PigmoraShaderSets::Position(slot, index));
}

}  // namespace

void PigmoraGraphicsController::ClearTexture(IDevice* device, ITexture2D* texture, const CVector4<float>& color) {
  if (device == nullptr || texture == nullptr) return;
  if (m_passLog != nullptr) {
    char name[64];
    std::snprintf(name, sizeof name, "clear %.2f %.2f %.2f %.2f", double(color.x), double(color.y), double(color.z),
                  double(color.w));
    m_passLog->push_back({name, texture});
  }
  QV::Graphics::sRenderPassDescriptor descriptor;
  descriptor.clearColor = color;
  descriptor.clearColorAttachment = true;
  descriptor.colorTexture = texture;
  device->BeginRenderPass(descriptor);
}

bool PigmoraGraphicsController::CopyTexture(IDevice* device, ITexture2D* source, ITexture2D* target) {
  IShaderProgram* program = Program(EProgramSlot::PassThru);
  return DrawPass(device, program, "copy", target, {source}, Nearest(), NeedsClear(program, true));
}

const std::vector<CMatrix4<float>>& PigmoraGraphicsController::FaceTransforms() const {
  static const std::vector<CMatrix4<float>> none;
  if (m_featuresType == 1) return m_faceFeatureTransforms;
  if (m_featuresType == 0) return m_facePartTransforms;
  return none;
}

void PigmoraGraphicsController::ApplyColorAdjustments(IDevice* device, int stage) {
  QV::Shaders::CColorAdjustments& adjustments = m_colorAdjustments[static_cast<std::size_t>(stage)];
  IShaderProgram* program = Program(EProgramSlot::ColorAdjustment, stage);
  if (program == nullptr) return;
  // With framebuffer fetch the stage reads the colour it adjusts from its target and draws in place.
  ITexture2D* target = m_shaderFramebufferFetch ? m_outputTexture : OtherOutput();
  ITexture2D* current = m_shaderFramebufferFetch ? nullptr : m_outputTexture;
  ITexture2D* working = adjustments.UseImg1() ? m_levelTextures[0] : nullptr;
  ITexture2D* own = adjustments.UseImg2() ? adjustments.ToneMapTexture() : nullptr;
  if (DrawPassWith(device, program, Name(EProgramSlot::ColorAdjustment, stage), target,
                   {{current, &Linear()}, {working, &Linear()}, {own, &adjustments.ToneMapTextureTemplate}},
                   !m_shaderFramebufferFetch))
    m_outputTexture = target;
}

void PigmoraGraphicsController::RenderPainting(IDevice* device, bool recording, bool present, bool directPresent) {
  if (m_levelTextures[0] == nullptr || m_colorTexture == nullptr || m_layerTexture == nullptr ||
      m_workTexture == nullptr || m_levelSizes.size() < 5) {
    CLog::Line("PigmoraGraphicsController::RenderPainting: the pipeline's textures are missing; no painting");
    return;
  }
  const int kind = m_outputMode;
  const bool cacheFlag = m_cacheMaskTextures;
  const CMatrix4<float>& fullScreen = device->FullScreenQuadModelViewProjectionMatrix();
  const auto& strength = m_effectiveStrength;
  const sMaskLevel& fine = m_maskLevels[kFine];
  const sMaskLevel& medium = m_maskLevels[kMedium];
  const sMaskLevel& coarse = m_maskLevels[kCoarse];
  const sMaskLevel& features = m_maskLevels[kFeatures];
  ITexture2D* level0 = m_levelTextures[0];
  auto scaledLevel = [](int index) { return std::clamp(index, 0, 4); };
  auto intoNext = [&](EProgramSlot slot, int index, std::initializer_list<sPassInput> inputs,
                      const std::function<void(IShaderProgram*)>& uniforms = {}) {
    IShaderProgram* program = Program(slot, index);
    if (program != nullptr && uniforms) uniforms(program);
    ITexture2D* target = OtherOutput();
    // These passes draw the full-screen quad.
    if (!DrawPassWith(device, program, Name(slot, index), target, inputs, NeedsClear(program, true))) return false;
    m_outputTexture = target;
    return true;
  };
  const bool surfaceTransparent = m_transparencyMask.SurfaceTransparent();
  const int coarseFlowIndex = std::min(coarse.flowFieldIndex, m_coarseScaledImageIndex + 1);
  ITexture2D* coarseFlow = FlowFieldTexture(scaledLevel(coarseFlowIndex));
  ITexture2D* flow0 = m_flowFieldTextures[0];
  const std::vector<CMatrix4<float>>& faces = FaceTransforms();
  auto layerMask = [&](int code) {
    const sMaskLevel& level = m_maskLevels[static_cast<std::size_t>(code)];
    RenderLayerMask(level0, m_levelTexelSizes[0], level.stipple, level.uniformStipple, level.maskSaturation,
                    level.maskHue, m_shaderSets.Sizes().sizeB, code, Program(EProgramSlot::MaskXDoG, code),
                    m_fineFlowFieldTexture, m_workTexture, level.maskSaturationExponent, level.maskHueExponent,
                    level.maskColorfulnessWeight);
  };
  auto layer = [&](int index, int code, ITexture2D* flow, ITexture2D* mask, ITexture2D* color, ITexture2D* layerTexture,
                   bool firstFace, bool featureOriginal, const CMatrix4<float>& matrix, bool maskOnly) {
    const int i = scaledLevel(index);
    RenderLayer(i, code, m_levelTextures[static_cast<std::size_t>(i)], flow, mask,
                m_textureLists[static_cast<std::size_t>(i)], m_levelTexelSizes[static_cast<std::size_t>(i)], color,
                layerTexture, firstFace, featureOriginal, matrix, maskOnly);
  };
  // A coverage pass: the level's coverage alone into the layer texture.
  auto coverage = [&](int index, int code, ITexture2D* flow) {
    layer(index, code, flow, nullptr, nullptr, m_layerTexture, true, false, fullScreen, true);
  };

  if (kind != kOutputCachedPainting) {
    // 1. Pyramid and the first flow fields.
    m_flowFieldsMade.clear();
    {
      IShaderProgram* first = Program(EProgramSlot::Smoothing, 0);
      IShaderProgram* second = Program(EProgramSlot::Smoothing, 1);
      if (first != nullptr && second != nullptr) {
        for (int i = 0; i < 4; ++i) {
          if (m_passLog != nullptr) m_passLog->push_back({"pyramid", m_levelTextures[std::size_t(i + 1)]});
          CRender::GaussianDownsample(device, first, second, m_quadVertexArray, m_levelTextures[std::size_t(i)],
                                      m_downsampleTextures[std::size_t(i)], m_levelTexelSizes[std::size_t(i)],
                                      m_levelTextures[std::size_t(i + 1)]);
        }
      } else {
        CLog::Line("PigmoraGraphicsController: the pyramid is not built: its smoothing programs were not made");
      }
      PrepareFineFlowField(fine.relaxPerturbFlowField, fine.perturbFlowField, level0, m_fineFlowFieldTexture);
      ComputeFlowField(nullptr, scaledLevel(coarse.flowFieldIndex), scaledLevel(coarseFlowIndex), m_stSmooth,
                       coarse.relaxPerturbFlowField, coarse.perturbFlowField);
    }

    // 2. Which layers shape the normal map.
    const bool fineInNormalMap = m_paintEnabled && m_addToNormalMap[0] && strength[kFine] > 0.0f;

    const bool featuresTakePart = !faces.empty() && strength[kFeatures] > 0.0f;
    if (kind == kOutputCachedLayers) {
      // 3. Re-blend the fine and features layers from their caches.
      if (cacheFlag) {
        ITexture2D* base = m_layerCacheTextures[0];
        ITexture2D* fineCache = m_layerCacheTextures[1];
        ITexture2D* featuresCache = m_layerCacheTextures[2];
        IShaderProgram* fineBlend = Program(EProgramSlot::LayerBlend, kFine);
        IShaderProgram* featuresBlend = Program(EProgramSlot::LayerBlend, kFeatures);
        if (fineBlend != nullptr) fineBlend->Uniform1f("uStrength", strength[kFine]);
        if (featuresBlend != nullptr) featuresBlend->Uniform1f("uStrength", strength[kFeatures]);
        ITexture2D* featuresBase = m_colorTexture;
        if (m_shaderFramebufferFetch) {
          // In place: the blend reads the colour it blends over from its target (unit 0 only holds a
          // texture that is not the target).
          CopyTexture(device, base, m_colorTexture);
          DrawPassWith(device, fineBlend, Name(EProgramSlot::LayerBlend, kFine), m_colorTexture,
                       {{fineCache, &Nearest()}, {fineCache, &Nearest()}}, false);
        } else {
          ITexture2D* output0 = OutputPairTexture(0);
          ITexture2D* output1 = OutputPairTexture(1);
          CopyTexture(device, base, output1);
          ITexture2D* fineTarget = featuresTakePart ? output0 : m_colorTexture;
          DrawPassWith(device, fineBlend, Name(EProgramSlot::LayerBlend, kFine), fineTarget,
                       {{output1, &Nearest()}, {fineCache, &Nearest()}}, false);
          if (featuresTakePart) {
            CopyTexture(device, output0, m_colorTexture);
            featuresBase = output0;
          }
        }
        if (featuresTakePart && featuresBlend != nullptr) {
          for (const CMatrix4<float>& face : faces) {
            featuresBlend->UniformMatrix4f("uModelViewProjectionMatrix", face);
            DrawPassWith(device, featuresBlend, Name(EProgramSlot::LayerBlend, kFeatures), m_colorTexture,
                         {{featuresBase, &Nearest()}, {featuresCache, &Nearest()}, {m_featureMaskTexture, &Linear()}},
                         false);
          }
          featuresBlend->UniformMatrix4f("uModelViewProjectionMatrix", fullScreen);
        }
      }
    } else {
      // 4. A full render: the colour texture starts as the canvas colour (or the working image), the layer
      // texture as "no coverage".
      CVector3<float> surface = m_surfaceConstantColor;
      if (m_displayP3 == 1)
        CColor::SRGBToDisplayP3(false, false, static_cast<CColor::EIlluminant>(m_colorConversionIlluminant),
                                m_surfaceConstantColor, surface);
      else if (m_displayP3 != 0)
        surface = CVector3<float>(1.0f, 1.0f, 1.0f);
      if (m_surfaceInitializeWithOriginal)
        DrawPass(device, Program(EProgramSlot::PassThruOpaque), "m_passThruOpaqueShader", m_colorTexture, {level0},
                 Linear());
      else
        ClearTexture(device, m_colorTexture, CVector4<float>(surface, 0.0f));
      ClearTexture(device, m_layerTexture, CVector4<float>(0.0f, 0.0f, 1.0f, 0.0f));

      // 5. The transparency mask into the layer texture's blue.
      if (EnabledSubmaskCount() > 0) RenderTransparencyMask(kCoarse, m_layerTexture, true, fullScreen);

      // 6. Coarse layer.
      if (strength[kCoarse] > 0.0f) {
        if (!m_useCoarseMask) {
          layer(m_coarseScaledImageIndex, kCoarse, coarseFlow, nullptr, m_colorTexture, m_layerTexture, true, false,
                fullScreen, false);
        } else {
          layerMask(kCoarse);
          if (surfaceTransparent) coverage(m_coarseScaledImageIndex, kCoarse, coarseFlow);
          layer(m_coarseScaledImageIndex, kCoarse, coarseFlow, m_workTexture, m_colorTexture, m_layerTexture, true,
                false, fullScreen, false);
        }
      }

      // 7. Medium layer.
      bool flow0Written = false;
      if (strength[kMedium] > 0.0f) {
        layerMask(kMedium);
        ComputeFlowField(nullptr, scaledLevel(medium.flowFieldIndex), 0, m_stSmooth, medium.relaxPerturbFlowField,
                         medium.perturbFlowField);
        flow0Written = true;
        if (surfaceTransparent && !(strength[kCoarse] > 0.0f)) coverage(m_mediumScaledImageIndex, kMedium, flow0);
        layer(m_mediumScaledImageIndex, kMedium, flow0, m_workTexture, m_colorTexture, m_layerTexture, true, false,
              fullScreen, false);
      }

      // 8. The colour before the fine layer, for re-blending.
      if (kind == kOutputFull && cacheFlag) CopyTexture(device, m_colorTexture, m_layerCacheTextures[0]);

      // 9. Fine layer. Its flow field is made before anything reads flow-field texture 0 (the coverage pass
      // of a painting without coarse and medium layers would otherwise read whatever it last held).
      if (strength[kFine] > 0.0f || kind == kOutputFull) {
        layerMask(kFine);
        const bool reuse = strength[kMedium] != 0.0f && fine.flowFieldIndex == medium.flowFieldIndex &&
                           fine.relaxPerturbFlowField == medium.relaxPerturbFlowField &&
                           fine.perturbFlowField == medium.perturbFlowField && flow0Written;
        if (!reuse)
          ComputeFlowField(nullptr, scaledLevel(fine.flowFieldIndex), 0, m_stSmooth, fine.relaxPerturbFlowField,
                           fine.perturbFlowField);
        if (surfaceTransparent && !(strength[kCoarse] > 0.0f) && !(strength[kMedium] > 0.0f))
          coverage(0, kFine, flow0);
        layer(0, kFine, flow0, m_workTexture, m_colorTexture, m_layerTexture, true, false, fullScreen, false);
      }

      // 10. Features layer, once per face.
      if (!faces.empty() && (strength[kFeatures] > 0.0f || kind == kOutputFull)) {
        layerMask(kFeatures);
        const bool reuse = strength[kFine] != 0.0f && kind == kOutputFull &&
                           features.flowFieldIndex == fine.flowFieldIndex &&
                           features.relaxPerturbFlowField == fine.relaxPerturbFlowField &&
                           features.perturbFlowField == fine.perturbFlowField;
        if (!reuse)
          ComputeFlowField(nullptr, scaledLevel(features.flowFieldIndex), 0, m_stSmooth,
                           features.relaxPerturbFlowField, features.perturbFlowField);
        bool first = true;
        for (const CMatrix4<float>& face : faces) {
          layer(0, kFeatures, flow0, m_workTexture, m_colorTexture, nullptr, first, m_featureOriginal, face, false);
          first = false;
        }
      }
    }

    // 11. Layer caching.
    if (cacheFlag) {
      if (kind == kOutputCachedLayers) CopyTexture(device, m_layerCacheTextures[3], m_layerTexture);
      if (kind == kOutputFull) CopyTexture(device, m_layerTexture, m_layerCacheTextures[3]);
    }

    // 12. Signature strokes on the colour (drawn later over the finished painting otherwise).
    const bool strokes = m_strokeGraphicsController->IsEnabled();
    if (m_highQualitySignature && strokes) {
      ITexture2D* output1 = OutputPairTexture(1);
      CopyTexture(device, m_colorTexture, output1);
      m_strokeGraphicsController->SetDrawMode(2);
      m_strokeGraphicsController->Render(device, QV::Shaders::gBlack, output1, m_colorTexture, m_levelSizes[0].x,
                                         m_levelSizes[0].y, Program(EProgramSlot::PassThru));
      ClearTexture(device, output1, QV::Shaders::gBlack);
      m_strokeGraphicsController->SetDrawMode(4);
      m_strokeGraphicsController->Render(device, QV::Shaders::gBlack, output1, m_strokeTexture, m_levelSizes[0].x,
                                         m_levelSizes[0].y, Program(EProgramSlot::PassThru));
    } else {
      ClearTexture(device, m_strokeTexture, QV::Shaders::gBlack);
    }

    // 13. Paint heights.
    if (kind != kOutputCachedLayers) {
      ClearTexture(device, m_workTexture, QV::Shaders::gBlack);
      if (m_surfaceUseForNormalMap && m_surfaceTexture != nullptr) RenderSurfaceHeight(device);
      if (m_paintEnabled) {
        if (strength[kCoarse] > 0.0f || !m_useStrengthForCoarseNormalMap) {
          // When flow-field texture 0 already holds the medium field the normal map needs next, the coarse
          // field goes to a temporary texture instead, and the medium field is not made twice. A coarse field
          // from level 0 uses every temporary texture of that level itself.
          const int coarseIndex = scaledLevel(m_coarseNormalMapFlowFieldIndex);
          const bool keepMedium =
              strength[kMedium] > 0.0f && coarseIndex > 0 && !m_temporaryTextureLists.empty() &&
              m_temporaryTextureLists[0].size() >= 2 &&
              FlowFieldMade(scaledLevel(m_mediumNormalMapFlowFieldIndex), 0, m_stSmooth, medium.relaxPerturbFlowField,
                            medium.perturbFlowField);
          ITexture2D* coarseField = keepMedium ? m_temporaryTextureLists[0][1] : flow0;
          ComputeFlowField(nullptr, coarseIndex, 0, m_stSmooth, coarse.relaxPerturbFlowField, coarse.perturbFlowField,
                           coarseField);
          RenderLayerPaintHeight(kCoarse, coarseField, m_workTexture);
        }
        if (strength[kMedium] > 0.0f) {
          ComputeFlowField(nullptr, scaledLevel(m_mediumNormalMapFlowFieldIndex), 0, m_stSmooth,
                           medium.relaxPerturbFlowField, medium.perturbFlowField);
          RenderLayerPaintHeight(kMedium, flow0, m_workTexture);
        }
      }
      const bool signatureHeight = m_paintEnabled && m_highQualitySignature && strokes;
      if (signatureHeight) {
        ITexture2D* output0 = OutputPairTexture(0);
        ITexture2D* output1 = OutputPairTexture(1);
        ClearTexture(device, output1, QV::Shaders::gBlack);
        m_strokeGraphicsController->SetDrawMode(5);
        m_strokeGraphicsController->Render(device, QV::Shaders::gBlack, output1, output0, m_levelSizes[0].x,
                                           m_levelSizes[0].y, Program(EProgramSlot::PassThru));
        PrepareFineFlowField(fine.relaxPerturbFlowField, fine.perturbFlowField, output0, m_fineFlowFieldTexture);
        RenderLayerPaintHeight(kMedium, m_fineFlowFieldTexture, m_strokeTexture);
      } else if (fineInNormalMap) {
        RenderLayerPaintHeight(kMedium, m_fineFlowFieldTexture, m_strokeTexture);
      }
    }

    // 14. Height caching.
    if (cacheFlag) {
      if (kind == kOutputCachedLayers) CopyTexture(device, m_layerCacheTextures[4], m_workTexture);
      if (kind == kOutputFull) CopyTexture(device, m_workTexture, m_layerCacheTextures[4]);
    }

    // 15. Normal map (into the work texture); the colour texture becomes current.
    if (!m_paintEnabled && !m_surfaceUseForNormalMap) {
      CopyTexture(device, m_colorTexture, m_workTexture);
    } else {
      ITexture2D* output1 = OutputPairTexture(1);
      CopyTexture(device, m_workTexture, output1);
      IShaderProgram* normalMap = Program(EProgramSlot::NormalMap);
      if (normalMap != nullptr) {
        // The slopes are taken over the same stretch of the picture at any output size (the record's scale
        // is the filter scale of a full-resolution output), so the relief keeps its depth.
        const float reach = m_shaderSets.Sizes().scaleF;
        normalMap->Uniform2f("uInvTextureDimensions",
                             CVector2<float>(m_levelTexelSizes[0].x * reach, m_levelTexelSizes[0].y * reach));
        normalMap->Uniform1f("uPaintHeightScale", m_paintEnabled ? m_paintHeightScale : 0.0f);
        normalMap->Uniform1f("uSurfaceHeightScale", m_surfaceUseForNormalMap ? SurfaceHeightScale() : 0.0f);
        normalMap->Uniform4f("uLayerPaintStrength",
                             CVector4<float>(fineInNormalMap ? m_layerPaintStrength[0] : 0.0f, m_layerPaintStrength[1],
                                             m_layerPaintStrength[2], m_layerPaintStrength[3]));
      }
      DrawPassWith(device, normalMap, "m_normalMapShader", m_workTexture,
                   {{output1, &Nearest()}, {m_layerTexture, &Nearest()}, {m_colorTexture, &Nearest()},
                    {m_strokeTexture, &Nearest()}});
    }
    m_outputTexture = m_colorTexture;

    // 16. The working image over the painting.
    if (m_globalOriginalStrength > 0.0f) {
      IShaderProgram* over = Program(EProgramSlot::StrengthOver);
      if (over != nullptr) {
        over->UniformMatrix4f("uModelViewProjectionMatrix", fullScreen);
        over->Uniform1f("uStrength", m_globalOriginalStrength);
      }
      DrawPassWith(device, over, "m_strengthOverShader", m_outputTexture, {{level0, &Linear()}}, false);
    }

    // 17. Recolouring after the painting.
    if (m_colorGraphicsController->Enabled() &&
        (m_colorGraphicsControllerRenderPosition == 1 || m_colorGraphicsControllerRenderPosition == 2) &&
        m_colorGraphicsController->Render(device, QV::Shaders::gBlack, m_outputTexture, OutputPairTexture(1)))
      m_outputTexture = OutputPairTexture(1);

    // 18. Dispersion.
    bool textured = false;
    if (m_dispersionStrength > 0.0f) {
      const CVector2<float> scale = TextureScale(TextureDensity(m_dispersionTexture), m_masterScale * m_dispersionScale);
      textured = intoNext(EProgramSlot::Turbulence, 0,
                          {{coarseFlow, &Linear()}, {m_dispersionTexture, &Repeat()}, {m_outputTexture, &Linear()}},
                          [&](IShaderProgram* p) {
                            p->Uniform2f("uTextureScale", scale);
                            p->Uniform2f("uTextureTranslate", m_dispersionTranslate);
                            p->Uniform1f("uStrength", m_dispersionStrength);
                          });
    }

    // 19. Turbulence along the flow, or the painting made opaque.
    ITexture2D* turbulence0 = m_turbulenceTextures[static_cast<std::size_t>(std::clamp(m_turbulenceTextureId[0], 0, 2))];
    ITexture2D* turbulence1 = m_turbulenceTextures[static_cast<std::size_t>(std::clamp(m_turbulenceTextureId[1], 0, 2))];
    const CVector2<float> turbulenceScale =
        TextureScale(TextureDensity(turbulence0), m_masterScale * m_turbulenceScale * m_imageScale);
    if (m_turbulenceUseFlowField && m_turbulenceStrength > 0.0f) {
      auto uniforms = [&](IShaderProgram* p) {
        p->Uniform2f("uTextureScale", turbulenceScale);
        p->Uniform2f("uTextureTranslate", m_turbulenceTranslate);
        p->Uniform1f("uStrength", m_turbulenceStrength);
      };
      if (m_turbulenceMultitexture)
        textured |= intoNext(EProgramSlot::Turbulence, 1,
                             {{coarseFlow, &Linear()}, {turbulence0, &Repeat()}, {m_outputTexture, &Linear()},
                              {turbulence1, &Repeat()}},
                             uniforms);
      else
        textured |= intoNext(EProgramSlot::Turbulence, 0,
                             {{coarseFlow, &Linear()}, {turbulence0, &Repeat()}, {m_outputTexture, &Linear()}},
                             uniforms);
    }
    if (!textured) intoNext(EProgramSlot::PassThruOpaque, 0, {{m_outputTexture, &Nearest()}});

    // 20. Result caching.
    if (kind == kOutputFull || kind == kOutputCachedLayers) {
      CopyTexture(device, m_workTexture, m_paintingCacheTexture);
      if (CopyTexture(device, m_outputTexture, m_resultCacheTexture)) m_outputTexture = m_resultCacheTexture;
    }
  } else {
    // A cached redraw starts from the last full render's result.
    m_outputTexture = m_resultCacheTexture;
  }
  if (m_outputTexture == nullptr) {
    CLog::Line("PigmoraGraphicsController::RenderPainting: nothing was painted to finish");
    return;
  }
  // Cached redraws read the cached normal map wherever a full render reads the work texture.
  ITexture2D* normals =
      kind == kOutputCachedPainting || kind == kOutputCachedLayers ? m_paintingCacheTexture : m_workTexture;

  // 21. Unsharp mask, through flow-field texture 0.
  if (m_unsharpMaskStrength > 0.0f) {
    IShaderProgram* first = Program(EProgramSlot::UnsharpMask);
    IShaderProgram* second = Program(EProgramSlot::UnsharpMaskSecond);
    if (first != nullptr) first->Uniform1f("uInvTextureDimension", m_levelTexelSizes[0].y);
    if (second != nullptr) second->Uniform1f("uInvTextureDimension", m_levelTexelSizes[0].x);
    m_flowFieldsMade.clear();  // flow-field texture 0 holds the unsharp mask's intermediate from here on
    if (DrawPassWith(device, first, "m_unsharpMaskShader", m_flowFieldTextures[0], {{m_outputTexture, &Linear()}}))
      intoNext(EProgramSlot::UnsharpMaskSecond, 0, {{m_flowFieldTextures[0], &Linear()}, {m_outputTexture, &Linear()}});
  }
  // 22. Blur.
  if (m_blurSigma > 0.0f) {
    intoNext(EProgramSlot::Blur, 0, {{m_outputTexture, &Linear()}},
             [&](IShaderProgram* p) { p->Uniform1f("uInvTextureDimension", m_levelTexelSizes[0].y); });
    intoNext(EProgramSlot::Blur, 1, {{m_outputTexture, &Linear()}},
             [&](IShaderProgram* p) { p->Uniform1f("uInvTextureDimension", m_levelTexelSizes[0].x); });
  }
  // 23. Colour density.
  if (m_colorDensity != 1.0f) intoNext(EProgramSlot::ColorDensity, 0, {{m_outputTexture, &Linear()}});
  // 24. Global colour.
  if (m_globalSaturation != 1.0f ||
      (m_globalExponentialSaturation && (m_globalBrightness != 1.0f || m_globalVibrancy != 0.0f)))
    intoNext(EProgramSlot::GlobalColor, 0, {{m_outputTexture, &Linear()}});
  // 25. Basic colour.
  {
    ITexture2D* target = OtherOutput();
    if (m_basicColorGraphicsController->Render(device, QV::Shaders::gBlack, m_outputTexture, target))
      m_outputTexture = target;
  }
  // 26. The first colour-adjustment stage.
  ApplyColorAdjustments(device, 0);
  // 27. Turbulence from the texture.
  if (!m_turbulenceUseFlowField && m_turbulenceStrength > 0.0f) {
    ITexture2D* turbulence0 = m_turbulenceTextures[static_cast<std::size_t>(std::clamp(m_turbulenceTextureId[0], 0, 2))];
    ITexture2D* turbulence1 = m_turbulenceTextures[static_cast<std::size_t>(std::clamp(m_turbulenceTextureId[1], 0, 2))];
    const CVector2<float> scale =
        TextureScale(TextureDensity(turbulence0), m_masterScale * m_turbulenceScale * m_imageScale);
    // The same translation as the turbulence along the flow: a tile of a full-resolution output reads the
    // cells the whole picture has at its place.
    const CVector2<float> means(m_turbulenceTextureMeans[std::size_t(std::clamp(m_turbulenceTextureId[0], 0, 2))],
                                m_turbulenceTextureMeans[std::size_t(std::clamp(m_turbulenceTextureId[1], 0, 2))]);
    auto uniforms = [&](IShaderProgram* p) {
      p->Uniform2f("uTextureScale", scale);
      p->Uniform2f("uTextureTranslate", m_turbulenceTranslate);
      p->Uniform2f("uTextureMean", means);
      p->Uniform1f("uStrength", m_turbulenceStrength);
    };
    if (m_turbulenceMultitexture)
      intoNext(EProgramSlot::RedDensity, 1,
               {{m_outputTexture, &Linear()}, {turbulence0, &Repeat()}, {m_flowFieldTextures[0], &Linear()},
                {turbulence1, &Repeat()}},
               uniforms);
    else
      intoNext(EProgramSlot::RedDensity, 0, {{m_outputTexture, &Linear()}, {turbulence0, &Repeat()}}, uniforms);
  }
  // 28. Surface composite with the normal map.
  intoNext(EProgramSlot::SurfaceConstantColor, 0, {{m_outputTexture, &Linear()}, {normals, &Linear()}});
  // 29. Signature strokes over the painting.
  if (!m_highQualitySignature && m_strokeGraphicsController->IsEnabled()) {
    ITexture2D* target = OtherOutput();
    m_strokeGraphicsController->SetDrawMode(2);
    if (m_strokeGraphicsController->Render(device, QV::Shaders::gBlack, m_outputTexture, target, m_levelSizes[0].x,
                                           m_levelSizes[0].y, Program(EProgramSlot::PassThru)))
      m_outputTexture = target;
  }
  // 30. Canvas.
  if (m_surfaceTexture != nullptr && CanvasStrength() > 0.0f) {
    const CVector2<float> scale = TextureScale(TextureDensity(m_surfaceTexture), m_masterScale * m_surfaceScale);
    intoNext(EProgramSlot::SurfaceDensity, 0, {{m_outputTexture, &Linear()}, {m_surfaceTexture, &Repeat()}},
             [&](IShaderProgram* p) { p->Uniform2f("uTextureScale", scale); });
  }
  // 31. Lighting.
  if (m_paintEnabled || (m_surfaceTexture != nullptr && m_surfaceUseForNormalMap))
    intoNext(EProgramSlot::PaintLighting, 0, {{m_outputTexture, &Linear()}, {normals, &Linear()}},
             [&](IShaderProgram* p) {
               p->Uniform1f("uShininessSurface", m_paintOnLayersOnly ? m_surfaceShininess : m_paintShininessMaterial);
             });
  // 32. The second colour-adjustment stage.
  ApplyColorAdjustments(device, 1);
  // 33. Transparency: the layer texture's alpha becomes the painting's.
  if (surfaceTransparent) {
    IShaderProgram* toAlpha = Program(EProgramSlot::BaseLayerMaskToRed);
    if (toAlpha != nullptr) {
      sColorMask alpha;
      alpha.Set({3}, true);
      toAlpha->ColorMask(alpha);
      toAlpha->UniformMatrix4f("uModelViewProjectionMatrix", fullScreen);
    }
    DrawPassWith(device, toAlpha, "m_baseLayerMaskToRedShader", m_outputTexture, {{m_layerTexture, &Nearest()}},
                 false);
  }
  // 34. Output.
  OutputAndFinish(device, recording, present, directPresent);
}
