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

// One streamline walk by name. The weighting selects the function: plain (streamlineIntegration),
// bilateral (a range weight on the difference to the centre sample) or joint (the range weight on the
// guide image's difference); the range sigma and the guide's fields are read only by the forms that use
// them.
struct sStreamlineIntegration {
  enum class EWeighting { Plain, Bilateral, Joint };

  EWeighting weighting = EWeighting::Plain;
  // Walk along the minor eigenvector (else the major one).
  bool minor = true;
  double sigma = 1.0;
  double rangeSigma = 1.0;
  int size = 1;
  double sigmaFactor = 1.0;
  int order = 1;
  bool adaptive = false;
  float stepScale = 1.0f;
  // The eigenvector is turned by a matrixForEigenvector parameter.
  bool matrix = false;
  // The GLSL type of the result and the swizzle of a sample's part; the same for the guide.
  std::string type{}, partSwizzle{}, guideType{}, guidePartSwizzle{};
  float sigmaScale = 1.0f;
  // The texture indices of the image, the guide and the eigenvector (or tensor) samplers.
  std::string imageIndex{}, guideIndex{}, eigenvectorIndex{};
};

struct CShaderProgramsStreamlineIntegration {
  // The function the arguments name.
  static QV::Graphics::CSource FragmentShaderFunctionStreamlineIntegration(const sStreamlineIntegration& arguments);

  // The three forms with the arguments in order.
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
