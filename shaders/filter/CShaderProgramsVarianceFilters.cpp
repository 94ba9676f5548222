#include "shaders/filter/CShaderProgramsVarianceFilters.h"

#include <limits>

#include "math/CFilter.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/filter/FlowFilterText.h"
#include "shaders/flowfield/CShaderProgramsVariance.h"

namespace QV::Shaders {

namespace F = FlowFilterText;

namespace {

// The last lines of both vertical passes, from averageAndSquaredAverage (mean, mean of squares).
CSource VarianceOutput(bool standardDeviation) {
  CSource text;
  text << "    float variance = averageAndSquaredAverage.g - (averageAndSquaredAverage.r * "
          "averageAndSquaredAverage.r);\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = "
       << (standardDeviation ? "vec4(sqrt(max(variance, 0.0)), 0.0, 0.0, 0.0)" : "vec4(variance, 0.0, 0.0, 0.0)")
       << ";\n}\n";
  return text;
}

}  // namespace

void CShaderProgramsVarianceFilters::CreateVarianceShader(IShaderProgram*& slot, int taps, bool verticalPass,
                                                          bool standardDeviation, int component,
                                                          EShaderPrecision samplerPrecision, int maxTextureVaryings,
                                                          EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateVarianceShader";
  if (taps < 3) {
    CLog::Format("%s: a window of %d taps is too small (3 or more); no program", kName, taps);
    return;
  }
  if (!verticalPass && (component < 0 || component > 3)) {
    CLog::Format("%s: channel %d is not one of 0 to 3; no program", kName, component);
    return;
  }
  CShaderSource vertex;
  CShaderSource fragment;
  R::SeparablePassVertexStage(taps, verticalPass, maxTextureVaryings, precision, vertex);

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform " << (verticalPass ? std::string("mediump") : S::PrecisionQualifier(samplerPrecision))
               << " sampler2D img0;\n"
               << S::ShaderVaryingTextureDefinitionUniform(taps, false, maxTextureVaryings);
  f.In() << S::ShaderVaryingTextureDefinition(taps, true, true, maxTextureVaryings);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (!verticalPass) {
    const auto [type, swizzle, readSwizzle] = R::ChannelStrings({component});
    main << "    float c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n"
         << R::FragmentShaderTextureReading(taps, 0, "c", false, "float", readSwizzle, maxTextureVaryings,
                                            "vTexture")
         << "    float average = c0 + c1 + c2";
    for (int i = 3; i < taps; ++i) main << " + c" << i;
    main << ";\n    float squaredAverage = (c0 * c0) + (c1 * c1) + (c2 * c2)";
    for (int i = 3; i < taps; ++i) main << " + (c" << i << " * c" << i << ")";
    main << ";\n    " << CShaderProgramsTables::FragmentShaderOutput()
         << " = vec4(average, squaredAverage, 0.0, 0.0);\n}\n";
  } else {
    main << "    vec2 c0 = " << R::TextureCall(0) << "vTexture0).rg;\n"
         << R::FragmentShaderTextureReading(taps, 0, "c", true, "vec2", ".rg", maxTextureVaryings, "vTexture")
         << "    vec2 averageAndSquaredAverage = " << 1.0f / static_cast<float>(taps * taps) << " * (c0 + c1 + c2";
    for (int i = 3; i < taps; ++i) main << " + c" << i;
    main << ");\n" << VarianceOutput(standardDeviation);
  }

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
}

void CShaderProgramsVarianceFilters::CreateVarianceOptimizedVerticalShader(IShaderProgram*& slot, int taps,
                                                                           bool standardDeviation,
                                                                           int maxTextureVaryings,
                                                                           EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateVarianceOptimizedVerticalShader";
  if (taps < 3 || taps % 2 == 0) {
    CLog::Format("%s: %d taps is not an odd count of at least 3; no program", kName, taps);
    return;
  }
  // The largest standard deviation selects the box of taps taps.
  std::vector<double> weights;
  std::vector<double> offsets;
  if (!CDiscreteGaussianFilter::LinearFilteringCoefficients1D(std::numeric_limits<double>::max(), taps, 1.0, 3, -1.0,
                                                              true, weights, offsets) ||
      weights.size() < 2 || weights.size() != offsets.size()) {
    CLog::Format("%s: no box of %d taps; no program", kName, taps);
    return;
  }
  const auto [hasCentre, m, varyingCentre, centre] = FoldedTaps(weights.size(), maxTextureVaryings);

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderProgramsTapsVertex::WithOffsets(precision, m, varyingCentre, offsets, true, maxTextureVaryings, vertex);

  auto& f = S::OpenFloatFragmentStage(kName, precision, false, "uniform mediump sampler2D img0;\n", m, varyingCentre,
                                      false, maxTextureVaryings, fragment);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (hasCentre) main << "    vec2 c0 = " << R::TextureCall(0) << "vTexture0).rg;\n";
  main << R::FragmentShaderTextureReading(m, offsets, 0, "c", true, "vec2", ".rg", maxTextureVaryings, "vTexture")
       << "    vec2 averageAndSquaredAverage = " << 1.0f / static_cast<float>(taps) << " * (";
  FoldedKernelSum(main, weights, hasCentre ? "c0" : "");
  main << ");\n" << VarianceOutput(standardDeviation);

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
}

void CShaderProgramsVarianceFilters::CreateFlowFieldVarianceShader(IShaderProgram*& slot, int taps,
                                                                   bool standardDeviation,
                                                                   const std::vector<int>& components,
                                                                   bool fromStructureTensor,
                                                                   const std::string& outputExpression,
                                                                   EShaderPrecision samplerPrecision,
                                                                   int maxTextureVaryings, EShaderPrecision precision,
                                                                   bool maxNormScaling) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFlowFieldVarianceShader";
  if (taps < 1 || taps % 2 == 0) {
    CLog::Format("%s: %d samples is not a positive odd count; no program", kName, taps);
    return;
  }
  CShaderProgramsTextureReads::sChannelStrings strings;
  if (!CShaderProgramsTextureReads::ChannelStrings(kName, components, strings)) return;
  const auto& [T, swizzle, readSwizzle] = strings;

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << S::Sampler2DUniform(samplerPrecision, 0) << F::FlowSampler(fromStructureTensor, "1")
           << "uniform vec2 uInvTextureDimensions;\n";
  OneCoordinatePass::Open(kName, uniforms, false, maxTextureVaryings, precision, vertex, fragment);
  auto& f = *fragment.m_source;
  CSource& pre = f.PreMain();
  pre << F::ReadFlowFunctions(false, fromStructureTensor, maxNormScaling, "1");
  // A single sample has no spread; the function is written only where there is something to measure.
  if (taps > 1) pre << "\n" << CShaderProgramsVariance::FragmentShaderFunctionVarianceComputation(T, taps, 0.0);

  const std::string read = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << "    vec2 majorEigenvector = readMajorEigenvector(img1, vTexture0);\n"
       << "    " << T << " v[" << taps << "];\n"
       << "    v[0] = " << read << "vTexture0)" << readSwizzle << ";\n"
       << "    majorEigenvector *= uInvTextureDimensions;\n"
       << "    vec2 tn = vTexture0 - majorEigenvector;\n"
       << "    vec2 tp = vTexture0 + majorEigenvector;\n";
  for (int j = 1; j <= taps / 2; ++j) {
    main << "    v[" << (2 * j - 1) << "] = " << read << "tn)" << readSwizzle << ";\n"
         << "    v[" << (2 * j) << "] = " << read << "tp)" << readSwizzle << ";\n";
    if (j < taps / 2) main << "    tn -= majorEigenvector;\n    tp += majorEigenvector;\n";
  }
  if (taps > 1)
    main << "    " << T << " variance = varianceComputation(v);\n";
  else
    main << "    " << T << " variance = v[0] - v[0];\n";
  if (standardDeviation) main << "    variance = sqrt(variance);\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
}

}  // namespace QV::Shaders
