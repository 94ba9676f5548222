#include "shaders/stylize/CShaderProgramsNoiseImages.h"

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsNoise.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;
using S = CShaderProgramsScaffolding;
using T = CShaderProgramsTables;

namespace {

enum class ENoiseKind { SparseDot, White };

// The type and the swizzle of the multiplied channels, or false (with the log line) when the list cannot
// give a declaration that compiles.
bool MultipliedChannels(const char* generator, bool multiply, const std::vector<int>& components, std::string& type,
                        std::string& swizzle) {
  if (!multiply) return true;
  bool valid = !components.empty();
  for (int channel : components) valid = valid && channel >= 0 && channel <= 3;
  if (!valid) {
    CLog::Format("%s: the multiplied channels must be a non-empty list of 0 to 3; no program", generator);
    return false;
  }
  std::string fullSwizzle;
  CShaderProgramsTextureReads::Components(components, true, false, type, fullSwizzle, swizzle);
  return true;
}

bool HasOutput(const char* generator, const std::string& output) {
  if (!output.empty()) return true;
  CLog::Format("%s: no output expression; no program", generator);
  return false;
}

// The dot and white-noise programs share everything but the noise line, their uniforms and functions.
void CreateModulatingNoise(IShaderProgram*& program, const char* generator, ENoiseKind kind, bool dotsAreOne,
                           bool multiply, bool framebufferFetch, const std::vector<int>& components,
                           const std::string& output, bool edge, EShaderPrecision samplerPrecision,
                           EShaderPrecision precision) {
  if (program != nullptr) return;
  std::string type;
  std::string swizzle;
  if (!MultipliedChannels(generator, multiply, components, type, swizzle) || !HasOutput(generator, output)) return;
  const bool readImage = multiply && !framebufferFetch;

  CShaderSource vertex;
  S::VertexShader5(precision, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, generator, 0);
  if (readImage) source.Uniforms() << "uniform " << S::PrecisionQualifier(samplerPrecision) << " sampler2D img0;\n";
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
