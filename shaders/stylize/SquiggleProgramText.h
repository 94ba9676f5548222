#pragma once

// Pieces shared by the squiggle programs (the plain squiggle copy and the squiggle lines drawn from a
// distance field): refusals, the eigenvector and signal functions they paste, and the initial values of
// the squiggle uniforms. Internal to the shader library.

#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsInlineHelpers.h"

namespace QV::Shaders::SquiggleText {

// Refusals, each with one log line naming the generator: a signal outside 0..6, a varying limit below the
// signal's coordinates plus the image coordinate.
bool ValidSignal(const char* generator, ESquiggleBasedOn basedOn);
bool EnoughVaryings(const char* generator, ESquiggleBasedOn basedOn, int varyingLimit);
// The number of squiggle coordinates of the signal: 2 for the cosine-and-noise mix, else 1.
int Coordinates(ESquiggleBasedOn basedOn);

// PreMain: with fromTensor structureTensorToMinorEigenvector; the minor or major eigenvector reader of
// img<imageDigit>; getSquiggleStrength; each after a line break.
QV::Graphics::CSource EigenvectorFunctions(bool fromTensor, bool readMinor, const std::string& imageDigit);
// PreMain: for the flow waves the scale form of the flow-aligned coordinate function, then the signal's
// functions with two periods per sub-tile; each after a line break.
QV::Graphics::CSource SignalFunctions(ESquiggleBasedOn basedOn);

// The squiggle texture matrices to the identity, uAmplitude 1.0 and the signal's default uniform.
void SetInitialSquiggleUniforms(QV::Graphics::IShaderProgram*& program, ESquiggleBasedOn basedOn);

}  // namespace QV::Shaders::SquiggleText
