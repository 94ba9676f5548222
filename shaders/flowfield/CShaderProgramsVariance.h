#pragma once

// The GLSL functions that measure the local variance of samples along a direction, for the variance mask
// (CVariance) of the flow-aligned XDoG and tone-mapping programs. Part of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).

#include <string>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"

namespace QV::Shaders {

class CVariance;

struct CShaderProgramsVariance {
  // "T varianceComputation(sampler2D img<suffix>, vec2 eigenvector, vec2 coord)": reads n samples of the
  // variance's channels (through its sample template) at coord and 1 ... n/2 steps of eigenvector on either
  // side, and returns their variance (Gaussian weights of the stage's sigma, equal weights for sigma <= 0).
  // Empty, with a log line, without a device, without channels, for an n that is not a positive odd number,
  // or for a sample template that is not one "%s".
  static QV::Graphics::CSource FragmentShaderFunctionVarianceComputation(const QV::Graphics::IDevice* device,
                                                                         const CVariance& variance, int n,
                                                                         const std::string& imageSuffix);
  // "T varianceComputation(T v[n])" over samples already read; empty for n <= 1 or an even n.
  static QV::Graphics::CSource FragmentShaderFunctionVarianceComputation(const std::string& type, int n, double sigma);
  // The statements that read v[0] ... v[n-1] (v[2k-1] and v[2k] the samples k steps before and after the
  // centre v[0]) and leave their variance in the local "variance" of the type; empty for a size that is not
  // a positive odd number.
  static QV::Graphics::CSource FragmentShaderPartialFunctionVarianceComputation(const std::string& type, int n,
                                                                                double sigma);
};

}  // namespace QV::Shaders
