// The textures the painting passes work on, sized by the level size table, and the canvas texture.

#include <cstring>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraPaintingStages.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/QVRender.h"

namespace {

ITexture2D* MakeTexture(IDevice* device, CIVector2<int> size, EPixelFormat format, bool cached = false) {
  ITexture2D* texture =
      cached ? device->Texture()->CreateCachedTexture2D(size.x, size.y, format, true, EStorageMode::Shared)
             : device->Texture()->CreateTexture2D(size.x, size.y, format, false, EStorageMode::Shared);
  if (texture == nullptr) CLog::Format("PigmoraGraphicsController: no %d x %d texture could be made", size.x, size.y);
  return texture;
}

}  // namespace

ITexture2D* PigmoraGraphicsController::LevelTexture(int level) const {
  return level >= 0 && level < 5 ? m_levelTextures[static_cast<std::size_t>(level)] : nullptr;
}

ITexture2D* PigmoraGraphicsController::OutputPairTexture(int index) const {
  if (m_textureLists.empty() || index < 0 || index >= static_cast<int>(m_textureLists[0].size())) return nullptr;
  return m_textureLists[0][static_cast<std::size_t>(index)];
}

void PigmoraGraphicsController::CreateWorkingTextures() {
  if (m_levelTextures[0] != nullptr || m_levelSizes.size() < 5) return;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return;
  const CIVector2<int> level0 = m_levelSizes[0];
  KeepPoolForWorkingSize(device, level0);

  m_paintingResults.fineFlowField = MakeTexture(device, m_levelSizes[1], EPixelFormat::RGBA16F);
  for (int i = 0; i < 5; ++i) {
    m_levelTextures[static_cast<std::size_t>(i)] = MakeTexture(device, m_levelSizes[static_cast<std::size_t>(i)],
                                                               EPixelFormat::RGBA8);
    m_flowFieldTextures[static_cast<std::size_t>(i)] =
        MakeTexture(device, m_levelSizes[static_cast<std::size_t>(i)], EPixelFormat::RGBA16F);
  }

  // The output pair: rendered into by the frame and read back; pixel-buffer textures where the device can
  // draw into them, otherwise ordinary ones read back directly.
  const bool cachedOutput = device->Texture()->ShaderCanWriteToCachedTexture();
  for (auto& list : m_textureLists) DeleteTextureList(list);
  m_textureLists.assign(5, {});
  m_textureLists[0] = {MakeTexture(device, level0, EPixelFormat::BGRA8, cachedOutput),
                       MakeTexture(device, level0, EPixelFormat::BGRA8, cachedOutput)};
  for (int i = 1; i < 5; ++i)
    m_textureLists[static_cast<std::size_t>(i)] = {
        MakeTexture(device, m_levelSizes[static_cast<std::size_t>(i)], EPixelFormat::RGBA8),
        MakeTexture(device, m_levelSizes[static_cast<std::size_t>(i)], EPixelFormat::RGBA8)};
  m_lastOutput = 1;

  for (int i = 0; i < 4; ++i)
    m_downsampleTextures[static_cast<std::size_t>(i)] = MakeTexture(
        device,
        CIVector2<int>(m_levelSizes[static_cast<std::size_t>(i)].x, m_levelSizes[static_cast<std::size_t>(i + 1)].y),
        EPixelFormat::RGBA8);
  m_paintingResults.work = MakeTexture(device, level0, EPixelFormat::RGBA8);
  m_paintingResults.layer = MakeTexture(device, level0, EPixelFormat::RGBA8);
  m_paintingResults.color = MakeTexture(device, level0, EPixelFormat::RGBA8);
  m_reliefStage->StrokeTexture() = MakeTexture(device, level0, EPixelFormat::RG8);
  CreateLevelTargets();
}

void PigmoraGraphicsController::CreateLevelTargets() {
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return;
  for (auto& list : m_temporaryTextureLists) DeleteTextureList(list);
  // One list per level size, down to 1 x 1: the multigrid solve fills the untrusted texels of a level from
  // the next coarser one, so its coarsest level must hold a trusted tensor everywhere. A pyramid cut short
  // leaves flat regions wider than its coarsest texel with a zero tensor, which has no direction.
  m_temporaryTextureLists.assign(m_levelSizes.size(), {});
  for (std::size_t i = 0; i < m_levelSizes.size(); ++i)
    m_temporaryTextureLists[i] = {MakeTexture(device, m_levelSizes[i], EPixelFormat::RGBA16F),
                                  MakeTexture(device, m_levelSizes[i], EPixelFormat::RGBA16F)};
}

void PigmoraGraphicsController::CreateCacheTextures() {
  if (m_outputMode != kOutputFull || m_levelSizes.empty()) return;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return;
  const CIVector2<int> level0 = m_levelSizes[0];
  for (ITexture2D** cache : {&m_paintingResults.paintingCache, &m_resultStage->ResultCacheTexture()})
    if (*cache == nullptr) *cache = MakeTexture(device, level0, EPixelFormat::RGBA8);
  if (m_cacheMaskTextures)
    for (ITexture2D*& texture : m_paintingResults.layerCaches)
      if (texture == nullptr) texture = MakeTexture(device, level0, EPixelFormat::RGBA8);
}

void PigmoraGraphicsController::ResizeTextures(int width, int height) {
  CreateInputTextures(width, height);
  CreateCacheTextures();
  CreateWorkingTextures();
}

void PigmoraGraphicsController::DeleteTemporaryTextures() {
  IDevice* device = IDevice::Instance();
  if (device != nullptr) device->Set();
  // The textures' own size: the level sizes may already be the next working size's.
  if (m_levelTextures[0] != nullptr)
    NotePooledWorkingSize(CIVector2<int>(m_levelTextures[0]->Width(), m_levelTextures[0]->Height()));
  auto recycleList = [this](std::vector<ITexture2D*>& list) {
    for (ITexture2D*& texture : list) RecycleTexture(texture);
    list.clear();
  };
  RecycleTexture(m_paintingResults.fineFlowField);
  for (ITexture2D*& texture : m_levelTextures) RecycleTexture(texture);
  for (ITexture2D*& texture : m_flowFieldTextures) RecycleTexture(texture);
  m_texturesDeleted = true;
  ++m_workingGeneration;
  for (auto& list : m_textureLists) recycleList(list);
  m_textureLists.clear();
  for (auto& list : m_temporaryTextureLists) recycleList(list);
  m_temporaryTextureLists.clear();
  for (ITexture2D*& texture : m_downsampleTextures) RecycleTexture(texture);
  for (ITexture2D*& texture : m_flowTapOffsetsTextures) RecycleTexture(texture);
  for (ITexture2D** texture : {&m_paintingResults.work, &m_paintingResults.layer, &m_paintingResults.color,
                               &m_reliefStage->StrokeTexture()})
    RecycleTexture(*texture);
  m_transparencyMask.DropCombinedTexture();
  // Whatever the last frame left current is gone with the list.
  m_outputTexture = nullptr;
  if (device != nullptr) {
    device->Finish();
    device->DeleteAllMultibuffers();
  }
}

void PigmoraGraphicsController::ClearImage() {
  for (sInputFrame& frame : m_inputFrames) DeleteTexture(frame.texture);
  DeleteTexture(m_paintingResults.paintingCache);
  DeleteTexture(m_resultStage->ResultCacheTexture());
  for (ITexture2D*& texture : m_paintingResults.layerCaches) DeleteTexture(texture);
  DeleteReducedCopies();
  DeleteTemporaryTextures();
  if (IDevice* device = IDevice::Instance()) device->PurgeTexturePool();
  m_pooledWorkingSizes = {};
}

void PigmoraGraphicsController::NotePooledWorkingSize(CIVector2<int> size) {
  if (m_pooledWorkingSizes[0] == size) return;
  m_pooledWorkingSizes[1] = m_pooledWorkingSizes[0];
  m_pooledWorkingSizes[0] = size;
}

void PigmoraGraphicsController::KeepPoolForWorkingSize(IDevice* device, CIVector2<int> working) {
  const CIVector2<int> none(0, 0);
  if (m_pooledWorkingSizes[0] == working || m_pooledWorkingSizes[1] == working) return;
  // One other size pooled: the two may alternate (a quick painting at the view's size and the painting
  // in full), so its textures stay. Two other sizes: neither is likely to come back.
  if (m_pooledWorkingSizes[1] == none) return;
  if (device != nullptr) device->PurgeTexturePool();
  m_pooledWorkingSizes = {};
}

void PigmoraGraphicsController::SetCanvas(const CImage* textureImage, const CImage* densityImage,
                                          const CVector3<float>& color, float heightMultiplier,
                                          float strengthMultiplier, float shininess) {
  if (IDevice* device = IDevice::Instance()) device->Set();
  DeleteTexture(m_surfaceTexture);
  CreateCanvasTexture(textureImage, densityImage, color, heightMultiplier, strengthMultiplier, shininess);
}

void PigmoraGraphicsController::CreateCanvasTexture(const CImage* textureImage, const CImage* densityImage,
                                                    const CVector3<float>& color, float heightMultiplier,
                                                    float strengthMultiplier, float shininess) {
  const CImage* texture = textureImage != nullptr && !textureImage->Empty() ? textureImage : nullptr;
  const CImage* density = densityImage != nullptr && !densityImage->Empty() ? densityImage : nullptr;
  IDevice* device = IDevice::Instance();
  if (m_surfaceTexture == nullptr && (texture != nullptr || density != nullptr) && device != nullptr) {
    const CImage& sizeSource = texture != nullptr ? *texture : *density;
    const std::uint32_t width = sizeSource.Width(), height = sizeSource.Height();
    if (texture != nullptr && density != nullptr &&
        (density->Width() != width || density->Height() != height)) {
      // A density of another size cannot be paired pixel for pixel: refuse it rather than read past it.
      CLog::Format("PigmoraGraphicsController: canvas density of %u x %u does not match its %u x %u texture; "
                   "the density is left out",
                   density->Width(), density->Height(), width, height);
      density = nullptr;
    }
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) {
        std::uint8_t* q = &pixels[(std::size_t(y) * width + x) * 4];
        if (texture != nullptr) {
          const std::uint8_t* p = texture->Pixel(x, y);
          const bool grey = texture->Format() == CImage::EFormat::Grey8;
          q[0] = p[0];
          q[1] = grey ? p[0] : p[1];
          q[2] = grey ? p[0] : p[2];
          q[3] = density != nullptr ? density->Pixel(x, y)[0] : 128;
        } else {
          q[0] = q[1] = q[2] = 0;
          q[3] = density->Pixel(x, y)[0];
        }
      }
    m_surfaceTexture = device->Texture()->CreateTexture2D(int(width), int(height), EPixelFormat::RGBA8, false,
                                                          EStorageMode::Shared);
    if (m_surfaceTexture != nullptr)
      device->Texture()->SetTexture2D(m_surfaceTexture, 0, 0, int(width), int(height), 0, 1, pixels.data());
  }
  SetCanvasColor(color);
  m_surfaceHeightScaleMultiplier = heightMultiplier;
  m_surfaceShininess = shininess;
  SetCanvasStrength(m_surfaceStrength, m_globalSurfaceStrength, strengthMultiplier);
  m_needsUpdate = true;
}

void PigmoraGraphicsController::SetCanvasColor(const CVector3<float>& color) {
  SurfacePrograms::sParameters& surface = m_surfacePrograms->Parameters();
  if (color != surface.surfaceConstantColor) surface.surfaceConstantColor = color;
  const CVector4<float> value(color, 0.0f);
  if (surface.useSurfaceConstantColor && surface.dryBrushSubTiles.alphaMethod < 3)
    for (int i = 0; i < 3; ++i) m_shaderSets.Slot(EProgramSlot::DryDabwork, i).Uniform4f("uConstantColor", value);
  m_shaderSets.Slot(EProgramSlot::SurfaceConstantColor).Uniform4f("uConstantColor", value);
  m_needsUpdate = true;
}

void PigmoraGraphicsController::SetCanvasStrength(float a, float b, float c) {
  if (a == m_surfaceStrength && b == m_globalSurfaceStrength && c == m_surfaceStrengthMultiplier) return;
  m_surfaceStrength = a;
  m_globalSurfaceStrength = b;
  m_surfaceStrengthMultiplier = c;
  m_shaderSets.Slot(EProgramSlot::SurfaceDensity).Uniform1f("uStrength", CanvasStrength());
  m_needsUpdate = true;
}

float PigmoraGraphicsController::SurfaceHeightScale() const {
  // The canvas's relief follows the canvas strength as its shading does: as the style and the canvas set it
  // at the global strength's default (0.5), twice that at 1, flat at 0.
  return m_surfaceHeightScale * m_surfaceHeightScaleMultiplier * 2.0f * m_globalSurfaceStrength;
}

float PigmoraGraphicsController::CanvasStrength() const {
  return m_surfaceStrength * m_globalSurfaceStrength * m_surfaceStrengthMultiplier;
}
