#pragma once

// The grayscale quantization as a lookup table: one program renders the shaped and quantized gray of every
// input value across a target (the texel at x holds the output for the input x, in all four channels); two
// readers look a colour's gray, Lab lightness or Luv lightness up in it (sampler "img0", read at (v, 0.0))
// and rebuild the colour with the quantized value. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).

#include <cstdint>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The channel of the table a reader takes: 0 r, 1 g, 2 b, 3 a (the second reader also decodes the value
// read with the sRGB curve), 4 and above r.
enum class EGrayscaleQuantizationType : std::int32_t { Red = 0, Green = 1, Blue = 2, Alpha = 3 };

// The settings of the table program, by name (see CreateGrayscaleQuantizationLookupTableShader): the level
// count (or the "uLevels" uniform), the quantization's ramps, and which shaping steps the program has.
struct sGrayscaleQuantizationLookupTable {
  bool levelsUniform = false;
  int levels = 1;
  bool smooth = false;
  float rampWidth = 0.0f;
  bool offsetRamp = false;
  bool blackPoint = false;
  bool whitePoint = false;
  bool exponent = false;
  bool toe = false;
  bool shoulder = false;
  int varyingLimit = 8;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

struct CShaderProgramsGrayscaleQuantizationTable {
  // The table of the settings; as the positional form below.
  static void CreateGrayscaleQuantizationLookupTableShader(QV::Graphics::IShaderProgram*& program,
                                                           const sGrayscaleQuantizationLookupTable& settings);
  // The table. Quantization as CShaderPrograms::FragmentShaderFunctionGrayscaleQuantization (255 is a level
  // count like any other here); a constant count below 1 is refused. Before quantizing, x is mapped by the
  // black and white points, raised to the exponent, and shaped by a toe (smoothstep from 0 to uToe times x)
  // and a shoulder (blend towards 1 by a smoothstep from uShoulder to 1), each only when asked for, as the
  // uniforms "uBlackPoint", "uWhitePoint", "uExponent", "uToe", "uShoulder". Uniforms start at levels 1,
  // black 0, white 1, exponent 1, toe 0, shoulder 1 (toe and shoulder must be set before drawing).
  static void CreateGrayscaleQuantizationLookupTableShader(QV::Graphics::IShaderProgram*& program,
                                                           bool levelsUniform, int levels, bool smooth,
                                                           float rampWidth, bool offsetRamp, bool blackPoint,
                                                           bool whitePoint, bool exponent, bool toe, bool shoulder,
                                                           int varyingLimit, EShaderPrecision precision);

  // The reader of a colour, "img1" (or the target's own colour with framebuffer fetch):
  //   {0}: alpha looked up, written (qc, uBackgroundGray, 0, 0) ("uBackgroundGray" starts at 0);
  //   {3}: alpha looked up, written (0, 0, 0, qc);
  //   {0, 1, 2}: space 0 the luma of rgb, the colour scaled to it; space 2 Lab lightness, space 3 Luv
  //     lightness with the chroma limited by "img2" read at (hue angle / 2 pi + 0.5, qc) (red, Luv / 100);
  //     sRGB primaries, encoded when nonlinear;
  //   {0, 1, 2, 3}: alpha is the gray; rgb scaled to the quantized value.
  // Alpha of the last two is 1 when opaque, otherwise qc. A pixel of gray 0 becomes black. Other lists,
  // other spaces, and framebuffer fetch on a device without it are refused with a log line.
  static void CreateGrayscaleQuantizationUsingLookupTableShader(QV::Graphics::IShaderProgram*& program,
                                                                const std::vector<int>& components,
                                                                bool framebufferFetch, EColorSpace space,
                                                                bool nonlinear, bool extendedRange,
                                                                EIlluminant illuminant,
                                                                EGrayscaleQuantizationType type, bool opaque,
                                                                int varyingLimit, EShaderPrecision precision);

  // The reader of the nonlinear luminance of a linear colour (of the colour space) "img1" or the target's
  // own colour: writes (qc, 0, 0, 0), or with hueMap rebuilds the colour in Luv (sRGB primaries) with qc
  // taken as a luminance, its chroma limited by "img2" as above, alpha 1. A colour space other than 0 and 1,
  // and framebuffer fetch on a device without it, are refused with a log line.
  static void CreateGrayscaleQuantizationUsingLookupTableShader(QV::Graphics::IShaderProgram*& program, bool hueMap,
                                                                bool framebufferFetch,
                                                                EGrayscaleQuantizationType type,
                                                                EColorSpace colorSpace, EIlluminant illuminant,
                                                                int varyingLimit, EShaderPrecision precision);
};

}  // namespace QV::Shaders
