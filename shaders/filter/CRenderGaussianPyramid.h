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

namespace QV::Graphics {
class IDevice;
class IShaderProgram;
class ITexture2D;
class IVertexArrayObject;
}  // namespace QV::Graphics

namespace QV::Shaders {

struct CRenderGaussianPyramid {
  static void GaussianPyramidReduce(Graphics::IDevice* device, Graphics::IShaderProgram* reduce,
                                    Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                                    Graphics::ITexture2D* intermediate, Graphics::ITexture2D* output);
  static void GaussianPyramidExpand(Graphics::IDevice* device, Graphics::IShaderProgram* expand,
                                    Graphics::IVertexArrayObject* quad, Graphics::ITexture2D* input,
                                    Graphics::ITexture2D* intermediate, Graphics::ITexture2D* output);
};

}  // namespace QV::Shaders
