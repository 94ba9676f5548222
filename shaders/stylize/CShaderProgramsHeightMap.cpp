#include "shaders/stylize/CShaderProgramsHeightMap.h"

#include <cstdint>

#include "graphics/IDevice.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

namespace {

// "    float brush<i> = <stroke sample>;" and, with a flat texture, its blend with the flat sample by the
// tensor's alpha.
void BrushSample(CSource& main, int i, bool withFlatTexture, const std::string& read1, const std::string& read2) {
  main << "    float brush" << i << " = " << read1 << "flowFieldAlignedTexCoord" << i << ").r;\n";
  if (withFlatTexture)
    main << "    float brushFlat" << i << " = " << read2 << "flowFieldAlignedTexCoord" << i << ").r;\n"
         << "    brush" << i << " = mix(brushFlat" << i << ", brush" << i << ", st.w);\n";
}

}  // namespace

void CShaderProgramsHeightMap::CreateDabworkHeightMapShader(IShaderProgram*& program,
                                                            const sDabworkHeightMapShader& p) {
  if (program != nullptr) return;
  static const char kName[] = "CreateDabworkHeightMapShader";
  const auto mix = static_cast<std::int32_t>(p.mixMethod);
  if (mix < 0 || mix > 2) {
    CLog::Format("%s: unknown sub-tile mix method; no program", kName);
    return;
  }
  if (p.channel < 0 || p.channel > 3) {
    CLog::Format("%s: the output channel must be 0 to 3, not %d; no program", kName, p.channel);
    return;
  }
  const sSubTileLayout& tiles = p.tiles;
  if (!StylizeText::TwoVaryings(kName, p.varyingLimit) ||
      !StylizeText::ValidSubTiles(kName, tiles.subTiles, tiles.scaleMethod))
    return;
  if (p.mixMethod == ESubTilesMixMethod::TwoSubTiles && !StylizeText::ValidAlphaMethod(kName, tiles.alphaMethod))
    return;

  const std::string read1 = CShaderProgramsTextureReads::TextureCall(1);
  const std::string read2 = CShaderProgramsTextureReads::TextureCall(2);

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  if (p.withFlatTexture) uniforms << "uniform lowp sampler2D img2;\n";
  StylizeText::OpenTiledProgram(kName, p.precision, p.varyingLimit, tiles.centerScale, {}, uniforms,
                                StylizeText::TiledFlow(p), vertex, fragment);
  CSource& main = fragment.m_source->Main();
  main << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForSubTileString(tiles, "vTexture1", p.randomOffset);
  BrushSample(main, 0, p.withFlatTexture, read1, read2);

  if (p.mixMethod == ESubTilesMixMethod::TwoSubTiles) {
    main << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForAdjacentSubTileString(tiles, "vTexture1",
                                                                                        p.randomOffset);
    BrushSample(main, 1, p.withFlatTexture, read1, read2);
    if (tiles.alphaMethod == ESubTilesAlphaMethod::MaxNorm || tiles.alphaMethod == ESubTilesAlphaMethod::Distances)
      main << "    float averageBrush = 0.5 * (brush0 + brush1);\n"
           << "    float brush = mix(brush0, averageBrush, alpha);\n";
    else
      main << "    float brush = mix(brush0, brush1, alpha);\n";
  } else {
    const std::string step =
        tiles.subTiles == 1.0f ? std::string() : CSource::FormatFloat(1.0f / tiles.subTiles) + " * ";
    main << "    vec2 delta = " << step
         << "vec2(sign(texCoordRelativeToTileCenter0.x), sign(texCoordRelativeToTileCenter0.y));\n"
         << "    vec2 tileCenter1 = tileCenter0 + vec2(delta.x, 0.0);\n"
         << "    vec2 tileCenter2 = tileCenter0 + delta;\n"
         << "    vec2 tileCenter3 = tileCenter0 + vec2(0.0, delta.y);\n";
    for (int i = 1; i <= 3; ++i) {
      main << "    vec2 texCoordRelativeToTileCenter" << i << " = vTexture1 - tileCenter" << i << ";\n"
           << "    vec2 flowFieldAlignedTexCoord" << i << " = flowFieldAlignedTexCoord(texCoordRelativeToTileCenter"
           << i << ", tileCenter" << i << ", ";
      if (tiles.scaleMethod != ESubTilesScaleMethod::None) main << "scale, ";
      main << "rotation);\n";
      if (p.randomOffset) main << "    flowFieldAlignedTexCoord" << i << " += randomTextureOffset(vTexture1);\n";
      BrushSample(main, i, p.withFlatTexture, read1, read2);
    }
    const bool plain = tiles.alphaExponent == 1.0f;
    if (p.mixMethod == ESubTilesMixMethod::Bilinear) {
      if (plain)
        main << "    vec2 a = abs(texCoordRelativeToTileCenter0) * " << tiles.subTiles << ";\n";
      else
        main << "    vec2 a = pow(abs(texCoordRelativeToTileCenter0) * " << tiles.subTiles << ", vec2("
             << tiles.alphaExponent << "));\n";
      main << "    float h0 = mix(brush0, brush1, a.x);\n"
           << "    float h1 = mix(brush3, brush2, a.x);\n"
           << "    float brush = mix(h0, h1, a.y);\n";
    } else {
      for (int i = 0; i <= 3; ++i) {
        if (plain)
          main << "    float d" << i << " = length(texCoordRelativeToTileCenter" << i << ");\n";
        else
          main << "    float d" << i << " = pow(length(texCoordRelativeToTileCenter" << i << "), "
               << tiles.alphaExponent << ");\n";
      }
      // Right at the own centre the offsets are zero, sign() gives no neighbour and every distance is 0:
      // the own sample alone there instead of 0 / 0.
      main << "    float k0 = d1 * d2 * d3;\n"
           << "    float k1 = d0 * d2 * d3;\n"
           << "    float k2 = d0 * d1 * d3;\n"
           << "    float k3 = d0 * d1 * d2;\n"
           << "    float kSum = k0 + k1 + k2 + k3;\n"
           << "    float brush = (kSum > 0.0) ? (((k0 * brush0) + (k1 * brush1) + (k2 * brush2) + (k3 * brush3)) / "
              "kSum) : brush0;\n";
    }
  }

  static const char* const kOutputs[] = {" = vec4(brush, 0.0, 0.0, 0.0);\n", " = vec4(0.0, brush, 0.0, 0.0);\n",
                                         " = vec4(0.0, 0.0, brush, 0.0);\n", " = vec4(0.0, 0.0, 0.0, brush);\n"};
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << kOutputs[p.channel] << "}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uTextureScale", CVector2<float>(1.0f, 1.0f));
  program->Uniform2f("uTextureTranslate", CVector2<float>(0.0f, 0.0f));
  // Every draw adds its height to what the target holds.
  using Source = QV::Graphics::EBlendFunctionSeparateSource;
  using Destination = QV::Graphics::EBlendFunctionSeparateDestination;
  program->Blending(StylizeText::FourChannelBlending(Source::One, Destination::One, Source::One, Destination::One));
}

void CShaderProgramsHeightMap::CreateDabworkHeightMapShader(IShaderProgram*& program, ESubTilesMixMethod mixMethod,
                                                            bool withFlatTexture, float subTiles, int channel,
                                                            ESubTilesScaleMethod scaleMethod, int orientation,
                                                            bool centerScale, ESubTilesAlphaMethod alphaMethod,
                                                            float alphaExponent, int varyingLimit,
                                                            EShaderPrecision precision, bool normalizeEigenvector,
                                                            bool halfTileOffset, bool randomOffset) {
  const sSubTileLayout tiles{subTiles, scaleMethod, orientation, centerScale, alphaMethod, alphaExponent,
                             halfTileOffset};
  CreateDabworkHeightMapShader(program, {mixMethod, withFlatTexture, tiles, channel, varyingLimit, precision,
                                         normalizeEigenvector, randomOffset});
}

}  // namespace QV::Shaders
