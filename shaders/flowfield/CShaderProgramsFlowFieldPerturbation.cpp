#include "shaders/flowfield/CShaderProgramsFlowFieldPerturbation.h"

#include <string>

#include "graphics/IDevice.h"
#include "math/CConstants.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/flowfield/FlowFieldGeneratorNames.h"
#include "shaders/flowfield/FlowFieldProgramText.h"

namespace QV::Shaders {

using namespace FlowFieldGeneratorNames;
using QV::Graphics::IDevice;

namespace {

std::string ATan2() {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("CShaderPrograms: no current device for the two-argument arctangent");
    return {};
  }
  return device->ShaderATan2Function();
}

// The vertex stage of the programs with a noise coordinate (vTexture0) and, without framebuffer fetch, the
// centre (vTexture1).
void NoiseVertexStage(bool centred, int coordinates, int maxTextureVaryings, EShaderPrecision precision,
                      CShaderSource& vertex) {
  auto& v = OpenQuadVertexStage(precision, FlowFieldText::kNoiseUniforms, vertex);
  v.Out() << S::ShaderVaryingTextureDefinition(coordinates, true, false, maxTextureVaryings);
  v.Main() << FlowFieldText::PositionAndNoiseCoordinate(centred);
  if (coordinates > 1) v.Main() << "    vTexture1 = textureCenter;\n";
  v.Main() << "}\n";
}

void SetNoiseUniforms(IShaderProgram* program) {
  program->Uniform2f("uNoiseScale", CVector2<float>(1.0f, 1.0f));
  program->Uniform2f("uNoiseTranslate", CVector2<float>(0.0f, 0.0f));
}

// A quantization pass around its own fragment code, which writeText adds: the vertex stage (reading the
// framebuffer or the screen), the fragment header, the uQuantizationParameters uniform and, without framebuffer
// fetch, the img0 sampler of the given precision with the first texture coordinate. Stored with its parameters
// at one.
template <typename WriteText>
void QuantizationPass(IShaderProgram*& slot, const char* name, const char* samplerPrecision, bool framebufferFetch,
                      int maxTextureVaryings, EShaderPrecision precision, WriteText writeText) {
  if (slot != nullptr) return;
  CShaderSource vertex;
  CShaderSource fragment;
  S::FetchOrScreenVertexShader(framebufferFetch, maxTextureVaryings, precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, name, 0);
  f.Uniforms() << "uniform vec2 uQuantizationParameters;\n";
  if (!framebufferFetch) {
    f.Uniforms() << "uniform " << samplerPrecision << " sampler2D img0;\n"
                 << S::ShaderVaryingTextureDefinitionUniform(1, false, maxTextureVaryings);
    f.In() << S::ShaderVaryingTextureDefinition(1, true, true, maxTextureVaryings);
  }
  writeText(f);
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, name)) return;
  slot->Uniform2f("uQuantizationParameters", CVector2<float>(1.0f, 1.0f));
}

}  // namespace

void CShaderProgramsFlowFieldPerturbation::CreateFlowFieldVectorPerturbationShader(IShaderProgram*& slot,
                                                                                   float strength,
                                                                                   bool framebufferFetch,
                                                                                   bool centredNoise,
                                                                                   int maxTextureVaryings,
                                                                                   EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFlowFieldVectorPerturbationShader";
  const int coordinates = framebufferFetch ? 1 : 2;

  CShaderSource vertex;
  CShaderSource fragment;
  NoiseVertexStage(centredNoise, coordinates, maxTextureVaryings, precision, vertex);

  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n";
  if (!framebufferFetch) uniforms << "uniform mediump sampler2D img1;\n";
  auto& f = S::OpenFloatFragmentStage(kName, precision, framebufferFetch, uniforms, coordinates, true, false,
                                      maxTextureVaryings, fragment);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec2 m = "
       << (framebufferFetch ? T::FragmentShaderInputOutput() + ".xy" : R::TextureCall(1) + "vTexture1).xy") << ";\n"
       << "    float noise = " << R::TextureCall(0) << "vTexture0).a;\n"
       << "    m = m + m - 1.0;\n"
       << "    noise -= 0.5;\n"
       << "    m += (" << strength << " * noise) * vec2(-m.y, m.x);\n"
       << "    m = normalize(m);\n"
       << "    m = (0.5 * m) + 0.5;\n"
       << "    " << T::FragmentShaderOutput() << " = vec4(m, 0.0, 1.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  SetNoiseUniforms(slot);
  if (!framebufferFetch) slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::NearestTemplate());
}

void CShaderProgramsFlowFieldPerturbation::CreateFlowFieldImagePerturbationShader(
    IShaderProgram*& slot, bool tensorInput, bool minorEigenvector, bool centredNoise,
    const std::vector<int>& components, int maxTextureVaryings, EShaderPrecision precision, bool oneTexelStep) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFlowFieldImagePerturbationShader";

  CShaderSource vertex;
  CShaderSource fragment;
  {
    auto& v = OpenQuadVertexStage(precision, FlowFieldText::kNoiseUniforms, vertex);
    v.Out() << S::ShaderVaryingTextureDefinition(2, true, false, maxTextureVaryings);
    v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
             << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n";
    if (centredNoise)
      v.Main() << "    vTexture1 = (uNoiseScale * vTexture0) + (0.5 - (0.5 * uNoiseScale)) + uNoiseTranslate;\n";
    else
      v.Main() << "    vTexture1 = (uNoiseScale * vTexture0) + uNoiseTranslate;\n";
    v.Main() << "}\n";
  }

  CSource uniforms;
  uniforms << "uniform " << (tensorInput ? "mediump" : "lowp")
           << " sampler2D img0;\nuniform lowp sampler2D img1;\nuniform lowp sampler2D img2;\n"
              "uniform vec2 uInvTextureDimensions;\nuniform float uStrength;\n";
  auto& f = S::OpenFloatFragmentStage(kName, precision, false, uniforms, 2, true, false, maxTextureVaryings, fragment);
  if (tensorInput) f.PreMain() << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  f.PreMain() << "\n" << ST::FragmentShaderFunctionReadEigenvector(minorEigenvector, tensorInput, false, "0", "");

  const auto [type, swizzle, part] = R::ChannelStrings(components);
  const std::string image = R::TextureCall(2);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec2 e = " << (minorEigenvector ? "readMinorEigenvector" : "readMajorEigenvector")
       << "(img0, vTexture0);\n";
  if (swizzle == ".a") main << "    vec3 colour = " << image << "vTexture0).rgb;\n";
  if (swizzle == ".rgb") main << "    float alpha = " << image << "vTexture0).a;\n";
  main << "    float noise = " << R::TextureCall(1) << "vTexture1).a - 0.5;\n"
       << "    e += (uStrength * noise) * vec2(-e.y, e.x);\n"
       << "    e = normalize(e);\n";
  if (oneTexelStep)
    main << "    e *= (1.0 / max(abs(e.x), abs(e.y))) * uInvTextureDimensions;\n";
  else
    main << "    e *= uInvTextureDimensions;\n";
  main << "    vec2 tp = vTexture0 + e;\n";
  if (swizzle == ".a") {
    main << "    float alpha = " << image << "tp).a;\n"
         << "    " << T::FragmentShaderOutput() << " = vec4(colour, alpha);\n";
  } else if (swizzle == ".rgb") {
    main << "    vec3 colour = " << image << "tp).rgb;\n"
         << "    " << T::FragmentShaderOutput() << " = vec4(colour, alpha);\n";
  } else {
    main << "    " << T::FragmentShaderOutput() << " = " << image << "tp);\n";
  }
  main << "}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  SetNoiseUniforms(slot);
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  slot->Uniform1f("uStrength", 0.0f);
}

CSource CShaderProgramsFlowFieldPerturbation::FragmentShaderFunctionVectorQuantization() {
  CSource src;
  src << "vec2 vectorQuantization(vec2 v, vec2 quantizationParameters)\n{\n    float theta = " << ATan2()
      << "(v.y, v.x);\n"
      << "    theta = floor((theta * quantizationParameters.x) + 0.5) * quantizationParameters.y;\n"
      << "    return vec2(cos(theta), sin(theta));\n}\n";
  return src;
}

void CShaderProgramsFlowFieldPerturbation::CreateFlowFieldVectorQuantizationShader(IShaderProgram*& slot,
                                                                                   bool framebufferFetch,
                                                                                   int maxTextureVaryings,
                                                                                   EShaderPrecision precision) {
  const auto writeText = [framebufferFetch](QV::Graphics::IShaderSource& f) {
    f.PreMain() << "\n" << FragmentShaderFunctionVectorQuantization();
    f.Main() << "\nvoid main()\n{\n    vec2 m = " << R::TargetOrTexture0(framebufferFetch) << ".xy;\n"
             << "    m = clamp((2.0 * m) - 1.0, -1.0, 1.0);\n"
             << "    m = vectorQuantization(m, uQuantizationParameters);\n"
             << "    m = (0.5 * m) + 0.5;\n"
             << "    " << T::FragmentShaderOutput() << " = vec4(m, 0.0, 1.0);\n}\n";
  };
  QuantizationPass(slot, "CreateFlowFieldVectorQuantizationShader", "lowp", framebufferFetch, maxTextureVaryings,
                   precision, writeText);
}

void CShaderProgramsFlowFieldPerturbation::CreateFlowFieldStructureTensorQuantizationShader(
    IShaderProgram*& slot, bool framebufferFetch, int maxTextureVaryings, EShaderPrecision precision) {
  const auto writeText = [framebufferFetch](QV::Graphics::IShaderSource& f) {
    f.PreMain() << "\n"
                << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false) << "\n"
                << FragmentShaderFunctionVectorQuantization();
    const std::string value = R::TargetOrTexture0(framebufferFetch);
    f.Main() << "\nvoid main()\n{\n    vec4 egf = " << value << ";\n"
             << "    vec2 m = structureTensorToMinorEigenvector(egf.xyz);\n"
             << "    m = vectorQuantization(m, uQuantizationParameters);\n"
             << "    vec2 s = sqrt(egf.x + egf.y) * vec2(-m.y, m.x);\n"
             << "    " << T::FragmentShaderOutput() << " = vec4(s.x * s.x, s.y * s.y, s.x * s.y, egf.w);\n}\n";
  };
  QuantizationPass(slot, "CreateFlowFieldStructureTensorQuantizationShader", "mediump", framebufferFetch,
                   maxTextureVaryings, precision, writeText);
}

void CShaderProgramsFlowFieldPerturbation::CreateGPU4FlowFieldVisualizeStructureTensorShader(
    IShaderProgram*& slot, int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4FlowFieldVisualizeStructureTensorShader";
  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = OneCoordinatePass::Open(kName, Text("uniform mediump sampler2D img0;\nuniform float uBoundaryOnly;\n"),
                                    false, maxTextureVaryings, precision, vertex, fragment);
  f.PreMain() << "\n"
              << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false) << "\n"
              << CShaderProgramsColorSpace::FragmentShaderFunctionHSVToRGB();
  f.Main() << "\nvoid main()\n{\n    vec4 c0 = " << R::TextureCall(0) << "vTexture0);\n"
           << "    vec4 result = vec4(0.0);\n"
           << "    if (!((uBoundaryOnly == 1.0) && (c0.w == 0.0)))\n    {\n"
           << "        vec2 m = structureTensorToMinorEigenvector(c0.xyz);\n"
           << "        float hue = " << ATan2() << "(m.y, m.x);\n"
           << "        if (hue < 0.0)\n        {\n            hue += 3.141592653589793;\n        }\n"
           << "        hue = clamp(hue * 0.31830988618379, 0.0, 1.0);\n"
           << "        result = vec4(hsvToRGB(vec3(hue, 0.8, 0.8)), c0.w);\n    }\n"
           << "    " << T::FragmentShaderOutput() << " = result;\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uBoundaryOnly", 1.0f);
}

void CShaderProgramsFlowFieldPerturbation::SetQuantizationParametersUniform(IShaderProgram*& slot, int n) {
  if (slot == nullptr) return;
  if (n < 1) {
    // Zero directions would make pi / n infinite.
    CLog::Format("SetQuantizationParametersUniform: refused %s directions (at least 1); uniform unchanged",
                 std::to_string(n).c_str());
    return;
  }
  const float pi = static_cast<float>(QV::Math::CConstants::PI);
  const float count = static_cast<float>(n);
  slot->Uniform2f("uQuantizationParameters", CVector2<float>(count / pi, pi / count));
}

}  // namespace QV::Shaders
