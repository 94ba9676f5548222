#include "shaders/filter/CShaderProgramsGaussianPyramid.h"

#include <cmath>

#include "math/CFilter.h"
#include "math/CMatrix.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"

namespace QV::Shaders {

namespace {

bool EnoughPyramidVaryings(const char* generator, int maxTextureVaryings, int needed) {
  if (maxTextureVaryings >= needed) return true;
  CLog::Format("%s: %d varyings are fewer than the %d the program needs; no program", generator, maxTextureVaryings,
               needed);
  return false;
}

// An odd size of at least 3 and a finite, non-negative sigma with a positive, finite factor: the Gaussian
// the kernel builders make (sigma 0 being the impulse).
bool UsableGaussian(const char* generator, double sigma, int dimension, double sigmaFactor) {
  if (dimension < 3 || dimension % 2 == 0) {
    CLog::Format("%s: a kernel of %d taps has no pair around its centre (an odd size of at least 3 is needed); "
                 "no program",
                 generator, dimension);
    return false;
  }
  if (!std::isfinite(sigma) || sigma < 0.0 || !std::isfinite(sigmaFactor) || sigmaFactor <= 0.0) {
    CLog::Format("%s: sigma %g with factor %g gives no Gaussian; no program", generator, sigma, sigmaFactor);
    return false;
  }
  return true;
}

// "fragColor = v;" for four channels; otherwise the listed channels of a cleared output.
void WriteChannels(CSource& main, int channels, const std::string& readSwizzle, const std::string& value) {
  const std::string& fragColor = CShaderProgramsTables::FragmentShaderOutput();
  if (channels < 4) main << "    " << fragColor << " = vec4(0.0);\n";
  main << "    " << fragColor << readSwizzle << " = " << value << ";\n";
}

}  // namespace

void CShaderProgramsGaussianPyramid::CreateBurtAdelsonGaussianShader(IShaderProgram*& program, bool vertical,
                                                                     bool mediumSampler,
                                                                     const std::vector<int>& components,
                                                                     const std::string& outputExpression,
                                                                     int maxTextureVaryings,
                                                                     EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateBurtAdelsonGaussianShader";
  constexpr int kTaps = 5;
  R::sChannelStrings strings;
  if (!R::ChannelStrings(kName, components, strings)) return;
  const auto& [T, swizzle, readSwizzle] = strings;
  if (!EnoughPyramidVaryings(kName, maxTextureVaryings, kTaps)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  auto& v = OpenQuadVertexStage(precision, "uniform vec2 uSingleAndDoubleInvTextureDimensions;\n", vertex);
  v.Out() << S::ShaderVaryingTextureDefinition(kTaps, true, false, maxTextureVaryings);
  const auto step = [vertical](const char* component) {
    const std::string d = std::string("uSingleAndDoubleInvTextureDimensions.") + component;
    return vertical ? "vec2(0.0, " + d + ")" : "vec2(" + d + ", 0.0)";
  };
  v.Main() << kMainStart
           << "    vTexture0 = vaPosition;\n"
           << "    vTexture1 = vTexture0 - " << step("x") << ";\n"
           << "    vTexture2 = vTexture0 + " << step("x") << ";\n"
           << "    vTexture3 = vTexture0 - " << step("y") << ";\n"
           << "    vTexture4 = vTexture0 + " << step("y") << ";\n}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform " << (mediumSampler ? "mediump" : "lowp") << " sampler2D img0;\n";
  f.In() << S::ShaderVaryingTextureDefinition(kTaps, true, true, maxTextureVaryings);
  const std::string call = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  for (int i = 0; i < kTaps; ++i)
    main << "    " << T << " c" << i << " = " << call << "vTexture" << i << ")" << readSwizzle << ";\n";
  // The generating kernel with a = 0.4: 1/4 - a/2, 1/4, a, 1/4, 1/4 - a/2.
  main << "    " << T << " c = (" << 0.4f << " * c0) + (" << 0.25f << " * (c1 + c2)) + (" << 0.05f
       << " * (c3 + c4));\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uSingleAndDoubleInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsGaussianPyramid::CreateGaussianPyramidReduceShader(
    IShaderProgram*& program, double sigma, int dimension, double sigmaFactor, const std::vector<int>& components,
    const std::string& outputExpression, EShaderPrecision samplerPrecision, int maxTextureVaryings,
    EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateGaussianPyramidReduceShader";
  R::sChannelStrings strings;
  if (!R::ChannelStrings(kName, components, strings)) return;
  const auto& [T, swizzle, readSwizzle] = strings;
  if (!UsableGaussian(kName, sigma, dimension, sigmaFactor)) return;
  if (!EnoughPyramidVaryings(kName, maxTextureVaryings, 1)) return;
  // Outermost read first; a centre read only when half the size is even.
  std::vector<double> weights;
  std::vector<double> offsets;
  if (!CDiscreteGaussianFilter::LinearFilteringCoefficients1D(sigma, dimension, sigmaFactor, 0, -1.0, true, weights,
                                                              offsets) ||
      weights.size() < 2 || weights.size() != offsets.size()) {
    CLog::Format("%s: no folded Gaussian of %d taps; no program", kName, dimension);
    return;
  }
  const auto [centreRead, n, centreVarying, centre] = FoldedTaps(weights.size(), maxTextureVaryings);

  CShaderSource vertex;
  CShaderSource fragment;
  auto& v = OpenQuadVertexStage(precision, "uniform mat4 uModelViewProjectionTextureMatrix;\n"
                                           "uniform vec2 uInvTextureDimensions;\n", vertex);
  v.Out() << S::ShaderVaryingTextureDefinition(n, centreVarying, false, maxTextureVaryings);
  v.Main() << kMainStart
           << "    " << (centreVarying ? "" : "vec2 ") << centre
           << " = (uModelViewProjectionTextureMatrix * ((0.5 * gl_Position) + 0.5)).xy;\n"
           << R::VertexShaderVaryingTextureSet(n, offsets, centre, maxTextureVaryings, "vTexture") << "}\n";

  auto& f = S::OpenFloatFragmentStage(kName, precision, false, S::Sampler2DUniform(samplerPrecision, 0), n,
                                      centreVarying, true, maxTextureVaryings, fragment);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (centreRead) main << "    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n";
  main << R::FragmentShaderTextureReading(n, offsets, 0, "c", T, readSwizzle, maxTextureVaryings, "vTexture");
  main << "    " << T << " v = ";
  FoldedKernelSum(main, weights, centreRead ? "c0" : "");
  main << ";\n    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Identity());
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  // The merged reads rely on bilinear filtering.
  program->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
}

void CShaderProgramsGaussianPyramid::CreateGaussianPyramidExpandShader(IShaderProgram*& program, double sigma,
                                                                       int dimension, double sigmaFactor,
                                                                       const std::vector<int>& components,
                                                                       EShaderPrecision samplerPrecision,
                                                                       int maxTextureVaryings,
                                                                       EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateGaussianPyramidExpandShader";
  R::sChannelStrings strings;
  if (!R::ChannelStrings(kName, components, strings)) return;
  const auto& [T, swizzle, readSwizzle] = strings;
  const int channels = static_cast<int>(R::SortComponents(components, false).size());
  if (!UsableGaussian(kName, sigma, dimension, sigmaFactor)) return;
  if (!EnoughPyramidVaryings(kName, maxTextureVaryings, 2)) return;
  std::vector<double> kernel;
  if (!CDiscreteGaussianFilter::Coefficients1D(sigma, dimension, sigmaFactor, 0, -1.0, true, kernel) ||
      static_cast<int>(kernel.size()) != dimension) {
    CLog::Format("%s: no Gaussian of %d taps; no program", kName, dimension);
    return;
  }
  // Each phase normalised over both sides: the centre and the even distances, and the odd distances.
  const int r = dimension / 2;
  const auto w = [&kernel](int index) { return kernel[static_cast<std::size_t>(index)]; };
  double evenSum = w(r);
  for (int q = 1; r - 2 * q >= 0; ++q) evenSum += 2.0 * w(r - 2 * q);
  double oddSum = 0.0;
  for (int q = 1; r - (2 * q - 1) >= 0; ++q) oddSum += 2.0 * w(r - (2 * q - 1));
  if (!(evenSum > 0.0) || !(oddSum > 0.0)) {
    CLog::Format("%s: sigma %g gives the odd output pixels no weight; no program", kName, sigma);
    return;
  }
  const int limit = maxTextureVaryings - 1;  // vFragCoord0 takes one varying

  CShaderSource vertex;
  CShaderSource fragment;
  auto& v = OpenQuadVertexStage(precision, "uniform vec2 uInvTextureDimensions;\n"
                                           "uniform vec2 uTextureDimensions;\n", vertex);
  v.Out() << CShaderProgramsTables::VertexShaderOutputQualifier() << " vec2 vFragCoord0;\n"
          << S::ShaderVaryingTextureDefinition(dimension, true, false, limit);
  v.Main() << kMainStart
           << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
           << R::VertexShaderVaryingTextureSet(dimension, limit, "vTexture")
           << "    vFragCoord0 = vaPosition * uTextureDimensions;\n}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0) << "uniform vec2 uInvTextureDimensions;\n";
  f.In() << S::ShaderVaryingTextureDefinition(dimension, true, true, limit) << CShaderProgramsTables::FragmentShaderInputQualifier()
         << " vec2 vFragCoord0;\n";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n"
       << R::FragmentShaderTextureReading(dimension, 0, "c", T, readSwizzle, limit, "vTexture") << "    " << T
       << " v;\n"
       << "    float even = (uInvTextureDimensions.x == 0.0) ? step(mod(vFragCoord0.y, 2.0), 1.0) : "
          "step(mod(vFragCoord0.x, 2.0), 1.0);\n"
       << "    if (even == 1.0)\n    {\n        v = (" << w(r) / evenSum << " * c0)";
  for (int q = 1; r - 2 * q >= 0; ++q)
    main << " + (" << w(r - 2 * q) / evenSum << " * (c" << (4 * q - 1) << " + c" << (4 * q) << "))";
  main << ";\n    }\n    else\n    {\n        v = (" << w(r - 1) / oddSum << " * (c1 + c2))";
  for (int q = 2; r - (2 * q - 1) >= 0; ++q)
    main << " + (" << w(r - (2 * q - 1)) / oddSum << " * (c" << (4 * q - 3) << " + c" << (4 * q - 2) << "))";
  main << ";\n    }\n";
  WriteChannels(main, channels, readSwizzle, "v");
  main << "}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  program->Uniform2f("uTextureDimensions", CVector2<float>(1.0f, 1.0f));
}

void CShaderProgramsGaussianPyramid::CreateGaussianPyramidSimpleExpandShader(IShaderProgram*& program,
                                                                             const std::vector<int>& components,
                                                                             EShaderPrecision samplerPrecision,
                                                                             int maxTextureVaryings,
                                                                             EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateGaussianPyramidSimpleExpandShader";
  R::sChannelStrings strings;
  if (!R::ChannelStrings(kName, components, strings)) return;
  const auto& [T, swizzle, readSwizzle] = strings;
  const int channels = static_cast<int>(R::SortComponents(components, false).size());
  if (!EnoughPyramidVaryings(kName, maxTextureVaryings, 1)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  auto& v = OpenQuadVertexStage(precision, "uniform mat4 uModelViewProjectionTextureMatrix;\n", vertex);
  v.Out() << S::ShaderVaryingTextureDefinition(1, true, false, maxTextureVaryings);
  v.Main() << kMainStart
           << "    vTexture0 = (uModelViewProjectionTextureMatrix * vec4(vaPosition, 0.0, 1.0)).xy;\n}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0);
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, maxTextureVaryings);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    " << T << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n";
  WriteChannels(main, channels, readSwizzle, "c0");
  main << "}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Identity());
}

}  // namespace QV::Shaders
