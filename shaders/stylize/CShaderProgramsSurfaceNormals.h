#pragma once

// Programs around surface normals: a height image turned into a signed normal map by finite differences,
// a pencil drawn over textured paper (the grain skipped where the paper faces against the drawing
// direction), and a lit unit sphere that previews a light direction. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// A normal map holds a unit normal with signed components in rgb and 0 in alpha, so its target must keep
// signs (a float format); the pencil program reads it back as it is.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// How a normal n is reshaped after it is found: Roughness scales its slope by uRoughness, Smoothness its
// height by uSmoothness (both start at 1.0, no change). Other values declare nothing and change nothing.
enum class ENormalMapBy : std::int32_t { None = 0, Roughness = 1, Smoothness = 2 };

struct CShaderProgramsSurfaceNormals {
  // img0 the heights (red), read one texel left, right, down and up of every pixel ("uInvTextureDimensions"
  // is the texel size, (0, 0) at first) and, with diagonals, at the four corners too, averaged in after a
  // 45-degree turn. The program needs 4 texture-coordinate varyings, 8 with diagonals; a smaller limit is
  // refused with a log line and leaves the slot empty.
  static void CreateFiniteDifferenceHeightToNormalMapShader(QV::Graphics::IShaderProgram*& program, bool diagonals,
                                                            ENormalMapBy normalMapBy, int maxVaryings,
                                                            EShaderPrecision samplerPrecision,
                                                            EShaderPrecision precision);

  // img0 the image (or, with framebufferFetch, the target under the fragment), img1 the signed normal map
  // at the paper coordinate (the quad through uModelViewProjectionTextureMatrix, identity at first), img2
  // with flowInput the drawing direction (the structure tensor with tensorInput, else the packed minor
  // eigenvector), otherwise the diagonal (0.707107, 0.707107). uNormalOffsetAndScaleByLuminance (o, s),
  // (0.5, 0) at first, raises the normal by s (o - luminance). Where the normal faces against the
  // direction the colour v goes toward white. processComponents must be red, green and blue;
  // dataComponents adds the channels carried in c0; output is the expression assigned to the fragment
  // output and may use v and c0. linearize works on the processed channels in linear light. The program
  // needs 2 varyings (1 with framebufferFetch). Other lists, limits or an empty output are refused with a
  // log line and leave the slot empty.
  static void CreatePencilSurfaceShader(QV::Graphics::IShaderProgram*& program, ENormalMapBy normalMapBy,
                                        const std::vector<int>& processComponents,
                                        const std::vector<int>& dataComponents, const std::string& output,
                                        bool framebufferFetch, bool linearize, bool flowInput, bool tensorInput,
                                        int maxVaryings, EShaderPrecision precision);

  // A unit sphere in the inscribed disc of the quad, grey by its lighting from uLightDirection.xyz ((0, 0, 1)
  // at first), composited over the target by its alpha (1 inside the disc, 0 outside); the target's alpha
  // becomes the program's. The int is not used.
  static void CreateLitSphereShader(QV::Graphics::IShaderProgram*& program, int unused, EShaderPrecision precision);
};

}  // namespace QV::Shaders
