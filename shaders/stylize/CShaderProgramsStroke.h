#pragma once

// The flow-aligned stroke program: a grey stroke texture laid along the flow in sub-tiles, blended across
// their seams into the weight "brush", optionally beside channels of the image in "c0", and a caller's
// GLSL expression assigned to the output. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Samplers: img0 the structure tensor (E, G, F in rgb), img1 the stroke texture (red), img2 the image (only
// with the image flag). Uniforms: uTextureScale (1, 1) and uTextureTranslate (0, 0) map the image
// coordinate to the stroke texture's. The output expression may use brush, c0, alpha, minorEigenvector and
// the sub-tile coordinates; it is copied into the text unchanged and the caller keeps it a valid vec4.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"

namespace QV::Shaders {

// The parameters of CreateStrokeShader, by name.
struct sStrokeShader {
  sSubTileLayout tiles{};
  bool image{};
  std::vector<int> components{};
  std::string output{};
  int varyingLimit{};
  EShaderPrecision precision{};
  bool normalizeEigenvector{};
};

struct CShaderProgramsStroke {
  // The sub-tile parameters are those of CShaderProgramsSubTiles; centerScale scales the stroke texture
  // about the middle of the image; components lists the image channels read into c0 (0 red ... 3 alpha,
  // each at most once), used only with image; normalizeEigenvector rescales the flow so that its larger
  // component has magnitude 1. The program needs a varying limit of 2. Invalid sub-tile values, limits,
  // channel lists or an empty output expression are refused with a log line and leave the slot empty; an
  // expression that does not compile leaves it empty too (the device reports it).
  static void CreateStrokeShader(QV::Graphics::IShaderProgram*& program, const sStrokeShader& p);
  // The same, the fields of sStrokeShader as parameters (those of its layout among them).
  static void CreateStrokeShader(QV::Graphics::IShaderProgram*& program, float subTiles,
                                 ESubTilesScaleMethod scaleMethod, int orientation, bool centerScale,
                                 ESubTilesAlphaMethod alphaMethod, float alphaExponent, bool image,
                                 const std::vector<int>& components, const std::string& output, int varyingLimit,
                                 EShaderPrecision precision, bool normalizeEigenvector, bool halfTileOffset);
};

}  // namespace QV::Shaders
