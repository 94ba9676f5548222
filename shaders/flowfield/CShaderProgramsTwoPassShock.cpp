#include "shaders/flowfield/CShaderProgramsTwoPassShock.h"

#include <cmath>
#include <string>

#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/flowfield/FlowFieldGeneratorNames.h"
#include "shaders/flowfield/FlowFieldPassScaffolding.h"

namespace QV::Shaders {

using namespace FlowFieldGeneratorNames;

namespace {

// The minmax_gray_t record with init and add: the colours of largest and smallest alpha so far (strict
// comparisons, so the earlier colour stays on a tie). The reference form also keeps the sums and the count.
const char kReferenceMinMax[] =
    "\nstruct minmax_gray_t\n{\n    float max_sum;\n    float min_sum;\n    vec4 max_val;\n    vec4 min_val;\n"
    "    float gray_sum;\n    float gray_N;\n};\n"
    "\nminmax_gray_t init(vec4 c)\n{\n    minmax_gray_t mm;\n    mm.max_val = c;\n    mm.min_val = c;\n"
    "    mm.max_sum = c.a;\n    mm.min_sum = c.a;\n    mm.gray_sum = c.a;\n    mm.gray_N = 1.0;\n    return mm;\n}\n"
    "\nminmax_gray_t add(minmax_gray_t mmIn, vec4 c)\n{\n    minmax_gray_t mm = mmIn;\n    mm.gray_sum += c.a;\n"
    "    mm.gray_N += 1.0;\n    if (c.a > mm.max_sum)\n    {\n        mm.max_sum = c.a;\n        mm.max_val = c;\n"
    "    }\n    if (c.a < mm.min_sum)\n    {\n        mm.min_sum = c.a;\n        mm.min_val = c;\n    }\n"
    "    return mm;\n}\n";
const char kOptimizedMinMax[] =
    "\nstruct minmax_gray_t\n{\n    vec4 max_val;\n    vec4 min_val;\n};\n"
    "\nminmax_gray_t init(vec4 c)\n{\n    minmax_gray_t mm;\n    mm.max_val = c;\n    mm.min_val = c;\n"
    "    return mm;\n}\n"
    "\nminmax_gray_t add(minmax_gray_t mmIn, vec4 c)\n{\n    minmax_gray_t mm = mmIn;\n"
    "    if (c.a > mm.max_val.a)\n    {\n        mm.max_val = c;\n    }\n"
    "    else if (c.a < mm.min_val.a)\n    {\n        mm.min_val = c;\n    }\n    return mm;\n}\n";

using FlowFieldPasses::Scaffolding;
using FlowFieldPasses::Store;

bool ValidSigmaTau(const char* name, float sigma, float tau) {
  if (sigma > 0.0f && std::isfinite(sigma) && std::isfinite(tau)) return true;
  CLog::Format("%s: sigma %g or tau %g is unusable (sigma must be positive, both finite); no program", name,
               static_cast<double>(sigma), static_cast<double>(tau));
  return false;
}

// The step along the dominant axis and the offset just under half a texel across it.
void StepAndCross(CSource& main, const std::string& indent) {
  main << indent << "float ds;\n" << indent << "vec2 dp;\n"
       << indent << "if (nabs.x > nabs.y)\n" << indent << "{\n"
       << indent << "    ds = 1.0 / nabs.x;\n"
       << indent << "    dp = vec2(0.0, 0.5 - 0.001) * uInvTextureDimensions;\n"
       << indent << "}\n" << indent << "else\n" << indent << "{\n"
       << indent << "    ds = 1.0 / nabs.y;\n"
       << indent << "    dp = vec2(0.5 - 0.001, 0.0) * uInvTextureDimensions;\n"
       << indent << "}\n";
}

// The four reads either side of the line at o, each added to mm.
void AddFour(CSource& main, const std::string& indent) {
  const std::string image = R::TextureCall(0);
  for (const char* at : {"vTexture0 + o + dp", "vTexture0 + o - dp", "vTexture0 - o + dp", "vTexture0 - o - dp"})
    main << indent << "mm = add(mm, " << image << at << "));\n";
}

const char kChoice[] = "(signS < 0.0) ? mm.max_val : ((signS > 0.0)? mm.min_val : c0)";

}  // namespace

void CShaderProgramsTwoPassShock::CreateGPU4ReferencePass0ShockShader(IShaderProgram*& slot, float sigma, float tau,
                                                                      int maxTextureVaryings,
                                                                      EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4ReferencePass0ShockShader";
  if (!ValidSigmaTau(kName, sigma, tau)) return;
  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = Scaffolding(kName, {"lowp", "lowp"}, "", maxTextureVaryings, precision, vertex, fragment);
  const std::string image = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    const float PI = 3.141592653589793;\n"
       << "    vec2 n = " << R::TextureCall(1) << "vTexture0).xy;\n"
       << "    n = n + n - 1.0;\n    n = vec2(n.y, -n.x);\n    vec2 nabs = abs(n);\n"
       << "    float sigma = " << sigma << ";\n    float tau = " << tau << ";\n    float signS;\n"
       << "    {\n        float sigma2 = sigma * sigma;\n        float twoSigma2 = 2.0 * sigma2;\n"
       << "        float ds = 1.0 / max(nabs.x, nabs.y);\n"
       << "        float sum = -sigma2 * " << image << "vTexture0).a;\n"
       << "        float halfWidth = 5.0 * sigma;\n"
       << "        for (float d = ds; d <= halfWidth; d += ds)\n        {\n"
       << "            float k = ((d * d) - sigma2) * exp2((-d * d) * 1.44269504088896 / twoSigma2);\n"
       << "            vec2 o = (d * n) * uInvTextureDimensions;\n"
       << "            float c = " << image << "vTexture0 - o).a + " << image << "vTexture0 + o).a;\n"
       << "            sum += k * c;\n        }\n"
       << "        sum = sum / (sqrt(2.0 * PI) * sigma2 * sigma);\n"
       << "        if (abs(sum) < tau) sum = 0.0;\n"
       << "        signS = sum;\n    }\n"
       << "    " << T::FragmentShaderOutput() << " = vec4(signS);\n}\n";
  Store(slot, vertex, fragment, kName);
}

void CShaderProgramsTwoPassShock::CreateGPU4ReferencePass1ShockShader(IShaderProgram*& slot, int radius,
                                                                      int maxTextureVaryings,
                                                                      EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4ReferencePass1ShockShader";
  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = Scaffolding(kName, {"lowp", "lowp", "mediump"}, "", maxTextureVaryings, precision, vertex, fragment);
  f.PreMain() << kReferenceMinMax;
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec2 n = " << R::TextureCall(1) << "vTexture0).xy;\n"
       << "    n = n + n - 1.0;\n    n = vec2(n.y, -n.x);\n    vec2 nabs = abs(n);\n"
       << "    float radius = " << static_cast<float>(radius) << ";\n"
       << "    float signS = " << R::TextureCall(2) << "vTexture0).r;\n"
       << "    minmax_gray_t mm;\n    vec4 c0 = " << R::TextureCall(0) << "vTexture0);\n    mm = init(c0);\n"
       << "    if (dot(n, n) > 0.0)\n    {\n";
  StepAndCross(main, "        ");
  main << "        for (float d = ds; d <= radius; d += ds)\n        {\n"
       << "            vec2 o = (d * n) * uInvTextureDimensions;\n";
  AddFour(main, "            ");
  main << "        }\n    }\n    " << T::FragmentShaderOutput() << " = " << kChoice << ";\n}\n";
  Store(slot, vertex, fragment, kName);
}

void CShaderProgramsTwoPassShock::CreateGPU4OptimizedShockPass0Shader(IShaderProgram*& slot, float sigma, float tau,
                                                                      bool tensorInput,
                                                                      const std::vector<int>& components,
                                                                      int maxTextureVaryings,
                                                                      EShaderPrecision imagePrecision,
                                                                      EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4OptimizedShockPass0Shader";
  if (!ValidSigmaTau(kName, sigma, tau)) return;
  const auto [type, swizzle, part] = R::ChannelStrings(components);
  if (type != "float" && !(type == "vec4" && !(tau > 0.0f))) {
    CLog::Format("%s: %zu channels cannot be written as one sign%s; no program", kName, components.size(),
                 tau > 0.0f ? " with a threshold" : "");
    return;
  }
  const float sigma2 = sigma * sigma;
  const float exponent = 1.44269502f / (2.0f * sigma2);
  const float normal = 1.0f / (sigma2 * sigma * 2.50662827f);

  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = Scaffolding(kName, {S::PrecisionQualifier(imagePrecision), tensorInput ? "mediump" : "lowp"}, "",
                        maxTextureVaryings, precision, vertex, fragment);
  if (tensorInput) f.PreMain() << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  f.PreMain() << "\n" << ST::FragmentShaderFunctionReadEigenvector(false, tensorInput, false, "1", "");
  const std::string image = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec2 n = readMajorEigenvector(img1, vTexture0);\n"
       << "    float ds = 1.0 / max(abs(n.x), abs(n.y));\n"
       << "    " << type << " sum = " << -sigma2 << " * " << image << "vTexture0)" << part << ";\n"
       << "    n *= uInvTextureDimensions;\n"
       << "    for (float d = ds; d <= " << 5.0f * sigma << "; d += ds)\n    {\n"
       << "        float d2 = d * d;\n"
       << "        float k = (d2 - " << sigma2 << ") * exp2(-d2 * " << exponent << ");\n"
       << "        vec2 o = d * n;\n"
       << "        " << type << " c = " << image << "vTexture0 - o)" << part << " + " << image << "vTexture0 + o)"
       << part << ";\n"
       << "        sum += (k * c);\n    }\n"
       << "    sum *= " << normal << ";\n";
  if (tau > 0.0f) main << "    if (abs(sum) < " << tau << ")\n    {\n        sum = 0.0;\n    }\n";
  main << "    " << T::FragmentShaderOutput() << " = vec4(sum);\n}\n";
  if (!Store(slot, vertex, fragment, kName)) return;
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::LinearTemplate());
}

void CShaderProgramsTwoPassShock::CreateGPU4OptimizedShockPass1Shader(IShaderProgram*& slot, int radius,
                                                                      bool tensorInput, EGrayType grayType,
                                                                      EColorSpace colorSpace, bool nonlinearInput,
                                                                      bool extendedRange, EIlluminant illuminant,
                                                                      int maxTextureVaryings,
                                                                      EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4OptimizedShockPass1Shader";
  const bool alphaIsGrey = grayType == EGrayType::Alpha;
  const CSource grey = G::FragmentShaderFunctionGray(grayType, colorSpace, illuminant, "rgb");
  if (!alphaIsGrey && grey.Text().empty()) {
    CLog::Format("%s: grey type %d gives no grey; no program", kName, static_cast<int>(grayType));
    return;
  }
  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = Scaffolding(kName, {"lowp", tensorInput ? "mediump" : "lowp", "mediump"}, "", maxTextureVaryings,
                        precision, vertex, fragment);
  if (tensorInput) f.PreMain() << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  f.PreMain() << "\n" << ST::FragmentShaderFunctionReadEigenvector(false, tensorInput, false, "1", "");
  if (grayType != EGrayType::None)
    f.PreMain() << G::FunctionsForFragmentShaderFunctionGray(grayType, colorSpace, nonlinearInput, extendedRange,
                                                             illuminant);
  f.PreMain() << kOptimizedMinMax;
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec2 n = readMajorEigenvector(img1, vTexture0);\n    vec2 nabs = abs(n);\n"
       << "    float signS = " << R::TextureCall(2) << "vTexture0).r;\n"
       << "    vec4 c0 = " << R::TextureCall(0) << "vTexture0);\n";
  StepAndCross(main, "    ");
  main << "    n *= uInvTextureDimensions;\n    minmax_gray_t mm = init(c0);\n"
       << "    for (float d = ds; d <= " << static_cast<float>(radius) << "; d += ds)\n    {\n"
       << "        vec2 o = d * n;\n";
  AddFour(main, "        ");
  main << "    }\n";
  if (alphaIsGrey) {
    main << "    " << T::FragmentShaderOutput() << " = " << kChoice << ";\n}\n";
  } else {
    main << "    vec3 rgb = (signS < 0.0) ? mm.max_val.rgb : ((signS > 0.0)? mm.min_val.rgb : c0.rgb);\n"
         << "    " << T::FragmentShaderOutput() << " = vec4(rgb, " << grey << ");\n}\n";
  }
  if (!Store(slot, vertex, fragment, kName)) return;
  for (const char* sampler : {"img0", "img1", "img2"})
    slot->RequiredSamplerTextureTemplate(sampler, CRenderBasicPasses::LinearTemplate());
}

}  // namespace QV::Shaders
