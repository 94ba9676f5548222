#include "app/renderer/PigmoraGraphicsController.h"

#include <cmath>

#include "app/renderer/BasicColorGraphicsController.h"
#include "app/renderer/ColorGraphicsController.h"
#include "app/renderer/PigmoraPaintingStages.h"
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/core/QVShaderPrograms.h"

const std::array<const char*, 4> PigmoraGraphicsController::s_maskLevels{"Features", "Fine", "Medium", "Coarse"};

PigmoraGraphicsController::PigmoraGraphicsController() {
  // The recording group, the paint, dispersion, turbulence, dry-brush, surface and face groups, the
  // frame-rate meter, the shader sets and the per-level tables take their values from their declarations.

  m_stReferenceSize = static_cast<int>(AppConstants::defaultContentPreviewSize());

  for (int level = 0; level < kMaskLevelCount; ++level) {
    sMaskLevel& mask = m_maskLevels[static_cast<std::size_t>(level)];
    if (level == kCoarse) {
      mask.flowFieldIndex = 2;
      mask.lineIntegralIterations = 8;
      mask.dilationErosionIterations = 1;
      mask.nonHatchedNearestFiltering = true;
    }
    if (level == kFeatures) mask.maskSaturation = true;
  }

  m_transparencyMask.Segmentation().SetEnabled(true);

  m_zoomTransform.Identity();
  m_inputTextureTransform.Identity();
  UpdateDerivedStrengths();

  IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    // Everything below needs the device; the view never builds a controller without one.
    CLog::Line("PigmoraGraphicsController: made without a current device; it will draw nothing");
  } else {
    static const float kQuad[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    m_quadVertexBuffer = device->CreateVertexBuffer(false, 4, 8, kQuad);
    m_quadVertexArray = device->CreateVertexArrayObject();
    if (m_quadVertexArray != nullptr && m_quadVertexBuffer != nullptr)
      m_quadVertexArray->AddAttribute(m_quadVertexBuffer, 0, 2, QV::Graphics::EDataType::Float, false, 8, 0, 0);
    m_shaderSets.DeviceLimits().maxVaryingVectors = device->MaxVaryingElements() / 2;
    m_maxTextureSize = device->MaxTextureSize();
    m_shaderSets.DeviceLimits().framebufferFetch = device->ShaderFramebufferFetch();
  }

  m_colorGraphicsController = new ColorGraphicsController(m_quadVertexArray);
  m_basicColorGraphicsController = new BasicColorGraphicsController(m_quadVertexArray);
  m_strokeGraphicsController = new StrokeGraphicsController(m_quadVertexArray);
  m_strokeGraphicsController->SetLimitPointCount(false);
  m_strokeGraphicsController->SetLineStyle(1);

  auto pyramid = std::make_unique<PyramidStage>(*this);
  m_smoothingPrograms = &pyramid->Programs();
  m_flowFieldPrograms = &pyramid->FlowFields();
  m_paintingStages.push_back(std::move(pyramid));
  auto layers = std::make_unique<LayersStage>(*this);
  m_layerPrograms = &layers->Programs();
  m_maskPrograms = &layers->Masks();
  m_layersStage = layers.get();
  m_paintingStages.push_back(std::move(layers));
  auto relief = std::make_unique<ReliefStage>(*this);
  m_surfacePrograms = &relief->Programs();
  m_reliefStage = relief.get();
  m_paintingStages.push_back(std::move(relief));
  m_paintingStages.push_back(std::make_unique<TextureStage>(*this));
  auto result = std::make_unique<ResultStage>(*this);
  m_resultStage = result.get();
  m_paintingStages.push_back(std::move(result));
  m_paintingStages.push_back(std::make_unique<SharpnessStage>(*this));
  auto color = std::make_unique<ColorStage>(*this);
  m_colorPrograms = &color->Programs();
  m_paintingStages.push_back(std::move(color));
  m_paintingStages.push_back(std::make_unique<ColorAdjustmentStage>(*this, 0));
  m_paintingStages.push_back(std::make_unique<SurfaceStage>(*this));
  m_paintingStages.push_back(std::make_unique<ColorAdjustmentStage>(*this, 1));
  m_paintingStages.push_back(std::make_unique<TransparencyStage>(*this));
  m_paintingStages.push_back(std::make_unique<OutputStage>(*this));
  // The parameter stages retire (and the colour-adjustment stages fill) the slots the program sets lend to
  // the shader sets: the mask variance of each level its mask program (the sets' own stages attach
  // themselves).
  for (int level = 0; level < kMaskLevelCount; ++level)
    m_maskLevels[static_cast<std::size_t>(level)].variance.Shader(
        &m_shaderSets, {&m_maskPrograms->Slot(EProgramSlot::MaskXDoG, level)});
  for (std::size_t i = 0; i < m_colorAdjustments.size(); ++i)
    m_colorAdjustments[i].Shader(&m_shaderSets, &m_colorPrograms->Slot(EProgramSlot::ColorAdjustment, static_cast<int>(i)));

  m_shaderSets.SetCurrentSet(0);
  BuildAdjustmentSetters();
  if (device != nullptr) device->FlushInterval(device->DeviceType() == IDevice::EDeviceType::Metal ? 4 : 8);
}

PigmoraGraphicsController::~PigmoraGraphicsController() {
  // A recording still running is finished (and its frame textures released) while the device exists.
  if (m_recordingMode == kRecordingRealTime) StopRealTimeRecording();
  m_progressBlock = nullptr;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) CLog::Line("PigmoraGraphicsController: destroyed without a current device; GPU objects leak");

  DeleteTexture(m_noiseTexture);
  DeleteTexture(m_dryBrushTexture);
  DeleteTexture(m_dispersionTexture);
  for (ITexture2D*& texture : m_turbulenceTextures) DeleteTexture(texture);
  DeleteTexture(m_featureMaskTexture);
  m_transparencyMask.DeleteTextures();
  DeleteTexture(m_surfaceTexture);
  for (auto& list : m_textureLists) DeleteTextureList(list);
  m_textureLists.clear();
  for (auto& list : m_temporaryTextureLists) DeleteTextureList(list);
  m_temporaryTextureLists.clear();
  for (sInputFrame& frame : m_inputFrames) DeleteTexture(frame.texture);
  for (ITexture2D*& texture : m_outputFrameTextures) DeleteTexture(texture);
  DeleteTexture(m_scaledOutputTexture);
  DeleteTexture(m_paintingResults.fineFlowField);
  for (ITexture2D*& texture : m_levelTextures) DeleteTexture(texture);
  for (ITexture2D*& texture : m_flowFieldTextures) DeleteTexture(texture);
  for (ITexture2D*& texture : m_downsampleTextures) DeleteTexture(texture);
  for (ITexture2D*& texture : m_flowTapOffsetsTextures) DeleteTexture(texture);
  for (ITexture2D** texture : {&m_paintingResults.work, &m_paintingResults.layer, &m_paintingResults.color,
                               &m_reliefStage->StrokeTexture(), &m_paintingResults.paintingCache,
                               &m_resultStage->ResultCacheTexture()})
    DeleteTexture(*texture);
  for (ITexture2D*& texture : m_paintingResults.layerCaches) DeleteTexture(texture);
  DeleteReducedCopies();
  for (auto& stage : m_colorAdjustments) stage.ToneMapTexture(nullptr);
  for (ITexture2D*& texture : m_brushTextures) DeleteTexture(texture);
  if (device != nullptr) {
    device->PurgeTexturePool();
    device->Delete(m_quadVertexArray);
    device->Delete(m_quadVertexBuffer);
  }
  m_quadVertexArray = nullptr;
  m_quadVertexBuffer = nullptr;
  delete m_colorGraphicsController;
  delete m_basicColorGraphicsController;
  delete m_strokeGraphicsController;
  // The embedded stages and the shader sets (which delete their programs) go in reverse order of
  // construction after this body.
}

void PigmoraGraphicsController::DeleteTexture(ITexture2D*& texture) {
  if (texture == nullptr) return;
  if (IDevice* device = IDevice::Instance()) device->Delete(texture);
  texture = nullptr;
}

void PigmoraGraphicsController::RecycleTexture(ITexture2D*& texture) {
  if (texture == nullptr) return;
  if (IDevice* device = IDevice::Instance()) device->Recycle(texture);
  texture = nullptr;
}

void PigmoraGraphicsController::DeleteTextureList(std::vector<ITexture2D*>& textures) {
  for (ITexture2D*& texture : textures) DeleteTexture(texture);
  textures.clear();
}

void PigmoraGraphicsController::SetStyleMode(int mode) {
  m_styleMode = mode;
  m_needsUpdate = true;
  m_uniformsDirty = true;
}

void PigmoraGraphicsController::SetStyleModeOnly(int mode) {
  m_styleMode = mode;
  m_uniformsDirty = true;
}

QV::Math::CIVector4<int> PigmoraGraphicsController::ViewportFor(int x, int y, int width, int height) {
  return QV::Math::CIVector4<int>(x, y, width < 2 ? 1 : width, height < 2 ? 1 : height);
}

void PigmoraGraphicsController::SetViewport(int x, int y, int width, int height) {
  m_viewport = ViewportFor(x, y, width, height);
  m_needsReconfigure = true;
}

int PigmoraGraphicsController::MaxTextureSize() const {
  const IDevice* device = IDevice::Instance();
  return device != nullptr ? device->MaxTextureSize() : 0;
}

void PigmoraGraphicsController::SetDetailScale(double scale) {
  m_detailScale = scale;
  m_detailScaleF = static_cast<float>(scale);
}

void PigmoraGraphicsController::SetImageScale(double scale) {
  if (!(scale > 0.0) || !std::isfinite(scale)) return;
  m_imageScale = static_cast<float>(scale);
  m_needsUpdate = true;
}

void PigmoraGraphicsController::SetProgressBlock(ProgressBlock block) { m_progressBlock = std::move(block); }

void PigmoraGraphicsController::SetPassLog(std::vector<sPassRecord>* log) {
  m_passRecords.log = log;
  m_passLog = m_passRecords.log != nullptr || m_passRecords.observer ? &m_passRecords : nullptr;
}

void PigmoraGraphicsController::SetPassObserver(PassObserver observer) {
  m_passRecords.observer = std::move(observer);
  m_passLog = m_passRecords.log != nullptr || m_passRecords.observer ? &m_passRecords : nullptr;
}

void PigmoraGraphicsController::sPassRecords::push_back(sPassRecord record) {
  if (observer) observer(record);
  if (log != nullptr) log->push_back(std::move(record));
}

void PigmoraGraphicsController::SetZoomScale(float zoom) {
  if (!(zoom >= 1.0f) || !std::isfinite(zoom) || zoom == m_zoomScale) return;
  m_zoomScale = zoom;
  if (zoom == 1.0f) {
    m_zoomTransform.Identity();
  } else {
    CMatrix4<float> to, scale, back;
    to.Translate(0.5f, 0.5f, 0.0f);
    scale.Scale(zoom, zoom, 1.0f);
    back.Translate(-0.5f, -0.5f, 0.0f);
    m_zoomTransform = to * scale * back;
  }
  m_uniformsDirty = true;
}

void PigmoraGraphicsController::UpdateDerivedStrengths() {
  const float g = m_globalStrength;
  const float a = m_fineMinimumStrength;
  const float b = m_fineMaximumStrength;
  const float f = m_fineStrength;
  const float s = (3.0f - 2.0f * g) * g * g;
  const float e = s < 0.5f ? 2.0f * s * s : 1.0f - 0.5f * (2.0f - 2.0f * s) * (2.0f - 2.0f * s);
  const float base = std::max(std::min(b, f), a);
  m_effectiveStrength[kFine] = g < 0.5f ? (base - a) * 2.0f * e + a : base + (b - base) * (2.0f * e - 1.0f);
  m_effectiveStrength[kMedium] = m_mediumStrength;
  m_effectiveStrength[kCoarse] = m_coarseStrength;
  m_effectiveStrength[kFeatures] = std::pow(m_featuresStrength, 1.5f);
}

void PigmoraGraphicsController::SetPreferViewSize(bool prefer) {
  if (prefer == m_preferViewSize) return;
  m_preferViewSize = prefer;
  m_needsReconfigure = true;
}

void PigmoraGraphicsController::SetScaledInputTextureDownsampleIndex(float index) {
  if (!std::isfinite(index) || index < 0.0f) return;
  m_smoothingPrograms->Parameters().downsampleIndex = index;
  m_needsUpdate = true;
}

QV::Graphics::IShaderProgram* PigmoraGraphicsController::Program(EProgramSlot slot) const {
  return const_cast<CShaderSets&>(m_shaderSets).Slot(slot).ShaderProgram();
}

QV::Graphics::IShaderProgram* PigmoraGraphicsController::Program(EProgramSlot slot, int index) const {
  return const_cast<CShaderSets&>(m_shaderSets).Slot(slot, index).ShaderProgram();
}
