#pragma once

// GLSL functions that measure colour in an opponent space (L*a*b* / 100, L*u*v* / 100, IPT or ICtCp, as the
// colour-space converters produce it): chroma, saturation, the polar form, the signed angle between two
// hues, a lightness that accounts for chroma (Helmholtz-Kohlrausch), the CIEDE2000 lightness-to-chroma
// weighting, and the CIE 1976 and CMC l:c differences. One of the groups of CShaderPrograms
// (shaders/core/QVShaderPrograms.h). Names use "xxx" where the space is not fixed.
//
// Prerequisites the caller pastes first: acosine (CShaderProgramsInlineHelpers) before hueAngleDifference;
// xxxoToLch before labToLEAL. labDeltaECMCReferenceValues runs once per reference colour, labDeltaECMC per
// sample.

#include <cstdint>

#include "graphics/CSource.h"
#include "graphics/IDevice.h"

namespace QV::Shaders {

// The range hueAngleDifference returns: 0 radians in -pi..pi; 1 divided by pi, -1..1; 2 (and any other
// value) divided by 2 pi and shifted by 0.5, 0..1.
enum class EHueAngleType : std::int32_t { Radians = 0, UnitSigned = 1, UnitShifted = 2 };

struct CShaderProgramsColorDifference {
  // float hueAngleDifference(vec2 normalizedChroma0, vec2 normalizedChroma1[, float scale]): the angle from
  // the first hue to the second (arguments are unit chroma vectors), negative for a counter-clockwise turn.
  static QV::Graphics::CSource FragmentShaderFunctionHueAngleDifference(EHueAngleType range, bool scaled);
  // float xxxSaturation(vec3 xxx): C / sqrt(C^2 + L^2), 0 for a neutral.
  static const QV::Graphics::CSource& FragmentShaderFunctionXXXSaturation();
  // float xxxChroma(vec3 ipt).
  static const QV::Graphics::CSource& FragmentShaderFunctionXXXChroma();
  // vec3 xxxoToLch(vec3 xxx): (L, C, hue in 0..2 pi). Asks the device current on this thread for its
  // two-argument arctangent; without a current device it writes nothing (and logs).
  static QV::Graphics::CSource FragmentShaderFunctionXXXToLch();
  // float deltaEDE2000ChromaScale(vec3 lab0, vec3 lab1): S_L / S_C of CIEDE2000 for the pair.
  static const QV::Graphics::CSource& FragmentShaderFunctionDeltaEDE2000ChromaScale();
  // float labToLEAL(vec3 lab): lightness raised by the chroma's apparent brightness.
  static const QV::Graphics::CSource& FragmentShaderFunctionLabToLEAL();
  // float labDeltaE1976(vec3 referenceLab, vec3 sampleLab).
  static const QV::Graphics::CSource& ShaderFunctionLABDeltaE1976();
  // void labDeltaECMCReferenceValues(vec3 referenceLab, l, c, SL, C1, SC, SH), the six floats in/out
  // parameters written as the given device writes them. A null device writes nothing (and logs).
  static QV::Graphics::CSource ShaderFunctionLABDeltaECMCReferenceValues(const QV::Graphics::IDevice* device);
  // float labDeltaECMC(vec3 referenceLab, vec3 sampleLab, float l, float c, float SL, float C1, float SC,
  // float SH), in the scale of its inputs.
  static QV::Graphics::CSource ShaderFunctionLABDeltaECMC();
};

}  // namespace QV::Shaders
