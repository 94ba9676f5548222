#pragma once

// Small pieces used while generating programs: inline smoothsteps whose edges are numbers known now or GLSL
// expressions, polynomial arc cosine, arc sine and arc tangent, a texture-coordinate remapping about a
// centre, and two uniform setters (the edge pair of the flow field's anisotropic smoothing and the common
// uniforms of the squiggle programs). One of the groups of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The arc-function and remapping texts are built once, on first use, and live for the process; the
// smoothstep writers build a new text per call.

#include <cstdint>
#include <string>

#include "graphics/CSource.h"
#include "graphics/IShaderProgram.h"
#include "math/CVector.h"

namespace QV::Shaders {

// What the squiggle programs draw: 0 simplex noise, 1 simplex noise of simplex noise, 2 periodic rotating
// noise, 3 product of cosines, 4 mix of the cosine product and simplex noise, 5 cosine along the flow
// field, 6 sawtooth along the flow field.
enum class ESquiggleBasedOn : std::int32_t {
  SimplexNoise = 0,
  SimplexNoiseOfSimplexNoise = 1,
  PeriodicRotatingNoise = 2,
  CosineProduct = 3,
  CosineProductAndSimplexNoise = 4,
  FlowFieldCosine = 5,
  FlowFieldSawtooth = 6
};

struct CShaderProgramsInlineHelpers {
  // Two statements: "float <result> = <ramp clamped to 0..1>;" and "<result> *= <result> * (3.0 - (2.0 *
  // <result>));", the smoothstep of the input expression x between the edges (lower first). Numeric edges
  // are folded into the ramp now; edges that give no finite factor (equal numbers) write a text that the
  // device refuses (the returned source reports itself invalid).
  static QV::Graphics::CSource InlineSmoothstepString(float edge0, float edge1, const std::string& x,
                                                      const std::string& result);
  static QV::Graphics::CSource InlineSmoothstepString(const std::string& edge0, float edge1, const std::string& x,
                                                      const std::string& result);
  static QV::Graphics::CSource InlineSmoothstepString(float edge0, const std::string& edge1, const std::string& x,
                                                      const std::string& result);
  static QV::Graphics::CSource InlineSmoothstepString(const std::string& edge0, const std::string& edge1,
                                                      const std::string& x, const std::string& result);
  // The lower edge and the reciprocal of the edge distance, both expressions.
  static QV::Graphics::CSource InlineSmoothstepOptimizedString(const std::string& edge0,
                                                               const std::string& inverseDistance, const std::string& x,
                                                               const std::string& result);

  // float acosine(float inX), a polynomial of order 3, 2, or 1 (any other order).
  static const QV::Graphics::CSource& FragmentShaderFunctionACos(int order);
  // float asine(float inX); the program also needs an acosine text before it.
  static const QV::Graphics::CSource& FragmentShaderFunctionASin();
  // float atangentPositive(float x) for x >= 0 and float atangent(float x).
  static const QV::Graphics::CSource& FragmentShaderFunctionATan();
  // vec2 recomputeTextureCoordinateAroundCenterCoordinate(vec2 t, vec2 center): the centre goes to 0.5,
  // both ends stay where they are.
  static const QV::Graphics::CSource& FragmentShaderFunctionRecomputeTextureCoordinateAroundCenterCoordinate();

  // Sets "uEdges" to the pair with the smaller edge first. Nothing happens for an empty slot.
  static void SetAnisotropicSmoothingEdgesUniform(QV::Graphics::IShaderProgram*& program,
                                                  const QV::Math::CVector2<float>& edges);
  // Sets the squiggle texture matrices and scalars for an image of width x height. Nothing happens for an
  // empty slot; an image without area is refused with a log line.
  static void SetCommonSquiggleUniforms(QV::Graphics::IShaderProgram*& program, ESquiggleBasedOn basedOn, float scale,
                                        float shift, float amplitude, float secondScale, float cosineNoiseMix,
                                        int width, int height);
};

}  // namespace QV::Shaders
