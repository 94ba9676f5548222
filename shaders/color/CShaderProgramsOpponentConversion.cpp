#include "shaders/color/CShaderProgramsOpponentConversion.h"

#include <string>

#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using CS = CShaderProgramsColorSpace;

namespace {

// One way through an opponent space: the program's name, the function it pastes, the converter that function
// defines for sRGB and for Display P3, the variables read and written, and the output value.
struct sConversion {
  const char* name;
  CSource (*function)(EColorSpace colorSpace, bool nonlinear, EIlluminant illuminant);
  const char* srgbCall;
  const char* displayP3Call;
  const char* input;
  const char* result;
  const char* output;
  bool toOpponent;
};

const sConversion kToIPT = {"CreateRGBToIPTShader", CS::FragmentShaderFunctionXXXToIPT, "rgbToIPT", "displayP3ToIPT",
                            "c", "ipt", "vec4(ipt, 0.0)", true};
const sConversion kFromIPT = {"CreateIPTToRGBShader", CS::FragmentShaderFunctionIPTToXXX, "iptToRGB",
                              "iptToDisplayP3", "ipt", "c", "vec4(c, 1.0)", false};
const sConversion kToICtCp = {"CreateRGBToICtCpShader", CS::FragmentShaderFunctionXXXToICtCp, "rgbToICtCp",
                              "displayP3ToICtCp", "c", "ictcp", "vec4(ictcp, 0.0)", true};
const sConversion kFromICtCp = {"CreateICtCpToRGBShader",
                                CShaderProgramsOpponentConversion::FragmentShaderFunctionICtCpToXXX, "ictcpToRGB",
                                "ictcpToDisplayP3", "ictcp", "c", "vec4(c, 1.0)", false};

// One conversion program: decode or encode as asked, one converter, one texel in, one out.
void CreateConversion(IShaderProgram*& program, const sConversion& conversion, EColorSpace colorSpace, bool nonlinear,
                      bool extendedRange, EIlluminant illuminant, int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  const char* name = conversion.name;
  if (colorSpace != EColorSpace::SRGB && colorSpace != EColorSpace::DisplayP3) {
    CLog::Format("%s: colour space %d does not exist; no program", name, static_cast<int>(colorSpace));
    return;
  }
  const bool srgb = colorSpace == EColorSpace::SRGB;
  const bool toOpponent = conversion.toOpponent;

  CShaderSource vertex;
  CShaderSource fragment;
  S::OneTexelStages(name, toOpponent ? "lowp" : "mediump", varyingLimit, precision, vertex, fragment);
  auto& f = *fragment.m_source;
  CSource& pre = f.PreMain();
  if (nonlinear)
    pre << "\n"
        << (toOpponent ? CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange)
                       : CShaderProgramsGray::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, extendedRange));
  pre << "\n" << conversion.function(colorSpace, nonlinear, illuminant);
  f.Main() << "\nvoid main()\n{\n"
           << "    vec3 " << conversion.input << " = " << CShaderProgramsTextureReads::TextureCall(0)
           << "vTexture0).rgb;\n"
           << "    vec3 " << conversion.result << " = " << (srgb ? conversion.srgbCall : conversion.displayP3Call)
           << "(" << conversion.input << ");\n"
           << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << conversion.output << ";\n}\n";
  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, name);
}

}  // namespace

void CShaderProgramsOpponentConversion::CreateRGBToIPTShader(IShaderProgram*& program, EColorSpace colorSpace,
                                                             bool nonlinear, bool extendedRange,
                                                             EIlluminant illuminant, int varyingLimit,
                                                             EShaderPrecision precision) {
  CreateConversion(program, kToIPT, colorSpace, nonlinear, extendedRange, illuminant, varyingLimit, precision);
}

void CShaderProgramsOpponentConversion::CreateIPTToRGBShader(IShaderProgram*& program, EColorSpace colorSpace,
                                                             bool nonlinear, bool extendedRange,
                                                             EIlluminant illuminant, int varyingLimit,
                                                             EShaderPrecision precision) {
  CreateConversion(program, kFromIPT, colorSpace, nonlinear, extendedRange, illuminant, varyingLimit, precision);
}

void CShaderProgramsOpponentConversion::CreateRGBToICtCpShader(IShaderProgram*& program, EColorSpace colorSpace,
                                                               bool nonlinear, bool extendedRange,
                                                               EIlluminant illuminant, int varyingLimit,
                                                               EShaderPrecision precision) {
  CreateConversion(program, kToICtCp, colorSpace, nonlinear, extendedRange, illuminant, varyingLimit, precision);
}

void CShaderProgramsOpponentConversion::CreateICtCpToRGBShader(IShaderProgram*& program, EColorSpace colorSpace,
                                                               bool nonlinear, bool extendedRange,
                                                               EIlluminant illuminant, int varyingLimit,
                                                               EShaderPrecision precision) {
  CreateConversion(program, kFromICtCp, colorSpace, nonlinear, extendedRange, illuminant, varyingLimit, precision);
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
