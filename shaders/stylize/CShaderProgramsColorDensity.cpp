#include "shaders/stylize/CShaderProgramsColorDensity.h"

#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

namespace {

void SetInitialUniforms(IShaderProgram* program) {
  program->Uniform2f("uTextureScale", CVector2<float>(1.0f, 1.0f));
  program->Uniform2f("uTextureTranslate", CVector2<float>(0.0f, 0.0f));
  program->Uniform1f("uStrength", 1.0f);
}

// Main lines that leave in the float named result the scattered read (see the header) of the texture that
// readCall reads (a texture call up to its coordinate) at vTexture1, the texture's mean being meanExpression.
// The first call of a program also writes the lines every read shares: the cell, its weights and the
// offsets of its corners.
void ScatteredRead(CSource& main, bool first, const std::string& readCall, const std::string& suffix,
                   const std::string& meanExpression, const std::string& result) {
  if (first) {
    const std::string perCell = CSource::FormatFloat(1.0f / kScatterCell);
    main << "    vec2 scatterPosition = vTexture1 * " << perCell << ";\n"
         << "    vec2 scatterCell = floor(scatterPosition);\n"
         << "    vec2 scatterF = scatterPosition - scatterCell;\n"
         << "    scatterF = scatterF * scatterF * (3.0 - (2.0 * scatterF));\n"
         << "    vec4 scatterWeights = vec4((1.0 - scatterF.x) * (1.0 - scatterF.y), scatterF.x * (1.0 - scatterF.y),\n"
         << "                               (1.0 - scatterF.x) * scatterF.y, scatterF.x * scatterF.y);\n"
         << "    float scatterNorm = inversesqrt(dot(scatterWeights, scatterWeights));\n"
         << "    vec2 scatterOffset0 = randomOffsetCorner(scatterCell);\n"
         << "    vec2 scatterOffset1 = randomOffsetCorner(scatterCell + vec2(1.0, 0.0));\n"
         << "    vec2 scatterOffset2 = randomOffsetCorner(scatterCell + vec2(0.0, 1.0));\n"
         << "    vec2 scatterOffset3 = randomOffsetCorner(scatterCell + vec2(1.0, 1.0));\n";
  }
  main << "    vec4 " << result << "Reads = vec4(";
  for (int i = 0; i < 4; ++i)
    main << (i == 0 ? "" : ", ") << readCall << "vTexture1 + scatterOffset" << i << ")" << suffix;
  main << ");\n"
       << "    float " << result << " = " << meanExpression << " + (dot(scatterWeights, " << result << "Reads - "
       << meanExpression << ") * scatterNorm);\n";
}

}  // namespace

void CShaderProgramsColorDensity::CreateColorDensityFromTextureShader(IShaderProgram*& program, bool withFlatTexture,
                                                                      bool rgbd, bool centerScale,
                                                                      const std::vector<int>& components,
                                                                      int varyingLimit, EShaderPrecision precision,
                                                                      bool scattered) {
  if (program != nullptr) return;
  static const char kName[] = "CreateColorDensityFromTextureShader";
  if (rgbd && scattered) {
    CLog::Format("%s: the colour of the rgbd form is read plainly only; no program", kName);
    return;
  }
  const auto [type, suffix, partSwizzle] = CShaderProgramsTextureReads::ChannelStrings(components);
  // The density is one float: two or more channels would be a vector, none no value at all.
  if (type != "float") {
    CLog::Format("%s: the density must be read from exactly one channel; no program", kName);
    return;
  }
  if (!StylizeText::TwoVaryings(kName, varyingLimit)) return;

  const std::string read0 = CShaderProgramsTextureReads::TextureCall(0);
  const std::string read1 = CShaderProgramsTextureReads::TextureCall(1);

  CShaderSource vertex;
  CShaderSource fragment;
  StylizeText::OpenTiledStages(kName, precision, varyingLimit, centerScale, {.base = "vTexture0"}, vertex, fragment);
  auto& source = *fragment.m_source;
  source.Uniforms() << "uniform lowp sampler2D img0;\n"
                    << "uniform lowp sampler2D img1;\n";
  if (withFlatTexture)
    source.Uniforms() << "uniform mediump sampler2D img2;\n"
                      << "uniform lowp sampler2D img3;\n";
  source.Uniforms() << "uniform float uStrength;\n" << S::ShaderVaryingTextureDefinitionUniform(2, false, varyingLimit);
  if (scattered) {
    source.Uniforms() << "uniform vec2 uTextureMean;\n";
    source.PreMain() << "\n" << CShaderProgramsSubTiles::RandomOffsetFunc();
  }
  source.In() << S::ShaderVaryingTextureDefinition(2, true, true, varyingLimit);

  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    vec3 c = " << read0 << "vTexture0).rgb;\n";
  if (withFlatTexture) main << "    float st = " << CShaderProgramsTextureReads::TextureCall(2) << "vTexture0).w;\n";
  if (rgbd) {
    // Where d reaches -1 the texture's own colour replaces the lightened one.
    main << "    vec4 rgbd = " << read1 << "vTexture1);\n"
         << "    float d = (uStrength * (rgbd" << suffix << " - 0.5));\n"
         << "    vec3 c0 = c - ((c - (c * c)) * d);\n"
         << "    float alpha = clamp(d + 1.0, 0.0, 1.0);\n"
         << "    c0 = (alpha * c0) + ((1.0 - alpha) * rgbd.rgb);\n";
  } else if (scattered) {
    ScatteredRead(main, true, read1, suffix, "uTextureMean.x", "d");
    if (withFlatTexture) {
      ScatteredRead(main, false, CShaderProgramsTextureReads::TextureCall(3), suffix, "uTextureMean.y", "dFlat");
      main << "    d = mix(dFlat, d, st);\n";
    }
    main << "    d = uStrength * (d - 0.5);\n"
         << "    vec3 c0 = c - ((c - (c * c)) * d);\n";
  } else {
    main << "    float d = " << read1 << "vTexture1)" << suffix << ";\n";
    if (withFlatTexture)
      main << "    float dFlat = " << CShaderProgramsTextureReads::TextureCall(3) << "vTexture1)" << suffix << ";\n"
           << "    d = mix(dFlat, d, st);\n";
    main << "    d = uStrength * (d - 0.5);\n"
         << "    vec3 c0 = c - ((c - (c * c)) * d);\n";
  }
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(c0, 1.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  SetInitialUniforms(program);
  if (scattered) program->Uniform2f("uTextureMean", CVector2<float>(0.5f, 0.5f));
}

void CShaderProgramsColorDensity::CreateFlowFieldColorDensityFromTextureShader(
    IShaderProgram*& program, const sFlowFieldColorDensityFromTextureShader& p) {
  if (program != nullptr) return;
  static const char kName[] = "CreateFlowFieldColorDensityFromTextureShader";
  if (!StylizeText::ValidTiling(kName, p.varyingLimit, p.tiles)) return;

  const std::string read1 = CShaderProgramsTextureReads::TextureCall(1);
  const std::string read3 = CShaderProgramsTextureReads::TextureCall(3);

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img2;\n";
  if (p.withFlatTexture) uniforms << "uniform lowp sampler2D img3;\n";
  uniforms << "uniform float uStrength;\n";
  StylizeText::OpenTiledProgram(kName, p.precision, p.varyingLimit, p.tiles.centerScale, {.base = "vTexture0"},
                                uniforms, StylizeText::TiledFlow(p), vertex, fragment);
  CSource& main = fragment.m_source->Main();
  main << "    vec3 c = " << CShaderProgramsTextureReads::TextureCall(2) << "vTexture0).rgb;\n"
       << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForSubTileString(p.tiles, "vTexture1", p.randomOffset)
       << "    float d = " << read1 << "flowFieldAlignedTexCoord0).r;\n";
  if (p.withFlatTexture)
    main << "    float dFlat = " << read3 << "flowFieldAlignedTexCoord0).r;\n"
         << "    d = mix(dFlat, d, st.w);\n";
  main << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForAdjacentSubTileString(p.tiles, "vTexture1",
                                                                                      p.randomOffset)
       << "    float adjacentD = " << read1 << "flowFieldAlignedTexCoord1).r;\n";
  if (p.withFlatTexture)
    main << "    float adjacentDFlat = " << read3 << "flowFieldAlignedTexCoord1).r;\n"
         << "    adjacentD = mix(adjacentDFlat, adjacentD, st.w);\n";
  main << "    float averageD = 0.5 * (d + adjacentD);\n"
       << "    d = ((1.0 - alpha) * d) + (alpha * averageD);\n"
       << "    d = uStrength * (d - 0.5);\n"
       << "    vec3 c0 = c - ((c - (c * c)) * d);\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(c0, 1.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  SetInitialUniforms(program);
}

void CShaderProgramsColorDensity::CreateFlowFieldColorDensityFromTextureShader(
    IShaderProgram*& program, bool withFlatTexture, float subTiles, ESubTilesScaleMethod scaleMethod, int orientation,
    bool centerScale, ESubTilesAlphaMethod alphaMethod, float alphaExponent, int varyingLimit,
    EShaderPrecision precision, bool normalizeEigenvector, bool halfTileOffset, bool randomOffset) {
  const sSubTileLayout tiles{subTiles, scaleMethod, orientation, centerScale, alphaMethod, alphaExponent,
                             halfTileOffset};
  CreateFlowFieldColorDensityFromTextureShader(
      program, {withFlatTexture, tiles, varyingLimit, precision, normalizeEigenvector, randomOffset});
}

}  // namespace QV::Shaders
