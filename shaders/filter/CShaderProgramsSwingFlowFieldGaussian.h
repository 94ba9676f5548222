#pragma once

// Swing line-integral smoothing along a flow field: the swing of CShaderProgramsSwingGaussian with a base
// direction that varies from pixel to pixel, the minor (along the flow lines) or major eigenvector read
// from img1. Each direction of the swing is that eigenvector times a rotation matrix written into the text
// (the row-vector product turns it clockwise by the angle). Along each direction the program smooths
// straight (flowFieldGaussian, taps one eigenvector step apart) or along the streamline
// (streamlineIntegration, re-reading the field at every step so that the walk bends with the flow). One
// group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Units: img0 the image (linear sampling declared as its required template), img1 the structure tensor
// (mediump) with fromStructureTensor, else a packed minor direction (lowp). Uniforms: uInvTextureDimensions
// (starts at (0, 0); the caller sets the reciprocal texture size), uExposure (starts at 1.0).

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

// The parameters of CreateSwingFlowFieldGaussianLICShader, by name.
struct sSwingFlowFieldGaussianLICShader {
  double swingSigma{};
  double sigma{};
  int dimension{};
  double sigmaFactor{};
  bool minorEigenvector{};
  sGrayConversion gray{};
  bool fromStructureTensor{};
  int swingCount{};
  QV::Math::CVector2<float> swingAngles{};
  bool streamline{};
  sChannelOutput output{};
  bool maxNormScaling{};
};

struct CShaderProgramsSwingFlowFieldGaussian {
  // "mat2(cos, sin, -sin, cos)" of the angle, "mat2(1.0)" for exactly 0.
  static std::string SwingRotationMatrix(float theta);

  // Locals for outputExpression: v the swung sum, a the grey of v raised to uExposure when exactly r, g and b
  // are smoothed and grayType is not 9 (otherwise v is raised to uExposure), and in the straight form also
  // c0 (the centre sample) and eigenvector. maxNormScaling (straight form only) scales the eigenvector so
  // that its larger component is 1. The streamline walk takes at most dimension / 2 steps each way with
  // weights exp(-d^2 / (2 (sigma sigmaFactor)^2)) of the distance walked, the pixel weighing 1.
  // Refused with one log line (the slot stays empty): a channel list without a channel 0 to 3, a negative
  // swing count, a grey type other than 0 to 4 and 9 for r, g and b, an even or non-positive dimension, a
  // negative sigma (and a zero one for the streamline).
  static void CreateSwingFlowFieldGaussianLICShader(QV::Graphics::IShaderProgram*& slot,
                                                    const sSwingFlowFieldGaussianLICShader& p);
  // The same, the fields of sSwingFlowFieldGaussianLICShader as parameters in their order.
  static void CreateSwingFlowFieldGaussianLICShader(
      QV::Graphics::IShaderProgram*& slot, double swingSigma, double sigma, int dimension, double sigmaFactor,
      bool minorEigenvector, EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange,
      EIlluminant illuminant, bool fromStructureTensor, int swingCount, const QV::Math::CVector2<float>& swingAngles,
      bool streamline, const std::vector<int>& components, const std::string& outputExpression,
      int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision, bool maxNormScaling);
};

}  // namespace QV::Shaders
