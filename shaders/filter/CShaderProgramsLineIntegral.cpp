#include "shaders/filter/CShaderProgramsLineIntegral.h"

#include "math/CVector.h"
#include "shaders/core/CShaderProgramsToneCurves.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/filter/FlowFilterText.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"

namespace QV::Shaders {

namespace {

// The taps of a Gaussian of standard deviation 1 at -1, 0, 1, normalised to sum 1.
constexpr float kCenterWeight = 0.45186281f;
constexpr float kNeighbourWeight = 0.27406859f;

}  // namespace

void CShaderProgramsLineIntegral::CreateLineIntegralShader(IShaderProgram*& slot, const std::vector<int>& components,
                                                           const std::string& outputExpression, bool edgeMask,
                                                           bool majorEigenvector, float saturation,
                                                           bool fromStructureTensor, int maxTextureVaryings,
                                                           EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateLineIntegralShader";
  const auto [type, swizzle, readSwizzle] = CShaderProgramsTextureReads::ChannelStrings(components);
  if (type.empty()) {
    CLog::Format("%s: the channel list selects no channel 0 to 3; no program", kName);
    return;
  }

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n" << FlowFilterText::FlowSampler(fromStructureTensor, "1");
  if (edgeMask) uniforms << "uniform lowp sampler2D img2;\n";
  uniforms << "uniform vec2 uInvTextureDimensions;\n";
  OneCoordinatePass::Open(kName, uniforms, false, maxTextureVaryings, precision, vertex, fragment);
  auto& source = *fragment.m_source;
  if (fromStructureTensor)
    source.PreMain() << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  source.PreMain() << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(
      !majorEigenvector, fromStructureTensor, false, "1", "");

  const std::string read = CShaderProgramsTextureReads::TextureCall(0);
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    vec2 eigenvector = " << (majorEigenvector ? "readMajorEigenvector" : "readMinorEigenvector")
       << "(img1, vTexture0);\n"
       << "    " << type << " c0 = " << read << "vTexture0)" << readSwizzle << ";\n";
  if (edgeMask) main << "    float edge = " << CShaderProgramsTextureReads::TextureCall(2) << "vTexture0).a;\n";
  main << "    eigenvector *= uInvTextureDimensions;\n"
       << "    " << type << " c1 = " << read << "vTexture0 - eigenvector)" << readSwizzle << ";\n"
       << "    " << type << " c2 = " << read << "vTexture0 + eigenvector)" << readSwizzle << ";\n"
       << "    " << type << " c3 = (" << kCenterWeight << " * c0) + (" << kNeighbourWeight << " * (c1 + c2));\n";
  if (saturation != 1.0f && swizzle.find(".rgb") == 0)
    main << CShaderProgramsToneCurves::ColorMatrix("c3.rgb", saturation);
  if (edgeMask) main << "    c3 *= edge;\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
}

}  // namespace QV::Shaders
