#include "shaders/filter/CShaderProgramsWhiteBalanceLSRS.h"

#include <cstdint>
#include <string>

#include "graphics/IDevice.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;

namespace {

bool Unsigned(const char* name, EShaderDataType dataType) {
  if (dataType == EShaderDataType::UInt) return true;
  CLog::Format("%s: data type %d is not unsigned; no program", name, static_cast<int>(dataType));
  return false;
}

}  // namespace

float CShaderProgramsWhiteBalanceLSRS::WhiteBalanceLSRSScale(unsigned int count) {
  if (count == 0) {
    CLog::Line("WhiteBalanceLSRSScale: a pixel count of 0 is taken as 1");
    count = 1;
  }
  const std::uint32_t quotient = UINT32_MAX / static_cast<std::uint32_t>(count);
  return static_cast<float>(quotient);
}

void CShaderProgramsWhiteBalanceLSRS::CreateWhiteBalanceLSRSNonlinearRGBToLinearRGBShader(
    IShaderProgram*& slot, int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision,
    EShaderDataType dataType) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateWhiteBalanceLSRSNonlinearRGBToLinearRGBShader";
  if (!Unsigned(kName, dataType)) return;
  if (maxTextureVaryings < 1) {
    CLog::Format("%s: %d texture varyings, 1 needed; no program", kName, maxTextureVaryings);
    return;
  }
  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, dataType, kName, 0);
  f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0) << "uniform float uScale;\n";
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, maxTextureVaryings);
  f.PreMain() << "\n" << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false);
  f.Main() << "\nvoid main()\n{\n"
           << "    vec3 nonlinearRGB = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0).rgb;\n"
           << "    vec3 linearRGB = (uScale * nonlinearToLinearToneCurve(nonlinearRGB)) + 0.5;\n"
           << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = uvec4(uvec3(linearRGB), 0);\n}\n";
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uScale", 1.0f);
}

void CShaderProgramsWhiteBalanceLSRS::CreateWhiteBalanceLSRSLinearRGB(IShaderProgram*& slot,
                                                                      int /*maxTextureVaryings*/,
                                                                      EShaderPrecision samplerPrecision,
                                                                      EShaderPrecision precision,
                                                                      EShaderDataType dataType) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateWhiteBalanceLSRSLinearRGB";
  if (!Unsigned(kName, dataType)) return;
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kName);
    return;
  }
  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader3(precision, true, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  const std::string sampler = "uniform " + S::PrecisionQualifier(samplerPrecision) + " " + S::Sampler(dataType);
  f.Uniforms() << sampler << " img0;\n"
               << sampler << " img1;\n"
               << "uniform int uTileDimension;\nuniform float uInvScale;\n";
  f.PreMain() << "\nvec3 invertPositive(vec3 v)\n{\n"
              << "    return vec3(v.r > 0.0 ? 1.0 / v.r : 0.0, v.g > 0.0 ? 1.0 / v.g : 0.0, v.b > 0.0 ? 1.0 / v.b : "
                 "0.0);\n}\n";
  f.Main() << "\nvoid main()\n{\n"
           << "    ivec2 dimensions = " << device->ShaderTextureSizeFunction("0") << ";\n"
           << "    int tileDimension = max(uTileDimension, 1);\n"
           << "    uvec3 uImageSum = uvec3(0u);\n"
           << "    vec3 LSum = vec3(0.0);\n"
           << "    for (int row = 0; row < dimensions.y; row += tileDimension)\n    {\n"
           << "        for (int column = 0; column < dimensions.x; column += tileDimension)\n        {\n"
           << "            uvec3 uTileMax = " << device->FragmentShaderTexelFetchCall("0", "column, row") << "0).rgb;\n"
           << "            uvec3 uTileSum = " << device->FragmentShaderTexelFetchCall("1", "column, row") << "0).rgb;\n"
           << "            vec3 invTileMax = invertPositive(vec3(uTileMax));\n"
           << "            LSum += vec3(uTileSum) * invTileMax;\n"
           << "            uImageSum += uTileSum;\n"
           << "        }\n    }\n"
           << "    vec3 invLSum = invertPositive(LSum);\n"
           << "    vec3 lsrsLinearRGB = vec3(uImageSum) * (invLSum * uInvScale);\n"
           << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(lsrsLinearRGB, 0.0);\n}\n";
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1i("uTileDimension", 1);
  slot->Uniform1f("uInvScale", 1.0f);
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
  slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::NearestTemplate());
}

}  // namespace QV::Shaders
