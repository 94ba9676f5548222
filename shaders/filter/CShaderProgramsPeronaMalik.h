#pragma once

// One explicit step of Perona-Malik diffusion: every pixel moves towards its neighbours by the differences
// to them, each weighted by a conductance that falls with the size of the difference, so smooth regions even
// out while strong edges survive: I' = I + uLambda x sum over the neighbours of g(d) d, d the neighbour minus
// the pixel (halved for diagonal neighbours). One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Conductance with uInvKSquared = 1 / K^2: exp(-(d / K)^2) (exponential) or 1 / (1 + (d / K)^2) (rational),
// per component. uInvKSquared starts at 1.234568 (K = 0.9), uLambda at 0.25 (1/6 with eight neighbours),
// uInvTextureDimensions (one texel, (1 / width, 1 / height)) at (0, 0). img0 is declared to need nearest,
// clamped sampling, so the outward differences at the border are 0. Several steps take several draws.
// outputExpression turns the updated value i0 (of the channel list's type) into the vec4 fragColor.
//
// Refused with one log line (the slot stays empty): a channel list without a channel 0 to 3 and a varying
// limit below the coordinates the program writes (5, or 9 with eight neighbours).

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsPeronaMalik {
  static void CreatePeronaMalikAnisotropicDiffusionShader(QV::Graphics::IShaderProgram*& slot, bool eightNeighbours,
                                                          bool exponential, const std::vector<int>& components,
                                                          const std::string& outputExpression, int maxTextureVaryings,
                                                          EShaderPrecision samplerPrecision,
                                                          EShaderPrecision precision);
};

}  // namespace QV::Shaders
