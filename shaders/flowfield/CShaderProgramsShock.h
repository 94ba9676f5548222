#pragma once

// Single-pass shock filters: each pixel takes the largest or the smallest value found along a short line
// through it (dilation on one side of an edge, erosion on the other), chosen by a selector image that holds
// the sign of a second derivative across the edge. Repeated, soft edges become steps. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h); the two-pass programs that make their own sign image are
// CShaderProgramsTwoPassShock.
//
// CreateShockShader: img0 the eigenvector image (packed), img1 the selector in alpha (0 erode, 1 dilate,
//   between blends the two per channel), img2 the image. The line has `size` samples one step apart along
//   the major or minor eigenvector. Size 3 compares the three samples; any other size compares three
//   windows of width `radius` (the centred one and one either side), each a weighted sum of the samples it
//   covers (MinMax3SampleWeights). With all four channels whole colours are chosen by their alpha, which the
//   caller fills with grey (ties go to the later candidate); with one channel the value is spread to all four
//   outputs. Accepted: one channel or all four; an odd size, 3, or 2J + 1 where J is the distance of the
//   farthest cell the outer window reaches, with a radius above 1 whose centred window fits in J.
// CreateAlternateShockShader: img0 the eigenvector image or the structure tensor, img1 the signed selector
//   in one channel, img2 the image. Every sample carries its grey in alpha; the samples may be resampled into
//   fewer, wider windows (MinMaxSampleWeights), and the pixel takes the window of smallest grey where the
//   selector is negative and of largest grey where it is positive (the reverse without minimumFirst). With a
//   threshold above 0 pixels whose |selector| is at most the threshold keep their own colour (grey in alpha).
//   Accepted: at least 3 samples, 1 to `samples` windows, resampling windows wider than 1e-6 that lie within
//   the samples and read none before their own index, a channel 0 to 3, grey types 0, 1 and 3 (the others
//   need functions the program does not paste, or give no grey).
//
// Inputs outside these ranges would give text that does not compile (or reads samples that were already
// replaced): the slot is left empty with one log line. Both programs take uInvTextureDimensions (one texel,
// set per draw; (0, 0) at creation) and vTexture0.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// One source sample's share of a resampled window.
struct sSampleWeight {
  int index = 0;        // the sample (the GLSL variable c<index>)
  float weight = 0.0f;  // normalised so that the weights of one window sum to 1
};

// The settings of one alternate shock program, by name (see CreateAlternateShockShader above).
struct sAlternateShock {
  int windows = 3;
  int samples = 3;
  double windowWidth = 1.0;
  EGrayType grayType = EGrayType::Luma;
  float threshold = 0.0f;
  // The window of smallest grey where the selector is negative (largest without it).
  bool minimumFirst = true;
  // Sample along the major eigenvector (else the minor one).
  bool major = true;
  int selectorChannel = 0;
  // img0 holds the structure tensor, else a packed eigenvector.
  bool tensorInput = false;
  EColorSpace colorSpace = EColorSpace::SRGB;
  bool nonlinearInput = false;
  bool extendedRange = false;
  EIlluminant illuminant = EIlluminant::D65;
  int maxTextureVaryings = 8;
  EShaderPrecision selectorPrecision = EShaderPrecision::Lowp;
  EShaderPrecision imagePrecision = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
  bool unitScaling = false;
};

struct CShaderProgramsShock {
  static void CreateShockShader(QV::Graphics::IShaderProgram*& slot, int size, double radius, bool major,
                                const std::vector<int>& components, int maxTextureVaryings,
                                EShaderPrecision precision, bool unitScaling);
  // The alternate program of the settings; as the positional form below.
  static void CreateAlternateShockShader(QV::Graphics::IShaderProgram*& slot, const sAlternateShock& settings);
  static void CreateAlternateShockShader(QV::Graphics::IShaderProgram*& slot, int windows, int samples,
                                         double windowWidth, EGrayType grayType, float threshold, bool minimumFirst,
                                         bool major, int selectorChannel, bool tensorInput, EColorSpace colorSpace,
                                         bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
                                         int maxTextureVaryings, EShaderPrecision selectorPrecision,
                                         EShaderPrecision imagePrecision, EShaderPrecision precision,
                                         bool unitScaling);
  // Appends one list per window: `count` windows of `width` side by side, centred in [0, samples], sample j
  // covering [j, j + 1). Each list names the samples the window overlaps by more than 1e-6, in increasing
  // order, with the overlaps normalised to sum 1.
  static void MinMaxSampleWeights(double width, int count, int samples,
                                  std::vector<std::vector<sSampleWeight>>& weights);
};

}  // namespace QV::Shaders
