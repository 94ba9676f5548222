#pragma once

// Grey-scale dilation (local maximum) and erosion (local minimum) with a fractional radius r: the maximum or
// minimum of three box-filtered super-samples of width r centred at -r, 0 and +r along a line, each the
// coverage-weighted average of the pixels its window overlaps, so that the filter grows smoothly with r.
// One pass runs along x or y (two passes make the 3 x 3 filter), or along or across the flow read per pixel
// from a structure tensor or packed eigenvector. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// Taps: n odd, c0 at the pixel, c(2k-1) k steps back and c(2k) k steps forward. The weighted text needs
// n = 2K + 1, K the farthest cell the outer window touches (the largest k with k - 0.5 < 1.5 r); three taps
// always give the plain max(max(c0, c1), c2) (or min), whatever the radius.
//
// Channels: each processed channel is filtered as a grey image of its own (packed scalars such as per-layer
// heights), unless the caller asks for whole colours: then red, green and blue are taken together from the
// candidate whose luma (0.299 r + 0.587 g + 0.114 b) is the largest (or smallest), the earlier candidate on a
// tie, and alpha, when processed, keeps its own maximum or minimum. An image's colours need the whole form:
// the channel-wise maximum of gold and blue is pink, a colour found in neither.
//
// Before drawing: the image on img0 (and the tensor or eigenvector texture on img1 for the flow program);
// uInvTextureDimension = 1 / width or 1 / height (separable), uInvTextureDimensions = (1 / width, 1 / height)
// (flow). Both start at 0.
//
// Repeated three-tap steps along one flow field: the texels the two outer taps land on depend on the flow
// alone, so the tap-offsets program finds them once (as the flow program's nearest, edge-clamped reads find
// them) and the steps program reads them with whole-texel fetches, one or two steps a pass. Two steps in
// one pass take the three-tap result at the pixel and at both its taps, each over that texel's own taps:
// the same picture as two passes of the flow program, since a three-tap step only chooses among input
// values. Both draw over the whole target (texel = fragment), the image on img0 and the offsets (or the
// flow, for the offsets program) on img1.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// How the processed channels are ordered (see above).
enum class EMorphologyChannels : std::int32_t { Separate = 0, WholeColour = 1 };

// The parameters of CreateFlowFieldWeighted3x3DilationErosionShader, by name.
struct sFlowFieldWeighted3x3DilationErosionShader {
  int taps{};
  double radius{};
  std::vector<int> processComponents{};
  std::vector<int> dataComponents{};
  std::string output{};
  bool brightForeground{};
  bool dilate{};
  bool alongFlow{};
  bool tensorInput{};
  int maxVaryings{};
  EShaderPrecision precision{};
  bool normalizeStep{};
  EMorphologyChannels channels = EMorphologyChannels::Separate;
};

struct CShaderProgramsWeightedMorphology {
  // Appends the weights of the window [(index - 0.5) r, (index + 0.5) r] over the unit cells [k - 0.5, k +
  // 0.5], lowest cell first, each the overlap's length over the sum of them (so they sum to 1). Index 0 is
  // symmetric about cell 0; index 1 starts at cell floor(0.5 r + 0.5). A radius that is not a positive
  // finite number up to kMaxMinMax3SampleRadius appends nothing (with a log line). Does not clear weights.
  static void MinMax3SampleWeights(double radius, int index, std::vector<double>& weights);
  static constexpr double kMaxMinMax3SampleRadius = 4096.0;

  // One separable pass over the listed channels (0 r, 1 g, 2 b, 3 a); output is the expression assigned to
  // fragColor, over v (the result) and c0. Refused with a log line, the slot left empty: fewer than three or
  // an even number of taps, an empty channel list, with more than three taps a radius without weights or
  // too few taps to reach the outer window, and whole colours over a list that lacks red, green or blue.
  static void CreateWeighted3x3DilationErosionShader(
      QV::Graphics::IShaderProgram*& program, int taps, double radius, bool dilate, bool vertical,
      const std::vector<int>& components, const std::string& output, int maxVaryings, EShaderPrecision precision,
      EMorphologyChannels channels = EMorphologyChannels::Separate);
  // One pass along the minor eigenvector (alongFlow) or the major one. c0 holds processComponents and
  // dataComponents, the other taps and v the processed ones only. Maximum when brightForeground equals
  // dilate, minimum otherwise. tensorInput: img1 holds the structure tensor (else a packed eigenvector);
  // normalizeStep makes the larger component of each step one texel. Refusals as the separable generator.
  static void CreateFlowFieldWeighted3x3DilationErosionShader(QV::Graphics::IShaderProgram*& program,
                                                              const sFlowFieldWeighted3x3DilationErosionShader& p);
  // The same, the fields of sFlowFieldWeighted3x3DilationErosionShader as parameters in their order.
  static void CreateFlowFieldWeighted3x3DilationErosionShader(
      QV::Graphics::IShaderProgram*& program, int taps, double radius, const std::vector<int>& processComponents,
      const std::vector<int>& dataComponents, const std::string& output, bool brightForeground, bool dilate,
      bool alongFlow, bool tensorInput, int maxVaryings, EShaderPrecision precision, bool normalizeStep,
      EMorphologyChannels channels = EMorphologyChannels::Separate);

  // Per pixel, the whole-texel offsets of the three-tap flow program's backward and forward taps (red and
  // green: backward x and y, blue and alpha: forward x and y, each offset + 1 over 255) for an 8-bit target
  // of the image's size; the flag arguments as the flow program's. uInvTextureDimensions as there.
  static void CreateFlowFieldTapOffsetsShader(QV::Graphics::IShaderProgram*& program, bool alongFlow,
                                              bool tensorInput, int maxVaryings, EShaderPrecision precision,
                                              bool normalizeStep);
  // dilateSteps.size() (one or two) three-tap steps through the tap offsets, in order, each a dilation when
  // true; the rest as the flow program with three taps. With two steps, the output's c0 is the pass's input
  // at the pixel, so channels the output passes through from c0 come out as after two passes. Refused
  // with a log line: no step or more than two, and the flow program's channel refusals.
  static void CreateFlowFieldDilationErosionStepsShader(QV::Graphics::IShaderProgram*& program,
                                                        const std::vector<bool>& dilateSteps,
                                                        const std::vector<int>& processComponents,
                                                        const std::vector<int>& dataComponents,
                                                        const std::string& output, bool brightForeground,
                                                        EShaderPrecision precision,
                                                        EMorphologyChannels channels = EMorphologyChannels::Separate);
};

}  // namespace QV::Shaders
