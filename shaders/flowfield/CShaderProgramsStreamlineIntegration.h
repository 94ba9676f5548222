#pragma once

// GLSL function generators that smooth an image along the flow of its structure tensor: every pixel becomes
// a Gaussian-weighted average of samples taken by walking from it along the minor (or major) eigenvector
// field, forwards and backwards, re-reading the eigenvector at every step and turning it so that the walk
// does not reverse. Part of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Each function exists in two forms: adaptive (a loop whose Gaussian weight follows the arc length walked,
// lengthened by the turning angle so that sharp bends end the walk early) and unrolled (one fixed discrete
// Gaussian coefficient per step, written into the text). The bilateral forms multiply each weight by a
// range weight on the difference to the centre sample (or, joint, on a guide image's difference).
//
// Signatures of the generated functions: "<type> streamlineIntegration(sampler2D img<image>, sampler2D
// img<eigenvector>, vec2 textureCoordinate0, vec2 invTextureDimensions[, mat2 matrixForEigenvector])";
// bilateralStreamlineIntegration the same; jointBilateralStreamlineIntegration with the guide's sampler
// after the image's. The program pastes first readM(in|aj)orEigenvector and readNextM(in|aj)orEigenvector
// generated with the same minor flag, order and matrix option (with the cosTheta output for the adaptive
// form only), acosine for the adaptive form, and structureTensorToMinorEigenvector for a tensor source.
//
// The size must be a positive odd number, the range sigma positive and the spatial sigma (times its
// factor) positive for the adaptive form: otherwise the text is empty, with a log line. Size 1 returns the
// centre sample in both forms.

#include <string>

#include "graphics/CSource.h"

namespace QV::Shaders {

struct CShaderProgramsStreamlineIntegration {
  static QV::Graphics::CSource FragmentShaderFunctionStreamlineIntegration(
      bool minor, double sigma, int size, double sigmaFactor, int order, bool adaptive, float stepScale, bool matrix,
      const std::string& type, const std::string& partSwizzle, float sigmaScale, const std::string& imageIndex,
      const std::string& eigenvectorIndex);
  static QV::Graphics::CSource FragmentShaderFunctionBilateralStreamlineIntegration(
      bool minor, double sigma, double rangeSigma, int size, double sigmaFactor, int order, bool adaptive,
      float stepScale, bool matrix, const std::string& type, const std::string& partSwizzle, float sigmaScale,
      const std::string& imageIndex, const std::string& eigenvectorIndex);
  static QV::Graphics::CSource FragmentShaderFunctionJointBilateralStreamlineIntegration(
      bool minor, double sigma, double rangeSigma, int size, double sigmaFactor, int order, bool adaptive,
      float stepScale, bool matrix, const std::string& type, const std::string& partSwizzle,
      const std::string& guideType, const std::string& guidePartSwizzle, float sigmaScale,
      const std::string& imageIndex, const std::string& guideIndex, const std::string& eigenvectorIndex);
};

}  // namespace QV::Shaders
