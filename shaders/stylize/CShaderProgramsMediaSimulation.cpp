#include "shaders/stylize/CShaderProgramsMediaSimulation.h"

#include "graphics/IDevice.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeChecks.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;
using T = CShaderProgramsTables;

void CShaderProgramsMediaSimulation::CreateMediaSimulationShader(IShaderProgram*& program, int varyingLimit,
                                                                 EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateMediaSimulationShader";
  if (!StylizeChecks::ValidPrecisions(kName, {precision})) return;

  CShaderSource vertex;
  S::VertexShader4(true, false, false, true, varyingLimit, precision, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, true, false, EShaderDataType::Float, kName, 0);
  source.Uniforms() << "uniform lowp sampler2D img0;\n"
                    << "uniform vec2 uAlphaRange;\n"
                    << "uniform vec4 uColor;\n";
  source.In() << T::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";

  const std::string& fragColor = T::FragmentShaderOutput();
  source.Main() << "\nvoid main()\n{\n"
                << "    vec4 d = " << fragColor << ";\n"
                << "    float h = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0).r;\n"
                << "    float a = mix(uAlphaRange.x, uAlphaRange.y, d.a);\n"
                << "    a = mix(clamp(2.0 * a, 0.0, 1.0), clamp((2.0 * a) - 1.0, 0.0, 1.0), h);\n"
                << "    float scale = min(a / max(d.a, 1.0 / 255.0), 1.0);\n"
                << "    " << fragColor << " = vec4((d.rgb * scale) + ((1.0 - a) * uColor.rgb), a);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  // The grain is laid with the position's own transform until the caller says otherwise.
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix",
                           IDevice::Instance()->FullScreenQuadModelViewProjectionMatrix());
  program->Uniform2f("uAlphaRange", CVector2<float>(0.0f, 1.0f));
  program->Uniform4f("uColor", CVector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
}

}  // namespace QV::Shaders
