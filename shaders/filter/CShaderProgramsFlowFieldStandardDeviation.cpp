#include "shaders/filter/CShaderProgramsFlowFieldStandardDeviation.h"

#include <string>

#include "math/CVector.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/filter/FlowFilterText.h"

namespace QV::Shaders {

namespace F = FlowFilterText;

void CShaderProgramsFlowFieldStandardDeviation::CreateFlowFieldStandardDeviationShader(
    IShaderProgram*& slot, int taps, EGrayType grayType, bool clampResult, bool fromStructureTensor,
    EColorSpace colorSpace, EIlluminant illuminant, int maxTextureVaryings, EShaderPrecision samplerPrecision,
    EShaderPrecision precision, bool maxNormScaling) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFlowFieldStandardDeviationShader";
  if (taps < 2) {
    CLog::Format("%s: %d taps, at least 2 needed; no program", kName, taps);
    return;
  }
  if (maxTextureVaryings < 1) {
    CLog::Format("%s: %d texture varyings, 1 needed; no program", kName, maxTextureVaryings);
    return;
  }
  const bool alpha = grayType == EGrayType::Alpha;
  const int type = static_cast<int>(grayType);
  const CSource grayOf = alpha ? CSource() : CShaderProgramsGray::FragmentShaderFunctionGray(grayType, colorSpace, illuminant, "X");
  if (!alpha && (type < 0 || type > 4 || grayOf.Text().empty())) {
    CLog::Format("%s: grey type %d with colour space %d has no grey value; no program", kName, type,
                 static_cast<int>(colorSpace));
    return;
  }

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << S::Sampler2DUniform(samplerPrecision, 0) << F::FlowSampler(fromStructureTensor, "1")
           << "uniform vec2 uInvTextureDimensions;\nuniform float uArtisticControl;\n";
  OneCoordinatePass::Open(kName, uniforms, true, maxTextureVaryings, precision, vertex, fragment);
  auto& f = *fragment.m_source;
  if (!alpha)
    f.PreMain() << CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(grayType, colorSpace, true, false,
                                                                               illuminant);
  f.PreMain() << F::ReadFlowFunctions(false, fromStructureTensor, maxNormScaling, "1");

  const std::string read = R::TextureCall(0);
  const std::string sampleType = alpha ? "float" : "vec4";
  const auto sample = [&](int i, const std::string& at) {
    std::string line = "    " + sampleType + " c" + std::to_string(i) + " = ";
    line += alpha ? read + at + ").a;\n" : "vec4(" + read + at + ").rgb, 0.0);\n";
    return line;
  };
  const int h = taps / 2;
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << "    vec2 majorEigenvector = readMajorEigenvector(img1, vTexture0);\n"
       << sample(0, "vTexture0") << "    majorEigenvector *= uInvTextureDimensions;\n";
  for (int i = 1; i <= h; ++i) {
    if (i == 1)
      main << "    vec2 t = vTexture0 - majorEigenvector;\n";
    else
      main << "    t -= majorEigenvector;\n";
    main << sample(i, "t");
  }
  for (int i = h + 1; i < taps; ++i) {
    if (i == h + 1)
      main << "    t = vTexture0 + majorEigenvector;\n";
    else
      main << "    t += majorEigenvector;\n";
    main << sample(i, "t");
  }
  const auto value = [&](int i) { return "c" + std::to_string(i) + (alpha ? "" : ".a"); };
  if (!alpha)
    for (int i = 0; i < taps; ++i) {
      CSource gray = CShaderProgramsGray::FragmentShaderFunctionGray(grayType, colorSpace, illuminant,
                                                                     "c" + std::to_string(i) + ".rgb");
      main << "    c" << i << ".a = " << gray << ";\n";
    }
  main << "    float temp0 = ";
  for (int i = 0; i < taps; ++i) main << (i == 0 ? "" : " + ") << "(" << value(i) << " * " << value(i) << ")";
  main << ";\n    float temp1 = ";
  for (int i = 0; i < taps; ++i) main << (i == 0 ? "" : " + ") << value(i);
  const float inverse = 1.0f / static_cast<float>(taps);
  main << ";\n    temp0 *= " << inverse << ";\n    temp1 *= " << inverse << ";\n"
       << "    float std = abs(temp0 - (temp1 * temp1));\n"
       << "    std = uArtisticControl * sqrt(std);\n";
  if (clampResult) main << "    std = clamp(std, 0.0, 1.0);\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(std);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
  slot->Uniform1f("uArtisticControl", 3.0f);
}

}  // namespace QV::Shaders
