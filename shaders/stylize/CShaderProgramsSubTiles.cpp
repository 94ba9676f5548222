#include "shaders/stylize/CShaderProgramsSubTiles.h"

#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

using QV::Graphics::CSource;

namespace {

const char kMinimumComponent[] = "2.0 * min(abs(minorEigenvector.x), abs(minorEigenvector.y))";

// Numbers written by the builder: 4 becomes "4.0", 0.25 stays "0.25".
std::string Number(float value) { return CSource::FormatFloat(value); }

void FlowFieldAlignedCall(CSource& text, const std::string& index, ESubTilesScaleMethod scaleMethod,
                          const std::string& texCoord, bool randomOffset) {
  text << "    vec2 flowFieldAlignedTexCoord" << index << " = flowFieldAlignedTexCoord(texCoordRelativeToTileCenter"
       << index << ", tileCenter" << index << ", ";
  if (scaleMethod != ESubTilesScaleMethod::None) text << "scale, ";
  text << "rotation);\n";
  if (randomOffset)
    text << "    flowFieldAlignedTexCoord" << index << " += randomTextureOffset(" << texCoord << ");\n";
}

}  // namespace

const CSource& CShaderProgramsSubTiles::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod scaleMethod) {
  static const CSource srcNoScale = Text(
      "vec2 flowFieldAlignedTexCoord(vec2 texCoordRelativeToTileCenter, vec2 tileCenter, mat2 rotation)\n"
      "{\n"
      "    vec2 texCoord = texCoordRelativeToTileCenter;\n"
      "    texCoord = rotation * texCoord;\n"
      "    texCoord += tileCenter;\n"
      "    return texCoord;\n"
      "}\n");
  static const CSource srcScale = Text(
      "vec2 flowFieldAlignedTexCoord(vec2 texCoordRelativeToTileCenter, vec2 tileCenter, float scale, "
      "mat2 rotation)\n"
      "{\n"
      "    vec2 texCoord = texCoordRelativeToTileCenter;\n"
      "    texCoord *= scale;\n"
      "    texCoord = rotation * texCoord;\n"
      "    texCoord += tileCenter;\n"
      "    return texCoord;\n"
      "}\n");
  return scaleMethod == ESubTilesScaleMethod::None ? srcNoScale : srcScale;
}

const CSource& CShaderProgramsSubTiles::RandomOffsetFunc() {
  // Value noise: a random offset at every corner of a lattice whose cells are kRandomOffsetCell texture
  // repeats wide, blended between the corners with the smooth cubic, so that the offset has no steps (a step
  // would be a seam) and turns slowly enough not to stretch the texture visibly (at most about
  // 1.5 × 2 × amplitude / cell). The corner hash uses multiplications and fractional parts only, which every
  // shading language version has; the cell is reduced modulo the period first (mod() is never negative), so
  // a tile drawn with its coordinates shifted by whole periods gets the same offsets.
  static const CSource src = [] {
    CSource text;
    text << "vec2 randomOffsetCorner(vec2 cell)\n"
         << "{\n"
         << "    vec2 p = mod(cell, " << Number(kRandomOffsetPeriod / kRandomOffsetCell) << ");\n"
         << "    vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));\n"
         << "    p3 += dot(p3, p3.yzx + 33.33);\n"
         << "    return fract((p3.xx + p3.yz) * p3.zy) - 0.5;\n"
         << "}\n"
         << "\n"
         << "vec2 randomTextureOffset(vec2 texCoord)\n"
         << "{\n"
         << "    vec2 u = texCoord * " << Number(1.0f / kRandomOffsetCell) << ";\n"
         << "    vec2 cell = floor(u);\n"
         << "    vec2 f = u - cell;\n"
         << "    f = f * f * (3.0 - (2.0 * f));\n"
         << "    vec2 bottom = mix(randomOffsetCorner(cell), randomOffsetCorner(cell + vec2(1.0, 0.0)), f.x);\n"
         << "    vec2 top = mix(randomOffsetCorner(cell + vec2(0.0, 1.0)), randomOffsetCorner(cell + vec2(1.0, 1.0)), "
            "f.x);\n"
         << "    return " << Number(2.0f * kRandomOffsetAmplitude) << " * mix(bottom, top, f.y);\n"
         << "}\n";
    return text;
  }();
  return src;
}

CSource CShaderProgramsSubTiles::FlowFieldTextureCoordinateForSubTileString(float subTiles,
                                                                            ESubTilesScaleMethod scaleMethod,
                                                                            const std::string& texCoord,
                                                                            int orientation, bool halfTileOffset,
                                                                            bool randomOffset) {
  CSource text;
  // Methods 2 and 3 divide by the smaller flow component, which is 0 for a flow along an axis: the floor
  // on the divisor keeps the coordinate finite there (a NaN coordinate samples nothing sensible).
  switch (scaleMethod) {
    case ESubTilesScaleMethod::SumOfComponents:
      text << "    float scale = 1.0 / (abs(minorEigenvector.x) + abs(minorEigenvector.y));\n";
      break;
    case ESubTilesScaleMethod::MinimumComponent:
      text << "    float scale = 1.0 / max(" << kMinimumComponent << ", " << kSubTilesMinimumScaleDivisor << ");\n";
      break;
    case ESubTilesScaleMethod::SubTilesOverMinimumComponent:
      text << "    float scale = " << subTiles << " / max(" << kMinimumComponent << ", " << kSubTilesMinimumScaleDivisor
           << ");\n";
      break;
    default:
      break;
  }

  // GLSL fills a mat2 column by column.
  text << "    mat2 rotation = mat2(minorEigenvector.y, "
       << (orientation == 1 ? "minorEigenvector.x, -minorEigenvector.x" : "-minorEigenvector.x, minorEigenvector.x")
       << ", minorEigenvector.y);\n";

  const bool unit = subTiles == 1.0f;
  if (halfTileOffset) {
    if (unit)
      text << "    vec2 tileCenter0 = 0.5 + floor(" << texCoord << ");\n";
    else
      text << "    vec2 tileCenter0 = " << Number(1.0f / subTiles) << " * (0.5 + floor(" << subTiles << " * "
           << texCoord << "));\n";
  } else {
    if (unit)
      text << "    vec2 tileCenter0 = floor(" << texCoord << " + 0.5);\n";
    else
      text << "    vec2 tileCenter0 = " << Number(1.0f / subTiles) << " * floor((" << subTiles << " * " << texCoord
           << ") + 0.5);\n";
  }
  text << "    vec2 texCoordRelativeToTileCenter0 = " << texCoord << " - tileCenter0;\n";
  FlowFieldAlignedCall(text, "0", scaleMethod, texCoord, randomOffset);
  return text;
}

CSource CShaderProgramsSubTiles::FlowFieldTextureCoordinateForAdjacentSubTileString(float subTiles,
                                                                                    ESubTilesScaleMethod scaleMethod,
                                                                                    const std::string& texCoord,
                                                                                    ESubTilesAlphaMethod alphaMethod,
                                                                                    float alphaExponent,
                                                                                    bool randomOffset) {
  const std::string step = subTiles == 1.0f ? std::string() : Number(1.0f / subTiles) + " * ";
  CSource text;
  text << "    vec2 absTexCoordRelativeToTileCenter0 = abs(texCoordRelativeToTileCenter0);\n"
       << "    vec2 delta = vec2(0.0, 0.0);\n"
       << "    if (absTexCoordRelativeToTileCenter0.x > absTexCoordRelativeToTileCenter0.y)\n"
       << "    {\n"
       << "        delta.x = " << step << "sign(texCoordRelativeToTileCenter0.x);\n"
       << "    }\n"
       << "    else\n"
       << "    {\n"
       << "        delta.y = " << step << "sign(texCoordRelativeToTileCenter0.y);\n"
       << "    }\n"
       << "    vec2 tileCenter1 = tileCenter0 + delta;\n"
       << "    vec2 texCoordRelativeToTileCenter1 = " << texCoord << " - tileCenter1;\n";
  FlowFieldAlignedCall(text, "1", scaleMethod, texCoord, randomOffset);

  bool known = true;
  switch (alphaMethod) {
    case ESubTilesAlphaMethod::MaxNorm:
      text << "    float alpha = " << 2.0f * subTiles
           << " * max(absTexCoordRelativeToTileCenter0.x, absTexCoordRelativeToTileCenter0.y);\n";
      break;
    case ESubTilesAlphaMethod::Distances:
    case ESubTilesAlphaMethod::DirectDistances:
      // At the very centre both offsets are zero (sign(0) leaves the neighbour on the own centre): the own
      // sub-tile alone, instead of 0 / 0.
      text << "    float l0 = length(texCoordRelativeToTileCenter0);\n"
           << "    float l1 = length(texCoordRelativeToTileCenter1);\n"
           << "    float alpha = (l0 > 0.0) ? (l0 / (l0 + l1)) : 0.0;\n";
      break;
    case ESubTilesAlphaMethod::HalfMaxNorm:
      text << "    float alpha = max(absTexCoordRelativeToTileCenter0.x, absTexCoordRelativeToTileCenter0.y)";
      if (subTiles != 1.0f) text << " * " << subTiles;
      text << ";\n";
      break;
    default:
      known = false;
      break;
  }
  if (known && alphaExponent != 1.0f) text << "    alpha = pow(alpha, " << alphaExponent << ");\n";
  return text;
}

CSource CShaderProgramsSubTiles::FlowFieldTextureCoordinateForSubTileString(const sSubTileLayout& tiles,
                                                                            const std::string& texCoord,
                                                                            bool randomOffset) {
  return FlowFieldTextureCoordinateForSubTileString(tiles.subTiles, tiles.scaleMethod, texCoord, tiles.orientation,
                                                    tiles.halfTileOffset, randomOffset);
}

CSource CShaderProgramsSubTiles::FlowFieldTextureCoordinateForAdjacentSubTileString(const sSubTileLayout& tiles,
                                                                                    const std::string& texCoord,
                                                                                    bool randomOffset) {
  return FlowFieldTextureCoordinateForAdjacentSubTileString(tiles.subTiles, tiles.scaleMethod, texCoord,
                                                            tiles.alphaMethod, tiles.alphaExponent, randomOffset);
}

}  // namespace QV::Shaders
