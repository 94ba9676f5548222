#include "shaders/filter/CShaderProgramsScale.h"

#include <cstdint>

#include "math/CMatrix.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

namespace {

bool WritesGray(EGrayType grayType) {
  const auto value = static_cast<std::int32_t>(grayType);
  return value >= 0 && value <= 4;
}

}  // namespace

void CShaderProgramsScale::CreateScaleShader(IShaderProgram*& program, const sScaleShader& p) {
  if (program != nullptr) return;
  static const char kName[] = "CreateScaleShader";

  const bool gray = WritesGray(p.gray.grayType);
  if (!gray && p.gray.grayType != kOpaqueGrayType && p.gray.grayType != EGrayType::None) {
    CLog::Format("%s: grey type %d has no scale variant; no program", kName, static_cast<int>(p.gray.grayType));
    return;
  }
  if (p.gray.grayType != EGrayType::None && p.dataType != EShaderDataType::Float) {
    // Those variants build vec4 values, which only a float output takes.
    CLog::Format("%s: integer data can only be copied unchanged (grey type 9); no program", kName);
    return;
  }
  const std::string fragColor = CShaderProgramsTables::FragmentShaderOutput();
  const std::string color = p.swapRedBlue ? "color.bgr" : "color";
  const std::string current = fragColor + (p.swapRedBlue ? ".bgr" : ".rgb");
  CSource grayOfColor;
  if (gray) {
    grayOfColor = CShaderProgramsGray::FragmentShaderFunctionGray(p.gray.grayType, p.gray.colorSpace, p.gray.illuminant,
                                                                  p.framebufferFetch ? current : color);
    if (grayOfColor.Text().empty()) {
      CLog::Format("%s: grey type %d has no expression for colour space %d; no program", kName,
                   static_cast<int>(p.gray.grayType), static_cast<int>(p.gray.colorSpace));
      return;
    }
  }

  CShaderSource vertex;
  CShaderSource fragment;
  // With framebuffer fetch and no texture matrix the fragment stage needs no coordinate at all.
  S::VertexShader4(p.textureMatrix, p.framebufferFetch, false, true, p.maxTextureVaryings, p.precision, vertex);

  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(p.precision, p.framebufferFetch, false, p.dataType, kName, 0);
  if (!p.framebufferFetch) {
    source.Uniforms() << "uniform " << S::PrecisionQualifier(p.samplerPrecision) << ' ' << S::Sampler(p.dataType)
                      << " img0;\n"
                      << S::ShaderVaryingTextureDefinitionUniform(1, false, p.maxTextureVaryings);
    source.In() << S::ShaderVaryingTextureDefinition(1, true, true, p.maxTextureVaryings);
  }
  if (p.gray.grayType != EGrayType::None)
    source.PreMain() << CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(
        p.gray.grayType, p.gray.colorSpace, p.gray.nonlinearInput, p.gray.extendedRange, p.gray.illuminant);

  const std::string read = CShaderProgramsTextureReads::TextureCall(0) + "vTexture0)";
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n";
  if (gray) {
    if (p.framebufferFetch) {
      main << "    " << fragColor << " = vec4(" << current << ", " << grayOfColor << ");\n";
    } else {
      main << "    vec3 color = " << read << ".rgb;\n"
           << "    float a = " << grayOfColor << ";\n"
           << "    " << fragColor << " = vec4(" << color << ", a);\n";
    }
  } else if (p.gray.grayType == kOpaqueGrayType) {
    if (p.framebufferFetch) {
      main << "    " << fragColor << " = vec4(" << current << ", 1.0);\n";
    } else if (p.swapRedBlue) {
      main << "    " << fragColor << " = vec4(" << read << ".bgr, 1.0);\n";
    } else {
      main << "    vec4 v = vec4(" << read << ".rgb, 1.0);\n"
           << p.extraMain << (p.extraMain.empty() || p.extraMain.back() == '\n' ? "" : "\n") << "    " << fragColor
           << " = v;\n";
    }
  } else {
    // The value keeps the type it was read with, which is the output's type for every data type.
    main << "    " << fragColor << " = " << (p.framebufferFetch ? fragColor : read) << (p.swapRedBlue ? ".bgra" : "")
         << ";\n";
  }
  main << "}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  if (p.textureMatrix)
    program->UniformMatrix4f("uModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
}

void CShaderProgramsScale::CreateScaleShader(IShaderProgram*& program, bool swapRedBlue, EGrayType grayType,
                                             EColorSpace colorSpace, bool nonlinearInput, bool extendedRange,
                                             EIlluminant illuminant, bool textureMatrix, bool framebufferFetch,
                                             const std::string& extraMain, int maxTextureVaryings,
                                             EShaderPrecision samplerPrecision, EShaderPrecision precision,
                                             EShaderDataType dataType) {
  CreateScaleShader(program,
                    {swapRedBlue, {grayType, colorSpace, nonlinearInput, extendedRange, illuminant}, textureMatrix,
                     framebufferFetch, extraMain, maxTextureVaryings, samplerPrecision, precision, dataType});
}

void CShaderProgramsScale::CreateScaleShader(IShaderProgram*& program, bool swapRedBlue, EGrayType grayType,
                                             EColorSpace colorSpace, bool nonlinearInput, bool extendedRange,
                                             EIlluminant illuminant, bool textureMatrix, bool framebufferFetch,
                                             int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                             EShaderPrecision precision, EShaderDataType dataType) {
  CreateScaleShader(program,
                    {swapRedBlue, {grayType, colorSpace, nonlinearInput, extendedRange, illuminant}, textureMatrix,
                     framebufferFetch, std::string(), maxTextureVaryings, samplerPrecision, precision, dataType});
}

}  // namespace QV::Shaders
