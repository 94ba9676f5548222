#include "shaders/stylize/CShaderProgramsDryBrush.h"

#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

void CShaderProgramsDryBrush::CreateDryDabworkShader(IShaderProgram*& program, const sDryDabworkShader& p) {
  if (program != nullptr) return;
  static const char kName[] = "CreateDryDabworkShader";
  const auto modeValue = static_cast<std::int32_t>(p.mode);
  if (modeValue < 0 || modeValue > 4) {
    CLog::Format("%s: unknown blend mode %d; no program", kName, static_cast<int>(modeValue));
    return;
  }
  if (!StylizeText::ValidTiling(kName, p.varyingLimit, p.tiles)) return;

  const bool rgbStroke = p.mode == EDryBrushBlendMode::ColorBurn;
  const bool constantColor = modeValue <= 2;
  const std::string read1 = CShaderProgramsTextureReads::TextureCall(1);
  const std::string read2 = CShaderProgramsTextureReads::TextureCall(2);

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img2;\n";
  if (p.mode == EDryBrushBlendMode::SecondImage) uniforms << "uniform lowp sampler2D img3;\n";
  if (constantColor) uniforms << "uniform vec4 uConstantColor;\n";
  uniforms << "uniform float uStrength;\n";
  StylizeText::OpenTiledProgram(kName, p.precision, p.varyingLimit, p.tiles.centerScale,
                                {.scaleUniform = "uDabworkScale",
                                 .translateUniform = "uDabworkTranslate",
                                 .texture0 = "(0.5 * gl_Position.xy) + 0.5",
                                 .base = "vTexture0"},
                                uniforms, {.scaleMethod = p.tiles.scaleMethod, .randomOffset = p.randomOffset}, vertex,
                                fragment);
  CSource& main = fragment.m_source->Main();
  if (p.useAlpha)
    main << "    vec4 c = " << read2 << "vTexture0);\n";
  else
    main << "    vec3 c = " << read2 << "vTexture0).rgb;\n";
  if (p.mode == EDryBrushBlendMode::SecondImage)
    main << "    vec3 s = " << CShaderProgramsTextureReads::TextureCall(3) << "vTexture0).rgb;\n";
  main << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForSubTileString(p.tiles, "vTexture1", p.randomOffset);
  if (rgbStroke)
    main << "    vec3 brush = " << read1 << "flowFieldAlignedTexCoord0).rgb;\n";
  else
    main << "    float brush = " << read1 << "flowFieldAlignedTexCoord0).r;\n";
  // The RGB stroke blends its neighbour without the exponent.
  sSubTileLayout adjacent = p.tiles;
  if (rgbStroke) adjacent.alphaExponent = 1.0f;
  main << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForAdjacentSubTileString(adjacent, "vTexture1",
                                                                                      p.randomOffset);

  if (!rgbStroke) {
    main << "    float adjacentBrush = " << read1 << "flowFieldAlignedTexCoord1).r;\n"
         << "    float averageBrush = 0.5 * (brush + adjacentBrush);\n"
         << "    brush = ((1.0 - alpha) * brush) + (alpha * averageBrush);\n";
    switch (p.mode) {
      case EDryBrushBlendMode::Multiply:
        main << "    brush *= uStrength;\n";
        break;
      case EDryBrushBlendMode::Inverse:
        main << "    brush = (uStrength * (1.0 - brush));\n";
        break;
      default:  // modes 1 and 3
        main << "    brush = 1.0 - (uStrength * (1.0 - brush));\n";
        break;
    }
    main << "    brush = clamp(brush, 0.0, 1.0);\n";
    if (p.mode == EDryBrushBlendMode::SecondImage)
      main << "    c.rgb = (brush * c.rgb) + ((1.0 - brush) * s);\n";
    else
      main << "    c.rgb = (brush * c.rgb) + ((1.0 - brush) * uConstantColor.rgb);\n";
  } else {
    main << "    vec3 adjacentBrush = " << read1 << "flowFieldAlignedTexCoord1).rgb;\n"
         << "    vec3 averageBrush = 0.5 * (brush + adjacentBrush);\n"
         << "    brush = ((1.0 - alpha) * brush) + (alpha * averageBrush);\n"
         << "    brush *= uStrength;\n"
         << "    c.rgb = ((brush == vec3(0.0,0.0,0.0)) ? brush : max((1.0 - ((1.0 - c.rgb) / brush)), 0.0));\n";
  }

  main << "    " << CShaderProgramsTables::FragmentShaderOutput();
  if (p.useAlpha && p.keepAlpha)
    main << " = vec4(c.rgb, c.a);\n";
  else if (p.useAlpha)
    main << " = vec4(c.rgb, brush * c.a);\n";
  else
    main << " = vec4(c, 1.0);\n";
  main << "}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uDabworkScale", CVector2<float>(1.0f, 1.0f));
  program->Uniform2f("uDabworkTranslate", CVector2<float>(0.0f, 0.0f));
  program->Uniform1f("uStrength", 1.0f);
  if (constantColor) program->Uniform4f("uConstantColor", CVector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
}

void CShaderProgramsDryBrush::CreateDryDabworkShader(IShaderProgram*& program, EDryBrushBlendMode mode, float subTiles,
                                                     bool useAlpha, bool keepAlpha, ESubTilesScaleMethod scaleMethod,
                                                     int orientation, bool centerScale,
                                                     ESubTilesAlphaMethod alphaMethod, float alphaExponent,
                                                     int varyingLimit, EShaderPrecision precision, bool halfTileOffset,
                                                     bool randomOffset) {
  const sSubTileLayout tiles{subTiles, scaleMethod, orientation, centerScale, alphaMethod, alphaExponent,
                             halfTileOffset};
  CreateDryDabworkShader(program, {mode, tiles, useAlpha, keepAlpha, varyingLimit, precision, randomOffset});
}

}  // namespace QV::Shaders
