#include "shaders/stylize/CShaderProgramsDryBrush.h"

#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

using QV::Math::CVector2;
using QV::Math::CVector4;

void CShaderProgramsDryBrush::CreateDryDabworkShader(IShaderProgram*& program, const sDryDabworkShader& p) {
  if (program != nullptr) return;
  static const char kName[] = "CreateDryDabworkShader";
  const auto modeValue = static_cast<std::int32_t>(p.mode);
  if (modeValue < 0 || modeValue > 4) {
    CLog::Format("%s: unknown blend mode %d; no program", kName, static_cast<int>(modeValue));
    return;
  }
  if (!StylizeText::TwoVaryings(kName, p.varyingLimit) ||
      !StylizeText::ValidSubTiles(kName, p.subTiles, p.scaleMethod) ||
      !StylizeText::ValidAlphaMethod(kName, p.alphaMethod))
    return;

  const bool rgbStroke = p.mode == EDryBrushBlendMode::ColorBurn;
  const bool constantColor = modeValue <= 2;
  const std::string read1 = CShaderProgramsTextureReads::TextureCall(1);
  const std::string read2 = CShaderProgramsTextureReads::TextureCall(2);

  CShaderSource vertex;
  StylizeText::WriteTiledVertexStage(vertex, p.precision, "uDabworkScale", "uDabworkTranslate", p.centerScale,
                                     p.varyingLimit, "(0.5 * gl_Position.xy) + 0.5", "vTexture0");

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(p.precision, false, false, EShaderDataType::Float, kName, 0);
  source.Uniforms() << "uniform mediump sampler2D img0;\n"
                    << "uniform lowp sampler2D img1;\n"
                    << "uniform lowp sampler2D img2;\n";
  if (p.mode == EDryBrushBlendMode::SecondImage) source.Uniforms() << "uniform lowp sampler2D img3;\n";
  if (constantColor) source.Uniforms() << "uniform vec4 uConstantColor;\n";
  source.Uniforms() << "uniform float uStrength;\n"
                    << S::ShaderVaryingTextureDefinitionUniform(2, false, p.varyingLimit);
  source.In() << S::ShaderVaryingTextureDefinition(2, true, true, p.varyingLimit);
  source.PreMain() << StylizeText::FlowFieldFunctions(false, false, p.scaleMethod, p.randomOffset);

  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    vec2 minorEigenvector = readMinorEigenvector(img0, vTexture0);\n";
  if (p.useAlpha)
    main << "    vec4 c = " << read2 << "vTexture0);\n";
  else
    main << "    vec3 c = " << read2 << "vTexture0).rgb;\n";
  if (p.mode == EDryBrushBlendMode::SecondImage)
    main << "    vec3 s = " << CShaderProgramsTextureReads::TextureCall(3) << "vTexture0).rgb;\n";
  main << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForSubTileString(
      p.subTiles, p.scaleMethod, "vTexture1", p.orientation, p.halfTileOffset, p.randomOffset);
  if (rgbStroke)
    main << "    vec3 brush = " << read1 << "flowFieldAlignedTexCoord0).rgb;\n";
  else
    main << "    float brush = " << read1 << "flowFieldAlignedTexCoord0).r;\n";
  main << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForAdjacentSubTileString(
      p.subTiles, p.scaleMethod, "vTexture1", p.alphaMethod, rgbStroke ? 1.0f : p.alphaExponent, p.randomOffset);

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
  CreateDryDabworkShader(program, {mode, subTiles, useAlpha, keepAlpha, scaleMethod, orientation, centerScale,
                                   alphaMethod, alphaExponent, varyingLimit, precision, halfTileOffset, randomOffset});
}

}  // namespace QV::Shaders
