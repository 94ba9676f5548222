#include "shaders/stylize/CShaderProgramsStipple.h"

#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

namespace {

enum class EStipple { ToneScaled, Uniform };

void CreateStipple(IShaderProgram*& program, EStipple kind, float threshold, bool edge, bool colour, bool centerScale,
                   int varyingLimit, EShaderPrecision precision, bool scattered, const char* name) {
  if (!StylizeText::TwoVaryings(name, varyingLimit)) return;
  const bool uniform = kind == EStipple::Uniform;
  const std::string read0 = CShaderProgramsTextureReads::TextureCall(0);

  CShaderSource vertex;
  CShaderSource fragment;
  StylizeText::OpenTiledStages(
      name, precision, varyingLimit, centerScale,
      {.scaleUniform = "uNoiseScale", .translateUniform = "uNoiseTranslate", .base = "vTexture0"}, vertex, fragment);
  auto& source = *fragment.m_source;
  if (!uniform || colour) source.Uniforms() << "uniform lowp sampler2D img0;\n";
  source.Uniforms() << "uniform lowp sampler2D img1;\n";
  if (edge) source.Uniforms() << "uniform lowp sampler2D img2;\n";
  if (uniform) source.Uniforms() << "uniform vec2 uStippleDensityDepth;\n";
  if (scattered) source.Uniforms() << "uniform vec2 uNoiseSize;\n";
  source.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(2, false, varyingLimit);
  source.In() << S::ShaderVaryingTextureDefinition(2, true, true, varyingLimit);

  CSource& main = source.Main();
  // The scattered read's helper precedes main, with the other functions of the stage.
  if (scattered) source.PreMain() << "\n" << CShaderProgramsSubTiles::RandomOffsetFunc();
  main << "\nvoid main()\n{\n";
  if (colour)
    main << "    vec4 c0 = " << read0 << "vTexture0);\n";
  else if (!uniform)
    main << "    float luminance = " << read0 << "vTexture0).a;\n";
  if (scattered) {
    // The texel under the pixel, the texture repeat it lies in (taken from the texel's centre, so that a
    // repeat's edge falls between texels), and that repeat's own whole-texel shift.
    main << "    vec2 noiseTexel = floor(vTexture1 * uNoiseSize);\n"
         << "    vec2 noiseCell = floor((noiseTexel + 0.5) / uNoiseSize);\n"
         << "    vec2 noiseShift = floor((randomOffsetCorner(noiseCell) + 0.5) * uNoiseSize);\n"
         << "    float noise = " << CShaderProgramsTextureReads::TextureCall(1)
         << "(noiseTexel + noiseShift + 0.5) / uNoiseSize).a;\n";
  } else {
    main << "    float noise = " << CShaderProgramsTextureReads::TextureCall(1) << "vTexture1).a;\n";
  }
  if (edge) main << "    float edge = " << CShaderProgramsTextureReads::TextureCall(2) << "vTexture0.xy).a;\n";
  if (!uniform) {
    main << "    float t = " << threshold << (colour ? " * c0.a;\n" : " * luminance;\n")
         << "    float bw = step(noise, t);\n";
  } else if (colour) {
    // Dots darken by 1 - (1 - depth) noise; elsewhere the colour stays.
    main << "    float bw = step(noise, uStippleDensityDepth.x);\n"
         << "    bw = 1.0 - (bw * ((1.0 - uStippleDensityDepth.y) * noise));\n";
  } else {
    main << "    float bw = step(noise, uStippleDensityDepth.x);\n"
         << "    bw *= uStippleDensityDepth.y;\n";
  }
  if (edge) main << "    bw *= edge;\n";
  const std::string& output = CShaderProgramsTables::FragmentShaderOutput();
  if (colour)
    main << "    c0.rgb *= bw;\n"
         << "    float a = dot(c0.rgb, " << CShaderProgramsGray::YUVLuminanceVec3() << ");\n"
         << "    " << output << " = vec4(c0.rgb, a);\n}\n";
  else
    main << "    " << output << " = vec4(bw);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, name)) return;
  program->Uniform2f("uNoiseScale", CVector2<float>(1.0f, 1.0f));
  program->Uniform2f("uNoiseTranslate", CVector2<float>(0.0f, 0.0f));
  if (uniform) program->Uniform2f("uStippleDensityDepth", CVector2<float>(1.0f, 1.0f));
  if (scattered) program->Uniform2f("uNoiseSize", CVector2<float>(kStippleNoiseSize, kStippleNoiseSize));
}

}  // namespace

void CShaderProgramsStipple::CreateStippleShader(IShaderProgram*& program, float threshold, bool edge, bool colour,
                                                 bool centerScale, int varyingLimit, EShaderPrecision precision,
                                                 bool scattered) {
  if (program != nullptr) return;
  CreateStipple(program, EStipple::ToneScaled, threshold, edge, colour, centerScale, varyingLimit, precision,
                scattered, "CreateStippleShader");
}

void CShaderProgramsStipple::CreateUniformStippleShader(IShaderProgram*& program, bool edge, bool colour,
                                                        bool centerScale, int varyingLimit,
                                                        EShaderPrecision precision, bool scattered) {
  if (program != nullptr) return;
  CreateStipple(program, EStipple::Uniform, 0.0f, edge, colour, centerScale, varyingLimit, precision, scattered,
                "CreateUniformStippleShader");
}

}  // namespace QV::Shaders
