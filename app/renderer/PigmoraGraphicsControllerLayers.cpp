// The stages the painting pipeline runs per mask level: the layer mask, the flow field, the brush-stroke
// layer, the paint height, dilation and erosion, the transparency mask, the surface height, the texture
// scales, and the rotation of the presented output.
//
// Every pass begins a pass on its target, binds its inputs and draws the quad (DrawPass); a pass whose
// program was not made is skipped with a log line, and the pass log records each pass that ran.

#include <cmath>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraFlowFieldPrograms.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraMaskPrograms.h"
#include "app/renderer/PigmoraPaintingStages.h"

#include <algorithm>
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "math/CConstants.h"
#include "shaders/core/CGLSLFunctions.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"

using QV::Shaders::CRender;

namespace {

const CTextureTemplate& NearestRepeat() {
  static const CTextureTemplate repeat(ETextureMinMagFilter::Nearest, ETextureMinMagFilter::Nearest,
                                       ETextureMipFilter::None, ETextureWrap::Repeat, ETextureWrap::Repeat);
  return repeat;
}

CVector2<float> Times(const CVector2<float>& v, float s) { return CVector2<float>(v.x * s, v.y * s); }

// The stipple noise's translation for a tile whose origin lies at origin output pixels, the noise repeating
// perPixel times a pixel: reduced modulo the period after which the shifts of its repeats recur, so that the
// tile reads the texels the whole picture reads there.
CVector2<float> StippleTranslation(const CVector2<float>& origin, float perPixel) {
  const float period = QV::Shaders::kRandomOffsetPeriod;
  return CVector2<float>(std::fmod(origin.x * perPixel, period), std::fmod(origin.y * perPixel, period));
}

// Sets the stipple program's noise scale, translation and texture size: the noise repeating perPixel times
// a working pixel over a level of the given size.
void SetStippleNoise(IShaderProgram* program, const CIVector2<int>& levelSize, float perPixel,
                     const CVector2<float>& tileOrigin, const ITexture2D* noise) {
  if (program == nullptr) return;
  program->Uniform2f("uNoiseScale", CVector2<float>(float(levelSize.x) * perPixel, float(levelSize.y) * perPixel));
  program->Uniform2f("uNoiseTranslate", StippleTranslation(tileOrigin, perPixel));
  if (noise != nullptr && noise->Width() > 0 && noise->Height() > 0)
    program->Uniform2f("uNoiseSize", CVector2<float>(float(noise->Width()), float(noise->Height())));
}

}  // namespace

ITexture2D* PigmoraGraphicsController::FlowFieldTexture(int level) const {
  return level >= 0 && level < 5 ? m_flowFieldTextures[static_cast<std::size_t>(level)] : nullptr;
}

// --- Texture scales ---

float PigmoraGraphicsController::TextureDensity(const ITexture2D* texture) const {
  if (texture == nullptr || texture->Width() < 1) return 1.0f;
  if (m_tiledOutputSize.x > 0 && m_tiledOutputSize.y > 0)
    return float(std::min(m_tiledOutputSize.x, m_tiledOutputSize.y)) / (float(texture->Width()) * m_filterScale);
  if (m_levelSizes.empty()) return 1.0f;
  const CIVector2<int> working = m_levelSizes[0];
  return float(std::min(working.x, working.y)) / float(texture->Width());
}

CVector2<float> PigmoraGraphicsController::TextureScale(float density, float scale) const {
  if (!(scale != 0.0f) || m_levelSizes.empty()) return CVector2<float>(1.0f, 1.0f);
  const float t = density / scale;
  if (m_tiledOutputSize.x > 0 && m_tiledOutputSize.y > 0) {
    const CIVector2<int> working = m_levelSizes[0];
    const float w = float(m_tiledOutputSize.x), h = float(m_tiledOutputSize.y);
    // The tile's share of the whole output's repeats, the longer side of the output repeating in
    // proportion, so that a texel stays square whatever the tile's shape (as at the working size).
    CVector2<float> result(float(working.x) * t / w, float(working.y) * t / h);
    if (w < h)
      result.y *= h / w;
    else if (h < w)
      result.x *= w / h;
    return result;
  }
  const CIVector2<int> working = m_levelSizes[0];
  const float longSide = float(std::max(working.x, working.y));
  const float shortSide = float(std::max(1, std::min(working.x, working.y)));
  return working.x >= working.y ? CVector2<float>(t * longSide / shortSide, t)
                                : CVector2<float>(t, t * longSide / shortSide);
}

// --- The layer ---

// The passes of one brush-stroke layer, in the order RenderLayer draws them. Every pass writes the next
// texture of the current pair (the level's, then the working size's), which becomes current.
class PigmoraGraphicsController::LayerPasses {
public:
  LayerPasses(PigmoraGraphicsController& controller, IDevice* device, const sLayerRequest& request)
      : c(controller), m_device(device), r(request), m_code(static_cast<std::size_t>(request.levelCode)),
        m_level(controller.m_maskLevels[m_code]), m_sizes(controller.m_shaderSets.Sizes()),
        m_fullScreen(device->FullScreenQuadModelViewProjectionMatrix()), m_pair(request.targets) {}

  // 1. The level image, limited by the mask when there is one; false when the level cannot start.
  bool Start();
  // 4. and 5. Distortion and diffusion along the flow field.
  void Distort();
  void Diffuse();
  // 6. Dilation, erosion and dilation of the layer.
  void DilateErode();
  // 3. and 7. The mask's dilation and erosion.
  void DilateErodeMask() { c.DilateErodeMask(r.levelCode, r.flowField, r.inverseSize, *m_pair, m_pp, r.matrix); }
  // 8. Strokes: line integrals along the flow field.
  void Strokes();
  // 9. Up to the working size, one level at a time; from here on the passes use the output pair.
  void Upsample();
  // 10. Sharpening along the flow field.
  void Sharpen();
  // 11. to 13. The level image blended back, the level's colour and the dry brush; true when the layer's
  // coverage went to the work texture's red alone.
  bool Color();
  // 14. A final isotropic smoothing of the layer (and of its alpha copy in the work texture).
  void Smooth(bool redOnly);
  // 15. The layer's channel of the layer texture (and alpha).
  void IntoLayerTexture(bool redOnly);
  // 16. The fine and features layers for cached redraws.
  void IntoCache();
  // 17. The layer blended into the colour texture.
  void Blend();

private:
  // The next target of the current pair.
  ITexture2D* Next() {
    ITexture2D* target = (*m_pair)[static_cast<std::size_t>(m_pp)];
    m_pp ^= 1;
    return target;
  }
  // One pass of a slot's program with the layer's matrix (put back to the full-screen quad after the draw,
  // so that other passes of the same program are not moved).
  bool Pass(EProgramSlot slot, int index, ITexture2D* target, std::initializer_list<sPassInput> inputs, bool clear,
            const std::function<void(IShaderProgram*)>& uniforms);
  // A pass into the next target that becomes current once drawn.
  void PassIntoNext(EProgramSlot slot, int index, std::initializer_list<sPassInput> inputs,
                    const std::function<void(IShaderProgram*)>& uniforms) {
    ITexture2D* target = Next();
    if (Pass(slot, index, target, inputs, true, uniforms)) c.m_outputTexture = target;
  }
  // One dilation or erosion step of the layer.
  void DilationErosionStep(bool dilate);
  // Both passes of a smoothing family's pair for the level over texture.
  void SmoothTexture(EProgramSlot family, ITexture2D* texture);

  PigmoraGraphicsController& c;
  IDevice* m_device;
  const sLayerRequest& r;
  std::size_t m_code;
  const sMaskLevel& m_level;
  const PigmoraShaderSets::sSetSizes& m_sizes;
  const CMatrix4<float>& m_fullScreen;
  std::vector<ITexture2D*>* m_pair;
  int m_pp = 0;
  const CTextureTemplate* linear = &Linear();
  const CTextureTemplate* nearest = &Nearest();
};

bool PigmoraGraphicsController::LayerPasses::Pass(EProgramSlot slot, int index, ITexture2D* target,
                                                  std::initializer_list<sPassInput> inputs, bool clear,
                                                  const std::function<void(IShaderProgram*)>& uniforms) {
  IShaderProgram* program = c.Program(slot, index);
  if (program != nullptr) {
    program->UniformMatrix4f("uModelViewProjectionMatrix", r.matrix);
    if (uniforms) uniforms(program);
  }
  const bool drawn = c.DrawPassWith(m_device, program, SlotPassName(slot, index), target, inputs,
                                    clear && NeedsClear(program, r.matrix == m_fullScreen));
  if (program != nullptr && !(r.matrix == m_fullScreen))
    program->UniformMatrix4f("uModelViewProjectionMatrix", m_fullScreen);
  return drawn;
}

bool PigmoraGraphicsController::LayerPasses::Start() {
  ITexture2D* target = Next();
  bool drawn;
  if (r.mask == nullptr) {
    drawn = Pass(EProgramSlot::PassThruOpaque, 0, target, {{r.source, linear}}, true, nullptr);
  } else if (m_level.renderMaskOnly) {
    drawn = Pass(m_level.maskInvert ? EProgramSlot::Alpha : EProgramSlot::InverseAlpha, 0, target,
                 {{r.mask, linear}}, true, nullptr);
  } else {
    drawn = Pass(m_level.maskInvert ? EProgramSlot::LayerAlpha : EProgramSlot::LayerInverseAlpha, 0, target,
                 {{r.source, linear}, {r.mask, linear}}, true, nullptr);
  }
  if (!drawn) return false;
  c.m_outputTexture = target;
  return true;
}

void PigmoraGraphicsController::LayerPasses::Distort() {
  if (!(m_level.distortStrength > 0.0f) || m_level.distortIterations <= 0) return;
  // The displacement reaches as far in the picture at any output size: the record's scale widens it for a
  // full-resolution output, as it does the diffusion's.
  const CVector2<float> dimensions = Times(r.inverseSize, m_level.distortDimensionMultiplier * m_sizes.scaleF);
  const CVector2<float> noiseScale = c.TextureScale(c.TextureDensity(c.m_noiseTexture), m_level.distortScale);
  for (int i = 0; i < m_level.distortIterations; ++i)
    // The program reads the flow field, then the noise, then the image.
    PassIntoNext(EProgramSlot::ImagePerturbation, 0,
                 {{r.flowField, linear}, {c.m_noiseTexture, &NearestRepeat()}, {c.m_outputTexture, linear}},
                 [&](IShaderProgram* p) {
                   p->Uniform2f("uInvTextureDimensions", dimensions);
                   p->Uniform1f("uStrength", m_level.distortStrength);
                   p->Uniform2f("uNoiseScale", noiseScale);
                 });
}

void PigmoraGraphicsController::LayerPasses::Diffuse() {
  const int count = m_sizes.diffusionLineIntegralIterations[m_code];
  const float multiplier = float(m_level.diffusionDimensionMultiplier);
  const CVector2<float> dimensions = Times(r.inverseSize, multiplier * m_sizes.scaleF);
  const CTextureTemplate* flowSampling = multiplier < 2.0f ? linear : nearest;
  for (int i = 0; i < count; ++i)
    PassIntoNext(EProgramSlot::LineIntegralSecond, 0, {{c.m_outputTexture, linear}, {r.flowField, flowSampling}},
                 [&](IShaderProgram* p) { p->Uniform2f("uInvTextureDimensions", dimensions); });
}

void PigmoraGraphicsController::LayerPasses::DilationErosionStep(bool dilate) {
  if (c.m_flowFieldDilationErosion) {
    PassIntoNext(EProgramSlot::FlowFieldDilationErosion, dilate ? 0 : 1,
                 {{c.m_outputTexture, nearest}, {r.flowField, nearest}},
                 [&](IShaderProgram* p) { p->Uniform2f("uInvTextureDimensions", r.inverseSize); });
    return;
  }
  IShaderProgram* first = c.Program(EProgramSlot::DilationErosion, dilate ? 0 : 2);
  IShaderProgram* second = c.Program(EProgramSlot::DilationErosion, dilate ? 1 : 3);
  if (first == nullptr || second == nullptr) {
    CLog::Line("PigmoraGraphicsController: a dilation/erosion step is skipped: its programs were not made");
    return;
  }
  ITexture2D* scratch = (*m_pair)[static_cast<std::size_t>(m_pp)];
  if (c.m_passLog != nullptr)
    c.m_passLog->push_back({SlotPassName(EProgramSlot::DilationErosion, dilate ? 0 : 2), c.m_outputTexture});
  first->UniformMatrix4f("uModelViewProjectionMatrix", r.matrix);
  second->UniformMatrix4f("uModelViewProjectionMatrix", r.matrix);
  if (dilate)
    CRender::Dilation(m_device, c.m_quadVertexArray, first, second, c.m_outputTexture, r.inverseSize, scratch);
  else
    CRender::Erosion(m_device, c.m_quadVertexArray, first, second, c.m_outputTexture, r.inverseSize, scratch);
  first->UniformMatrix4f("uModelViewProjectionMatrix", m_fullScreen);
  second->UniformMatrix4f("uModelViewProjectionMatrix", m_fullScreen);
}

void PigmoraGraphicsController::LayerPasses::DilateErode() {
  if (m_level.dilationErosionIterations <= 0) return;
  const int n = m_level.dilationErosionIterations;
  const int m = std::max(1, c.m_fullErosion ? 2 * n : n);
  if (c.m_flowFieldDilationErosion &&
      c.StepDilationErosion(r.levelIndex, n, m, r.flowField, r.inverseSize, *m_pair, m_pp, r.matrix))
    return;
  for (int i = 0; i < n; ++i) DilationErosionStep(true);
  for (int i = 0; i < m; ++i) DilationErosionStep(false);
  for (int i = 0; i < n; ++i) DilationErosionStep(true);
}

void PigmoraGraphicsController::LayerPasses::Strokes() {
  const bool hatched = m_level.hatched;
  const int count = hatched ? m_level.lineIntegralIterations : m_sizes.lineIntegralIterations[m_code];
  const int divisor = std::max(1, r.levelIndex);
  const int passes = (count + divisor - 1) / divisor;
  const CVector2<float> dimensions = hatched ? Times(r.inverseSize, 2.0f * m_sizes.scaleF) : r.inverseSize;
  const CTextureTemplate* flowSampling = hatched || m_level.nonHatchedNearestFiltering ? nearest : linear;
  for (int i = 0; i < passes; ++i)
    PassIntoNext(EProgramSlot::LineIntegral, 0, {{c.m_outputTexture, linear}, {r.flowField, flowSampling}},
                 [&](IShaderProgram* p) { p->Uniform2f("uInvTextureDimensions", dimensions); });
}

void PigmoraGraphicsController::LayerPasses::Upsample() {
  if (r.levelIndex <= 0) return;
  IShaderProgram* bicubic = c.Program(EProgramSlot::BicubicRaw);
  if (bicubic == nullptr) {
    CLog::Line("PigmoraGraphicsController: the layer is not brought to the working size: its program was not made");
  } else {
    bicubic->UniformMatrix4f("uModelViewProjectionMatrix", r.matrix);
    for (int l = std::min(r.levelIndex, 4); l >= 1; --l) {
      std::vector<ITexture2D*>& larger = c.m_textureLists[static_cast<std::size_t>(l - 1)];
      ITexture2D* target = larger[0] == c.m_outputTexture ? larger[1] : larger[0];
      if (c.m_passLog != nullptr) c.m_passLog->push_back({SlotPassName(EProgramSlot::BicubicRaw), target});
      // Our bicubic program places its taps in the source's texels: it takes the source's size.
      const CIVector2<int> size = c.m_levelSizes[static_cast<std::size_t>(l)];
      CRender::BicubicUpsample(m_device, bicubic, c.m_quadVertexArray, c.m_outputTexture,
                               c.m_levelTexelSizes[static_cast<std::size_t>(l)],
                               CVector2<float>(float(size.x), float(size.y)), target);
      c.m_outputTexture = target;
    }
    bicubic->UniformMatrix4f("uModelViewProjectionMatrix", m_fullScreen);
  }
  m_pair = &c.m_textureLists[0];
  m_pp = (*m_pair)[0] == c.m_outputTexture ? 1 : 0;
}

void PigmoraGraphicsController::LayerPasses::Sharpen() {
  if (!(c.m_maskPrograms->Parameters().sharpness[m_code] > 0.0f)) return;
  PassIntoNext(EProgramSlot::Sharpness, r.levelCode, {{c.m_outputTexture, linear}, {r.flowField, linear}},
               [&](IShaderProgram* p) { p->Uniform2f("uInvTextureDimensions", c.m_levelTexelSizes[0]); });
}

bool PigmoraGraphicsController::LayerPasses::Color() {
  // 11. The level image blended back over the layer.
  if (m_level.originalStrength > 0.0f)
    Pass(c.m_originalBlendShaderProgramBug ? EProgramSlot::StrengthOver : EProgramSlot::StrengthAccumulate, 0,
         c.m_outputTexture, {{r.source, linear}}, false,
         [&](IShaderProgram* p) { p->Uniform1f("uStrength", m_level.originalStrength); });
  if (r.featureOriginal)
    Pass(EProgramSlot::StrengthAccumulate, 0, c.m_outputTexture, {{r.source, linear}}, false,
         [&](IShaderProgram* p) { p->Uniform1f("uStrength", c.m_layersStage->Parameters().featureOriginalStrength); });

  // 12. The level's hue, saturation and value.
  if (m_level.hsv.x != 0.0f || m_level.hsv.y != 0.0f || m_level.hsv.z != 0.0f)
    PassIntoNext(EProgramSlot::LevelColor, r.levelCode, {{c.m_outputTexture, linear}}, nullptr);

  // 13. Dry brush.
  bool redOnly = false;
  const float strength = c.m_dryBrushGlobalStrength * c.m_dryBrushStrength[m_code];
  if (!(strength > 0.0f)) return redOnly;
  if (r.mask != nullptr && c.m_transparencyMask.SurfaceTransparent()) {
    IShaderProgram* toRed = c.Program(EProgramSlot::BaseLayerMaskToRed);
    if (toRed != nullptr) {
      sColorMask red;
      red.Set({0}, true);
      toRed->ColorMask(red);
      redOnly = Pass(EProgramSlot::BaseLayerMaskToRed, 0, c.m_paintingResults.work, {{c.m_outputTexture, linear}}, true, nullptr);
    }
  }
  const int variant = r.mask != nullptr ? 1 : (c.EnabledSubmaskCount() > 0 ? 2 : 0);
  const CVector2<float> scale =
      c.TextureScale(c.TextureDensity(c.m_dryBrushTexture), c.m_masterScale * c.m_dryBrushScale[m_code]);
  PassIntoNext(EProgramSlot::DryDabwork, variant,
               {{r.flowField, linear}, {c.m_dryBrushTexture, &Repeat()}, {c.m_outputTexture, linear}},
               [&](IShaderProgram* p) {
                 p->Uniform2f("uDabworkScale", scale);
                 p->Uniform2f("uDabworkTranslate", c.m_dryBrushTranslate[m_code]);
                 p->Uniform1f("uStrength", strength);
               });
  return redOnly;
}

void PigmoraGraphicsController::LayerPasses::SmoothTexture(EProgramSlot family, ITexture2D* texture) {
  IShaderProgram* first = c.Program(family, r.levelCode * 2);
  IShaderProgram* second = c.Program(family, r.levelCode * 2 + 1);
  ITexture2D* intermediate = (*m_pair)[static_cast<std::size_t>(m_pp)];
  if (first == nullptr || second == nullptr || intermediate == texture) {
    CLog::Format("PigmoraGraphicsController: the %s smoothing is skipped: its programs were not made",
                 SlotPassName(family, r.levelCode * 2).c_str());
    return;
  }
  if (c.m_passLog != nullptr) c.m_passLog->push_back({SlotPassName(family, r.levelCode * 2), texture});
  first->UniformMatrix4f("uModelViewProjectionMatrix", r.matrix);
  second->UniformMatrix4f("uModelViewProjectionMatrix", r.matrix);
  CRender::TwoPass(m_device, first, second, c.m_levelTexelSizes[0], true, c.m_quadVertexArray, texture, intermediate,
                   texture, Linear());
  first->UniformMatrix4f("uModelViewProjectionMatrix", m_fullScreen);
  second->UniformMatrix4f("uModelViewProjectionMatrix", m_fullScreen);
}

void PigmoraGraphicsController::LayerPasses::Smooth(bool redOnly) {
  if (!m_level.isotropicGaussian) return;
  SmoothTexture(EProgramSlot::LevelSmoothing, c.m_outputTexture);
  if (redOnly) SmoothTexture(EProgramSlot::LevelMaskSmoothing, c.m_paintingResults.work);
}

void PigmoraGraphicsController::LayerPasses::IntoLayerTexture(bool redOnly) {
  if (r.layerTexture == nullptr) return;
  const EProgramSlot slot = redOnly ? EProgramSlot::BaseLayerMaskRed : EProgramSlot::BaseLayerMask;
  if (IShaderProgram* program = c.Program(slot)) {
    sColorMask channels;
    channels.red = r.levelCode == kFine;
    channels.green = r.levelCode == kMedium;
    channels.blue = r.levelCode == kCoarse;
    channels.alpha = true;
    program->ColorMask(channels);
  }
  if (redOnly)
    Pass(slot, 0, r.layerTexture, {{c.m_outputTexture, linear}, {c.m_paintingResults.work, linear}}, false, nullptr);
  else
    Pass(slot, 0, r.layerTexture, {{c.m_outputTexture, linear}}, false, nullptr);
}

void PigmoraGraphicsController::LayerPasses::IntoCache() {
  if (r.maskOnly || c.m_outputMode != kOutputFull || !c.m_cacheMaskTextures) return;
  ITexture2D* cache = r.levelCode == kFine       ? c.m_paintingResults.layerCaches[1]
                      : r.levelCode == kFeatures ? c.m_paintingResults.layerCaches[2]
                                                 : nullptr;
  if (cache != nullptr)
    Pass(EProgramSlot::PassThruSecond, 0, cache, {{c.m_outputTexture, nearest}}, r.levelCode == kFine || r.firstFace,
         nullptr);
}

void PigmoraGraphicsController::LayerPasses::Blend() {
  if (r.maskOnly || r.colorTexture == nullptr || !(c.m_effectiveStrength[m_code] > 0.0f)) return;
  // With framebuffer fetch the blend reads the colour it blends over in place; unit 0 then holds the layer
  // only so that nothing reads the target as a texture.
  ITexture2D* base = c.m_outputTexture;
  if (!c.ShaderFramebufferFetch()) {
    // The blend reads the colour it blends over from a copy.
    ITexture2D* copy = (*m_pair)[static_cast<std::size_t>(m_pp)];
    if (copy == c.m_outputTexture) copy = (*m_pair)[static_cast<std::size_t>(m_pp ^ 1)];
    if (c.DrawPass(m_device, c.Program(EProgramSlot::PassThru), "m_passThruShader", copy, {r.colorTexture}, Nearest()))
      base = copy;
  }
  const float strength = c.m_effectiveStrength[m_code];
  auto uniforms = [&](IShaderProgram* p) { p->Uniform1f("uStrength", strength); };
  if (r.levelCode == kFeatures)
    Pass(EProgramSlot::LayerBlend, r.levelCode, r.colorTexture,
         {{base, nearest}, {c.m_outputTexture, linear}, {c.m_featureMaskTexture, linear}}, false, uniforms);
  else
    Pass(EProgramSlot::LayerBlend, r.levelCode, r.colorTexture, {{base, nearest}, {c.m_outputTexture, linear}}, false,
         uniforms);
}

void PigmoraGraphicsController::RenderLayer(int levelIndex, int levelCode, ITexture2D* source, ITexture2D* flowField,
                                            ITexture2D* mask, std::vector<ITexture2D*>& targets,
                                            const CVector2<float>& inverseSize, ITexture2D* colorTexture,
                                            ITexture2D* layerTexture, bool firstFace, bool featureOriginal,
                                            const CMatrix4<float>& matrix, bool maskOnly) {
  RenderLayer({.levelIndex = levelIndex, .levelCode = levelCode, .source = source, .flowField = flowField,
               .mask = mask, .targets = &targets, .inverseSize = inverseSize, .colorTexture = colorTexture,
               .layerTexture = layerTexture, .firstFace = firstFace, .featureOriginal = featureOriginal,
               .matrix = matrix, .maskOnly = maskOnly});
}

void PigmoraGraphicsController::RenderLayer(const sLayerRequest& request) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || request.levelCode < 0 || request.levelCode > 3 || request.source == nullptr ||
      request.targets == nullptr || request.targets->size() < 2 || m_levelSizes.size() < 5 || m_textureLists.empty()) {
    CLog::Format("PigmoraGraphicsController::RenderLayer: refused level %d (code %d): its textures are missing",
                 request.levelIndex, request.levelCode);
    return;
  }
  LayerPasses passes(*this, device, request);
  // The level cannot start without its first image; nothing of the layer is drawn then.
  if (!passes.Start()) return;
  // 2. The transparency mask limits the layer's alpha.
  if (EnabledSubmaskCount() > 0) RenderTransparencyMask(request.levelCode, m_outputTexture, false, request.matrix);
  if (m_maskDilationErosionThenDistort) passes.DilateErodeMask();
  passes.Distort();
  passes.Diffuse();
  passes.DilateErode();
  if (!m_maskDilationErosionThenDistort) passes.DilateErodeMask();
  passes.Strokes();
  passes.Upsample();
  passes.Sharpen();
  const bool redOnly = !request.maskOnly && passes.Color();
  passes.Smooth(redOnly);
  passes.IntoLayerTexture(redOnly);
  passes.IntoCache();
  passes.Blend();
}

// --- The mask ---

void PigmoraGraphicsController::RenderLayerMask(ITexture2D* source, const CVector2<float>& inverseSize, bool stipple,
                                                bool uniformStipple, bool saturation, bool hue, int smoothingCount,
                                                int levelCode, IShaderProgram* maskProgram, ITexture2D* fineFlowField,
                                                ITexture2D* work, float saturationExponent, float hueExponent,
                                                float colorfulnessWeight) {
  RenderLayerMask({.source = source, .inverseSize = inverseSize, .stipple = stipple, .uniformStipple = uniformStipple,
                   .saturation = saturation, .hue = hue, .smoothingCount = smoothingCount, .levelCode = levelCode,
                   .maskProgram = maskProgram, .fineFlowField = fineFlowField, .work = work,
                   .saturationExponent = saturationExponent, .hueExponent = hueExponent,
                   .colorfulnessWeight = colorfulnessWeight});
}

void PigmoraGraphicsController::RenderLayerMask(const sLayerMaskRequest& request) {
  ITexture2D* const source = request.source;
  const CVector2<float>& inverseSize = request.inverseSize;
  const bool stipple = request.stipple, uniformStipple = request.uniformStipple;
  const bool saturation = request.saturation, hue = request.hue;
  const int smoothingCount = request.smoothingCount, levelCode = request.levelCode;
  IShaderProgram* const maskProgram = request.maskProgram;
  ITexture2D* const fineFlowField = request.fineFlowField;
  ITexture2D* const work = request.work;
  const float saturationExponent = request.saturationExponent, hueExponent = request.hueExponent;
  const float colorfulnessWeight = request.colorfulnessWeight;
  IDevice* device = IDevice::Instance();
  if (device == nullptr || source == nullptr || work == nullptr || OutputPairTexture(0) == nullptr) {
    CLog::Line("PigmoraGraphicsController::RenderLayerMask: refused: its textures are missing");
    return;
  }
  std::vector<ITexture2D*> targets{OutputPairTexture(0), work};
  const int smoothing = std::max(1, smoothingCount);
  const int passCount = ((saturation || hue) ? 1 : 0) + 1 + smoothing + (stipple ? 1 : 0) + (uniformStipple ? 1 : 0);
  // The first target is chosen so that the last pass writes the work texture.
  int pp = passCount % 2 == 1 ? 1 : 0;
  auto next = [&]() {
    ITexture2D* target = targets[static_cast<std::size_t>(pp)];
    pp ^= 1;
    return target;
  };
  m_outputTexture = source;
  const CTextureTemplate& nearest = Nearest();

  if (saturation || hue) {
    ITexture2D* target = next();
    bool cleared = false;
    if (saturation) {
      IShaderProgram* program = Program(EProgramSlot::RgbToSG);
      if (program != nullptr) program->Uniform1f("uSaturationExponent", saturationExponent);
      cleared = DrawPass(device, program, "m_rgbToSGShader", target, {m_outputTexture}, Linear());
    }
    if (hue) {
      const EProgramSlot slot = saturation ? EProgramSlot::HueSobel : EProgramSlot::HueSobelAlpha;
      IShaderProgram* program = Program(slot);
      if (program != nullptr) {
        program->Uniform2f("uInvTextureDimensions", inverseSize);
        program->Uniform1f("uColorfulnessWeight", colorfulnessWeight);
        program->Uniform1f("uHueExponent", hueExponent);
      }
      DrawPass(device, program, saturation ? "m_hueSobelShader" : "m_hueSobelAlphaShader", target, {m_outputTexture},
               Linear(), !cleared);
    }
    m_outputTexture = target;
  }

  {
    ITexture2D* target = next();
    if (maskProgram != nullptr) maskProgram->Uniform2f("uInvTextureDimensions", inverseSize);
    if (DrawPassWith(device, maskProgram, SlotPassName(EProgramSlot::MaskXDoG, levelCode), target,
                     {{m_outputTexture, &Linear()}, {fineFlowField, &nearest}}))
      m_outputTexture = target;
  }

  IShaderProgram* lineIntegral = Program(EProgramSlot::LineIntegralAlpha);
  if (lineIntegral != nullptr) lineIntegral->Uniform2f("uInvTextureDimensions", inverseSize);
  for (int i = 0; i < smoothing; ++i) {
    ITexture2D* target = next();
    if (DrawPassWith(device, lineIntegral, "m_lineIntegralAlphaShader", target,
                     {{m_outputTexture, &Linear()}, {fineFlowField, &nearest}}))
      m_outputTexture = target;
  }

  // The stipples lay the noise at their own scale (the tone-scaled one texel a working pixel at the set's
  // scale, the uniform one also by the level's stipple scale) and go on, tile after tile, from the tile's
  // origin at that scale.
  if (stipple) {
    IShaderProgram* program = Program(EProgramSlot::Stipple);
    if (!m_levelSizes.empty())
      SetStippleNoise(program, m_levelSizes[0], 1.0f / (256.0f * m_shaderSets.Sizes().scaleF), m_tileOrigin,
                      m_noiseTexture);
    MaskPass(source, program, "m_stippleShader", targets, pp, uniformStipple);
  }
  if (uniformStipple) {
    IShaderProgram* program = Program(EProgramSlot::UniformStipple);
    const sMaskLevel& level = m_maskLevels[static_cast<std::size_t>(levelCode)];
    if (program != nullptr && !m_levelSizes.empty()) {
      const float u = level.uniformStippleStrength;
      program->Uniform2f("uStippleDensityDepth", CVector2<float>(1.0f - u * u, level.uniformStippleDepth));
      const float factor =
          m_masterScale * level.uniformStippleScale / (m_shaderSets.Sizes().scaleF * 256.0f);
      SetStippleNoise(program, m_levelSizes[0], factor, m_tileOrigin, m_noiseTexture);
    }
    MaskPass(source, program, "m_uniformStippleShader", targets, pp, true);
  }
}

void PigmoraGraphicsController::MaskPass(ITexture2D* source, IShaderProgram* program, const char* what,
                                         std::vector<ITexture2D*>& targets, int& pingPong, bool makeCurrent) {
  IDevice* device = IDevice::Instance();
  ITexture2D* target = targets[static_cast<std::size_t>(pingPong)];
  pingPong ^= 1;
  if (DrawPassWith(device, program, what, target,
                   {{source, &Linear()}, {m_noiseTexture, &NearestRepeat()}, {m_outputTexture, &Linear()}}) &&
      makeCurrent)
    m_outputTexture = target;
}

void PigmoraGraphicsController::DilateErodeMask(int levelCode, ITexture2D* flowField, const CVector2<float>& inverseSize,
                                                std::vector<ITexture2D*>& targets, int& pingPong,
                                                const CMatrix4<float>& matrix) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || levelCode < 0 || levelCode > 3 || targets.size() < 2) return;
  const sMaskLevel& level = m_maskLevels[static_cast<std::size_t>(levelCode)];
  const CMatrix4<float>& fullScreen = device->FullScreenQuadModelViewProjectionMatrix();
  auto run = [&](int index, int iterations) {
    IShaderProgram* program = Program(EProgramSlot::AlphaFlowFieldDilationErosion, index);
    const std::string name = SlotPassName(EProgramSlot::AlphaFlowFieldDilationErosion, index);
    if (iterations > 0 && program != nullptr) program->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
    for (int i = 0; i < iterations; ++i) {
      ITexture2D* target = targets[static_cast<std::size_t>(pingPong)];
      pingPong ^= 1;
      if (DilationErosionPass(program, name.c_str(), m_outputTexture, flowField, inverseSize, target))
        m_outputTexture = target;
    }
    if (iterations > 0 && program != nullptr) program->UniformMatrix4f("uModelViewProjectionMatrix", fullScreen);
  };
  run(level.maskGradientDilation ? 2 : 3, level.maskGradientDilationIterations);
  run(level.maskFlowFieldDilation ? 0 : 1, level.maskFlowFieldDilationIterations);
}

bool PigmoraGraphicsController::StepDilationErosion(int levelIndex, int n, int m, ITexture2D* flowField,
                                                    const CVector2<float>& inverseSize,
                                                    std::vector<ITexture2D*>& pair, int& pp,
                                                    const CMatrix4<float>& matrix) {
  IDevice* device = IDevice::Instance();
  IShaderProgram* taps = Program(EProgramSlot::FlowFieldDilationErosion, kFlowFieldTapsSlot);
  if (device == nullptr || taps == nullptr || m_outputTexture == nullptr || pair.size() < 2 || levelIndex < 0 ||
      levelIndex >= static_cast<int>(m_flowTapOffsetsTextures.size()))
    return false;
  const CMatrix4<float>& fullScreen = device->FullScreenQuadModelViewProjectionMatrix();
  // Two steps a pass read the first step's result at the taps of the pixel, which a pass drawn over part of
  // the target (a face) would not have made there: one step a pass then, over a cleared target as before.
  const bool whole = matrix == fullScreen;
  std::vector<bool> order;
  for (int i = 0; i < n; ++i) order.push_back(true);
  for (int i = 0; i < m; ++i) order.push_back(false);
  for (int i = 0; i < n; ++i) order.push_back(true);
  std::vector<std::vector<bool>> passes;
  for (std::size_t i = 0; i < order.size();) {
    const std::size_t count = whole && i + 1 < order.size() ? 2 : 1;
    passes.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(i),
                        order.begin() + static_cast<std::ptrdiff_t>(i + count));
    i += count;
  }
  for (const std::vector<bool>& steps : passes)
    if (Program(EProgramSlot::FlowFieldDilationErosion, FlowFieldStepsSlot(steps)) == nullptr) return false;

  // Kept with the temporaries between renders, one per level index; a new size makes it again.
  ITexture2D*& offsets = m_flowTapOffsetsTextures[static_cast<std::size_t>(levelIndex)];
  if (offsets != nullptr &&
      (offsets->Width() != m_outputTexture->Width() || offsets->Height() != m_outputTexture->Height()))
    RecycleTexture(offsets);
  if (offsets == nullptr)
    offsets = device->Texture()->CreateTexture2D(m_outputTexture->Width(), m_outputTexture->Height(),
                                                 QV::Graphics::EPixelFormat::RGBA8, false,
                                                 QV::Graphics::EStorageMode::Shared);
  if (offsets == nullptr) return false;
  const CTextureTemplate* nearest = &Nearest();
  // A program drawn with the face's matrix, then put back to the full-screen quad.
  auto draw = [&](IShaderProgram* program, const std::string& name, ITexture2D* target,
                  std::initializer_list<sPassInput> inputs) {
    program->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
    // A full-screen pass writes every texel of its target: nothing to clear first.
    const bool drawn = DrawPassWith(device, program, name, target, inputs, !whole);
    if (!whole) program->UniformMatrix4f("uModelViewProjectionMatrix", fullScreen);
    return drawn;
  };
  taps->Uniform2f("uInvTextureDimensions", inverseSize);
  draw(taps, SlotPassName(EProgramSlot::FlowFieldDilationErosion, kFlowFieldTapsSlot), offsets,
       {{m_outputTexture, nearest}, {flowField, nearest}});
  for (const std::vector<bool>& steps : passes) {
    const int index = FlowFieldStepsSlot(steps);
    ITexture2D* target = pair[static_cast<std::size_t>(pp)];
    if (!draw(Program(EProgramSlot::FlowFieldDilationErosion, index),
              SlotPassName(EProgramSlot::FlowFieldDilationErosion, index), target,
              {{m_outputTexture, nearest}, {offsets, nearest}}))
      continue;
    pp ^= 1;
    m_outputTexture = target;
  }
  return true;
}

bool PigmoraGraphicsController::DilationErosionPass(IShaderProgram* program, const char* what, ITexture2D* source,
                                                    ITexture2D* flowField, const CVector2<float>& inverseSize,
                                                    ITexture2D* target) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return false;
  if (program != nullptr) program->Uniform2f("uInvTextureDimensions", inverseSize);
  return DrawPass(device, program, what, target, {source, flowField}, Nearest());
}

// --- Flow fields ---

void PigmoraGraphicsController::ComputeFlowField(ITexture2D* source, int sourceIndex, int targetIndex, bool smooth,
                                                 bool relax, bool perturb, ITexture2D* target) {
  if (sourceIndex < 0 || sourceIndex > 4 || targetIndex < 0 || targetIndex > 4) {
    CLog::Format("PigmoraGraphicsController::ComputeFlowField: refused levels %d -> %d", sourceIndex, targetIndex);
    return;
  }
  if (source == nullptr) source = m_levelTextures[static_cast<std::size_t>(sourceIndex)];
  if (target == nullptr) target = m_flowFieldTextures[static_cast<std::size_t>(targetIndex)];
  FlowFieldPasses(sourceIndex, targetIndex, smooth, relax, perturb, FlowFieldNoiseScale(relax, perturb),
                  m_stRelaxNoiseScale, source, target);
}

void PigmoraGraphicsController::ComputeLevelFlowField(const sMaskLevel& level, int sourceIndex, int targetIndex,
                                                      ITexture2D* target) {
  ComputeFlowField(nullptr, ScaledLevel(sourceIndex), targetIndex, m_stSmooth, level.relaxPerturbFlowField,
                   level.perturbFlowField, target);
}

CVector2<float> PigmoraGraphicsController::FlowFieldNoiseScale(bool relax, bool perturb) const {
  return relax || perturb ? TextureScale(TextureDensity(m_noiseTexture), 1.0f) : CVector2<float>(1.0f, 1.0f);
}

bool PigmoraGraphicsController::FlowFieldMade(int sourceIndex, int targetIndex, bool smooth, bool relax,
                                              bool perturb) const {
  if (sourceIndex < 0 || sourceIndex > 4 || targetIndex < 0 || targetIndex > 4) return false;
  const sFlowFieldMade field{sourceIndex,
                             targetIndex,
                             smooth,
                             relax,
                             perturb,
                             FlowFieldNoiseScale(relax, perturb),
                             m_stRelaxNoiseScale,
                             m_levelTextures[static_cast<std::size_t>(sourceIndex)],
                             m_flowFieldTextures[static_cast<std::size_t>(targetIndex)]};
  return std::find(m_flowFieldsMade.begin(), m_flowFieldsMade.end(), field) != m_flowFieldsMade.end();
}

void PigmoraGraphicsController::PrepareFineFlowField(bool relax, bool perturb, ITexture2D* source, ITexture2D* target) {
  auto indexOf = [this](const ITexture2D* texture) {
    if (texture == nullptr) return -1;
    for (std::size_t i = 0; i < m_levelSizes.size(); ++i)
      if (m_levelSizes[i].x == texture->Width()) return static_cast<int>(i);
    return -1;
  };
  const int a = indexOf(source), b = indexOf(target);
  const int sourceIndex = std::max(a, b);
  const CVector2<float> noiseScale = FlowFieldNoiseScale(relax, perturb);
  FlowFieldPasses(sourceIndex, b, m_stSmooth, relax, perturb, noiseScale, m_stRelaxNoiseScale, source, target);
}

void PigmoraGraphicsController::FlowFieldPasses(int sourceIndex, int targetIndex, bool smooth, bool relax,
                                                bool perturb, const CVector2<float>& noiseScale, float relaxNoiseScale,
                                                ITexture2D* source, ITexture2D* target) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || source == nullptr || target == nullptr || sourceIndex < 0 || targetIndex < 0 ||
      targetIndex > sourceIndex || m_levelSizes.size() < 5 || m_temporaryTextureLists.empty()) {
    CLog::Format("PigmoraGraphicsController::FlowFieldPasses: refused levels %d -> %d", sourceIndex, targetIndex);
    return;
  }
  float tauR = m_flowFieldPrograms->StructureTensor().m_tauR;
  if (m_stScaleTauRForDetailLevel) {
    // The threshold follows the size of the whole picture: a tile of a full-resolution output measures
    // its levels against the output, not against itself, or every tile would judge the same edges by
    // another threshold (and small tiles would find none).
    const CIVector2<int> level0 = m_levelSizes[0];
    const CIVector2<int> level = m_levelSizes[static_cast<std::size_t>(sourceIndex)];
    const bool tiled = m_tiledOutputSize.x > 0 && m_tiledOutputSize.y > 0;
    const float finest = float(tiled ? std::max(m_tiledOutputSize.x, m_tiledOutputSize.y) : std::max(level0.x, level0.y));
    const float levelSide = finest * float(level.x) / float(std::max(level0.x, 1));
    const int size = static_cast<int>(QV::Shaders::CGLSLFunctions::mix(finest, levelSide, m_stScaleTauRForDetailLevelMix));
    tauR = QV::Shaders::CShaderPrograms::ScaleStructureTensorTauR(tauR, m_stReferenceSize, size);
  }
  // The same field already in the target from earlier in this render is not made again. Only fields of the
  // pyramid's images count: they stay as they are for the whole render, other sources may not.
  const sFlowFieldMade made{sourceIndex, targetIndex, smooth, relax, perturb, noiseScale, relaxNoiseScale, source,
                            target};
  const bool fromPyramid = std::find(m_levelTextures.begin(), m_levelTextures.end(), source) != m_levelTextures.end();
  if (fromPyramid && std::find(m_flowFieldsMade.begin(), m_flowFieldsMade.end(), made) != m_flowFieldsMade.end())
    return;
  // The passes overwrite the target and use the temporary textures as scratch.
  std::erase_if(m_flowFieldsMade, [&](const sFlowFieldMade& m) {
    if (m.target == target) return true;
    for (const auto& list : m_temporaryTextureLists)
      if (std::find(list.begin(), list.end(), m.target) != list.end()) return true;
    return false;
  });
  std::vector<std::vector<ITexture2D*>> lists = m_temporaryTextureLists;
  if (targetIndex == 0 && !lists.empty()) lists[0].insert(lists[0].begin(), target);
  auto P = [this](EProgramSlot slot, int index = 0) { return Program(slot, index); };
  if (m_passLog != nullptr) m_passLog->push_back({"GPU4FlowField", target});
  CRender::GPU4FlowField({
      .device = device,
      .programs = {.sobel = P(EProgramSlot::StructureTensor),
                   .restriction = P(EProgramSlot::Restrict),
                   .relax = P(EProgramSlot::Relax),
                   .relaxWithPerturbation = P(EProgramSlot::RelaxPerturbation),
                   .jacobiStep = P(EProgramSlot::JacobiStep),
                   .verticalSmoothing = P(EProgramSlot::FlowFieldSmoothing, 0),
                   .horizontalSmoothing = P(EProgramSlot::FlowFieldSmoothing, 1),
                   .flowField = P(EProgramSlot::FlowField),
                   .bicubic = P(EProgramSlot::BicubicMediump),
                   .perturbation = P(EProgramSlot::FlowFieldPerturbation),
                   .passThru = P(EProgramSlot::PassThruMediump)},
      .workingLevel = sourceIndex,
      .outputLevel = targetIndex,
      .tauR = tauR,
      .scaleTauR = m_stScaleTauRForFlowFieldRendering,
      .jacobiIterations = m_shaderSets.Sizes().steps[0],
      .quad = m_quadVertexArray,
      .sizes = m_levelSizes.data(),
      .inverseSizes = m_levelTexelSizes.data(),
      .input = source,
      .levels = &lists,
      .noise = m_noiseTexture,
      .noiseTemplate = &NearestRepeat(),
      // The painting programs read the flow field as a structure tensor: the tensor itself goes to the
      // target, perturbed by the noise when the level asks for it.
      .tensorOutput = target,
      .noiseScaleFactor = relaxNoiseScale,
      .noiseScale = noiseScale,
      .smooth = smooth,
      .perturbDuringRelaxation = relax,
      .flowFieldAs = perturb ? QV::Shaders::EGPU4FlowFieldAs::StructureTensor : QV::Shaders::EGPU4FlowFieldAs::None,
      .framebufferFetch = ShaderFramebufferFetch(),
      .matrix = device->FullScreenQuadModelViewProjectionMatrix()});
  if (fromPyramid) m_flowFieldsMade.push_back(made);
}

// --- Paint and surface height ---

void PigmoraGraphicsController::RenderLayerPaintHeight(int levelCode, ITexture2D* flowField, ITexture2D* target) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr || target == nullptr || levelCode < 0 || levelCode > 2) {
    CLog::Format("PigmoraGraphicsController::RenderLayerPaintHeight: refused level code %d", levelCode);
    return;
  }
  ITexture2D* first = m_brushTextures[static_cast<std::size_t>(std::clamp(m_paintDabworkTextureId[0], 0, 8))];
  ITexture2D* second = m_brushTextures[static_cast<std::size_t>(std::clamp(m_paintDabworkTextureId[1], 0, 8))];
  const EProgramSlot family = m_paintMultitextureHeight ? EProgramSlot::HeightMapSecond : EProgramSlot::HeightMap;
  IShaderProgram* program = Program(family, levelCode);
  if (program != nullptr)
    program->Uniform2f("uTextureScale", TextureScale(TextureDensity(first), m_masterScale * m_paintDabworkScale));
  DrawPassWith(device, program, SlotPassName(family, levelCode), target,
               {{flowField, &Nearest()}, {first, &Repeat()}, {m_paintMultitextureHeight ? second : nullptr, &Repeat()}},
               false);

  // Blur along the flow, ping-ponging with the first output texture, ending in the target.
  const int passes = m_shaderSets.Sizes().normalMapLineIntegralIterations;
  if (passes <= 0 || m_levelTexelSizes.empty()) return;
  IShaderProgram* blur = Program(EProgramSlot::FlowAlignedBlur, levelCode);
  const std::string blurName = SlotPassName(EProgramSlot::FlowAlignedBlur, levelCode);
  ITexture2D* other = OutputPairTexture(0);
  if (blur != nullptr) blur->Uniform2f("uInvTextureDimensions", m_levelTexelSizes[0]);
  ITexture2D* current = target;
  for (int i = 0; i < passes; ++i) {
    ITexture2D* into = current == target ? other : target;
    if (!DrawPassWith(device, blur, blurName, into, {{current, &Linear()}, {flowField, &Nearest()}})) return;
    current = into;
  }
  if (current != target)
    DrawPass(device, Program(EProgramSlot::PassThru), "m_passThruShader", target, {current}, Nearest());
}

void PigmoraGraphicsController::RenderSurfaceHeight(IDevice* device) {
  if (device == nullptr || m_paintingResults.work == nullptr) return;
  IShaderProgram* program = Program(EProgramSlot::SurfaceMask);
  if (program != nullptr)
    program->Uniform2f("uTextureScale",
                       TextureScale(TextureDensity(m_surfaceTexture), m_masterScale * m_surfaceScale));
  if (m_surfaceTexture == nullptr) {
    CLog::Line("PigmoraGraphicsController: no canvas texture; the surface height is not drawn");
    return;
  }
  DrawPassWith(device, program, "m_surfaceMaskShader", m_paintingResults.work, {{m_surfaceTexture, &Repeat()}}, false);
}

// --- Output rotation ---

void PigmoraGraphicsController::SetOutputRotation(float angle) {
  if (angle == m_outputRotation) return;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return;
  CMatrix4<float> presenting = device->FullScreenQuadModelViewProjectionMatrix();
  if (angle != 0.0f) {
    const float x = float(m_fittedViewport.x), y = float(m_fittedViewport.y);
    const float w = float(std::max(1, m_fittedViewport.z)), h = float(std::max(1, m_fittedViewport.w));
    const float W = float(m_viewport.z), H = float(m_viewport.w);
    const float r = w / h;
    CMatrix4<float> rotation;
    rotation.RotateZ(angle);
    CVector2<float> e(0.0f, 0.0f);
    for (const CVector4<float>& corner : {CVector4<float>(-1, -1 / r, 0, 1), CVector4<float>(1, -1 / r, 0, 1),
                                          CVector4<float>(1, 1 / r, 0, 1), CVector4<float>(-1, 1 / r, 0, 1)}) {
      const CVector4<float> turned = rotation * corner;
      e.x = std::max(e.x, turned.x);
      e.y = std::max(e.y, turned.y);
    }
    const float s = std::min(W / (w * e.x), H / (w * e.y));
    CMatrix4<float> toCentre, aspect, scale, back, fromCentre;
    toCentre.Translate(0.5f, 0.5f, 0.0f);
    aspect.Scale(1.0f / r, 1.0f, 1.0f);
    scale.Scale(s, s, 1.0f);
    back.Scale(r, 1.0f, 1.0f);
    fromCentre.Translate(-0.5f, -0.5f, 0.0f);
    presenting = device->OrthographicMatrixf(-x / w, (W - x - w) / w + 1.0f, -y / h, (H - y - h) / h + 1.0f, -1, 1) *
                 toCentre * aspect * scale * rotation * back * fromCentre;
  }
  if (IShaderProgram* copy = Program(EProgramSlot::Copy)) copy->UniformMatrix4f("uModelViewProjectionMatrix", presenting);
  m_outputRotation = angle;
  CMatrix4<float> to, turn, from;
  to.Translate(-0.5f, -0.5f, 0.0f);
  turn.RotateZ(-angle);
  from.Translate(0.5f, 0.5f, 0.0f);
  m_strokeGraphicsController->SetContentTransform(from * turn * to);
}

void PigmoraGraphicsController::SetOutputRotationForOrientation(int frameWidth, int frameHeight, int orientation) {
  double degrees = 0.0;
  if (frameWidth <= frameHeight) {
    degrees = orientation == 1 || orientation == 3 ? 180.0 : 0.0;
  } else {
    static const double kWide[4] = {90.0, -90.0, 90.0, -90.0};
    degrees = orientation >= 0 && orientation < 4 ? kWide[orientation] : 0.0;
  }
  if (m_viewport.z > m_viewport.w) degrees -= 90.0;
  SetOutputRotation(static_cast<float>(degrees * QV::Math::CConstants::PI / 180.0));
}
