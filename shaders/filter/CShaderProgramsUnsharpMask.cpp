#include "shaders/filter/CShaderProgramsUnsharpMask.h"

#include "math/CFilter.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

void CShaderProgramsUnsharpMask::CreateUnsharpMaskShader(IShaderProgram*& program, double sigma, int dimension,
                                                         double sigmaFactor, bool vertical,
                                                         const std::vector<int>& components,
                                                         const std::string& outputExpression, bool framebufferFetch,
                                                         EShaderPrecision samplerPrecision,
                                                         EShaderPrecision originalSamplerPrecision,
                                                         int maxTextureVaryings, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateUnsharpMaskShader";
  CShaderProgramsTextureReads::sChannelStrings strings;
  if (!CShaderProgramsTextureReads::ChannelStrings(kName, components, strings)) return;
  const auto& [T, swizzle, readSwizzle] = strings;
  // Outermost read first, symmetric; one read per pair of taps (the centre tap halved when it has to be
  // shared).
  std::vector<double> weights;
  std::vector<double> offsets;
  if (!CDiscreteGaussianFilter::LinearFilteringCoefficients1D(sigma, dimension, sigmaFactor, 0, -1.0, true, weights,
                                                              offsets) ||
      weights.empty() || weights.size() != offsets.size()) {
    CLog::Format("%s: a Gaussian of %d taps cannot be built (an odd count of at least 1 is needed); no program", kName,
                 dimension);
    return;
  }

  const bool sharpen = !vertical;
  const bool fetch = framebufferFetch && sharpen;
  const auto [centreRead, N, centreVarying, centre] = FoldedTaps(weights.size(), maxTextureVaryings, sharpen && !fetch);

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderProgramsTapsVertex::WithOffsets(precision, N, centreVarying, offsets, vertical, maxTextureVaryings, vertex);

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, fetch, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0);
  if (sharpen) {
    if (!fetch) f.Uniforms() << S::Sampler2DUniform(originalSamplerPrecision, 1);
    f.Uniforms() << "uniform float uAmount;\nuniform float uThreshold;\n";
  }
  f.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(N, false, maxTextureVaryings);
  f.In() << S::ShaderVaryingTextureDefinition(N, centreVarying, true, maxTextureVaryings);

  const std::string& fragColor = CShaderProgramsTables::FragmentShaderOutput();
  // With framebuffer fetch the output still holds the target's colour until it is assigned.
  const std::string original = fetch ? CShaderProgramsTables::FragmentShaderInputOutput() + swizzle : "original";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (sharpen && !fetch)
    main << "    " << T << " original = " << R::TextureCall(1) << "vTexture0)" << readSwizzle << ";\n";
  if (centreRead) main << "    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n";
  main << R::FragmentShaderTextureReading(N, offsets, 0, "c", vertical, T, readSwizzle, maxTextureVaryings, "vTexture");
  main << "    " << T << " v = ";
  FoldedKernelSum(main, weights, centreRead ? "c0" : "");
  main << ";\n";
  if (sharpen)
    main << "    " << T << " difference = " << original << " - v;\n"
         << "    v = " << original << " + (uAmount * difference * step(uThreshold, abs(difference)));\n";
  main << "    " << fragColor << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform1f("uInvTextureDimension", 0.0f);
  if (sharpen) {
    program->Uniform1f("uAmount", 1.0f);
    program->Uniform1f("uThreshold", 0.0f);
  }
  program->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
}

}  // namespace QV::Shaders
