#include "shaders/filter/CShaderProgramsFlowFieldUnsharpMask.h"

#include "math/CVector.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/filter/CShaderProgramsSwingGaussian.h"
#include "shaders/filter/FlowFilterText.h"

namespace QV::Shaders {

namespace F = FlowFilterText;

void CShaderProgramsFlowFieldUnsharpMask::CreateFlowFieldUnsharpMaskShader(IShaderProgram*& slot,
                                                                           const sFlowFieldUnsharpMaskShader& p) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFlowFieldUnsharpMaskShader";
  std::string dataType;
  std::string dataSwizzle;
  std::string dataRead;
  std::string T;
  std::string swizzle;
  std::string read;
  std::string part;
  R::TypicalComponentStrings(p.components, p.extraComponents, dataType, dataSwizzle, dataRead, T, swizzle, read, part);
  if (T.empty()) {
    CLog::Format("%s: the channel list selects no channel 0 to 3; no program", kName);
    return;
  }
  const CSource filter = CShaderProgramsSwingGaussian::FragmentShaderFunctionFlowFieldGaussianNearestFiltering(
      T, swizzle, p.sigma, p.dimension, p.sigmaFactor, "0");
  if (filter.Text().empty()) return;  // logged

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n"
           << F::FlowSampler(p.fromStructureTensor, "1")
           << "uniform vec2 uInvTextureDimensions;\nuniform float uAmount;\nuniform float uThreshold;\n";
  if (p.darkenBrighten) uniforms << "uniform vec2 uDarkenBrightenStrength;\n";
  if (p.mixToInput) uniforms << "uniform float uMixStart;\n";
  OneCoordinatePass::Open(kName, uniforms, true, p.maxTextureVaryings, p.precision, vertex, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << F::ReadFlowFunctions(false, p.fromStructureTensor, p.stepSize != EEVSamplingStepSize::Eigenvector,
                                      "1")
              << "\n"
              << filter;

  const std::string c = "c0" + part;
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << "    vec2 majorEigenvector = readMajorEigenvector(img1, vTexture0);\n"
       << "    " << dataType << " c0 = " << R::TextureCall(0) << "vTexture0)" << dataRead << ";\n"
       << "    " << T << " v = flowFieldGaussian(img0, vTexture0, uInvTextureDimensions, " << c
       << ", majorEigenvector);\n"
       << "    " << T << " difference = " << c << " - v;\n"
       << "    v = " << c << " + (uAmount * difference * step(uThreshold, abs(difference)));\n";
  if (p.darkenBrighten)
    main << "    " << T << " delta = v - " << c << ";\n"
         << "    " << T << " blendFactor = mix(" << T << "(uDarkenBrightenStrength.x), " << T
         << "(uDarkenBrightenStrength.y), step(0.0, delta));\n"
         << "    v = " << c << " + (blendFactor * delta);\n";
  if (p.mixToInput) main << "    v = mix(v, " << c << ", smoothstep(uMixStart, 1.0, " << c << "));\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << p.outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
  slot->Uniform1f("uAmount", 1.0f);
  slot->Uniform1f("uThreshold", 0.0f);
  if (p.darkenBrighten) slot->Uniform2f("uDarkenBrightenStrength", QV::Math::CVector2<float>(1.0f, 1.0f));
  if (p.mixToInput) slot->Uniform1f("uMixStart", 254.0f / 255.0f);
}

void CShaderProgramsFlowFieldUnsharpMask::CreateFlowFieldUnsharpMaskShader(
    IShaderProgram*& slot, double sigma, int dimension, double sigmaFactor, const std::vector<int>& components,
    const std::vector<int>& extraComponents, const std::string& outputExpression, bool darkenBrighten, bool mixToInput,
    bool fromStructureTensor, int maxTextureVaryings, EShaderPrecision precision, EEVSamplingStepSize stepSize) {
  CreateFlowFieldUnsharpMaskShader(
      slot, {sigma, dimension, sigmaFactor, components, extraComponents, outputExpression, darkenBrighten, mixToInput,
             fromStructureTensor, maxTextureVaryings, precision, stepSize});
}

}  // namespace QV::Shaders
