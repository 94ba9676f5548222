#include "shaders/flowfield/CShaderProgramsStreamlineSmoothing.h"

#include <cmath>
#include <string>

#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/flowfield/CShaderProgramsStreamlineIntegration.h"
#include "shaders/flowfield/FlowFieldGeneratorNames.h"
#include "shaders/flowfield/FlowFieldPassScaffolding.h"

namespace QV::Shaders {

using namespace FlowFieldGeneratorNames;

namespace {

constexpr float kFloatPi = 3.14159265358979f;

using FlowFieldPasses::Scaffolding;

}  // namespace

void CShaderProgramsStreamlineSmoothing::CreateGPU4ReferenceStreamlineIntegration(IShaderProgram*& slot,
                                                                                  double sigma, bool adaptive,
                                                                                  int maxTextureVaryings,
                                                                                  EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4ReferenceStreamlineIntegration";
  const float s = static_cast<float>(sigma);
  if (!(s > 0.0f) || !std::isfinite(s) || !std::isfinite(0.721347511f / (s * s))) {
    CLog::Format("%s: sigma %g is not a usable positive number; no program", kName, sigma);
    return;
  }
  const float length = std::ceil(s * 4.0f);
  const int half = (static_cast<int>(length) | 1) / 2;

  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = Scaffolding(kName, {"lowp", "mediump"}, "", maxTextureVaryings, precision, vertex, fragment);
  f.PreMain() << "\n" << CShaderProgramsInlineHelpers::FragmentShaderFunctionACos(1) << "\n"
              << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false) << "\n"
              << ST::FragmentShaderFunctionReadEigenvector(true, true, false, "1", "") << "\n"
              << "float gaussianWeight(float d)\n{\n    return exp2(-d * d * " << 0.721347511f / (s * s)
              << ");\n}\n";

  const std::string image = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float step_size = 1.0;\n    bool adaptive = " << (adaptive ? "true" : "false")
       << ";\n    vec4 g = " << image << "vTexture0);\n    float weight = 1.0;\n    float totalWeight = 1.0;\n"
       << "    vec2 p0 = vTexture0;\n    vec2 v0 = readMinorEigenvector(img1, vTexture0);\n    float sign = -1.0;\n"
       << "    float dr = " << static_cast<float>(half) / kFloatPi << ";\n"
       << "    do\n    {\n        vec2 v = v0 * sign;\n        vec2 p = p0;\n        float u = 0.0;\n"
       << "        for (float kk = 0.0; kk < 100.0; kk += 1.0)\n        {\n"
       << "            vec2 t = readMinorEigenvector(img1, p);\n"
       << "            if (dot(v, t) < 0.0) t = -t;\n"
       << "            vec2 ph = p + (((0.5 * step_size) * t) * uInvTextureDimensions);\n"
       << "            t = readMinorEigenvector(img1, ph);\n"
       << "            float vt = dot(v, t);\n"
       << "            if (vt < 0.0)\n            {\n                t = -t;\n                vt = -vt;\n            }\n"
       << "            v = t;\n"
       << "            p += ((step_size * t) * uInvTextureDimensions);\n"
       << "            if (adaptive)\n            {\n                float Lk = dr * acosine(vt);\n"
       << "                u += max(step_size, Lk);\n            }\n"
       << "            else\n            {\n                u += step_size;\n            }\n"
       << "            if (u >= " << static_cast<float>(half) << ") break;\n"
       << "            weight = gaussianWeight(u);\n"
       << "            totalWeight += weight;\n"
       << "            g += (weight * " << image << "p));\n"
       << "        }\n        sign *= -1.0;\n    } while (sign > 0.0);\n"
       << "    totalWeight = 1.0 / totalWeight;\n    g *= totalWeight;\n"
       << "    " << T::FragmentShaderOutput() << " = g;\n}\n";
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsStreamlineSmoothing::CreateGPU4OptimizedStreamlineIntegration(
    IShaderProgram*& slot, const sGPU4OptimizedStreamlineIntegration& settings) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4OptimizedStreamlineIntegration";
  if (settings.output.empty()) {
    CLog::Format("%s: no output expression; no program", kName);
    return;
  }
  const auto [type, swizzle, part] = R::ChannelStrings(settings.components);
  const bool greyOutput = settings.grayType != EGrayType::None && swizzle == ".rgb";
  const CSource grey = G::FragmentShaderFunctionGray(settings.grayType, settings.colorSpace, settings.illuminant, "v");
  if (greyOutput && grey.Text().empty()) {
    CLog::Format("%s: grey type %d gives no grey; no program", kName, static_cast<int>(settings.grayType));
    return;
  }
  const CSource walk = CShaderProgramsStreamlineIntegration::FragmentShaderFunctionStreamlineIntegration(
      {.minor = settings.minor,
       .sigma = settings.sigma,
       .size = settings.size,
       .sigmaFactor = settings.sigmaFactor,
       .order = settings.order,
       .adaptive = settings.adaptive,
       .stepScale = settings.stepScale,
       .type = type,
       .partSwizzle = part,
       .imageIndex = "0",
       .eigenvectorIndex = "1"});
  if (walk.Text().empty()) {
    CLog::Format("%s: no streamline walk of %d taps; no program", kName, settings.size);
    return;
  }

  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = Scaffolding(kName,
                        {S::PrecisionQualifier(settings.imagePrecision), settings.tensorInput ? "mediump" : "lowp"},
                        settings.exposure ? "uniform float uExposure;\n" : "", settings.maxTextureVaryings,
                        settings.precision, vertex, fragment);
  CSource& pre = f.PreMain();
  if (settings.tensorInput) pre << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  pre << "\n" << ST::FragmentShaderFunctionReadEigenvector(settings.minor, settings.tensorInput, false, "1", "");
  if (greyOutput)
    pre << G::FunctionsForFragmentShaderFunctionGray(settings.grayType, settings.colorSpace, settings.nonlinearInput,
                                                     settings.extendedRange, settings.illuminant);
  if (settings.adaptive) pre << "\n" << CShaderProgramsInlineHelpers::FragmentShaderFunctionACos(1);
  pre << "\n"
      << ST::FragmentShaderFunctionReadNextEigenvector(settings.minor, settings.order, settings.adaptive, false, "1")
      << "\n"
      << walk;

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    " << type << " v = streamlineIntegration(img0, img1, vTexture0, uInvTextureDimensions);\n";
  if (settings.exposure) main << "    v = pow(v, " << type << "(uExposure));\n";
  if (greyOutput) main << "    float a = " << grey << ";\n";
  main << "    " << T::FragmentShaderOutput() << " = " << settings.output << ";\n}\n";
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::LinearTemplate());
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  if (settings.exposure) slot->Uniform1f("uExposure", 1.0f);
}

void CShaderProgramsStreamlineSmoothing::CreateGPU4OptimizedStreamlineIntegration(
    IShaderProgram*& slot, double sigma, int size, double sigmaFactor, int order, bool adaptive, float stepScale,
    bool exposure, const std::vector<int>& components, const std::string& output, EGrayType grayType,
    EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant, bool tensorInput,
    bool minor, int maxTextureVaryings, EShaderPrecision imagePrecision, EShaderPrecision precision) {
  CreateGPU4OptimizedStreamlineIntegration(
      slot,
      {sigma, size, sigmaFactor, order, adaptive, stepScale, exposure, components, output, grayType, colorSpace,
       nonlinearInput, extendedRange, illuminant, tensorInput, minor, maxTextureVaryings, imagePrecision, precision});
}

}  // namespace QV::Shaders
