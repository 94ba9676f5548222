#include "shaders/stylize/CShaderProgramsOverlay.h"

#include "graphics/IDevice.h"
#include "math/CMatrix.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"

namespace QV::Shaders {

using QV::Math::CMatrix2;

void CShaderProgramsOverlay::CreateOverlayShader(IShaderProgram*& program, bool /*unused*/, bool tinted, bool tiled,
                                                 int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateOverlayShader";

  CShaderSource vertex;
  auto& vsource = OpenQuadVertexStage(precision, "uniform mat4 uTextureMatrix;\n", vertex);
  // One coordinate whatever the limit: every device carries at least one varying.
  vsource.Out() << S::ShaderVaryingTextureDefinition(1, true, false, varyingLimit);
  vsource.Main() << kMainStart
                 << "    vTexture0 = (uTextureMatrix * vec4(vaPosition, 0.0, 1.0)).xy;\n"
                 << "}\n";

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  source.Uniforms() << "uniform lowp sampler2D img0;\n";
  if (tiled) source.Uniforms() << "uniform mat2 uTileCenteredMatrix;\n";
  if (tinted) source.Uniforms() << "uniform vec4 uColor;\n";
  source.In() << S::ShaderVaryingTextureDefinition(1, true, true, varyingLimit);

  CSource& main = source.Main();
  main << "\nvoid main()\n{\n";
  std::string coordinate = "vTexture0";
  if (tiled) {
    main << "    vec2 texture0 = fract(vTexture0) - 0.5;\n"
         << "    texture0 = texture0 * uTileCenteredMatrix;\n"
         << "    texture0 += 0.5;\n";
    coordinate = "texture0";
  }
  const std::string read = CShaderProgramsTextureReads::TextureCall(0);
  const std::string& output = CShaderProgramsTables::FragmentShaderOutput();
  if (tinted)
    main << "    float a = " << read << coordinate << ").r;\n"
         << "    " << output << " = vec4(a * uColor.rgb, a);\n}\n";
  else
    main << "    " << output << " = " << read << coordinate << ");\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->UniformMatrix4f("uTextureMatrix", CMatrix4<float>().Identity());
  if (tiled) program->UniformMatrix2f("uTileCenteredMatrix", CMatrix2<float>().Identity());
  if (tinted) program->Uniform4f("uColor", CVector4<float>(1.0f, 1.0f, 1.0f, 1.0f));

  // Over the painting without touching its alpha: the tinted colour is premultiplied, the texture's not.
  using Source = QV::Graphics::EBlendFunctionSeparateSource;
  using Destination = QV::Graphics::EBlendFunctionSeparateDestination;
  program->Blending({.colorMask = {true, true, true, false},
                     .sourceRGB = tinted ? Source::One : Source::SrcAlpha,
                     .destinationRGB = Destination::OneMinusSrcAlpha,
                     .sourceAlpha = Source::Zero,
                     .destinationAlpha = Destination::One,
                     .enable = true});
}

}  // namespace QV::Shaders
