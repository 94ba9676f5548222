#pragma once

// The fixed pieces every program stage begins with: headers, the vertex attribute with its binding comment,
// the texture-coordinate varyings and their limit, the keyword accessors, and five complete vertex stages
// for the full-screen quad. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// A stage is written section by section in the order Header, Uniforms, In, Out, PreMain, Main: the OpenGL
// source keeps one text, so the writing order is the text's order.

#include <string>

#include "graphics/CSource.h"
#include "graphics/IShaderSource.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsScaffolding {
  // Keywords by enumeration value; a value outside the enumeration gives an empty text, never a read
  // beyond the table.
  static const std::string& PrecisionQualifier(EShaderPrecision precision);
  static const std::string& DataType(EShaderDataType dataType);
  static const std::string& Sampler(EShaderDataType dataType);
  static bool FragmentShaderOutputSameAsInputOutput();

  // "#version 150", the extension lines asked for, the float and int precision statements and the
  // declaration of fragColor for the data type ("inout" with framebuffer fetch; none for an unknown data
  // type). name and number identify the caller for readers of the code only; they are not written.
  static QV::Graphics::CSource FragmentShaderHeader(EShaderPrecision precision, bool framebufferFetch,
                                                    bool standardDerivatives, EShaderDataType dataType,
                                                    const std::string& name, int number);
  // The optional render-to-texture marker comment, "#version 150" and the float precision statement.
  static QV::Graphics::CSource VertexShaderHeader(EShaderPrecision precision, bool renderToTexture);

  // "// glBindAttribLocation <location> <name>" and the attribute's "in" declaration: the comment is how
  // the device learns the attribute's location.
  static QV::Graphics::CSource VertexShaderInputQualifier(int location, const std::string& type,
                                                          const std::string& name);

  // Declares vTexture0 (when includeFirst) and vTexture1 ... vTexture(m-1), m = min(count, limit), "in" in
  // the fragment stage and "out" in the vertex stage.
  static QV::Graphics::CSource ShaderVaryingTextureDefinition(int count, bool includeFirst, bool fragmentStage,
                                                              int maxTextureVaryings);
  // The texel-size uniform a fragment stage needs when more coordinates are read than varyings allow:
  // uInvTextureDimensions (vec2) or uInvTextureDimension (float); nothing otherwise.
  static QV::Graphics::CSource ShaderVaryingTextureDefinitionUniform(int count, bool twoDimensional,
                                                                     int maxTextureVaryings);

  // Complete vertex stages for the unit-square quad (attribute vaPosition, matrix uModelViewProjectionMatrix).
  // 1: vTexture0 = the quad position. 2 (always marked): vTexture0 screen space, vTexture1 the quad position.
  // 3: no coordinate. 5 (always marked): the screen-space coordinate through uModelViewProjectionTextureMatrix.
  static void VertexShader1(EShaderPrecision precision, bool renderToTexture, CShaderSource& vertex);
  static void VertexShader2(EShaderPrecision precision, CShaderSource& vertex);
  static void VertexShader3(EShaderPrecision precision, bool renderToTexture, CShaderSource& vertex);
  // The general stage. textureMatrix: vTexture0 is the quad position through uModelViewProjectionTextureMatrix
  // (and, with screenCoordinate, vTexture1 the screen-space coordinate); otherwise vTexture0 is the
  // screen-space coordinate unless noTextureCoordinate. vTexture1 is declared only when the limit is at
  // least 2, so callers that want it pass such a limit.
  static void VertexShader4(bool textureMatrix, bool noTextureCoordinate, bool screenCoordinate, bool renderToTexture,
                            int maxTextureVaryings, EShaderPrecision precision, CShaderSource& vertex);
  static void VertexShader5(EShaderPrecision precision, CShaderSource& vertex);
  // The opening of a vertex stage that reads a neighbourhood: the header (marked as rendering to a
  // texture), uModelViewProjectionMatrix and the vec2 uInvTextureDimensions, vaPosition, the varyings of
  // taps coordinates (limited as above), and main() up to and including gl_Position. The caller assigns the
  // coordinates and closes main().
  static void NeighbourhoodVertexStageOpening(int taps, int maxTextureVaryings, EShaderPrecision precision,
                                              CShaderSource& vertex);
  // The stage of a program that may read the target's colour: 3 with framebuffer fetch, otherwise 4 with the
  // screen-space coordinate vTexture0.
  static void FetchOrScreenVertexShader(bool framebufferFetch, int maxTextureVaryings, EShaderPrecision precision,
                                        CShaderSource& vertex);
  // The openings of a program that reads one texel of img0 at the screen-space coordinate: stage 4 into a
  // texture, and in the fragment stage the header (float data, named name), img0 with the given precision
  // keyword, the texel-size uniform where the limit asks for it and the vTexture0 varying. The caller writes
  // the rest of the fragment stage.
  // The opening of a float fragment stage that reads coordinates texture coordinates: the header (declaring
  // fragColor "inout" with framebufferFetch), the given uniforms (samplers first), the texel-size uniform the
  // coordinates need when the varyings run out (vec2 when twoDimensional) and the coordinates' inputs
  // (vTexture0 among them only with firstCoordinate). Returns the stage's source: the caller goes on with the
  // functions and main().
  static QV::Graphics::IShaderSource& OpenFloatFragmentStage(const char* generator, EShaderPrecision precision,
                                                             bool framebufferFetch,
                                                             const QV::Graphics::CSource& uniforms, int coordinates,
                                                             bool firstCoordinate, bool twoDimensional,
                                                             int maxTextureVaryings, CShaderSource& fragment);
  static QV::Graphics::IShaderSource& OpenFloatFragmentStage(const char* generator, EShaderPrecision precision,
                                                             bool framebufferFetch, const std::string& uniforms,
                                                             int coordinates, bool firstCoordinate, bool twoDimensional,
                                                             int maxTextureVaryings, CShaderSource& fragment);
  // "uniform <precision> sampler2D img<unit>;" and a line break.
  static std::string Sampler2DUniform(EShaderPrecision precision, int unit);
  static void OneTexelStages(const std::string& name, const char* samplerPrecision, int maxTextureVaryings,
                             EShaderPrecision precision, CShaderSource& vertex, CShaderSource& fragment);
};

}  // namespace QV::Shaders
