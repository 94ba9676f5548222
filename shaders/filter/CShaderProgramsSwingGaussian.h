#pragma once

// Swing line-integral smoothing: a one-dimensional Gaussian along a direction, taken for a fan of directions
// turned from a base direction through evenly spaced angles and added with Gaussian weights of the angles,
// so that the blur is shaped like a bow tie rather than a line. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// - flowFieldGaussian, a GLSL function: the Gaussian of `dimension` taps (standard deviation sigma
//   sigmaFactor steps, normalised; the impulse for sigma 0) along a step vector. The nearest form reads one
//   texel per tap; the linear form folds pairs of taps into single reads between texels and needs linear
//   sampling. Weights and offsets are literals and the loop is unrolled.
// - The swing: count intervals between angles.x and angles.y (radians) give count + 1 directions, each
//   weighted by exp(-theta^2 / (2 swingSigma^2)) normalised over the angles (centred on angle 0, not on the
//   middle of the range; a swingSigma that is not positive makes every weight 0). Count 0 is one unweighted
//   direction at angles.x. Angles, weights and turned directions are worked out on the CPU.
// - The swing program smooths img0 over the fan of a fixed base direction given in texels.
//
// Limits, refused with one log line before any text is written (a function text is empty, the slot stays
// empty): dimension odd and at least 1 (at least 3 for the linear form), sigma 0 or more, sigmaFactor
// positive, a swing count of 0 or more, a channel list selecting a channel 0 to 3, and, for r, g and b,
// a grey type 0 to 4 or 9.

#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/filter/FilterParameterGroups.h"

namespace QV::Shaders {

// The parameters of CreateSwingGaussianLICShader, by name.
struct sSwingGaussianLICShader {
  double swingSigma{};
  double sigma{};
  int dimension{};
  double sigmaFactor{};
  QV::Math::CVector2<float> direction{};
  sGrayConversion gray{};
  int swingCount{};
  QV::Math::CVector2<float> swingAngles{};
  sChannelOutput output{};
};

struct CShaderProgramsSwingGaussian {
  // The angles of a swing and their weights: count + 1 angles from angles.x to angles.y (the step and the
  // inner angles computed in float, the last angle exactly angles.y) with their normalised Gaussian weights;
  // for count 0 the single angle angles.x with weight 1. False (lists empty) for a negative count.
  static bool SwingAngles(int count, const QV::Math::CVector2<float>& angles, double swingSigma,
                          std::vector<float>& thetas, std::vector<double>& weights);
  // The direction turned counter-clockwise by theta; the direction itself for theta 0.
  static QV::Math::CVector2<float> TurnedDirection(const QV::Math::CVector2<float>& direction, float theta);

  // T flowFieldGaussian(sampler2D img<sampler>, vec2 textureCoordinate, vec2 invTextureDimensions, T c,
  // vec2 eigenvector): the sum of K[h + j] times the sample at textureCoordinate + j eigenvector
  // invTextureDimensions over j = -h ... h (h = dimension / 2), each read followed by swizzle; the centre
  // sample is c, read by the caller.
  static QV::Graphics::CSource FragmentShaderFunctionFlowFieldGaussianNearestFiltering(const std::string& type,
                                                                                       const std::string& swizzle,
                                                                                       double sigma, int dimension,
                                                                                       double sigmaFactor,
                                                                                       const std::string& sampler);
  // The same Gaussian in folded reads. hasCentre tells whether the folded kernel keeps a separate centre
  // entry (dimension / 2 even); then with centreArgument the function takes it as c (the parameter list of
  // the nearest form), otherwise it reads it itself. Without a centre entry there is no parameter c.
  static QV::Graphics::CSource FragmentShaderFunctionFlowFieldGaussianLinearFiltering(
      const std::string& type, const std::string& swizzle, double sigma, int dimension, double sigmaFactor,
      const std::string& sampler, bool centreArgument, bool& hasCentre);

  // img0 the image (linear sampling declared as its required template); components give the type T.
  // Locals for outputExpression: v the swung sum, c0 the centre sample and, when exactly r, g and b are
  // smoothed and grayType is not 9, a the grey of v raised to uExposure (v itself is then not raised);
  // otherwise v is raised to uExposure. direction is one step in texels; uInvTextureDimensions (starts at
  // (0, 0)) turns it into texture coordinates and the caller sets it to the reciprocal texture size;
  // uExposure starts at 1.0.
  static void CreateSwingGaussianLICShader(QV::Graphics::IShaderProgram*& slot, const sSwingGaussianLICShader& p);
  // The same, the fields of sSwingGaussianLICShader as parameters in their order.
  static void CreateSwingGaussianLICShader(QV::Graphics::IShaderProgram*& slot, double swingSigma, double sigma,
                                           int dimension, double sigmaFactor,
                                           const QV::Math::CVector2<float>& direction, EGrayType grayType,
                                           EColorSpace colorSpace, bool nonlinearInput, bool extendedRange,
                                           EIlluminant illuminant, int swingCount,
                                           const QV::Math::CVector2<float>& swingAngles,
                                           const std::vector<int>& components, const std::string& outputExpression,
                                           int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                           EShaderPrecision precision);

  // The tail the swing programs share: the grey value a of v raised to uExposure when gray, else v raised
  // to uExposure (widened to the vector type T).
  static QV::Graphics::CSource SwingExposure(bool gray, const QV::Graphics::CSource& grayExpression,
                                             const std::string& type);
};

}  // namespace QV::Shaders
