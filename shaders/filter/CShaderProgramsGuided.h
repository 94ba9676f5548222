#pragma once

// The guided image filter as three stages of programs. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h); CRender::Guided (shaders/core/CRenderGuided.h) runs them in order.
//
// 1. An input program packs, per texel, the values whose window means the filter needs (one read per
//    sampler, nearest):
//      one value x (a channel, a grey or the IPT saturation)  (x, x^2, 0, 0)
//      two channels x, y                                      (x, y, x^2, y^2)
//      joint: guide I, input p                                (I, p, I^2, I p)
//    With nonlinearInput the values are decoded with the sRGB curve first, so the moments are linear.
// 2. The coefficient programs average the packed values over the window, a vertical then a horizontal pass,
//    and the horizontal pass turns the means into the linear model q = a I + b:
//      self-guided  a = var / (var + uEpsilon), b = mean (1 - a)
//      joint        a = max(cov, 0) / (var_I + uEpsilon), b = mean_p - a mean_I
//    written (a, b, 0, 0) for one value and (a_x, a_y, b_x, b_y) for two.
// 3. The guided programs average a and b the same way and apply them to the guide on the horizontal pass
//    (iterations times), then mix with the unfiltered guide by uStrength (starts at 1.0) and optionally by a
//    smoothstep of one channel of img2 between uBasedOnLuminanceEdges (starts at (0, 1)), scaled by
//    uBasedOnLuminanceStrength (starts at 1.0). outputExpression may use I (filtered guide), IOriginal and v
//    (the averaged coefficients).
//
// The mean kernel, a box of dimension scale texels or a Gaussian of sigma scale, is folded on the CPU into
// linearly filtered reads written into the text (GuidedShaderCoefficientsAndOffsets); both averaging stages
// use the same kernel, so the caller builds every program with the same five kernel arguments. The
// averaging passes read img0 with linear sampling (declared as their required template) and write values
// outside 0..1, so their targets hold floats. Before drawing, the caller sets uInvTextureDimension (1 / height
// on vertical passes, 1 / width on horizontal ones; starts at 0.0) and, on the horizontal coefficient pass,
// uEpsilon (starts at 0.0; with 0 a flat window divides 0 by 0).
//
// Arguments outside the limits given below are refused with one log line before any text is written (the
// slot stays empty).

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The mean kernel of the guided filter: 0 the box; every other value the Gaussian.
enum class EGuidedMean : std::int32_t { Box = 0, Gaussian = 1 };

// The parameters of CreateGuidedShader, by name.
struct sGuidedShader {
  EGuidedMean meanKind{};
  bool sizeFromSigma{};
  double sigma{};
  int dimension{};
  double scale{};
  bool verticalPass{};
  bool coefficientsOnly{};
  bool framebufferFetch{};
  int iterations{};
  bool basedOnLuminance{};
  bool luminanceWeightsFiltered{};
  int luminanceComponent{};
  bool textureMatrix{};
  std::vector<int> dataComponents{};
  std::vector<int> processComponents{};
  std::string outputExpression{};
  EShaderPrecision coefficientPrecision{};
  EShaderPrecision guidePrecision{};
  EShaderPrecision luminancePrecision{};
  int maxTextureVaryings{};
  EShaderPrecision precision{};
};

struct CShaderProgramsGuided {
  // The odd window size of a radius: the smallest odd integer not below 2 r (0 gives 1, 2 gives 5, 2.5 gives
  // 5, 3 gives 7); 1 for a radius that is negative or not a number, and no more than 2^30 + 1.
  static int GuidedShaderDimension(double radius);

  // The folded mean kernel: weights (summing to 1) and offsets in texels, symmetric, outermost read first,
  // a centre read (offset 0) in the middle when their count is odd.
  //   Box: real width w = dimension scale; w at most 1 gives the single tap, widened to weights 0, 1, 0.
  //   Gaussian: standard deviation sigma scale, dimension taps (odd), or with sizeFromSigma the larger of 3
  //   and ceil(5 sigma scale) made odd.
  // False, with both lists empty and one log line, for a kernel that cannot be built: a width that is not
  // positive and finite, a sigma that is not positive, a fixed Gaussian tap count that is not odd, a scale
  // that is not positive.
  static bool GuidedShaderCoefficientsAndOffsets(EGuidedMean meanKind, bool sizeFromSigma, double sigma,
                                                 int dimension, double scale, std::vector<double>& foldWeights,
                                                 std::vector<double>& foldOffsets);

  // ---- Input programs (one full-screen pass, img0 read nearest at the texel).
  // Self-guided on one or two channels 0 to 3 of img0 (in channel order whatever the list's order).
  static void CreateGuidedInputShader(QV::Graphics::IShaderProgram*& slot, bool nonlinearInput,
                                      const std::vector<int>& components, EShaderPrecision samplerPrecision,
                                      int maxTextureVaryings, EShaderPrecision precision);
  // Self-guided on one grey value of img0's rgb (grey types 0 to 4).
  static void CreateGuidedInputShader(QV::Graphics::IShaderProgram*& slot, EGrayType grayType,
                                      EColorSpace colorSpace, bool nonlinearInput, bool extendedRange,
                                      EIlluminant illuminant, EShaderPrecision samplerPrecision,
                                      int maxTextureVaryings, EShaderPrecision precision);
  // Self-guided on the IPT saturation of img0's rgb (colour space 0 or 1).
  static void CreateGuidedSaturationInputShader(QV::Graphics::IShaderProgram*& slot, EColorSpace colorSpace,
                                                bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
                                                EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                                EShaderPrecision precision);
  // Joint: the input p in img0, the guide I in img1, both the same channel 0 to 3.
  static void CreateGuidedJointInputShader(QV::Graphics::IShaderProgram*& slot, bool nonlinearInput, int component,
                                           EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                           EShaderPrecision precision);
  // Joint: the guide I in img0, the input p in img1, each its own channel 0 to 3.
  static void CreateJointGuidedInputShader(QV::Graphics::IShaderProgram*& slot, bool nonlinearInput,
                                           int guideComponent, int inputComponent, EShaderPrecision guidePrecision,
                                           EShaderPrecision inputPrecision, int maxTextureVaryings,
                                           EShaderPrecision precision);

  // ---- Coefficient programs. components: only its length counts, one value or two (the layouts above).
  static void CreateGuidedCoefficientsShader(QV::Graphics::IShaderProgram*& slot, EGuidedMean meanKind,
                                             bool sizeFromSigma, double sigma, int dimension, double scale,
                                             bool verticalPass, const std::vector<int>& components,
                                             EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                             EShaderPrecision precision);
  static void CreateGuidedJointCoefficientsShader(QV::Graphics::IShaderProgram*& slot, EGuidedMean meanKind,
                                                  bool sizeFromSigma, double sigma, int dimension, double scale,
                                                  bool verticalPass, EShaderPrecision samplerPrecision,
                                                  int maxTextureVaryings, EShaderPrecision precision);

  // ---- Guided programs: img0 the coefficients (or the vertical result), img1 the guide at the texel
  // (horizontal pass only; not with framebufferFetch, which reads the target's current colour and needs a
  // device that offers it), img2 the luminance source (basedOnLuminance, channel luminanceComponent 0 to 3).
  //   coefficientsOnly: the horizontal pass writes the averaged coefficients, (v, 0, 0) or v.
  //   textureMatrix: coordinates through uModelViewProjectionTextureMatrix (and the guide's through
  //   uIModelViewProjectionTextureMatrix on the horizontal pass), both starting as the identity; costs two
  //   varyings on the horizontal pass.
  //   dataComponents: the one or two guide channels filtered (the channels of the input program);
  //   processComponents: further guide channels carried along unfiltered in I.
  static void CreateGuidedShader(QV::Graphics::IShaderProgram*& slot, const sGuidedShader& p);
  // The same, the fields of sGuidedShader as parameters in their order.
  static void CreateGuidedShader(QV::Graphics::IShaderProgram*& slot, EGuidedMean meanKind, bool sizeFromSigma,
                                 double sigma, int dimension, double scale, bool verticalPass, bool coefficientsOnly,
                                 bool framebufferFetch, int iterations, bool basedOnLuminance,
                                 bool luminanceWeightsFiltered, int luminanceComponent, bool textureMatrix,
                                 const std::vector<int>& dataComponents, const std::vector<int>& processComponents,
                                 const std::string& outputExpression, EShaderPrecision coefficientPrecision,
                                 EShaderPrecision guidePrecision, EShaderPrecision luminancePrecision,
                                 int maxTextureVaryings, EShaderPrecision precision);
};

}  // namespace QV::Shaders
