#pragma once

// Swing bilateral line-integral smoothing along a flow field: the swing of CShaderProgramsSwingBilateral with
// the base direction read per pixel from a flow field, the minor (along the flow lines) or major
// eigenvector, turned by a rotation matrix written into the text for every angle (the row-vector product
// turns it clockwise by the angle). Straight: the bilateral line filter along the turned eigenvector, all
// directions pooled into one weight sum. Streamline: the bilateral filter along the curved streamline
// (bilateralStreamlineIntegration), the per-direction means added with the angle weights. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Units: img0 the image (linear sampling declared as its required template) and img1 the flow field: the
// structure tensor (mediump) with fromStructureTensor, else a packed minor direction (lowp).
// Uniforms: uInvTextureDimensions (starts at (0, 0); the caller sets the reciprocal texture size),
// uExposure (starts at 1.0, raises v). Locals for outputExpression: v and, straight, c0 and eigenvector.
// maxNormScaling (straight only) scales the eigenvector so that its larger component is 1.
//
// Refused with one log line before any text is written (the slot stays empty): a channel list without a
// channel 0 to 3, a negative swing count, and the kernels the line filters refuse (dimension odd and
// positive, sigma 0 or more (positive for the streamline), sigmaFactor and rangeSigma positive).

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/filter/FilterParameterGroups.h"

namespace QV::Shaders {

// The settings of CreateSwingFlowFieldBilateralLICShader, in its parameter order.
struct sSwingFlowFieldBilateralLICShader {
  double swingSigma{};
  double sigma{};
  double rangeSigma{};
  int dimension{};
  double sigmaFactor{};
  bool minorEigenvector{};
  bool fromStructureTensor{};
  int swingCount{};
  QV::Math::CVector2<float> swingAngles{};
  bool streamline{};
  sChannelOutput output{};
  bool maxNormScaling{};
};

// The settings of CreateSwingFlowFieldJointBilateralLICShader: the plain ones and the guide's channels and
// sampler precision.
struct sSwingFlowFieldJointBilateralLICShader : sSwingFlowFieldBilateralLICShader {
  std::vector<int> rangeComponents{};
  EShaderPrecision rangeSamplerPrecision{};
};

struct CShaderProgramsSwingFlowFieldBilateral {
  static void CreateSwingFlowFieldBilateralLICShader(QV::Graphics::IShaderProgram*& slot,
                                                     const sSwingFlowFieldBilateralLICShader& p);
  // The same, the fields of sSwingFlowFieldBilateralLICShader as parameters in their order.
  static void CreateSwingFlowFieldBilateralLICShader(
      QV::Graphics::IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension,
      double sigmaFactor, bool minorEigenvector, bool fromStructureTensor, int swingCount,
      const QV::Math::CVector2<float>& swingAngles, bool streamline, const std::vector<int>& components,
      const std::string& outputExpression, int maxTextureVaryings, EShaderPrecision samplerPrecision,
      EShaderPrecision precision, bool maxNormScaling);
  // The joint form: img1 is the guide whose rangeComponents give the range weights (precision
  // rangeSamplerPrecision, linear sampling declared) and the flow field moves to img2. Straight, the output
  // can also use c0Range, the guide at the pixel. An empty guide channel list is refused too.
  static void CreateSwingFlowFieldJointBilateralLICShader(QV::Graphics::IShaderProgram*& slot,
                                                          const sSwingFlowFieldJointBilateralLICShader& p);
  // The same, the fields of sSwingFlowFieldJointBilateralLICShader as parameters in their order.
  static void CreateSwingFlowFieldJointBilateralLICShader(
      QV::Graphics::IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension,
      double sigmaFactor, bool minorEigenvector, bool fromStructureTensor, int swingCount,
      const QV::Math::CVector2<float>& swingAngles, bool streamline, const std::vector<int>& components,
      const std::vector<int>& rangeComponents, const std::string& outputExpression, int maxTextureVaryings,
      EShaderPrecision samplerPrecision, EShaderPrecision rangeSamplerPrecision, EShaderPrecision precision,
      bool maxNormScaling);
};

}  // namespace QV::Shaders
