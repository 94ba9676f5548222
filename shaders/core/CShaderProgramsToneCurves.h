#pragma once

// Tone curves and the colour corrections that go with them, in the GLSL function library: a modified Hable
// curve, a two-piece rational curve, the toe/line/shoulder curve toneCurveKestrin with the CPU fit that turns
// a contrast into its parameters, the methods that give a tone-mapped luminance its colour back (among them
// Pouli's method in IPT), a white balance in XYZ and the saturation matrix. One of the groups of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The texts call, and never contain, the colour-space converters (CShaderProgramsColorSpace), the transfer
// curves (CShaderProgramsGray) and the inverse Lab functions of the colour shaders; the program that pastes
// a text pastes those first.
//
// The Kestrin curve on 0..1: a power toe k0 * x^e0 up to the break point A, the straight line s * x + i up to
// B, and a power shoulder 1 - k1 * (1 - x)^e1, meeting with equal value and slope at A and B. Its parameters
// travel as five pairs: A, B, exponents (toe, shoulder), coefficients (toe, shoulder), line (slope,
// intercept).

#include <cstdint>
#include <string>

#include "graphics/CSource.h"
#include "graphics/IShaderProgram.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsColorSpace.h"

namespace QV::Shaders {

// How a colour follows a tone change of its luminance (Mo the colour before, Lo its luminance, Lt the
// luminance after). The GLSL names are fixed, the misspelt one included.
enum class EColorCorrectionMethod : std::int32_t {
  Kestrin = 0,            // colorCorrectionMethodKestrin: scale by (Lt / Lo)^strength
  Power = 1,              // colorCorrectionMethodPower
  ConstantLuminance = 2,  // colorCorrectionMethodConstanLuminance
  Pouli = 3,              // colorCorrectionMethodPouli, in IPT
  LabScaled = 4,          // colorCorrectionMethodLab0: L* scaled
  LabReplaced = 5,        // colorCorrectionMethodLab1: L* replaced
  Reinhard = 6,           // colorCorrectionMethodReinhard
  Drago = 7,              // colorCorrectionMethodDrago
  XYZ = 8                 // colorCorrectionMethodXYZ(vec3 Mo, float Lt): Y replaced
};

// What Pouli's saturation exponent follows: 0 nothing; 1 a luminance passed to the function; 2 the gain in
// IPT intensity, by a power; 3 that gain, by a Gaussian.
enum class EPouliSaturationBasedOnLuminance : std::int32_t { None = 0, Luminance = 1, GainPower = 2, GainGaussian = 3 };

struct CShaderProgramsToneCurves {
  // float toneCurveModifiedHable(float x) = (x (a x + b)) / ((x (a x + c) + d) * normal).
  static QV::Graphics::CSource FragmentShaderFunctionToneCurveModifiedHable(float a, float b, float c, float d,
                                                                            float normal);
  // float toneCurveInsomniacGames(float x): q = toe coefficients below the cutoff, else shoulder coefficients;
  // returns (q.x x + q.z) / (q.y x + q.w). uniformForm: q and the cutoff come from uCutoff, uToeCoefficients
  // and uShoulderCoefficients and the pointers are not read; otherwise the numbers are written in, and a
  // missing vector is refused (empty text, logged).
  static QV::Graphics::CSource FragmentShaderFunctionToneCurveInsomniacGames(
      bool uniformForm, const QV::Math::CVector4<float>* toeCoefficients,
      const QV::Math::CVector4<float>* shoulderCoefficients, float cutoff);

  // Fits from a contrast: each picks two points of the middle line and hands them to
  // KestrinToneCurveWithParameters. contrast c: slope c through (0.5, 0.5). With toe and shoulder strengths
  // the dark and bright ends follow the contrast change separately (1 and 1: the plain form). The pair form
  // takes (bottom contrast, top contrast).
  static void KestrinToneCurveFromContrast(float contrast, QV::Math::CVector2<float>& A, QV::Math::CVector2<float>& B,
                                           QV::Math::CVector2<float>& exponents,
                                           QV::Math::CVector2<float>& coefficients, QV::Math::CVector2<float>& line);
  static void KestrinToneCurveFromContrast(float contrast, float toeStrength, float shoulderStrength,
                                           QV::Math::CVector2<float>& A, QV::Math::CVector2<float>& B,
                                           QV::Math::CVector2<float>& exponents,
                                           QV::Math::CVector2<float>& coefficients, QV::Math::CVector2<float>& line);
  static void KestrinToneCurveFromContrast(const QV::Math::CVector2<float>& contrasts, QV::Math::CVector2<float>& A,
                                           QV::Math::CVector2<float>& B, QV::Math::CVector2<float>& exponents,
                                           QV::Math::CVector2<float>& coefficients, QV::Math::CVector2<float>& line);
  // The break points on the line through p0 and p1, each as far from where the line leaves the unit square as
  // that point is from the square's corner, then KestrinToneCurve. A line without slope (or a vertical one)
  // gives A = B; see KestrinToneCurve.
  static void KestrinToneCurveWithParameters(const QV::Math::CVector2<float>& p0, const QV::Math::CVector2<float>& p1,
                                             QV::Math::CVector2<float>& A, QV::Math::CVector2<float>& B,
                                             QV::Math::CVector2<float>& exponents,
                                             QV::Math::CVector2<float>& coefficients, QV::Math::CVector2<float>& line);
  // The line through A and B and the toe and shoulder that meet it there with its slope. A toe below 1/255
  // at A (or a shoulder above 254/255 at B) is left linear: exponent and coefficient 1. When A and B share
  // their x the line is taken flat through their mean height, so the result stays finite.
  static void KestrinToneCurve(const QV::Math::CVector2<float>& A, const QV::Math::CVector2<float>& B,
                               QV::Math::CVector2<float>& exponents, QV::Math::CVector2<float>& coefficients,
                               QV::Math::CVector2<float>& line);
  // float toneCurveKestrin(float x) with the numbers written in; toe and shoulder only where the break points
  // leave room for them (clamp(x, 0.0, 1.0) when neither does).
  static QV::Graphics::CSource FragmentShaderFunctionToneCurveKestrin(const QV::Math::CVector2<float>& A,
                                                                      const QV::Math::CVector2<float>& B,
                                                                      const QV::Math::CVector2<float>& exponents,
                                                                      const QV::Math::CVector2<float>& coefficients,
                                                                      const QV::Math::CVector2<float>& line);
  // float toneCurveKestrin(float x, vec2 toneCurveKestrinLineRange, vec2 toneCurveKestrinToe, vec2
  // toneCurveKestrinLine, vec2 toneCurveKestrinShoulder), all three pieces, parameters as uniforms.
  static const QV::Graphics::CSource& FragmentShaderFunctionToneCurveKestrinAsParameters();
  // Fits the curve from the three strengths and sets uToneCurveKestrinLineRange (A.x, B.x),
  // uToneCurveKestrinToe (k0, e0), uToneCurveKestrinLine (s, i) and uToneCurveKestrinShoulder (k1, e1), in
  // that order. Nothing happens for an empty slot; strengths that are not finite are refused with a log line.
  static void SetToneCurveKestrinUniforms(QV::Graphics::IShaderProgram*& program, float contrast, float toeStrength,
                                          float shoulderStrength);

  // The IPT converters of the colour space (decode on the way in, encode on the way out), then
  // vec3 colorCorrectionMethodPouli(vec3 rgbOriginal, vec3 rgbTMO[, vec2 pouliSaturationBasedOnLuminance]
  // [, float pouliSaturationExponent][, float luminance]): the tone-mapped intensity with the original hue
  // and a corrected chroma. Needs a current device (its arctangent name); without one, or for a colour
  // space other than 0 and 1, the text is empty and a line is logged.
  static QV::Graphics::CSource FragmentShaderFunctionColorCorrectionMethodPouli(
      bool exponentParameter, EPouliSaturationBasedOnLuminance saturationBasedOnLuminance, EColorSpace colorSpace,
      bool decode, EIlluminant illuminant);
  // The function of the method (Pouli: its whole text with saturation mode 0). Every method but Pouli and XYZ
  // reads the uniform uColorCorrectionStrength; cieForm makes the exponent depend on Lo through the uniform
  // vec2 uColorCorrectionCIE. Empty for values outside the enumeration.
  static QV::Graphics::CSource FragmentShaderFunctionColorCorrectionMethod(EColorCorrectionMethod method,
                                                                           bool pouliExponentParameter, bool cieForm,
                                                                           EColorSpace colorSpace, bool decode,
                                                                           EIlluminant illuminant);
  // Whether a program pasting the method declares and sets uColorCorrectionStrength: every method but Pouli
  // (the XYZ method takes it without reading it); false for values outside the enumeration.
  static bool ColorCorrectionAsUniform(EColorCorrectionMethod method);

  // vec3 whiteBalance(vec3 c0, mat4 chromaticAdaptation, float whiteBalanceStrength): the colour through
  // XYZ of the colour space (0 sRGB, any other value Display P3), the caller's affine matrix, and back,
  // blended with the input by the strength. transfer: the input is decoded first and the result encoded; the
  // blend is made in linear light, before encoding. The third flag changes nothing.
  static QV::Graphics::CSource FragmentShaderFunctionWhiteBalance(EColorSpace colorSpace, bool transfer, bool unused,
                                                                  EIlluminant illuminant);

  // One statement, indented four blanks, that replaces the named vec3 by its saturation-scaled self: 1 keeps
  // it, 0 gives its luma (0.299, 0.587, 0.114), above 1 saturates, below 0 inverts the chroma.
  static QV::Graphics::CSource ColorMatrix(const std::string& variable, float strength);
};

}  // namespace QV::Shaders
