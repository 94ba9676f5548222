#pragma once

// The colour-space half of the GLSL function library: constant conversion matrices between linear sRGB,
// linear Display P3, CIE XYZ and the two cone spaces (IPT's and ICtCp's), the reference whites, the
// luminance weights, and the functions that take an RGB colour to CIE L*a*b*, L*u*v*, IPT, ICtCp, L*, Yxy,
// HSV, HSL and YCbCr and between sRGB and Display P3. One of the groups of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// Nothing here compiles anything: the functions return GLSL text. A converter never contains the functions
// it calls; a program that generates one with decoding or encoding also pastes the vec3 transfer curve
// (nonlinearToLinearToneCurve / linearToNonlinearToneCurve, CShaderProgramsGray) once, before it.
// Matrices, whites and weights are pasted inside the function bodies, never at program level.
//
// Scales in the generated code: RGB 0..1, XYZ with the white's Y = 1, L*a*b* and L*u*v* divided by 100,
// IPT and ICtCp unscaled, hue of HSV and HSL in 0..1. Every matrix is written row by row into a mat3
// constructor and used as `vector * matrix`, so each written row gives one output component.
//
// Texts returned by reference are built once, on first use, and live for the process; the others are
// built per call.

#include <cstdint>

#include "graphics/CSource.h"
#include "math/CVector.h"

namespace QV::Shaders {

// The RGB space of the colour a function receives or returns: 0 sRGB (GLSL names begin "rgb"), 1 Display P3
// (names begin "displayP3"). Both use the sRGB transfer curve.
enum class EColorSpace : std::int32_t { SRGB = 0, DisplayP3 = 1 };

// The reference white of XYZ. Every function treats 0 as D50 and any other value as D65.
enum class EIlluminant : std::int32_t { D50 = 0, D65 = 1 };

struct CShaderProgramsColorSpace {
  // ---- Constant matrix declarations ("    const mat3 <name> = mat3(...);"), one per illuminant.
  static const QV::Graphics::CSource& LinearRGBToXYZMat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& LinearDisplayP3ToXYZMat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& XYZToLinearRGBMat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& XYZToLinearDisplayP3Mat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& LinearRGBToLMSMat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& LinearDisplayP3ToLMSMat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& LMSToLinearRGBMat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& LMSToLinearDisplayP3Mat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& LinearRGBToLMSForICtCpMat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& LinearDisplayP3ToLMSForICtCpMat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& LMSForICtCpToLinearRGBMat3(EIlluminant illuminant);
  static const QV::Graphics::CSource& LMSForICtCpToLinearDisplayP3Mat3(EIlluminant illuminant);

  // ---- Reference white and luminance weights.
  // "    const vec3 reference = vec3(...);" and its reciprocal "invReference", written as divisions.
  static const QV::Graphics::CSource& XYZReferenceStr(EIlluminant illuminant);
  static const QV::Graphics::CSource& InvXYZReferenceStr(EIlluminant illuminant);
  static const QV::Math::CVector3<float>& XYZReference(EIlluminant illuminant);
  // A vec3 literal of the second row of the colour space's XYZ matrix: colour space 0 the sRGB weights, any
  // other value the Display P3 weights.
  static const QV::Graphics::CSource& LuminanceVec3(EColorSpace colorSpace, EIlluminant illuminant);

  // ---- Converters with options. decode: the input first goes through nonlinearToLinearToneCurve; encode:
  // the result goes through linearToNonlinearToneCurve. A colour space other than 0 and 1 gives empty text
  // (and a log line) where the GLSL name depends on it.
  // vec3 rgbToLab(vec3 rgb) / vec3 displayP3ToLab(vec3 displayP3): CIE L*a*b* / 100.
  static QV::Graphics::CSource FragmentShaderFunctionXXXToLab(EColorSpace colorSpace, bool decode,
                                                              EIlluminant illuminant);
  // vec3 rgbToLuv(vec3 rgb) / vec3 displayP3ToLuv(vec3 displayP3): CIE L*u*v* / 100.
  static QV::Graphics::CSource FragmentShaderFunctionXXXToLuv(EColorSpace colorSpace, bool decode,
                                                              EIlluminant illuminant);
  // vec3 rgbToIPT(vec3 rgb) / vec3 displayP3ToIPT(vec3 displayP3).
  static QV::Graphics::CSource FragmentShaderFunctionXXXToIPT(EColorSpace colorSpace, bool decode,
                                                              EIlluminant illuminant);
  // vec3 rgbToICtCp(vec3 rgb) / vec3 displayP3ToICtCp(vec3 displayP3); linear 1.0 is 203 cd/m2.
  static QV::Graphics::CSource FragmentShaderFunctionXXXToICtCp(EColorSpace colorSpace, bool decode,
                                                                EIlluminant illuminant);
  // vec3 iptToRGB(vec3 ipt) / vec3 iptToDisplayP3(vec3 ipt).
  static QV::Graphics::CSource FragmentShaderFunctionIPTToXXX(EColorSpace colorSpace, bool encode,
                                                              EIlluminant illuminant);
  // float rgbToLXX(vec3 rgb): L* / 100 of the colour, with the colour space's weights (the name stays the
  // same for both spaces).
  static QV::Graphics::CSource FragmentShaderFunctionRGBToLXX(EColorSpace colorSpace, bool decode,
                                                              EIlluminant illuminant);
  // float lxxToRGBY(float l): the luminance of L* / 100.
  static QV::Graphics::CSource FragmentShaderFunctionLXXToRGBY(bool encode);
  // vec3 rgbToYxy(vec3 rgb) and vec3 YxyToRGB(vec3 Yxy), sRGB matrices only.
  static QV::Graphics::CSource FragmentShaderFunctionRGBToYxy(bool decode, EIlluminant illuminant);
  static QV::Graphics::CSource FragmentShaderFunctionYxyToRGB(bool encode, EIlluminant illuminant);
  // vec3 displayP3ToRGB(vec3 displayP3), result clamped to 0..1.
  static QV::Graphics::CSource FragmentShaderFunctionDisplayP3ToRGB(bool decode, bool encode, EIlluminant illuminant);
  // vec3 rgbToDisplayP3(vec3 rgb), result clamped to 0..1. Mind the flag order: encode first, then decode.
  static QV::Graphics::CSource FragmentShaderFunctionRGBToDisplayP3(bool encode, bool decode, EIlluminant illuminant);
  // vec3 xyzToXYZWithModifiedY(vec3 xyz, float modifiedY): same chromaticity, new luminance; a colour
  // without luminance becomes the white of the new luminance.
  static QV::Graphics::CSource FragmentShaderFunctionXYZtoXYZWithModifiedY(EIlluminant illuminant);

  // ---- Fixed converters (no options, no prerequisites).
  static const QV::Graphics::CSource& FragmentShaderFunctionRGBToHSV();  // vec3 rgbToHSV(vec3 rgb)
  static const QV::Graphics::CSource& FragmentShaderFunctionHSVToRGB();  // vec3 hsvToRGB(vec3 hsv)
  static const QV::Graphics::CSource& FragmentShaderFunctionRGBToHSL();  // vec3 rgbToHSL(vec3 rgb)
  static const QV::Graphics::CSource& FragmentShaderFunctionHSLToRGB();  // vec3 hslToRGB(vec3 hsl)
  // Full range, Cb and Cr centred on 0.
  static const QV::Graphics::CSource& FragmentShaderFunctionSRGBToYCbCr();  // vec3 rgbToYCbCr(vec3 rgb)
  static const QV::Graphics::CSource& FragmentShaderFunctionYCbCrToSRGB();  // vec3 yCbCrToRGB(vec3 YCbCr)
};

}  // namespace QV::Shaders
