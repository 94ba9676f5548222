#pragma once

// Resampling programs: the cubic B-spline in four linearly filtered reads, the separable Lanczos pass of
// any radius with a polynomial kernel, and a single-pass Lanczos of radius 2 with the exact kernel. One group
// of CShaderPrograms (shaders/core/QVShaderPrograms.h); CRender::BicubicUpsample, LanczosUpsample and
// ReferenceLanczosUpsample run them.
//
// Common to the three:
//   components: the channels 0 to 3 read and filtered (type T, order and duplicates do not matter). A list
//               that selects no channel is refused with a log line.
//   outputExpression: assigned to fragColor (a vec4); it reads the filtered value (c, or color in the
//               reference Lanczos) and the grey a.
//   grayType and the colour arguments: a grey of the result in the float a, only when the list is exactly
//               0, 1, 2 and grayType is not 9. A grey type without an expression is refused with a log line.
//   textureMatrix: source positions through uModelViewProjectionTextureMatrix (starts as the identity).
//   samplerPrecision: of img0; precision: of both stages.
// Before each draw the caller sets uTextureDimensions to the source's size in texels and
// uInvTextureDimensions to its reciprocal; they start as (1, 1) and (0, 0).

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/filter/FilterParameterGroups.h"

namespace QV::Shaders {

// The parameters of CreateLanczosUpsamplingShader, by name.
struct sLanczosUpsamplingShader {
  int radius{};
  bool vertical{};
  std::vector<int> components{};
  std::string outputExpression{};
  sGrayConversion gray{};
  bool textureMatrix{};
  int maxTextureVaryings{};
  EShaderPrecision samplerPrecision{};
  EShaderPrecision precision{};
};

struct CShaderProgramsResampling {
  // Sixteen B-spline taps around each position, folded pairwise into four reads; img0 must be sampled
  // linearly (declared to the program as its required template).
  static void CreateBicubicInterpolationShader(QV::Graphics::IShaderProgram*& program,
                                               const std::vector<int>& components, const std::string& outputExpression,
                                               EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput,
                                               bool extendedRange, EIlluminant illuminant, bool textureMatrix,
                                               int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                               EShaderPrecision precision);

  // One pass along x (along y when vertical) over the 2 radius texels around the position, weighted by
  // sinc(x) sinc(x / radius) and normalised; img0 is read with nearest sampling. A radius below 1 has no
  // kernel and is refused with a log line.
  static void CreateLanczosUpsamplingShader(QV::Graphics::IShaderProgram*& program, const sLanczosUpsamplingShader& p);
  // The same, the fields of sLanczosUpsamplingShader as parameters in their order.
  static void CreateLanczosUpsamplingShader(QV::Graphics::IShaderProgram*& program, int radius, bool vertical,
                                            const std::vector<int>& components, const std::string& outputExpression,
                                            EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput,
                                            bool extendedRange, EIlluminant illuminant, bool textureMatrix,
                                            int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                            EShaderPrecision precision);

  // The 4 x 4 Lanczos of radius 2 in one pass, with the kernel from sines.
  static void CreateReferenceLanczosUpsamplingShader(QV::Graphics::IShaderProgram*& program,
                                                     const std::vector<int>& components,
                                                     const std::string& outputExpression, EGrayType grayType,
                                                     EColorSpace colorSpace, bool nonlinearInput, bool extendedRange,
                                                     EIlluminant illuminant, bool textureMatrix, int maxTextureVaryings,
                                                     EShaderPrecision samplerPrecision, EShaderPrecision precision);

  // The constants of the separable kernel's second factor for a radius, k = pi / radius: k^2 / 3!, k^4 / 5!,
  // k^6 / 7!, k^8 / 9! (sin(k x) / (k x) = 1 - x^2 (c0 - x^2 (c1 - x^2 (c2 - x^2 c3)))). False, with zeros,
  // for a radius below 1.
  static bool LanczosKernelConstants(int radius, double (&constants)[4]);
};

}  // namespace QV::Shaders
