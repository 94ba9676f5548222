#pragma once

// The stipple programs: a tiled noise texture compared with a threshold gives dots, bw = 1 where the noise
// is at or below the threshold. The tone-scaled form takes the threshold as a factor of the image's tone (so
// bright areas get more dots); the uniform form takes one density for the whole image and a depth for the
// dots. Both may multiply the dots by an edge mask and either output the mask or apply it to the colour. One
// group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Samplers: img0 the image (colour in rgb, tone in alpha; the uniform form's mask output does not read it),
// img1 the noise texture (alpha), img2 the edge mask (alpha). Uniforms: uNoiseScale (1, 1) and
// uNoiseTranslate (0, 0) map the image coordinate to the noise texture's; uniform form uStippleDensityDepth
// (density, depth), initially (1, 1). The colour form writes the colour's luma as alpha, the mask form the
// mask in all four channels.
//
// A noise texture read plainly repeats with its width over the whole picture, and a flat area shows the dots
// in a lattice. The scattered form reads it without a period: every texture repeat of the noise plane (cut
// at texel edges) reads the whole texture shifted by its own pseudo-random whole number of texels
// (randomOffsetCorner of CShaderProgramsSubTiles, of the repeat's index). The noise being independent from
// texel to texel, a shift keeps each texel's value and its neighbours' independence: the dots keep their
// grain and density everywhere, and a step between two repeats is no seam, while places one repeat apart read
// unrelated texels. The shifts repeat only after kRandomOffsetPeriod / kRandomOffsetCell texture repeats,
// which divides the period tiles of a large output reduce their translation by. Uniform: uNoiseSize, the
// noise texture's size in texels, initially kStippleNoiseSize each way.

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The initial uNoiseSize of the scattered form, each way.
inline constexpr float kStippleNoiseSize = 256.0f;

struct CShaderProgramsStipple {
  // threshold is written into the text. A limit below 2 is refused with a log line. scattered reads the noise
  // with a shift of its own in every texture repeat (above) instead of plainly.
  static void CreateStippleShader(QV::Graphics::IShaderProgram*& program, float threshold, bool edge, bool colour,
                                  bool centerScale, int varyingLimit, EShaderPrecision precision,
                                  bool scattered = false);
  static void CreateUniformStippleShader(QV::Graphics::IShaderProgram*& program, bool edge, bool colour,
                                         bool centerScale, int varyingLimit, EShaderPrecision precision,
                                         bool scattered = false);
};

}  // namespace QV::Shaders
