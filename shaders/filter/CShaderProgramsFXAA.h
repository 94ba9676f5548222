#pragma once

// Fast approximate anti-aliasing after FXAA 3.11 (quality path, preset 12), as one pass over chosen channels,
// and a reference program built from a plain FXAA 3.11 pixel-shader text. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// The generated program works on a packed value v holding the union of components, extraComponents and
// lumaChannel, each channel once in ascending order (float to vec4); inside it a channel is addressed by its
// position (".r" first), not by its letter. Edges are found on the luma channel; only the components part
// of v is anti-aliased and mixed with the centre value by uStrength (0 the input, 1 full effect); the extra
// channels are carried through. Neighbour coordinates come from the vertex stage in nine varyings, so the
// caller's varying limit must be at least 9. Before drawing the caller sets uInvTextureDimensions to
// (1 / width, 1 / height) of the input, which it binds with linear sampling.

#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsFXAA {
  // A components list without a channel 0 to 3, a luma channel outside 0 to 3 or a varying limit below 9 is
  // refused with a log line (the slot stays empty). Starts with uInvTextureDimensions (0, 0), uStrength 1.
  static void CreateFXAA311Shader(QV::Graphics::IShaderProgram*& slot, const std::vector<int>& components,
                                  const std::vector<int>& extraComponents, int lumaChannel,
                                  const std::string& outputExpression, int maxTextureVaryings,
                                  EShaderPrecision samplerPrecision, EShaderPrecision precision);
  // The reference: FxaaPixelShader with luma from alpha, subpixel 0.75, edge thresholds 0.166 and 0.0625;
  // writes vec4(v.r). Uses only the last three arguments; the others are there so that both generators take
  // the same list.
  static void CreateReferenceFXAA311Shader(QV::Graphics::IShaderProgram*& slot, const std::vector<int>& components,
                                           const std::vector<int>& extraComponents, int lumaChannel,
                                           const std::string& outputExpression, int maxTextureVaryings,
                                           EShaderPrecision samplerPrecision, EShaderPrecision precision);
  // The configuration, type and texture macros, preset tables, FxaaLuma and the quality FxaaPixelShader as
  // GLSL 1.30 text. Built once, on first use, with the texture function of the device current then.
  static const QV::Graphics::CSource& FragmentShaderFunctionReferenceFXAA311();
};

}  // namespace QV::Shaders
