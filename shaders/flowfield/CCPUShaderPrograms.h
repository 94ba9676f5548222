#pragma once

// CPU versions of the arithmetic of several GLSL functions and programs of the shader library, each
// computing what its counterpart computes with fixed constants in place of the program's uniforms, and test
// drivers that print kernels and filtered values of the XDoG and flow-field DoG filters to standard output.
// Nothing in the application calls them; they check and explain the GPU side. No state; all static.
//
// A structure tensor is (E, G, F) = (gx^2, gy^2, gx gy). Lab colours of the colour-difference routines are
// in unit scale (L in 0..1, a and b divided by 100), as the GLSL function takes them.

#include <cstdio>
#include <vector>

#include "math/CVector.h"

namespace QV::Shaders {

// One weighted sum of the XDoG filters: sum over j of weights[j] values[clamp(centre + j - m/2)], m the
// number of weights, in double; 0 without weights.
float XDoGNoShift0(int centre, const std::vector<double>& values, const std::vector<double>& weights);

struct CCPUShaderPrograms {
  // The float Sobel structure-tensor program: neighbours at (+1, +1), (+1, -1), (-1, +1), (-1, -1), (+1, 0),
  // (-1, 0), (0, +1), (0, -1); (E, G, F, weight), the weight 1 where the tensor's larger eigenvalue reaches
  // 0.001. useGiven takes the gradient as given instead.
  static Math::CVector4<float> CreateFloatStructureTensorSobelShader(float a0, float a1, float a2, float a3, float a4,
                                                                      float a5, float a6, float a7, bool useGiven,
                                                                      const Math::CVector2<float>& given);
  // The unit minor eigenvector ((0, 1) for a zero or isotropic tensor), never packed.
  static Math::CVector2<float> structureTensorToMinorEigenvector(Math::CVector3<float> egf);
  // The tensor of the same trace turned by the noise t (0.5 changes nothing), strength 0.5.
  static Math::CVector3<float> perturbStructureTensor(Math::CVector3<float> egf, float t);
  // (larger, smaller) eigenvalue; (0, 0) unless the trace is positive.
  static Math::CVector2<float> structureTensorToEigenvalues(Math::CVector3<float> egf);
  static Math::CVector3<float> StructureTensor(const Math::CVector2<float>& gradient);
  static Math::CVector2<float> StructureTensorToEigenvector(const Math::CVector3<float>& egf, bool minor);

  // The grey-level quantization of a value 0..255 to `levels` levels, hard or smooth (two smooth forms).
  static float GrayscaleQuantization(float value, int levels, bool smooth, float width, bool variant);

  // A coordinate packed into three bytes (low parts in x and y, the high parts in z with widthFactor) and
  // back; decode(encode(p)) is floor(p) for coordinates 0 to 4095 with a factor of 16.
  static Math::CVector3<float> encodeFragCoord(const Math::CVector2<float>& coordinate, float widthFactor);
  static Math::CVector2<float> decodeFragCoord(const Math::CVector3<float>& packed, float widthFactor);

  // The simplex noise helpers and snoise.
  static Math::CVector3<float> Mod289(const Math::CVector3<float>& x);
  static Math::CVector2<float> Mod289(const Math::CVector2<float>& x);
  static Math::CVector3<float> Permute(const Math::CVector3<float>& x);
  static float SNoise(const Math::CVector2<float>& v);

  // Linear interpolation of samples taken every `step` at `position`; the caller provides the sample after.
  static double SamplingTestValue(const double* samples, double step, double position);

  // The guided filter in one dimension, guided by its own input: a v[n/2] + (1 - a) mean, a = var / (eps +
  // var), over the weighted values; printed as well as returned.
  static float SimplifiedGuidedImageFilter1D(const std::vector<float>& values, const std::vector<double>& weights,
                                             float epsilon);

  // S_L / S_C of CIEDE2000 as the GLSL function computes it (no G factor), and three variants with the G
  // factor: CIE scale, unit scale, and unit scale with the logistic form of G the GLSL uses.
  static float deltaEDE2000ChromaScale(Math::CVector3<float> lab1, Math::CVector3<float> lab2);
  static float deltaEDE2000ChromaScale_x_0(Math::CVector3<float> lab1, Math::CVector3<float> lab2);
  static float deltaEDE2000ChromaScale_x_1(Math::CVector3<float> lab1, Math::CVector3<float> lab2);
  static float deltaEDE2000ChromaScale_x_2(Math::CVector3<float> lab1, Math::CVector3<float> lab2);

  // Test drivers: they print to `out` (standard output unless a test passes another stream).
  static void XFDoGSamplingTest(std::FILE* out = stdout);
  static void XDoGScalingTest0(std::FILE* out = stdout);
  static void XDoGScalingTest1(std::FILE* out = stdout);
  static void XDoGScalingAndSeparateGaussianTest(std::FILE* out = stdout);
  // Reseeds the C library's generator (9191) for its 9 x 9 grid.
  static void FDoGSeparabiltyTest(bool scaled, std::FILE* out = stdout);
};

}  // namespace QV::Shaders
