#pragma once

// One direction of a separable isotropic smoothing whose symmetric kernel is folded in pairs of taps (one
// linearly filtered read serves two texels), and the saturation-grey program. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// Folded kernel: weights w and offsets o of N entries each, outer pair ... inner pair, [centre], inner pair
// ... outer pair. With h = N / 2 the centre weight is w[h] (odd N) and pair q (q = 1 nearest) has weight
// w[h - q], read as taps 2q - 1 (negative side) and 2q (positive side). The tap coordinates number
// S = N (odd) or N + 1 (even); tap 0, the centre, always exists as a position.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The kernel of the isotropic smoothing (the type name's spelling is the one callers use).
enum class EIsotropicSmootingEquation : std::int32_t { Gaussian = 0, Box = 1, Tent = 2, DualExponential = 3 };

// The settings of one smoothing pass, by name (see CreateIsotropicSmoothingShader).
struct sIsotropicSmoothing {
  EIsotropicSmootingEquation equation = EIsotropicSmootingEquation::Gaussian;
  double kernelParameter = 1.0;
  int n = 1;
  double scale = 1.0;
  // The channels smoothed into the local v, and the channels read at the centre (c0) and carried through.
  std::vector<int> process{};
  std::vector<int> keep{};
  // The expression assigned to fragColor, and text inserted before it.
  std::string output{};
  std::string statement{};
  bool vertical = false;
  bool edge = false;
  EShaderPrecision samplerPrecision = EShaderPrecision::Lowp;
  int maxTextureVaryings = 8;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

struct CShaderProgramsIsotropicSmoothing {
  // The smoothing pass the settings describe; as the positional form below.
  static void CreateIsotropicSmoothingShader(QV::Graphics::IShaderProgram*& slot, const sIsotropicSmoothing& settings);

  // The smoothing pass. kernelParameter: the standard deviation (Gaussian) or the dual exponential's
  // parameter, unused by box and tent. n: the kernel size, odd and positive. process: the channels smoothed
  // into the local v; keep: channels read at the centre (c0) and carried through. output: the expression
  // assigned to fragColor; statement: text inserted before it. edge: v is weighted by the alpha of img1.
  // The caller sets uInvTextureDimension (one texel along the pass) and binds img0 linear.
  // Refused, with the slot left empty and a line logged: an equation outside 0 ... 3, an even or negative n,
  // a kernel parameter that is not a positive finite number where the kernel uses it, and a kernel that
  // comes out with fewer than two weights.
  static void CreateIsotropicSmoothingShader(QV::Graphics::IShaderProgram*& slot, EIsotropicSmootingEquation equation,
                                             double kernelParameter, int n, double scale,
                                             const std::vector<int>& process, const std::vector<int>& keep,
                                             const std::string& output, const std::string& statement, bool vertical,
                                             bool edge, EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                             EShaderPrecision precision);

  // A vec4 holding the grey of the image in channel grayChannel and its IPT saturation, turned into the
  // grey raised to (2 - saturation) (to a power uSaturationExponent with useSaturationExponent), in channel
  // saturationChannel (-1: none; the saturation wins when both are the same); 0.0 elsewhere. Grey types:
  // 0 luma, 1 nonlinear luminance, 2 linear luminance, 6 the alpha as stored, 8 the alpha decoded; any other
  // type is refused (slot empty, a line logged).
  static void CreateRGBToSGShader(QV::Graphics::IShaderProgram*& slot, EColorSpace colorSpace, bool nonlinearInput,
                                  bool extendedRange, EIlluminant illuminant, EGrayType grayType, int saturationChannel,
                                  bool useSaturationExponent, int grayChannel, int maxTextureVaryings,
                                  EShaderPrecision samplerPrecision, EShaderPrecision precision);
};

}  // namespace QV::Shaders
