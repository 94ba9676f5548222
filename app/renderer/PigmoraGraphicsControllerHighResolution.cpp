// High-resolution output: a large input rendered in tiles no larger than the device allows, each tile an
// image set-up of its own on the tile programs (shader set 1), read back and placed into one large buffer
// (heap or memory-mapped). The view set-up returns afterwards: shader set 0, the view's render target, the
// zoom and the input frame from before.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include <QImage>

#include "app/media/ImageDecoder.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "app/utilities/MemoryMappedData.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/CRenderTiling.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"

using QV::Shaders::CRenderTiling;
using QV::Shaders::sTile;

namespace {

// A tile's texture translation, reduced modulo the period after which the textures and the random offsets
// laid over them (QV::Shaders::kRandomOffsetPeriod) repeat, not modulo 1: those offsets differ from one
// texture repeat to the next, and a tile must see the ones the whole picture sees at its place.
float Reduced(float value) { return std::fmod(value, QV::Shaders::kRandomOffsetPeriod); }

CVector2<float> Translation(const CVector2<float>& repeat, const CVector2<float>& origin) {
  return CVector2<float>(Reduced(repeat.x * origin.x), Reduced(repeat.y * origin.y));
}

// An output block of the given size: memory-mapped when asked (null when that fails), else heap memory.
// The block is given back when the last copy of the pointer goes.
std::shared_ptr<std::uint8_t> OutputBlock(std::uint64_t size, bool memoryMapped,
                                          std::shared_ptr<MemoryMappedData>& mapped) {
  if (memoryMapped) {
    mapped = MemoryMappedData::memoryMappedDataWithSize(size);
    auto* block = mapped ? static_cast<std::uint8_t*>(mapped->map()) : nullptr;
    if (block == nullptr) return nullptr;
    return std::shared_ptr<std::uint8_t>(block, [](std::uint8_t* p) {
      if (auto owner = MemoryMappedData::cachedMemoryMappedDataForData(p)) owner->unmap();
    });
  }
  auto* block = new (std::nothrow) std::uint8_t[std::size_t(size)];
  if (block == nullptr) return nullptr;
  return std::shared_ptr<std::uint8_t>(block, std::default_delete<std::uint8_t[]>());
}

// The bytes the painting's textures take for each pixel of the size they are made at: the pyramid, flow
// fields, masks, layers, caches and work targets of one render together, measured on a full render.
constexpr std::uint64_t kTextureBytesPerPixel = 80;

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
std::uint64_t MachineAvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes) {
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") return kilobytes * 1024;
  }
  return 0;
}

}  // namespace

std::uint64_t PigmoraGraphicsController::AvailableMemory() const {
  return m_availableMemoryForTesting > 0 ? m_availableMemoryForTesting : MachineAvailableMemory();
}

std::uint64_t PigmoraGraphicsController::HighResolutionMemory(int inputWidth, int inputHeight, int regionWidth,
                                                              int regionHeight, int regionX, int regionY,
                                                              int outputWidth, int outputHeight) const {
  auto area = [](int width, int height) { return std::uint64_t(std::max(width, 0)) * std::uint64_t(std::max(height, 0)); };
  const std::uint64_t output = area(outputWidth, outputHeight);
  const std::uint64_t region = area(regionWidth, regionHeight);
  // The largest tile: the tile size cut to the output; its input grows with the input's scale to the output.
  const CIVector2<int> tileSize = HighResolutionTileSize(inputWidth, inputHeight, regionWidth, regionHeight, regionX,
                                                         regionY, outputWidth, outputHeight);
  const std::uint64_t tileOutput = area(std::min(std::max(tileSize.x, 1), outputWidth),
                                        std::min(std::max(tileSize.y, 1), outputHeight));
  const double inputScale = output > 0 ? std::max(1.0, double(region) / double(output)) : 1.0;
  const std::uint64_t tileInput =
      std::min(area(inputWidth, inputHeight), std::uint64_t(std::ceil(double(tileOutput) * inputScale)));
  const ITexture2D* current = m_inputFrames[std::size_t(m_currentInputFrame)].texture;
  const std::uint64_t savedFrame = current != nullptr ? area(current->Width(), current->Height()) : 0;
  std::uint64_t bytes = 4 * area(inputWidth, inputHeight) + 4 * savedFrame;
  if (!m_useMemoryMappedOutput) bytes += 4 * output;
  if (m_unstyledOutput) {
    // No tiles: the region is resampled on the processor, through two copies of the output's size.
    return bytes + 8 * output;
  }
  // The tile's input copy and texture, its read-back copy and the painting's textures at its size.
  bytes += 8 * tileInput + 4 * tileOutput + kTextureBytesPerPixel * tileOutput;
  return bytes;
}

std::string PigmoraGraphicsController::HighResolutionRefusal(int inputWidth, int inputHeight, int regionWidth,
                                                             int regionHeight, int regionX, int regionY,
                                                             int outputWidth, int outputHeight) const {
  auto area = [](int width, int height) { return std::uint64_t(std::max(width, 0)) * std::uint64_t(std::max(height, 0)); };
  auto text = [](const char* format, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return std::string(line);
  };
  if (area(outputWidth, outputHeight) > kImageMaximumPixelCount)
    return text("the output of %d x %d pixels is larger than the picture cap of %llu pixels", outputWidth,
                outputHeight, static_cast<unsigned long long>(kImageMaximumPixelCount));
  if (area(inputWidth, inputHeight) > kImageMaximumPixelCount)
    return text("the input of %d x %d pixels is larger than the picture cap of %llu pixels", inputWidth, inputHeight,
                static_cast<unsigned long long>(kImageMaximumPixelCount));
  const std::uint64_t needed =
      HighResolutionMemory(inputWidth, inputHeight, regionWidth, regionHeight, regionX, regionY, outputWidth, outputHeight);
  const std::uint64_t available = AvailableMemory();
  if (available > 0 && needed > available)
    return text("it needs about %.1f MB of memory and %.1f MB are available", double(needed) / 1048576.0,
                double(available) / 1048576.0);
  return {};
}

int PigmoraGraphicsController::HighResolutionDeviceMaximum() const {
  const int device = MaxTextureSize();
  if (m_maximumTileSizeForTesting > 0) return device > 0 ? std::min(device, m_maximumTileSizeForTesting) : m_maximumTileSizeForTesting;
  return device;
}

std::uint64_t PigmoraGraphicsController::TilePixelBudget() const {
  return m_tilePixelBudgetForTesting > 0 ? m_tilePixelBudgetForTesting : kTileTextureBudget / kTextureBytesPerPixel;
}

PigmoraGraphicsController::sHighResolutionTiling PigmoraGraphicsController::HighResolutionTiling(
    int inputWidth, int inputHeight, int regionWidth, int regionHeight, int regionX, int regionY, int outputWidth,
    int outputHeight) const {
  const int deviceMaximum = HighResolutionDeviceMaximum();
  const int tile = m_maxTextureSize > 0 ? std::min(deviceMaximum, m_maxTextureSize) : deviceMaximum;
  const bool wholeInput = regionWidth == inputWidth && regionHeight == inputHeight && regionX < 1 && regionY < 1 &&
                          deviceMaximum >= outputWidth;
  if (!wholeInput) return {CIVector2<int>(tile, tile), 0};
  // The whole-input form cuts strips of whole output rows, as high as the device allows.
  const sHighResolutionTiling deviceStrips{CIVector2<int>(deviceMaximum, tile), 0};
  const std::uint64_t budget = TilePixelBudget();
  const std::uint64_t pixels = std::uint64_t(std::max(outputWidth, 1)) * std::uint64_t(std::max(outputHeight, 1));
  if (outputHeight > tile || pixels <= budget) return deviceStrips;
  // Strips that overlap: each paints a border beyond the rows it gives, wide enough for a few texels of the
  // coarsest level (a sixteenth of the strip's size, its kernels grown with the filter scale), so that the
  // strokes along a strip's edge see what lies beyond it. Steps and borders are whole coarsest texels.
  constexpr int kCoarsestTexel = 16;
  constexpr int kBorderTexels = 2;
  const auto wholeTexels = [](double rows) {
    return int(std::ceil(rows / double(kCoarsestTexel))) * kCoarsestTexel;
  };
  const int border = wholeTexels(double(kBorderTexels * kCoarsestTexel) * double(std::max(m_filterScale, 1.0f)));
  const int strips = int((pixels + budget - 1) / budget);
  const int step = wholeTexels(double(outputHeight - 2 * border) / double(strips));
  const int height = step + 2 * border;
  if (step < 1 || height >= outputHeight || height > tile) return deviceStrips;
  return {CIVector2<int>(deviceMaximum, height), border};
}

CIVector2<int> PigmoraGraphicsController::HighResolutionTileSize(int inputWidth, int inputHeight, int regionWidth,
                                                                 int regionHeight, int regionX, int regionY,
                                                                 int outputWidth, int outputHeight) const {
  return HighResolutionTiling(inputWidth, inputHeight, regionWidth, regionHeight, regionX, regionY, outputWidth,
                              outputHeight)
      .size;
}

void PigmoraGraphicsController::UpdateTextureRepeatFactors(int outputWidth, int outputHeight) {
  const float k = m_masterScale;
  auto base = [this](const ITexture2D* texture) {
    if (texture == nullptr || texture->Width() < 1) return 1.0f;
    if (m_tiledOutputSize.x > 0 && m_tiledOutputSize.y > 0)
      return float(std::min(m_tiledOutputSize.x, m_tiledOutputSize.y)) / (float(texture->Width()) * m_filterScale);
    if (m_levelSizes.empty()) return 1.0f;
    return float(std::min(m_levelSizes[0].x, m_levelSizes[0].y)) / float(texture->Width());
  };
  const float w = float(std::max(outputWidth, 1)), h = float(std::max(outputHeight, 1));
  auto pair = [&](float r) {
    return outputWidth <= outputHeight ? CVector2<float>(r, r * h / w) : CVector2<float>(r * w / h, r);
  };
  auto divided = [](float value, float divisor) { return divisor != 0.0f ? value / divisor : value; };
  m_surfaceTextureRepeat = pair(divided(base(m_surfaceTexture), m_surfaceScale * k));
  const ITexture2D* brush = m_brushTextures[std::size_t(std::clamp(m_paintDabworkTextureId[0], 0, 8))];
  m_brushTextureRepeat = pair(divided(base(brush), m_paintDabworkScale * k));
  for (std::size_t i = 0; i < m_dryBrushTextureRepeat.size(); ++i)
    m_dryBrushTextureRepeat[i] = pair(divided(base(m_dryBrushTexture), m_dryBrushScale[i] * k));
  m_dispersionTextureRepeat = pair(divided(base(m_dispersionTexture), m_dispersionScale * k));
  const ITexture2D* turbulence = m_turbulenceTextures[std::size_t(std::clamp(m_turbulenceTextureId[0], 0, 2))];
  // Both turbulence passes lay their texture at the image scale as well.
  m_turbulenceTextureRepeat = pair(divided(base(turbulence), m_turbulenceScale * k * m_imageScale));
  m_noiseTextureRepeat = pair(base(m_noiseTexture));
}

void PigmoraGraphicsController::SetTileUniforms(const CIVector4<int>& tileOutput, const CVector4<float>& textureRect,
                                                int outputWidth, int outputHeight, std::size_t tileCount) {
  // The tile's origin in the output, from the bottom-left corner, as a fraction of the output.
  const CVector2<float> origin(float(tileOutput.x) / float(outputWidth),
                               float(outputHeight - tileOutput.y - tileOutput.w) / float(outputHeight));
  const CVector2<float> noise = Translation(m_noiseTextureRepeat, origin);
  // The flow field's perturbation reads the noise at one scale: each tile goes on where its neighbour
  // stops, or the strokes would turn another way in every tile. The stipples scale the noise level by level:
  // the mask passes translate them from the tile's origin in pixels.
  for (EProgramSlot s : {EProgramSlot::ImagePerturbation, EProgramSlot::FlowFieldPerturbation})
    m_shaderSets.Slot(s).Uniform2f("uNoiseTranslate", noise);
  m_tileOrigin = CVector2<float>(float(tileOutput.x), float(outputHeight - tileOutput.y - tileOutput.w));
  const CVector2<float> surface = Translation(m_surfaceTextureRepeat, origin);
  for (EProgramSlot s : {EProgramSlot::SurfaceDensity, EProgramSlot::SurfaceMask})
    m_shaderSets.Slot(s).Uniform2f("uTextureTranslate", surface);
  const CVector2<float> brush = Translation(m_brushTextureRepeat, origin);
  for (int layer = 0; layer < 3; ++layer) {
    m_shaderSets.Slot(EProgramSlot::HeightMap, layer).Uniform2f("uTextureTranslate", brush);
    m_shaderSets.Slot(EProgramSlot::HeightMapSecond, layer).Uniform2f("uTextureTranslate", brush);
  }
  for (std::size_t i = 0; i < m_dryBrushTranslate.size(); ++i)
    m_dryBrushTranslate[i] = Translation(m_dryBrushTextureRepeat[i], origin);
  m_dispersionTranslate = Translation(m_dispersionTextureRepeat, origin);
  m_turbulenceTranslate = Translation(m_turbulenceTextureRepeat, origin);
  // The vignette spans the whole output: each tile draws its own part of it.
  if (m_colorAdjustments[1].UseVignette() || tileCount > 1) m_colorAdjustments[1].VignetteTransform = textureRect;
  // The signature lies on the whole output: the tile's unit square shows its own part of it.
  m_strokeGraphicsController->SetContentTransform(QV::Foundation::CAffineTransform{
      1.0 / textureRect.z, 0.0, 0.0, 1.0 / textureRect.w, -textureRect.x / textureRect.z, -textureRect.y / textureRect.w});
}

void PigmoraGraphicsController::ResetTileUniforms() {
  m_tiledOutputSize = CIVector2<int>(0, 0);
  const CVector2<float> zero(0.0f, 0.0f);
  m_tileOrigin = zero;
  m_dispersionTranslate = zero;
  m_turbulenceTranslate = zero;
  m_dryBrushTranslate.fill(zero);
  for (EProgramSlot s : {EProgramSlot::Stipple, EProgramSlot::UniformStipple, EProgramSlot::ImagePerturbation,
                         EProgramSlot::FlowFieldPerturbation})
    m_shaderSets.Slot(s).Uniform2f("uNoiseTranslate", zero);
  for (EProgramSlot s : {EProgramSlot::SurfaceDensity, EProgramSlot::SurfaceMask})
    m_shaderSets.Slot(s).Uniform2f("uTextureTranslate", zero);
  for (int layer = 0; layer < 3; ++layer) {
    m_shaderSets.Slot(EProgramSlot::HeightMap, layer).Uniform2f("uTextureTranslate", zero);
    m_shaderSets.Slot(EProgramSlot::HeightMapSecond, layer).Uniform2f("uTextureTranslate", zero);
  }
  m_colorAdjustments[1].VignetteTransform = CVector4<float>(0.0f, 0.0f, 1.0f, 1.0f);
}

bool PigmoraGraphicsController::DrawUnstyledRegion(const std::uint8_t* source, int inputWidth, int regionWidth,
                                               int regionHeight, int regionX, int regionY, int outputWidth,
                                               int outputHeight, int pixelLayout, std::uint8_t* output) {
  // Layout 0 holds blue, green, red, alpha in memory (32-bit RGB on this machine's byte order); layouts 1
  // and 4 hold red, green, blue and a last byte. The last byte is not alpha for a photo: it is ignored.
  const QImage::Format format = pixelLayout == 0 ? QImage::Format_RGB32 : QImage::Format_RGBX8888;
  const std::uint8_t* first = source + (std::size_t(regionY) * std::size_t(inputWidth) + std::size_t(regionX)) * 4;
  const QImage region(first, regionWidth, regionHeight, qsizetype(inputWidth) * 4, format);
  const QImage resampled =
      (regionWidth == outputWidth && regionHeight == outputHeight
           ? region.copy()
           : region.scaled(outputWidth, outputHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
          .convertToFormat(QImage::Format_RGB32);
  if (resampled.isNull() || resampled.width() != outputWidth || resampled.height() != outputHeight) {
    CLog::Format("PigmoraGraphicsController::DrawHighResolution: the picture could not be resampled to %d x %d",
                 outputWidth, outputHeight);
    return false;
  }
  // The output holds blue, green, red and an opaque alpha, as the painted output does.
  const std::size_t rowBytes = std::size_t(outputWidth) * 4;
  for (int y = 0; y < outputHeight; ++y) {
    std::uint8_t* row = output + std::size_t(y) * rowBytes;
    std::memcpy(row, resampled.constScanLine(y), rowBytes);
    for (int x = 0; x < outputWidth; ++x) row[std::size_t(x) * 4 + 3] = 255;
  }
  return true;
}

// What every tile of one tiled render shares.
struct PigmoraGraphicsController::sTiledRender {
  const std::uint8_t* source = nullptr;
  int inputWidth = 0;
  int inputHeight = 0;
  int outputWidth = 0;
  int outputHeight = 0;
  int displayP3 = 0;
  int pixelLayout = 0;
  // Whether the output is of another size than the input (the tiles' texture matrix resamples).
  bool scaled = false;
  bool hasAlpha = false;
  bool savedOffscreen = false;
  std::size_t tileCount = 0;
  std::uint8_t* output = nullptr;
  std::uint64_t rowBytes = 0;
  // A tile's gathered input rows and its read-back copy, made on first need.
  std::vector<std::uint8_t> tileInput;
  std::vector<std::uint8_t> tileOutput;
};

bool PigmoraGraphicsController::SaveInputFrame(IDevice* device) {
  const sInputFrame& current = m_inputFrames[std::size_t(m_currentInputFrame)];
  if (current.texture == nullptr) return false;
  sImageRequest& image = m_savedInputFrame.image;
  image.time = current.time;
  image.geometry = m_frameGeometry;
  image.trimLastColumn = m_trimLastColumn;
  image.orientation = m_orientation;
  image.displayP3 = m_displayP3;
  image.pixelLayout = m_inputPixelLayout;
  const int w = current.texture->Width(), h = current.texture->Height();
  m_savedInputFrame.pixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
  device->BeginRendering();
  device->PrepareTextureForReading(current.texture);
  device->EndRendering(true);
  const bool saved = device->ReadColorBuffer(current.texture, 0, 0, w, h, m_savedInputFrame.pixels.data());
  if (!saved) CLog::Line("PigmoraGraphicsController::DrawHighResolution: the view's input frame could not be kept");
  return saved;
}

float PigmoraGraphicsController::EnterTiledSetUp(int outputWidth, int outputHeight) {
  m_shaderSets.SetCurrentSet(1);
  const float savedZoom = m_zoomScale;
  SetZoomScale(1.0f);
  if (savedZoom != 1.0f) {
    // SetZoomScale refuses nothing at 1: the transform is the identity for the tiles.
    m_zoomScale = 1.0f;
    m_zoomTransform.Identity();
  }
  SwitchRenderTarget(kTargetOffscreen);
  m_tiledOutputSize = CIVector2<int>(outputWidth, outputHeight);
  UpdateTextureRepeatFactors(outputWidth, outputHeight);
  return savedZoom;
}

void PigmoraGraphicsController::LeaveTiledSetUp(float savedZoom, bool savedFrame) {
  m_renderTarget = kTargetView;
  m_uniformsDirty = true;
  m_shaderSets.SetCurrentSet(0);
  if (savedZoom != 1.0f) {
    m_zoomScale = 1.0f;
    SetZoomScale(savedZoom);
  }
  m_needsReconfigure = true;
  if (savedFrame) {
    m_savedInputFrame.image.pixels = m_savedInputFrame.pixels.data();
    SetImage(m_savedInputFrame.image);
    m_needsReconfigure = true;
  }
  m_savedInputFrame.image.pixels = nullptr;
  m_savedInputFrame.pixels.clear();
  m_savedInputFrame.pixels.shrink_to_fit();
}

void PigmoraGraphicsController::ReleaseTileTextures(IDevice* device) {
  // The tiles' textures are of sizes the view does not paint at: they go back to the system as soon as the
  // last tile is read, pooled ones with them, rather than staying in the pool beside the view's. The view's
  // next render makes its own again.
  for (sInputFrame& frame : m_inputFrames) DeleteTexture(frame.texture);
  DeleteTemporaryTextures();
  device->PurgeTexturePool();
  m_pooledWorkingSizes = {};
}

void PigmoraGraphicsController::RenderTile(sTiledRender& job, const sTile& tile) {
  // The tile's input rectangle, kept inside the input.
  const int inputWidth = job.inputWidth;
  const int ix = std::clamp(tile.input.x, 0, inputWidth - 1), iy = std::clamp(tile.input.y, 0, job.inputHeight - 1);
  const int iw = std::clamp(tile.input.z, 1, inputWidth - ix), ih = std::clamp(tile.input.w, 1, job.inputHeight - iy);
  const std::uint8_t* pixels = job.source + (std::size_t(iy) * std::size_t(inputWidth) + std::size_t(ix)) * 4;
  if (iw != inputWidth) {
    // Rows of a part of the input are gathered; whole rows are read where they lie.
    job.tileInput.resize(std::size_t(iw) * std::size_t(ih) * 4);
    for (int y = 0; y < ih; ++y)
      std::memcpy(&job.tileInput[std::size_t(y) * std::size_t(iw) * 4],
                  job.source + ((std::size_t(iy) + std::size_t(y)) * std::size_t(inputWidth) + std::size_t(ix)) * 4,
                  std::size_t(iw) * 4);
    pixels = job.tileInput.data();
  }
  m_renderTarget = kTargetOffscreen;
  SetImage({.time = CMTime::Invalid(),
            .geometry = {iw, ih, iw, ih, 0, 0, tile.output.z, tile.output.w},
            .displayP3 = job.displayP3,
            .pixelLayout = job.pixelLayout,
            .pixels = pixels});
  if (job.scaled) {
    CMatrix4<float> translate, scale;
    translate.Translate(tile.textureOffset.x, tile.textureOffset.y, 0.0f);
    scale.Scale(tile.textureScale.x, tile.textureScale.y, 1.0f);
    SetTextureMatrix(translate * scale * m_inputTextureTransform);
  }
  const float outputWidth = float(job.outputWidth), outputHeight = float(job.outputHeight);
  const CVector4<float> textureRect(float(tile.output.x) / outputWidth,
                                    float(job.outputHeight - tile.output.w - tile.output.y) / outputHeight,
                                    float(tile.output.z) / outputWidth, float(tile.output.w) / outputHeight);
  SetTileUniforms(tile.output, textureRect, job.outputWidth, job.outputHeight, job.tileCount);

  m_renderingOffscreen = true;
  m_needsUpdate = true;
  RenderFrame();
  m_renderingOffscreen = job.savedOffscreen;
}

void PigmoraGraphicsController::PlaceTile(IDevice* device, sTiledRender& job, const sTile& tile) {
  // The inner rectangle, read top row first and placed at its place in the output.
  const CIVector4<int>& inner = tile.inner;
  const bool blueFirst = m_outputTexture == nullptr || m_outputTexture->PixelFormat() == EPixelFormat::BGRA8;
  const bool direct = blueFirst && inner.x == 0 && inner.z == job.outputWidth;
  std::uint8_t* const innerStart = job.output + std::size_t(inner.y) * job.rowBytes;
  if (!direct) job.tileOutput.resize(std::size_t(inner.z) * std::size_t(inner.w) * 4);
  std::uint8_t* const readInto = direct ? innerStart : job.tileOutput.data();
  bool read = m_outputTexture != nullptr;
  if (read) {
    device->BeginRendering();
    device->PrepareTextureForReading(m_outputTexture);
    device->EndRendering(true);
    read = device->ReadColorBuffer(m_outputTexture, inner.x - tile.output.x, inner.y - tile.output.y, inner.z, inner.w,
                                   readInto);
  }
  if (!read) {
    CLog::Format("PigmoraGraphicsController::DrawHighResolution: tile (%d, %d) could not be read; left black", inner.x,
                 inner.y);
    std::fill(readInto, readInto + std::size_t(inner.z) * std::size_t(inner.w) * 4, std::uint8_t(0));
  }
  for (int y = 0; y < inner.w; ++y) {
    const std::uint8_t* p = readInto + std::size_t(y) * std::size_t(inner.z) * 4;
    std::uint8_t* q = job.output + (std::size_t(inner.y) + std::size_t(y)) * job.rowBytes + std::size_t(inner.x) * 4;
    if (direct) {
      // Already in place.
    } else if (blueFirst) {
      std::memcpy(q, p, std::size_t(inner.z) * 4);
    } else {
      for (int x = 0; x < inner.z; ++x, p += 4, q += 4) q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
      q -= std::size_t(inner.z) * 4;
    }
    if (!job.hasAlpha)
      for (int x = 0; x < inner.z; ++x) q[std::size_t(x) * 4 + 3] = 255;
  }
}

PigmoraGraphicsController::sHighResolutionImage PigmoraGraphicsController::DrawHighResolution(
    int inputWidth, int inputHeight, int regionWidth, int regionHeight, int regionX, int regionY, int outputWidth,
    int outputHeight, int orientation, int displayP3, int pixelLayout, const PixelProvider& provider) {
  m_lastHighResolutionTiles.clear();
  const int maximumSide = int(CImage::kMaximumSide);
  if (inputWidth < 1 || inputHeight < 1 || regionWidth < 1 || regionHeight < 1 || regionX < 0 || regionY < 0 ||
      regionX > inputWidth - regionWidth || regionY > inputHeight - regionHeight || outputWidth < 1 ||
      outputHeight < 1 || outputWidth > maximumSide || outputHeight > maximumSide || inputWidth > maximumSide ||
      inputHeight > maximumSide || !(pixelLayout == 0 || pixelLayout == 1 || pixelLayout == 4)) {
    CLog::Format("PigmoraGraphicsController::DrawHighResolution: refused input %d x %d, region %d x %d at (%d, %d), "
                 "output %d x %d, layout %d",
                 inputWidth, inputHeight, regionWidth, regionHeight, regionX, regionY, outputWidth, outputHeight,
                 pixelLayout);
    return {};
  }
  if (const std::string refusal = HighResolutionRefusal(inputWidth, inputHeight, regionWidth, regionHeight, regionX,
                                                       regionY, outputWidth, outputHeight);
      !refusal.empty()) {
    CLog::Format("PigmoraGraphicsController::DrawHighResolution: refused output %d x %d: %s", outputWidth, outputHeight,
                 refusal.c_str());
    return {};
  }
  if (m_recordingMode != kRecordingIdle || !provider) return {};
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::DrawHighResolution: no current device");
  if (device == nullptr) return {};
  const sHighResolutionTiling tiling = HighResolutionTiling(inputWidth, inputHeight, regionWidth, regionHeight, regionX,
                                                            regionY, outputWidth, outputHeight);
  const CIVector2<int> tileSize = tiling.size;
  std::vector<sTile> tiles;
  if (tileSize.x < 1 || tileSize.y < 1 ||
      !CRenderTiling::HighResolutionProcessingTiles({.sourceWidth = inputWidth,
                                                     .sourceHeight = inputHeight,
                                                     .mappedWidth = regionWidth,
                                                     .mappedHeight = regionHeight,
                                                     .sourceX = regionX,
                                                     .sourceY = regionY,
                                                     .width = outputWidth,
                                                     .height = outputHeight,
                                                     .tileWidth = tileSize.x,
                                                     .tileHeight = tileSize.y,
                                                     .border = tiling.border,
                                                     .sort = true},
                                                    tiles) ||
      tiles.empty()) {
    CLog::Line("PigmoraGraphicsController::DrawHighResolution: the output could not be cut into tiles");
    return {};
  }
  const auto* source = static_cast<const std::uint8_t*>(provider(inputWidth, inputHeight, regionWidth, regionHeight,
                                                                 regionX));
  if (source == nullptr) return {};
  if (m_progressBlock) m_progressBlock(0.0);

  // The output block first: when there is none, nothing of the controller has changed yet.
  const std::uint64_t rowBytes = std::uint64_t(outputWidth) * 4;
  std::shared_ptr<MemoryMappedData> mapped;
  std::shared_ptr<std::uint8_t> output =
      OutputBlock(rowBytes * std::uint64_t(outputHeight), m_useMemoryMappedOutput, mapped);
  if (output == nullptr) {
    CLog::Format("PigmoraGraphicsController::DrawHighResolution: no %s output block of %d x %d",
                 m_useMemoryMappedOutput ? "memory-mapped" : "heap", outputWidth, outputHeight);
    return {};
  }
  sHighResolutionImage image;
  image.width = outputWidth;
  image.height = outputHeight;
  image.displayP3 = displayP3;
  image.orientation = orientation;
  image.memoryMapped = m_useMemoryMappedOutput;

  if (m_unstyledOutput) {
    // Without a style the output is the picture itself: the region resampled to the output size.
    if (!DrawUnstyledRegion(source, inputWidth, regionWidth, regionHeight, regionX, regionY, outputWidth, outputHeight,
                            pixelLayout, output.get()))
      return {};
    if (m_progressBlock) m_progressBlock(1.0);
    image.pixels = std::move(output);
    return image;
  }

  sTiledRender job;
  job.hasAlpha = PrepareTransparentVignette(false) || m_transparencyMask.SurfaceTransparent();
  // The view's input frame, set again afterwards.
  const bool savedFrame = SaveInputFrame(device);
  const float savedZoom = EnterTiledSetUp(outputWidth, outputHeight);
  job.source = source;
  job.inputWidth = inputWidth;
  job.inputHeight = inputHeight;
  job.outputWidth = outputWidth;
  job.outputHeight = outputHeight;
  job.displayP3 = displayP3;
  job.pixelLayout = pixelLayout;
  job.scaled = inputWidth != outputWidth || inputHeight != outputHeight;
  job.savedOffscreen = m_renderingOffscreen;
  job.tileCount = tiles.size();
  job.output = output.get();
  job.rowBytes = rowBytes;

  // The tiles move the signature's content transform; the view's own comes back afterwards.
  const CMatrix4<float> strokeContent = m_strokeGraphicsController->ContentTransform();
  std::size_t done = 0;
  for (const sTile& tile : tiles) {
    RenderTile(job, tile);
    PlaceTile(device, job, tile);
    m_lastHighResolutionTiles.push_back(tile.inner);
    ++done;
    if (m_progressBlock) m_progressBlock(double(done) / double(tiles.size()));
  }

  ReleaseTileTextures(device);
  ResetTileUniforms();
  m_strokeGraphicsController->SetContentTransform(strokeContent);
  // The block stays mapped until the result lets go of it.
  mapped.reset();
  if (job.scaled) SetTextureMatrix(m_inputTextureTransform);
  RestoreVignetteColor();
  LeaveTiledSetUp(savedZoom, savedFrame);

  image.hasAlpha = job.hasAlpha;
  image.pixels = std::move(output);
  return image;
}
