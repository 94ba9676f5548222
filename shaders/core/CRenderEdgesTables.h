#pragma once

// Iterative drivers over the programs of the filter and stylisation shaders: Canny edge detection, the
// summed-area table by recursive doubling, the reduction of an image to one value per tile, the tile-based
// white balance made of two such reductions, and the iterations of the structure grid. One group of CRender
// (shaders/core/QVRender.h).
//
// CannyEdgeDetection: c = 1 when pair[0] is the input, else 0, so pair[c] is never the input. With smooth,
//   input -> pair[c] (linear, smoothY, uInvTextureDimension y) -> pair[1-c] (linear, smoothX, x), and the
//   gradient reads pair[1-c]; otherwise the input. Gradient into pair[c] (nearest when the source has
//   pair[c]'s size, else linear), suppression into pair[1-c] (linear, uDoubleThreshold (low, high)), then
//   `iterations` hysteresis passes from pair[1-c] alternating pair[c], pair[1-c], ... (nearest), the last
//   one with the last-hysteresis program into the output. Every pass clears and sets
//   uInvTextureDimensions = inverseSize. With no hysteresis pass the output is not written; the suppressed
//   edges stay in pair[1-c].
// SummedAreaTable: n = ceil(log2(max(W, H))) vertical passes (uInvTextureDimension s / H, s = 1, 2, 4 ...)
//   then n horizontal ones (s / W), alternating A, B, A, ... and reading the input first, all nearest. The
//   table ends in B; with n = 0 (a 1 x 1 input) nothing is drawn.
// PerTile: folds every tile x tile block of the input to its texel (x0, y0) in B, A holding the
//   intermediate. The input is copied into A (and into B unless it is B). Per band of rows, the vertical
//   fold halves the band (half = ceil(len / 2), uInvTextureDimension half / H, uMaxAxisTexCoord
//   (y0 + len) / H) into B inside the scissor (0, y0, W, half) and copies it back into A, until a band of 2
//   or fewer rows is folded. Then per tile the horizontal fold does the same along the band's first row
//   (scissor (x0, y0, half, 1), half / W, (x0 + len) / W), without the copy after the last fold (len < 3).
//   The folds keep what their targets hold outside the scissor. The scissor stays at the last tile's
//   rectangle until the next pass begins.
// LSRSWhiteBalance: the source (when given) scaled into `scaled` (nearest, uScale); the tile edge from
//   CWhiteBalance::LSRSTileDimension for the source's size (else the scaled texture's); PerTile twice over
//   the scaled texture (first folds into firstResult, second folds into secondResult, A the scratch); then
//   the final program into the output without clearing, firstResult on unit 0 and secondResult on unit 1
//   (nearest), uTileDimension = tile (int), uInvScale = 1 / scale.
// StructureGrid: the initial program into the result (cleared, nothing bound); then `iterations` passes of
//   the first iteration program and as many of the second, alternating scratch, result, scratch, ... without
//   clearing, each reading the other of the two on unit 0 and the structure on unit 1 (both linear);
//   uInvTextureDimensions = inverseSize on both iteration programs. The grid ends in the result.
//
// A missing device, program, quad or texture, a pair of fewer than two textures, a tile edge below 1, a
// scale not above 0, or a pass that would read its own target, is refused with a log line and nothing drawn.

#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"

namespace QV::Shaders {

// The programs of one CannyEdgeDetection call (the smoothing pair only with smooth, hysteresis only with
// more than one hysteresis pass, lastHysteresis with at least one).
struct sCannyEdgeDetectionPrograms {
  Graphics::IShaderProgram* smoothY = nullptr;
  Graphics::IShaderProgram* smoothX = nullptr;
  Graphics::IShaderProgram* gradient = nullptr;
  Graphics::IShaderProgram* suppression = nullptr;
  Graphics::IShaderProgram* hysteresis = nullptr;
  Graphics::IShaderProgram* lastHysteresis = nullptr;
};

// The arguments of one CannyEdgeDetection call, by name.
struct sCannyEdgeDetection {
  Graphics::IDevice* device = nullptr;
  sCannyEdgeDetectionPrograms programs;
  bool smooth = false;
  Math::CVector2<float> inverseSize{0.0f, 0.0f};
  // (low, high) of the suppression pass.
  Math::CVector2<float> doubleThreshold{0.0f, 0.0f};
  // The hysteresis passes.
  int iterations = 0;
  Graphics::IVertexArrayObject* quad = nullptr;
  // At least two textures.
  std::vector<Graphics::ITexture2D*> pair{};
  Graphics::ITexture2D* input = nullptr;
  Graphics::ITexture2D* output = nullptr;
};

// The programs of one LSRSWhiteBalance call (scaleProgram only with a source).
struct sLSRSWhiteBalancePrograms {
  Graphics::IShaderProgram* scaleProgram = nullptr;
  Graphics::IShaderProgram* copy = nullptr;
  Graphics::IShaderProgram* firstVerticalFold = nullptr;
  Graphics::IShaderProgram* firstHorizontalFold = nullptr;
  Graphics::IShaderProgram* secondVerticalFold = nullptr;
  Graphics::IShaderProgram* secondHorizontalFold = nullptr;
  Graphics::IShaderProgram* final = nullptr;
};

// The arguments of one LSRSWhiteBalance call, by name.
struct sLSRSWhiteBalance {
  Graphics::IDevice* device = nullptr;
  bool smallTiles = false;
  float scale = 1.0f;
  sLSRSWhiteBalancePrograms programs;
  Graphics::IVertexArrayObject* quad = nullptr;
  // The source to scale first, or null when scaled already holds the image.
  Graphics::ITexture2D* source = nullptr;
  Graphics::ITexture2D* scaled = nullptr;
  // The scratch texture of both reductions.
  Graphics::ITexture2D* a = nullptr;
  Graphics::ITexture2D* firstResult = nullptr;
  Graphics::ITexture2D* secondResult = nullptr;
  Graphics::ITexture2D* output = nullptr;
};

struct CRenderEdgesTables {
  // The two operations as the arguments say; the positional forms below forward to them.
  static void CannyEdgeDetection(const sCannyEdgeDetection& arguments);
  static void LSRSWhiteBalance(const sLSRSWhiteBalance& arguments);

  static void CannyEdgeDetection(Graphics::IDevice* device, Graphics::IShaderProgram* smoothY,
                                 Graphics::IShaderProgram* smoothX, Graphics::IShaderProgram* gradient,
                                 Graphics::IShaderProgram* suppression, Graphics::IShaderProgram* hysteresis,
                                 Graphics::IShaderProgram* lastHysteresis, bool smooth,
                                 const Math::CVector2<float>& inverseSize, const Math::CVector2<float>& doubleThreshold,
                                 int iterations, Graphics::IVertexArrayObject* quad,
                                 std::vector<Graphics::ITexture2D*>& pair, Graphics::ITexture2D* input,
                                 Graphics::ITexture2D* output);
  static void SummedAreaTable(Graphics::IDevice* device, Graphics::IShaderProgram* vertical,
                              Graphics::IShaderProgram* horizontal, Graphics::IVertexArrayObject* quad,
                              Graphics::ITexture2D* input, Graphics::ITexture2D* a, Graphics::ITexture2D* b);
  static void PerTile(Graphics::IDevice* device, int tile, Graphics::IShaderProgram* copy,
                      Graphics::IShaderProgram* verticalFold, Graphics::IShaderProgram* horizontalFold,
                      Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input, Graphics::ITexture2D* a,
                      Graphics::ITexture2D* b);
  static void LSRSWhiteBalance(Graphics::IDevice* device, bool smallTiles, float scale,
                               Graphics::IShaderProgram* scaleProgram, Graphics::IShaderProgram* copy,
                               Graphics::IShaderProgram* firstVerticalFold, Graphics::IShaderProgram* firstHorizontalFold,
                               Graphics::IShaderProgram* secondVerticalFold,
                               Graphics::IShaderProgram* secondHorizontalFold, Graphics::IShaderProgram* final,
                               Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* source,
                               Graphics::ITexture2D* scaled, Graphics::ITexture2D* a, Graphics::ITexture2D* firstResult,
                               Graphics::ITexture2D* secondResult, Graphics::ITexture2D* output);
  // The second program and the unused int take no part; they keep the argument order of the callers.
  static void StructureGrid(Graphics::IDevice* device, Graphics::IShaderProgram* initial,
                            Graphics::IShaderProgram* unusedProgram, Graphics::IShaderProgram* firstIteration,
                            Graphics::IShaderProgram* secondIteration, int unused, int iterations,
                            Graphics::IVertexArrayObject* quad, const Math::CVector2<float>& inverseSize,
                            Graphics::ITexture2D* structure, Graphics::ITexture2D* result,
                            Graphics::ITexture2D* scratch);
};

}  // namespace QV::Shaders
