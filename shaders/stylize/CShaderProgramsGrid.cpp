#include "shaders/stylize/CShaderProgramsGrid.h"

#include "graphics/IDevice.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/stylize/StylizeChecks.h"

namespace QV::Shaders {

using T = CShaderProgramsTables;

void CShaderProgramsGrid::CreateGridShader(IShaderProgram*& program, bool horizontal, bool vertical, int /*unused*/,
                                           EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateGridShader";
  if (!horizontal && !vertical) {
    CLog::Format("%s: neither horizontal nor vertical lines asked for; no program", kName);
    return;
  }
  if (!StylizeChecks::ValidPrecisions(kName, {precision})) return;

  CShaderSource vertex;
  auto& vsource = OpenQuadVertexStage(precision, "uniform mat4 uModelViewProjectionTextureMatrix;\n"
                                                 "uniform vec2 uTextureDimensions;\n", vertex);
  // vTexture0 is declared for the common varying layout; only the pixel coordinate is written.
  vsource.Out() << T::VertexShaderOutputQualifier() << " vec2 vTexture0;\n"
                << T::VertexShaderOutputQualifier() << " vec2 vFragCoord0;\n";
  vsource.Main() << kMainStart
                 << "    vFragCoord0 = (mat3(uModelViewProjectionTextureMatrix) * vec3((0.5 * gl_Position.xy) + 0.5, "
                    "0.0)).xy * uTextureDimensions;\n"
                 << "}\n";

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, true, false, EShaderDataType::Float, kName, 0);
  if (horizontal) source.Uniforms() << "uniform float uHorizontalInterval;\n";
  if (vertical) source.Uniforms() << "uniform float uVerticalInterval;\n";
  source.In() << T::FragmentShaderInputQualifier() << " vec2 vFragCoord0;\n";

  const std::string& output = T::FragmentShaderOutput();
  const std::string cutX = "((mod(vFragCoord0.x, uHorizontalInterval) < 0.5) ? 0.0 : 1.0)";
  const std::string cutY = "((mod(vFragCoord0.y, uVerticalInterval) < 0.5) ? 0.0 : 1.0)";
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    float v = " << output << ".r";
  if (horizontal && vertical)
    main << " * " << cutX << "\n        * " << cutY << ";\n";
  else
    main << " * " << (horizontal ? cutX : cutY) << ";\n";
  main << "    " << output << " = vec4(v, 1.0, 0.0, 0.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Identity());
  program->Uniform2f("uTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

}  // namespace QV::Shaders
