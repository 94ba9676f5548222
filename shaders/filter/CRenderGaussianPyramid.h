#pragma once

// Drivers of the Gaussian pyramid programs (shaders/filter/CShaderProgramsGaussianPyramid.h): one level down
// and one level up, each as two passes of one program, first along y and then along x. One group of CRender
// (shaders/core/QVRender.h).
//
//   Reduce: input -> intermediate (the input's width, the output's height) blurred along y, then
//     intermediate -> output blurred along x, both cleared and linearly sampled. Each pass's texture matrix
//     puts target texel i on source texel 2i along its axis, so output texel (i, j) is input texel (2i, 2j)
//     blurred in both directions; an output of half the input's size (rounded up) is the next level. The
//     program's matrix is left at the identity after the step.
//   Expand: input -> intermediate (the input's width, the output's height) along y, then intermediate ->
//     output along x, both cleared and nearest sampled, each with the step of one texel of its target and
//     the target's size for the program's parity. Output texel 2k along an axis lies on input texel k and
//     2k + 1 between k and k + 1 when the output is twice the input's size.
//
// A missing device, program, quad or texture, or a pass that would read its own target, is refused with a
// log line and nothing drawn.

#include "graphics/GraphicsDeclarations.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Shaders {

struct CRenderGaussianPyramid {
  static void GaussianPyramidReduce(Graphics::IDevice* device, Graphics::IShaderProgram* reduce,
                                    Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                                    Graphics::ITexture2D* intermediate, Graphics::ITexture2D* output);
  static void GaussianPyramidExpand(Graphics::IDevice* device, Graphics::IShaderProgram* expand,
                                    Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                                    Graphics::ITexture2D* intermediate, Graphics::ITexture2D* output);

  // Texture matrices of the pyramid programs ("uModelViewProjectionTextureMatrix"): per axis the map
  // u -> h + s (u + t) from a destination texture coordinate to the source's, t = -0.5 / destination size,
  // h = 0.5 / source size. Reduction (n source texels, m destination texels, k = 1 for an even n):
  // s = (n - k - 1) m / ((m - 1) n), so destination texel i reads the centre of source texel 2i. Expansion
  // (k = 1 for an even m): s = (n - 1) m / ((m - 1 - k) n), so destination texel i reads source position i / 2.
  // An axis left alone has s = 1 and t = h = 0. Destination sizes of 1 (reduction) or 1 and 2 (expansion)
  // have no such map: that axis is left alone, with a log line.
  //
  // One axis: y when the widths are equal, else x (whatever the heights).
  static Math::CMatrix4<float> GaussianPyramidReduceModelViewTextureMatrix(int sourceWidth, int sourceHeight,
                                                                            int destinationWidth,
                                                                            int destinationHeight);
  static Math::CMatrix4<float> GaussianPyramidReduceByHalfModelViewTextureMatrix(int sourceWidth, int sourceHeight,
                                                                                  int destinationWidth,
                                                                                  int destinationHeight);
  static Math::CMatrix4<float> GaussianPyramidExpandModelViewTextureMatrix(int sourceWidth, int sourceHeight,
                                                                            int destinationWidth,
                                                                            int destinationHeight);
  // t, s and h of one axis of n source and m destination texels.
  static void GaussianPyramidModelViewTextureMatrixParameters(bool reduce, int n, int m, float& t, float& s, float& h);

  // One pass into the output reading the input linearly through the expansion matrix (the simple-expand
  // program).
  static void GaussianPyramidSimpleExpand(Graphics::IDevice* device, Graphics::IShaderProgram* simpleExpand,
                                          Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                                          Graphics::ITexture2D* output);
  // The simple expansion into the output, then the smoothing program along y into the intermediate (the
  // output read nearest; "uInvTextureDimensions" (0, y), "uTextureDimensions" the intermediate's size) and
  // along x back into the output ((x, 0)). inverseSize: (x, y), the reciprocal of the output's size.
  static void GaussianPyramidExpand(Graphics::IDevice* device, Graphics::IShaderProgram* simpleExpand,
                                    Graphics::IShaderProgram* smoothing, const Math::CVector2<float>& inverseSize,
                                    Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                                    Graphics::ITexture2D* intermediate, Graphics::ITexture2D* output);

  // The guided filter's statistics one level down. Level 0: P1 from the input (nearest) into the output,
  // then P2 along y ("uInvTextureDimension" y) into the scratch and P3 along x back into the output.
  static void GuidedPyramidReduce0(Graphics::IDevice* device, Graphics::IVertexArrayObject* quad,
                                   Graphics::IShaderProgram* p1, Graphics::IShaderProgram* p2,
                                   Graphics::IShaderProgram* p3, const Math::CVector2<float>& inverseSize,
                                   Graphics::ITexture2D* scratch, Graphics::ITexture2D* input,
                                   Graphics::ITexture2D* output);
  // Further levels: A reduces the source along y into the intermediate (one-axis matrix, y); B reduces along
  // x into the output (one-axis matrix, x) reading the guide on unit 1 (nearest at the output's size, else
  // linear) through "uIModelViewProjectionTextureMatrix", the both-axes reduction from the source's size.
  static void GuidedPyramidReduce1(Graphics::IDevice* device, Graphics::IShaderProgram* a, Graphics::IShaderProgram* b,
                                   Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* source,
                                   Graphics::ITexture2D* guide, Graphics::ITexture2D* intermediate,
                                   const Math::CVector2<float>& inverseSize, Graphics::ITexture2D* output);
};

}  // namespace QV::Shaders
