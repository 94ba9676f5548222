#include "shaders/color/CShaderProgramsLuminance.h"

#include "graphics/IDevice.h"
#include "math/CMatrix.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using G = CShaderProgramsGray;
using T = CShaderProgramsTables;

void CShaderProgramsLuminance::CreateLuminanceShader(IShaderProgram*& program, EGrayType grayType,
                                                     EColorSpace colorSpace, bool nonlinear, bool extendedRange,
                                                     EIlluminant illuminant, bool textureMatrix,
                                                     bool framebufferFetch, int varyingLimit,
                                                     EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateLuminanceShader";
  if (colorSpace != EColorSpace::SRGB && colorSpace != EColorSpace::DisplayP3) {
    CLog::Format("%s: colour space %d does not exist; no program", kName, static_cast<int>(colorSpace));
    return;
  }
  if (!CShaderProgramsGenerators::FramebufferFetchAvailable(kName, framebufferFetch)) return;
  const bool srgb = colorSpace == EColorSpace::SRGB;

  CShaderSource vertex;
  S::VertexShader4(textureMatrix, framebufferFetch, false, true, varyingLimit, precision, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, kName, 0);
  if (!framebufferFetch) {
    f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0)
                 << S::ShaderVaryingTextureDefinitionUniform(1, false, varyingLimit);
    f.In() << S::ShaderVaryingTextureDefinition(1, true, true, varyingLimit);
  }
  CSource& pre = f.PreMain();
  std::string value;
  switch (grayType) {
    case EGrayType::Luma:
      // A linear input is encoded first, in every colour space: luma is a weighting of encoded values.
      if (!nonlinear) {
        pre << "\n" << G::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, false);
        value = "dot(linearToNonlinearToneCurve(c0), " + G::YUVLuminanceVec3().Text() + ")";
      } else {
        value = "dot(c0, " + G::YUVLuminanceVec3().Text() + ")";
      }
      break;
    case EGrayType::NonlinearLuminance:
      if (nonlinear) pre << "\n" << G::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange);
      pre << "\n" << G::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false) << "\n"
          << G::FragmentShaderFunctionXXXToNonlinearY(colorSpace, nonlinear, illuminant);
      value = srgb ? "rgbToNonlinearY(c0)" : "displayP3ToNonlinearY(c0)";
      break;
    case EGrayType::LinearLuminance:
      if (nonlinear) pre << "\n" << G::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange);
      pre << "\n" << G::FragmentShaderFunctionXXXToLinearY(colorSpace, nonlinear, illuminant);
      value = srgb ? "rgbToLinearY(c0)" : "displayP3ToLinearY(c0)";
      break;
    default:
      if (nonlinear) pre << "\n" << G::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange);
      pre << "\n" << CShaderProgramsColorSpace::FragmentShaderFunctionRGBToLXX(colorSpace, nonlinear, illuminant);
      value = "rgbToLXX(c0)";
      break;
  }
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec3 c0 = " << R::TargetOrTexture0(framebufferFetch) << ".rgb;\n";
  main << "    float v = " << value << ";\n    " << T::FragmentShaderOutput() << " = vec4(v);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  if (textureMatrix)
    program->UniformMatrix4f("uModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
}

}  // namespace QV::Shaders
