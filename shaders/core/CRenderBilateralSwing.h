#pragma once

// Drivers of the constant-time bilateral filter and of the swing line-integral programs of the filter
// shaders. One group of CRender (shaders/core/QVRender.h).
//
// YangBilateral splits the intensity range into N levels L[0] = 0, L[k] = L[k-1] + 1 / (N - 1), L[N-1] = 1
// (N = 1 has the single level 1), smooths one weighted image per level and interpolates between the two
// levels around each pixel's intensity:
//   1. the source is the prepared source when given, else the input passed through the preparation targets
//      in order (a cleared nearest pass with the input program into each, which then becomes the source);
//   2. level 0: "uK" = L[0] on both level programs, TwoPass (level y, then level x; output cleared, nearest)
//      from the source through scratch[2] into scratch[0];
//   3. level k = 1 ... N-1: "uK" = L[k], TwoPass into scratch[j] (j = 1, 0, 1, ...), then the combine program
//      into the output without clearing, the input on unit 0 (nearest), scratch[1-j] and scratch[j] on units
//      1 and 2 (linear), vec2 "uK" = (L[k-1], 1 / (L[k] - L[k-1])).
//   The output accumulates one combine pass per level interval; the caller prepares it. The programs are
//   read from their slots at each use.
// GaussianSwing and BilateralSwing: one cleared pass into the output, the input on unit 0 (linear), the
//   guide on unit 1 (linear, bilateral only) and the optional extra texture on the next unit with the
//   caller's template; "uModelViewProjectionMatrix", "uInvTextureDimensions" and "uExposure" are set.
//
// A missing device, program, quad or texture, fewer than three scratch textures, a level count of 0 or
// below -1, or a pass that would read its own target, is refused with a log line and nothing drawn.

#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Shaders {

// The program slots of one YangBilateral call, read at each use (the input program only when the source
// is prepared by the call, combine only with more than one level).
struct sYangBilateralSlots {
  Graphics::IShaderProgram*& inputProgram;
  Graphics::IShaderProgram*& levelY;
  Graphics::IShaderProgram*& levelX;
  Graphics::IShaderProgram*& combine;
};

// The arguments of one YangBilateral call, by name (the slots are passed beside them).
struct sYangBilateral {
  Graphics::IDevice* device = nullptr;
  Math::CVector2<float> inverseSize{0.0f, 0.0f};
  // The level count N, or -1 for YangBilateralN(rangeSigma).
  int levels = -1;
  double rangeSigma = 0.1;
  Graphics::IVertexArrayObject* quad = nullptr;
  Graphics::ITexture2D* input = nullptr;
  // The source when prepared already; else the input passes through the preparation targets in order.
  Graphics::ITexture2D* preparedSource = nullptr;
  std::vector<Graphics::ITexture2D*> preparationTargets{};
  // At least three textures.
  std::vector<Graphics::ITexture2D*> scratch{};
  Graphics::ITexture2D* output = nullptr;
};

struct CRenderBilateralSwing {
  // The automatic level count for a range sigma: ceil(1 / sigma) + 1, at least 2 and at most 30. A sigma
  // that is not above 0 is logged and gets 30.
  static int YangBilateralN(double rangeSigma);
  // The smallest range sigma worth asking for: 1/51, whose automatic count is already capped at 30.
  static double YangBilateraMinSigmaR();
  // The filter as the slots and arguments say; as the positional form below.
  static void YangBilateral(const sYangBilateralSlots& slots, const sYangBilateral& arguments);
  // levels: the level count N, or -1 for YangBilateralN(rangeSigma).
  static void YangBilateral(Graphics::IDevice* device, Graphics::IShaderProgram*& inputProgram,
                            Graphics::IShaderProgram*& levelY, Graphics::IShaderProgram*& levelX,
                            Graphics::IShaderProgram*& combine, const Math::CVector2<float>& inverseSize, int levels,
                            double rangeSigma, Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                            Graphics::ITexture2D* preparedSource,
                            const std::vector<Graphics::ITexture2D*>& preparationTargets,
                            const std::vector<Graphics::ITexture2D*>& scratch, Graphics::ITexture2D* output);
  static void GaussianSwing(Graphics::IDevice* device, Graphics::IShaderProgram* program, float exposure,
                            Graphics::IVertexArrayObject* quad, const Math::CVector2<float>& inverseSize,
                            Graphics::ITexture2D* input, Graphics::ITexture2D* second,
                            const Graphics::CTextureTemplate& secondSampling, const Math::CMatrix4<float>& matrix,
                            Graphics::ITexture2D* output);
  static void BilateralSwing(Graphics::IDevice* device, Graphics::IShaderProgram* program, float exposure,
                             Graphics::IVertexArrayObject* quad, const Math::CVector2<float>& inverseSize,
                             Graphics::ITexture2D* input, Graphics::ITexture2D* guide, Graphics::ITexture2D* third,
                             const Graphics::CTextureTemplate& thirdSampling, const Math::CMatrix4<float>& matrix,
                             Graphics::ITexture2D* output);
};

}  // namespace QV::Shaders
