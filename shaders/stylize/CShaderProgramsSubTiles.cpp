#include "shaders/stylize/CShaderProgramsSubTiles.h"

namespace QV::Shaders {

using QV::Graphics::CSource;

namespace {

const char kMinimumComponent[] = "2.0 * min(abs(minorEigenvector.x), abs(minorEigenvector.y))";

// Numbers written by the builder: 4 becomes "4.0", 0.25 stays "0.25".
std::string Number(float value) { return CSource::FormatFloat(value); }

void FlowFieldAlignedCall(CSource& text, const std::string& index, ESubTilesScaleMethod scaleMethod) {
  text << "    vec2 flowFieldAlignedTexCoord" << index << " = flowFieldAlignedTexCoord(texCoordRelativeToTileCenter"
       << index << ", tileCenter" << index << ", ";
  if (scaleMethod != ESubTilesScaleMethod::None) text << "scale, ";
  text << "rotation);\n";
}

}  // namespace

const CSource& CShaderProgramsSubTiles::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod scaleMethod) {
  static const CSource srcNoScale = [] {
    CSource text;
    text << "vec2 flowFieldAlignedTexCoord(vec2 texCoordRelativeToTileCenter, vec2 tileCenter, mat2 rotation)\n"
         << "{\n"
         << "    vec2 texCoord = texCoordRelativeToTileCenter;\n"
         << "    texCoord = rotation * texCoord;\n"
         << "    texCoord += tileCenter;\n"
         << "    return texCoord;\n"
         << "}\n";
    return text;
  }();
  static const CSource srcScale = [] {
    CSource text;
    text << "vec2 flowFieldAlignedTexCoord(vec2 texCoordRelativeToTileCenter, vec2 tileCenter, float scale, "
            "mat2 rotation)\n"
         << "{\n"
         << "    vec2 texCoord = texCoordRelativeToTileCenter;\n"
         << "    texCoord *= scale;\n"
         << "    texCoord = rotation * texCoord;\n"
         << "    texCoord += tileCenter;\n"
         << "    return texCoord;\n"
         << "}\n";
    return text;
  }();
  return scaleMethod == ESubTilesScaleMethod::None ? srcNoScale : srcScale;
}

CSource CShaderProgramsSubTiles::FlowFieldTextureCoordinateForSubTileString(float subTiles,
                                                                            ESubTilesScaleMethod scaleMethod,
                                                                            const std::string& texCoord,
                                                                            int orientation, bool halfTileOffset) {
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
  FlowFieldAlignedCall(text, "0", scaleMethod);
  return text;
}

CSource CShaderProgramsSubTiles::FlowFieldTextureCoordinateForAdjacentSubTileString(float subTiles,
                                                                                    ESubTilesScaleMethod scaleMethod,
                                                                                    const std::string& texCoord,
                                                                                    ESubTilesAlphaMethod alphaMethod,
                                                                                    float alphaExponent) {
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
  FlowFieldAlignedCall(text, "1", scaleMethod);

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

}  // namespace QV::Shaders
