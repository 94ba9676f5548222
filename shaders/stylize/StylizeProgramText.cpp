#include "shaders/stylize/StylizeProgramText.h"

#include <cmath>
#include <cstdint>

#include "graphics/IDevice.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"

namespace QV::Shaders::StylizeText {

void WriteTiledVertexStage(CShaderSource& vertex, EShaderPrecision precision, const std::string& scaleUniform,
                           const std::string& translateUniform, bool centerScale, int varyingLimit,
                           const std::string& texture0, const std::string& base) {
  auto& source = OpenQuadVertexStage(
      precision, "uniform vec2 " + scaleUniform + ";\nuniform vec2 " + translateUniform + ";\n", vertex);
  source.Out() << S::ShaderVaryingTextureDefinition(2, true, false, varyingLimit);
  CSource& main = source.Main();
  main << kMainStart
       << "    vTexture0 = " << texture0 << ";\n";
  if (centerScale) {
    main << "    vec2 translateToCenter = vec2(0.5) - (0.5 * " << scaleUniform << ");\n"
         << "    vTexture1 = (" << scaleUniform << " * " << base << ") + translateToCenter + " << translateUniform
         << ";\n";
  } else {
    main << "    vTexture1 = (" << scaleUniform << " * " << base << ") + " << translateUniform << ";\n";
  }
  main << "}\n";
}

CSource FlowFieldFunctions(bool withoutReader, bool normalizeEigenvector, ESubTilesScaleMethod scaleMethod,
                           bool randomOffset) {
  CSource text;
  text << "\n" << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  if (!withoutReader)
    text << "\n"
         << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(true, true, normalizeEigenvector, "0",
                                                                                  "");
  text << "\n" << CShaderProgramsSubTiles::FlowFieldAlignedTexCoordFunc(scaleMethod);
  if (randomOffset) text << "\n" << CShaderProgramsSubTiles::RandomOffsetFunc();
  return text;
}

void OpenTiledStages(const char* generator, EShaderPrecision precision, int varyingLimit, bool centerScale,
                     const sTiledCoordinates& coordinates, CShaderSource& vertex, CShaderSource& fragment) {
  WriteTiledVertexStage(vertex, precision, coordinates.scaleUniform, coordinates.translateUniform, centerScale,
                        varyingLimit, coordinates.texture0, coordinates.base);
  fragment.m_source->Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, generator, 0);
}

void OpenTiledProgram(const char* generator, EShaderPrecision precision, int varyingLimit, bool centerScale,
                      const sTiledCoordinates& coordinates, const CSource& uniforms, const sTiledFlow& flow,
                      CShaderSource& vertex, CShaderSource& fragment) {
  OpenTiledStages(generator, precision, varyingLimit, centerScale, coordinates, vertex, fragment);
  auto& source = *fragment.m_source;
  source.Uniforms() << "uniform mediump sampler2D img0;\n"
                    << "uniform lowp sampler2D img1;\n"
                    << uniforms << S::ShaderVaryingTextureDefinitionUniform(2, false, varyingLimit);
  source.In() << S::ShaderVaryingTextureDefinition(2, true, true, varyingLimit);
  source.PreMain() << FlowFieldFunctions(flow.withFlatTexture, flow.normalizeEigenvector, flow.scaleMethod,
                                         flow.randomOffset);
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n";
  if (flow.withFlatTexture)
    main << "    vec4 st = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0);\n"
         << "    vec2 minorEigenvector = structureTensorToMinorEigenvector(st.xyz);\n";
  else
    main << "    vec2 minorEigenvector = readMinorEigenvector(img0, vTexture0);\n";
}

bool TwoVaryings(const char* generator, int varyingLimit) {
  if (varyingLimit >= 2) return true;
  CLog::Format("%s: the program needs two texture-coordinate varyings, the limit allows fewer; no program", generator);
  return false;
}

bool ValidSubTiles(const char* generator, float subTiles, ESubTilesScaleMethod scaleMethod) {
  if (!(subTiles > 0.0f) || !std::isfinite(subTiles)) {
    CLog::Format("%s: the sub-tile count must be a positive number; no program", generator);
    return false;
  }
  const auto method = static_cast<std::int32_t>(scaleMethod);
  if (method < 0 || method > 3) {
    CLog::Format("%s: unknown sub-tile scale method; no program", generator);
    return false;
  }
  return true;
}

bool ValidAlphaMethod(const char* generator, ESubTilesAlphaMethod alphaMethod) {
  const auto method = static_cast<std::int32_t>(alphaMethod);
  if (method >= 0 && method <= 3) return true;
  CLog::Format("%s: unknown sub-tile alpha method; no program", generator);
  return false;
}

void WriteTapsVertexStage(CShaderSource& vertex, EShaderPrecision precision, int taps, bool vertical,
                          int varyingLimit) {
  auto& source = OpenQuadVertexStage(precision, "uniform float uInvTextureDimension;\n", vertex);
  source.Out() << S::ShaderVaryingTextureDefinition(taps, true, false, varyingLimit);
  source.Main() << kMainStart
                << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
                << R::VertexShaderVaryingTextureSet(taps, vertical, varyingLimit, "vTexture") << "}\n";
}

bool MorphologyChannels(const char* generator, const std::vector<int>& components, std::string& type,
                        std::string& readSwizzle) {
  std::string swizzle;
  R::Components(components, true, false, type, swizzle, readSwizzle);
  if (!type.empty()) return true;
  CLog::Format("%s: no channel to filter; no program", generator);
  return false;
}

CSource MorphologySamplers(EShaderPrecision samplerPrecision, bool useMask, bool gradient) {
  const std::string& samplerKeyword = S::PrecisionQualifier(samplerPrecision);
  CSource text;
  text << "uniform " << samplerKeyword << " sampler2D img0;\n";
  if (useMask) text << "uniform " << samplerKeyword << " sampler2D img1;\n";
  if (gradient) text << "uniform " << samplerKeyword << " sampler2D img2;\n";
  return text;
}

CSource MorphologyMaskAndSourceReads(const std::string& type, const std::string& readSwizzle,
                                     const std::string& coordinate, bool useMask, bool gradient) {
  CSource text;
  if (useMask) text << "    " << type << " m = " << R::TextureCall(1) << coordinate << ")" << readSwizzle << ";\n";
  if (gradient) text << "    " << type << " f = " << R::TextureCall(2) << coordinate << ")" << readSwizzle << ";\n";
  return text;
}

QV::Graphics::sBlending CoverageBlending(int channel) {
  QV::Graphics::sBlending blending;
  blending.colorMask = {channel == 0, channel == 1, channel == 2, false};
  blending.sourceRGB = QV::Graphics::EBlendFunctionSeparateSource::OneMinusSrcAlpha;
  blending.destinationRGB = QV::Graphics::EBlendFunctionSeparateDestination::SrcAlpha;
  blending.enable = true;
  return blending;
}

QV::Graphics::sBlending FourChannelBlending(QV::Graphics::EBlendFunctionSeparateSource sourceRGB,
                                            QV::Graphics::EBlendFunctionSeparateDestination destinationRGB,
                                            QV::Graphics::EBlendFunctionSeparateSource sourceAlpha,
                                            QV::Graphics::EBlendFunctionSeparateDestination destinationAlpha) {
  return {.colorMask = {true, true, true, true},
          .sourceRGB = sourceRGB,
          .destinationRGB = destinationRGB,
          .sourceAlpha = sourceAlpha,
          .destinationAlpha = destinationAlpha,
          .enable = true};
}

std::string MorphologyOperation(bool brightForeground, bool dilate) {
  return brightForeground == dilate ? "max(" : "min(";
}

QV::Graphics::CSource MorphologyMaskAndGradient(const std::string& operation, bool useMask, bool gradient,
                                                bool brightForeground) {
  QV::Graphics::CSource text;
  if (useMask) text << "    v = " << (operation == "max(" ? "min(" : "max(") << "v, m);\n";
  if (gradient) text << (brightForeground ? "    v = f - v;\n" : "    v = 1.0 + f - v;\n");
  return text;
}

bool ValidTiling(const char* generator, int varyingLimit, const sSubTileLayout& tiles) {
  return TwoVaryings(generator, varyingLimit) && ValidSubTiles(generator, tiles.subTiles, tiles.scaleMethod) &&
         ValidAlphaMethod(generator, tiles.alphaMethod);
}

}  // namespace QV::Shaders::StylizeText
