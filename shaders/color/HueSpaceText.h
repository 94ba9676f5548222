#pragma once

// The colour conversions the hue programs write before main(): into their working space and back. Internal to
// the shader library, not part of CShaderPrograms.

#include "graphics/CSource.h"
#include "shaders/core/CShaderProgramsColorSpace.h"

namespace QV::Shaders::HueSpaceText {

// The working space other than Lab a hue program offers: Luv for the hue map, IPT for the hue quantization.
enum class EOtherSpace { Luv, IPT };

// The tone curves (when the colour is encoded), then the conversion into the working space (Lab when lab,
// otherwise other) and back, sRGB primaries, each function after a blank line.
void WriteConversions(QV::Graphics::CSource& pre, bool lab, EOtherSpace other, bool nonlinear, bool extendedRange,
                      EIlluminant illuminant);

}  // namespace QV::Shaders::HueSpaceText
