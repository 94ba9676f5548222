#pragma once

// Bands of a distance field made to wobble with a squiggle signal. The line-width program adds the signal
// to the distance before the edges, so the band swells and shrinks along the line; the line program reads
// the field at a position moved along a local eigenvector by the signal, so the whole line snakes sideways.
// Both write the green channel only, uGray (1 - c) + target c with c the coverage, as the band program of
// CShaderProgramsDistanceFieldRender does for green. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// The field, the gray image and the band uniforms (uGray 0, uEdges (0.5, 0.5), uVaryEdges (0, 1),
// uExponent 1) are those of the band program; the squiggle coordinates and uniforms (texture matrices
// identity, uAmplitude 1, the signal's default) those of CShaderProgramsSquiggle.

#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/stylize/CShaderProgramsDistanceFieldRender.h"
#include "shaders/stylize/CShaderProgramsJumpFlood.h"

namespace QV::Shaders {

struct CShaderProgramsSquiggleLines {
  // The distance used is d + uInvMaximumAbsoluteDistance (1/M, 1.0 at first) * uAmplitude * s, so
  // uAmplitude is in pixels of the field. Signals 0 to 4 (the flow waves need an eigenvector this program
  // does not read). Refused with a log line (slot left empty): a sign above 2, a vary type above 3, a gray
  // channel list that is not one index 0 to 3 where it is read, another signal, a varying limit below the
  // signal's coordinates plus one.
  static void CreateRenderLineWidthSquiggleUsingDistanceFieldByGrayShader(
      QV::Graphics::IShaderProgram*& program, EDistanceFieldSign sign, EDistanceFieldVaryType varyType,
      bool antialias, const std::vector<int>& components, ESquiggleBasedOn basedOn, int varyingLimit,
      EShaderPrecision precision);

  // The field is read at vTexture0 + uAmplitude * strength * s * e * uInvTextureDimensions ((0, 0) at first:
  // no displacement), e the eigenvector of img2 (the structure tensor with eigenvectorFromStructureTensor,
  // else the packed minor eigenvector), the minor one with readMinor, else the major one. Signals 0 to 6;
  // refusals as for the line-width program.
  static void CreateRenderLineSquiggleUsingDistanceFieldByGrayShader(
      QV::Graphics::IShaderProgram*& program, EDistanceFieldSign sign, EDistanceFieldVaryType varyType,
      bool antialias, const std::vector<int>& components, bool eigenvectorFromStructureTensor, bool readMinor,
      ESquiggleBasedOn basedOn, int varyingLimit, EShaderPrecision precision);
};

}  // namespace QV::Shaders
