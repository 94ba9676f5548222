#pragma once

// The vertex stage of a pass that reads taps along one axis of img0 (the separable blurs, the averaging
// passes), and the opening of one that reads a neighbourhood: the unit-square quad rendered to a texture,
// one varying per tap. Written here once for the generators that share it.

#include <span>
#include <string>
#include <vector>

#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsTapsVertex {
  // The header, uModelViewProjectionMatrix and uInvTextureDimension (the reciprocal size along the pass),
  // vaPosition, taps varyings (vTexture0 among them when centreVarying) and main's opening up to
  // gl_Position; the caller writes the coordinates and closes main.
  static void Opening(EShaderPrecision precision, int taps, bool centreVarying, int maxTextureVaryings,
                      CShaderSource& vertex) {
    OpeningWith(
        "uniform float uInvTextureDimension;\n",
        CShaderProgramsScaffolding::ShaderVaryingTextureDefinition(taps, centreVarying, false, maxTextureVaryings),
        precision, vertex);
  }

  // The same for a pass that reads a neighbourhood in both directions, with uInvTextureDimensions (the
  // reciprocal texture size) and the varying declarations given.
  static void NeighbourhoodOpening(EShaderPrecision precision, const QV::Graphics::CSource& varyings,
                                   CShaderSource& vertex) {
    OpeningWith("uniform vec2 uInvTextureDimensions;\n", varyings, precision, vertex);
  }

  // The whole stage: the centre at the texel (the varying vTexture0 when centreVarying, else the local
  // textureCenter) and the taps offsets texels from it along the pass.
  static void WithOffsets(EShaderPrecision precision, int taps, bool centreVarying,
                          const std::vector<double>& offsets, bool vertical, int maxTextureVaryings,
                          CShaderSource& vertex) {
    Opening(precision, taps, centreVarying, maxTextureVaryings, vertex);
    const std::string centre = centreVarying ? "vTexture0" : "textureCenter";
    vertex.m_source->Main() << "    " << (centreVarying ? "" : "vec2 ") << centre
                            << " = (0.5 * gl_Position.xy) + 0.5;\n"
                            << CShaderProgramsTextureReads::VertexShaderVaryingTextureSet(
                                   taps, offsets, vertical, centre, maxTextureVaryings, "vTexture")
                            << "}\n";
  }

  // Vertex statements "vTexture<first + i> = <base><offsets[i]>;" for the offsets in turn, each the text that
  // follows the base (" + vec2(...)", or empty for the base itself).
  static QV::Graphics::CSource Coordinates(const std::string& base, std::span<const char* const> offsets,
                                           int first = 0) {
    QV::Graphics::CSource text;
    for (const char* offset : offsets) text << "    vTexture" << first++ << " = " << base << offset << ";\n";
    return text;
  }

private:
  static void OpeningWith(const char* dimensionUniform, const QV::Graphics::CSource& varyings,
                          EShaderPrecision precision, CShaderSource& vertex) {
    auto& v = *vertex.m_source;
    v.Header() << CShaderProgramsScaffolding::VertexShaderHeader(precision, true);
    v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\n" << dimensionUniform;
    v.In() << CShaderProgramsScaffolding::VertexShaderInputQualifier(0, "vec2", "vaPosition");
    v.Out() << varyings;
    v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n";
  }
};

}  // namespace QV::Shaders
