#pragma once

// The luminance program: every texel replaced by one gray computed from its colour (video luma, nonlinear
// luminance, linear luminance or CIE lightness / 100), written to all four channels, read from img0 or from
// the target itself (framebuffer fetch). One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsLuminance {
  // grayType 0 luma (of the encoded colour), 1 nonlinear luminance, 2 linear luminance, any other value L*.
  // nonlinear: the input is encoded; extendedRange: it is decoded with the sign-preserving curve. With
  // textureMatrix the coordinate goes through "uModelViewProjectionTextureMatrix" (identity at first). A colour
  // space other than 0 and 1, and framebuffer fetch on a device without it, are refused with a log line.
  static void CreateLuminanceShader(QV::Graphics::IShaderProgram*& program, EGrayType grayType, EColorSpace colorSpace,
                                    bool nonlinear, bool extendedRange, EIlluminant illuminant, bool textureMatrix,
                                    bool framebufferFetch, int varyingLimit, EShaderPrecision samplerPrecision,
                                    EShaderPrecision precision);
};

}  // namespace QV::Shaders
