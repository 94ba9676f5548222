#include "shaders/stylize/CShaderProgramsBulge.h"

#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

void CShaderProgramsBulge::CreateBulgeShader(IShaderProgram*& program, bool centered, int /*unused*/,
                                             EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateBulgeShader";
  CShaderSource vertex;
  S::VertexShader1(precision, true, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform lowp sampler2D img0;\nuniform lowp sampler2D img1;\nuniform float uLayerStrength;\n";
  if (centered) f.Uniforms() << "uniform vec2 uCenter;\n";
  f.Uniforms() << "uniform float uBulgeExponent;\nuniform mat4 uModelViewProjectionMatrix;\n";
  f.In() << CShaderProgramsTables::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  using H = CShaderProgramsInlineHelpers;
  if (centered) f.PreMain() << "\n" << H::FragmentShaderFunctionRecomputeTextureCoordinateAroundCenterCoordinate();

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float featureMask = " << R::TextureCall(1)
       << (centered ? "recomputeTextureCoordinateAroundCenterCoordinate(vTexture0, uCenter)).r;\n"
                    : "vTexture0).r;\n")
       << "    vec2 offsetFromCenter = vTexture0 - 0.5;\n"
       << "    float magnitude = length(offsetFromCenter);\n"
       // At the very centre the offset is zero whatever the factor; pow(0, 0) is left undefined by GLSL, so
       // the factor is kept finite there.
       << "    offsetFromCenter *= min(pow(max(2.0 * magnitude, 1e-6), uBulgeExponent), 1.0);\n"
       << "    vec2 offsetTexture0 = 0.5 + offsetFromCenter;\n"
       << "    offsetTexture0 = (uModelViewProjectionMatrix * vec4(offsetTexture0, 0.0, 1.0)).xy;\n"
       << "    offsetTexture0 = (0.5 * offsetTexture0) + 0.5;\n"
       << "    vec4 c0 = " << R::TextureCall(0) << "offsetTexture0);\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput()
       << " = vec4(c0.rgb, c0.a * uLayerStrength * featureMask);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform1f("uLayerStrength", 1.0f);
  if (centered) program->Uniform2f("uCenter", CVector2<float>(0.5f, 0.5f));
  program->Uniform1f("uBulgeExponent", 0.0f);
  // Laid over the target by the fragment's opacity, colour and alpha alike.
  using Source = QV::Graphics::EBlendFunctionSeparateSource;
  using Destination = QV::Graphics::EBlendFunctionSeparateDestination;
  program->Blending(StylizeText::FourChannelBlending(Source::SrcAlpha, Destination::OneMinusSrcAlpha, Source::One,
                                                     Destination::OneMinusSrcAlpha));
}

}  // namespace QV::Shaders
