#include "shaders/core/CRenderEdgesTables.h"

#include <algorithm>
#include <cmath>

#include "foundation/CWhiteBalance.h"
#include "shaders/core/RenderDriverNames.h"

namespace QV::Shaders {

using QV::Foundation::CWhiteBalance;

namespace {

bool SameSize(const ITexture2D* a, const ITexture2D* b) { return a->Width() == b->Width() && a->Height() == b->Height(); }

// A pass into target that keeps what lies outside the scissor rectangle, reading source (nearest).
void ScissoredPass(IDevice* device, const ITexture2D* source, const ITexture2D* target, const CIVector4<int>& rect) {
  BeginPass(device, target, false);
  device->ScissorRect(rect);
  device->Bind(0, source, CRenderBasicPasses::NearestTemplate(), ETextureUnitType::Fragment);
}

// The checks of PerTile, made up front so that the white balance refuses before its first pass.
bool PerTileRefused(const char* driver, IDevice* device, int tile, IShaderProgram* copy, IShaderProgram* vertical,
                    IShaderProgram* horizontal, IVertexArrayObject* quad, ITexture2D* input, ITexture2D* a,
                    ITexture2D* b) {
  if (Refused(driver, {device, copy, vertical, horizontal, quad, input, a, b})) return true;
  if (ReadsItsTarget(driver, input, a) || ReadsItsTarget(driver, a, b)) return true;
  if (tile < 1) {
    CLog::Format("%s: tile edge %d is below 1; nothing drawn", driver, tile);
    return true;
  }
  return false;
}

void PerTilePasses(IDevice* device, int tile, IShaderProgram* copy, IShaderProgram* vertical,
                   IShaderProgram* horizontal, IVertexArrayObject* quad, ITexture2D* input, ITexture2D* a,
                   ITexture2D* b) {
  const auto& nearest = CRenderBasicPasses::NearestTemplate();
  const int width = input->Width();
  const int height = input->Height();

  Pass(device, input, a, nearest, true);
  Draw(device, copy, quad);
  if (input != b) {
    Pass(device, input, b, nearest, true);
    Draw(device, copy, quad);
  }

  for (int y0 = 0; y0 < height; y0 += tile) {
    int length = std::min(tile, height - y0);
    for (;;) {
      const int half = (length + 1) / 2;
      const CIVector4<int> rect(0, y0, width, half);
      ScissoredPass(device, a, b, rect);
      vertical->Uniform1f("uInvTextureDimension", static_cast<float>(half) / static_cast<float>(height));
      vertical->Uniform1f("uMaxAxisTexCoord", static_cast<float>(y0 + length) / static_cast<float>(height));
      Draw(device, vertical, quad);
      ScissoredPass(device, b, a, rect);
      Draw(device, copy, quad);
      if (length <= 2) break;
      length = half;
    }
  }

  for (int y0 = 0; y0 < height; y0 += tile) {
    for (int x0 = 0; x0 < width; x0 += tile) {
      int length = std::min(tile, width - x0);
      for (;;) {
        const int half = (length + 1) / 2;
        const CIVector4<int> rect(x0, y0, half, 1);
        ScissoredPass(device, a, b, rect);
        horizontal->Uniform1f("uInvTextureDimension", static_cast<float>(half) / static_cast<float>(width));
        horizontal->Uniform1f("uMaxAxisTexCoord", static_cast<float>(x0 + length) / static_cast<float>(width));
        Draw(device, horizontal, quad);
        if (length < 3) break;
        ScissoredPass(device, b, a, rect);
        Draw(device, copy, quad);
        length = half;
      }
    }
  }
}

}  // namespace

void CRenderEdgesTables::CannyEdgeDetection(const sCannyEdgeDetection& a) {
  const sCannyEdgeDetectionPrograms& p = a.programs;
  const char* driver = "CRender::CannyEdgeDetection";
  if (Refused(driver, {a.device, p.gradient, p.suppression, a.quad, a.input})) return;
  if (a.smooth && Refused(driver, {p.smoothY, p.smoothX})) return;
  if (a.iterations > 0 && Refused(driver, {p.lastHysteresis, a.output})) return;
  if (a.iterations > 1 && Refused(driver, {p.hysteresis})) return;
  const std::vector<ITexture2D*>& pair = a.pair;
  if (pair.size() < 2) {
    CLog::Format("%s: the pair holds %zu textures, two are needed; nothing drawn", driver, pair.size());
    return;
  }
  if (Refused(driver, {pair[0], pair[1]}) || ReadsItsTarget(driver, pair[0], pair[1])) return;
  const int c = pair[0] == a.input ? 1 : 0;
  ITexture2D* first = pair[static_cast<std::size_t>(c)];
  ITexture2D* second = pair[static_cast<std::size_t>(1 - c)];
  // The last hysteresis pass reads second after an odd number of passes before it, else first.
  if (a.iterations > 0 && ReadsItsTarget(driver, (a.iterations - 1) % 2 == 0 ? second : first, a.output)) return;
  const auto& nearest = CRenderBasicPasses::NearestTemplate();
  const auto& linear = CRenderBasicPasses::LinearTemplate();

  ITexture2D* gradientSource = a.input;
  if (a.smooth) {
    Pass(a.device, a.input, first, linear, true);
    p.smoothY->Uniform1f("uInvTextureDimension", a.inverseSize.y);
    Draw(a.device, p.smoothY, a.quad);
    Pass(a.device, first, second, linear, true);
    p.smoothX->Uniform1f("uInvTextureDimension", a.inverseSize.x);
    Draw(a.device, p.smoothX, a.quad);
    gradientSource = second;
  }

  Pass(a.device, gradientSource, first, SameSize(gradientSource, first) ? nearest : linear, true);
  p.gradient->Uniform2f("uInvTextureDimensions", a.inverseSize);
  Draw(a.device, p.gradient, a.quad);

  Pass(a.device, first, second, linear, true);
  p.suppression->Uniform2f("uInvTextureDimensions", a.inverseSize);
  p.suppression->Uniform2f("uDoubleThreshold", a.doubleThreshold);
  Draw(a.device, p.suppression, a.quad);

  if (p.hysteresis != nullptr) p.hysteresis->Uniform2f("uInvTextureDimensions", a.inverseSize);
  if (p.lastHysteresis != nullptr) p.lastHysteresis->Uniform2f("uInvTextureDimensions", a.inverseSize);

  ITexture2D* source = second;
  for (int i = 0; i < a.iterations; ++i) {
    const bool last = i == a.iterations - 1;
    ITexture2D* target = last ? a.output : (source == second ? first : second);
    Pass(a.device, source, target, nearest, true);
    Draw(a.device, last ? p.lastHysteresis : p.hysteresis, a.quad);
    source = target;
  }
}

void CRenderEdgesTables::CannyEdgeDetection(IDevice* device, IShaderProgram* smoothY, IShaderProgram* smoothX,
                                            IShaderProgram* gradient, IShaderProgram* suppression,
                                            IShaderProgram* hysteresis, IShaderProgram* lastHysteresis, bool smooth,
                                            const CVector2<float>& inverseSize, const CVector2<float>& doubleThreshold,
                                            int iterations, IVertexArrayObject* quad, std::vector<ITexture2D*>& pair,
                                            ITexture2D* input, ITexture2D* output) {
  CannyEdgeDetection({device,
                      {smoothY, smoothX, gradient, suppression, hysteresis, lastHysteresis},
                      smooth,
                      inverseSize,
                      doubleThreshold,
                      iterations,
                      quad,
                      pair,
                      input,
                      output});
}

void CRenderEdgesTables::SummedAreaTable(IDevice* device, IShaderProgram* vertical, IShaderProgram* horizontal,
                                         IVertexArrayObject* quad, ITexture2D* input, ITexture2D* a, ITexture2D* b) {
  const char* driver = "CRender::SummedAreaTable";
  if (Refused(driver, {device, vertical, horizontal, quad, input, a, b})) return;
  if (ReadsItsTarget(driver, input, a) || ReadsItsTarget(driver, a, b)) return;
  const int width = input->Width();
  const int height = input->Height();
  const int largest = std::max(width, height);
  const int n = largest > 1 ? static_cast<int>(std::ceil(std::log2(static_cast<double>(largest)))) : 0;
  if (n <= 0) return;
  const auto& nearest = CRenderBasicPasses::NearestTemplate();

  ITexture2D* source = input;
  for (int i = 0; i < 2 * n; ++i) {
    const bool verticalPhase = i < n;
    const float offset = static_cast<float>(1 << (verticalPhase ? i : i - n));
    ITexture2D* target = i % 2 == 0 ? a : b;
    IShaderProgram* program = verticalPhase ? vertical : horizontal;
    Pass(device, source, target, nearest, true);
    program->Uniform1f("uInvTextureDimension", offset / static_cast<float>(verticalPhase ? height : width));
    Draw(device, program, quad);
    source = target;
  }
}

void CRenderEdgesTables::PerTile(IDevice* device, int tile, IShaderProgram* copy, IShaderProgram* verticalFold,
                                 IShaderProgram* horizontalFold, IVertexArrayObject* quad, ITexture2D* input,
                                 ITexture2D* a, ITexture2D* b) {
  if (PerTileRefused("CRender::PerTile", device, tile, copy, verticalFold, horizontalFold, quad, input, a, b)) return;
  PerTilePasses(device, tile, copy, verticalFold, horizontalFold, quad, input, a, b);
}

void CRenderEdgesTables::LSRSWhiteBalance(const sLSRSWhiteBalance& w) {
  const sLSRSWhiteBalancePrograms& p = w.programs;
  const char* driver = "CRender::LSRSWhiteBalance";
  if (Refused(driver, {p.final, w.output})) return;
  if (w.source != nullptr && (Refused(driver, {p.scaleProgram}) || ReadsItsTarget(driver, w.source, w.scaled))) return;
  if (!(w.scale > 0.0f)) {
    CLog::Format("%s: scale %g is not above 0; nothing drawn", driver, static_cast<double>(w.scale));
    return;
  }
  // Both reductions are checked before the first pass; the tile edge is known to be at least 1.
  if (PerTileRefused(driver, w.device, 1, p.copy, p.firstVerticalFold, p.firstHorizontalFold, w.quad, w.scaled, w.a,
                     w.firstResult) ||
      PerTileRefused(driver, w.device, 1, p.copy, p.secondVerticalFold, p.secondHorizontalFold, w.quad, w.scaled, w.a,
                     w.secondResult) ||
      ReadsItsTarget(driver, w.firstResult, w.output) || ReadsItsTarget(driver, w.secondResult, w.output))
    return;
  const auto& nearest = CRenderBasicPasses::NearestTemplate();

  const ITexture2D* sized = w.scaled;
  if (w.source != nullptr) {
    sized = w.source;
    Pass(w.device, w.source, w.scaled, nearest, true);
    p.scaleProgram->Uniform1f("uScale", w.scale);
    Draw(w.device, p.scaleProgram, w.quad);
  }
  const int tile = CWhiteBalance::LSRSTileDimension(w.smallTiles, sized->Width(), sized->Height());

  PerTilePasses(w.device, tile, p.copy, p.firstVerticalFold, p.firstHorizontalFold, w.quad, w.scaled, w.a,
                w.firstResult);
  PerTilePasses(w.device, tile, p.copy, p.secondVerticalFold, p.secondHorizontalFold, w.quad, w.scaled, w.a,
                w.secondResult);

  Pass(w.device, w.firstResult, w.output, nearest, false);
  w.device->Bind(1, w.secondResult, nearest, ETextureUnitType::Fragment);
  p.final->Uniform1i("uTileDimension", tile);
  p.final->Uniform1f("uInvScale", 1.0f / w.scale);
  Draw(w.device, p.final, w.quad);
}

void CRenderEdgesTables::LSRSWhiteBalance(IDevice* device, bool smallTiles, float scale, IShaderProgram* scaleProgram,
                                          IShaderProgram* copy, IShaderProgram* firstVerticalFold,
                                          IShaderProgram* firstHorizontalFold, IShaderProgram* secondVerticalFold,
                                          IShaderProgram* secondHorizontalFold, IShaderProgram* final,
                                          IVertexArrayObject* quad, ITexture2D* source, ITexture2D* scaled,
                                          ITexture2D* a, ITexture2D* firstResult, ITexture2D* secondResult,
                                          ITexture2D* output) {
  LSRSWhiteBalance(
      {device,
       smallTiles,
       scale,
       {scaleProgram, copy, firstVerticalFold, firstHorizontalFold, secondVerticalFold, secondHorizontalFold, final},
       quad,
       source,
       scaled,
       a,
       firstResult,
       secondResult,
       output});
}

void CRenderEdgesTables::StructureGrid(IDevice* device, IShaderProgram* initial, IShaderProgram* /*unusedProgram*/,
                                       IShaderProgram* firstIteration, IShaderProgram* secondIteration, int /*unused*/,
                                       int iterations, IVertexArrayObject* quad, const CVector2<float>& inverseSize,
                                       ITexture2D* structure, ITexture2D* result, ITexture2D* scratch) {
  const char* driver = "CRender::StructureGrid";
  if (Refused(driver, {device, initial, firstIteration, secondIteration, quad, structure, result, scratch})) return;
  if (ReadsItsTarget(driver, result, scratch) || ReadsItsTarget(driver, structure, result) ||
      ReadsItsTarget(driver, structure, scratch))
    return;
  const auto& linear = CRenderBasicPasses::LinearTemplate();

  BeginPass(device, result, true);
  Draw(device, initial, quad);

  int k = 0;
  for (IShaderProgram* program : {firstIteration, secondIteration}) {
    program->Uniform2f("uInvTextureDimensions", inverseSize);
    for (int i = 0; i < iterations; ++i, ++k) {
      ITexture2D* target = k % 2 == 0 ? scratch : result;
      Pass(device, k % 2 == 0 ? result : scratch, target, linear, false);
      device->Bind(1, structure, linear, ETextureUnitType::Fragment);
      Draw(device, program, quad);
    }
  }
}

}  // namespace QV::Shaders
