#include "shaders/stylize/CShaderProgramsNoiseImages.h"

#include "graphics/IDevice.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsNoise.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeChecks.h"

namespace QV::Shaders {

using T = CShaderProgramsTables;

namespace {

enum class ENoiseKind { SparseDot, White };

// The dot and white-noise programs share everything but the noise line, their uniforms and functions.
void CreateModulatingNoise(IShaderProgram*& program, const char* generator, ENoiseKind kind, bool dotsAreOne,
                           bool multiply, bool framebufferFetch, const std::vector<int>& components,
                           const std::string& output, bool edge, EShaderPrecision samplerPrecision,
                           EShaderPrecision precision) {
  if (program != nullptr) return;
  if (multiply && !StylizeChecks::ValidChannels(generator, components)) return;
  if (!StylizeChecks::HasOutput(generator, output) ||
      !StylizeChecks::ValidPrecisions(generator, {samplerPrecision, precision}))
    return;
  std::string type;
  std::string swizzle;
  std::string fullSwizzle;
  if (multiply) CShaderProgramsTextureReads::Components(components, true, false, type, fullSwizzle, swizzle);
  const bool readImage = multiply && !framebufferFetch;

  CShaderSource vertex;
  S::VertexShader5(precision, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, generator, 0);
  if (readImage) source.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0);
  if (kind == ENoiseKind::SparseDot)
    source.Uniforms() << "uniform vec2 uFractionalDotSize;\n"
                      << "uniform float uDotDensity;\n";
  else if (edge)
    source.Uniforms() << "uniform float uEdge;\n";
  source.In() << T::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  source.PreMain() << "\n" << CShaderProgramsNoise::FragmentShaderFunctionRand2D();
  if (kind == ENoiseKind::SparseDot)
    source.PreMain() << "\n" << CShaderProgramsNoise::FragmentShaderFunctionSparseDotNoise(dotsAreOne);

  const std::string& fragColor = T::FragmentShaderOutput();
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n";
  if (readImage)
    main << "    " << type << " c0 = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0)" << swizzle
         << ";\n";
  if (kind == ENoiseKind::SparseDot) {
    main << "    float noise = sparseDotNoise2D(vTexture0.x, vTexture0.y, uFractionalDotSize, uDotDensity);\n";
  } else {
    main << "    float noise = rand2D(vTexture0);\n";
    if (edge) main << "    noise = step(uEdge, noise);\n";
  }
  if (multiply) {
    if (framebufferFetch)
      main << "    " << type << " c0 = noise * " << fragColor << swizzle << ";\n";
    else
      main << "    c0 = c0 * noise;\n";
  }
  main << "    " << fragColor << " = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, generator)) return;
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
  if (kind == ENoiseKind::SparseDot) {
    program->Uniform2f("uFractionalDotSize", CVector2<float>(0.25f, 1.0f));
    program->Uniform1f("uDotDensity", 0.25f);
  } else if (edge) {
    program->Uniform1f("uEdge", 0.5f);
  }
}

}  // namespace

void CShaderProgramsNoiseImages::CreateSimplexNoiseShader(IShaderProgram*& program, bool remap, bool edge,
                                                          int /*unused*/, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateSimplexNoiseShader";
  if (!StylizeChecks::ValidPrecisions(kName, {precision})) return;

  CShaderSource vertex;
  S::VertexShader5(precision, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  if (edge) source.Uniforms() << "uniform float uEdge;\n";
  source.In() << T::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  source.PreMain() << "\n" << CShaderProgramsNoise::FragmentShaderFunctionSNoise2();

  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    float noise = snoise(vTexture0);\n";
  if (remap) main << "    noise = (0.5 * noise) + 0.5;\n";
  if (edge) main << "    noise = step(uEdge, noise);\n";
  main << "    " << T::FragmentShaderOutput() << " = vec4(noise);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
  if (edge) program->Uniform1f("uEdge", 0.5f);
}

void CShaderProgramsNoiseImages::CreateSparseDotNoiseShader(IShaderProgram*& program, bool dotsAreOne, bool multiply,
                                                            bool framebufferFetch, const std::vector<int>& components,
                                                            const std::string& output, int /*unused*/,
                                                            EShaderPrecision samplerPrecision,
                                                            EShaderPrecision precision) {
  CreateModulatingNoise(program, "CreateSparseDotNoiseShader", ENoiseKind::SparseDot, dotsAreOne, multiply,
                        framebufferFetch, components, output, false, samplerPrecision, precision);
}

void CShaderProgramsNoiseImages::CreateNoiseShader(IShaderProgram*& program, bool multiply, bool framebufferFetch,
                                                   const std::vector<int>& components, const std::string& output,
                                                   bool edge, int /*unused*/, EShaderPrecision samplerPrecision,
                                                   EShaderPrecision precision) {
  CreateModulatingNoise(program, "CreateNoiseShader", ENoiseKind::White, false, multiply, framebufferFetch, components,
                        output, edge, samplerPrecision, precision);
}

}  // namespace QV::Shaders
