// The cached painting's finish redrawn at a reduced size (the size the painting shows at) while a slider is
// dragged: the stages a cached redraw runs, reading reduced copies of the textures it starts from.

#include <algorithm>
#include <array>
#include <utility>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraPaintingStages.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/ITexture.h"

namespace {

ITexture2D* MakeReducedTexture(IDevice* device, CIVector2<int> size, EPixelFormat format) {
  ITexture2D* texture = device->Texture()->CreateTexture2D(size.x, size.y, format, false, EStorageMode::Shared);
  if (texture == nullptr)
    CLog::Format("PigmoraGraphicsController: no %d x %d texture for a reduced redraw could be made", size.x, size.y);
  return texture;
}

}  // namespace

void PigmoraGraphicsController::DeleteReducedCopies() {
  sReducedCopies& copies = m_reducedCopies;
  for (ITexture2D** texture : {&copies.painting, &copies.normals, &copies.image, &copies.layer, &copies.flowField,
                               &copies.halfway[0], &copies.halfway[1], &copies.output[0], &copies.output[1]})
    DeleteTexture(*texture);
  copies.size = CIVector2<int>(0, 0);
  copies.generation = 0;
  copies.made = {};
}

std::array<PigmoraGraphicsController::sReducedCopyStep, 5> PigmoraGraphicsController::ReducedCopySteps() const {
  const sReducedCopies& copies = m_reducedCopies;
  // The layers' coverage only for a transparent surface, and flow field 0 only for the turbulence read from
  // the texture, which reads it; otherwise the field's copy is only the sharpening's scratch texture.
  const bool flowField =
      !m_turbulenceUseFlowField && m_layerPrograms->Parameters().turbulenceStrength > 0.0f && m_turbulenceMultitexture;
  return {{{true, m_resultStage->ResultCacheTexture(), copies.halfway[0], copies.painting},
           {true, m_paintingResults.paintingCache, copies.halfway[0], copies.normals},
           {true, m_levelTextures[0], copies.halfway[0], copies.image},
           {m_transparencyMask.SurfaceTransparent(), m_paintingResults.layer, copies.halfway[0], copies.layer},
           {flowField, m_flowFieldTextures[0], copies.halfway[1], copies.flowField}}};
}

bool PigmoraGraphicsController::ReduceInto(IDevice* device, ITexture2D* source, ITexture2D* halfway,
                                           ITexture2D* target) {
  // Two linear steps: to twice the reduced size, then an exact halving, so that every texel of the source
  // counts (one linear read from a third of the size would skip most of them).
  IShaderProgram* copy = Program(EProgramSlot::PassThru);
  if (source == nullptr || target == nullptr) return false;
  if (halfway == nullptr || halfway->Width() >= source->Width() || halfway->Height() >= source->Height())
    return DrawPass(device, copy, "reduced copy", target, {source}, Linear(), NeedsClear(copy, true));
  return DrawPass(device, copy, "reduced copy", halfway, {source}, Linear(), NeedsClear(copy, true)) &&
         DrawPass(device, copy, "reduced copy", target, {halfway}, Linear(), NeedsClear(copy, true));
}

PigmoraGraphicsController::EReducedCopies PigmoraGraphicsController::MakeReducedCopies(IDevice* device,
                                                                                    CIVector2<int> size,
                                                                                    int budget) {
  sReducedCopies& copies = m_reducedCopies;
  if (copies.size != size || copies.painting == nullptr) {
    DeleteReducedCopies();
    const CIVector2<int> halfway(size.x * 2, size.y * 2);
    copies.painting = MakeReducedTexture(device, size, EPixelFormat::RGBA8);
    copies.normals = MakeReducedTexture(device, size, EPixelFormat::RGBA8);
    copies.image = MakeReducedTexture(device, size, EPixelFormat::RGBA8);
    copies.layer = MakeReducedTexture(device, size, EPixelFormat::RGBA8);
    copies.flowField = MakeReducedTexture(device, size, EPixelFormat::RGBA16F);
    copies.halfway[0] = MakeReducedTexture(device, halfway, EPixelFormat::RGBA8);
    copies.halfway[1] = MakeReducedTexture(device, halfway, EPixelFormat::RGBA16F);
    // The output pair as the working size's: the read-back tells its byte order by its format.
    copies.output[0] = MakeReducedTexture(device, size, EPixelFormat::BGRA8);
    copies.output[1] = MakeReducedTexture(device, size, EPixelFormat::BGRA8);
    copies.size = size;
    for (ITexture2D* texture : {copies.painting, copies.normals, copies.image, copies.layer, copies.flowField,
                                copies.halfway[0], copies.halfway[1], copies.output[0], copies.output[1]})
      if (texture == nullptr) {
        DeleteReducedCopies();
        return EReducedCopies::Impossible;
      }
  }
  if (copies.generation != m_workingGeneration) {
    copies.made = {};
    copies.generation = m_workingGeneration;
  }
  const std::array<sReducedCopyStep, 5> steps = ReducedCopySteps();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i].wanted || copies.made[i]) continue;
    if (budget == 0) return EReducedCopies::Owed;
    --budget;
    copies.made[i] = ReduceInto(device, steps[i].source, steps[i].halfway, steps[i].target);
    // The three read by every redraw are needed; an optional copy that failed is tried again next time.
    if (!copies.made[i] && i < 3) return EReducedCopies::Impossible;
  }
  return EReducedCopies::Ready;
}

bool PigmoraGraphicsController::ReducedRedrawPossible(int width, int height) const {
  const CIVector2<int> working = m_levelSizes.empty() ? CIVector2<int>(0, 0) : m_levelSizes[0];
  const ITexture2D* painting = m_resultStage->ResultCacheTexture();
  // Only a cached painting of the working size, with the working image it was painted from, is redrawn.
  const bool cached = painting != nullptr && m_paintingResults.paintingCache != nullptr &&
                      m_levelTextures[0] != nullptr && !m_texturesDeleted && painting->Width() == working.x &&
                      painting->Height() == working.y && OutputPairTexture(0) != nullptr &&
                      OutputPairTexture(1) != nullptr;
  return cached && m_styleMode == kStylePainting && m_recordingMode == kRecordingIdle &&
         m_inputFrames[0].texture != nullptr && m_tiledOutputSize.x == 0 && m_quadVertexArray != nullptr &&
         width >= 1 && height >= 1 && width < working.x && height < working.y;
}

PigmoraGraphicsController::EReducedCopies PigmoraGraphicsController::PrepareReducedCachedPainting(int width,
                                                                                               int height,
                                                                                               bool oneStep) {
  if (!ReducedRedrawPossible(width, height)) return EReducedCopies::Impossible;
  if (ReducedCopiesReady(width, height)) return EReducedCopies::Ready;
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::PrepareReducedCachedPainting: no current device");
  if (device == nullptr) return EReducedCopies::Impossible;
  device->Set();
  device->BeginRendering();
  const EReducedCopies made = MakeReducedCopies(device, CIVector2<int>(width, height), oneStep ? 1 : -1);
  device->EndRendering(false);
  return made;
}

bool PigmoraGraphicsController::ReducedCopiesReady(int width, int height) const {
  const sReducedCopies& copies = m_reducedCopies;
  if (!ReducedRedrawPossible(width, height) || copies.size != CIVector2<int>(width, height) ||
      copies.painting == nullptr || copies.generation != m_workingGeneration)
    return false;
  const std::array<sReducedCopyStep, 5> steps = ReducedCopySteps();
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].wanted && !copies.made[i]) return false;
  return true;
}

CImage PigmoraGraphicsController::RenderReducedCachedPainting(int width, int height) {
  if (m_fineScaleChangePending || !ReducedRedrawPossible(width, height)) return {};
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::RenderReducedCachedPainting: no current device");
  if (device == nullptr) return {};
  device->Set();
  const sShaderSetsSizes sizes = SizesRecord();
  if (ShaderSetsNeedRebuild(sizes, m_displayP3)) {
    m_shaderSets.SetSizes(sizes);
    RebuildShaderPrograms();
  }
  device->BeginRendering();
  if (MakeReducedCopies(device, CIVector2<int>(width, height), -1) != EReducedCopies::Ready) {
    device->EndRendering(false);
    return {};
  }
  ITexture2D* const painting = m_resultStage->ResultCacheTexture();
  ITexture2D* const normals = m_paintingResults.paintingCache;
  const bool hasAlpha = PrepareTransparentVignette(m_renderToPixelBuffer) || m_transparencyMask.SurfaceTransparent();

  // The reduced copies stand in for the textures they were made from; everything else, the level sizes
  // and every scale taken from them included, stays the working size's, so that the passes reach as far
  // into the picture and repeat the canvas as often as at the working size.
  sReducedCopies& copies = m_reducedCopies;
  const int outputMode = m_outputMode;
  const int lastOutput = m_lastOutput;
  const std::vector<sFlowFieldMade> flowFieldsMade = m_flowFieldsMade;
  const std::vector<ITexture2D*> pair = m_textureLists[0];
  ITexture2D* const image = m_levelTextures[0];
  ITexture2D* const layer = m_paintingResults.layer;
  ITexture2D* const flowField = m_flowFieldTextures[0];
  ITexture2D* const output = m_outputTexture;
  m_resultStage->ResultCacheTexture() = copies.painting;
  m_paintingResults.paintingCache = copies.normals;
  m_levelTextures[0] = copies.image;
  m_paintingResults.layer = copies.layer;
  m_flowFieldTextures[0] = copies.flowField;
  m_textureLists[0] = {copies.output[0], copies.output[1]};
  m_outputMode = kOutputCachedPainting;
  m_renderingOffscreen = true;

  RenderPainting(device, false, false, false);
  device->EndRendering(false);
  CImage result = ReadBackImage(hasAlpha);
  RestoreVignetteColor();

  m_renderingOffscreen = false;
  m_outputMode = outputMode;
  m_textureLists[0] = pair;
  m_flowFieldTextures[0] = flowField;
  m_paintingResults.layer = layer;
  m_levelTextures[0] = image;
  m_paintingResults.paintingCache = normals;
  m_resultStage->ResultCacheTexture() = painting;
  m_outputTexture = output;
  m_lastOutput = lastOutput;
  m_flowFieldsMade = flowFieldsMade;
  return result;
}
