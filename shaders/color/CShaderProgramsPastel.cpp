#include "shaders/color/CShaderProgramsPastel.h"

#include "graphics/IDevice.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using CS = CShaderProgramsColorSpace;
using T = CShaderProgramsTables;

void CShaderProgramsPastel::CreatePastelShader(IShaderProgram*& program, EPastelMethod method, bool framebufferFetch,
                                               const std::string& output, int, EShaderPrecision img0Precision,
                                               EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreatePastelShader";
  if (method != EPastelMethod::RGB && method != EPastelMethod::HSL && method != EPastelMethod::HSV) {
    CLog::Format("%s: pastel method %d has no function; no program", kName, static_cast<int>(method));
    return;
  }
  if (!CShaderProgramsGenerators::FramebufferFetchAvailable(kName, framebufferFetch)) return;
  CShaderSource vertex;
  if (framebufferFetch)
    S::VertexShader3(precision, true, vertex);
  else
    S::VertexShader1(precision, true, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, kName, 0);
  if (!framebufferFetch) f.Uniforms() << S::Sampler2DUniform(img0Precision, 0);
  f.Uniforms() << "uniform float uPastelStrength;\n";
  const char* ranges[2] = {nullptr, nullptr};
  if (method == EPastelMethod::RGB) {
    ranges[0] = "uPastelRGBRange";
  } else if (method == EPastelMethod::HSL) {
    ranges[0] = "uPastelHSLSaturationRange";
    ranges[1] = "uPastelHSLLuminanceRange";
  } else {
    ranges[0] = "uPastelHSVSaturationRange";
    ranges[1] = "uPastelHSVValueRange";
  }
  for (const char* range : ranges)
    if (range != nullptr) f.Uniforms() << "uniform vec2 " << range << ";\n";
  if (!framebufferFetch) f.In() << T::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  if (method == EPastelMethod::HSL)
    f.PreMain() << "\n" << CS::FragmentShaderFunctionRGBToHSL() << "\n" << CS::FragmentShaderFunctionHSLToRGB();
  if (method == EPastelMethod::HSV)
    f.PreMain() << "\n" << CS::FragmentShaderFunctionRGBToHSV() << "\n" << CS::FragmentShaderFunctionHSVToRGB();
  f.PreMain() << "\n" << CShaderProgramsTonalAdjustments::FragmentShaderFunctionPastel(method);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec3 c0 = " << R::TargetOrTexture0(framebufferFetch) << ".rgb;\n";
  main << "    c0 = " << CShaderProgramsTonalAdjustments::FragmentShaderFunctionCallPastel(method, "c0") << ";\n"
       << "    " << T::FragmentShaderOutput() << " = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform1f("uPastelStrength", 0.5f);
  for (const char* range : ranges)
    if (range != nullptr) program->Uniform2f(range, CVector2<float>(0.0f, 1.0f));
}

}  // namespace QV::Shaders
