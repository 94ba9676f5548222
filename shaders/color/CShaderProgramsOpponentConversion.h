#pragma once

// Full-screen programs converting every texel of "img0" between RGB (sRGB or Display P3 primaries, linear or
// encoded) and the opponent spaces IPT and ICtCp, both ways, and the GLSL text of the ICtCp inverse. One
// group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The opponent values are written as computed, no offset or scale (I, P or Ct, T or Cp, alpha 0): P, T, Ct
// and Cp are signed, so a round trip needs a target that keeps signs. The way back writes alpha 1. ICtCp
// takes linear 1.0 as 203 cd/m2. A colour space other than 0 and 1 is refused with a log line.

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsOpponentConversion {
  static void CreateRGBToIPTShader(QV::Graphics::IShaderProgram*& program, EColorSpace colorSpace, bool nonlinear,
                                   bool extendedRange, EIlluminant illuminant, int varyingLimit,
                                   EShaderPrecision precision);
  static void CreateIPTToRGBShader(QV::Graphics::IShaderProgram*& program, EColorSpace colorSpace, bool nonlinear,
                                   bool extendedRange, EIlluminant illuminant, int varyingLimit,
                                   EShaderPrecision precision);
  static void CreateRGBToICtCpShader(QV::Graphics::IShaderProgram*& program, EColorSpace colorSpace, bool nonlinear,
                                     bool extendedRange, EIlluminant illuminant, int varyingLimit,
                                     EShaderPrecision precision);
  static void CreateICtCpToRGBShader(QV::Graphics::IShaderProgram*& program, EColorSpace colorSpace, bool nonlinear,
                                     bool extendedRange, EIlluminant illuminant, int varyingLimit,
                                     EShaderPrecision precision);

  // "vec3 ictcpToRGB(vec3 ictcp)" / "vec3 ictcpToDisplayP3(vec3 ictcp)": the inverse of rgbToICtCp /
  // displayP3ToICtCp; with nonlinear the result is encoded by the vec3 linearToNonlinearToneCurve, which the
  // program pastes before it. Another colour space gives empty text and a log line.
  static QV::Graphics::CSource FragmentShaderFunctionICtCpToXXX(EColorSpace colorSpace, bool nonlinear,
                                                                EIlluminant illuminant);
};

}  // namespace QV::Shaders
