#pragma once

// Pieces shared by the stylisation generators: for those that tile a texture over the image (strokes, paint
// height, density, stipples) their vertex stage, the functions that read the flow and lay the texture along
// it, and the checks of the parameters they write into the text; for the morphology programs the choice of
// operation by polarity and the mask and gradient lines. Internal to the shader library.

#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/IDevice.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"

namespace QV::Shaders::StylizeText {

// The vertex stage of a full-screen pass with two coordinates: vTexture0 the image coordinate (the
// expression texture0) and vTexture1 the tiled texture's, (scale * base) + translate, scaled about the
// middle of the image with centerScale. Marked render-to-texture; vTexture1 is declared only when the limit
// is at least 2.
void WriteTiledVertexStage(CShaderSource& vertex, EShaderPrecision precision, const std::string& scaleUniform,
                           const std::string& translateUniform, bool centerScale, int varyingLimit,
                           const std::string& texture0, const std::string& base);

// PreMain text of a program that reads the flow from the structure tensor in img0 and lays a texture along
// it: structureTensorToMinorEigenvector, readMinorEigenvector unless the program reads the tensor itself
// (withoutReader), flowFieldAlignedTexCoord for the scale method and, with randomOffset, randomTextureOffset,
// separated by empty lines.
QV::Graphics::CSource FlowFieldFunctions(bool withoutReader, bool normalizeEigenvector,
                                         ESubTilesScaleMethod scaleMethod, bool randomOffset = false);

// The flow settings of a tiled program's fragment stage (FlowFieldFunctions).
struct sTiledFlow {
  bool withFlatTexture = false;  // img0's tensor is read as st, whose alpha blends a flat texture in
  bool normalizeEigenvector = false;
  ESubTilesScaleMethod scaleMethod{};
  bool randomOffset = false;
};

// The names the vertex stage of a tiled program writes (WriteTiledVertexStage): the scale and translation
// uniforms, the expression of the image coordinate and the base of the tiled texture's.
struct sTiledCoordinates {
  std::string scaleUniform = "uTextureScale";
  std::string translateUniform = "uTextureTranslate";
  std::string texture0 = "vaPosition";
  std::string base = "vaPosition";
};

// The two stages of a tiled program as far as every one shares them: the vertex stage (WriteTiledVertexStage)
// and the fragment stage's header. The fragment stage's text is written in order, so the caller declares the
// two coordinates (ShaderVaryingTextureDefinition) after its uniforms.
void OpenTiledStages(const char* generator, EShaderPrecision precision, int varyingLimit, bool centerScale,
                     const sTiledCoordinates& coordinates, CShaderSource& vertex, CShaderSource& fragment);

// Both stages of a tiled program that lays a texture along the flow, up to the fragment stage's own lines of
// main: OpenTiledStages; the tensor sampler img0 (mediump), the tiled texture img1 (lowp), the uniforms given
// and the coordinates' uniforms; the two coordinates; the flow functions and main's opening with
// minorEigenvector (from the tensor st with a flat texture, otherwise through readMinorEigenvector).
void OpenTiledProgram(const char* generator, EShaderPrecision precision, int varyingLimit, bool centerScale,
                      const sTiledCoordinates& coordinates, const QV::Graphics::CSource& uniforms,
                      const sTiledFlow& flow, CShaderSource& vertex, CShaderSource& fragment);

// The flow settings of a tiled program whose parameters name all four (withFlatTexture, normalizeEigenvector,
// the scale method of their sub-tile layout, randomOffset).
template <class P>
sTiledFlow TiledFlow(const P& p) {
  return {.withFlatTexture = p.withFlatTexture,
          .normalizeEigenvector = p.normalizeEigenvector,
          .scaleMethod = p.tiles.scaleMethod,
          .randomOffset = p.randomOffset};
}

// Refusals, each with one log line naming the generator: a varying limit below 2 (the programs need
// vTexture1), a sub-tile count that is not a positive finite number, enumeration values outside their
// ranges.
bool TwoVaryings(const char* generator, int varyingLimit);
bool ValidSubTiles(const char* generator, float subTiles, ESubTilesScaleMethod scaleMethod);
bool ValidAlphaMethod(const char* generator, ESubTilesAlphaMethod alphaMethod);
// The three above, in that order, for the programs that blend two adjacent sub-tiles.
bool ValidTiling(const char* generator, int varyingLimit, const sSubTileLayout& tiles);

// The vertex stage of a pass that reads `taps` neighbours along one axis: vTexture0 from the clip position
// and the other taps uInvTextureDimension apart, along y when vertical.
void WriteTapsVertexStage(CShaderSource& vertex, EShaderPrecision precision, int taps, bool vertical,
                          int varyingLimit);

// The channels a morphology program filters (type and the swizzle of a four-channel read); false, with a
// log line naming the generator, when the list selects none.
bool MorphologyChannels(const char* generator, const std::vector<int>& components, std::string& type,
                        std::string& readSwizzle);

// The samplers of a morphology program, all at one precision: img0 the image, img1 the mask (useMask) and
// img2 the source of the gradient (gradient).
QV::Graphics::CSource MorphologySamplers(EShaderPrecision samplerPrecision, bool useMask, bool gradient);

// The lines reading the mask m (useMask) and the source f (gradient) at the coordinate.
QV::Graphics::CSource MorphologyMaskAndSourceReads(const std::string& type, const std::string& readSwizzle,
                                                   const std::string& coordinate, bool useMask, bool gradient);

// The blending of the programs that draw lines from a distance field into one channel (0 red, 1 green,
// 2 blue): the fragment's alpha is the line's coverage c and the channel becomes uGray (1 - c) + target c;
// the other channels and alpha are kept.
QV::Graphics::sBlending CoverageBlending(int channel);

// The blending of a program that writes all four channels, enabled, with the factors given for colour and
// alpha (the equations add).
QV::Graphics::sBlending FourChannelBlending(QV::Graphics::EBlendFunctionSeparateSource sourceRGB,
                                            QV::Graphics::EBlendFunctionSeparateDestination destinationRGB,
                                            QV::Graphics::EBlendFunctionSeparateSource sourceAlpha,
                                            QV::Graphics::EBlendFunctionSeparateDestination destinationAlpha);

// Morphology polarity: the operation that grows the foreground, "max(" for a bright foreground and "min("
// for a dark one, and the opposite for shrinking.
std::string MorphologyOperation(bool brightForeground, bool dilate);
// The lines after the filter: clamping v by the mask m with the other function (so the result never passes
// the mask in the direction the filter moved it), and the morphological gradient against the source f.
QV::Graphics::CSource MorphologyMaskAndGradient(const std::string& operation, bool useMask, bool gradient,
                                                bool brightForeground);

}  // namespace QV::Shaders::StylizeText
