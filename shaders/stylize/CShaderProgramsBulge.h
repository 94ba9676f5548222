#pragma once

// The bulge program: a placed quad that shows the full-screen image beneath it through a magnifying lens.
// Inside the circle inscribed in the quad a point reads the image at a point pulled toward the quad's
// centre, o -> o min((2|o|)^e, 1) with o the offset from the centre in quad units and e uBulgeExponent;
// outside the circle (and everywhere for e = 0) it reads where it lies, so the lens has no seam. The result
// is laid over the target with the opacity alpha * uLayerStrength * mask. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// img0 the full-screen image, img1 the mask (red) over the quad. uModelViewProjectionMatrix places the quad
// and maps the displaced points to the screen (the full-screen quad at first); uLayerStrength 1.0;
// uBulgeExponent 0.0; with centered, uCenter (0.5, 0.5), the mask point that maps to the mask's middle.

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsBulge {
  // The int is not used.
  static void CreateBulgeShader(QV::Graphics::IShaderProgram*& program, bool centered, int unused,
                                EShaderPrecision precision);
};

}  // namespace QV::Shaders
