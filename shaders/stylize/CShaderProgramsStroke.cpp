#include "shaders/stylize/CShaderProgramsStroke.h"

#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeChecks.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

void CShaderProgramsStroke::CreateStrokeShader(IShaderProgram*& program, const sStrokeShader& p) {
  if (program != nullptr) return;
  static const char kName[] = "CreateStrokeShader";
  if (!StylizeText::ValidTiling(kName, p.varyingLimit, p.tiles)) return;
  if (p.image && !StylizeChecks::DistinctChannels(p.components)) {
    CLog::Format("%s: the image channels must be one to four of 0 to 3, each once; no program", kName);
    return;
  }
  if (p.output.find_first_not_of(" \t\n") == std::string::npos) {
    CLog::Format("%s: no output expression; no program", kName);
    return;
  }

  const std::string read1 = CShaderProgramsTextureReads::TextureCall(1);

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  if (p.image) uniforms << "uniform lowp sampler2D img2;\n";
  StylizeText::OpenTiledProgram(kName, p.precision, p.varyingLimit, p.tiles.centerScale, {}, uniforms,
                                {.normalizeEigenvector = p.normalizeEigenvector, .scaleMethod = p.tiles.scaleMethod},
                                vertex, fragment);
  CSource& main = fragment.m_source->Main();
  main << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForSubTileString(p.tiles, "vTexture1")
       << "    float brush = " << read1 << "flowFieldAlignedTexCoord0).r;\n"
       << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForAdjacentSubTileString(p.tiles, "vTexture1")
       << "    float adjacentBrush = " << read1 << "flowFieldAlignedTexCoord1).r;\n";
  if (p.image) {
    const auto [type, swizzle, partSwizzle] = CShaderProgramsTextureReads::ChannelStrings(p.components);
    main << "    " << type << " c0 = " << CShaderProgramsTextureReads::TextureCall(2) << "vTexture0)" << partSwizzle
         << ";\n";
  }
  main << "    float averageBrush = 0.5 * (brush + adjacentBrush);\n"
       << "    brush = ((1.0 - alpha) * brush) + (alpha * averageBrush);\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << p.output << ";\n"
       << "}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uTextureScale", CVector2<float>(1.0f, 1.0f));
  program->Uniform2f("uTextureTranslate", CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsStroke::CreateStrokeShader(IShaderProgram*& program, float subTiles,
                                               ESubTilesScaleMethod scaleMethod, int orientation, bool centerScale,
                                               ESubTilesAlphaMethod alphaMethod, float alphaExponent, bool image,
                                               const std::vector<int>& components, const std::string& output,
                                               int varyingLimit, EShaderPrecision precision, bool normalizeEigenvector,
                                               bool halfTileOffset) {
  const sSubTileLayout tiles{subTiles, scaleMethod, orientation, centerScale, alphaMethod, alphaExponent,
                             halfTileOffset};
  CreateStrokeShader(program, {tiles, image, components, output, varyingLimit, precision, normalizeEigenvector});
}

}  // namespace QV::Shaders
