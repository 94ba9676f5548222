#include "shaders/color/CShaderProgramsOpponentConversion.h"

#include <string>

#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderSource.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using CS = CShaderProgramsColorSpace;
using S = CShaderProgramsScaffolding;

namespace {

enum class EDirection { ToIPT, FromIPT, ToICtCp, FromICtCp };

// One conversion program: decode or encode as asked, one converter, one texel in, one out.
void CreateConversion(IShaderProgram*& program, const char* name, EDirection direction, EColorSpace colorSpace,
                      bool nonlinear, bool extendedRange, EIlluminant illuminant, int varyingLimit,
                      EShaderPrecision precision) {
  if (program != nullptr) return;
  if (colorSpace != EColorSpace::SRGB && colorSpace != EColorSpace::DisplayP3) {
    CLog::Format("%s: colour space %d does not exist; no program", name, static_cast<int>(colorSpace));
    return;
  }
  const bool srgb = colorSpace == EColorSpace::SRGB;
  const bool toOpponent = direction == EDirection::ToIPT || direction == EDirection::ToICtCp;

  CShaderSource vertex;
  S::VertexShader4(false, false, false, true, varyingLimit, precision, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, name, 0);
  f.Uniforms() << (toOpponent ? "uniform lowp sampler2D img0;\n" : "uniform mediump sampler2D img0;\n")
               << S::ShaderVaryingTextureDefinitionUniform(1, false, varyingLimit);
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, varyingLimit);
  CSource& pre = f.PreMain();
  if (nonlinear)
    pre << "\n"
        << (toOpponent ? CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange)
                       : CShaderProgramsGray::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, extendedRange));
  std::string input, call, output;
  switch (direction) {
    case EDirection::ToIPT:
      pre << "\n" << CS::FragmentShaderFunctionXXXToIPT(colorSpace, nonlinear, illuminant);
      input = "c";
      call = srgb ? "rgbToIPT" : "displayP3ToIPT";
      output = "vec4(ipt, 0.0)";
      break;
    case EDirection::FromIPT:
      pre << "\n" << CS::FragmentShaderFunctionIPTToXXX(colorSpace, nonlinear, illuminant);
      input = "ipt";
      call = srgb ? "iptToRGB" : "iptToDisplayP3";
      output = "vec4(c, 1.0)";
      break;
    case EDirection::ToICtCp:
      pre << "\n" << CS::FragmentShaderFunctionXXXToICtCp(colorSpace, nonlinear, illuminant);
      input = "c";
      call = srgb ? "rgbToICtCp" : "displayP3ToICtCp";
      output = "vec4(ictcp, 0.0)";
      break;
    case EDirection::FromICtCp:
      pre << "\n" << CShaderProgramsOpponentConversion::FragmentShaderFunctionICtCpToXXX(colorSpace, nonlinear,
                                                                                        illuminant);
      input = "ictcp";
      call = srgb ? "ictcpToRGB" : "ictcpToDisplayP3";
      output = "vec4(c, 1.0)";
      break;
  }
  const std::string result = toOpponent ? (direction == EDirection::ToIPT ? "ipt" : "ictcp") : "c";
  f.Main() << "\nvoid main()\n{\n"
           << "    vec3 " << input << " = " << CShaderProgramsTextureReads::TextureCall(0) << "vTexture0).rgb;\n"
           << "    vec3 " << (toOpponent ? result + " = " : "c = ") << call << "(" << input << ");\n"
           << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << output << ";\n}\n";
  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, name);
}

}  // namespace

void CShaderProgramsOpponentConversion::CreateRGBToIPTShader(IShaderProgram*& program, EColorSpace colorSpace,
                                                             bool nonlinear, bool extendedRange,
                                                             EIlluminant illuminant, int varyingLimit,
                                                             EShaderPrecision precision) {
  CreateConversion(program, "CreateRGBToIPTShader", EDirection::ToIPT, colorSpace, nonlinear, extendedRange,
                   illuminant, varyingLimit, precision);
}

void CShaderProgramsOpponentConversion::CreateIPTToRGBShader(IShaderProgram*& program, EColorSpace colorSpace,
                                                             bool nonlinear, bool extendedRange,
                                                             EIlluminant illuminant, int varyingLimit,
                                                             EShaderPrecision precision) {
  CreateConversion(program, "CreateIPTToRGBShader", EDirection::FromIPT, colorSpace, nonlinear, extendedRange,
                   illuminant, varyingLimit, precision);
}

void CShaderProgramsOpponentConversion::CreateRGBToICtCpShader(IShaderProgram*& program, EColorSpace colorSpace,
                                                               bool nonlinear, bool extendedRange,
                                                               EIlluminant illuminant, int varyingLimit,
                                                               EShaderPrecision precision) {
  CreateConversion(program, "CreateRGBToICtCpShader", EDirection::ToICtCp, colorSpace, nonlinear, extendedRange,
                   illuminant, varyingLimit, precision);
}

void CShaderProgramsOpponentConversion::CreateICtCpToRGBShader(IShaderProgram*& program, EColorSpace colorSpace,
                                                               bool nonlinear, bool extendedRange,
                                                               EIlluminant illuminant, int varyingLimit,
                                                               EShaderPrecision precision) {
  CreateConversion(program, "CreateICtCpToRGBShader", EDirection::FromICtCp, colorSpace, nonlinear, extendedRange,
                   illuminant, varyingLimit, precision);
}

CSource CShaderProgramsOpponentConversion::FragmentShaderFunctionICtCpToXXX(EColorSpace colorSpace, bool nonlinear,
                                                                            EIlluminant illuminant) {
  if (colorSpace != EColorSpace::SRGB && colorSpace != EColorSpace::DisplayP3) {
    CLog::Format("Shader text: FragmentShaderFunctionICtCpToXXX has no colour space %d; no function written",
                 static_cast<int>(colorSpace));
    return {};
  }
  const bool srgb = colorSpace == EColorSpace::SRGB;
  const std::string variable = srgb ? "rgb" : "displayP3";
  CSource text;
  // The PQ curve has no value below zero: a negative component is taken as black.
  text << "vec3 " << (srgb ? "ictcpToRGB" : "ictcpToDisplayP3") << "(vec3 ictcp)\n{\n"
       << "    const mat3 ictcpToLMSP = mat3(\n"
          "        1.0, 0.0086090359836817, 0.1110296174883842,\n"
          "        1.0, -0.0086090359836817, -0.1110296174883842,\n"
          "        1.0, 0.5600312948226929, -0.3206271529197693);\n"
          "    vec3 lmsp = ictcp * ictcpToLMSP;\n"
          "    const float invM1 = 8192.0 / 1305.0;\n"
          "    const float invM2 = 32.0 / 2523.0;\n"
          "    const float c1 = 107.0 / 128.0;\n"
          "    const float c2 = 2413.0 / 128.0;\n"
          "    const float c3 = 299.0 / 16.0;\n"
          "    const float k0 = 10000.0 / 203.0;\n"
          "    vec3 lms = pow(max(lmsp, vec3(0.0)), vec3(invM2));\n"
          "    lms = k0 * pow(max(lms - c1, vec3(0.0)) / (c2 - c3 * lms), vec3(invM1));\n"
       << (srgb ? CS::LMSForICtCpToLinearRGBMat3(illuminant) : CS::LMSForICtCpToLinearDisplayP3Mat3(illuminant))
       << "    vec3 " << variable << " = lms * lmsForICtCpToLinear" << (srgb ? "RGB" : "DisplayP3") << ";\n";
  if (nonlinear)
    text << "    return linearToNonlinearToneCurve(" << variable << ");\n}\n";
  else
    text << "    return " << variable << ";\n}\n";
  return text;
}

}  // namespace QV::Shaders
