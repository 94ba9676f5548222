#pragma once

// The driver of the summed-area table passes (shaders/filter/CShaderProgramsSummedAreaTable.h). One group of
// CRender (shaders/core/QVRender.h).
//
// SummedAreaTable: with P = ceil(log2(max(width, height))) of the input, P passes of the vertical program
// with steps of 1, 2, 4, ... texels (uInvTextureDimension = step / height), then P passes of the
// horizontal program with the same steps over the width; the first pass reads the input, every later one
// the previous result, alternating between the two work textures starting with `first`, so the table ends
// in `second`. Every pass is cleared to black and binds its source to unit 0 with the default nearest,
// clamped sampling; the programs are two-tap ones. Nothing is drawn for a 1 x 1 input. The work textures
// have the input's size and a format wide enough for the sums.
// A missing device, program, quad or texture, a work texture that is the input, or the two work textures
// being one, is refused with a log line and nothing drawn.

namespace QV::Graphics {
class IDevice;
class IShaderProgram;
class ITexture2D;
class IVertexArrayObject;
}  // namespace QV::Graphics

namespace QV::Shaders {

struct CRenderSummedAreaTable {
  static void SummedAreaTable(Graphics::IDevice* device, Graphics::IShaderProgram* vertical,
                              Graphics::IShaderProgram* horizontal, Graphics::IVertexArrayObject* quad,
                              Graphics::ITexture2D* input, Graphics::ITexture2D* first, Graphics::ITexture2D* second);
};

}  // namespace QV::Shaders
