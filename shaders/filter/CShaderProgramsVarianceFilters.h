#pragma once

// Programs that measure the local variance (or standard deviation) of image values. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// - The box variance is two passes over a square window of taps x taps texels. The horizontal pass writes,
//   per texel, the sum of one channel over the taps texels of its row in red and the sum of its squares in
//   green (sums, not means: they exceed 1, so the intermediate target holds floats). The vertical pass adds
//   taps of those pairs along the column, divides by taps^2 and writes the variance q - mu^2 (unclamped), or
//   the standard deviation sqrt(max(q - mu^2, 0)), in red. An even taps reads one more texel before the
//   centre than after it.
// - The optimized vertical pass folds pairs of rows into single linearly filtered reads, (taps + 1) / 2 reads
//   instead of taps, so its img0 is bound with linear sampling (declared as its required template).
// - The flow-field variance reads taps samples of one to four channels on a straight line through the texel
//   along the major eigenvector of img1 (the structure tensor, or the packed minor eigenvector) and writes
//   outputExpression, which may use the local variance of the channels' type.
//
// Before drawing, the caller sets uInvTextureDimension (1 / width of img0 horizontally, 1 / height
// vertically) or uInvTextureDimensions ((1 / width, 1 / height) for the flow-field pass); they start at 0.
// Arguments outside the limits below are refused with one log line before any text is written (the slot
// stays empty).

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsVarianceFilters {
  //   taps: at least 3. component: the channel 0 to 3 of img0 measured (horizontal pass only; the vertical
  //   pass reads red and green of the horizontal result). samplerPrecision: img0 of the horizontal pass (the
  //   vertical pass reads mediump).
  static void CreateVarianceShader(QV::Graphics::IShaderProgram*& slot, int taps, bool verticalPass,
                                   bool standardDeviation, int component, EShaderPrecision samplerPrecision,
                                   int maxTextureVaryings, EShaderPrecision precision);
  //   taps: odd and at least 3.
  static void CreateVarianceOptimizedVerticalShader(QV::Graphics::IShaderProgram*& slot, int taps,
                                                    bool standardDeviation, int maxTextureVaryings,
                                                    EShaderPrecision precision);
  //   taps: odd and positive (1 reads the centre only: variance 0). components: at least one channel 0 to 3.
  //   fromStructureTensor: img1 holds the tensor (mediump), else the packed minor eigenvector (lowp).
  //   maxNormScaling: one step is one texel along the eigenvector's dominant axis.
  static void CreateFlowFieldVarianceShader(QV::Graphics::IShaderProgram*& slot, int taps, bool standardDeviation,
                                            const std::vector<int>& components, bool fromStructureTensor,
                                            const std::string& outputExpression, EShaderPrecision samplerPrecision,
                                            int maxTextureVaryings, EShaderPrecision precision, bool maxNormScaling);
};

}  // namespace QV::Shaders
